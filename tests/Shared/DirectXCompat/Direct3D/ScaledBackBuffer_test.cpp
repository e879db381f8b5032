// A back buffer of another size than its window (a full screen on a desktop
// of another mode): drawn apart, shown at Present scaled into the window
// with its proportions kept and centred, and pointer positions mapped back
// onto it, so that what a player clicks is what the game draws there.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <SDL.h>

#include "DeviceFixture.h"
#include "Shared/Host/HostEvents.h"

using namespace korvane_test;
using namespace Windows;

namespace {

// A device whose frame of width x height is red with a blue quad over its
// top-left quarter, drawn and presented.
class PresentFixture : public DeviceFixture {
protected:
    HRESULT presentBlueQuarterOnRed(float width, float height)
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        showTexture(nullptr);
        const float w = width / 2, h = height / 2;
        struct V {
            float x, y, z, rhw;
            D3DCOLOR c;
        } quad[4] = {{0, 0, 0.5f, 1, 0xFF0000FF}, {w, 0, 0.5f, 1, 0xFF0000FF}, {0, h, 0.5f, 1, 0xFF0000FF},
                     {w, h, 0.5f, 1, 0xFF0000FF}};
        device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        const HRESULT drawn = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
        device->EndScene();
        const HRESULT shown = device->Present(nullptr, nullptr, nullptr, nullptr);
        return drawn != 0 ? drawn : shown;
    }
};

class ScaledBackBuffer : public PresentFixture {
protected:
    ScaledBackBuffer()
    {
        windowWidth = 200;
        windowHeight = 120;
    }

    void TearDown() override
    {
        Quorvel::Host::setPointerArea(0, 0, 0, 0, 0, 0);
        DeviceFixture::TearDown();
    }

    // A reset at width x height in a window that cannot be made smaller
    // than 200 x 120, as a full screen keeps the desktop's size.
    HRESULT resetInLargerWindow(int width, int height)
    {
        SDL_SetWindowMinimumSize(context->window(), 200, 120);
        D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = static_cast<UINT>(width);
        params.BackBufferHeight = static_cast<UINT>(height);
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.Windowed = 1;
        HRESULT result = device->Reset(&params);
        if (Quorvel::IDirect3DDeviceImp::resetCount() == 2)
            result = device->Reset(&params);
        return result;
    }

    // The window's picture at (x, y) from its top-left (the offscreen
    // driver keeps it after the swap).
    static uint32_t shown(int x, int y, int windowHeight)
    {
        Quorvel::Host::gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return pixel(x, y, windowHeight);
    }
};

} // namespace

TEST_F(ScaledBackBuffer, IsShownScaledAndCentredWithThePointerMappedOntoIt)
{
    ASSERT_EQ(resetInLargerWindow(80, 60), 0);
    int w = 0, h = 0;
    ASSERT_TRUE(Quorvel::Host::HostGL::windowSize(&w, &h));
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 120);
    EXPECT_NE(device->scaledFramebuffer(), 0u);

    ASSERT_EQ(presentBlueQuarterOnRed(80, 60), 0);

    // The picture's place in the window, proportions kept.
    double scale = static_cast<double>(w) / 80.0;
    if (60.0 * scale > h)
        scale = static_cast<double>(h) / 60.0;
    const int left = static_cast<int>((w - 80.0 * scale) / 2), top = static_cast<int>((h - 60.0 * scale) / 2);
    auto at = [&](double x, double y) {
        return shown(left + static_cast<int>(x * scale), top + static_cast<int>(y * scale), h);
    };
    EXPECT_TRUE(near(at(10, 10), 0xFF0000FF)) << std::hex << at(10, 10);
    EXPECT_TRUE(near(at(70, 10), 0xFFFF0000)) << std::hex << at(70, 10);
    EXPECT_TRUE(near(at(10, 50), 0xFFFF0000)) << std::hex << at(10, 50);
    EXPECT_TRUE(near(at(70, 50), 0xFFFF0000)) << std::hex << at(70, 50);
    if (left > 2) {
        EXPECT_TRUE(near(shown(left / 2, h / 2, h), 0xFF000000));
    }
    if (top > 2) {
        EXPECT_TRUE(near(shown(w / 2, top / 2, h), 0xFF000000));
    }

    // A press where the blue quarter's corner shows lands on its corner.
    float x = static_cast<float>(left + 40 * scale), y = static_cast<float>(top + 30 * scale);
    Quorvel::Host::mapPointer(&x, &y);
    EXPECT_NEAR(x, 40.0f, 0.5f);
    EXPECT_NEAR(y, 30.0f, 0.5f);
}

TEST_F(ScaledBackBuffer, AWindowOfTheBackBuffersSizeIsDrawnDirectly)
{
    // The fixture's reset: window and back buffer of one size.
    EXPECT_EQ(device->scaledFramebuffer(), 0u);
    float x = 12, y = 34;
    Quorvel::Host::mapPointer(&x, &y);
    EXPECT_EQ(x, 12.0f);
    EXPECT_EQ(y, 34.0f);
}

TEST_F(ScaledBackBuffer, ThePointerFollowsAWindowThatTakesItsSizeAfterTheReset)
{
    // Reset while the window is still large; the window manager's resize
    // to 160 x 60 arrives later.
    ASSERT_EQ(resetInLargerWindow(80, 60), 0);
    SDL_SetWindowMinimumSize(context->window(), 1, 1);
    SDL_SetWindowSize(context->window(), 160, 60);
    int w = 0, h = 0;
    ASSERT_TRUE(Quorvel::Host::HostGL::windowSize(&w, &h));
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 60);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), 0);

    // Shown 80 x 60 at x 40: a press at the window's (80, 30) is the
    // picture's middle.
    float x = 80, y = 30;
    Quorvel::Host::mapPointer(&x, &y);
    EXPECT_NEAR(x, 40.0f, 0.5f);
    EXPECT_NEAR(y, 30.0f, 0.5f);
}

TEST_F(ScaledBackBuffer, ShowsTheLinearBlitsPictureAndTheNextFrameDrawsTheSame)
{
    using namespace Windows;
    ASSERT_EQ(resetInLargerWindow(80, 60), 0);
    // A checker of sharp edges, so a filter or a half-texel shift shows.
    Quorvel::ID3DXTextureImp* checker =
        texture(8, 8, [](int, int x, int y, int, int) { return ((x + y) & 1) ? 0xFFF0C020u : 0xFF2040E0u; });
    auto frame = [&] {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
        showTexture(checker);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, 2); // linear
        ASSERT_EQ(drawScreenQuad(60, 45), 0);
        device->EndScene();
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), 0);
    };
    int w = 0, h = 0;
    ASSERT_TRUE(Quorvel::Host::HostGL::windowSize(&w, &h));
    auto window = [&] {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
        Quorvel::Host::gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    frame();
    const std::vector<uint8_t> shownFirst = window();

    // The same back buffer blitted with linear filtering into the area the
    // picture takes (its proportions kept, centred).
    const int areaW = std::min(w, h * 80 / 60), areaH = areaW * 60 / 80;
    const int x0 = (w - areaW) / 2, y0 = (h - areaH) / 2;
    Quorvel::Host::gl::BindFramebuffer(GL_READ_FRAMEBUFFER, device->scaledFramebuffer());
    Quorvel::Host::gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Quorvel::Host::gl::BlitFramebuffer(0, 0, 80, 60, x0, y0, x0 + areaW, y0 + areaH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    const std::vector<uint8_t> blitted = window();
    Quorvel::Host::gl::BindFramebuffer(GL_FRAMEBUFFER, device->scaledFramebuffer());
    int worst = 0;
    for (size_t i = 0; i < blitted.size(); ++i)
        worst = std::max(worst, std::abs(shownFirst[i] - blitted[i]));
    EXPECT_LE(worst, 1);

    // States the device keeps are still those GL has: the same frame again.
    frame();
    EXPECT_TRUE(window() == shownFirst);
    checker->Release();
}

TEST_F(ScaledBackBuffer, TheDevicesFragmentProgramDrawsOnAfterThePresent)
{
    using namespace Windows;
    ASSERT_EQ(resetInLargerWindow(80, 60), 0);
    const char* green = "!!ARBfp1.0\nMOV result.color, {0, 1, 0, 1};\nEND\n";
    DWORD program = 0;
    ASSERT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(green), &program), 0);
    ASSERT_EQ(device->SetPixelShader(program), 0);
    // The second frame sets no program: the device's own is still the one
    // GL draws with, not the one the present drew its picture with.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(presentBlueQuarterOnRed(80, 60), 0) << frame;
        Quorvel::Host::gl::BindFramebuffer(GL_READ_FRAMEBUFFER, device->scaledFramebuffer());
        EXPECT_TRUE(near(pixel(10, 10, 60), 0xFF00FF00)) << frame << " " << std::hex << pixel(10, 10, 60);
        Quorvel::Host::gl::BindFramebuffer(GL_FRAMEBUFFER, device->scaledFramebuffer());
    }
    device->SetPixelShader(0);
    device->DeletePixelShader(program);
}

namespace {

// A window made without a depth buffer (a full screen that only shows the
// game's picture) at the back buffer's own size.
class DepthlessWindow : public PresentFixture {
protected:
    DepthlessWindow() { windowDepth = false; }
};

} // namespace

TEST_F(DepthlessWindow, DrawsTheBackBufferApartEvenAtItsOwnSize)
{
    using namespace Windows;
    // Drawn apart, into a framebuffer that has the depth buffer the window lacks.
    ASSERT_NE(device->scaledFramebuffer(), 0u);
    GLint bits = 0;
    Quorvel::Host::gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, device->scaledFramebuffer());
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    EXPECT_GE(bits, 16);

    // Shown one to one.
    ASSERT_EQ(presentBlueQuarterOnRed(SIZE, SIZE), 0);
    Quorvel::Host::gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    EXPECT_TRUE(near(pixel(30, 30), 0xFF0000FF, 0)) << std::hex << pixel(30, 30);
    EXPECT_TRUE(near(pixel(33, 33), 0xFFFF0000, 0)) << std::hex << pixel(33, 33);
    EXPECT_TRUE(near(pixel(60, 2), 0xFFFF0000, 0)) << std::hex << pixel(60, 2);
}
