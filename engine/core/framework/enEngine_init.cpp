// Start-up of the engine's services, in their fixed order.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Shared/WindowsCompat/Shell/WinMessages.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/input/enInput.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/core/framework/enTimer.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enTransform.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

const unsigned kPrioritySoundLevel = 2; // DSSCL_PRIORITY

} // namespace

// The order matters: the settings need the machine's facts, the timer needs the settings, and the
// device's cursor needs the resource manager, which comes after the packs. On failure it returns
// early, leaving the services made so far in place and the later ones null.
int enEngine::Initialize()
{
    CoInitialize(nullptr);
    startupWindowMessages();
    // The presets are chosen by the machine's facts (a test may have set
    // them already).
    if (Machine.nProcessors == 0)
        Machine = ReadMachineFacts();
    ReadInitializationParameters();

    pTimer = new enTimer();
    enTimer::Initialize(1);
    enTimer::apiStartTimer();
    enTimer::TimeScale = Params.timeScale;
    XSmartLog::WriteInfo("Timer initialized");
    // The script table is complete before any scene node exists.
    enTransform::InitializeScriptSets();

    pFileSystemManager = new enFileSystemManager("data\\*.dat");
    XSmartLog::WriteInfo("FileSystemManager created");
    pFileSystemManager->OpenOverridesFile("data\\overrides.dat");
    pResourceManager = new enResourceManager();
    XSmartLog::WriteInfo("ResourceManager created");

    initDevice();
    // The enDevice object exists even when no display device could be made, which is why other
    // methods test both pDevice and GetDevice().
    if (!pDevice->GetDevice()) {
        XSmartLog::WriteError("The display device could not be created; the engine cannot run.");
        std::fprintf(stderr, "Korvane: the display device could not be created; see the log.\n");
        return -1;
    }

    // The renderer's name can be asked for only now that the device exists, so it is not yet
    // filled in from here when the settings are read above.
    D3DADAPTER_IDENTIFIER8 adapter{};
    if (pDevice->GetD3D() && pDevice->GetD3D()->GetAdapterIdentifier(0, 0, &adapter) == 0)
        Machine.sRenderer = adapter.Description;

    pInput = new enInput();
    pInput->initialize(hWnd, hInstance);
    pRenderer = new enRenderer();
    pRenderer->Initialize();
    pEffectsFactory = new enEffectsFactory();
    pMainCamera = new enCamera();
    initSun();
    initSound();
    pSecondCamera = new enCamera();
    pSoundController = new enSoundController();
    // A copy is needed because ApplySettings clears the volumes in Params before it reads its
    // argument.
    enEngineParams copy = Params;
    ApplySettings(&copy);
    // The camera's limits as applying the settings set them: stored
    // settings hold none of their own.
    pMainCamera->MinLandClearance = Params.CameraMinDistance;
    pMainCamera->MaxHeight = Params.CameraMaxDistance;
    pMainCamera->MinPitch = Params.CameraMinPitch;
    pMainCamera->MaxPitch = Params.CameraMaxPitch;
    initStatStrings();
    // Comes after ApplySettings, so the effect level it saves and restores is the one in force.
    warmUpSound();
    // Start-up acts as if the window had just been activated: it sets bActive, acquires the input,
    // reads the sound settings and commits the levels. It stands last because those steps use the
    // services made above.
    MsgProc(nullptr, WM_ACTIVATEAPP, 1, 0);
    return 0;
}

// Needs pResourceManager for the cursor texture. It reports failure only through
// pDevice->GetDevice() staying null, and then there is no cursor sprite either.
void enEngine::initDevice()
{
    pDevice = new enDevice();
    // Only the full-screen flag comes from the settings here; resetDevice below brings the size,
    // colour depth and refresh rate from Params.
    enEngineInitializeParams init{static_cast<uint32_t>(Params.FullScreen), 320, 240, 16, 32, 0};
    pDevice->Initialize(&init);
    onChangeResolution(Params.Width, Params.Height);
    bRunning = 1;
    if (!pDevice->GetDevice())
        return;
    pCursorSprite = new enComplexSprite();
    resetDevice();
    pDevice->SetDeviceDefaultState();
    enResource* texture = nullptr;
    pResourceManager->GetResource("cursor_pointer.tga", &texture, 1, true);
    pCursorSprite->Initialize(static_cast<enTexture*>(texture), nullptr);
    pCursorSprite->SetMaterial(4);
    // Gives back the reference obtained from GetResource; the pointer is still null if the texture
    // was not delivered.
    if (texture)
        intrusive_ptr_release(texture);
}

// Starts from the device's current parameters, so a field not set here keeps its value. It does
// not test pDevice; callers make sure that the device exists.
void enEngine::resetDevice()
{
    enDeviceParams p = pDevice->GetParams();
    p.FullScreen = static_cast<uint32_t>(Params.FullScreen);
    p.vSync = static_cast<uint32_t>(Params.vSync);
    p.Width = static_cast<uint32_t>(Params.Width);
    p.Height = static_cast<uint32_t>(Params.Height);
    p.ColorDepth = static_cast<uint32_t>(Params.ColorDepth);
    p.TexturesColorDepth = static_cast<uint32_t>(Params.TexturesColorDepth);
    p.TexturesResolution = static_cast<uint32_t>(Params.TexturesResolution);
    p.RefreshRate = static_cast<uint32_t>(Params.RefreshRate);
    p.SoftwareCursor = static_cast<uint32_t>(Params.SoftwareCursor);
    pDevice->Reset(&p);
}

void enEngine::initSun()
{
    // The braces zero the whole record, so what is not set below, such as the specular colour and
    // three of the four Added values, is 0.
    pSun = new enSceneDescription{};
    // Scales the direction to length 1: the root of 1.64 is about 1.281, which gives (0.781,
    // 0.625, 0).
    float len = std::sqrt(1.0f * 1.0f + 0.8f * 0.8f);
    pSun->Direction[0] = 1.0f / len;
    pSun->Direction[1] = 0.8f / len;
    pSun->Direction[2] = 0.0f;
    pSun->Material.Ambient = {0.5f, 0.5f, 0.5f, 1.0f};
    pSun->Material.Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
    pSun->Material.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
    pSun->Added[2] = 0.7f;
}

void enEngine::initSound()
{
    pSoundManager = new enSoundManager();
    // hWnd must be set by now, and Params.Quality must already have been read from the settings.
    pSoundManager->Initialize(hWnd, kPrioritySoundLevel, 2, static_cast<DWORD>(Params.Quality), 16);
    pSoundManager->SetUseHardware(Params.UseHardware);
}

// Plays one effect at silence so its first real use does not stall.
void enEngine::warmUpSound()
{
    enResource* resource = nullptr;
    // A sound that cannot be loaded only skips the warm-up; start-up goes on without it.
    if (pResourceManager->GetResource("mortar_plazmaball_explode.wav", &resource, 0, true) != 0 || !resource)
        return;
    auto* sound = static_cast<enSoundBuffer*>(resource);
    int level = Params.FXLevel;
    Params.FXLevel = -10000;
    unsigned long handle = 0;
    sound->Play(&handle, 0, 0);
    // Stopped before the level is restored, so the effect is never heard at its real volume.
    sound->FullStop();
    Params.FXLevel = level;
    intrusive_ptr_release(resource);
}

} // namespace Windows
