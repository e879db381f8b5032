/*
 * Implements IDirect3DDevice8 without graphics hardware, so a test can hand it to the engine's
 * device owner and then read back which calls arrived. The recorded overrides format their
 * arguments through the private record(), which appends one string to calls in order of arrival;
 * of() and count() filter that list by operation name. The other overrides return a fixed value or
 * a result field and leave no trace in the list. A test steers an outcome by setting the public
 * result fields beforehand, and empties calls itself when it wants to count from a known point.
 */
#pragma once
// A Direct3D device that draws nothing and records the calls the engine's
// state caches exist to save, one line each ("SetRenderState 7 1").

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"

namespace korvane_test {

using namespace Windows;

// Each Direct3D method is marked override, so a signature changed in the interface header stops
// the build here instead of quietly leaving a call unrecorded.
class RecordingDevice : public IDirect3DDevice8 {
public:
    // Holds the different operations in one sequence, so comparing the whole vector also checks
    // the order between them. Nothing in this class empties it.
    std::vector<std::string> calls;
    // Shared result of the methods without a field or constant of their own; 0 is success and a
    // negative value failure. A recorded call is added to the list whatever this holds.
    HRESULT nResult = 0;
    // Separate from nResult so that a test can make Reset alone fail.
    HRESULT nResetResult = 0;
    // Answer of TestCooperativeLevel. D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET here puts the
    // owner on its lost-device path.
    HRESULT nCooperative = 0;
    // Starts at 1, the reference of whoever created the object.
    ULONG nRefs = 1;

    // The recorded calls of one operation.
    std::vector<std::string> of(const char* name) const
    {
        std::vector<std::string> out;
        // The trailing space makes the match cover the whole name: "SetTexture " finds "SetTexture
        // 2 0x1000" but not "SetTextureStageState 1 1 7". This works for calls without arguments
        // too, since record() puts the space in regardless.
        std::string prefix = std::string(name) + " ";
        for (const std::string& c : calls)
            if (c.compare(0, prefix.size(), prefix) == 0)
                out.push_back(c);
        return out;
    }
    size_t count(const char* name) const { return of(name).size(); }

    HRESULT QueryInterface(REFIID, void**) override { return nResult; }
    ULONG AddRef() override { return ++nRefs; }
    // Counts down without deleting at zero, so the object can be a local variable or a fixture
    // member.
    ULONG Release() override { return --nRefs; }
    HRESULT TestCooperativeLevel() override { return nCooperative; }
    UINT GetAvailableTextureMem() override { return 0; }
    HRESULT ResourceManagerDiscardBytes(DWORD) override { return nResult; }
    // The out parameter stays unwritten here, as in the other getters and the create methods
    // below, even when nResult reports success. Whatever the caller reads from it afterwards is
    // what it put there itself.
    HRESULT GetDirect3D(IDirect3D8**) override { return nResult; }
    HRESULT GetDeviceCaps(D3DCAPS8*) override { return nResult; }
    HRESULT GetDisplayMode(D3DDISPLAYMODE*) override { return nResult; }
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return nResult; }
    HRESULT SetCursorProperties(UINT, UINT, IDirect3DSurface8*) override { return nResult; }
    void SetCursorPosition(int, int, DWORD) override {  }
    BOOL ShowCursor(BOOL) override { return 0; }
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS*, IDirect3DSwapChain8**) override { return nResult; }
    // The parameters are read before the result is chosen, so they must not be null even for a
    // reset that is meant to fail. A reset to 800 by 600 is recorded as "Reset 800x600".
    HRESULT Reset(D3DPRESENT_PARAMETERS* a0) override { record("Reset", "%ux%u", a0->BackBufferWidth, a0->BackBufferHeight); return nResetResult; }
    HRESULT Present(const RECT*, const RECT*, HWND, const RGNDATA*) override { record("Present", "%s", ""); return nResult; }
    // Fails regardless of nResult, so a caller gets no back buffer surface from this device.
    HRESULT GetBackBuffer(UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface8**) override { return -1; }
    HRESULT GetRasterStatus(D3DRASTER_STATUS*) override { return nResult; }
    // One entry represents the ramp: the last of the red channel, 65535 when it reaches the 16-bit
    // maximum. Differences in green, blue or lower entries don't show.
    void SetGammaRamp(DWORD, const D3DGAMMARAMP* a1) override { record("SetGammaRamp", "%u", unsigned(a1->red[255])); }
    void GetGammaRamp(D3DGAMMARAMP*) override {  }
    HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture8**) override { return nResult; }
    HRESULT CreateVolumeTexture(UINT, UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DVolumeTexture8**) override { return nResult; }
    HRESULT CreateCubeTexture(UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DCubeTexture8**) override { return nResult; }
    HRESULT CreateVertexBuffer(UINT, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer8**) override { return nResult; }
    HRESULT CreateIndexBuffer(UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DIndexBuffer8**) override { return nResult; }
    HRESULT CreateRenderTarget(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, BOOL, IDirect3DSurface8**) override { return nResult; }
    HRESULT CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, IDirect3DSurface8**) override { return nResult; }
    HRESULT CreateImageSurface(UINT, UINT, D3DFORMAT, IDirect3DSurface8**) override { return nResult; }
    HRESULT CopyRects(IDirect3DSurface8*, const RECT*, UINT, IDirect3DSurface8*, const POINT*) override { return nResult; }
    HRESULT UpdateTexture(IDirect3DBaseTexture8*, IDirect3DBaseTexture8*) override { return nResult; }
    HRESULT GetFrontBuffer(IDirect3DSurface8*) override { return nResult; }
    // The colour surface is recorded but not the depth surface, so two switches that differ in
    // depth alone give the same line.
    HRESULT SetRenderTarget(IDirect3DSurface8* a0, IDirect3DSurface8*) override { record("SetRenderTarget", "%p", (void*)a0); return nResult; }
    HRESULT GetRenderTarget(IDirect3DSurface8**) override { return nResult; }
    HRESULT GetDepthStencilSurface(IDirect3DSurface8**) override { return nResult; }
    // The empty argument leaves a line with a space at its end, "BeginScene ", which matters when
    // comparing against calls directly.
    HRESULT BeginScene() override { record("BeginScene", "%s", ""); return nResult; }
    HRESULT EndScene() override { record("EndScene", "%s", ""); return nResult; }
    // Flags in decimal, then the colour as eight hex digits with leading zeros, as in "Clear 3
    // 00253564". The rectangles, depth and stencil values are dropped.
    HRESULT Clear(DWORD, const D3DRECT*, DWORD a2, D3DCOLOR a3, float, DWORD) override { record("Clear", "%u %08x", unsigned(a2), unsigned(a3)); return nResult; }
    // Tells which transform was set but not its matrix, so tests can count these calls but can't
    // check the values sent.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE a0, const D3DMATRIX*) override { record("SetTransform", "%u", unsigned(a0)); return nResult; }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return nResult; }
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return nResult; }
    HRESULT SetViewport(const D3DVIEWPORT8* a0) override { record("SetViewport", "%u %u", unsigned(a0->Width), unsigned(a0->Height)); return nResult; }
    HRESULT GetViewport(D3DVIEWPORT8*) override { return nResult; }
    HRESULT SetMaterial(const D3DMATERIAL8*) override { return nResult; }
    HRESULT GetMaterial(D3DMATERIAL8*) override { return nResult; }
    HRESULT SetLight(DWORD, const D3DLIGHT8*) override { return nResult; }
    HRESULT GetLight(DWORD, D3DLIGHT8*) override { return nResult; }
    HRESULT LightEnable(DWORD, BOOL) override { return nResult; }
    HRESULT GetLightEnable(DWORD, BOOL*) override { return nResult; }
    HRESULT SetClipPlane(DWORD, const float*) override { return nResult; }
    HRESULT GetClipPlane(DWORD, float*) override { return nResult; }
    // The casts give the variadic %u the unsigned int it requires, whatever type DWORD or the enum
    // has underneath.
    HRESULT SetRenderState(D3DRENDERSTATETYPE a0, DWORD a1) override { record("SetRenderState", "%u %u", unsigned(a0), unsigned(a1)); return nResult; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return nResult; }
    HRESULT BeginStateBlock() override { return nResult; }
    HRESULT EndStateBlock(DWORD*) override { return nResult; }
    HRESULT ApplyStateBlock(DWORD) override { return nResult; }
    HRESULT CaptureStateBlock(DWORD) override { return nResult; }
    HRESULT DeleteStateBlock(DWORD) override { return nResult; }
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE, DWORD*) override { return nResult; }
    HRESULT SetClipStatus(const D3DCLIPSTATUS8*) override { return nResult; }
    HRESULT GetClipStatus(D3DCLIPSTATUS8*) override { return nResult; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture8**) override { return nResult; }
    // The pointer is printed and not followed, so a test may pass an invented address. How %p
    // spells it, the null pointer above all, is up to the C library.
    HRESULT SetTexture(DWORD a0, IDirect3DBaseTexture8* a1) override { record("SetTexture", "%u %p", unsigned(a0), (void*)a1); return nResult; }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return nResult; }
    HRESULT SetTextureStageState(DWORD a0, D3DTEXTURESTAGESTATETYPE a1, DWORD a2) override { record("SetTextureStageState", "%u %u %u", unsigned(a0), unsigned(a1), unsigned(a2)); return nResult; }
    HRESULT ValidateDevice(DWORD*) override { return nResult; }
    HRESULT GetInfo(DWORD, void*, DWORD) override { return nResult; }
    HRESULT SetPaletteEntries(UINT, const PALETTEENTRY*) override { return nResult; }
    HRESULT GetPaletteEntries(UINT, PALETTEENTRY*) override { return nResult; }
    HRESULT SetCurrentTexturePalette(UINT) override { return nResult; }
    HRESULT GetCurrentTexturePalette(UINT*) override { return nResult; }
    // Records the primitive type and the primitive count; the start vertex is left out. The
    // indexed and UP variants below use the same two numbers, taken from their own argument
    // positions.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE a0, UINT, UINT a2) override { record("DrawPrimitive", "%u %u", unsigned(a0), unsigned(a2)); return nResult; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE a0, UINT, UINT, UINT, UINT a4) override { record("DrawIndexedPrimitive", "%u %u", unsigned(a0), unsigned(a4)); return nResult; }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE a0, UINT a1, const void*, UINT) override { record("DrawPrimitiveUP", "%u %u", unsigned(a0), unsigned(a1)); return nResult; }
    // Leaves no line, unlike the three draw calls above, so count() can't show whether it was
    // used.
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, UINT, UINT, UINT, const void*, D3DFORMAT, const void*, UINT) override { return nResult; }
    HRESULT ProcessVertices(UINT, UINT, UINT, IDirect3DVertexBuffer8*, DWORD) override { return nResult; }
    HRESULT CreateVertexShader(const DWORD*, const DWORD*, DWORD*, DWORD) override { return nResult; }
    HRESULT SetVertexShader(DWORD a0) override { record("SetVertexShader", "%u", unsigned(a0)); return nResult; }
    HRESULT GetVertexShader(DWORD*) override { return nResult; }
    HRESULT DeleteVertexShader(DWORD) override { return nResult; }
    // Start register and number of constants, without the data. One call that sends several
    // registers counts once.
    HRESULT SetVertexShaderConstant(DWORD a0, const void*, DWORD a2) override { record("SetVertexShaderConstant", "%u %u", unsigned(a0), unsigned(a2)); return nResult; }
    HRESULT GetVertexShaderConstant(DWORD, void*, DWORD) override { return nResult; }
    HRESULT GetVertexShaderDeclaration(DWORD, void*, DWORD*) override { return nResult; }
    HRESULT GetVertexShaderFunction(DWORD, void*, DWORD*) override { return nResult; }
    HRESULT SetStreamSource(UINT a0, IDirect3DVertexBuffer8* a1, UINT a2) override { record("SetStreamSource", "%u %p %u", unsigned(a0), (void*)a1, unsigned(a2)); return nResult; }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer8**, UINT*) override { return nResult; }
    HRESULT SetIndices(IDirect3DIndexBuffer8* a0, UINT a1) override { record("SetIndices", "%p %u", (void*)a0, unsigned(a1)); return nResult; }
    HRESULT GetIndices(IDirect3DIndexBuffer8**, UINT*) override { return nResult; }
    HRESULT CreatePixelShader(const DWORD*, DWORD*) override { return nResult; }
    HRESULT SetPixelShader(DWORD a0) override { record("SetPixelShader", "%u", unsigned(a0)); return nResult; }
    HRESULT GetPixelShader(DWORD*) override { return nResult; }
    HRESULT DeletePixelShader(DWORD) override { return nResult; }
    HRESULT SetPixelShaderConstant(DWORD a0, const void*, DWORD a2) override { record("SetPixelShaderConstant", "%u %u", unsigned(a0), unsigned(a2)); return nResult; }
    HRESULT GetPixelShaderConstant(DWORD, void*, DWORD) override { return nResult; }
    HRESULT GetPixelShaderFunction(DWORD, void*, DWORD*) override { return nResult; }
    HRESULT DrawRectPatch(UINT, const float*, const D3DRECTPATCH_INFO*) override { return nResult; }
    HRESULT DrawTriPatch(UINT, const float*, const D3DTRIPATCH_INFO*) override { return nResult; }
    HRESULT DeletePatch(UINT) override { return nResult; }
private:
    // The attribute counts the hidden this pointer as argument 1, which makes format number 3 and
    // the first value number 4. With it the compiler checks each format string against its
    // arguments.
    void record(const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        char text[128];
        va_list args;
        va_start(args, format);
        // Bounded by the buffer: arguments longer than 127 characters are cut, and the text still
        // ends in a terminator. The name isn't part of this limit because it is joined on
        // afterwards.
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        calls.push_back(std::string(name) + " " + text);
    }
};

} // namespace korvane_test
