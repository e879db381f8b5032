// Textures loaded through the D3DX loaders, uploaded and drawn.
#include "DeviceFixture.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace Quorvel;
using namespace korvane_test;

namespace {

const uint32_t GREEN = 0xFF00FC00;

class TextureUpload : public DeviceFixture {
protected:
    void TearDown() override
    {
        if (savedCompressed >= 0)
            gCompressedDXT = savedCompressed;
        DeviceFixture::TearDown();
    }

    HRESULT load(const texgen::Bytes& file, IDirect3DTexture8** out, UINT width = 0, UINT height = 0,
                 UINT levels = 0, D3DXIMAGE_INFO* info = nullptr)
    {
        return D3DXCreateTextureFromFileInMemoryEx(device, file.data(), static_cast<UINT>(file.size()), width, height,
                                                   levels, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, 0, 0, info, nullptr,
                                                   out);
    }

    int savedCompressed = -1;
};

} // namespace

TEST_F(TextureUpload, DXT1DrawsOnBothPaths)
{
    texgen::Bytes file = texgen::ddsDXT1(16, 16, 5, solid(GREEN));
    ID3DXTextureImp::checkExtensions();
    savedCompressed = gCompressedDXT;
    ASSERT_EQ(gCompressedDXT, 1) << "Mesa takes S3TC data";
    for (int compressed : {1, 0}) {
        SCOPED_TRACE(compressed);
        gCompressedDXT = compressed;
        IDirect3DTexture8* t = nullptr;
        ASSERT_EQ(load(file, &t), 0);
        auto* imp = static_cast<ID3DXTextureImp*>(t);
        EXPECT_EQ(imp->mCompressed, compressed == 1);
        EXPECT_EQ(imp->mLevelsPresent, compressed ? 5 : 1000);
        EXPECT_EQ(imp->mRawData, nullptr) << "nothing kept after the upload";
        showTexture(t);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
        drawScreenQuad();
        EXPECT_TRUE(near(pixel(32, 32), GREEN)) << std::hex << pixel(32, 32);
        showTexture(nullptr);
        t->Release();
    }
}

TEST_F(TextureUpload, RequestsShrinkPicturesAndSizeQueriesUploadNothing)
{
    texgen::Bytes file = texgen::bmp(256, 128, 24, halves);
    IDirect3DTexture8* t = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(load(file, &t, 64, 64, 0, &info), 0);
    auto* imp = static_cast<ID3DXTextureImp*>(t);
    EXPECT_EQ(imp->mWidth, 64);
    EXPECT_EQ(imp->mHeight, 64);
    EXPECT_EQ(info.Width, 256u);
    EXPECT_EQ(info.Height, 128u);
    showTexture(t);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    drawScreenQuad();
    EXPECT_TRUE(near(pixel(8, 32), 0xFFFF0000));
    EXPECT_TRUE(near(pixel(56, 32), 0xFF0000FF));
    showTexture(nullptr);
    t->Release();

    ASSERT_EQ(load(file, &t, 0, 0, static_cast<UINT>(-2), &info), 0);
    EXPECT_EQ(static_cast<ID3DXTextureImp*>(t)->mLevelsPresent, 0);
    EXPECT_EQ(info.Width, 256u);
    t->Release();
}

// Texels already decoded make the texture their picture file makes: the
// same halves drawn, the same size, nothing kept; a picture whose texels
// do not fill it is refused.
TEST_F(TextureUpload, DecodedTexelsDrawAsTheirPicture)
{
    DecodedPicture picture;
    picture.width = 48;
    picture.height = 32;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.texels.push_back(halves(x, x, y, picture.width, picture.height));
    IDirect3DTexture8* t = nullptr;
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXCreateTextureFromPicture(device, picture, 0, 0, 0, 0, D3DPOOL_MANAGED, &info, &t), 0);
    auto* imp = static_cast<ID3DXTextureImp*>(t);
    EXPECT_EQ(imp->mWidth, 64);
    EXPECT_EQ(imp->mHeight, 32);
    EXPECT_EQ(info.Width, 48u);
    EXPECT_EQ(imp->mRawData, nullptr) << "nothing kept after the upload";
    showTexture(t);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1, 0);
    drawScreenQuad();
    EXPECT_TRUE(near(pixel(8, 32), 0xFFFF0000)) << std::hex << pixel(8, 32);
    EXPECT_TRUE(near(pixel(40, 32), 0xFF0000FF)) << std::hex << pixel(40, 32);
    showTexture(nullptr);
    t->Release();

    LogCapture log("ERROR");
    picture.texels.pop_back();
    t = reinterpret_cast<IDirect3DTexture8*>(1);
    EXPECT_EQ(D3DXCreateTextureFromPicture(device, picture, 0, 0, 0, 0, D3DPOOL_MANAGED, nullptr, &t), QV_D3D_FAIL);
    EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(log.contains("no texels"));
}

TEST_F(TextureUpload, UnreadableDataIsRefusedWithAMessage)
{
    LogCapture log("ERROR");
    IDirect3DTexture8* t = reinterpret_cast<IDirect3DTexture8*>(1);
    texgen::Bytes junk(64, 0x42);
    EXPECT_EQ(load(junk, &t), QV_D3D_FAIL);
    EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(log.contains("unknown picture format"));
    texgen::Bytes dxt3 = texgen::ddsDXT1(8, 8, 1, solid(GREEN));
    dxt3[87] = '3';
    EXPECT_EQ(load(dxt3, &t), QV_D3D_FAIL);
    EXPECT_TRUE(log.contains("Unknown DDS format"));
}
