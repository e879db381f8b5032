/*
 * Creates, describes and rebuilds the Direct3D texture behind a resource, driven by the usage row
 * that nUsageType selects. Both loading calls go through create, which may load twice to shrink
 * the picture, while render and depth targets go through createEmpty. Either way the creation runs
 * inside createWithRetry, and readDescription then records size, level count and extents. That
 * record outlives the Direct3D object, and ReCreate relies on it after a release. The format comes
 * from the row's chosen pair, so InitializeUsageSpecifiers has to run earlier for a checked format
 * to be there.
 */
#include "engine/core/texture/enTexture.h"

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"
#include "Shared/Elements/QVAssert.h"
#include "engine/core/device/enVertexBuffer_io.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// Shared by all textures and not handed back on destruction, so a later texture gets a higher
// number.
uint32_t nextSerial = 1;

const char* const DEFAULT_POOL_FAILED = "Creation of default pool texture failed!!!";

} // namespace

enTexture::enTexture() : nSerial(nextSerial++) {}

enTexture::~enTexture()
{
    SAFE_RELEASE(pTexture);
}

// Needs a non-null pTexture. The extents are reset to 1 first and stay there if the surface cannot
// be read. A picture 100 wide stored in a 128 wide surface gets fUExtent 100 / 128 = 0.78125.
void enTexture::readDescription(bool picture)
{
    nLevels = pTexture->GetLevelCount();
    pTexture->GetLevelDesc(0, &Desc);
    fUExtent = fVExtent = 1.0f;
    if (!picture)
        return;
    // A loaded picture reports its own size; its surface has the stored one.
    IDirect3DSurface8* surface = nullptr;
    if (pTexture->GetSurfaceLevel(0, &surface) != 0 || !surface)
        return;
    D3DSURFACE_DESC stored{};
    if (surface->GetDesc(&stored) == 0) {
        if (stored.Width > Desc.Width && Desc.Width > 0)
            fUExtent = float(Desc.Width) / float(stored.Width);
        if (stored.Height > Desc.Height && Desc.Height > 0)
            fVExtent = float(Desc.Height) / float(stored.Height);
    }
    // GetSurfaceLevel added a reference to the surface; without this release the texture would be
    // kept alive.
    surface->Release();
}

int enTexture::load(const Source& source, uint32_t width, uint32_t height, int levels, D3DXIMAGE_INFO* info)
{
    IDirect3DDevice8* device = enBufferIO::device();
    const Usage& row = UsageSpecifiers[nUsageType];
    const D3DFORMAT format = row.chosen[TextureOptions[0] ? 1 : 0];
    // May run more than once, so it begins by dropping whatever an earlier attempt left in
    // pTexture.
    auto once = [&] {
        SAFE_RELEASE(pTexture);
        if (source.picture)
            return D3DXCreateTextureFromPicture(device, *source.picture, width, height, UINT(levels), row.usage,
                                                D3DPOOL(row.pool), info, &pTexture);
        if (row.kind == 1)
            return D3DXCreateCubeTextureFromFileInMemoryEx(device, source.data, UINT(source.length), height,
                                                           UINT(levels), row.usage, format, D3DPOOL(row.pool), 4, 5,
                                                           row.colorKey, info, nullptr, &pTexture);
        return D3DXCreateTextureFromFileInMemoryEx(device, source.data, UINT(source.length), width, height,
                                                   UINT(levels), row.usage, format, D3DPOOL(row.pool), 4, 5,
                                                   row.colorKey, info, nullptr, &pTexture);
    };
    // Only a 2-D row hands its own pool to the retry helper; other kinds are passed as pool 1.
    const uint32_t pool = row.kind == 0 ? row.pool : 1;
    const int hr = enBufferIO::createWithRetry(pool, DEFAULT_POOL_FAILED, once);
    // A failed load leaves pTexture null, which ReCreate requires before it will try again.
    if (hr != 0)
        SAFE_RELEASE(pTexture);
    return hr;
}

int enTexture::CreateFromMemory(const void* data, unsigned long length, EN_TEXTURE_TYPE type)
{
    return create(Source{data, length, nullptr}, type);
}

int enTexture::CreateFromPicture(const Quorvel::DecodedPicture& picture, EN_TEXTURE_TYPE type)
{
    return create(Source{nullptr, 0, &picture}, type);
}

float enTexture::GetCentredAlphaExtent(uint32_t ref, float* diagonal)
{
    if (diagonal)
        *diagonal = 2.0f;
    if (nFramesCount > 1 || fUExtent < 1.0f || fVExtent < 1.0f)
        return 1.0f;
    // The measured extent is valid for one ref only. Asking with another ref reads the texels
    // again and replaces the stored pair, so alternating refs costs a read per call.
    if (fAlphaExtent <= 0.0f || nAlphaExtentRef != ref) {
        auto* texels = dynamic_cast<Quorvel::ID3DXTextureImp*>(pTexture);
        if (!texels)
            return 1.0f;
        fAlphaExtent = texels->CentredAlphaExtent(ref, &fAlphaDiagonal);
        nAlphaExtentRef = ref;
    }
    if (diagonal)
        *diagonal = fAlphaDiagonal;
    return fAlphaExtent;
}

int enTexture::create(const Source& source, EN_TEXTURE_TYPE type)
{
    SAFE_RELEASE(pTexture);
    // New texels make the measured extent stale; 0 forces the next query to read them.
    fAlphaExtent = 0.0f;
    // A usage type already set, for example from the parameters, wins over the caller's. Once
    // taken from the caller it also holds for later loads.
    if (nUsageType == EN_TEXTURE_TYPE_NOT_SET)
        nUsageType = type;
    if (nUsageType < 0 || nUsageType >= USAGE_TYPES)
        return EN_E_INVALIDARG;
    const Usage& row = UsageSpecifiers[nUsageType];
    // Texels already decoded make a flat texture only.
    if (source.picture && row.kind != 0)
        return EN_E_INVALIDARG;
    const int levels = row.mipChain ? 0 : 1;
    // An option of 0 counts as 1, which keeps the divisions below defined.
    const uint32_t divisor = TextureOptions[1] ? TextureOptions[1] : 1;
    const bool reduce = divisor != 1 && row.scalable;
    D3DXIMAGE_INFO info{};
    // When reducing, this load serves to learn the picture's size, and its texture is dropped by
    // the next one. With divisor 2, a 256 x 128 picture is loaded again at 128 x 64. Otherwise
    // this is the only load, where 0 levels asks for a full mip chain.
    int hr = load(source, 0, 0, reduce ? -2 : levels, reduce ? &info : nullptr);
    if (hr != 0)
        return hr;
    if (reduce) {
        hr = load(source, info.Width / divisor, info.Height / divisor, levels, nullptr);
        if (hr != 0)
            return hr;
    }
    readDescription(true);
    SAFE_DELETE_ARRAY(pData);
    nDataLength = 0;
    return EN_S_OK;
}

int enTexture::createEmpty(uint32_t width, uint32_t height, uint32_t levels)
{
    IDirect3DDevice8* device = enBufferIO::device();
    if (!device)
        return EN_E_FAIL;
    const Usage& row = UsageSpecifiers[nUsageType];
    const D3DFORMAT format = row.chosen[TextureOptions[0] ? 1 : 0];
    const int hr = enBufferIO::createWithRetry(row.pool, DEFAULT_POOL_FAILED, [&] {
        SAFE_RELEASE(pTexture);
        return device->CreateTexture(width, height, levels, row.usage, format, D3DPOOL(row.pool), &pTexture);
    });
    // A success code with a null texture is turned into a failure, because readDescription
    // dereferences pTexture.
    if (hr != 0 || !pTexture) {
        SAFE_RELEASE(pTexture);
        return hr ? hr : EN_E_FAIL;
    }
    readDescription(false);
    return EN_S_OK;
}

int enTexture::Create(EN_TEXTURE_TYPE type, uint32_t width, uint32_t height)
{
    if (type < 0 || type >= USAGE_TYPES)
        return EN_E_INVALIDARG;
    nUsageType = type;
    return createEmpty(width, height, UsageSpecifiers[type].mipChain ? 0 : 1);
}

int enTexture::ReCreate()
{
    // The old texture must be released first; an existing one is refused rather than replaced.
    if (pTexture)
        return EN_E_FAIL;
    if (nUsageType < 0 || nUsageType >= USAGE_TYPES)
        return EN_E_FAIL;
    if (pData) {
        QV_assert_failed("0 && \"enTexture 'Data' member should always be 0\"", "enTexture", __LINE__);
        return load(Source{pData, nDataLength, nullptr}, Desc.Width, Desc.Height, int(nLevels), nullptr);
    }
    // Desc and nLevels still hold the values read from the released texture, so size and level
    // count are repeated.
    return createEmpty(Desc.Width, Desc.Height, nLevels);
}

int enTexture::grDestroyDeviceObjects(int)
{
    SAFE_RELEASE(pTexture);
    return EN_S_OK;
}

int enTexture::grCreateDeviceObjects(int)
{
    return pTexture ? EN_E_FAIL : ReCreate();
}

int enTexture::grReleaseDeviceObjects()
{
    // Pool 0 is Direct3D's default pool, whose resources must be released before a device reset.
    // Managed ones survive it and are kept.
    if (nUsageType >= 0 && nUsageType < USAGE_TYPES && UsageSpecifiers[nUsageType].pool == 0)
        SAFE_RELEASE(pTexture);
    return EN_S_OK;
}

int enTexture::grRestoreDeviceObjects()
{
    // The counterpart of grReleaseDeviceObjects, with the same pool test. It has to follow that
    // call, since ReCreate fails while the texture still exists.
    if (nUsageType >= 0 && nUsageType < USAGE_TYPES && UsageSpecifiers[nUsageType].pool == 0)
        return ReCreate();
    return EN_S_OK;
}

} // namespace Windows
