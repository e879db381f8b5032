#pragma once
// The engine's one owner of the Direct3D device. It picks the adapter,
// device and mode, opens the game window, creates and resets the device,
// and caches every state it sends so that redundant calls are skipped and
// the whole state can be sent again after a reset. Every draw call of the
// engine goes through its api operations.

#include <cstdint>
#include <list>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "engine/core/render/enMaterial.h"

namespace Windows {

class enTexture;
class enVertexBuffer;
class enIndexBuffer;
class enVertexShader;
struct enShadingGroup;

// The mouse cursors, by the picture each one shows.
enum STD_CURSOR : int {
    STD_CURSOR_POINTER = 0,
    STD_CURSOR_ATTACK_1 = 1,
    STD_CURSOR_ATTACK_2 = 2,
    STD_CURSOR_ATTACK_3 = 3,
    STD_CURSOR_ATTACK_4 = 4,
    STD_CURSOR_ATTACK_5 = 5,
    STD_CURSOR_LOADUNIT = 6,
    STD_CURSOR_UNLOAD = 7,
    STD_CURSOR_BOMBATTACK = 8,
    STD_CURSOR_CHANGEBASE = 9,
    STD_CURSOR_MOVE = 10,
};

// Shader programs of the table, 0 to 38.
enum EN_VERTEXSHADER_TYPE : int {
    EN_VERTEXSHADER_COUNT = 39,
};

// Primitive types as the engine names them; the values are D3DPRIMITIVETYPE's.
typedef D3DPRIMITIVETYPE EN_PRIM_TYPE;
// A D3DFORMAT value.
typedef uint32_t EN_FORMAT;

// Device errors, shown by DisplayErrorMsg.
enum : uint32_t {
    EN_ERR_NODIRECT3D = 0x82000001u,
    EN_ERR_NOCOMPATIBLEDEVICES = 0x82000003u,
    EN_ERR_NOWINDOWABLEDEVICES = 0x82000004u,
    EN_ERR_NOHARDWAREDEVICE = 0x82000005u,
    EN_ERR_HALNOTCOMPATIBLE = 0x82000006u,
    EN_ERR_NOWINDOWEDHAL = 0x82000007u,
    EN_ERR_NODESKTOPHAL = 0x82000008u,
    EN_ERR_NOHALTHISMODE = 0x82000009u,
    EN_ERR_NONZEROREFCOUNT = 0x8200000Au,
    EN_ERR_MEDIANOTFOUND = 0x8200000Bu,
    EN_ERR_RESETFAILED = 0x8200000Cu,
};

// Creation settings handed to the first Initialize.
struct enEngineInitializeParams {
    uint32_t FullScreen;
    uint32_t Width;
    uint32_t Height;
    uint32_t Depth;
    uint32_t Reserved1;
    uint32_t Reserved2;
};

// Settings handed to every Reset.
struct enDeviceParams {
    uint32_t FullScreen;         // 1 = full screen
    uint32_t vSync;              // 1 = wait for the retrace
    uint32_t Width;
    uint32_t Height;
    uint32_t ColorDepth;         // bits
    uint32_t Reserved1;          // 32, not used
    uint32_t Reserved2;          // 0, not used
    uint32_t TexturesColorDepth; // 16 or 32
    uint32_t TexturesResolution; // divisor
    uint32_t RefreshRate;        // Hz
    uint32_t SoftwareCursor;
};

// A display mode offered to the settings dialog.
struct WHD {
    uint32_t width;
    uint32_t height;
    uint32_t depth;
};

struct enModeRecord {
    uint32_t Width;
    uint32_t Height;
    D3DFORMAT Format;
    uint32_t dwBehavior;
    D3DFORMAT DepthStencilFormat;
};

struct enDeviceRecord {
    static const int MAX_MODES = 150;
    D3DDEVTYPE DeviceType;
    D3DCAPS8 d3dCaps;
    const char* strDesc;
    uint32_t bCanDoWindowed;
    uint32_t dwNumModes;
    enModeRecord modes[MAX_MODES];
    uint32_t dwCurrentMode;
    uint32_t bWindowed;
    D3DMULTISAMPLE_TYPE MultiSampleTypeWindowed;
    D3DMULTISAMPLE_TYPE MultiSampleTypeFullscreen;
};

struct enAdapterRecord {
    static const int MAX_DEVICES = 5;
    D3DADAPTER_IDENTIFIER8 d3dAdapterIdentifier;
    D3DDISPLAYMODE d3ddmDesktop;
    uint32_t dwNumDevices;
    enDeviceRecord devices[MAX_DEVICES];
    uint32_t dwCurrentDevice;
};

// Bytes per element of the D3DFORMAT values 0 to 102; filled by
// SetEngineParams.
extern uint32_t FormatElementSize[103];
extern const char* const enFormatStrings[18];

class enDevice {
public:
    static const int MAX_ADAPTERS = 10;
    static const int RENDER_STATES = enMaterialRecord::RENDER_STATES;
    static const int STAGES = enMaterialRecord::STAGES;
    static const int STAGE_STATES = enMaterialRecord::STAGE_STATES;
    static const int VS_CONSTANTS = 96;
    static const int PS_CONSTANTS = 8;
    static const int STREAMS = 16;
    static const int WORLD_MATRICES = 256;
    static const int TEXTURE_MATRICES = 7;
    // Marks a cached value as unknown, so the next value is always sent.
    static constexpr uint32_t INVALID_STATE = 0xFFFFFFFFu;

    // The 32 statistics counters; the engine shows them and zeroes all
    // after every frame.
    enum Counter {
        STAT_TEXTURE_SWITCHES = 0,
        STAT_TEXTURE_SKIPPED,
        STAT_RENDER_STATES,
        STAT_RENDER_STATES_SKIPPED,
        STAT_STAGE_STATES,
        STAT_STAGE_STATES_SKIPPED,
        STAT_STREAMS,
        STAT_STREAMS_SKIPPED,
        STAT_INDICES,
        STAT_INDICES_SKIPPED,
        STAT_SHADERS,
        STAT_SHADERS_SKIPPED,
        STAT_PRIMITIVES,
        STAT_MAX_PATCH_PRIMITIVES,
        STAT_INDEXED_DRAWS,
        STAT_COUNT = 32,
    };

    enDevice();
    virtual ~enDevice();
    enDevice(const enDevice&) = delete;
    enDevice& operator=(const enDevice&) = delete;

    // Life cycle.
    int Initialize(const enEngineInitializeParams* params);
    int Create(HINSTANCE instance);
    int BuildDeviceList();
    int ConfirmDevice(const D3DCAPS8* caps, uint32_t behavior, D3DFORMAT format);
    bool FindDepthStencilFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                D3DFORMAT* out);
    int Initialize3DEnvironment();
    // Null: the stored parameters. 0, or 0x80004005 with the stored ones kept.
    int Reset(const enDeviceParams* params);
    int Resize3DEnvironment(int release, int restore);
    int AdjustWindowForChange();
    void Cleanup3DEnvironment();
    int IsDeviceReady();
    int SetEngineParams();
    static uint32_t GetFormatElementSize(EN_FORMAT format);
    static const char* getFormatString(D3DFORMAT format);
    void WritePresentParamsToLog();
    // Type 1 is fatal: the engine is asked to quit.
    int DisplayErrorMsg(int code, int type);
    int SetDeviceDefaultState();
    int grRestoreDeviceState();
    int InitializeVertexShaders();
    void InitializeMaterials();
    // Linear fog in colour (0x00RRGGBB) from start to end of the eye's
    // distance on the land's and the sea's materials; end <= start: none.
    void apiSetWorldFog(uint32_t colour, float start, float end);

    // State changes through the caches.
    int apiApplyMaterial(int material);
    int apiSetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
    int apiSetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE state, uint32_t value);
    int apiSetTexture(uint32_t stage, enTexture* texture);
    int apiSetTexture(uint32_t stage, IDirect3DTexture8* texture);
    void apiSetStreamSource(uint32_t stream, enVertexBuffer* buffer);
    void apiSetIndices(enIndexBuffer* buffer, uint32_t baseVertex);
    void apiSetVertexShaderLegacy(uint32_t handle);
    int apiSetVertexShader(enShadingGroup* group);
    void apiSetPixelShader(enShadingGroup* group);
    int apiSetShader(enShadingGroup* group);
    // Register writes through the constant caches; count registers of four
    // floats each.
    void apiSetVertexShaderConstant(uint32_t reg, const float* data, uint32_t count);
    void apiSetPixelShaderConstant(uint32_t reg, const float* data, uint32_t count);
    // D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0..6 or D3DTS_WORLDMATRIX(0..255).
    void apiSetTransform(D3DTRANSFORMSTATETYPE type, const D3DXMATRIX* matrix);
    void apiSetViewport(const D3DVIEWPORT8* viewport);

    // Drawing.
    int apiDrawShadingGroup(enShadingGroup* group);
    int apiDrawIndexedPrimitive(EN_PRIM_TYPE type, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t startIndex, uint32_t primCount);
    int apiDrawPrimitiveUP(EN_PRIM_TYPE type, uint32_t primCount, const void* data,
                           uint32_t stride);
    int apiBeginScene();
    int apiClear();
    int apiSetRenderTarget(IDirect3DSurface8* colour, IDirect3DSurface8* depth);
    int apiWarnStreamSourceDelete(enVertexBuffer* buffer);
    int apiWarnIndicesDelete(enIndexBuffer* buffer);
    void apiUpdateTexture(enTexture* source, enTexture* destination);

    // Cursor, modes, gamma, clear colour, screenshot.
    STD_CURSOR apiSetCursor(STD_CURSOR cursor);
    static const char* cursorFileName(int cursor);
    int GetAvailableResolutions(std::list<WHD>& out);
    void ChangeResolution(const WHD& mode);
    void ChangeTextureResolution(uint32_t divisor);
    void ChangeTextureDepth(uint32_t depth);
    HRESULT setGamma(float gamma);
    void setClearColor(const D3DCOLORVALUE& colour);
    int saveBackBufferToFile();

    // Read access for the engine, the renderer and the resources.
    IDirect3DDevice8* GetDevice() const { return m_pd3dDevice; }
    IDirect3D8* GetD3D() const { return m_pD3D; }
    const enDeviceParams& GetParams() const { return m_Params; }
    const D3DSURFACE_DESC& GetBackBufferDesc() const { return m_d3dsdBackBuffer; }
    const D3DCAPS8& GetCaps() const { return m_d3dCaps; }
    // The display's refresh rate in Hz: the full-screen mode's when one is
    // set, else the desktop's; 0 when the display does not tell.
    unsigned GetDisplayRefreshRate() const
    {
        if (m_d3dpp.FullScreen_RefreshRateInHz != 0)
            return m_d3dpp.FullScreen_RefreshRateInHz;
        return m_Adapters[m_dwAdapter].d3ddmDesktop.RefreshRate;
    }
    const enModeRecord& GetCurrentMode() const
    {
        const enAdapterRecord& a = m_Adapters[m_dwAdapter];
        const enDeviceRecord& d = a.devices[a.dwCurrentDevice];
        return d.modes[d.dwCurrentMode];
    }
    const D3DPRESENT_PARAMETERS& GetPresentParams() const { return m_d3dpp; }
    const enMaterialRecord& GetMaterial(int material) const { return m_Materials[material]; }
    int GetCurrentMaterial() const { return m_nCurrentMaterial; }
    enVertexShader* GetShader(int type) const { return m_pShaders[type]; }
    uint32_t GetCurrentVertexShader() const { return m_dwCurrentVS; }
    uint32_t GetCurrentPixelShader() const { return m_dwCurrentPS; }
    uint32_t GetRenderState(D3DRENDERSTATETYPE state) const { return m_RenderStates[state]; }
    uint32_t GetStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE state) const
    {
        return m_StageStates[stage][state];
    }
    const D3DVIEWPORT8& GetViewport() const { return m_Viewport; }
    const D3DXMATRIX& GetView() const { return m_View; }
    const D3DXMATRIX& GetProjection() const { return m_Projection; }
    const D3DXMATRIX& GetWorld(int i) const { return m_World[i]; }
    const char* GetDeviceDescription() const { return m_strDeviceStats; }
    uint32_t GetClearColor() const { return m_ClearColor; }
    uint32_t GetClearFlags() const { return m_dwClearFlags; }
    STD_CURSOR GetCursor() const { return m_CurrentCursor; }
    bool IsParamsChanged() const { return m_bParamsChanged != 0; }
    bool IsSoftwareCursor() const { return m_bSoftwareCursor != 0; }
    void SetHardwareCursor(int on) { m_bSoftwareCursor = on ? 0 : 1; }

    uint32_t Stats[STAT_COUNT] = {};
    void ClearStats();

    // Tests and tools may hand the owner a device of their own before the
    // default state is set; the owner takes one reference.
    void AttachDevice(IDirect3DDevice8* device, UINT width, UINT height);
    // The same for the Direct3D object the device list is built from.
    void AttachDirect3D(IDirect3D8* d3d);

    // The window procedure of the game window's class.
    static long WndProc(HWND hwnd, unsigned message, unsigned wParam, long lParam);

private:
    int findStartMode(enDeviceRecord& device);
    bool confirmFormat(UINT adapter, enDeviceRecord& device, D3DFORMAT format, uint32_t* behavior,
                       D3DFORMAT* depth);
    void describeDevice(D3DDEVTYPE type, uint32_t behavior, const char* adapterDesc);
    void logCreationFlags(uint32_t behavior);
    void readBackBufferDesc();
    // With the shader programs and the textures (enDevice_groups.cpp).
    void releaseShaders();
    void setTextureDefaults();
    void initializeUsageSpecifiers();
    void applyTextureOptions(uint32_t colourDepth, uint32_t divisor);
    static void checkPrimitiveCount(uint32_t count);
    void invalidateStateCaches();
    // Counts the change (made) or its skipping (the counter after made);
    // true when the value is new, which it then caches.
    bool cacheChange(uint32_t& cached, uint32_t value, Counter made);
    void fillDefaultStates();
    void sendFullState();
    enAdapterRecord& currentAdapter() { return m_Adapters[m_dwAdapter]; }

    enMaterialRecord m_Materials[EN_MATERIAL_COUNT];
    struct WorldFog {
        uint32_t colour = 0;
        float start = 0.0f, end = 0.0f;
    } m_WorldFog;
    void fogWorldMaterials();
    enVertexShader* m_pShaders[EN_VERTEXSHADER_COUNT] = {};
    IDirect3DDevice8* m_pd3dDevice = nullptr;
    uint32_t m_bFullScreen = 0;
    uint32_t m_dwCreationWidth = 0;
    uint32_t m_dwCreationHeight = 0;
    uint32_t m_CreationReserved[3] = {};
    uint32_t m_dwClearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    char m_strDeviceStats[92] = {};
    IDirect3D8* m_pD3D = nullptr;
    D3DPRESENT_PARAMETERS m_d3dpp{};
    D3DCAPS8 m_d3dCaps{};
    enAdapterRecord* m_Adapters;  // MAX_ADAPTERS, on the heap (large)
    uint32_t m_dwAdapter = 0;
    uint32_t m_dwNumAdapters = 0;
    uint32_t m_bUseDepthBuffer = 0;
    uint32_t m_dwMinDepthBits = 16;
    uint32_t m_dwMinStencilBits = 8;
    uint32_t m_dwCreateFlags = 0;
    D3DSURFACE_DESC m_d3dsdBackBuffer{};
    uint32_t m_RenderStates[RENDER_STATES];
    uint32_t m_StageStates[STAGES][STAGE_STATES];
    float m_VSConstants[VS_CONSTANTS][4] = {};
    float m_PSConstants[PS_CONSTANTS][4] = {};
    uint32_t m_dwCurrentVS = 0;
    uint32_t m_dwCurrentPS = 0;
    int m_nCurrentMaterial = EN_MATERIAL_NONE;
    IDirect3DTexture8* m_pCurrentTextures[STAGES] = {};
    IDirect3DVertexBuffer8* m_pCurrentStreams[STREAMS] = {};
    IDirect3DIndexBuffer8* m_pCurrentIndices = nullptr;
    uint32_t m_dwBaseVertex = 0;
    D3DXMATRIX m_View;
    D3DXMATRIX m_Projection;
    D3DXMATRIX m_Texture[TEXTURE_MATRICES];
    D3DXMATRIX m_World[WORLD_MATRICES];
    D3DVIEWPORT8 m_Viewport{};
    HWND m_hWndFocus = nullptr;
    uint32_t m_dwWindowStyle = 0;
    RECT m_rcWindowBounds{};
    RECT m_rcWindowClient{};
    char m_strWindowTitle[16] = "Korvane";
    enDeviceParams m_Params{0, 0, 800, 600, 16, 32, 0, 32, 1, 0, 0};
    uint32_t m_bParamsChanged = 0;
    uint32_t m_ClearColor = 0x00253564;
    STD_CURSOR m_CurrentCursor = STD_CURSOR_ATTACK_1;
    uint32_t m_bSoftwareCursor = 0;
    bool m_bResetting = false;
    bool m_bLoggedOnce = false;
    int m_nScreenshot = -1;
    IDirect3DSurface8* m_pScreenshotSurface = nullptr;
};

// D3DTS_WORLDMATRIX(n).
constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLDMATRIX(int n)
{
    return static_cast<D3DTRANSFORMSTATETYPE>(256 + n);
}

// Makes the device use the named cursor picture; 0.
int enDeviceUtil_SetDeviceCursor(IDirect3DDevice8* device, const char* name);

} // namespace Windows
