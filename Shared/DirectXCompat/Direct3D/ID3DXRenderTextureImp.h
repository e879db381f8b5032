#pragma once
// Render textures: a rectangle colour texture drawn through a framebuffer
// object with a depth renderbuffer, and sets of up to five of them behind
// one texture, so a texture drawn again while its last image is still in
// use gets a fresh one.
//
// Stages read a render texture through a copy: llvmpipe waits for all the
// work sent so far whenever a stage reads a texture that any of its scenes,
// finished or not, still draws into, so the first read of a texture drawn
// anew copies every texture drawn since its last copy (one wait), and the
// copies are read without waiting.

#include <deque>

#include "Shared/DirectXCompat/Direct3D/ID3DXTextureImp.h"

namespace Quorvel {

class ID3DXRenderTextureImp : public ID3DXTextureImp {
public:
    // Whether stages read copies (off: the textures themselves).
    static bool gReadCopies;

    explicit ID3DXRenderTextureImp(Windows::IDirect3DDevice8* device);
    ~ID3DXRenderTextureImp() override;

    Windows::HRESULT GetSurfaceLevel(Windows::UINT level, Windows::IDirect3DSurface8** out) override;
    void PrepareForRenderTo() override;
    void PrepareForBind() override;
    // Makes the framebuffer and draws the test image (a green cross on
    // magenta); throws osExcept when the framebuffer is incomplete.
    virtual void CreateRenderTexture();
    void CleanupRenderTexture();
    // Copies every render texture drawn since its last copy, but the one
    // being drawn into.
    static void CopyDrawn();
    // A stage left reading the copy (the engine binds no texture anew that
    // it holds bound) reads the texture itself once it is drawn again.
    void ReadItselfWhereCopyBound();

    unsigned mFramebuffer = 0;
    unsigned mCopy = 0;
    bool mCopyStale = true;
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
