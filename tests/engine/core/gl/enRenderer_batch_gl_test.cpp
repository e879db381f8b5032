// Runs of small static meshes drawn as one group, their buffers kept from
// frame to frame while the groups they were written from stay the same.
#include "RendererGLFixture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

class Batches : public RendererGL {
protected:
    void Prepare() override
    {
        RendererGL::Prepare();
        owner->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_EQ(engine->pResourceManager->CreateResourceVB(&mesh, 1, 3, true), 0);
        ASSERT_EQ(engine->pResourceManager->CreateResourceIB(&indices, 0, 6, true), 0);
        held.push_back(mesh);
        held.push_back(indices);
        shape(0.25f);
        uint16_t* idx = nullptr;
        indices->apiLock(reinterpret_cast<void**>(&idx));
        const uint16_t list[6] = {0, 1, 2, 0, 2, 1};
        std::memcpy(idx, list, sizeof list);
        indices->apiUnlock(1);
        white = texture(0xFFFFFFFF);
        groups.reserve(3);
        for (int i = 0; i < 3; ++i)
            tree(-0.75f + 0.6f * float(i));
    }

    // The mesh: a triangle of the given width at the origin (position,
    // normal towards the eye, texture coordinates).
    void shape(float width)
    {
        float* v = nullptr;
        mesh->apiLock(reinterpret_cast<void**>(&v));
        const float vertices[3][8] = {{0, 0, 0.5f, 0, 0, -1, 0, 0},
                                      {width, 0, 0.5f, 0, 0, -1, 1, 0},
                                      {0, width, 0.5f, 0, 0, -1, 0, 1}};
        std::memcpy(v, vertices, sizeof vertices);
        mesh->apiUnlock(1);
    }

    // A group of the mesh at x; the camera is the identity, so the group's
    // model-to-clip transform is its world transform (both kept transposed).
    enShadingGroup& tree(float x)
    {
        groups.emplace_back();
        enShadingGroup& g = groups.back();
        g.pVB = mesh;
        g.pIB = indices;
        g.pTextures[0] = white;
        g.Material = 2;
        g.VertexShader = EN_VS_STATICMESH;
        g.NumVertices = 3;
        g.PrimCount = 2;
        g.MaterialColors.Emissive = D3DCOLORVALUE{1, 1, 1, 1};
        g.MaterialColors.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
        place(g, x);
        return g;
    }

    static void place(enShadingGroup& g, float x)
    {
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, -0.1f, 0);
        D3DXMatrixTranspose(&g.Matrices[2], &world);
        g.Matrices[1] = g.Matrices[2];
    }

    void drawAll()
    {
        owner->ClearStats();
        for (enShadingGroup& g : groups)
            renderer->apiAddShadingGroup(&g, 1, 0);
        frame();
    }

    // Whether the pixel at clip-space x, y is lit.
    static bool lit(float x, float y)
    {
        const uint32_t p = pixel(int((x + 1) * SIZE / 2), int((1 - y) * SIZE / 2));
        return (p & 0xFFFFFF) != 0;
    }

    enVertexBuffer* mesh = nullptr;
    enIndexBuffer* indices = nullptr;
    enTexture* white = nullptr;
};

} // namespace

TEST_F(Batches, ARunDrawnAgainUnchangedIsNotWrittenAgain)
{
    drawAll();
    EXPECT_EQ(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 1u);
    EXPECT_EQ(renderer->nBatchWrites, 1u);
    EXPECT_TRUE(lit(-0.7f, -0.05f));
    EXPECT_TRUE(lit(0.5f, -0.05f));
    EXPECT_FALSE(lit(0.9f, 0.5f));

    drawAll();
    EXPECT_EQ(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 1u);
    EXPECT_EQ(renderer->nBatchWrites, 1u);
    EXPECT_TRUE(lit(-0.7f, -0.05f));
    EXPECT_TRUE(lit(0.5f, -0.05f));
}

TEST_F(Batches, AMovedGroupOrARewrittenMeshWritesTheRunAgain)
{
    drawAll();
    ASSERT_EQ(renderer->nBatchWrites, 1u);

    // The last tree moves to the right edge: the run is written again and
    // the picture shows it there.
    place(groups[2], 0.7f);
    drawAll();
    EXPECT_EQ(renderer->nBatchWrites, 2u);
    EXPECT_TRUE(lit(0.75f, -0.05f));
    EXPECT_FALSE(lit(0.5f, -0.05f));

    // The mesh's vertices are rewritten in place (a larger triangle).
    shape(0.5f);
    drawAll();
    EXPECT_EQ(renderer->nBatchWrites, 3u);
    EXPECT_TRUE(lit(-0.7f, 0.3f));

    // Back to the first run: a kept buffer of another key is not taken.
    shape(0.25f);
    place(groups[2], 0.45f);
    drawAll();
    EXPECT_EQ(renderer->nBatchWrites, 4u);
    EXPECT_FALSE(lit(-0.7f, 0.3f));
    EXPECT_TRUE(lit(0.5f, -0.05f));
}
