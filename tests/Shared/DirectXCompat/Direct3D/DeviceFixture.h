#pragma once
// A Direct3D device on a hidden window (64 x 64 unless a fixture sets
// another size before its set-up), reset to draw into it, with helpers to
// make textures and read pixels back.

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DImp.h"
#include "Shared/Host/HostGL.h"
#include "support/GLTestContext.h"
#include "tools/texgen/TexGen.h"

namespace korvane_test {

class DeviceFixture : public ::testing::Test {
protected:
    static constexpr int SIZE = 64;

    void SetUp() override
    {
        context = std::make_unique<GLTestContext>(windowWidth, windowHeight, windowDepth);
        KORVANE_REQUIRE_GL(*context);
        d3d = static_cast<Quorvel::IDirect3DImp*>(Windows::Direct3DCreate8(220));
        Windows::IDirect3DDevice8* created = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, Windows::D3DDEVTYPE_HAL, nullptr, 0, nullptr, &created), 0);
        device = static_cast<Quorvel::IDirect3DDeviceImp*>(created);
        ASSERT_EQ(reset(windowWidth, windowHeight), 0);
        device->BeginScene();
    }

    void TearDown() override
    {
        if (device)
            device->Release();
        delete d3d;
        context.reset();
    }

    // A reset that does the work (the program's second reset does nothing).
    Windows::HRESULT reset(int width = SIZE, int height = SIZE)
    {
        Windows::D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = static_cast<Windows::UINT>(width);
        params.BackBufferHeight = static_cast<Windows::UINT>(height);
        params.BackBufferFormat = Windows::D3DFMT_X8R8G8B8;
        params.Windowed = 1;
        Windows::HRESULT result = device->Reset(&params);
        if (Quorvel::IDirect3DDeviceImp::resetCount() == 2)
            result = device->Reset(&params);
        return result;
    }

    // The colour at (x, y) counted from the top-left, as 0xAARRGGBB.
    static uint32_t pixel(int x, int y, int height = SIZE)
    {
        uint8_t bgra[4] = {};
        glReadPixels(x, height - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
        return (static_cast<uint32_t>(bgra[3]) << 24) | (bgra[2] << 16) | (bgra[1] << 8) | bgra[0];
    }

    // Whether the colours' red, green and blue differ by at most `tolerance`.
    static bool near(uint32_t a, uint32_t b, int tolerance = 8)
    {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > tolerance)
                return false;
        return true;
    }

    // A texture read from a BMP of the given pixels.
    Quorvel::ID3DXTextureImp* texture(int w, int h, const texgen::PixelFn& fn)
    {
        texgen::Bytes file = texgen::bmp(w, h, 24, fn);
        Windows::IDirect3DTexture8* out = nullptr;
        EXPECT_EQ(Windows::D3DXCreateTextureFromFileInMemoryEx(device, file.data(), static_cast<Windows::UINT>(file.size()),
                                                               0, 0, 0, 0, Windows::D3DFMT_UNKNOWN,
                                                               Windows::D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr,
                                                               &out),
                  0);
        return static_cast<Quorvel::ID3DXTextureImp*>(out);
    }

    // Stage 0 shows the texture as it is, point-sampled.
    void showTexture(Windows::IDirect3DBaseTexture8* t)
    {
        using namespace Windows;
        device->SetTexture(0, t);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, t ? D3DTA_TEXTURE : D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, t ? D3DTA_TEXTURE : D3DTA_DIFFUSE);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    }

    // A screen quad of the whole target with texture coordinates 0 to 1.
    Windows::HRESULT drawScreenQuad(float width = SIZE, float height = SIZE)
    {
        struct V {
            float x, y, z, rhw, u, v;
        } quad[4] = {{0, 0, 0.5f, 1, 0, 0}, {width, 0, 0.5f, 1, 1, 0}, {0, height, 0.5f, 1, 0, 1},
                     {width, height, 0.5f, 1, 1, 1}};
        device->SetVertexShader(Windows::D3DFVF_XYZRHW | Windows::D3DFVF_TEX1);
        return device->DrawPrimitiveUP(Windows::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
    }

    // The window's size; a fixture may set it in its constructor.
    int windowWidth = SIZE;
    int windowHeight = SIZE;
    bool windowDepth = true;
    std::unique_ptr<GLTestContext> context;
    Quorvel::IDirect3DImp* d3d = nullptr;
    Quorvel::IDirect3DDeviceImp* device = nullptr;
};

// Pixel functions of texgen: one colour, and left red / right blue halves.
inline texgen::PixelFn solid(uint32_t color)
{
    return [color](int, int, int, int, int) { return color; };
}

inline uint32_t halves(int, int x, int, int w, int)
{
    return x < w / 2 ? 0xFFFF0000u : 0xFF0000FFu;
}

} // namespace korvane_test
