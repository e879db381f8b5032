#pragma once
// The engine fixture with a renderer and its vertex programs, drawing into
// a black window.

#include "EngineGLFixture.h"
#include "engine/core/render/enRenderer.h"

namespace korvane_test {

// An engine with a renderer, drawing into a black window.
class QueuedDraw : public EngineGL {
protected:
    void SetUp() override
    {
        EngineGL::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        owner->InitializeVertexShaders();
        engine->pRenderer = new Windows::enRenderer();
        owner->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    }
    void TearDown() override
    {
        if (engine)
            SAFE_DELETE(engine->pRenderer);
        EngineGL::TearDown();
    }
    void frame()
    {
        owner->apiBeginScene();
        owner->apiClear();
        engine->pRenderer->apiDrawScene(0);
    }
};

} // namespace korvane_test
