/*
 * Declares the abstract COM-style interfaces through which a program reaches Direct3D 8. Control
 * starts at Direct3DCreate8, whose object reports on adapters and creates the device; the device
 * then creates textures, buffers and surfaces, takes state and bindings, and draws with whatever
 * is bound at that moment. Resources are filled between a lock and its unlock. Failures come back
 * as HRESULT values while objects are returned through out pointers, and lifetime follows the
 * reference counting of IUnknown. The order of the virtual functions fixes their slots, so
 * inserting or moving one shifts those after it, including those of derived interfaces.
 */
#pragma once
// The Direct3D 8 interfaces, their operations in the published slot order.

#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "Shared/WindowsCompat/Sound/ComTypes.h"

namespace Windows {

// The interfaces refer to one another in their signatures, for example a resource to its device,
// so the names must exist before the first definition.
struct IDirect3D8;
struct IDirect3DDevice8;
struct IDirect3DSurface8;
struct IDirect3DBaseTexture8;
struct IDirect3DTexture8;
struct IDirect3DVertexBuffer8;
struct IDirect3DIndexBuffer8;

// The shared base of textures and buffers. Its eight operations follow the three of IUnknown, so a
// derived interface starts at the twelfth slot.
struct IDirect3DResource8 : IUnknown {
    // By COM convention the returned device carries a new reference that the caller must release.
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD size, DWORD flags) = 0;
    // size works both ways: the caller passes the capacity of data and gets back the number of
    // bytes concerned.
    virtual HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* size) = 0;
    virtual HRESULT FreePrivateData(REFGUID guid) = 0;
    // Returns the previous priority, not an HRESULT, so it must not be tested with success macros.
    virtual DWORD SetPriority(DWORD priority) = 0;
    virtual DWORD GetPriority() = 0;
    virtual void PreLoad() = 0;
    // Lets code that holds a base pointer, such as one from GetTexture on the device, find out the
    // concrete kind before casting down.
    virtual D3DRESOURCETYPE GetType() = 0;
};

struct IDirect3DBaseTexture8 : IDirect3DResource8 {
    // Level 0 is the largest, so a higher value drops detail: lod 1 on a 256 texel wide texture
    // starts at the 128 level. The return value is the previous setting.
    virtual DWORD SetLOD(DWORD lod) = 0;
    virtual DWORD GetLOD() = 0;
    virtual DWORD GetLevelCount() = 0;
};

struct IDirect3DTexture8 : IDirect3DBaseTexture8 {
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    // The surface comes with its own reference; a missing release keeps the texture's storage
    // alive.
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface8** surface) = 0;
    // A null rect locks the whole level. Rows must be stepped by the returned pitch, which can
    // exceed width times texel size, and the same level has to be unlocked before the texture is
    // used for drawing.
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;
    virtual HRESULT AddDirtyRect(const RECT* rect) = 0;
};

// A cube texture is handed out as the texture object that holds it.
typedef IDirect3DTexture8 IDirect3DCubeTexture8;

struct IDirect3DVertexBuffer8 : IDirect3DResource8 {
    // offset and size count bytes, not vertices, and a size of 0 locks the whole buffer. The
    // pointer is valid only until Unlock.
    virtual HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;
};

struct IDirect3DIndexBuffer8 : IDirect3DResource8 {
    // Offsets are in bytes here too: with 16-bit indices, index 10 starts at byte 20.
    virtual HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;
};

// Derives straight from IUnknown, not from IDirect3DResource8, which is why the device and private
// data operations are declared again. A surface therefore cannot be passed where a resource is
// expected.
struct IDirect3DSurface8 : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice8** device) = 0;
    virtual HRESULT SetPrivateData(REFGUID guid, const void* data, DWORD size, DWORD flags) = 0;
    virtual HRESULT GetPrivateData(REFGUID guid, void* data, DWORD* size) = 0;
    virtual HRESULT FreePrivateData(REFGUID guid) = 0;
    // riid names the interface wanted from the owner, a texture or the device for example; the
    // result is returned with a reference.
    virtual HRESULT GetContainer(REFIID riid, void** container) = 0;
    virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
    // There is no level argument, unlike the texture's version, because a surface is a single
    // image.
    virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;
};

struct IDirect3D8 : IUnknown {
    virtual HRESULT RegisterSoftwareDevice(void* initialize) = 0;
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* out) = 0;
    virtual UINT GetAdapterModeCount(UINT adapter) = 0;
    // mode runs from 0 to GetAdapterModeCount - 1 for the same adapter.
    virtual HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) = 0;
    virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                    D3DFORMAT backBufferFormat, BOOL windowed) = 0;
    // Asks whether a format works for one usage and resource type under a given display format, so
    // a yes for a plain texture says nothing about a render target.
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                      DWORD usage, D3DRESOURCETYPE rtype, D3DFORMAT checkFormat) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format,
                                               BOOL windowed, D3DMULTISAMPLE_TYPE multiSample) = 0;
    // Tests the colour and depth formats as a pair; each may be supported alone and still not work
    // together.
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) = 0;
    virtual HMONITOR GetAdapterMonitor(UINT adapter) = 0;
    // params is not const because the device can write the values it settled on back into it. The
    // new device is returned with a reference.
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) = 0;
};

struct IDirect3DDevice8 : IUnknown {
    // Tells a lost device that cannot be restored yet from one that is ready for Reset, so a frame
    // loop polls it before trying to recover.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual UINT GetAvailableTextureMem() = 0;
    virtual HRESULT ResourceManagerDiscardBytes(DWORD bytes) = 0;
    virtual HRESULT GetDirect3D(IDirect3D8** d3d) = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS8* caps) = 0;
    virtual HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) = 0;
    virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) = 0;
    virtual HRESULT SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface8* image) = 0;
    virtual void SetCursorPosition(int x, int y, DWORD flags) = 0;
    virtual BOOL ShowCursor(BOOL show) = 0;
    virtual HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain8** chain) = 0;
    // Resources in the default pool must be released before the call and created again afterwards,
    // and render states have to be set anew.
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* params) = 0;
    // Null rectangles present the whole back buffer to the whole window, and a null window means
    // the one chosen at creation.
    virtual HRESULT Present(const RECT* src, const RECT* dst, HWND window, const RGNDATA* dirty) = 0;
    virtual HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** out) = 0;
    virtual HRESULT GetRasterStatus(D3DRASTER_STATUS* status) = 0;
    virtual void SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) = 0;
    virtual void GetGammaRamp(D3DGAMMARAMP* ramp) = 0;
    // levels = 0 asks for the full chain down to 1x1: a 256x64 texture gets 9 levels.
    virtual HRESULT CreateTexture(UINT w, UINT h, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture8** out) = 0;
    virtual HRESULT CreateVolumeTexture(UINT w, UINT h, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DVolumeTexture8** out) = 0;
    // As the cube type is a typedef of IDirect3DTexture8, out accepts an ordinary texture pointer,
    // and the lock calls on the result have no face argument.
    virtual HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture8** out) = 0;
    // length is in bytes: 100 vertices of 32 bytes need 3200.
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** out) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** out) = 0;
    virtual HRESULT CreateRenderTarget(UINT w, UINT h, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                       BOOL lockable, IDirect3DSurface8** out) = 0;
    virtual HRESULT CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                              IDirect3DSurface8** out) = 0;
    virtual HRESULT CreateImageSurface(UINT w, UINT h, D3DFORMAT format, IDirect3DSurface8** out) = 0;
    // rects and points go in pairs, each point being the destination corner of its rectangle. Null
    // rects copy the whole surface; nothing is stretched.
    virtual HRESULT CopyRects(IDirect3DSurface8* src, const RECT* rects, UINT count, IDirect3DSurface8* dst,
                              const POINT* points) = 0;
    virtual HRESULT UpdateTexture(IDirect3DBaseTexture8* src, IDirect3DBaseTexture8* dst) = 0;
    virtual HRESULT GetFrontBuffer(IDirect3DSurface8* dst) = 0;
    // A null target keeps the current colour surface, while a null depth detaches the depth
    // buffer. The viewport is reset to the full target, so a custom one must be set afterwards.
    virtual HRESULT SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth) = 0;
    virtual HRESULT GetRenderTarget(IDirect3DSurface8** out) = 0;
    virtual HRESULT GetDepthStencilSurface(IDirect3DSurface8** out) = 0;
    // Draw calls belong between BeginScene and EndScene, and a scene must be ended before Present.
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // A count of 0 with null rects clears the whole viewport; flags choose which of colour, depth
    // and stencil are touched.
    virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;
    // D3DXMATRIX derives from D3DMATRIX, so the results of the D3DX matrix functions can be passed
    // directly.
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) = 0;
    virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT8* viewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL8* material) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL8* material) = 0;
    // Storing a light does not switch it on; LightEnable does that for the same index.
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT8* light) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT8* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
    // plane points to four floats a, b, c, d, the same layout as D3DXPLANE.
    virtual HRESULT SetClipPlane(DWORD index, const float* plane) = 0;
    virtual HRESULT GetClipPlane(DWORD index, float* plane) = 0;
    // Float states travel as their bit pattern in the DWORD, not as a converted number: 1.0f is
    // passed as 0x3F800000.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    // Until EndStateBlock, state calls are recorded and not applied. The token returned there is
    // what the apply, capture and delete calls expect.
    virtual HRESULT BeginStateBlock() = 0;
    virtual HRESULT EndStateBlock(DWORD* token) = 0;
    virtual HRESULT ApplyStateBlock(DWORD token) = 0;
    virtual HRESULT CaptureStateBlock(DWORD token) = 0;
    virtual HRESULT DeleteStateBlock(DWORD token) = 0;
    virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, DWORD* token) = 0;
    virtual HRESULT SetClipStatus(const D3DCLIPSTATUS8* status) = 0;
    virtual HRESULT GetClipStatus(D3DCLIPSTATUS8* status) = 0;
    // Adds a reference the caller must release, even when the texture was only looked at.
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture8** texture) = 0;
    // A null texture unbinds the stage.
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
    virtual HRESULT ValidateDevice(DWORD* passes) = 0;
    virtual HRESULT GetInfo(DWORD id, void* info, DWORD size) = 0;
    virtual HRESULT SetPaletteEntries(UINT palette, const PALETTEENTRY* entries) = 0;
    virtual HRESULT GetPaletteEntries(UINT palette, PALETTEENTRY* entries) = 0;
    virtual HRESULT SetCurrentTexturePalette(UINT palette) = 0;
    virtual HRESULT GetCurrentTexturePalette(UINT* palette) = 0;
    // primCount counts primitives, not vertices: 2 triangles read 6 vertices as a list but 4 as a
    // strip.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primCount) = 0;
    // minIndex and vertexCount bound the vertices the indices may reach, before the base of
    // SetIndices is added: 4 and 8 cover vertices 4 to 11.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT startIndex,
                                         UINT primCount) = 0;
    // Vertices are read from the caller's memory during the call. Stream 0 is unbound afterwards,
    // so a vertex buffer must be set again before the next DrawPrimitive.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primCount, const void* data, UINT stride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT primCount,
                                           const void* indices, D3DFORMAT indexFormat, const void* data,
                                           UINT stride) = 0;
    virtual HRESULT ProcessVertices(UINT srcStart, UINT dstIndex, UINT count, IDirect3DVertexBuffer8* dst,
                                    DWORD flags) = 0;
    virtual HRESULT CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                                       DWORD usage) = 0;
    // handle is either a shader from CreateVertexShader or a vertex format code for the fixed
    // pipeline.
    virtual HRESULT SetVertexShader(DWORD handle) = 0;
    virtual HRESULT GetVertexShader(DWORD* handle) = 0;
    virtual HRESULT DeleteVertexShader(DWORD handle) = 0;
    // count is in registers of four floats, so a 4x4 matrix takes 4. Shaders that use one dot
    // product per output component need the columns in the registers, hence a transposed matrix.
    virtual HRESULT SetVertexShaderConstant(DWORD reg, const void* data, DWORD count) = 0;
    virtual HRESULT GetVertexShaderConstant(DWORD reg, void* data, DWORD count) = 0;
    virtual HRESULT GetVertexShaderDeclaration(DWORD handle, void* data, DWORD* size) = 0;
    virtual HRESULT GetVertexShaderFunction(DWORD handle, void* data, DWORD* size) = 0;
    // stride is the distance in bytes between vertices and must match the layout the current
    // vertex shader expects.
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) = 0;
    virtual HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer8** buffer, UINT* stride) = 0;
    // baseVertexIndex is added to the indices when drawing: index 3 with a base of 100 reads
    // vertex 103.
    virtual HRESULT SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) = 0;
    virtual HRESULT GetIndices(IDirect3DIndexBuffer8** buffer, UINT* baseVertexIndex) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* function, DWORD* handle) = 0;
    // A handle of 0 returns pixel processing to the texture stage states.
    virtual HRESULT SetPixelShader(DWORD handle) = 0;
    virtual HRESULT GetPixelShader(DWORD* handle) = 0;
    virtual HRESULT DeletePixelShader(DWORD handle) = 0;
    virtual HRESULT SetPixelShaderConstant(DWORD reg, const void* data, DWORD count) = 0;
    virtual HRESULT GetPixelShaderConstant(DWORD reg, void* data, DWORD count) = 0;
    virtual HRESULT GetPixelShaderFunction(DWORD handle, void* data, DWORD* size) = 0;
    virtual HRESULT DrawRectPatch(UINT handle, const float* segments, const D3DRECTPATCH_INFO* info) = 0;
    virtual HRESULT DrawTriPatch(UINT handle, const float* segments, const D3DTRIPATCH_INFO* info) = 0;
    virtual HRESULT DeletePatch(UINT handle) = 0;
};

// The Direct3D object (the SDK version is not looked at).
IDirect3D8* Direct3DCreate8(UINT sdkVersion);

} // namespace Windows
