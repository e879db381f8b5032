#pragma once
// The one engine object; it owns every engine service. Everything reaches it
// through enEngine::theEngine, which is null before it is made and after it
// is gone.

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>

#include "Shared/DirectXCompat/Direct3D/D3D8.h"
#include "engine/core/framework/enEngineParams.h"

namespace Windows {

class enCamera;
class enComplexSprite;
class enFont;
class enString;
class enDevice;
class enGUI;
class enGUIWindow;
class enInput;
class enRenderer;
class enMap;
class enFileSystemManager;
class enEffectsFactory;
class enSoundController;
class enSoundManager;
class enResourceManager;
class enTimer;

// One line of the statistics overlay: its text and where it is drawn.
struct enStatLine {
    char text[64];
    int x, y;
    bool shown;
};

// The sun: light direction, its material and an added colour.
struct enSceneDescription {
    float Direction[3];
    D3DMATERIAL8 Material;
    float Added[4];
};

class enEngine {
public:
    enEngine();
    enEngine(const enEngine&) = delete;
    enEngine& operator=(const enEngine&) = delete;
    // Window messages of the game window (from the shell's queue).
    virtual long MsgProc(HWND hWnd, unsigned message, unsigned wParam, long lParam);
    virtual ~enEngine();

    static enEngine* theEngine;
    // Copied into the profiler's status every pass.
    static int ProfilerStatus;
    // Caught failures of the frame steps over the whole run; more than
    // CRITICAL_ERROR_LIMIT end the process.
    static int something_wrong_happen_count;
    static const int CRITICAL_ERROR_LIMIT = 48;
    // How the process ends after too many failures; tests replace it.
    static void (*ExitProcess)(int status);

    // Start-up (enEngine_init.cpp): 0, or non-zero when the display device
    // could not be made (the message is logged; the engine must not run).
    int Initialize();
    int Run();
    // The frame loop (enEngine_loop.cpp); re-entrant.
    int MainLoop();
    // Ends the innermost MainLoop.
    void BreakLoop();
    // Ends every MainLoop; any thread.
    void quitRequested();
    void ProcessQueuedMessages();
    // One frame.
    int Render();
    // The shortest time of one pass of the frame loop: one refresh of the
    // display (60 Hz when the display does not tell); 0 without a device.
    double MinimumFrameTime() const;
    // The software cursor's sprite at the mouse; nothing for a hardware cursor.
    void drawCursor();
    // The resource cache when the engine has it and a Direct3D device; null
    // otherwise (drawables then keep their geometry in memory only).
    static enResourceManager* drawingCache();
    // The engine's services for the modules that draw, load and listen:
    // null while there is no engine or the service is not made yet.
    static enDevice* currentDevice() { return theEngine ? theEngine->pDevice : nullptr; }
    static enRenderer* currentRenderer() { return theEngine ? theEngine->pRenderer : nullptr; }
    static enResourceManager* currentResourceManager() { return theEngine ? theEngine->pResourceManager : nullptr; }
    static enCamera* currentMainCamera() { return theEngine ? theEngine->pMainCamera : nullptr; }
    static enMap* currentMap() { return theEngine ? theEngine->pMap : nullptr; }
    void drawStats();
    void Pause(int pause);
    bool isPaused() const { return bRunning == 0; }
    void SetAcquire(int acquire);
    int IsFullScreen() const;
    int IsWindowed() const { return IsFullScreen() ^ 1; }
    void grSetCursor(int cursor);
    int grReleaseDeviceObjects();
    int grRestoreDeviceObjects();
    int grDestroyDeviceObjects(int arg);
    int grCreateDeviceObjects(int arg);
    void grCleanup();
    void takeScreenShot() {}
    // The toolkit tells the engine how to reach it; null removes it.
    static void SetGUI(enGUI* gui) { pGUI = gui; }
    static enGUI* GetGUI() { return pGUI; }
    // Forwards a new screen size to the toolkit.
    void onChangeResolution(int width, int height);
    // Whether any MainLoop is running (for tests and the shell).
    size_t LoopDepth();

    // Input routing (enEngine_input.cpp).
    void HandleKeyboard();
    void HandleMouse();

    // Owned: the device; none until made.
    enDevice* pDevice = nullptr;
    // Owned: keyboard and mouse; none until made.
    enInput* pInput = nullptr;
    // Owned: the renderer; none until made.
    enRenderer* pRenderer = nullptr;
    // Owned (one reference): the software cursor.
    enComplexSprite* pCursorSprite = nullptr;
    // Owned: the sun record.
    enSceneDescription* pSun = nullptr;
    enCamera* pSecondCamera = nullptr;
    HWND hWnd = nullptr;
    HINSTANCE hInstance = nullptr;

    int b3DReady = 0;
    int bRunning = 0;
    int bMinimized = 0;
    std::atomic<int> bCloseRequested{0};
    std::atomic<int> bQuit{0};
    int bActive = 0;
    int nMeshInstances = 0, nUpdatedUnits = 0, nUpdatedEffects = 0, nEffects = 0, nUpdatedSurfaces = 0;
    int bUiOnly = 0;
    int bToggleUiOnly = 0;
    int nScreenshots = 0;
    int nVisiblePatches = 0;
    int bMergedBoxes = 1;
    int bRestoreStrings = 0;
    int bShowFps = 0;
    int bComposedShot = 0;
    float fComposedStep = 0.0061359233f;
    IDirect3DSurface8* pComposedSurface = nullptr;
    float fComposedScale = 1.0f;
    int nComposedColumn = 0;
    int bUseMovers = 1;
    // The frame-rate counter of the overlay.
    int nFPS = 0;
    // The statistics overlay of the last frame (entry 0 the frame rate);
    // the text strings that draw them read it.
    static const int INFO_LINES = 30;
    enStatLine Info[INFO_LINES] = {};
    // The strings that draw the overlay lines, in "systemfont10.fnt" (one
    // reference each); none until the engine has made them.
    enString* InfoStrings[INFO_LINES] = {};
    enFont* Font10 = nullptr;

    // Owned: the resource packs; none until the engine has opened them.
    enFileSystemManager* pFileSystemManager = nullptr;
    // Owned: the resource cache; none until the engine has made it.
    enResourceManager* pResourceManager = nullptr;
    // Owned; none until the engine has made its timer.
    enTimer* pTimer = nullptr;
    // Owned (one reference); the camera of the 3-D view. None until made.
    enCamera* pMainCamera = nullptr;
    // Not owned: the terrain of the map the 3-D view shows, which the
    // camera stands on; none while no map is shown.
    enMap* pMap = nullptr;

    // Settings (enEngine_settings.cpp).
    void ReadInitializationParameters();
    void readSoundSettings();
    int ApplySettings(const enEngineParams* p);
    // Every water surface of the shown world takes Params' water shading.
    void applyWaterType();
    // store false: the levels are not written to the settings (a screen
    // that lowers the music for a while and restores it).
    void applyVolume(const enEngineParams* p, bool store = true);
    // Playing and cached sounds take the levels of Params at once.
    void commitSoundLevels();
    void setGamma(float g);
    void restoreGamePlaySettings();
    void saveGamePlaySettings();
    void saveSettings();
    void initializePerformanceParams();
    void autoDetectPerformanceSettings();
    // One line about the machine, at most 254 characters and the zero.
    void getConfigString(char* out);

    // The settings in force and the LOW, MEDIUM and HIGH presets.
    enEngineParams Params{};
    enEngineParams PerformanceParams[3]{};
    int SpecialKeys = 0;
    // The machine the presets are chosen for; the device adds its facts.
    enMachineFacts Machine;
    // Made by the engine and never deleted by it; none until made.
    enEffectsFactory* pEffectsFactory = nullptr;
    // Owned; none until made, or when the sound device could not be had.
    enSoundManager* pSoundManager = nullptr;
    enSoundController* pSoundController = nullptr;

private:
    // One break flag per running MainLoop, innermost at the front. Quit
    // requests come from the shell's thread, so the list is locked.
    std::list<bool> lstBreakFlags;
    std::mutex mBreakFlagsMutex;
    bool loopShouldEnd();
    // One guarded frame step; a caught failure is logged with `failure`.
    template <class Step>
    void guarded(const char* failure, Step step);
    void framePass();
    // Sleeps out the rest of the pass's minimum frame time.
    void waitForFrameTime();
    void readInput();
    void routeButtons(enGUIWindow* top, POINT pt);
    void renderFrame();
    void renderScreenshots();
    void resetDevice();
    void initDevice();
    void initSun();
    void initSound();
    void warmUpSound();
    void setInfo(int entry, int x, int y, const char* format, long value);
    // The overlay's font and strings (enEngine_statistics.cpp).
    void initStatStrings();
    void releaseStatStrings();
    void fillDeviceStats();
    int nPausedCount = 0;
    bool bInsideRender = false;
    POINT CaptureCoord{0, 0};
    bool bCaptureCoordSet = false;
    unsigned nFpsStartTime = 0;
    int nFpsFrames = 0;
    std::chrono::steady_clock::time_point tNextFrame{};
    static enGUI* pGUI;
};

// The shell's quit path.
void engine_quitRequested();
// Forwards to enEngine::theEngine's MsgProc.
long WndProc(HWND hWnd, unsigned message, unsigned wParam, long lParam);

} // namespace Windows
