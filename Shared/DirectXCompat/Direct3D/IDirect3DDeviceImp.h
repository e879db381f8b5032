#pragma once
// The emulated Direct3D 8 device: its state record and every operation,
// drawing with OpenGL into the context current on the calling thread.

#include <cstdint>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "Shared/DirectXCompat/Direct3D/IUnknownImp.h"

namespace Quorvel {

class IDirect3DSurfaceImp;
class IDirect3DIndexBufferImp;
class IDirect3DVertexBufferImp;
class IDirect3DSettableVertexBufferImp;
class ID3DXTextureImp;
class DXVertexShaderImp;
struct VertexRenderRow;
struct VertexLayout;

class IDirect3DDeviceImp : public Windows::IDirect3DDevice8, public IUnknownImp {
public:
    static constexpr int MAX_STAGES = 8;
    static constexpr int MAX_STREAMS = 4;
    static constexpr int RENDER_STATE_COUNT = 173;

    struct StageState {
        Windows::DWORD dirty, target, colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        Windows::DWORD magFilter, minFilter, mipFilter, lodBias, addressU, addressV;
    };
    struct UserMatrixState {
        Windows::D3DMATRIX user;
        float gl[16];
        int dirty;
        // Refreshes the transpose when dirty.
        void update();
    };
    struct VertexBufInfo {
        Windows::IDirect3DVertexBuffer8* vb;
        Windows::UINT stride;
    };
    struct State {
        VertexBufInfo streams[MAX_STREAMS];
        Windows::IDirect3DIndexBuffer8* indices;
        Windows::UINT baseVertexIndex;
        Windows::IDirect3DBaseTexture8* textures[MAX_STAGES];
        Windows::DWORD fvf;
        DXVertexShaderImp* program;
        StageState stages[MAX_STAGES];
        Windows::D3DMATERIAL8 material;
        float textureFactor[4];
        int highestStage;
        Windows::DWORD renderStates[RENDER_STATE_COUNT];
        Windows::DWORD pixelProgram;
        Windows::DWORD texturePriority;
        unsigned srcBlend, dstBlend;
        IDirect3DSurfaceImp* mTarget;
        UserMatrixState world, view, projection;
    };

    IDirect3DDeviceImp();
    ~IDirect3DDeviceImp() override;

    // The first device made; buffers and textures report their end to it.
    static IDirect3DDeviceImp* gMainDevice;
    static void warnTextureDelete(Windows::IDirect3DBaseTexture8* texture);
    static void warnIndexBufferDelete(Windows::IDirect3DIndexBuffer8* buffer);
    static void warnVertexBufferDelete(Windows::IDirect3DVertexBuffer8* buffer);
    // A surface going away stops being the render target.
    static void warnSurfaceDelete(IDirect3DSurfaceImp* surface);

    QV_IUNKNOWN_IMP

    // Core.
    Windows::HRESULT GetDeviceCaps(Windows::D3DCAPS8* caps) override;
    Windows::HRESULT BeginScene() override;
    Windows::HRESULT EndScene() override { return 0; }
    Windows::HRESULT Clear(Windows::DWORD count, const Windows::D3DRECT* rects, Windows::DWORD flags,
                           Windows::D3DCOLOR color, float z, Windows::DWORD stencil) override;
    Windows::HRESULT Present(const Windows::RECT*, const Windows::RECT*, Windows::HWND,
                             const Windows::RGNDATA*) override;
    Windows::HRESULT SetTransform(Windows::D3DTRANSFORMSTATETYPE type, const Windows::D3DMATRIX* matrix) override;
    Windows::HRESULT SetRenderState(Windows::D3DRENDERSTATETYPE state, Windows::DWORD value) override;
    Windows::HRESULT SetMaterial(const Windows::D3DMATERIAL8* material) override;
    void SetGammaRamp(Windows::DWORD flags, const Windows::D3DGAMMARAMP* ramp) override;
    Windows::HRESULT SetStreamSource(Windows::UINT stream, Windows::IDirect3DVertexBuffer8* buffer,
                                     Windows::UINT stride) override;
    Windows::HRESULT SetIndices(Windows::IDirect3DIndexBuffer8* buffer, Windows::UINT baseVertexIndex) override;
    Windows::HRESULT GetRenderTarget(Windows::IDirect3DSurface8** out) override;
    Windows::HRESULT GetDepthStencilSurface(Windows::IDirect3DSurface8** out) override;
    Windows::HRESULT GetBackBuffer(Windows::UINT, Windows::D3DBACKBUFFER_TYPE, Windows::IDirect3DSurface8** out) override;
    Windows::HRESULT CreateTexture(Windows::UINT w, Windows::UINT h, Windows::UINT levels, Windows::DWORD usage,
                                   Windows::D3DFORMAT format, Windows::D3DPOOL pool,
                                   Windows::IDirect3DTexture8** out) override;
    Windows::HRESULT CreateVertexBuffer(Windows::UINT length, Windows::DWORD usage, Windows::DWORD fvf,
                                        Windows::D3DPOOL pool, Windows::IDirect3DVertexBuffer8** out) override;
    Windows::HRESULT CreateIndexBuffer(Windows::UINT length, Windows::DWORD usage, Windows::D3DFORMAT format,
                                       Windows::D3DPOOL pool, Windows::IDirect3DIndexBuffer8** out) override;
    Windows::HRESULT CreateDepthStencilSurface(Windows::UINT w, Windows::UINT h, Windows::D3DFORMAT format,
                                               Windows::D3DMULTISAMPLE_TYPE multiSample,
                                               Windows::IDirect3DSurface8** out) override;
    Windows::HRESULT CreateImageSurface(Windows::UINT w, Windows::UINT h, Windows::D3DFORMAT format,
                                        Windows::IDirect3DSurface8** out) override;
    Windows::HRESULT SetClipPlane(Windows::DWORD, const float*) override;
    Windows::HRESULT SetLight(Windows::DWORD, const Windows::D3DLIGHT8*) override { return 0; }
    // The readiness step after every working reset.
    Windows::HRESULT glIsReady();
    // Loads the transforms into GL's matrices (nothing calls it).
    void PrepareRenderMatrix(bool force);
    // GL's fog from the fog render states.
    void applyFog();

    // Reset, render targets, texture names and the cursor.
    Windows::HRESULT Reset(Windows::D3DPRESENT_PARAMETERS* params) override;
    Windows::HRESULT SetRenderTarget(Windows::IDirect3DSurface8* target, Windows::IDirect3DSurface8* depth) override;
    // A texture name, or -1 without a current context.
    int GenTextureID();
    Windows::HRESULT SetCursorProperties(Windows::UINT hotX, Windows::UINT hotY,
                                         Windows::IDirect3DSurface8* image) override;
    static int resetCount();

    // Texture stages.
    Windows::HRESULT SetTexture(Windows::DWORD stage, Windows::IDirect3DBaseTexture8* texture) override;
    Windows::HRESULT SetTextureStageState(Windows::DWORD stage, Windows::D3DTEXTURESTAGESTATETYPE type,
                                          Windows::DWORD value) override;
    void UpdateGLWithTextureState(Windows::DWORD stage);
    void CheckTextureMipmaps();
    static unsigned d3d2glTexAddress(Windows::DWORD address, unsigned target);

    // Drawing.
    Windows::HRESULT DrawIndexedPrimitive(Windows::D3DPRIMITIVETYPE type, Windows::UINT minIndex,
                                          Windows::UINT vertexCount, Windows::UINT startIndex,
                                          Windows::UINT primCount) override;
    Windows::HRESULT DrawPrimitiveUP(Windows::D3DPRIMITIVETYPE type, Windows::UINT primCount, const void* data,
                                     Windows::UINT stride) override;
    Windows::HRESULT DrawPrimitive(Windows::D3DPRIMITIVETYPE, Windows::UINT, Windows::UINT) override { return 0; }
    Windows::HRESULT DrawIndexedPrimitiveUP(Windows::D3DPRIMITIVETYPE, Windows::UINT, Windows::UINT, Windows::UINT,
                                            const void*, Windows::D3DFORMAT, const void*, Windows::UINT) override
    {
        return 0;
    }
    Windows::HRESULT PrepareUnityBuffer(Windows::UINT indexCount);
    // GL mode and index count of a primitive type; throws for types it lacks.
    static void DXPrim2GLPrim(Windows::D3DPRIMITIVETYPE type, unsigned* mode, Windows::UINT primCount,
                              Windows::UINT* indexCount);
    void StartTemporary2D();
    void CleanTemporary2D();

    // Vertex and pixel programs.
    Windows::HRESULT CreateVertexShader(const Windows::DWORD* declaration, const Windows::DWORD* function,
                                        Windows::DWORD* handle, Windows::DWORD usage) override;
    Windows::HRESULT SetVertexShader(Windows::DWORD handle) override;
    Windows::HRESULT SetVertexShaderConstant(Windows::DWORD reg, const void* data, Windows::DWORD count) override;
    Windows::HRESULT CreatePixelShader(const Windows::DWORD* function, Windows::DWORD* handle) override;
    Windows::HRESULT SetPixelShader(Windows::DWORD handle) override;
    Windows::HRESULT GetPixelShader(Windows::DWORD* handle) override;

    // Inert operations.
    Windows::HRESULT TestCooperativeLevel() override { return 0; }
    Windows::UINT GetAvailableTextureMem() override { return 0; }
    Windows::HRESULT ResourceManagerDiscardBytes(Windows::DWORD) override { return 0; }
    Windows::HRESULT GetDirect3D(Windows::IDirect3D8**) override { return 0; }
    Windows::HRESULT GetDisplayMode(Windows::D3DDISPLAYMODE*) override { return 0; }
    Windows::HRESULT GetCreationParameters(Windows::D3DDEVICE_CREATION_PARAMETERS*) override { return 0; }
    void SetCursorPosition(int, int, Windows::DWORD) override {}
    Windows::BOOL ShowCursor(Windows::BOOL) override { return 0; }
    Windows::HRESULT CreateAdditionalSwapChain(Windows::D3DPRESENT_PARAMETERS*, Windows::IDirect3DSwapChain8**) override { return 0; }
    Windows::HRESULT GetRasterStatus(Windows::D3DRASTER_STATUS*) override { return 0; }
    void GetGammaRamp(Windows::D3DGAMMARAMP*) override {}
    Windows::HRESULT CreateVolumeTexture(Windows::UINT, Windows::UINT, Windows::UINT, Windows::UINT, Windows::DWORD,
                                         Windows::D3DFORMAT, Windows::D3DPOOL, Windows::IDirect3DVolumeTexture8**) override { return 0; }
    Windows::HRESULT CreateCubeTexture(Windows::UINT, Windows::UINT, Windows::DWORD, Windows::D3DFORMAT, Windows::D3DPOOL,
                                       Windows::IDirect3DCubeTexture8**) override { return 0; }
    Windows::HRESULT CreateRenderTarget(Windows::UINT, Windows::UINT, Windows::D3DFORMAT, Windows::D3DMULTISAMPLE_TYPE,
                                        Windows::BOOL, Windows::IDirect3DSurface8**) override { return 0; }
    Windows::HRESULT CopyRects(Windows::IDirect3DSurface8*, const Windows::RECT*, Windows::UINT, Windows::IDirect3DSurface8*,
                               const Windows::POINT*) override { return 0; }
    Windows::HRESULT UpdateTexture(Windows::IDirect3DBaseTexture8*, Windows::IDirect3DBaseTexture8*) override { return 0; }
    Windows::HRESULT GetFrontBuffer(Windows::IDirect3DSurface8*) override { return 0; }
    Windows::HRESULT GetTransform(Windows::D3DTRANSFORMSTATETYPE, Windows::D3DMATRIX*) override { return 0; }
    Windows::HRESULT MultiplyTransform(Windows::D3DTRANSFORMSTATETYPE, const Windows::D3DMATRIX*) override { return 0; }
    Windows::HRESULT SetViewport(const Windows::D3DVIEWPORT8*) override { return 0; }
    Windows::HRESULT GetViewport(Windows::D3DVIEWPORT8*) override { return 0; }
    Windows::HRESULT GetMaterial(Windows::D3DMATERIAL8*) override { return 0; }
    Windows::HRESULT GetLight(Windows::DWORD, Windows::D3DLIGHT8*) override { return 0; }
    Windows::HRESULT LightEnable(Windows::DWORD, Windows::BOOL) override { return 0; }
    Windows::HRESULT GetLightEnable(Windows::DWORD, Windows::BOOL*) override { return 0; }
    Windows::HRESULT GetClipPlane(Windows::DWORD, float*) override { return 0; }
    Windows::HRESULT GetRenderState(Windows::D3DRENDERSTATETYPE, Windows::DWORD*) override { return 0; }
    Windows::HRESULT BeginStateBlock() override { return 0; }
    Windows::HRESULT EndStateBlock(Windows::DWORD*) override { return 0; }
    Windows::HRESULT ApplyStateBlock(Windows::DWORD) override { return 0; }
    Windows::HRESULT CaptureStateBlock(Windows::DWORD) override { return 0; }
    Windows::HRESULT DeleteStateBlock(Windows::DWORD) override { return 0; }
    Windows::HRESULT CreateStateBlock(Windows::D3DSTATEBLOCKTYPE, Windows::DWORD*) override { return 0; }
    Windows::HRESULT SetClipStatus(const Windows::D3DCLIPSTATUS8*) override { return 0; }
    Windows::HRESULT GetClipStatus(Windows::D3DCLIPSTATUS8*) override { return 0; }
    Windows::HRESULT GetTexture(Windows::DWORD, Windows::IDirect3DBaseTexture8**) override { return 0; }
    Windows::HRESULT GetTextureStageState(Windows::DWORD, Windows::D3DTEXTURESTAGESTATETYPE, Windows::DWORD*) override { return 0; }
    Windows::HRESULT ValidateDevice(Windows::DWORD*) override { return 0; }
    Windows::HRESULT GetInfo(Windows::DWORD, void*, Windows::DWORD) override { return 0; }
    Windows::HRESULT SetPaletteEntries(Windows::UINT, const Windows::PALETTEENTRY*) override { return 0; }
    Windows::HRESULT GetPaletteEntries(Windows::UINT, Windows::PALETTEENTRY*) override { return 0; }
    Windows::HRESULT SetCurrentTexturePalette(Windows::UINT) override { return 0; }
    Windows::HRESULT GetCurrentTexturePalette(Windows::UINT*) override { return 0; }
    Windows::HRESULT ProcessVertices(Windows::UINT, Windows::UINT, Windows::UINT, Windows::IDirect3DVertexBuffer8*,
                                     Windows::DWORD) override { return 0; }
    Windows::HRESULT GetVertexShader(Windows::DWORD*) override { return 0; }
    Windows::HRESULT DeleteVertexShader(Windows::DWORD) override { return 0; }
    Windows::HRESULT GetVertexShaderConstant(Windows::DWORD, void*, Windows::DWORD) override { return 0; }
    Windows::HRESULT GetVertexShaderDeclaration(Windows::DWORD, void*, Windows::DWORD*) override { return 0; }
    Windows::HRESULT GetVertexShaderFunction(Windows::DWORD, void*, Windows::DWORD*) override { return 0; }
    Windows::HRESULT GetStreamSource(Windows::UINT, Windows::IDirect3DVertexBuffer8**, Windows::UINT*) override { return 0; }
    Windows::HRESULT GetIndices(Windows::IDirect3DIndexBuffer8**, Windows::UINT*) override { return 0; }
    Windows::HRESULT DeletePixelShader(Windows::DWORD) override { return 0; }
    Windows::HRESULT SetPixelShaderConstant(Windows::DWORD, const void*, Windows::DWORD) override { return 0; }
    Windows::HRESULT GetPixelShaderConstant(Windows::DWORD, void*, Windows::DWORD) override { return 0; }
    Windows::HRESULT GetPixelShaderFunction(Windows::DWORD, void*, Windows::DWORD*) override { return 0; }
    Windows::HRESULT DrawRectPatch(Windows::UINT, const float*, const Windows::D3DRECTPATCH_INFO*) override { return 0; }
    Windows::HRESULT DrawTriPatch(Windows::UINT, const float*, const Windows::D3DTRIPATCH_INFO*) override { return 0; }
    Windows::HRESULT DeletePatch(Windows::UINT) override { return 0; }

    State now;
    // The vertex programs' shared registers of the one context as last sent;
    // a register is sent again only when its value changes. Forgotten when a
    // device is made or its screen opened again.
    static constexpr unsigned VS_REGISTERS = 256;
    // The least count of program environment registers GL gives.
    static constexpr unsigned GUARANTEED_VS_REGISTERS = 96;
    static float gVSRegisters[VS_REGISTERS][4];
    static bool gVSRegisterKnown[VS_REGISTERS];
    Windows::D3DCAPS8 mCaps;
    IDirect3DSurfaceImp* mBackBuffer = nullptr;
    IDirect3DIndexBufferImp* mUnityIndices = nullptr;
    IDirect3DSettableVertexBufferImp* mUnityVertices = nullptr;
    Windows::HWND mWindow = nullptr;
    Windows::DWORD mBehaviorFlags = 0;
    int mDisplay = 0;
    // Whether unchanging draws are recorded into display lists and replayed.
    // Off: Mesa replays a list no faster than it draws from the kept buffer
    // objects, and a recording costs as much as several draws (the battle's
    // main thread a quarter dearer with lists).
    bool mRecordLists = false;

    // The framebuffer the back buffer is drawn into when the window is not of
    // its size (a full screen on a desktop of another mode) or has no depth
    // buffer; 0 when drawing goes to the window itself.
    unsigned scaledFramebuffer() const { return mScaled.framebuffer; }

    // Draws by vertex program go through a viewport this many times the
    // target's size about its centre, the programs scaling their positions
    // back by the program matrix 0: a triangle that crosses the target's edge
    // but stays within that viewport is not clipped (the target still bounds
    // the drawing). A power of two leaves every pixel where it was; 1 (the
    // default) is the plain viewport. Draws without a program keep the plain
    // one. Other factors are taken as 1.
    void SetGuardBand(unsigned factor);
    // Sends the commands given so far to the rasteriser without waiting for
    // them: its threads draw them while the caller goes on. Nothing without
    // a context.
    void Flush();
    // The next clear, if of the back buffer, waits for the first draw into
    // it or the present: a back buffer cleared and left before its first
    // draw (for the reflection and the lighting textures) would cost the
    // rasteriser a pass over all its pixels of its own. Only for a caller
    // that reads the back buffer by no other way than these.
    void WaitNextClear() { mNextClearWaits = true; }
    // Texture units the stages use.
    unsigned unitCount() const;
    unsigned guardBand() const { return mGuardFactor; }
    // The factor the programs' matrix holds for the current target.
    unsigned guardBandApplied() const { return mMatrixFactor; }

private:
    unsigned mGuardFactor = 1;
    // The program matrix's factor (0: not known, after a screen is opened).
    unsigned mMatrixFactor = 0;
    int mTargetSize[2] = {0, 0};
    int mViewport[4] = {0, 0, 0, 0};
    int mMaxViewport[2] = {0, 0};
    // The factor the current target takes, the viewport of the current
    // vertex processing set (only when it differs from the last one set).
    unsigned targetGuardFactor();
    void applyViewport(bool force);
    // A back buffer of its own size, shown scaled into the window at Present.
    struct ScaledBackBuffer {
        unsigned framebuffer = 0, colour = 0, depth = 0;
        unsigned program = 0; // the picture's one-read fragment program; 0: fixed stages
        int width = 0, height = 0;
    } mScaled;
    // Makes the back buffer fit the window: its own framebuffer when the
    // window's drawable differs, pointer positions mapped to match.
    void fitBackBufferToWindow(int width, int height);
    void releaseScaledBackBuffer();
    void presentScaled();
    struct DrawGuard;
    struct Clearing {
        float colour[4];
        float z;
        unsigned char depthMask;
    };
    bool mNextClearWaits = false;
    bool mClearWaits = false;
    Clearing mWaitingClear = {};
    // The waiting clear made (before a draw into the back buffer or the
    // present); the caller checks mClearWaits.
    void makeWaitingClear();
    void drawImmediate(const VertexLayout& layout, unsigned list, unsigned mode, Windows::UINT indexCount,
                       const uint16_t* indices, IDirect3DVertexBufferImp* vb, IDirect3DVertexBufferImp* vb1,
                       DrawGuard& guard);
    void drawArrays(const VertexLayout& layout, unsigned mode, IDirect3DIndexBufferImp* ib,
                    IDirect3DVertexBufferImp* vb, IDirect3DVertexBufferImp* vb1, Windows::UINT minIndex,
                    Windows::UINT vertexCount, Windows::UINT startIndex, Windows::UINT indexCount, DrawGuard& guard);
    bool pushTextureMatrix(Windows::DWORD fvf);
    void applyCombiner(Windows::DWORD stage, const StageState& s);
    void applyFilters(const StageState& s);
    void bindTarget(IDirect3DSurfaceImp* target);
};

// Process-wide facts that readiness sets.
extern unsigned gl_HasMirroredRepeat;
extern unsigned gl_HasLODBias;
extern int gl_HasFragment;

} // namespace Quorvel

// Set once readiness has examined the extensions.
extern int gSystemChecks;
