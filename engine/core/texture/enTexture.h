#pragma once
// The engine's texture resource: a Direct3D texture loaded from a picture
// or DDS file, or made empty as a render or depth target, by a usage type
// that picks pool, usage, mip chain, colour key and candidate formats. A
// texture may play a sprite-sheet animation described in its parameters.

#include <cstdint>

#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/resources/enResource.h"

namespace Quorvel {
struct DecodedPicture;
}

namespace Windows {

struct enShadingGroup;
struct IDirect3DTexture8;

// Usage type of a texture: selects pool, mip chain and formats.
enum EN_TEXTURE_TYPE : int {
    EN_TEXTURE_TYPE_FIRST = 0,
    EN_TEXTURE_TYPE_ALPHA = 1,
    EN_TEXTURE_TYPE_RENDERTARGET = 3,
    EN_TEXTURE_TYPE_SPRITE = 6,     // interface sprites with alpha, the small map
    EN_TEXTURE_TYPE_CURSOR = 7,
    EN_TEXTURE_TYPE_LAST = 9,
    EN_TEXTURE_TYPE_NOT_SET = 10,
};

class enTexture : public enResource {
public:
    // HRESULT-style codes of the engine.
    static const int EN_OK = EN_S_OK;
    static const int EN_FAIL = EN_E_FAIL;
    // Resource type code of textures.
    static const int TYPE_CODE = 10;
    static const int USAGE_TYPES = 10;
    static const int CANDIDATES = 9;

    struct Usage {
        D3DFORMAT chosen[2]; // per format variant, filled at run time
        uint32_t pool;
        uint32_t usage;
        uint32_t mipChain;
        uint32_t scalable;   // the resolution divisor applies
        uint32_t colorKey;
        uint32_t kind;       // 0 2-D texture, 1 cube texture
    };
    static Usage UsageSpecifiers[USAGE_TYPES];
    // Candidate formats per usage type and variant, best first, ending with 0.
    static const D3DFORMAT UsageSpecifiersVariants[USAGE_TYPES][2][CANDIDATES];
    // Format variant (0 16-bit, 1 32-bit), resolution divisor (1, 2 or 4), and
    // a word the table set-up sets to 1.
    static uint32_t TextureOptions[3];

    enTexture();
    ~enTexture() override;

    // Picks the first format the adapter accepts for every usage type.
    static void InitializeUsageSpecifiers();

    // Reads "FrameRate", "FramesCount", "HorizontalFramesCount",
    // "VerticalFramesCount" and "UsageType". Values it cannot use are
    // refused with a message and leave the texture without animation or
    // with the loader's usage type.
    int InitializeINIParams(enIniFileParser* parser) override;
    // Loads a picture or DDS file held in memory; 0 or the loader's failure.
    virtual int CreateFromMemory(const void* data, unsigned long length, EN_TEXTURE_TYPE type);
    // Loads texels already decoded, as CreateFromMemory loads a picture file.
    int CreateFromPicture(const Quorvel::DecodedPicture& picture, EN_TEXTURE_TYPE type);
    // An empty texture of the usage type.
    int Create(EN_TEXTURE_TYPE type, uint32_t width, uint32_t height);
    int ReCreate();

    // Puts the texture in the group's stage with the texture-coordinate
    // scale and offset of the frame shown at the time.
    virtual void FillAnimationInfo(enShadingGroup* group, int stage, float time);
    // The texture coordinates of the frame's corners: top-left, top-right,
    // bottom-right, bottom-left.
    virtual void FillAnimationInfo(float corners[8], float time);

    int CreateCopy(enResource**) override { return EN_S_OK; }
    int StoreResourceToMemory() { return EN_S_OK; }
    int RestoreResourceFromMemory() { return EN_S_OK; }
    int grDestroyDeviceObjects(int store) override;
    int grCreateDeviceObjects(int restore) override;
    int grReleaseDeviceObjects() override;
    int grRestoreDeviceObjects() override;

    EN_TEXTURE_TYPE GetUsageType() const { return nUsageType; }
    IDirect3DTexture8* GetD3DTexture() const { return pTexture; }
    // The picture's size in pixels.
    unsigned GetWidth() const { return Desc.Width; }
    unsigned GetHeight() const { return Desc.Height; }
    // The share of the texture's coordinate range the picture fills: below 1
    // where a picture was stored padded to a power-of-two size (it sits in
    // the top-left corner), 1 otherwise.
    float GetUExtent() const { return fUExtent; }
    float GetVExtent() const { return fVExtent; }
    uint32_t GetLevelCount() const { return nLevels; }
    uint32_t GetFramesCount() const { return nFramesCount; }
    // The half-size (above 0, at most 1) of the centred square outside
    // which every texel's alpha is ref or less, in texture coordinates; 1
    // for an animated or padded picture, or texels that cannot be read.
    // Read once for a ref and kept until the texture is made again.
    // *diagonal, when given, gets the like bound of |u| + |v| from the
    // centre in half-sizes (2 where nothing is cut).
    float GetCentredAlphaExtent(uint32_t ref, float* diagonal = nullptr);
    // A number of its own, in order of creation; orders textures in a queue.
    uint32_t GetSerial() const { return nSerial; }
    // The frame shown at the time.
    uint32_t frameAt(float time) const;

protected:
    EN_TEXTURE_TYPE nUsageType = EN_TEXTURE_TYPE_NOT_SET;

private:
    // A picture or DDS file in memory, or texels already decoded.
    struct Source {
        const void* data = nullptr;
        unsigned long length = 0;
        const Quorvel::DecodedPicture* picture = nullptr;
    };
    int create(const Source& source, EN_TEXTURE_TYPE type);
    int load(const Source& source, uint32_t width, uint32_t height, int levels, D3DXIMAGE_INFO* info);
    int createEmpty(uint32_t width, uint32_t height, uint32_t levels);
    void readDescription(bool picture);

    IDirect3DTexture8* pTexture = nullptr;
    uint32_t nLevels = 0;
    D3DSURFACE_DESC Desc{};
    float fUExtent = 1.0f;
    float fVExtent = 1.0f;
    uint32_t nDataLength = 0;
    uint32_t nFramesCount = 0;
    float fFrameDuration = 0.0f;
    uint32_t nHorizontalFrames = 0;
    uint32_t nVerticalFrames = 0;
    uint32_t nSerial;
    float fAlphaExtent = 0.0f; // 0: not read yet
    float fAlphaDiagonal = 2.0f;
    uint32_t nAlphaExtentRef = 0;
};

// A texture that plays a list of separate textures as its frames (".fat").
class enFrameAnimatedTexture : public enTexture {
public:
    static constexpr float FRAME_INTERVAL = 0.05f;

    enFrameAnimatedTexture() = default;
    // Releases every frame.
    ~enFrameAnimatedTexture() override;

    // Reads the frame names, one a line, and loads each through the cache;
    // the first failure ends the load and is returned.
    int CreateFromMemory(void** cursor, unsigned long length, uint32_t type);
    int CreateFromMemory(const void* data, unsigned long length, EN_TEXTURE_TYPE type) override;
    void FillAnimationInfo(enShadingGroup* group, int stage, float time) override;
    using enTexture::FillAnimationInfo;

    int CreateCopy(enResource**) override { return EN_S_OK; }
    int grDestroyDeviceObjects(int) override { return EN_S_OK; }
    int grCreateDeviceObjects(int) override { return EN_S_OK; }
    int grReleaseDeviceObjects() override { return EN_S_OK; }
    int grRestoreDeviceObjects() override { return EN_S_OK; }

    uint32_t GetFrameCount() const { return nFrames; }
    enTexture* GetFrame(uint32_t i) const { return i < nFrames ? pFrames[i] : nullptr; }

private:
    float fFrameInterval = FRAME_INTERVAL;
    uint32_t nFrames = 0;
    enTexture** pFrames = nullptr;
};

} // namespace Windows
