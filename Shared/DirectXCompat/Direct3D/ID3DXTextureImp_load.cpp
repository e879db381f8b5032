// The D3DX loaders: pictures and DDS files from memory into textures.
#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"

#include <cstring>

#include "Shared/DirectXCompat/Direct3D/PictureReaders.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Elements/QVAssert.h"
#include "Shared/Elements/osExcept.h"
#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

namespace {

// A function-local static is built on first use, so the channel does not depend on the order in
// which static objects of different files are constructed.
Logging& textureLoadLog()
{
    static Logging channel("code", "ID3DXTextureImp_load", Logging::Error);
    return channel;
}

// Tells a DDS file by its magic and by the little-endian 32-bit header size after it, which the
// format fixes at 124, hence the bytes 124, 0, 0, 0. The length test comes first, so a short
// buffer is refused before a byte of it is read.
bool isDDS(const uint8_t* data, size_t length)
{
    return length > 20 && std::memcmp(data, "DDS ", 4) == 0 && data[4] == 124 && data[5] == 0 && data[6] == 0 &&
           data[7] == 0;
}

} // namespace

// The decoder reports failure by its result and a text; here that becomes an exception, so a
// picture that cannot be decoded never reaches the texel copy.
void ID3DXTextureImp::ReadTextureFromPicture(const uint8_t* data, size_t length)
{
    DecodedPicture picture;
    std::string error;
    if (!PictureReaders::read(data, length, picture, error))
        throw osExcept(error.c_str(), 0, __FILE__, __LINE__);
    ReadTextureFromTexels(picture);
}

void ID3DXTextureImp::ReadTextureFromTexels(const DecodedPicture& picture)
{
    // The row copy below trusts these sizes, so the count must match exactly: a 3 by 2 picture
    // needs 6 texels. Both factors are widened before multiplying, so a large picture does not
    // overflow int.
    if (picture.width < 1 || picture.height < 1 ||
        picture.texels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
        throw osExcept("no texels", 0, __FILE__, __LINE__);
    mSourceWidth = picture.width;
    mSourceHeight = picture.height;
    mDesc.Width = static_cast<Windows::UINT>(picture.width);
    mDesc.Height = static_cast<Windows::UINT>(picture.height);
    mBytesPerPixel = 4;
    // The storage size may differ from the picture's: mDesc and the source size keep the picture's
    // own, mWidth and mHeight the one worked out here.
    mWidth = CalcPowerTwoSize(picture.width);
    mHeight = CalcPowerTwoSize(picture.height);
    // The value -2 asks for the size alone. The sizes above are already set, so the caller can
    // still report them, and no storage is made.
    if (mRequestedLevels == -2)
        return;
    // The storage has to exist before the rows are copied, as they are written through
    // mMips[0].mBase.
    MakeRawDataBlock();
    QV_ASSERT(mRawData == mMips[0].mBase);
    // The picture sits in the top-left corner; the rest stays transparent black.
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(mMips[0].mBase + static_cast<size_t>(y) * mMips[0].rowBytes,
                    picture.texels.data() + static_cast<size_t>(y) * picture.width, picture.width * 4u);
    QV_GL_ERRORS("pre-ReadTextureFromPicture");
    // Each texel is one 32-bit word with alpha in the top byte, then red, green and blue:
    // 0xFFFF0000 is opaque red.
    mPixelFormat = GL_BGRA;
    mPixelType = GL_UNSIGNED_INT_8_8_8_8_REV;
    mInternalFormat = GL_RGBA;
    mMips[0].hasData = true;
    DebugSave("Picture");
}

} // namespace Quorvel

namespace Windows {

using Quorvel::ID3DXTextureImp;

namespace {

// A texture of the given size and levels whose texels `read` fills (it
// throws what it refuses), uploaded unless only the source's size was asked.
template <class ReadTexels>
HRESULT CreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage, D3DPOOL pool,
                      D3DXIMAGE_INFO* info, IDirect3DTexture8** out, ReadTexels read)
{
    // Both results are cleared before anything can fail, so a failing call leaves an empty info
    // and a null texture, not the caller's old values.
    if (info)
        *info = D3DXIMAGE_INFO{};
    if (out)
        *out = nullptr;
    // Declared outside the try so that the handler can release a texture that was made but could
    // not be filled.
    ID3DXTextureImp* texture = nullptr;
    try {
        texture = new ID3DXTextureImp(device);
        texture->SetupThisObject(device, static_cast<int>(width), static_cast<int>(height),
                                 static_cast<int>(mipLevels), usage, D3DFMT_UNKNOWN, pool);
        read(*texture);
        if (texture->mRequestedLevels != -2) {
            texture->UploadBaseMipmap();
            texture->DebugRender();
        }
    } catch (const std::exception& e) {
        Quorvel::textureLoadLog().message("ERROR", e);
        // Still null when the constructor itself threw; then there is nothing to release.
        if (texture)
            texture->Release();
        return QV_D3D_FAIL;
    }
    // Has to come before the Release below, which may end the texture when the caller passed no
    // out.
    texture->GetSourceImageInfo(info);
    if (out)
        *out = texture;
    else
        texture->Release();
    return 0;
}

} // namespace

// Chooses the reader by content, DDS or picture. The format, filters, colour key and palette are
// not used.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT, D3DPOOL pool, DWORD,
                                            DWORD, D3DCOLOR, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                            IDirect3DTexture8** out)
{
    auto* bytes = static_cast<const uint8_t*>(data);
    return CreateTexture(device, width, height, mipLevels, usage, pool, info, out, [&](ID3DXTextureImp& texture) {
        // Checked inside the callback, not before CreateTexture, so that missing data takes the
        // same path of log, release and failure code as a bad file. It also keeps isDDS from
        // reading through null.
        if (!bytes || size == 0)
            throw Quorvel::osExcept("no data", 0, __FILE__, __LINE__);
        if (Quorvel::isDDS(bytes, size)) {
            if (Quorvel::gCompressedDXT)
                texture.ReadTextureFromDDSCompressed(bytes, size);
            else
                texture.ReadTextureFromDDS(bytes, size);
        } else {
            texture.ReadTextureFromPicture(bytes, size);
        }
    });
}

// For texels decoded beforehand: ReadTextureFromTexels still checks their count, and failures come
// back as a result code just as for files.
HRESULT D3DXCreateTextureFromPicture(IDirect3DDevice8* device, const Quorvel::DecodedPicture& picture, UINT width,
                                     UINT height, UINT mipLevels, DWORD usage, D3DPOOL pool, D3DXIMAGE_INFO* info,
                                     IDirect3DTexture8** out)
{
    return CreateTexture(device, width, height, mipLevels, usage, pool, info, out,
                         [&](ID3DXTextureImp& texture) { texture.ReadTextureFromTexels(picture); });
}

// The edge serves as both width and height; the rest goes the way of a flat texture, through the
// same choice of reader.
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                                D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                                IDirect3DCubeTexture8** out)
{
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, edge, edge, mipLevels, usage, format, pool, filter,
                                               mipFilter, colorKey, info, palette, out);
}

// Only sets the object up with the asked size and format; no texels are read or uploaded on this
// path. There is no try here, so an exception from the setup reaches the caller.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice8* device, const char*, UINT width, UINT height, UINT mipLevels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD, DWORD, D3DCOLOR,
                                     D3DXIMAGE_INFO*, PALETTEENTRY*, IDirect3DTexture8** out)
{
    auto* texture = new ID3DXTextureImp(device);
    texture->SetupThisObject(device, static_cast<int>(width), static_cast<int>(height), static_cast<int>(mipLevels),
                             usage, format, pool);
    if (out)
        *out = texture;
    else
        texture->Release();
    return 0;
}

} // namespace Windows
