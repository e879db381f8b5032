// Every sprite, light, emitter, track-mark and animated-mesh type of the
// table is made, updated and drawn; then sprite and track-mark records with
// random fields go through the same steps: nothing may crash or poison the
// numbers it hands on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enLightSource.h"
#include "engine/scene/enEffectParameters.h"
#include "include/helpers.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

using namespace Windows;

namespace {

// Sets up an engine with just a device, renderer, camera and factory, and a node to hang effects
// on. The target stands apart from the node, at (40, 0, 30).
class RandomRecords : public ::testing::Test {
protected:
    RandomRecords()
    {
        engine.pDevice = new enDevice();
        engine.pDevice->InitializeMaterials();
        engine.pRenderer = new enRenderer();
        engine.pMainCamera = new enCamera();
        engine.pEffectsFactory = factory = new enEffectsFactory();
        node = new enDummyEffect();
        target = new enDummyEffect();
        target->setLocalPosition(40, 0, 30);
    }
    // The node drops its effects and both dummies are released while the factory, renderer and
    // device still exist; those go afterwards, with the device last.
    ~RandomRecords() override
    {
        node->removeAllEffects();
        intrusive_ptr_release(node);
        intrusive_ptr_release(target);
        delete factory;
        engine.pEffectsFactory = nullptr;
        SAFE_RELEASE(engine.pMainCamera);
        SAFE_DELETE(engine.pRenderer);
        SAFE_DELETE(engine.pDevice);
    }

    // Makes the type on the node, then a few frames of update and drawing.
    void exercise(EN_EFFECT_TYPE type)
    {
        // Odd types are made with a target and even ones without, so a sweep over the table meets
        // both cases. The random test uses 79, which gets the target, and 296, which does not. The
        // field is cleared again right after creation.
        node->CurrentCommand.Target = (type % 2) ? target : nullptr;
        enEffect* e = factory->apiAddEffect(type, node, nullptr);
        node->CurrentCommand.Target = nullptr;
        // Held here too: a short-lived effect leaves the node within the frames.
        if (e)
            intrusive_ptr_add_ref(e);
        // The node moves from (0, 0, 0) to (37, 0, 11) and (74, 0, 22), so effects that depend on
        // their owner's movement have a distance to work with.
        for (int frame = 0; frame < 3; ++frame) {
            node->setLocalPosition(float(frame) * 37.0f, 0, float(frame) * 11.0f);
            node->apiUpdate(0.25f);
            node->ShadingGroup.PrimCount = 0;
            engine.pRenderer->apiAddShadingGroup(&node->ShadingGroup, 0, 1);
            engine.pRenderer->flushScene();
        }
        // Gives null for every effect that is not a light, which then skips the checks. An
        // infinite or NaN attenuation fails the first check, a negative one the second.
        if (auto* light = dynamic_cast<enLightSource*>(e)) {
            EXPECT_TRUE(std::isfinite(light->Attenuation2)) << type;
            EXPECT_GE(light->Attenuation2, 0.0f) << type;
        }
        // Takes the effects off the node before the extra reference is dropped, so the pointer
        // stays valid up to the release.
        node->removeAllEffects();
        if (e)
            intrusive_ptr_release(e);
    }

    // The order of these members matters: the working directory is set from the folder's path, so
    // the folder must be built first. Destruction runs in reverse, which ends the directory change
    // before the folder goes.
    korvane_test::TempDir folder;
    korvane_test::ScopedChdir cwd{folder.path()};
    korvane_test::LogCapture quiet{"\x01"};
    enEngine engine;
    enEffectsFactory* factory = nullptr;
    enDummyEffect* node = nullptr;
    enDummyEffect* target = nullptr;
};

TEST_F(RandomRecords, EveryTypeOfTheTablesFamiliesIsMadeUpdatedAndDrawn)
{
    int made = 0;
    for (int type = 0; type < EN_EFFECT_TYPES; ++type) {
        enEffectsCreationParameters r;
        // A nonzero result means that there is no description to look at, so the type is passed
        // over.
        if (factory->getEffectDescription(type, &r) != 0)
            continue;
        const bool ours = r.ClassType == EN_EFFECTCLASS_ORIENTED_SPRITE || r.ClassType == EN_EFFECTCLASS_LIGHT_SOURCE ||
                          r.ClassType == EN_EFFECTCLASS_EFFECTS_EMITTER ||
                          (r.ClassType == EN_EFFECTCLASS_GEOMETRY &&
                           (r.GeometryKind == EN_GEOMETRY_ANIMATED || r.GeometryKind == EN_GEOMETRY_STEP_EMITTER));
        if (!ours)
            continue;
        exercise(type);
        ++made;
    }
    // A lower bound of 64, one term for each family, so new definitions do not break it. It guards
    // against a filter that matches nothing and lets the test pass without making a single effect.
    EXPECT_GE(made, 29 + 23 + 6 + 6);
}

// One call in four returns a special value such as infinity, NaN or a huge or tiny number. The
// others spread evenly from (0 - 0.3) * 200 = -60 to (1 - 0.3) * 200 = 140, so negative sizes and
// lifetimes are common too.
float randomFloat()
{
    static const float specials[] = {0.0f, -1.0f, 1e-30f, 1e30f, std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::quiet_NaN(), -1e6f};
    if (std::rand() % 4 == 0)
        return specials[std::rand() % 7];
    return (float(std::rand()) / float(RAND_MAX) - 0.3f) * 200.0f;
}

TEST_F(RandomRecords, SpriteAndTrackRecordsWithRandomFieldsNeverCrash)
{
    // A fixed seed repeats the same sequence with the same C library, so a failing round can be
    // reproduced. Adding or removing a call to rand() changes all the values after it.
    std::srand(20261214);
    for (int round = 0; round < 300; ++round) {
        enEffectsCreationParameters sprite;
        ASSERT_EQ(factory->getEffectDescription(79, &sprite), 0);
        enOrientedSpriteEffectCreationParameters& s = sprite.OrientedSprite;
        // Subtracting after the remainder lets the choices fall below zero: this one runs from -1
        // to 3, the centering from -1 to 6, and the render queue from -2 to 22.
        s.AxisMode = std::rand() % 5 - 1;
        s.Width = randomFloat();
        s.Height = randomFloat();
        s.Centering = std::rand() % 8 - 1;
        s.setOrientAxis(randomFloat(), randomFloat(), randomFloat());
        s.setBindAxis(randomFloat(), randomFloat(), randomFloat());
        s.AimAtTarget = std::rand() % 2;
        s.AimPointType = std::rand() % 30 - 2;
        s.AxesInOwnerSpace = std::rand() % 2;
        sprite.RenderType = std::rand() % 3;
        sprite.RenderQueue = std::rand() % 25 - 2;
        sprite.LocalPositionType = std::rand() % 30 - 2;
        sprite.Lifetime = randomFloat();
        // Stores the record under the type number, so that the factory call inside exercise() can
        // make an effect from the random fields.
        ASSERT_EQ(factory->setEffectDescription(79, &sprite), 0);
        exercise(79);

        enEffectsCreationParameters marks;
        ASSERT_EQ(factory->getEffectDescription(296, &marks), 0);
        marks.StepLength = randomFloat();
        marks.StepWidth = randomFloat();
        marks.StepSpacing = randomFloat();
        marks.StepLifetime = randomFloat();
        // From 0 to 13, drawn separately from the keys. The loop below fills the whole array
        // whatever the count says, so an empty list of steps is tried as well.
        marks.StepKeyCount = uint32_t(std::rand() % 14);
        for (enTimedBehaviorKey& k : marks.StepKeys)
            k = {randomFloat(), randomFloat()};
        marks.SyncToAnimation = std::rand() % 2;
        marks.StepFrameCount = uint32_t(std::rand() % 14);
        for (float& f : marks.StepFrames)
            f = randomFloat();
        marks.Centred = std::rand() % 2;
        ASSERT_EQ(factory->setEffectDescription(296, &marks), 0);
        exercise(296);
    }
}

} // namespace
