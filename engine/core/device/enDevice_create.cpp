// Creating, resetting and ending the device and its window.

#include <cstdio>
#include <cstring>

#include "Shared/WindowsCompat/Shell/GameWindow.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "Shared/WindowsCompat/Shell/WinTime.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

namespace {

// Opens the game window, creates the Direct3D device for it, and carries that device through mode
// changes, loss and shutdown. Initialize stores the creation settings and runs Create, which
// builds the adapter list, finds or opens the window and ends in Initialize3DEnvironment. Later
// changes go through Reset, which rewrites m_d3dpp and lets Resize3DEnvironment apply it;
// IsDeviceReady takes the same path with the stored settings once a lost device can be reset.
// m_d3dpp must hold the wanted mode before the window is adjusted or the device reset.
const DWORD kWindowStyle = 0x00CA0000;         // caption, system menu, minimise box
const LONG kWindowedStyle = 0x10CA0008;
const LONG kFullScreenStyle = static_cast<LONG>(0x90080008u);
const int kGwlStyle = -16;
const HRESULT kFail = static_cast<HRESULT>(0x80004005u);

} // namespace

int enDevice::Initialize(const enEngineInitializeParams* params)
{
    // The settings are stored before Create runs because it sizes the window from the creation
    // width and height, and Initialize3DEnvironment reads the full-screen flag and
    // m_bUseDepthBuffer.
    m_bFullScreen = params->FullScreen;
    m_dwCreationWidth = params->Width;
    m_dwCreationHeight = params->Height;
    m_CreationReserved[0] = params->Depth;
    m_CreationReserved[1] = params->Reserved1;
    m_CreationReserved[2] = params->Reserved2;
    m_bUseDepthBuffer = 1;
    m_dwMinStencilBits = 0;
    m_dwMinDepthBits = 16;
    Create(enEngine::theEngine ? enEngine::theEngine->hInstance : nullptr);
    initializeUsageSpecifiers();
    XSmartLog::WriteInfo("\tInstance Created");
    SetEngineParams();
    XSmartLog::WriteInfo("\tEngine Params are set");
    if (!m_pd3dDevice)
        XSmartLog::WriteError("\tDevice is not ready");
    return 0;
}

int enDevice::Create(HINSTANCE instance)
{
    m_pD3D = Direct3DCreate8(220);
    if (!m_pD3D)
        return static_cast<int>(EN_ERR_NODIRECT3D);
    int result = BuildDeviceList();
    if (result == 0) {
        enEngine* engine = enEngine::theEngine;
        HWND window = engine ? engine->hWnd : nullptr;
        if (!window) {
            RECT rect{0, 0, static_cast<LONG>(m_dwCreationWidth), static_cast<LONG>(m_dwCreationHeight)};
            // The creation size is meant for the client area, so the rectangle grows by caption
            // and borders and its left and top can turn negative. A rectangle from -3 to 803 gives
            // a window 806 wide around a client width of 800.
            AdjustWindowRect(&rect, kWindowStyle, FALSE);
            window = CreateWindowExA(0, "Korvane wndclass", m_strWindowTitle, kWindowStyle, 0, 0,
                                     rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                     nullptr, instance, nullptr);
            if (engine)
                engine->hWnd = window;
        }
        if (!m_hWndFocus)
            m_hWndFocus = window;
        m_dwWindowStyle = static_cast<uint32_t>(GetWindowLongA(m_hWndFocus, kGwlStyle));
        // Both rectangles have to be read before Initialize3DEnvironment, which takes the windowed
        // back buffer's size from the client rectangle.
        GetWindowRect(m_hWndFocus, &m_rcWindowBounds);
        GetClientRect(m_hWndFocus, &m_rcWindowClient);
        result = Initialize3DEnvironment();
        if (result == 0)
            return 0;
    }
    SAFE_RELEASE(m_pD3D);
    return DisplayErrorMsg(result, 1);
}

void enDevice::describeDevice(D3DDEVTYPE type, uint32_t behavior, const char* adapterDesc)
{
    bool hal = type == D3DDEVTYPE_HAL;
    const char* name = type == D3DDEVTYPE_REF ? "REF" : hal ? "HAL" : "SW";
    const char* note = "";
    // The pure test comes first because such a device also carries the hardware bit and would
    // otherwise be described as plain hardware vertex processing.
    if ((behavior & D3DCREATE_PUREDEVICE) && (behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING))
        note = hal ? " (pure hw vp)" : " (simulated pure hw vp)";
    else if (behavior & D3DCREATE_HARDWARE_VERTEXPROCESSING)
        note = hal ? " (hw vp)" : " (simulated hw vp)";
    else if (behavior & D3DCREATE_MIXED_VERTEXPROCESSING)
        note = hal ? " (mixed vp)" : " (simulated mixed vp)";
    else if (behavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
        note = " (sw vp)";
    // A long adapter name is cut to the line's size.
    if (std::snprintf(m_strDeviceStats, sizeof m_strDeviceStats, "%s%s%s%s", name, note,
                      hal ? ": " : "", hal ? adapterDesc : "") < 0)
        m_strDeviceStats[0] = '\0';
}

void enDevice::logCreationFlags(uint32_t behavior)
{
    static const struct {
        uint32_t bit;
        const char* text;
    } flags[] = {
        {D3DCREATE_FPU_PRESERVE, "\t\tFPU_PRESERVE"},
        {D3DCREATE_HARDWARE_VERTEXPROCESSING, "\t\tHARDWARE_VERTEXPROCESSING"},
        {D3DCREATE_MIXED_VERTEXPROCESSING, "\t\tMIXED_VERTEXPROCESSING "},
        {D3DCREATE_MULTITHREADED, "\t\tMULTITHREADED"},
        {D3DCREATE_PUREDEVICE, "\t\tPUREDEVICE"},
        {D3DCREATE_SOFTWARE_VERTEXPROCESSING, "\t\tSOFTWARE_VERTEXPROCESSING "},
        {D3DCREATE_DISABLE_DRIVER_MANAGEMENT, "\t\tDISABLE_DRIVER_MANAGEMENT"},
    };
    XSmartLog::WriteInfo("Creation flags:");
    for (const auto& f : flags)
        if (behavior & f.bit)
            XSmartLog::WriteInfo("%s", f.text);
}

// Fills m_d3dpp anew from the current adapter, device and mode, so those indices must be set
// beforehand. On failure m_pd3dDevice is null and a negative code goes back to Create.
int enDevice::Initialize3DEnvironment()
{
    enAdapterRecord& adapter = currentAdapter();
    enDeviceRecord& device = adapter.devices[adapter.dwCurrentDevice];
    const enModeRecord& mode = device.modes[device.dwCurrentMode];

    m_d3dpp = D3DPRESENT_PARAMETERS{};
    m_d3dpp.Windowed = m_bFullScreen ? FALSE : TRUE;
    m_d3dpp.BackBufferCount = 1;
    m_d3dpp.MultiSampleType = device.bWindowed ? device.MultiSampleTypeWindowed : device.MultiSampleTypeFullscreen;
    m_d3dpp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_d3dpp.hDeviceWindow = m_hWndFocus;
    m_d3dpp.EnableAutoDepthStencil = m_bUseDepthBuffer;
    m_d3dpp.AutoDepthStencilFormat = mode.DepthStencilFormat;
    // In a window the back buffer takes the client area's size and the desktop's format, as a
    // windowed device cannot change the display mode; in full screen all three values come from
    // the chosen mode record.
    if (!enEngine::theEngine || enEngine::theEngine->IsWindowed()) {
        m_d3dpp.BackBufferWidth = static_cast<UINT>(m_rcWindowClient.right - m_rcWindowClient.left);
        m_d3dpp.BackBufferHeight = static_cast<UINT>(m_rcWindowClient.bottom - m_rcWindowClient.top);
        m_d3dpp.BackBufferFormat = adapter.d3ddmDesktop.Format;
    } else {
        m_d3dpp.BackBufferWidth = mode.Width;
        m_d3dpp.BackBufferHeight = mode.Height;
        m_d3dpp.BackBufferFormat = mode.Format;
    }
    m_d3dpp.FullScreen_RefreshRateInHz = 0;
    m_d3dpp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    HRESULT e = m_pD3D->CreateDevice(m_dwAdapter, device.DeviceType, m_hWndFocus, mode.dwBehavior,
                                     &m_d3dpp, &m_pd3dDevice);
    logCreationFlags(mode.dwBehavior);
    // A success code without a device also counts as a failure; it becomes kFail, since returning
    // 0 would make Create report success.
    if (e < 0 || !m_pd3dDevice) {
        m_pd3dDevice = nullptr;
        XSmartLog::WriteError("DEVICE CREATION FAILURE");
        return e < 0 ? e : kFail;
    }
    m_pd3dDevice->GetDeviceCaps(&m_d3dCaps);
    m_dwCreateFlags = mode.dwBehavior;
    describeDevice(device.DeviceType, mode.dwBehavior, adapter.d3dAdapterIdentifier.Description);
    if (m_bFullScreen) {
        GetWindowRect(m_hWndFocus, &m_rcWindowBounds);
        ClipCursor(&m_rcWindowBounds);
    }
    if (enEngine::theEngine)
        enEngine::theEngine->b3DReady = 1;
    XSmartLog::WriteInfo("DEVICE CREATED:");
    WritePresentParamsToLog();
    return 0;
}

int enDevice::Reset(const enDeviceParams* given)
{
    enEngine* engine = enEngine::theEngine;
    if (!m_pd3dDevice)
        return kFail;
    // p is a copy of the wanted settings. m_Params is overwritten only after the resize succeeds,
    // so a failed reset leaves the old settings for the next attempt by IsDeviceReady.
    const enDeviceParams p = given ? *given : m_Params;
    if (engine)
        engine->Pause(1);
    m_d3dpp.BackBufferWidth = p.Width;
    m_d3dpp.BackBufferHeight = p.Height;
    m_d3dpp.Windowed = p.FullScreen == 1 ? FALSE : TRUE;
    m_d3dpp.BackBufferFormat = D3DFMT_UNKNOWN;
    enAdapterRecord& adapter = currentAdapter();
    if (!m_d3dpp.Windowed) {
        const enDeviceRecord& device = adapter.devices[adapter.dwCurrentDevice];
        for (uint32_t i = 0; i < device.dwNumModes; ++i) {
            const enModeRecord& m = device.modes[i];
            // ColorDepth is in bits and the element size in bytes, so 32 matches four-byte formats
            // and 16 two-byte ones. The loop runs on after a match, so the last fitting mode
            // decides the format.
            if (m.Width == p.Width && m.Height == p.Height && GetFormatElementSize(m.Format) == p.ColorDepth / 8) {
                m_d3dpp.BackBufferFormat = m.Format;
                m_d3dpp.FullScreen_RefreshRateInHz = p.RefreshRate;
            }
        }
        m_d3dpp.FullScreen_PresentationInterval = p.vSync == 1 ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    } else {
        m_d3dpp.BackBufferFormat = adapter.d3ddmDesktop.Format;
        GetWindowRect(m_hWndFocus, &m_rcWindowBounds);
        GetClientRect(m_hWndFocus, &m_rcWindowClient);
        // A windowed device accepts only zero for both values, so anything left from an earlier
        // full-screen mode has to be cleared.
        m_d3dpp.FullScreen_RefreshRateInHz = 0;
        m_d3dpp.FullScreen_PresentationInterval = 0;
    }
    applyTextureOptions(p.TexturesColorDepth, p.TexturesResolution);
    if (Resize3DEnvironment(0, 0) != 0) {
        if (engine)
            engine->Pause(0);
        return kFail;
    }
    m_bSoftwareCursor = p.SoftwareCursor;
    m_Params = p;
    m_bParamsChanged = 0;
    if (engine) {
        engine->bRestoreStrings = 1;
        engine->Pause(0);
        engine->onChangeResolution(static_cast<int>(p.Width), static_cast<int>(p.Height));
        if (engine->pTimer)
            engine->pTimer->bResetHistory = 1;
    }
    return 0;
}

void enDevice::readBackBufferDesc()
{
    IDirect3DSurface8* back = nullptr;
    // GetBackBuffer adds a reference, and Direct3D 8 refuses a reset while one is held, hence the
    // Release. If the call fails, the requested size and format stand in.
    if (m_pd3dDevice->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back) >= 0 && back) {
        back->GetDesc(&m_d3dsdBackBuffer);
        back->Release();
    } else {
        m_d3dsdBackBuffer.Width = m_d3dpp.BackBufferWidth;
        m_d3dsdBackBuffer.Height = m_d3dpp.BackBufferHeight;
        m_d3dsdBackBuffer.Format = m_d3dpp.BackBufferFormat;
    }
}

// Applies m_d3dpp to the window and the device, then sends the state again. The two flags choose
// whether the engine's device objects are released before and restored after; Reset passes 0 for
// both.
int enDevice::Resize3DEnvironment(int release, int restore)
{
    enEngine* engine = enEngine::theEngine;
    if (release && engine)
        engine->grReleaseDeviceObjects();
    enAdapterRecord& adapter = currentAdapter();
    enDeviceRecord& device = adapter.devices[adapter.dwCurrentDevice];
    for (uint32_t i = 0; i < device.dwNumModes; ++i) {
        const enModeRecord& m = device.modes[i];
        // Looks for the mode record that agrees in size and format, because the depth buffer
        // format belongs to the mode. Without a match the current mode and the previous depth
        // format stay in use.
        if (m.Width == m_d3dpp.BackBufferWidth && m.Height == m_d3dpp.BackBufferHeight &&
            m.Format == m_d3dpp.BackBufferFormat) {
            device.dwCurrentMode = i;
            m_d3dpp.EnableAutoDepthStencil = m_bUseDepthBuffer;
            m_d3dpp.AutoDepthStencilFormat = m.DepthStencilFormat;
            break;
        }
    }
    WritePresentParamsToLog();
    m_bResetting = true;
    SetCursorPos(static_cast<int>(m_d3dpp.BackBufferWidth / 2), static_cast<int>(m_d3dpp.BackBufferHeight / 2));
    AdjustWindowForChange();
    HRESULT e = m_pd3dDevice->Reset(&m_d3dpp);
    if (e < 0) {
        XSmartLog::WriteError("RESET FAILURE");
        // The refresh rate alone may be what was refused, so 800x600 at 85 Hz is tried again with
        // rate 0, the default. m_d3dpp then keeps 0, and GetDisplayRefreshRate answers with the
        // desktop's rate.
        if (m_d3dpp.FullScreen_RefreshRateInHz != 0) {
            m_d3dpp.FullScreen_RefreshRateInHz = 0;
            e = m_pd3dDevice->Reset(&m_d3dpp);
            if (e >= 0)
                XSmartLog::WriteInfo("FIXED BY SETTING REFRESH TO DEFAULT");
        }
        if (e < 0) {
            m_bResetting = false;
            return e;
        }
    }
    m_bResetting = false;
    initializeUsageSpecifiers();
    readBackBufferDesc();
    // A reset puts the device's states back to their defaults, so the cached state has to be sent
    // again before anything is drawn.
    grRestoreDeviceState();
    if (restore && engine)
        engine->grRestoreDeviceObjects();
    apiSetCursor(STD_CURSOR_ATTACK_1);
    apiSetCursor(STD_CURSOR_POINTER);
    if (engine && !engine->bActive && !m_d3dpp.Windowed) {
        if (GetForegroundWindow() != engine->hWnd) {
            if (SetForegroundWindow(engine->hWnd))
                XSmartLog::WriteInfo("SetForegroundWindow succeeded");
            else
                XSmartLog::WriteError("SetForegroundWindow failed");
        }
        engine->bActive = 1;
        SetFocus(engine->hWnd);
        engine->SetAcquire(1);
    }
    AdjustWindowForChange();
    return 0;
}

// Gives the window the style for the mode in m_d3dpp. In a window the outer size is computed so
// that the client area equals the back buffer; in full screen only the style is set.
int enDevice::AdjustWindowForChange()
{
    if (m_d3dpp.Windowed) {
        SetWindowLongA(m_hWndFocus, kGwlStyle, kWindowedStyle);
        RECT rect{0, 0, static_cast<LONG>(m_d3dpp.BackBufferWidth), static_cast<LONG>(m_d3dpp.BackBufferHeight)};
        AdjustWindowRect(&rect, static_cast<DWORD>(kWindowedStyle), FALSE);
        const HWND kNoTopMost = reinterpret_cast<HWND>(intptr_t(-2));
        const UINT kShowWindow = 0x40;
        SetWindowPos(m_hWndFocus, kNoTopMost, 0, 0, rect.right - rect.left, rect.bottom - rect.top, kShowWindow);
    } else {
        SetWindowLongA(m_hWndFocus, kGwlStyle, kFullScreenStyle);
    }
    return 0;
}

void enDevice::Cleanup3DEnvironment()
{
    SAFE_RELEASE(m_pScreenshotSurface);
    SAFE_RELEASE(m_pd3dDevice);
    SAFE_RELEASE(m_pD3D);
    enEngine* engine = enEngine::theEngine;
    if (engine && engine->hWnd) {
        CloseWindow(engine->hWnd);
        // Clearing both handles lets a later Create open a new window and take it as the focus
        // window; a focus window other than the engine's is kept.
        if (m_hWndFocus == engine->hWnd)
            m_hWndFocus = nullptr;
        engine->hWnd = nullptr;
    }
}

// Returns 0 when the device can be used and -1 when there is none. Several calls may report
// D3DERR_DEVICELOST before the device can be reset; the call that finds it so returns the result
// of Reset.
int enDevice::IsDeviceReady()
{
    if (!m_pd3dDevice)
        return -1;
    HRESULT e = m_pd3dDevice->TestCooperativeLevel();
    if (e >= 0)
        return 0;
    if (e == D3DERR_DEVICELOST) {
        giveOSTime(100);
        return e;
    }
    if (e == D3DERR_DEVICENOTRESET)
        return Reset(nullptr);
    return e;
}

long enDevice::WndProc(HWND hwnd, unsigned message, unsigned wParam, long lParam)
{
    return enEngine::theEngine ? enEngine::theEngine->MsgProc(hwnd, message, wParam, lParam) : 0;
}

} // namespace Windows
