// Applying the settings sizes the renderer's land-lighting targets from the
// shadow quality and turns them on or off with the shadows switch.
#include "support/EngineGL.h"
#include "support/EngineTestValues.h"
#include "support/PrefsTestEnv.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Render-target formats are chosen from the Direct3D object.
class ShadowSettingsGL : public QueuedDraw {
protected:
    void Prepare() override
    {
        QueuedDraw::Prepare();
        owner->AttachDirect3D(d3d);
    }
};

} // namespace

TEST_F(ShadowSettingsGL, ApplyingSettingsSizesTheLandLightingTargets)
{
    PrefsTestEnv prefs;
    ParticleCapKept cap;
    const struct {
        int drawShadows, level;
        unsigned targets;
    } cases[] = {{1, 3, 7}, {1, 1, 9}, {0, 1, 0}, {1, 4, 6}};
    for (const auto& c : cases) {
        enEngineParams p = engine->Params;
        p.Width = p.Height = SIZE;
        p.FullScreen = 0;
        p.DrawShadows = c.drawShadows;
        p.ShadowsLevel = c.level;
        ASSERT_EQ(engine->ApplySettings(&p), 0);
        EXPECT_EQ(engine->pRenderer->bShadowsEnabled, c.drawShadows) << c.level;
        EXPECT_EQ(engine->pRenderer->nLandLighting, c.targets) << c.drawShadows << " " << c.level;
        EXPECT_TRUE(engine->pRenderer->pReflection);
    }
}
