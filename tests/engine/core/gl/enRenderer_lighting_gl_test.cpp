// Land-lighting textures: a patch's casters go into the texture, and a
// patch without casters finds it holding only the clear grey; the land's
// own textures per patch, kept while their casters stand still.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "RendererGLFixture.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/terrain/enMap.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int MAT_SHADOW_MESH = 9;
// A shadow model's material: queue 1, no glow.
const int SHADOW_MODEL = 26;

class LightingGL : public RendererGL {
protected:
    void Prepare() override
    {
        RendererGL::Prepare();
        owner->AttachDirect3D(d3d);
        LoadTerrain("miravel.map");
        if (HasFatalFailure())
            return;
        // Level 9: one texture, which every patch uses.
        renderer->setShadowsLevel(9, 1);
        ASSERT_EQ(1u, renderer->nLandLighting);
    }

    // A red quad over the whole target, filed under the patch; the shadow
    // material adds it to what is there.
    void queueCaster(uint32_t column, uint32_t row)
    {
        enShadingGroup& caster = quad(-1, 1, texture(0xFFFF0000u), MAT_SHADOW_MESH);
        caster.PatchColumn = column;
        caster.PatchRow = row;
        renderer->apiAddShadingGroup(&caster, 1, 0);
        ASSERT_EQ(1u, renderer->GetQueueCount(1));
    }

    // A skinned caster: its palette says where it stands.
    enShadingGroup& queueSkinnedCaster(uint32_t column, uint32_t row, uint32_t argb, float* palette)
    {
        enShadingGroup& caster = quad(-1, 1, texture(argb), MAT_SHADOW_MESH);
        caster.PatchColumn = column;
        caster.PatchRow = row;
        caster.pBones = palette;
        caster.nBones = 1;
        renderer->apiAddShadingGroup(&caster, 1, 0);
        return caster;
    }

    // Ends the frame: the queues start empty again.
    void endFrame()
    {
        renderer->apiDrawScene(0);
        ASSERT_EQ(0u, renderer->GetQueueCount(1));
    }

    // Fills level 0 of the texture with one colour.
    void paint(enTexture* t, uint32_t argb)
    {
        IDirect3DSurface8* surface = nullptr;
        IDirect3DSurface8 *target = nullptr, *depth = nullptr;
        device->GetRenderTarget(&target);
        device->GetDepthStencilSurface(&depth);
        ASSERT_EQ(0, t->GetD3DTexture()->GetSurfaceLevel(0, &surface));
        owner->apiSetRenderTarget(surface, nullptr);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, argb, 1.0f, 0);
        owner->apiSetRenderTarget(target, depth);
        SAFE_RELEASE(surface);
        SAFE_RELEASE(target);
        SAFE_RELEASE(depth);
    }

    // Level 0 of the texture, RGBA rows from the bottom.
    std::vector<unsigned char> pixels(enTexture* t)
    {
        IDirect3DSurface8* surface = nullptr;
        IDirect3DSurface8 *target = nullptr, *depth = nullptr;
        device->GetRenderTarget(&target);
        device->GetDepthStencilSurface(&depth);
        EXPECT_EQ(0, t->GetD3DTexture()->GetSurfaceLevel(0, &surface));
        owner->apiSetRenderTarget(surface, nullptr);
        std::vector<unsigned char> rgba(size_t(t->GetWidth()) * t->GetHeight() * 4);
        glReadPixels(0, 0, GLsizei(t->GetWidth()), GLsizei(t->GetHeight()), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        owner->apiSetRenderTarget(target, depth);
        SAFE_RELEASE(surface);
        SAFE_RELEASE(target);
        SAFE_RELEASE(depth);
        return rgba;
    }

    // The lighting texture's first texel, as 0xRRGGBB.
    uint32_t texel(enTexture* lighting)
    {
        IDirect3DSurface8* surface = nullptr;
        IDirect3DSurface8 *target = nullptr, *depth = nullptr;
        device->GetRenderTarget(&target);
        device->GetDepthStencilSurface(&depth);
        EXPECT_EQ(0, lighting->GetD3DTexture()->GetSurfaceLevel(0, &surface));
        owner->apiSetRenderTarget(surface, nullptr);
        unsigned char rgba[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        owner->apiSetRenderTarget(target, depth);
        SAFE_RELEASE(surface);
        SAFE_RELEASE(target);
        SAFE_RELEASE(depth);
        return uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
    }
};

} // namespace

TEST_F(LightingGL, APatchWithoutCastersGetsTheClearGreyAfterOneWithThem)
{
    queueCaster(0, 0);
    const uint32_t grey = 0x808080;
    ScopedChdir cwd(resourcesDir());
    enTexture* lighting = renderer->PrepareLightingForPatch(1, 0, 1);
    ASSERT_TRUE(lighting);
    EXPECT_EQ(grey, texel(lighting));
    // Used again as it is.
    EXPECT_EQ(lighting, renderer->PrepareLightingForPatch(1, 0, 1));
    EXPECT_EQ(grey, texel(lighting));
    lighting = renderer->PrepareLightingForPatch(0, 0, 1);
    EXPECT_EQ(0xFF8080u, texel(lighting));
    lighting = renderer->PrepareLightingForPatch(1, 0, 1);
    EXPECT_EQ(grey, texel(lighting));
    // Shadows made again: the new texture is cleared before it is used.
    renderer->setShadowsLevel(9, 1);
    lighting = renderer->PrepareLightingForPatch(1, 0, 1);
    EXPECT_EQ(grey, texel(lighting));
}

TEST_F(LightingGL, EachLitPatchOwnsATextureDrawnAgainOnlyWhenItsCastersChange)
{
    ScopedChdir cwd(resourcesDir());
    groups.reserve(4); // the queue holds pointers into it
    float still[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float other[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    enShadingGroup& red = queueSkinnedCaster(0, 0, 0xFFFF0000u, still);
    queueSkinnedCaster(1, 0, 0xFF00FF00u, other);
    // No casters: the shared texture serves.
    EXPECT_EQ(nullptr, renderer->PrepareOwnLandLighting(2, 0));
    enTexture* first = renderer->PrepareOwnLandLighting(0, 0);
    enTexture* second = renderer->PrepareOwnLandLighting(1, 0);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    // Both are drawn before either is used: each keeps its own casters.
    EXPECT_EQ(0xFF8080u, texel(first));
    EXPECT_EQ(0x80FF80u, texel(second));
    EXPECT_EQ(0x808080u, texel(renderer->PrepareLightingForPatch(2, 0, 1)));
    endFrame();

    // The same caster standing still: the texture is used as it is (the
    // paint shows it was not drawn again).
    renderer->apiAddShadingGroup(&red, 1, 0);
    paint(first, 0xFF0000FFu);
    EXPECT_EQ(first, renderer->PrepareOwnLandLighting(0, 0));
    EXPECT_EQ(0x0000FFu, texel(first));
    endFrame();

    // Moved (a palette entry is a bone's transform transposed: its origin is
    // the fourth column): drawn again.
    renderer->apiAddShadingGroup(&red, 1, 0);
    still[3] = 5.0f;
    EXPECT_EQ(first, renderer->PrepareOwnLandLighting(0, 0));
    EXPECT_EQ(0xFF8080u, texel(first));
    endFrame();

    // Shadows made again: nothing kept is trusted.
    renderer->apiAddShadingGroup(&red, 1, 0);
    renderer->setShadowsLevel(9, 1);
    enTexture* remade = renderer->PrepareOwnLandLighting(0, 0);
    ASSERT_TRUE(remade);
    EXPECT_EQ(0xFF8080u, texel(remade));
}

// A patch's texture let go (its caster left it) is kept as a spare: the
// next patch needing one of its size takes it, drawn again.
TEST_F(LightingGL, ATextureAPatchLetGoIsTakenByTheNextAndDrawnAgain)
{
    ScopedChdir cwd(resourcesDir());
    groups.reserve(2); // the queue holds pointers into it
    float pose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    enShadingGroup& red = queueSkinnedCaster(0, 0, 0xFFFF0000u, pose);
    enTexture* first = renderer->PrepareOwnLandLighting(0, 0);
    ASSERT_TRUE(first);
    endFrame();
    // The caster moves on: the first patch is asked no more.
    red.PatchColumn = 1;
    renderer->apiAddShadingGroup(&red, 1, 0);
    enTexture* second = renderer->PrepareOwnLandLighting(1, 0);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    endFrame();
    // Back again: the spare is the patch's texture, its old picture drawn over.
    paint(first, 0xFF0000FFu);
    red.PatchColumn = 0;
    renderer->apiAddShadingGroup(&red, 1, 0);
    const uint64_t before = renderer->nOwnLightingDraws;
    EXPECT_EQ(first, renderer->PrepareOwnLandLighting(0, 0));
    EXPECT_EQ(before + 1, renderer->nOwnLightingDraws);
    EXPECT_EQ(0xFF8080u, texel(first));
}

// The water's patches keep their own textures too, from the casters over
// the sea only: a glow (which lights the land alone) gives the water none.
TEST_F(LightingGL, TheWaterKeepsItsOwnTextureWhileItsCastersStandStill)
{
    ScopedChdir cwd(resourcesDir());
    groups.reserve(4); // the queue holds pointers into it
    const enMap& map = *engine->pMap;
    const float sizeX = map.GetWorldWidth() / float(map.GetPatchesAcross());
    const float sizeZ = map.GetWorldDepth() / float(map.GetPatchesDown());
    D3DXVECTOR3 sea(-1, 0, 0);
    for (float x = 5; x < map.GetWorldWidth() && sea.x < 0; x += 10)
        for (float z = -5; z > -map.GetWorldDepth() && sea.x < 0; z -= 10)
            if (map.getLandGeometryLevel(x, z) < map.fWaterLevel - 5)
                sea = D3DXVECTOR3(x, map.fWaterLevel + 2, z);
    ASSERT_GE(sea.x, 0.0f) << "sea on the map";
    const auto column = uint32_t(sea.x / sizeX), row = uint32_t(-sea.z / sizeZ);
    float pose[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    enShadingGroup& ship = queueSkinnedCaster(column, row, 0xFF000000u, pose);
    enShadingGroup& glow = queueSkinnedCaster(column + 1, row, 0xFFFF0000u, pose);
    // Where a shadow model stands, set each frame as the game sets it.
    auto place = [&](enShadingGroup& g) {
        g.Matrices[2]._14 = sea.x;
        g.Matrices[2]._24 = sea.y;
        g.Matrices[2]._34 = sea.z;
    };
    place(glow);
    auto prepare = [&](uint64_t* draws) {
        ship.Material = SHADOW_MODEL;
        place(ship);
        const uint64_t before = renderer->nOwnLightingDraws;
        enTexture* t = renderer->PrepareOwnWaterLighting(int(column), int(row));
        *draws = renderer->nOwnLightingDraws - before;
        return t;
    };
    uint64_t draws = 0;
    enTexture* own = prepare(&draws);
    ASSERT_TRUE(own);
    EXPECT_EQ(1u, draws);
    EXPECT_EQ(nullptr, renderer->PrepareOwnWaterLighting(int(column + 1), int(row))) << "a glow";
    endFrame();
    // Drawn, the caster holds its shade: from the next frame on it is the same.
    renderer->apiAddShadingGroup(&ship, 1, 0);
    EXPECT_EQ(own, prepare(&draws));
    endFrame();

    renderer->apiAddShadingGroup(&ship, 1, 0);
    EXPECT_EQ(own, prepare(&draws));
    EXPECT_EQ(0u, draws) << "standing still";
    endFrame();

    renderer->apiAddShadingGroup(&ship, 1, 0);
    pose[3] = 5.0f;
    EXPECT_EQ(own, prepare(&draws));
    EXPECT_EQ(1u, draws) << "moved";

    endFrame();

    // Shaped to the patch as the land's own textures are, not square as
    // the shared ones: rows within a factor of 1.42 of the patch's depth.
    renderer->setShadowsLevel(1, 1);
    renderer->apiAddShadingGroup(&ship, 1, 0);
    enTexture* shaped = prepare(&draws);
    ASSERT_TRUE(shaped);
    const unsigned w = shaped->GetWidth(), h = shaped->GetHeight();
    EXPECT_LE(w, renderer->pLandLighting[0]->GetWidth());
    const float deep = std::max(64.0f, float(w) * sizeZ / sizeX);
    EXPECT_TRUE(float(h) <= deep * 1.42f && float(h) * 1.42f >= deep) << w << " x " << h;
    EXPECT_LT(h, w) << "the sample map's patches are wider than deep";
    endFrame();
}

TEST_F(LightingGL, CastersThatOnlyChangePoseAreDrawnAgainStaggeredAndAMoveOrANewCasterAtOnce)
{
    ScopedChdir cwd(resourcesDir());
    groups.reserve(8); // the queue holds pointers into it
    const int patches = 3;
    float pose[patches][16] = {};
    enShadingGroup* casters[patches] = {};
    for (int c = 0; c < patches; ++c) {
        for (int i = 0; i < 4; ++i)
            pose[c][5 * i] = 1.0f;
        casters[c] = &queueSkinnedCaster(uint32_t(c), 0, 0xFFFF0000u, pose[c]);
    }
    // Whether the patch's texture is drawn when the frame asks for it.
    auto drawn = [&](int c) {
        const uint64_t before = renderer->nOwnLightingDraws;
        EXPECT_TRUE(renderer->PrepareOwnLandLighting(c, 0));
        return renderer->nOwnLightingDraws != before;
    };
    for (int c = 0; c < patches; ++c)
        EXPECT_TRUE(drawn(c));
    endFrame();
    auto queueAll = [&] {
        for (enShadingGroup* g : casters)
            renderer->apiAddShadingGroup(g, 1, 0);
    };

    // Every caster changes pose every frame: each patch is drawn again
    // within eight frames, but not sooner than four after its last, and at
    // most two patches a frame.
    int last[patches] = {};
    int draws = 0;
    for (int frame = 1; frame <= 12; ++frame) {
        queueAll();
        int now = 0;
        for (int c = 0; c < patches; ++c) {
            pose[c][0] = 1.0f + 0.01f * float(frame);
            if (!drawn(c))
                continue;
            ++now;
            EXPECT_GE(frame - last[c], 4) << "patch " << c << ", frame " << frame;
            last[c] = frame;
        }
        EXPECT_LE(now, 2) << "frame " << frame;
        for (int c = 0; c < patches; ++c)
            EXPECT_LT(frame - last[c], 8) << "patch " << c << ", frame " << frame;
        draws += now;
        endFrame();
    }
    EXPECT_GE(draws, 6);
    EXPECT_LE(draws, 9);

    // The next frame: one caster moves off its place, another patch gets a
    // second caster; both are drawn at once (both were drawn the frame
    // before) and take none of the frame's two pose redraws: the third
    // patch, its pose last drawn four frames ago, is drawn too.
    queueAll();
    pose[0][3] = 2.5f;
    queueSkinnedCaster(1, 0, 0xFF00FF00u, pose[2]);
    EXPECT_TRUE(drawn(0));
    EXPECT_TRUE(drawn(1));
    EXPECT_TRUE(drawn(2));
    endFrame();

    // A caster gone: drawn at once.
    renderer->apiAddShadingGroup(casters[0], 1, 0);
    renderer->apiAddShadingGroup(casters[1], 1, 0);
    EXPECT_TRUE(drawn(1));
}

// A patch's own texture has rows for texels about square on the ground; a
// caster over the patch's left half still darkens the left half of every
// row, top to bottom, and nothing to its right.
TEST_F(LightingGL, AnOwnTextureShapedToThePatchKeepsItsCastersWhereTheyStand)
{
    ScopedChdir cwd(resourcesDir());
    renderer->setShadowsLevel(1, 1);
    ASSERT_GT(renderer->nLandLighting, 1u);
    groups.reserve(2); // the queue holds pointers into it
    float palette[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    enShadingGroup& red = quad(-1, 0, texture(0xFFFF0000u), MAT_SHADOW_MESH);
    red.pBones = palette;
    red.nBones = 1;
    renderer->apiAddShadingGroup(&red, 1, 0);
    enTexture* own = renderer->PrepareOwnLandLighting(0, 0);
    ASSERT_TRUE(own);
    const enMap* map = enEngine::currentMap();
    ASSERT_TRUE(map);
    const float sizeX = map->GetWorldWidth() / float(map->GetPatchesAcross());
    const float sizeZ = map->GetWorldDepth() / float(map->GetPatchesDown());
    const unsigned w = own->GetWidth(), h = own->GetHeight();
    EXPECT_LE(w, renderer->pLandLighting[0]->GetWidth());
    // Rows a power of two: within a factor of 1.42 of the patch's depth.
    const float deep = std::max(64.0f, float(w) * sizeZ / sizeX);
    EXPECT_TRUE(float(h) <= deep * 1.42f && float(h) * 1.42f >= deep) << w << " x " << h;
    EXPECT_LT(h, w) << "the sample map's patches are wider than deep";

    const std::vector<unsigned char> rgba = pixels(own);
    ASSERT_EQ(size_t(w) * h * 4, rgba.size());
    auto red_at = [&](unsigned x, unsigned y) { return rgba[(size_t(y) * w + x) * 4]; };
    auto green_at = [&](unsigned x, unsigned y) { return rgba[(size_t(y) * w + x) * 4 + 1]; };
    for (unsigned y : {0u, h / 2, h - 1}) {
        EXPECT_EQ(0xFF, red_at(w / 4, y)) << "row " << y;
        EXPECT_EQ(0x80, green_at(w / 4, y)) << "row " << y;
        EXPECT_EQ(0x80, red_at(3 * w / 4, y)) << "row " << y;
        EXPECT_EQ(0xFF, red_at(w / 2 - 2, y)) << "row " << y;
        EXPECT_EQ(0x80, red_at(w / 2 + 1, y)) << "row " << y;
    }
    endFrame();
}

namespace {

// A skinned model of two bones: a square on each, both windings, in the
// skinning program's layout (the bone's first register last).
enVertexBuffer* twoBoneSquares(enResourceManager* rm, enIndexBuffer** ib)
{
    enVertexBuffer* vb = nullptr;
    EXPECT_EQ(0, rm->CreateResourceVB(&vb, 3, 8, true));
    EXPECT_EQ(0, rm->CreateResourceIB(ib, 0, 24, true));
    float* v = nullptr;
    vb->apiLock(reinterpret_cast<void**>(&v));
    for (int bone = 0; bone < 2; ++bone)
        for (int corner = 0; corner < 4; ++corner) {
            const float x = float(corner & 1), y = float(corner >> 1);
            const float vertex[9] = {x, y, 0, 0, 1, 0, x, y, 4.0f * float(bone)};
            std::memcpy(v + 9 * (4 * bone + corner), vertex, sizeof vertex);
        }
    vb->apiUnlock(1);
    uint16_t* idx = nullptr;
    (*ib)->apiLock(reinterpret_cast<void**>(&idx));
    for (uint16_t bone = 0; bone < 2; ++bone) {
        const uint16_t b = uint16_t(4 * bone);
        const uint16_t square[12] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 1),
                                     uint16_t(b + 3), b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 2),
                                     uint16_t(b + 3), uint16_t(b + 1)};
        std::memcpy(idx + 12 * bone, square, sizeof square);
    }
    (*ib)->apiUnlock(1);
    return vb;
}

// A caster of the two-bone squares with its palette, standing on land of
// the given level (the ground's shade).
void skinnedCaster(enShadingGroup& g, enVertexBuffer* vb, enIndexBuffer* ib, enTexture* tex, float* palette,
                   float ground)
{
    g.pVB = vb;
    g.pIB = ib;
    g.pTextures[0] = tex;
    g.Material = 26;
    g.VertexShader = EN_VS_RIGIDSKINNING;
    g.NumVertices = 8;
    g.PrimCount = 8;
    g.pBones = palette;
    g.nBones = 2;
    D3DXMatrixIdentity(&g.Matrices[2]);
    g.Matrices[2]._24 = ground;
}

// A bone's palette entry: the model scaled and moved into the lighting
// texture's clip space, transposed (its origin in the fourth column).
void placeBone(float* entry, float scale, float x, float y)
{
    const float m[16] = {scale, 0, 0, x, 0, scale, 0, y, 0, 0, 1, 0.5f, 0, 0, 0, 1};
    std::memcpy(entry, m, sizeof m);
}

} // namespace

// Skinned shadow models alike but for their palettes are one draw into a
// patch's lighting texture, and the texture is the one they give drawn one
// by one; a caster of another colour, one whose palette does not keep w,
// and one lit by the sun are each drawn alone, in their places in the order.
TEST_F(LightingGL, AlikeSkinnedCastersAreOneDrawAndLookAsDrawnOneByOne)
{
    ScopedChdir cwd(resourcesDir());
    renderer->setShadowsLevel(3, 1);
    const enMap* map = enEngine::currentMap();
    ASSERT_TRUE(map);
    enIndexBuffer* ib = nullptr;
    enVertexBuffer* vb = twoBoneSquares(engine->pResourceManager, &ib);
    held.push_back(vb);
    held.push_back(ib);
    enTexture* white = texture(0xFFFFFFFFu);
    const int casters = 7;
    float palettes[casters][32] = {};
    groups.reserve(casters); // the queue holds pointers into it
    for (int c = 0; c < casters; ++c) {
        placeBone(palettes[c], 0.2f, -0.9f + 0.25f * float(c), -0.8f);
        placeBone(palettes[c] + 16, 0.1f + 0.02f * float(c), -0.9f + 0.25f * float(c), 0.1f + 0.05f * float(c));
        skinnedCaster(groups.emplace_back(), vb, ib, white, palettes[c], map->getLandGeometryLevel(0, 0));
    }
    // Casters 0 to 2 alike; 3 of another colour, 4 with a palette that
    // does not keep w, 5 lit by the sun; 6 alike again.
    groups[3].MaterialColors.Ambient = D3DCOLORVALUE{0.2f, 0.0f, 0.0f, 0.0f};
    palettes[4][28] = 0.001f;
    groups[5].MaterialColors.Diffuse = D3DCOLORVALUE{0.1f, 0.1f, 0.1f, 0.0f};
    struct Drawn {
        std::vector<unsigned char> pixels;
        uint32_t draws = 0;
        uint32_t triangles = 0;
    };
    auto draw = [&](bool merge) {
        renderer->bMergeCasters = merge;
        for (enShadingGroup& g : groups)
            renderer->apiAddShadingGroup(&g, 1, 0);
        Drawn out;
        const uint32_t draws = owner->Stats[enDevice::STAT_INDEXED_DRAWS];
        const uint32_t triangles = owner->Stats[enDevice::STAT_PRIMITIVES];
        enTexture* lighting = renderer->PrepareLightingForPatch(0, 0, 1);
        out.draws = owner->Stats[enDevice::STAT_INDEXED_DRAWS] - draws;
        out.triangles = owner->Stats[enDevice::STAT_PRIMITIVES] - triangles;
        EXPECT_TRUE(lighting);
        if (lighting)
            out.pixels = pixels(lighting);
        endFrame();
        return out;
    };
    const Drawn alone = draw(false);
    const uint64_t merges = renderer->nMergedCasterDraws;
    const Drawn merged = draw(true);
    EXPECT_EQ(1u, renderer->nMergedCasterDraws - merges);
    EXPECT_EQ(uint32_t(casters), alone.draws);
    EXPECT_EQ(5u, merged.draws) << "0 to 2, then 3, 4, 5 and 6 alone";
    EXPECT_EQ(alone.triangles, merged.triangles);
    ASSERT_FALSE(merged.pixels.empty());
    size_t shaded = 0;
    for (size_t i = 0; i < merged.pixels.size(); i += 4)
        shaded += merged.pixels[i] != 0x80;
    EXPECT_GT(shaded, merged.pixels.size() / 4 / 20) << "the casters' shadows";
    EXPECT_TRUE(alone.pixels == merged.pixels);
    // Drawn again from the kept buffers with the casters moved.
    for (float(&p)[32] : palettes)
        p[3] += 0.05f;
    const Drawn moved = draw(true);
    const Drawn movedAlone = draw(false);
    EXPECT_TRUE(moved.pixels == movedAlone.pixels);
    EXPECT_FALSE(moved.pixels == merged.pixels);
}

// Merged casters' triangles wholly beside the patch's texture are left out
// and the texture is the one the casters drawn whole give; a run with none
// left is not drawn at all.
TEST_F(LightingGL, MergedCastersLeaveOutTrianglesBesideTheTexture)
{
    ScopedChdir cwd(resourcesDir());
    renderer->setShadowsLevel(3, 1);
    const enMap* map = enEngine::currentMap();
    ASSERT_TRUE(map);
    enIndexBuffer* ib = nullptr;
    enVertexBuffer* vb = twoBoneSquares(engine->pResourceManager, &ib);
    held.push_back(vb);
    held.push_back(ib);
    enTexture* white = texture(0xFFFFFFFFu);
    // Each caster's two squares (x, y of the corner, 0.2 wide): wholly
    // beside the left and right edges; across the left edge and inside;
    // beyond the top edge and inside.
    const struct {
        float x0, y0, x1, y1;
    } partly[3] = {{-1.5f, 0, 1.2f, 0}, {-1.1f, -0.1f, 0, 0}, {0.2f, 1.05f, 0.5f, -0.5f}},
      beside[3] = {{-1.5f, 0, 1.2f, 0}, {0, -1.4f, 0, 1.3f}, {1.1f, 1.1f, -1.3f, -1.3f}};
    float palettes[3][32] = {};
    groups.reserve(3); // the queue holds pointers into it
    for (float(&p)[32] : palettes) {
        skinnedCaster(groups.emplace_back(), vb, ib, white, p, map->getLandGeometryLevel(0, 0));
    }
    auto draw = [&](bool merge, uint32_t* triangles) {
        renderer->bMergeCasters = merge;
        for (enShadingGroup& g : groups)
            renderer->apiAddShadingGroup(&g, 1, 0);
        const uint32_t before = owner->Stats[enDevice::STAT_PRIMITIVES];
        enTexture* lighting = renderer->PrepareLightingForPatch(0, 0, 1);
        *triangles = owner->Stats[enDevice::STAT_PRIMITIVES] - before;
        EXPECT_TRUE(lighting);
        std::vector<unsigned char> out = lighting ? pixels(lighting) : std::vector<unsigned char>();
        endFrame();
        return out;
    };
    for (const auto* places : {partly, beside}) {
        const bool none = places == beside;
        SCOPED_TRACE(none ? "all beside" : "partly beside");
        for (int c = 0; c < 3; ++c) {
            placeBone(palettes[c], 0.2f, places[c].x0, places[c].y0);
            placeBone(palettes[c] + 16, 0.2f, places[c].x1, places[c].y1);
        }
        uint32_t whole = 0, merged = 0;
        const std::vector<unsigned char> alone = draw(false, &whole);
        const uint64_t left = renderer->nCasterTrianglesBeside, merges = renderer->nMergedCasterDraws;
        const std::vector<unsigned char> together = draw(true, &merged);
        EXPECT_EQ(24u, whole);
        // Two squares of four triangles each, then one more square.
        EXPECT_EQ(none ? 24u : 12u, renderer->nCasterTrianglesBeside - left);
        EXPECT_EQ(whole - uint32_t(renderer->nCasterTrianglesBeside - left), merged);
        EXPECT_EQ(none ? 0u : 1u, renderer->nMergedCasterDraws - merges);
        ASSERT_FALSE(together.empty());
        EXPECT_TRUE(alone == together);
    }
}

// A caster drawn alone (no other caster alike) whose every vertex lies
// beyond one side of the patch's texture is left out; one across an edge,
// or beyond two sides at once (its squares on either side of the texture),
// is drawn whole. The texture is the one every caster drawn gives.
TEST_F(LightingGL, CasterDrawnAloneWhollyBesideTheTextureIsLeftOut)
{
    ScopedChdir cwd(resourcesDir());
    renderer->setShadowsLevel(3, 1);
    const enMap* map = enEngine::currentMap();
    ASSERT_TRUE(map);
    enIndexBuffer* ib = nullptr;
    enVertexBuffer* vb = twoBoneSquares(engine->pResourceManager, &ib);
    held.push_back(vb);
    held.push_back(ib);
    enTexture* white = texture(0xFFFFFFFFu);
    // The squares' corners (x, y, 0.2 wide) and the triangles drawn.
    const struct {
        float x0, y0, x1, y1;
        uint32_t drawn;
    } cases[] = {
        {-1.5f, 0.0f, -1.3f, -0.5f, 0}, // both left of the texture
        {0.0f, 1.1f, 0.5f, 1.4f, 0},    // both above it
        {-1.1f, 0.0f, 0.2f, 0.2f, 8},   // across the left edge and inside
        {-1.5f, 0.0f, 1.3f, 0.0f, 8},   // one left of it, one right
        {0.1f, 0.1f, -0.5f, -0.5f, 8},  // inside
    };
    const size_t n = std::size(cases);
    std::vector<std::array<float, 32>> palettes(n);
    groups.reserve(n); // the queue holds pointers into it
    for (size_t c = 0; c < n; ++c) {
        placeBone(palettes[c].data(), 0.2f, cases[c].x0, cases[c].y0);
        placeBone(palettes[c].data() + 16, 0.2f, cases[c].x1, cases[c].y1);
        enShadingGroup& g = groups.emplace_back();
        skinnedCaster(g, vb, ib, white, palettes[c].data(), map->getLandGeometryLevel(0, 0));
        // Each of its own colour: none is merged with another.
        g.MaterialColors.Ambient = D3DCOLORVALUE{0.1f * float(c), 0.0f, 0.0f, 0.0f};
    }
    auto draw = [&](bool merge, uint32_t* draws) {
        renderer->bMergeCasters = merge;
        for (enShadingGroup& g : groups)
            renderer->apiAddShadingGroup(&g, 1, 0);
        const uint32_t before = owner->Stats[enDevice::STAT_INDEXED_DRAWS];
        enTexture* lighting = renderer->PrepareLightingForPatch(0, 0, 1);
        *draws = owner->Stats[enDevice::STAT_INDEXED_DRAWS] - before;
        EXPECT_TRUE(lighting);
        std::vector<unsigned char> out = lighting ? pixels(lighting) : std::vector<unsigned char>();
        endFrame();
        return out;
    };
    uint32_t all = 0, drawn = 0;
    const std::vector<unsigned char> whole = draw(false, &all);
    const uint64_t left = renderer->nCasterTrianglesBeside, merges = renderer->nMergedCasterDraws;
    const std::vector<unsigned char> kept = draw(true, &drawn);
    EXPECT_EQ(uint32_t(n), all);
    EXPECT_EQ(3u, drawn);
    EXPECT_EQ(16u, renderer->nCasterTrianglesBeside - left);
    EXPECT_EQ(0u, renderer->nMergedCasterDraws - merges);
    for (size_t c = 0; c < n; ++c)
        EXPECT_EQ(cases[c].drawn == 0, renderer->CasterBeside(groups[c])) << "case " << c;
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(whole == kept);
    // Its palette's w not kept (behind the eye at one corner): drawn.
    palettes[0][12] = -10.0f;
    EXPECT_FALSE(renderer->CasterBeside(groups[0]));
}
