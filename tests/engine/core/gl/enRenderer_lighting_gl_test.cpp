// Land-lighting textures: a patch's casters go into the texture, and a
// patch without casters finds it holding only the clear grey; the land's
// own textures per patch, kept while their casters stand still.
#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "RendererGLFixture.h"
#include "engine/core/terrain/enMap.h"

using namespace Windows;
using namespace korvane_test;

namespace {

const int MAT_SHADOW_MESH = 9;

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

    IDirect3DSurface8* surface = nullptr;
    IDirect3DSurface8 *target = nullptr, *depth = nullptr;
    device->GetRenderTarget(&target);
    device->GetDepthStencilSurface(&depth);
    ASSERT_EQ(0, own->GetD3DTexture()->GetSurfaceLevel(0, &surface));
    owner->apiSetRenderTarget(surface, nullptr);
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    owner->apiSetRenderTarget(target, depth);
    SAFE_RELEASE(surface);
    SAFE_RELEASE(target);
    SAFE_RELEASE(depth);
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
