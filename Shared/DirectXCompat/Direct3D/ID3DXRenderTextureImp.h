#pragma once
// Render textures: a rectangle colour texture drawn through a framebuffer
// object with a depth renderbuffer, and sets of up to five of them behind
// one texture, so a texture drawn again while its last image is still in
// use gets a fresh one.

#include <deque>

#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"

namespace Quorvel {

class ID3DXRenderTextureImp : public ID3DXTextureImp {
public:
    explicit ID3DXRenderTextureImp(Windows::IDirect3DDevice8* device) : ID3DXTextureImp(device) {}
    ~ID3DXRenderTextureImp() override;

    Windows::HRESULT GetSurfaceLevel(Windows::UINT level, Windows::IDirect3DSurface8** out) override;
    void PrepareForRenderTo() override;
    void PrepareForBind() override;
    // Makes the framebuffer and draws the test image (a green cross on
    // magenta); throws osExcept when the framebuffer is incomplete.
    virtual void CreateRenderTexture();
    void CleanupRenderTexture();

    unsigned mFramebuffer = 0;
    unsigned mDepthBuffer = 0;
    int mDrawWidth = 0, mDrawHeight = 0;
    bool mRendered = false;
    bool mBound = false;
    unsigned mLastRenderTime = 0;
};

class ID3DXRenderTextureSet : public ID3DXRenderTextureImp {
public:
    static constexpr unsigned MAX_ACTORS = 5;
    // Whether CreateTexture makes sets (the card setting "RenderTextureSets").
    static bool gUseSets;
    static std::deque<ID3DXRenderTextureSet*> gAllSets;
    // After a present: nothing is bound any more and every set starts over.
    static void DoneWithContext();

    explicit ID3DXRenderTextureSet(Windows::IDirect3DDevice8* device);
    ~ID3DXRenderTextureSet() override;

    Windows::HRESULT GetSurfaceLevel(Windows::UINT level, Windows::IDirect3DSurface8** out) override;
    void PrepareForRenderTo() override;
    void PrepareForBind() override;
    void CreateRenderTexture() override;
    void UpdateVertexRegisterAddress(Windows::DWORD reg) override;
    void UpdateMatrixAddress() override;

    ID3DXRenderTextureImp* inUse() const;

    std::deque<ID3DXRenderTextureImp*> mActors;
    unsigned mInUse = 0;
    IDirect3DSurfaceImp* mSetSurface = nullptr;
};

} // namespace Quorvel
