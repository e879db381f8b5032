/*
 * Carries a texture from pixels in memory to a GL texture object. A reader sets sizes and formats
 * and fills the raw data block, whose records in mMips say where a level lies and whether it has
 * data. UploadBaseMipmap then shrinks the picture if a smaller size was requested, supplies the
 * smaller levels, sends them to GL and gives the block up. SetupThisObject has to come before the
 * reader, since the requested size and level count steer both steps.
 */
#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DSurfaceImp.h"
#include "Shared/DirectXCompat/Direct3D/TextureScale.h"
#include "Shared/Elements/Logging.h"
#include "Shared/Elements/Prefs.h"
#include "Shared/Elements/QVAssert.h"
#include "Shared/Elements/osExcept.h"
#include "Shared/RenderStuff/RenderBasics.h"

namespace Quorvel {

using namespace Windows;

int gSystemChecksTextures = 0;
unsigned gAutoMipmaps = 0;
int gCompressedDXT = 0;
int gSupportsCubeTextures = 0;

namespace {

Logging& textureLog()
{
    static Logging channel("code", "ID3DXTextureImp", Logging::Error);
    return channel;
}

} // namespace

void ID3DXTextureImp::checkExtensions()
{
    // Without a current context nothing is marked as examined, so a later texture's constructor
    // tries again.
    if (gSystemChecksTextures || !Host::HostGL::currentContext().context)
        return;
    gSystemChecksTextures = 1;
    int extra = 1;
    Prefs::instance()->get("debug", "ExtraRenderStuff", &extra, 1, true);
    if (extra == 0)
        return;
    if (glHasExtension("GL_SGIS_generate_mipmap") || openGLVersion >= 1.4f) {
        gAutoMipmaps = GL_GENERATE_MIPMAP;
        textureLog().info("GL_GENERATE_MIPMAP");
    }
    if (glHasExtension("GL_EXT_texture_compression_s3tc") && glHasExtension("GL_ARB_texture_compression")) {
        gCompressedDXT = 1;
        textureLog().info("GL_EXT_texture_compression_s3tc");
    }
}

uint64_t ID3DXTextureImp::nextCreation()
{
    static std::atomic<uint64_t> made{0};
    return ++made;
}

ID3DXTextureImp::ID3DXTextureImp(IDirect3DDevice8* device) : mTarget(GL_TEXTURE_2D), mDevice(device), mDesc{}, mMips{}
{
    auto* imp = static_cast<IDirect3DDeviceImp*>(device);
    int name = imp ? imp->GenTextureID() : -1;
    mName = name < 0 ? 0 : static_cast<unsigned>(name);
    checkExtensions();
}

ID3DXTextureImp::~ID3DXTextureImp()
{
    IDirect3DDeviceImp::warnTextureDelete(this);
    if (mSurface) {
        // Others may still hold references to the surface, so its way back to this texture is cut
        // before the texture's own reference goes.
        mSurface->mOwner = nullptr;
        mSurface->Release();
        mSurface = nullptr;
    }
    if (mName && Host::HostGL::currentContext().context)
        glDeleteTextures(1, &mName);
    if (mOwnsRawData)
        std::free(mRawData);
    mRawData = nullptr;
}

DWORD ID3DXTextureImp::GetLevelCount()
{
    // -2 is the request for sizes only (see startDDS), and SetupThisObject turns -1 into 0; both
    // report one level. A request of 4 reports 4, whatever the picture holds.
    return (mRequestedLevels == 0 || mRequestedLevels == -2) ? 1 : static_cast<DWORD>(mRequestedLevels);
}

HRESULT ID3DXTextureImp::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (!desc)
        return QV_D3D_FAIL;
    *desc = D3DSURFACE_DESC{};
    if (level != 0)
        return QV_D3D_FAIL;
    *desc = mDesc;
    return 0;
}

HRESULT ID3DXTextureImp::GetSurfaceLevel(UINT level, IDirect3DSurface8** out)
{
    if (level != 0 || !out)
        return QV_D3D_FAIL;
    if (!mSurface) {
        mSurface = new IDirect3DSurfaceImp();
        mSurface->mDesc.Width = static_cast<UINT>(mWidth);
        mSurface->mDesc.Height = static_cast<UINT>(mHeight);
        mSurface->mOwner = this;
    }
    mSurface->AddRef();
    *out = mSurface;
    return 0;
}

void ID3DXTextureImp::GetSourceImageInfo(D3DXIMAGE_INFO* info) const
{
    if (!info)
        return;
    *info = D3DXIMAGE_INFO{};
    info->Width = static_cast<UINT>(mSourceWidth);
    info->Height = static_cast<UINT>(mSourceHeight);
}

void ID3DXTextureImp::UpdateVertexRegisterAddress(DWORD reg)
{
    // Scale goes in v[0] and v[1], offset in v[2] and v[3]. For a scale of 640, 639 and 0.5 take
    // 0..1 to 0.5..639.5, the centres of the first and last texels; a scale below 2 is passed as
    // it is, with no offset.
    float v[4] = {mSScale - 1, mTScale - 1, 0.5f, 0.5f};
    if (mSScale < 2)
        v[0] = mSScale, v[2] = 0;
    if (mTScale < 2)
        v[1] = mTScale, v[3] = 0;
    if (IDirect3DDeviceImp::gMainDevice)
        IDirect3DDeviceImp::gMainDevice->SetVertexShaderConstant(reg, v, 1);
}

void ID3DXTextureImp::DefaultVertexRegisterAddress(DWORD reg)
{
    const float v[4] = {1, 1, 0, 0};
    if (IDirect3DDeviceImp::gMainDevice)
        IDirect3DDeviceImp::gMainDevice->SetVertexShaderConstant(reg, v, 1);
}

void ID3DXTextureImp::UpdateMatrixAddress()
{
    const float m[16] = {mSScale, 0, 0, 0, 0, mTScale, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glLoadMatrixf(m);
}

void ID3DXTextureImp::SetupThisObject(IDirect3DDevice8* device, int width, int height, int levels, DWORD usage,
                                      D3DFORMAT, D3DPOOL pool)
{
    mDevice = device;
    mRequestedLevels = levels == -1 ? 0 : levels;
    // A width of 300 becomes 512; 0 or less becomes 0, which WillRescaleImage takes as a wish for
    // the picture's own size.
    mRequestedWidth = CalcPowerTwoSize(width);
    mRequestedHeight = CalcPowerTwoSize(height);
    mDesc.Usage = usage;
    mDesc.Pool = pool;
}

int ID3DXTextureImp::CalcPowerTwoSize(int size)
{
    if (size < 1)
        return 0;
    int p = 1;
    while (p < size && p < (1 << 30))
        p <<= 1;
    return p;
}

bool ID3DXTextureImp::WillRescaleImage(int* width, int* height) const
{
    int w = CalcPowerTwoSize(mRequestedWidth ? mRequestedWidth : mWidth);
    int h = CalcPowerTwoSize(mRequestedHeight ? mRequestedHeight : mHeight);
    if (width)
        *width = w;
    if (height)
        *height = h;
    // Growth alone does not count: a width of 300 with no request reports 512 and is no reason to
    // rescale, while 512 with 256 requested is. The sizes are written out in both cases.
    return w < mWidth || h < mHeight;
}

void ID3DXTextureImp::MakeRawDataBlock()
{
    if (!mOwnsRawData) {
        mRawData = nullptr;
        mOwnsRawData = true;
    }
    QV_ASSERT(mRawData == NULL && "Raw buffer should only be alloc'd once");
    std::free(mRawData);
    mRawData = nullptr;
    std::memset(mMips, 0, sizeof mMips);
    mRawDataSize = 0;
    int w = mWidth, h = mHeight;
    unsigned levels = 0;
    size_t offsets[MAX_LEVELS];
    size_t offset = 0;
    // Levels follow each other; the block has room for whole 4 x 4 blocks.
    while (levels < MAX_LEVELS) {
        MipRecord& r = mMips[levels];
        r.width = w;
        r.height = h;
        r.rowBytes = static_cast<unsigned>(w * mBytesPerPixel);
        // For 4 x 2 at 4 bytes a pixel the levels 4 x 2, 2 x 1 and 1 x 1 start at 0, 32 and 40,
        // while the size counts 64 bytes for each, 192 in all.
        offsets[levels] = offset;
        offset += static_cast<size_t>(r.rowBytes) * h;
        mRawDataSize += static_cast<size_t>((w + 3) / 4 * 4) * ((h + 3) / 4 * 4) * mBytesPerPixel;
        ++levels;
        if (w <= 1 && h <= 1)
            break;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    mMipCount = levels;
    int faces = mCube ? MAX_FACES : 1;
    mRawData = static_cast<uint8_t*>(std::calloc(mRawDataSize * faces, 1));
    if (!mRawData)
        throw osExcept("No mem for raw data!", 0, __FILE__, __LINE__);
    mOwnsRawData = true;
    // mRawDataSize still means one face here, which places face f; it is multiplied up only after
    // the loop. The first pass copies the first face's records onto themselves and just adds the
    // addresses.
    for (int f = 0; f < faces; ++f) {
        mFaces[f] = &mMips[f * MAX_LEVELS];
        for (unsigned i = 0; i < levels; ++i) {
            mFaces[f][i] = mMips[i];
            mFaces[f][i].mBase = mRawData + f * mRawDataSize + offsets[i];
        }
    }
    mRawDataSize *= faces;
}

void ID3DXTextureImp::ForceOwnRawData()
{
    if (mOwnsRawData)
        return;
    // MakeRawDataBlock clears the records and forgets the borrowed pointer without freeing it, so
    // this copy is what still leads to the old pixels.
    std::vector<MipRecord> old(mMips, mMips + MAX_FACES * MAX_LEVELS);
    MakeRawDataBlock();
    for (size_t i = 0; i < old.size(); ++i) {
        if (!old[i].hasData)
            continue;
        if (old[i].rowBytes != mMips[i].rowBytes || old[i].height != mMips[i].height)
            throw osExcept("Not done yet!", 0, __FILE__, __LINE__);
        std::memcpy(mMips[i].mBase, old[i].mBase, static_cast<size_t>(old[i].rowBytes) * old[i].height);
        mMips[i].hasData = true;
        mMips[i].uploaded = old[i].uploaded;
    }
}

void ID3DXTextureImp::FillMipMaps()
{
    if (!mRawData || mCompressed || mBytesPerPixel != 4)
        return;
    const MipRecord* source = nullptr;
    for (unsigned i = 0; i < mMipCount; ++i) {
        MipRecord& r = mFaces[0][i];
        if (r.hasData) {
            // The source moves on only at a level that came with data, so with just level 0
            // present, level 3 is scaled straight from level 0. Levels ahead of the first one with
            // data stay empty.
            source = &r;
        } else if (source) {
            scaleTexels(source->mBase, source->width, source->height, source->rowBytes, r.mBase, r.width, r.height,
                        r.rowBytes);
            r.hasData = true;
        }
    }
    QV_GL_ERRORS("FillMipMaps");
}

void ID3DXTextureImp::NoMoreMipMaps()
{
    DumpRawDataBlock();
}

void ID3DXTextureImp::DumpRawDataBlock()
{
    // Leaves the state MakeRawDataBlock asserts: no block, marked as owned. The records in mMips
    // keep their old addresses, which must not be followed until a reader refills them.
    if (mOwnsRawData)
        std::free(mRawData);
    mRawData = nullptr;
    mOwnsRawData = true;
}

int ID3DXTextureImp::uploadToGL(MipRecord* first, unsigned target)
{
    int highest = -1;
    for (unsigned i = 0; i < mMipCount; ++i) {
        MipRecord& r = first[i];
        if (!r.hasData)
            continue;
        if (!r.uploaded) {
            if (mCompressed)
                Host::gl::CompressedTexImage2D(target, static_cast<GLint>(i), mInternalFormat, r.width, r.height, 0,
                                               static_cast<GLsizei>(r.compressedSize), r.mBase);
            else
                glTexImage2D(target, static_cast<GLint>(i), static_cast<GLint>(mInternalFormat), r.width, r.height, 0,
                             mPixelFormat, mPixelType, r.mBase);
            r.uploaded = QV_GL_ERRORS("glTexImage2D") == 0;
        }
        // Levels without data are passed over, but one that GL refuses ends the walk, so the
        // result is the last level known to be in GL, or -1.
        if (r.uploaded)
            highest = static_cast<int>(i);
        else
            break;
    }
    return highest;
}

float ID3DXTextureImp::CentredAlphaExtent(unsigned ref, float* diagonal)
{
    if (diagonal)
        *diagonal = 2.0f;
    if (mCube || !mName || mTarget != GL_TEXTURE_2D || !Host::HostGL::currentContext().context ||
        !Host::HostGL::loadEntryPoints())
        return 1.0f;
    // A binding belongs to the active unit, so unit 0 is made active before its binding is read,
    // and both are put back afterwards.
    GLint unit = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
    Host::gl::ActiveTextureARB(GL_TEXTURE0_ARB);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, mName);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> alpha;
    if (w > 0 && h > 0 && w <= MAX_SIDE && h <= MAX_SIDE) {
        alpha.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        // The vector holds rows of w bytes with no padding; an alignment of 4 would stretch a row
        // of 2 bytes to 4 and overrun it.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    Host::gl::ActiveTextureARB(static_cast<GLenum>(unit));
    if (alpha.empty() || QV_GL_ERRORS("CentredAlphaExtent") != 0)
        return 1.0f;
    // Texel i spans [i, i + 1] / n of the range: its far edge from the
    // centre, in half-sizes.
    auto reach = [](int i, int n) { return std::max(std::abs(2 * i - n), std::abs(2 * i + 2 - n)) / float(n); };
    // For 8 texels, texel 4 reaches max(0, 2) / 8 = 0.25 and texel 7 reaches 1. A lone texel (4,
    // 4) above ref in 8 x 8 gives extent 0.25 and diagonal 0.5.
    float extent = 0.0f, corner = 0.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] > ref) {
                extent = std::max({extent, reach(x, w), reach(y, h)});
                corner = std::max(corner, reach(x, w) + reach(y, h));
            }
    if (extent <= 0.0f)
        return 1.0f;
    if (diagonal)
        *diagonal = std::min(corner, 2.0f);
    return std::min(extent, 1.0f);
}

void ID3DXTextureImp::UploadBaseMipmap()
{
    if (!mRawData) {
        textureLog().error("NULL mRawData block!");
        return;
    }
    // Leaving here keeps the raw data, so a later call can still upload it.
    if (!Host::HostGL::loadEntryPoints())
        return;
    auto* device = static_cast<IDirect3DDeviceImp*>(mDevice);
    Host::gl::ActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(mTarget, mName);
    float priority = device ? device->now.texturePriority / 100.0f : 1.0f;
    glTexParameterf(mTarget, GL_TEXTURE_PRIORITY, priority);
    int w = 0, h = 0;
    if (!mCube && !mCompressed && WillRescaleImage(&w, &h)) {
        uint8_t* oldBlock = mRawData;
        bool owned = mOwnsRawData;
        // Only level 0 goes through the shrinking; smaller levels the file brought are dropped
        // with the old block. The record is copied out first because MakeRawDataBlock clears
        // mMips, and the old pixels are freed only after scaling has read them.
        MipRecord old = mMips[0];
        mWidth = w;
        mHeight = h;
        mRawData = nullptr;
        mOwnsRawData = true;
        MakeRawDataBlock();
        scaleTexels(old.mBase, old.width, old.height, old.rowBytes, mMips[0].mBase, mMips[0].width, mMips[0].height,
                    mMips[0].rowBytes);
        mMips[0].hasData = true;
        if (owned)
            std::free(oldBlock);
    }
    // GL builds the smaller levels when level 0 is specified, so the parameter has to be set
    // before uploadToGL. Levels from the file follow level 0 and replace the generated ones.
    if (gAutoMipmaps == 0 || mCompressed)
        FillMipMaps();
    else
        glTexParameteri(mTarget, GL_GENERATE_MIPMAP, GL_TRUE);
    int highest = -1;
    if (mCube) {
        for (int k = 0; k < MAX_FACES; ++k)
            highest = uploadToGL(mFaces[k], GL_TEXTURE_CUBE_MAP_POSITIVE_X + k);
    } else {
        highest = uploadToGL(mMips, mTarget);
    }
    if (gAutoMipmaps == 0 || mCompressed) {
        // GL treats a mipmapped texture as incomplete when a level up to the maximum is missing,
        // so the maximum is the last level sent: levels 0 to 6 give 6, and mLevelsPresent 7.
        glTexParameteri(mTarget, GL_TEXTURE_MAX_LEVEL, highest < 0 ? 0 : highest);
        mLevelsPresent = highest + 1;
    } else {
        mLevelsPresent = 1000;
    }
    // The bind above displaced stage 0's texture on unit 0. It is bound again through ReadName, so
    // that a render texture with a copy is read through the copy.
    if (device && device->now.textures[0]) {
        auto* bound = static_cast<ID3DXTextureImp*>(static_cast<IDirect3DTexture8*>(device->now.textures[0]));
        glBindTexture(bound->mTarget, bound->ReadName());
    }
    DumpRawDataBlock();
}

} // namespace Quorvel
