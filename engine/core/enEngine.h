#pragma once
// The one engine object; it owns every engine service. Everything reaches it
// through enEngine::theEngine, which is null before it is made and after it
// is gone.

namespace Windows {

class enCamera;
class enFileSystemManager;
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
};

} // namespace Windows
