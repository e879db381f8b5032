#pragma once
// The one engine object; it owns every engine service. Everything reaches it
// through enEngine::theEngine, which is null before it is made and after it
// is gone.

#include "engine/core/enEngineParams.h"

namespace Windows {

class enCamera;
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

    // Owned: the resource cache; none until the engine has made it.
    enResourceManager* pResourceManager = nullptr;
    // Owned; none until the engine has made its timer.
    enTimer* pTimer = nullptr;
    // Owned (one reference); the camera of the 3-D view. None until made.
    enCamera* pMainCamera = nullptr;
    // Made by the engine and never deleted by it; none until made.
    enEffectsFactory* pEffectsFactory = nullptr;
    // Owned; none until made, or when the sound device could not be had.
    enSoundManager* pSoundManager = nullptr;
    enSoundController* pSoundController = nullptr;
    // The settings in force.
    enEngineParams Params;
};

} // namespace Windows
