// The generated unit models drawn through the renderer's rigid-skinning
// program, each posed by its own mesh, lit by a sun and seen from the front
// right: every model covers a good part of its frame. The frames are put
// side by side into "generated_models.png" in the test's folder for the
// eye; no reference picture is compared.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "support/EngineGL.h"
#include "tools/mapgen/PngImage.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const char* const MODELS[] = {
    "human_lightbot.rmd", "human_heavybot.rmd",  "human_mortar.rmd",      "human_tank.rmd",
    "human_artillery.rmd", "human_amphibian.rmd", "human_tower.rmd",       "human_land_transport.rmd",
    "human_destroyer.rmd", "human_bomber.rmd",    "human_sea_transport.rmd", "human_battleship.rmd",
    "human_carrier.rmd",   "alien_lightbot.rmd",  "alien_heavybot.rmd",    "alien_mortar.rmd",
    "alien_tank.rmd",      "alien_artillery.rmd", "alien_amphibian.rmd",   "alien_tower.rmd",
    "alien_land_transport.rmd", "alien_destroyer.rmd", "alien_bomber.rmd", "alien_sea_transport.rmd",
    "alien_battleship.rmd", "alien_carrier.rmd",  "city_base_small.rmd",   "city_base_medium.rmd",
    "city_base_large.rmd", "city_flag.rmd",
};
const int COLUMNS = 6;

class ModelSheetGL : public EngineRendererGL {
protected:
    void Prepare() override
    {
        EngineRendererGL::Prepare();
        owner->setClearColor({0.16f, 0.19f, 0.22f, 1.0f});
        sun.Direction[0] = 0.45f, sun.Direction[1] = 0.8f, sun.Direction[2] = 0.4f;
        sun.Material.Diffuse = {0.9f, 0.9f, 0.85f, 1.0f};
        sun.Material.Ambient = {0.55f, 0.55f, 0.6f, 1.0f};
        engine->pSun = &sun;
    }
    void CleanUp() override
    {
        if (engine)
            engine->pSun = nullptr;
        EngineRendererGL::CleanUp();
    }

    // Draws the model alone; its frame's pixels as 0xRRGGBB, rows from the top.
    std::vector<uint32_t> draw(enRigidSkinnedMesh* mesh)
    {
        // The animation's first pose, from the mesh itself.
        std::vector<D3DXMATRIX> pose(mesh->GetBoneCount());
        for (D3DXMATRIX& m : pose)
            D3DXMatrixIdentity(&m);
        enAnimationState state{};
        mesh->UpdateBones(&state, pose.data());
        // Frame the model: its reach from the origin sets the distance.
        const enMeshVertices& v = mesh->GetVertices();
        float reach = 1.0f;
        for (unsigned i = 0; i < v.nCount; ++i)
            reach = std::max(reach, std::hypot(v.floatAt(i, 0), v.floatAt(i, 4), v.floatAt(i, 8)));
        const D3DXVECTOR3 at(0, reach * 0.25f, 0), up(0, 1, 0);
        const D3DXVECTOR3 eye(reach * 1.3f, reach * 1.2f, reach * 1.6f);
        D3DXMATRIX view, projection, viewProjection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.9f, 1.0f, 1.0f, reach * 10.0f);
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
        std::vector<float> palette(16 * size_t(mesh->GetDrawnBoneCount()));
        for (unsigned b = 0; b < mesh->GetDrawnBoneCount(); ++b) {
            D3DXMATRIX skin, m;
            D3DXMatrixMultiply(&skin, &mesh->GetBone(b).offset, &pose[b]);
            D3DXMatrixMultiply(&m, &skin, &viewProjection);
            D3DXMatrixTranspose(reinterpret_cast<D3DXMATRIX*>(&palette[16 * size_t(b)]), &m);
        }
        enShadingGroup g;
        g.pVB = mesh->GetVertexBuffer();
        g.pIB = mesh->GetIndexBuffer();
        enTexture* texture = nullptr;
        enTexture* damage = nullptr;
        EXPECT_EQ(0, mesh->GetSkin()->GetTexture(&texture, &damage, EN_TSN_NATION0, 0, 0));
        g.pTextures[0] = texture;
        g.pTextures[1] = damage;
        g.Material = 0;
        g.VertexShader = EN_VS_RIGIDSKINNING;
        g.PrimitiveType = D3DPT_TRIANGLELIST;
        g.NumVertices = v.nCount;
        g.PrimCount = uint32_t(mesh->GetIndices().indices.size() / 3);
        g.pBones = palette.data();
        g.nBones = mesh->GetDrawnBoneCount();
        // Normals back to the world: the inverse of the turning part of
        // view x projection.
        D3DXMATRIX turn = viewProjection, back;
        turn._14 = turn._24 = turn._34 = turn._41 = turn._42 = turn._43 = 0.0f;
        turn._44 = 1.0f;
        D3DXMatrixInverse(&back, nullptr, &turn);
        D3DXMatrixTranspose(&g.Matrices[0], &back);
        g.MaterialColors.Ambient = {0.4f, 0.4f, 0.4f, 1.0f};
        g.MaterialColors.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        g.MaterialColors.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
        owner->apiBeginScene();
        owner->apiClear();
        // After the default state the device takes program 0 (the skinning
        // program) for bound; bind a plain vertex format so it is bound for real.
        owner->apiSetVertexShaderLegacy(D3DFVF_XYZ);
        renderer->apiAddShadingGroup(&g, 1, 0);
        renderer->apiDrawScene(0);
        std::vector<uint8_t> rgba(size_t(SIZE) * SIZE * 4);
        glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint32_t> out(size_t(SIZE) * SIZE);
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const uint8_t* p = &rgba[4 * size_t((SIZE - 1 - y) * SIZE + x)];
                out[size_t(y * SIZE + x)] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            }
        return out;
    }

    enSceneDescription sun{};
};

} // namespace

TEST_F(ModelSheetGL, EveryUnitModelIsDrawnByTheSkinningProgram)
{
    const std::filesystem::path here = std::filesystem::current_path();
    ScopedChdir cwd(resourcesDir());
    engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
    const int count = int(sizeof MODELS / sizeof MODELS[0]);
    const int rows = (count + COLUMNS - 1) / COLUMNS;
    MapGen::PngImage sheet(COLUMNS * SIZE, rows * SIZE, MapGen::Rgb{0, 0, 0});
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(MODELS[k]);
        enResource* r = nullptr;
        ASSERT_EQ(0, engine->pResourceManager->GetResource(MODELS[k], &r, 0, true));
        auto* mesh = dynamic_cast<enRigidSkinnedMesh*>(r);
        ASSERT_NE(mesh, nullptr);
        const std::vector<uint32_t> frame = draw(mesh);
        SAFE_RELEASE(r);
        int covered = 0;
        for (int i = 0; i < SIZE * SIZE; ++i) {
            const uint32_t p = frame[size_t(i)];
            covered += p != frame[0];
            sheet.Set((k % COLUMNS) * SIZE + i % SIZE, (k / COLUMNS) * SIZE + i / SIZE,
                      MapGen::Rgb{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
        // The model stands in its frame: neither missing nor filling it
        // (the flag is a thin pole with a small cloth).
        EXPECT_GT(covered, SIZE * SIZE / 100);
        EXPECT_LT(covered, SIZE * SIZE * 9 / 10);
    }
    std::vector<unsigned char> png;
    std::string error;
    ASSERT_TRUE(sheet.Encode(png, error)) << error;
    writeFile((here / "generated_models.png").string(), std::string(png.begin(), png.end()));
}
