// A frame whose drawing throws after it queued a group: the queues are
// empty afterwards and the next frame renders without a recursion report.
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enCamera.h"
#include "include/helpers.h"
#include "support/LogCapture.h"
#include "tests/engine/core/device/RecordingDevice.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Queues one group of the scene, then fails while `fail` is set.
class FailingClient : public enRenderClient {
public:
    bool isGameRunning() override { return false; }
    bool isMapLoaded() override { return false; }
    void updateCamera() override {}
    void drawWindows() override
    {
        // Queued before the throw, so the renderer already holds a group when the drawing fails.
        enEngine::theEngine->pRenderer->apiAddShadingGroup(&group, 1, 0);
        ++drawn;
        if (fail)
            throw std::runtime_error("drawing failed");
    }
    enLightSource* getNearestSource(const D3DXVECTOR3&, float* distance) override
    {
        *distance = 1e10f;
        return nullptr;
    }
    enShadingGroup group;
    bool fail = true;
    int drawn = 0;
};

class FailingFrame : public ::testing::Test {
protected:
    FailingFrame()
    {
        engine.pDevice = new enDevice();
        engine.pDevice->AttachDevice(&device, 800, 600);
        engine.pDevice->InitializeMaterials();
        engine.pMainCamera = new enCamera();
        engine.pRenderer = new enRenderer();
        client.group.Material = 0;
        client.group.PrimCount = 2;
        previous = enRenderer::Client;
        enRenderer::Client = &client;
    }
    ~FailingFrame() override
    {
        // Runs before the members are destroyed, so the static pointer does not outlive the client
        // it points to.
        enRenderer::Client = previous;
        SAFE_DELETE(engine.pRenderer);
        SAFE_DELETE(engine.pDevice);
    }
    // Adds up the groups waiting in the renderer's queues, so zero means that no queue kept one.
    uint32_t queued() const
    {
        uint32_t n = 0;
        for (int q = 0; q < enRenderer::QUEUES; ++q)
            n += engine.pRenderer->GetQueueCount(q);
        return n;
    }

    RecordingDevice device;
    enEngine engine;
    FailingClient client;
    enRenderClient* previous = nullptr;
};

} // namespace

TEST_F(FailingFrame, LeavesNoQueuedGroupAndTheNextFrameRenders)
{
    AssertCapture asserts;
    EXPECT_THROW(engine.Render(), std::runtime_error);
    // Shows that drawWindows got past queueing its group before it threw; without this, empty
    // queues would prove nothing about the clean-up.
    ASSERT_EQ(client.drawn, 1);
    EXPECT_EQ(queued(), 0u);

    client.fail = false;
    // The same engine and renderer draw again, so state left over from the failed frame would show
    // up here or in the captured lines.
    EXPECT_EQ(engine.Render(), 0);
    EXPECT_EQ(client.drawn, 2);
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(asserts.lines.empty()) << asserts.lines.front();
}
