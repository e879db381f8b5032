/*
 * Gives code written against Direct3D 8 the names, constants and plain records it needs to compile
 * without the published headers. Each enum has a 32-bit unsigned underlying type, so the records
 * that hold one do not depend on the compiler's choice of enum size. Applications fill some
 * records, such as the presentation parameters, and a device fills others, such as the
 * capabilities. The few functions are constexpr and pack vertex declaration tokens or a shader
 * version into a DWORD. Field order and numeric values are the contract: change neither.
 */
#pragma once
// The Direct3D 8 types, codes and records the game and the emulation use,
// in their published layouts and values.

#include <cstdint>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/WindowsCompat/WinTypes.h"

namespace Windows {

// Packed as 0xAARRGGBB, so opaque red is 0xFFFF0000.
typedef DWORD D3DCOLOR;
typedef void* HMONITOR;

struct D3DVIEWPORT8 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

// x2 and y2 lie just outside the area: from x1 = 10 to x2 = 30 is 20 pixels wide.
struct D3DRECT {
    LONG x1, y1, x2, y2;
};

// Records the emulation never reads; named for the interface only.
struct RGNDATA;
struct PALETTEENTRY;
struct D3DLIGHT8;
struct D3DCLIPSTATUS8;
struct D3DRASTER_STATUS;
struct D3DDEVICE_CREATION_PARAMETERS;
struct D3DRECTPATCH_INFO;
struct D3DTRIPATCH_INFO;
struct D3DLOCKED_RECT;
struct IDirect3DSwapChain8;
struct IDirect3DVolumeTexture8;

enum D3DFORMAT : uint32_t {
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    // Four-character codes with the first letter in the lowest byte: 0x31545844 holds 0x44 'D',
    // 0x58 'X', 0x54 'T', 0x31 '1'.
    D3DFMT_DXT1 = 0x31545844,
    D3DFMT_DXT2 = 0x32545844,
    D3DFMT_DXT3 = 0x33545844,
    D3DFMT_DXT4 = 0x34545844,
    D3DFMT_DXT5 = 0x35545844,
    D3DFMT_UYVY = 0x59565955,
    D3DFMT_YUY2 = 0x32595559,
    D3DFMT_FORCE_DWORD = 0x7fffffff
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };
// In Direct3D 8 a DEFAULT resource must be released before a device reset, while MANAGED and
// SYSTEMMEM ones survive it.
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
enum D3DRESOURCETYPE : uint32_t {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7
};
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };
enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1 };
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };
enum D3DSTATEBLOCKTYPE : uint32_t { D3DSBT_ALL = 1 };

// Draw calls count primitives, not vertices: 4 triangles take 12 vertices as a list but 6 as a
// strip or fan.
enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6
};

enum D3DTRANSFORMSTATETYPE : uint32_t {
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    D3DTS_TEXTURE0 = 16,
    D3DTS_WORLD = 256
};

// A plain integer rather than the enum, so a state number needs no cast and a number without a
// name here can still be passed.
typedef uint32_t D3DRENDERSTATETYPE;
enum : uint32_t {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    // Start, end and density are floats whose bits travel in the DWORD value: 1.0f is passed as
    // 0x3F800000, not as 1.
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_FOGVERTEXMODE = 140,
    // Also a float passed by its bits.
    D3DRS_POINTSIZE = 154,
    D3DRS_NORMALORDER = 173
};

// The fog modes of D3DRS_FOGTABLEMODE and D3DRS_FOGVERTEXMODE.
enum : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };

typedef uint32_t D3DTEXTURESTAGESTATETYPE;
enum : uint32_t {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18,
    D3DTSS_MIPMAPLODBIAS = 19
};
enum : uint32_t {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_ADD = 7,
    D3DTOP_MODULATEALPHA_ADDCOLOR = 18
};
// CURRENT is the result of the stage before; in stage 0 it equals the diffuse colour.
enum : uint32_t { D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2, D3DTA_TFACTOR = 3 };

// Flexible vertex format bits and the vertex declaration tokens.
enum : uint32_t {
    // The two position codes exclude each other, and the texture codes are a count rather than
    // flags: TEX1 | TEX2 gives 0x300, three sets. XYZ | DIFFUSE | TEX1 is 0x142, normally 12 + 4 +
    // 8 = 24 bytes a vertex.
    D3DFVF_XYZ = 0x002,
    D3DFVF_XYZRHW = 0x004,
    D3DFVF_DIFFUSE = 0x040,
    D3DFVF_TEX1 = 0x100,
    D3DFVF_TEX2 = 0x200
};
constexpr DWORD D3DVSD_STREAM(DWORD n) { return 0x20000000u + n; }
// The type starts at bit 16 and nothing is masked, so reg must stay below 0x10000. Register 3 with
// FLOAT2 gives 0x40010003.
constexpr DWORD D3DVSD_REG(DWORD reg, DWORD type) { return 0x40000000u + type * 0x10000u + reg; }
constexpr DWORD D3DVSD_END() { return 0xFFFFFFFFu; }
enum : uint32_t { D3DVSDT_FLOAT1 = 0, D3DVSDT_FLOAT2 = 1, D3DVSDT_FLOAT3 = 2, D3DVSDT_FLOAT4 = 3 };

enum : uint32_t {
    D3DUSAGE_RENDERTARGET = 0x1,
    D3DUSAGE_WRITEONLY = 0x8,
    D3DUSAGE_DYNAMIC = 0x200
};
enum : uint32_t { D3DCLEAR_TARGET = 1, D3DCLEAR_ZBUFFER = 2 };

constexpr HRESULT D3D_OK = 0;
// The top bit marks failure, which makes the signed value negative; the low 16 bits hold the code,
// here 0x86C = 2156.
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
// What the emulation answers for everything it refuses or fails at.
constexpr HRESULT QV_D3D_FAIL = -2020;

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct LARGE_INTEGER_PARTS {
    DWORD LowPart;
    LONG HighPart;
};

struct D3DADAPTER_IDENTIFIER8 {
    char Driver[512];
    char Description[512];
    LARGE_INTEGER_PARTS DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    GUID DeviceIdentifier;
    DWORD WHQLLevel;
};

struct D3DCAPS8 {
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps, Caps2, Caps3, PresentationIntervals;
    DWORD CursorCaps, DevCaps, PrimitiveMiscCaps, RasterCaps;
    DWORD ZCmpCaps, SrcBlendCaps, DestBlendCaps, AlphaCmpCaps;
    DWORD ShadeCaps, TextureCaps, TextureFilterCaps, CubeTextureFilterCaps;
    DWORD VolumeTextureFilterCaps, TextureAddressCaps, VolumeTextureAddressCaps, LineCaps;
    DWORD MaxTextureWidth, MaxTextureHeight, MaxVolumeExtent, MaxTextureRepeat;
    DWORD MaxTextureAspectRatio, MaxAnisotropy;
    float MaxVertexW;
    float GuardBandLeft, GuardBandTop, GuardBandRight, GuardBandBottom;
    float ExtentsAdjust;
    DWORD StencilCaps, FVFCaps, TextureOpCaps, MaxTextureBlendStages, MaxSimultaneousTextures;
    DWORD VertexProcessingCaps, MaxActiveLights, MaxUserClipPlanes, MaxVertexBlendMatrices;
    DWORD MaxVertexBlendMatrixIndex;
    float MaxPointSize;
    DWORD MaxPrimitiveCount, MaxVertexIndex, MaxStreams, MaxStreamStride;
    DWORD VertexShaderVersion, MaxVertexShaderConst, PixelShaderVersion;
    float MaxPixelShaderValue;
};

// Zero back buffer sizes in windowed mode mean the window's client area; the refresh rate must
// then be 0. AutoDepthStencilFormat counts only when EnableAutoDepthStencil is set.
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT FullScreen_PresentationInterval;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    UINT Width;
    UINT Height;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

struct D3DCOLORVALUE {
    float r, g, b, a;
};
struct D3DMATERIAL8 {
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power;
};

// Maps each 8-bit level to a 16-bit output; a straight ramp is i * 257, which takes 255 to 65535.
struct D3DGAMMARAMP {
    WORD red[256];
    WORD green[256];
    WORD blue[256];
};

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;
    D3DRESOURCETYPE ResourceType;
    DWORD ImageFileFormat;
};

// Device creation, capability and presentation codes the engine's device
// owner reads.
enum : uint32_t {
    D3DCREATE_FPU_PRESERVE = 0x2,
    D3DCREATE_MULTITHREADED = 0x4,
    D3DCREATE_PUREDEVICE = 0x10,
    // Exactly one of the software, hardware and mixed vertex processing bits is to be given; the
    // other flags combine with it.
    D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40,
    D3DCREATE_MIXED_VERTEXPROCESSING = 0x80,
    D3DCREATE_DISABLE_DRIVER_MANAGEMENT = 0x100
};
// The DEVCAPS bits are tested in D3DCAPS8::DevCaps, the CAPS2 bit in Caps2.
enum : uint32_t {
    D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000,
    D3DDEVCAPS_PUREDEVICE = 0x100000,
    D3DCAPS2_CANRENDERWINDOWED = 0x80000
};
// Single bits rather than counts, since the capability record holds them as a mask: THREE is 4,
// FOUR is 8.
enum : uint32_t {
    D3DPRESENT_INTERVAL_DEFAULT = 0,
    D3DPRESENT_INTERVAL_ONE = 1,
    D3DPRESENT_INTERVAL_TWO = 2,
    D3DPRESENT_INTERVAL_THREE = 4,
    D3DPRESENT_INTERVAL_FOUR = 8,
    D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u
};
enum : uint32_t { D3DUSAGE_DEPTHSTENCIL = 0x2 };
enum : uint32_t { D3DCLEAR_STENCIL = 4 };
// A lost device cannot be reset yet; D3DERR_DEVICENOTRESET says that it now can.
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);

// Version 1.1 gives 0xFFFE0101. The major number lies above the minor, so plain comparison orders
// versions, provided minor stays below 256.
constexpr DWORD D3DVS_VERSION(DWORD major, DWORD minor) { return 0xFFFE0000u | (major << 8) | minor; }

} // namespace Windows
