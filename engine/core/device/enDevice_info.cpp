// Formats, messages, the present-parameter log, modes, gamma, cursor and
// screenshots.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

// Indexed directly by D3DFORMAT value, 0 to 102, with sizes in bytes. SetEngineParams fills it; a
// value not listed there reads 0.
uint32_t FormatElementSize[103] = {};

// Runs parallel to kNamedFormats below, so the two must be changed together: index 14 is D24S8
// here and 75 there.
const char* const enFormatStrings[18] = {
    "R8G8B8",   "A8R8G8B8",    "X8R8G8B8",     "R5G6B5", "X1R5G5B5", "A1R5G5B5",
    "A4R4G4B4", "R3G3B2",      "A8R3G3B2",     "X4R4G4B4", "A2B10G10R10", "D16_LOCKABLE",
    "D32",      "D15S1",       "D24S8",        "D16",    "D24X8",    "D24X4S4",
};

namespace {

// The D3DFORMAT value of each entry of enFormatStrings.
const uint32_t kNamedFormats[18] = {20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 70, 71, 73, 75, 80, 77, 79};

// Takes the code unsigned because the case constants are unsigned and failure codes have the top
// bit set; DisplayErrorMsg casts its int first. An unlisted code gets the generic text, so the
// result is never null.
const char* errorText(uint32_t code)
{
    switch (code) {
    case EN_ERR_NODIRECT3D:
        return "Could not initialize Direct3D. You may \nwant to check that the latest version of \n"
               "DirectX is correctly installed on your \nsystem.";
    case EN_ERR_NOCOMPATIBLEDEVICES: return "Could not find any compatible Direct3D devices.";
    case EN_ERR_NOWINDOWABLEDEVICES:
        return "This sample cannot run in a desktop \nwindow with the current display settings. \n"
               "Please change your desktop settings to a\n 16- or 32-bit display mode and re-run this\n sample.";
    case EN_ERR_NOHARDWAREDEVICE: return "No hardware-accelerated Direct3D devices \nwere found.";
    case EN_ERR_HALNOTCOMPATIBLE:
        return "This application requires functionality that is \nnot available on your Direct3D hardware \n"
               "accelerator.";
    case EN_ERR_NOWINDOWEDHAL: return "Your Direct3D hardware accelerator cannot \nrender into a window.\n";
    case EN_ERR_NODESKTOPHAL:
        return "Your Direct3D hardware accelerator cannot \nrender into a window with the current \n"
               "desktop display settings.";
    case EN_ERR_NOHALTHISMODE:
        return "This sample requires functionality that is \nnot available on your Direct3D hardware \n"
               "accelerator with the current desktop display settings.\n";
    case EN_ERR_NONZEROREFCOUNT:
        return "A D3D object has a non-zero reference \ncount (meaning things were not properly \ncleaned up";
    case EN_ERR_MEDIANOTFOUND: return "Could not load required media.";
    case EN_ERR_RESETFAILED: return "Could not reset the Direct3D device.";
    case 0x8007000Eu: return "Not enough memory.";
    case 0x8876017Cu: return "Not enough video memory.";
    default: return "Generic application error.";
    }
}

const char* intervalText(uint32_t interval)
{
    switch (interval) {
    case D3DPRESENT_INTERVAL_DEFAULT: return "PresentationInterval: default";
    case D3DPRESENT_INTERVAL_ONE: return "PresentationInterval: synchronized";
    case D3DPRESENT_INTERVAL_TWO: return "PresentationInterval: every 2 retrace";
    case D3DPRESENT_INTERVAL_THREE: return "PresentationInterval: every 3 retrace";
    case D3DPRESENT_INTERVAL_FOUR: return "PresentationInterval: every 4 retrace";
    case D3DPRESENT_INTERVAL_IMMEDIATE: return "PresentationInterval: immediate";
    default: return "PresentationInterval: UNKNOWN";
    }
}

const char* formatName(D3DFORMAT f)
{
    const char* name = enDevice::getFormatString(f);
    return name ? name : "UNKNOWN";
}

} // namespace

// Clears the table and then writes the listed sizes, so it can be run again. It has to run before
// GetAvailableResolutions, which would otherwise report depths of 0 bits. A format added to the
// list must stay below 103, the table's length.
int enDevice::SetEngineParams()
{
    std::memset(FormatElementSize, 0, sizeof FormatElementSize);
    static const struct {
        int format;
        uint32_t size;
    } sizes[] = {
        {20, 3}, {21, 4}, {22, 4}, {23, 2}, {24, 2}, {25, 2}, {26, 2}, {27, 1}, {28, 1}, {29, 2},
        {30, 2}, {40, 2}, {41, 1}, {50, 1}, {51, 2}, {52, 1}, {60, 2}, {61, 2}, {62, 4}, {63, 4},
        {64, 4}, {65, 3}, {70, 2}, {71, 4}, {73, 2}, {75, 4}, {77, 4}, {79, 4}, {80, 2}, {101, 2},
        {102, 4},
    };
    for (const auto& s : sizes)
        FormatElementSize[s.format] = s.size;
    return 0;
}

uint32_t enDevice::GetFormatElementSize(EN_FORMAT format)
{
    if (format <= 102)
        return FormatElementSize[format];
    switch (format) {
    // The DXT values are not bytes per pixel. A DXT1 block of 4 x 4 pixels takes 8 bytes, which is
    // 2 for each row of four; the other DXT formats take 16, which is 4.
    case D3DFMT_DXT1: return 2;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: return 4;
    case D3DFMT_YUY2:
    case D3DFMT_UYVY: return 1;
    default: return 0;
    }
}

// Returns null for a format without a name, so a caller that prints the result must check it, as
// formatName does.
const char* enDevice::getFormatString(D3DFORMAT format)
{
    for (int i = 0; i < 18; ++i)
        if (kNamedFormats[i] == format)
            return enFormatStrings[i];
    return nullptr;
}

// Type 1 is fatal: the text gets an exit notice, is logged as an error, and the engine is asked to
// quit once the box is closed, provided it has a window. Any other type logs a warning and carries
// on. The code comes back unchanged, so a caller can report and return it in one statement.
int enDevice::DisplayErrorMsg(int code, int type)
{
    char text[512];
    const char* message = errorText(static_cast<uint32_t>(code));
    enEngine* engine = enEngine::theEngine;
    if (type == 1) {
        std::snprintf(text, sizeof text, "%s\n\nApplication must exit...", message);
        XSmartLog::WriteError("%s", text);
        MessageBoxA(engine ? engine->hWnd : nullptr, text, m_strWindowTitle, 16);
        if (engine && engine->hWnd)
            engine->quitRequested();
    } else {
        XSmartLog::WriteWarning("%s", message);
        MessageBoxA(engine ? engine->hWnd : nullptr, message, m_strWindowTitle, 48);
    }
    return code;
}

void enDevice::WritePresentParamsToLog()
{
    static const char kDashes[] = "----------------------------------------------------";
    static const char kStars[] = "**********************";
    // Keeps the old value of the flag, since it is needed again at the end: the first log has no
    // separators, while later ones are framed by dashes above and below.
    bool first = !m_bLoggedOnce;
    m_bLoggedOnce = true;
    if (!first) {
        XSmartLog::WriteInfo("%s", kDashes);
        XSmartLog::WriteInfo("Resetting device");
    }
    const enAdapterRecord& adapter = m_Adapters[m_dwAdapter];
    XSmartLog::WriteInfo("     {%s}", m_strDeviceStats);
    XSmartLog::WriteInfo("     {driver - %s}", adapter.d3dAdapterIdentifier.Driver);
    XSmartLog::WriteInfo("%s", m_d3dpp.Windowed ? "Windowed" : "Fullscreen");
    XSmartLog::WriteInfo("BackBuffer:");
    XSmartLog::WriteInfo("    format: %s", formatName(m_d3dpp.BackBufferFormat));
    XSmartLog::WriteInfo("    width: %d", static_cast<int>(m_d3dpp.BackBufferWidth));
    XSmartLog::WriteInfo("    height: %d", static_cast<int>(m_d3dpp.BackBufferHeight));
    XSmartLog::WriteInfo("RefreshRate: %d", static_cast<int>(m_d3dpp.FullScreen_RefreshRateInHz));
    XSmartLog::WriteInfo("%s", intervalText(m_d3dpp.FullScreen_PresentationInterval));
    XSmartLog::WriteInfo("DepthStencilFormat: %s", formatName(m_d3dpp.AutoDepthStencilFormat));
    XSmartLog::WriteInfo("%s", kStars);
    XSmartLog::WriteInfo("BB count: %d", static_cast<int>(m_d3dpp.BackBufferCount));
    XSmartLog::WriteInfo("auto depth: %d", static_cast<int>(m_d3dpp.EnableAutoDepthStencil));
    XSmartLog::WriteInfo("lockable depth: %d", static_cast<int>(m_d3dpp.Flags));
    XSmartLog::WriteInfo("Presentation effect:");
    static const char* const effects[] = {"\t\tDISCARD", "\t\tFLIP", "\t\tCOPY", "\t\tCOPY_VSYNC"};
    // Swap effects start at 1, so DISCARD (1) is effects[0] and COPY_VSYNC (4) is effects[3]. A
    // value outside the range would index past the table, so the heading is then left without a
    // name.
    if (m_d3dpp.SwapEffect >= 1 && m_d3dpp.SwapEffect <= 4)
        XSmartLog::WriteInfo("%s", effects[m_d3dpp.SwapEffect - 1]);
    XSmartLog::WriteInfo("Sampling type: %d", static_cast<int>(m_d3dpp.MultiSampleType));
    XSmartLog::WriteInfo("%s", kStars);
    if (!first)
        XSmartLog::WriteInfo("%s", kDashes);
}

// Lists the modes BuildDeviceList kept for the current device, in their sorted order. One size can
// appear twice with the same depth, as R5G6B5 and X1R5G5B5 both give 16 bits.
int enDevice::GetAvailableResolutions(std::list<WHD>& out)
{
    out.clear();
    const enAdapterRecord& adapter = m_Adapters[m_dwAdapter];
    const enDeviceRecord& device = adapter.devices[adapter.dwCurrentDevice];
    for (uint32_t i = 0; i < device.dwNumModes; ++i) {
        const enModeRecord& m = device.modes[i];
        out.push_back({m.Width, m.Height, GetFormatElementSize(m.Format) * 8});
    }
    return 0;
}

// Only records the request: the device is not touched here, and m_bParamsChanged tells that
// m_Params holds new values. Asking for the mode already set leaves the flag as it was. The two
// texture setters below work the same way.
void enDevice::ChangeResolution(const WHD& mode)
{
    if (mode.width == m_Params.Width && mode.height == m_Params.Height && mode.depth == m_Params.ColorDepth)
        return;
    m_Params.Width = mode.width;
    m_Params.Height = mode.height;
    m_Params.ColorDepth = mode.depth;
    m_bParamsChanged = 1;
}

void enDevice::ChangeTextureResolution(uint32_t divisor)
{
    if (divisor == m_Params.TexturesResolution)
        return;
    m_Params.TexturesResolution = divisor;
    m_bParamsChanged = 1;
}

void enDevice::ChangeTextureDepth(uint32_t depth)
{
    if (depth == m_Params.TexturesColorDepth)
        return;
    m_Params.TexturesColorDepth = depth;
    m_bParamsChanged = 1;
}

// Builds one power curve for all three channels over the full 16-bit range. With gamma 2, entry
// 128 becomes (128/255)^2 * 65535, cut to 16512, and entry 255 stays 65535. Gamma 1 gives a
// straight line; higher values darken the middle.
HRESULT enDevice::setGamma(float gamma)
{
    D3DGAMMARAMP ramp;
    for (int i = 0; i < 256; ++i) {
        WORD v = static_cast<WORD>(std::pow(i / 255.0f, gamma) * 65535.0f);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = v;
    }
    m_pd3dDevice->SetGammaRamp(0, &ramp);
    return 0;
}

// The cursor value is the index, so the order of the names matters. Anything outside 0 to 10 falls
// back to the pointer; a new name needs the limit raised too.
const char* enDevice::cursorFileName(int cursor)
{
    static const char* const names[] = {
        "cursor_pointer.tga",    "cursor_attack_1.tga",  "cursor_attack_2.tga",
        "cursor_attack_3.tga",   "cursor_attack_4.tga",  "cursor_attack_5.tga",
        "cursor_loadunit.tga",   "cursor_unload.tga",    "cursor_bombattack.tga",
        "cursor_changebase.tga", "cursor_move.tga",
    };
    return cursor >= 0 && cursor <= 10 ? names[cursor] : names[0];
}

// Sets the device's cursor and, when the engine has one, the cursor sprite from the same file
// name. Returns the previous cursor so that a caller can put it back.
STD_CURSOR enDevice::apiSetCursor(STD_CURSOR cursor)
{
    STD_CURSOR previous = m_CurrentCursor;
    if (cursor == previous)
        return previous;
    m_CurrentCursor = cursor;
    const char* name = cursorFileName(cursor);
    enDeviceUtil_SetDeviceCursor(m_pd3dDevice, name);
    enEngine* engine = enEngine::theEngine;
    if (engine && engine->pCursorSprite && engine->pResourceManager) {
        enResource* texture = nullptr;
        engine->pResourceManager->GetResource(name, &texture, 0, true);
        engine->pCursorSprite->Initialize(static_cast<enTexture*>(texture), nullptr);
        // The texture is held through a raw pointer, so its reference has to be dropped by hand,
        // and not before the sprite has been initialized with it.
        if (texture)
            intrusive_ptr_release(texture);
    }
    return previous;
}

int enDevice::saveBackBufferToFile()
{
    char name[32];
    // A negative number means none has been picked yet: names are probed from screen0000.jpg until
    // one cannot be opened. With 0000 and 0001 on disk this gives 2, and the next call takes 3
    // without probing.
    if (m_nScreenshot < 0) {
        for (m_nScreenshot = 0;; ++m_nScreenshot) {
            std::snprintf(name, sizeof name, "screen%04d.jpg", m_nScreenshot);
            FILE* f = std::fopen(name, "rb");
            if (!f)
                break;
            std::fclose(f);
        }
    } else {
        ++m_nScreenshot;
    }
    std::snprintf(name, sizeof name, "screen%04d.jpg", m_nScreenshot);
    UINT width = m_d3dsdBackBuffer.Width, height = m_d3dsdBackBuffer.Height;
    // The surface is kept between calls and replaced when the back buffer's size has changed. The
    // creation test below relies on SAFE_RELEASE clearing the pointer.
    if (m_pScreenshotSurface) {
        D3DSURFACE_DESC desc{};
        m_pScreenshotSurface->GetDesc(&desc);
        if (desc.Width != width || desc.Height != height)
            SAFE_RELEASE(m_pScreenshotSurface);
    }
    if (!m_pScreenshotSurface &&
        m_pd3dDevice->CreateImageSurface(width, height, D3DFMT_A8R8G8B8, &m_pScreenshotSurface) < 0)
        return -1;
    return m_pd3dDevice->GetFrontBuffer(m_pScreenshotSurface);
}

} // namespace Windows
