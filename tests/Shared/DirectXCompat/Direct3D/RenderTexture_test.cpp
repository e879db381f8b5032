// Render textures and sets: drawn into through their framebuffers and used
// as textures in the window.
#include <SDL.h>
#include <string>

#include "DeviceFixture.h"
#include "Shared/DirectXCompat/Direct3D/ID3DXRenderTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DSurfaceImp.h"
#include "Shared/RenderStuff/RenderBasics.h"

using namespace Windows;
using namespace Quorvel;
using namespace korvane_test;

namespace {

// Fixture for textures that are drawn into, either a single texture or a set, as gUseSets says
// when create runs. A test draws through the texture's surface, points the device back at the
// window, shows the texture there and reads pixels. It releases both the surface and the texture
// itself.
class RenderTextures : public DeviceFixture {
protected:
    // These switches outlive a test, so a value left behind would change the tests that follow.
    // Resetting them here also covers a test that an ASSERT leaves early.
    void TearDown() override
    {
        macOSXVersion = 0;
        ID3DXRenderTextureSet::gUseSets = true;
        ID3DXRenderTextureImp::gReadCopies = true;
        DeviceFixture::TearDown();
    }

    // Sets gUseSets just before the call, so a test can hold both kinds at once by calling this
    // twice. EXPECT is used because ASSERT cannot stand in a function that returns a value. The
    // downcast holds only while the device answers D3DUSAGE_RENDERTARGET with this class.
    ID3DXRenderTextureImp* create(int w, int h, bool set)
    {
        macOSXVersion = 10.4f;
        ID3DXRenderTextureSet::gUseSets = set;
        IDirect3DTexture8* t = nullptr;
        EXPECT_EQ(device->CreateTexture(static_cast<UINT>(w), static_cast<UINT>(h), 1, D3DUSAGE_RENDERTARGET,
                                        D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t),
                  0);
        return static_cast<ID3DXRenderTextureImp*>(t);
    }

    IDirect3DSurface8* surface(ID3DXRenderTextureImp* t)
    {
        IDirect3DSurface8* s = nullptr;
        EXPECT_EQ(t->GetSurfaceLevel(0, &s), 0);
        return s;
    }
};

} // namespace

// The two kinds treat a size below 64 differently: asked for 32 x 32, the single texture reports
// 32 while its surface says 64, and the set says 64 at the texture already.
TEST_F(RenderTextures, ASmallTextureReportsItsSizeAndDrawsLarger)
{
    ID3DXRenderTextureImp* single = create(32, 32, false);
    D3DSURFACE_DESC desc{};
    single->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Height, 32u);
    IDirect3DSurface8* s = surface(single);
    s->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 64u);
    // Only level 0 exists. After the refusal s must still point to the first surface, since it is
    // released below.
    EXPECT_EQ(single->GetSurfaceLevel(1, &s), QV_D3D_FAIL);

    ID3DXRenderTextureImp* set = create(32, 32, true);
    set->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 64u) << "a set reports its drawable's size";
    s->Release();
    single->Release();
    set->Release();
}

// Nothing is drawn once the texture is the target, so the pixels read are those it was created
// with: magenta near the left edge and light green in the middle, the latter compared with a wider
// tolerance.
TEST_F(RenderTextures, AFreshTextureShowsTheTestImage)
{
    ID3DXRenderTextureImp* t = create(64, 64, false);
    IDirect3DSurface8* s = surface(t);
    device->SetRenderTarget(s, nullptr);
    EXPECT_TRUE(near(pixel(5, 50), 0xFFFF00FF)) << std::hex << pixel(5, 50);
    EXPECT_TRUE(near(pixel(32, 32), 0xFF33FF33, 40)) << std::hex << pixel(32, 32);
    IDirect3DSurface8* back = nullptr;
    device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    device->SetRenderTarget(back, nullptr);
    back->Release();
    s->Release();
    t->Release();
}

// The 2 x 1 picture goes into the texture and from there into the window, so its halves must
// survive two draws. Asking for 16 x 16 makes the first quad fill a drawable larger than the size
// asked for.
TEST_F(RenderTextures, WhatIsDrawnIntoATextureShowsInTheWindow)
{
    ID3DXTextureImp* picture = texture(2, 1, halves);
    for (bool set : {false, true}) {
        SCOPED_TRACE(set ? "set" : "single");
        ID3DXRenderTextureImp* t = create(16, 16, set);
        IDirect3DSurface8* s = surface(t);
        IDirect3DSurface8* back = nullptr;
        device->GetRenderTarget(&back);
        // Left half red, right half blue, drawn into the 64 x 64 drawable.
        ASSERT_EQ(device->SetRenderTarget(s, nullptr), 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
        showTexture(picture);
        ASSERT_EQ(drawScreenQuad(), 0);
        ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
        showTexture(t);
        drawScreenQuad();
        EXPECT_TRUE(near(pixel(10, 10), 0xFFFF0000)) << std::hex << pixel(10, 10);
        EXPECT_TRUE(near(pixel(60, 60), 0xFF0000FF)) << std::hex << pixel(60, 60);
        showTexture(nullptr);
        back->Release();
        s->Release();
        t->Release();
    }
    picture->Release();
}

// Stages read a copy made at the first read after each drawing (llvmpipe
// waits for all queued work whenever a stage reads a texture it draws
// into), so a texture drawn anew shows its new image; one read while it is
// itself the target reads the texture, and with the copies off every read
// does.
TEST_F(RenderTextures, AStageReadsACopyThatFollowsEachDrawing)
{
    ID3DXTextureImp* red = texture(2, 2, solid(0xFFFF0000));
    ID3DXTextureImp* blue = texture(2, 2, solid(0xFF0000FF));
    for (bool copies : {true, false}) {
        for (bool set : {false, true}) {
            SCOPED_TRACE(std::string(copies ? "copies " : "no copies ") + (set ? "set" : "single"));
            ID3DXRenderTextureImp::gReadCopies = copies;
            ID3DXRenderTextureImp* t = create(64, 64, set);
            IDirect3DSurface8* s = surface(t);
            IDirect3DSurface8* back = nullptr;
            device->GetRenderTarget(&back);
            // Red, then blue, into the same texture: with copies on, the first pass makes a copy,
            // and one not made again in the second pass would still show red.
            for (ID3DXTextureImp* picture : {red, blue}) {
                ASSERT_EQ(device->SetRenderTarget(s, nullptr), 0);
                showTexture(picture);
                drawScreenQuad();
                ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
                device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
                showTexture(t);
                drawScreenQuad();
                const uint32_t want = picture == red ? 0xFFFF0000 : 0xFF0000FF;
                EXPECT_TRUE(near(pixel(20, 20), want)) << std::hex << pixel(20, 20);
                GLint bound = 0;
                glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &bound);
                // The binding tells which texture GL reads: another name than t's own with copies
                // on, t's own with them off. The comparison gives a bool that has to equal copies.
                EXPECT_EQ(static_cast<GLuint>(bound) != t->mName, copies);
            }
            // t is now both target and source. The texture itself must be bound here, whatever
            // gReadCopies says, so this check does not depend on copies.
            ASSERT_EQ(device->SetRenderTarget(s, nullptr), 0);
            showTexture(t);
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &bound);
            EXPECT_EQ(static_cast<GLuint>(bound), t->mName) << "read while drawn into";
            showTexture(nullptr);
            ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
            back->Release();
            s->Release();
            t->Release();
        }
    }
    ID3DXRenderTextureImp::gReadCopies = true;
    red->Release();
    blue->Release();
}

// A copy made while another texture is read goes out of date when the
// texture is drawn again before its own read.
TEST_F(RenderTextures, ATextureDrawnAgainAfterItsCopyShowsTheNewImage)
{
    ID3DXTextureImp* red = texture(2, 2, solid(0xFFFF0000));
    ID3DXTextureImp* blue = texture(2, 2, solid(0xFF0000FF));
    for (bool set : {false, true}) {
        SCOPED_TRACE(set ? "set" : "single");
        ID3DXRenderTextureImp* t = create(64, 64, set);
        ID3DXRenderTextureImp* other = create(64, 64, set);
        IDirect3DSurface8* s = surface(t);
        IDirect3DSurface8* o = surface(other);
        IDirect3DSurface8* back = nullptr;
        device->GetRenderTarget(&back);
        ASSERT_EQ(device->SetRenderTarget(s, nullptr), 0);
        showTexture(red);
        drawScreenQuad();
        ASSERT_EQ(device->SetRenderTarget(o, nullptr), 0);
        ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
        showTexture(other);
        // Showing other must have brought the single texture's copy up to date with the red image.
        // For a set the condition is false whatever the flag holds, so nothing is checked there.
        EXPECT_FALSE(t->mCopyStale && !set) << "the other's read copied it";
        // Blue goes in after the copy holding red was made. If this drawing did not put the copy
        // out of date, the read of t below would still find red.
        ASSERT_EQ(device->SetRenderTarget(s, nullptr), 0);
        showTexture(blue);
        drawScreenQuad();
        ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
        showTexture(t);
        drawScreenQuad();
        EXPECT_TRUE(near(pixel(20, 20), 0xFF0000FF)) << std::hex << pixel(20, 20);
        showTexture(nullptr);
        back->Release();
        o->Release();
        s->Release();
        other->Release();
        t->Release();
    }
    red->Release();
    blue->Release();
}

// A stage that still holds the texture when it is drawn again (nobody
// binds it anew) shows the new image, as it would without copies.
TEST_F(RenderTextures, AStageStillHoldingTheTextureShowsItsNewImage)
{
    ID3DXRenderTextureImp* t = create(64, 64, false);
    IDirect3DSurface8* s = surface(t);
    IDirect3DSurface8* back = nullptr;
    device->GetRenderTarget(&back);
    ASSERT_EQ(device->SetRenderTarget(s, nullptr), 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1, 0);
    ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
    showTexture(t);
    drawScreenQuad();
    EXPECT_TRUE(near(pixel(20, 20), 0xFFFF0000)) << std::hex << pixel(20, 20);
    ASSERT_EQ(device->SetRenderTarget(s, nullptr), 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1, 0);
    ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    // No showTexture comes before this draw: t has stayed in the stage since the first one, and
    // clears do not touch the stage. The new image has to reach it through the change of target or
    // the draw itself.
    drawScreenQuad();
    EXPECT_TRUE(near(pixel(20, 20), 0xFF0000FF)) << std::hex << pixel(20, 20);
    showTexture(nullptr);
    back->Release();
    s->Release();
    t->Release();
}

// A target keeps the pixel program that was in force while it was drawn
// into: the fixed-function drawing into a texture after a program coloured
// the window shows its own colours, and the window gets its program back.
TEST_F(RenderTextures, EachTargetKeepsItsOwnPixelProgram)
{
    // The program writes a constant green and reads no texture, so a quad's colour tells how it
    // was drawn: green by the program, red and blue by the fixed-function path.
    const char* green = "!!ARBfp1.0\nMOV result.color, {0, 1, 0, 1};\nEND\n";
    DWORD handle = 0;
    ASSERT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(green), &handle), 0);
    ID3DXTextureImp* picture = texture(2, 1, halves);
    ID3DXRenderTextureImp* t = create(64, 64, true);
    IDirect3DSurface8* s = surface(t);
    IDirect3DSurface8* back = nullptr;
    device->GetRenderTarget(&back);
    device->SetPixelShader(handle);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(device->SetRenderTarget(s, nullptr), 0);
        EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
        showTexture(picture);
        drawScreenQuad();
        EXPECT_TRUE(near(pixel(10, 10), 0xFFFF0000)) << std::hex << pixel(10, 10);
        EXPECT_TRUE(near(pixel(60, 60), 0xFF0000FF)) << std::hex << pixel(60, 60);
        ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
        EXPECT_TRUE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
        DWORD current = 0;
        device->GetPixelShader(&current);
        EXPECT_EQ(current, handle);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
        drawScreenQuad();
        EXPECT_TRUE(near(pixel(10, 10), 0xFF00FF00)) << std::hex << pixel(10, 10);
    }
    device->SetPixelShader(0);
    showTexture(nullptr);
    back->Release();
    s->Release();
    t->Release();
    picture->Release();
}

TEST_F(RenderTextures, SetsTakeAFreshTextureWhileTheirImageIsInUse)
{
    auto* set = static_cast<ID3DXRenderTextureSet*>(create(64, 64, true));
    ASSERT_EQ(set->mActors.size(), 1u);
    set->PrepareForRenderTo();
    set->PrepareForRenderTo();
    EXPECT_EQ(set->mActors.size(), 1u) << "rendering twice without binding keeps the image";
    // Six rounds of bind, then render. Each may add one image to the first, which would make up to
    // seven, so the count also shows that growth stops at MAX_ACTORS.
    for (unsigned round = 1; round < 7; ++round) {
        set->PrepareForBind();
        set->PrepareForRenderTo();
    }
    EXPECT_EQ(set->mActors.size(), ID3DXRenderTextureSet::MAX_ACTORS);
    // Afterwards mInUse is 0 again, yet the set stays listed in gAllSets until its release. The
    // count of 1 also needs earlier tests to have released their own sets.
    ID3DXRenderTextureSet::DoneWithContext();
    EXPECT_EQ(set->mInUse, 0u);
    EXPECT_EQ(ID3DXRenderTextureSet::gAllSets.size(), 1u);
    set->Release();
    EXPECT_TRUE(ID3DXRenderTextureSet::gAllSets.empty());
}

// The test drops its references while the surface is still the target, and the device must then
// point at the back buffer. The check compares addresses, so GetBackBuffer has to hand out the
// very object the device targets.
TEST_F(RenderTextures, ReleasingTheTargetFallsBackToTheBackBuffer)
{
    IDirect3DSurface8* back = nullptr;
    device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    ID3DXRenderTextureImp* t = create(64, 64, false);
    IDirect3DSurface8* s = surface(t);
    device->SetRenderTarget(s, nullptr);
    s->Release();
    t->Release();
    EXPECT_EQ(device->now.mTarget, back);
    back->Release();
}

// A back buffer's clear told to wait, the back buffer then left for a
// texture, is made at the next draw into it or the present: the window shows
// what a clear made at once shows, under the depth mask in force at the
// clear.
TEST_F(RenderTextures, TheBackBuffersClearLeftForATextureShowsAsMadeAtOnce)
{
    // What happens after the clear: a draw into the back buffer, a present while the texture is
    // still the target, or a draw after a clear made with depth writes off.
    enum Ending { DRAW_AFTER, PRESENT_WHILE_AWAY, DRAW_UNDER_ITS_DEPTH_MASK };
    const struct {
        Ending ending;
        // The corner is read at (5, 5), inside the 16 x 16 quad, and the middle at (40, 40),
        // outside it. In the first case the white quad at depth 0.5 passes over a red clear to
        // depth 1 and turns the corner white; in the second no quad follows the clear, so both
        // stay red.
        uint32_t corner, middle;
    } CASES[] = {
        {DRAW_AFTER, 0xFFFFFFFF, 0xFFFF0000},
        {PRESENT_WHILE_AWAY, 0xFFFF0000, 0xFFFF0000},
        // The clear left the depth of 0 as it was: the quad at 0.5 fails.
        {DRAW_UNDER_ITS_DEPTH_MASK, 0xFFFF0000, 0xFFFF0000},
    };
    ID3DXRenderTextureImp* t = create(64, 64, false);
    IDirect3DSurface8* s = surface(t);
    IDirect3DSurface8* back = nullptr;
    device->GetRenderTarget(&back);
    for (bool waiting : {true, false})
        for (const auto& c : CASES) {
            SCOPED_TRACE(testing::Message() << "case " << c.ending << (waiting ? ", waiting" : ", at once"));
            // A frame drawn before: blue under a white quad, depth 0.
            device->SetRenderState(D3DRS_ZENABLE, 0);
            device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
            // The depth test is off for the quad below, so it writes no depth and the buffer keeps
            // the 0 of this clear.
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 0, 0);
            showTexture(nullptr);
            ASSERT_EQ(drawScreenQuad(16, 16), 0);
            device->SetRenderState(D3DRS_ZWRITEENABLE, c.ending != DRAW_UNDER_ITS_DEPTH_MASK);
            if (waiting)
                device->WaitNextClear();
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFF0000, 1, 0);
            // Depth writes come back on before a waiting clear is made. Were the clear to use the
            // mask of that later moment, depth would become 1, the quad would pass and the corner
            // would be white instead of red.
            device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
            ASSERT_EQ(device->SetRenderTarget(s, nullptr), 0);
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1, 0);
            ASSERT_EQ(drawScreenQuad(), 0);
            if (c.ending == PRESENT_WHILE_AWAY) {
                ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), 0);
                ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
            } else {
                ASSERT_EQ(device->SetRenderTarget(back, nullptr), 0);
                device->SetRenderState(D3DRS_ZENABLE, 1);
                device->SetRenderState(D3DRS_ZFUNC, 4); // less or equal
                ASSERT_EQ(drawScreenQuad(16, 16), 0);
                device->SetRenderState(D3DRS_ZENABLE, 0);
            }
            EXPECT_TRUE(near(pixel(5, 5), c.corner)) << std::hex << pixel(5, 5);
            EXPECT_TRUE(near(pixel(40, 40), c.middle)) << std::hex << pixel(40, 40);
        }
    back->Release();
    s->Release();
    t->Release();
}

TEST_F(RenderTextures, TheCursorComesFromATextureSurface)
{
    ID3DXTextureImp* picture = texture(16, 16, solid(0xFFFF0000));
    IDirect3DSurface8* s = nullptr;
    ASSERT_EQ(picture->GetSurfaceLevel(0, &s), 0);
    // The offscreen video driver has no cursors: the failure is reported.
    bool cursors = std::string(SDL_GetCurrentVideoDriver()) != "offscreen";
    EXPECT_EQ(device->SetCursorProperties(1, 1, s), cursors ? 0 : QV_D3D_FAIL);
    IDirect3DSurface8* plain = nullptr;
    // An image surface belongs to no texture and is refused whichever video driver runs, so this
    // check needs no case for the offscreen one.
    device->CreateImageSurface(16, 16, D3DFMT_A8R8G8B8, &plain);
    EXPECT_EQ(device->SetCursorProperties(1, 1, plain), QV_D3D_FAIL);
    plain->Release();
    s->Release();
    picture->Release();
}
