#pragma once
// The one engine object; it owns every engine service. Everything reaches it
// through enEngine::theEngine, which is null before it is made and after it
// is gone.

#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/enEngineParams.h"

namespace Windows {

class enCamera;
class enComplexSprite;
class enDevice;
class enRenderer;
class enMap;
class enFileSystemManager;
class enEffectsFactory;
class enSoundController;
class enSoundManager;
class enResourceManager;
class enTimer;

// The sun: light direction, its material and an added colour, read by the
// renderer and the shader programs.
struct enSceneDescription {
    float Direction[3];
    D3DMATERIAL8 Material;
    float AddedColor[4];
};

class enEngine {
public:
    enEngine();
    enEngine(const enEngine&) = delete;
    enEngine& operator=(const enEngine&) = delete;
    virtual ~enEngine();

    static enEngine* theEngine;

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
    void applyVolume(const enEngineParams* p);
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

    // The device owner, the renderer and the sun; none until made.
    enDevice* pDevice = nullptr;
    enRenderer* pRenderer = nullptr;
    enSceneDescription* pSun = nullptr;
    // The software mouse cursor; none until made.
    enComplexSprite* pCursorSprite = nullptr;
    // While set the renderer accepts only queue-9 groups.
    int bUiOnly = 0;
    int bComposedShot = 0;
    // Raised by a device reset: text strings are rebuilt at the next frame.
    int bRestoreStrings = 0;
};

} // namespace Windows
