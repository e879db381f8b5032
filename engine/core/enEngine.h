#pragma once
// The one engine object; it owns every engine service. Everything reaches it
// through enEngine::theEngine, which is null before it is made and after it
// is gone.

#include "engine/core/enEngineParams.h"

namespace Windows {

class enCamera;
class enMap;
class enFileSystemManager;
class enEffectsFactory;
class enSoundController;
class enSoundManager;
class enResourceManager;
class enTimer;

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
};

} // namespace Windows
