#pragma once
// The emulated texture: one GL texture object and a raw data block of pixel
// memory (all levels, all faces) from which the GL image is uploaded.

#include <cstddef>
#include <cstdint>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "Shared/DirectXCompat/Direct3D/IUnknownImp.h"
#include "Shared/DirectXCompat/Direct3D/PictureReaders.h"

namespace Quorvel {

class IDirect3DSurfaceImp;

class ID3DXTextureImp : public Windows::IDirect3DTexture8, public IUnknownImp {
public:
    static constexpr int MAX_LEVELS = 15;
    static constexpr int MAX_FACES = 6;
    // The largest side a texture may have; larger pictures and files are refused.
    static constexpr int MAX_SIDE = 8192;

    struct MipRecord {
        uint8_t* mBase;
        unsigned rowBytes;
        unsigned compressedSize;
        int width, height;
        bool hasData, uploaded;
    };

    explicit ID3DXTextureImp(Windows::IDirect3DDevice8* device);
    ~ID3DXTextureImp() override;

    // Differs for every texture made, also for one made where a released
    // one lay.
    const uint64_t mCreation = nextCreation();
    static uint64_t nextCreation();

    QV_IUNKNOWN_IMP
    Windows::HRESULT GetDevice(Windows::IDirect3DDevice8**) override { return 0; }
    Windows::HRESULT SetPrivateData(Windows::REFGUID, const void*, Windows::DWORD, Windows::DWORD) override { return 0; }
    Windows::HRESULT GetPrivateData(Windows::REFGUID, void*, Windows::DWORD*) override { return 0; }
    Windows::HRESULT FreePrivateData(Windows::REFGUID) override { return 0; }
    Windows::DWORD SetPriority(Windows::DWORD) override { return 0; }
    Windows::DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    Windows::D3DRESOURCETYPE GetType() override { return static_cast<Windows::D3DRESOURCETYPE>(0); }
    Windows::DWORD SetLOD(Windows::DWORD) override { return 0; }
    Windows::DWORD GetLOD() override { return 0; }
    Windows::DWORD GetLevelCount() override;
    Windows::HRESULT GetLevelDesc(Windows::UINT level, Windows::D3DSURFACE_DESC* desc) override;
    Windows::HRESULT GetSurfaceLevel(Windows::UINT level, Windows::IDirect3DSurface8** out) override;
    Windows::HRESULT LockRect(Windows::UINT, Windows::D3DLOCKED_RECT*, const Windows::RECT*, Windows::DWORD) override { return 0; }
    Windows::HRESULT UnlockRect(Windows::UINT) override { return 0; }
    Windows::HRESULT AddDirtyRect(const Windows::RECT*) override { return 0; }

    virtual void DebugRender() {}
    virtual void DebugBind() {}
    virtual void DebugSave(const char*) {}
    virtual void PrepareForRenderTo() {}
    virtual void PrepareForBind() {}
    // Loads the coordinate scale into one vertex program constant.
    virtual void UpdateVertexRegisterAddress(Windows::DWORD reg);
    // Loads diag(S scale, T scale, 1, 1) into the current GL matrix.
    virtual void UpdateMatrixAddress();
    static void DefaultVertexRegisterAddress(Windows::DWORD reg);

    void SetupThisObject(Windows::IDirect3DDevice8* device, int width, int height, int levels, Windows::DWORD usage,
                         Windows::D3DFORMAT format, Windows::D3DPOOL pool);
    void GetSourceImageInfo(Windows::D3DXIMAGE_INFO* info) const;
    // 0 below 1, else the smallest power of two not below the size.
    static int CalcPowerTwoSize(int size);
    bool WillRescaleImage(int* width, int* height) const;

    // The raw data block for the current size: one record per level.
    void MakeRawDataBlock();
    void ForceOwnRawData();
    void FillMipMaps();
    void NoMoreMipMaps();
    void DumpRawDataBlock();
    void UploadBaseMipmap();
    int uploadToGL(MipRecord* first, unsigned target);
    // The half-size (above 0, at most 1) of the centred square of the base
    // level, in texture coordinates, outside which every texel's alpha is
    // ref or less; 1 where the level cannot be read (no GL texture, a cube).
    // *diagonal, when given, gets the like bound of |x| + |y| (2 for none).
    float CentredAlphaExtent(unsigned ref, float* diagonal = nullptr);

    // Pictures (PNG, JPEG, TGA, BMP) into 32-bit texels; throws osExcept.
    void ReadTextureFromPicture(const uint8_t* data, size_t length);
    // Texels already decoded; throws osExcept for an empty or short picture.
    void ReadTextureFromTexels(const DecodedPicture& picture);
    // DDS files; both throw osExcept for what they refuse.
    void ReadTextureFromDDSCompressed(const uint8_t* data, size_t length);
    void ReadTextureFromDDS(const uint8_t* data, size_t length);
    static void GetColorBlockColors(const uint8_t* block, uint32_t colors[4]);
    static void DecodeColorBlock(uint8_t* dest, const uint8_t* block, unsigned stride, const uint32_t colors[4]);

    // Extension facts, examined once by the first texture.
    static void checkExtensions();

    // The name a stage binds: a render texture's copy where it has one.
    unsigned ReadName() const { return mReadName ? mReadName : mName; }

    unsigned mName = 0;
    unsigned mReadName = 0;
    unsigned mTarget;
    int mLevelsPresent = 0;
    Windows::IDirect3DDevice8* mDevice;
    Windows::D3DSURFACE_DESC mDesc;
    IDirect3DSurfaceImp* mSurface = nullptr;
    uint8_t* mRawData = nullptr;
    size_t mRawDataSize = 0;
    bool mOwnsRawData = true;
    int mBytesPerPixel = 4;
    bool mCompressed = false;
    unsigned mInternalFormat = 0, mPixelFormat = 0, mPixelType = 0;
    int mRequestedLevels = 0;
    unsigned mMipCount = 1;
    int mRequestedWidth = 0, mRequestedHeight = 0;
    int mSourceWidth = 0, mSourceHeight = 0;
    int mWidth = 0, mHeight = 0;
    float mSScale = 1.0f, mTScale = 1.0f;
    bool mCube = false;
    MipRecord* mFaces[MAX_FACES] = {};
    MipRecord mMips[MAX_FACES * MAX_LEVELS];
};

// Texture extension flags (0 = not used).
extern int gSystemChecksTextures;
extern unsigned gAutoMipmaps;
extern int gCompressedDXT;
extern int gSupportsCubeTextures;

} // namespace Quorvel

namespace Windows {

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette, IDirect3DTexture8** out);
// A texture from texels already decoded, as the call above makes one from
// a picture file (without the file's encoding and decoding between).
HRESULT D3DXCreateTextureFromPicture(IDirect3DDevice8* device, const Quorvel::DecodedPicture& picture, UINT width,
                                     UINT height, UINT mipLevels, DWORD usage, D3DPOOL pool, D3DXIMAGE_INFO* info,
                                     IDirect3DTexture8** out);
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                                D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                                IDirect3DCubeTexture8** out);
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char* file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                     PALETTEENTRY* palette, IDirect3DTexture8** out);

} // namespace Windows
