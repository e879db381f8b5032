// The factory's sprites, lights, light maps, beams, emitters, track marks
// and animated meshes: the class each type builds and what it takes from
// its record, and the records it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>

#include "engine/core/framework/enEngine.h"
#include "engine/effects/enDirectFireEffect.h"
#include "engine/effects/enDynamicGeometryEffect.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enLightSource.h"
#include "engine/effects/enOrientedSpriteEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enEffectsEmitter.h"
#include "engine/scene/enSceneClient.h"
#include "support/TestSupport.h"

using namespace Windows;

namespace {

// A game view that only keeps its list of lights.
class LightList : public enSceneClient {
public:
    // The list holds plain pointers and takes no reference, so an entry is good only while its
    // effect lives. An effect has to take itself off the list before it goes.
    void addLightSource(enEffect* light) override { lights.push_back(light); }
    void removeLightSource(enEffect* light) override { lights.remove(light); }
    std::list<enEffect*> lights;
};

// Gives each test an engine with its own factory, a bare node to hang effects on, and a light list
// registered as the game view. The view has to be in place before a light is made, since lights
// enter themselves in it.
class FactoryScene : public ::testing::Test {
protected:
    FactoryScene()
    {
        engine.pEffectsFactory = factory = new enEffectsFactory();
        node = new enDummyEffect();
        enSceneClient::Client = &view;
    }
    ~FactoryScene() override
    {
        // The effects go first, while the view is still registered: a light removed here calls
        // back into the view's list. Clearing the client before this would leave it no list to
        // leave.
        node->removeAllEffects();
        intrusive_ptr_release(node);
        enSceneClient::Client = nullptr;
    }
    // Returns a copy of the table's record, so changing it has no effect until it is handed to
    // setEffectDescription. The check is EXPECT because ASSERT returns without a value and cannot
    // stand in a function that returns one.
    enEffectsCreationParameters record(EN_EFFECT_TYPE type)
    {
        enEffectsCreationParameters r;
        EXPECT_EQ(factory->getEffectDescription(type, &r), 0);
        return r;
    }

    // Declaration order matters: cwd is built from folder's path, and the engine is built after
    // both, so it starts in the temporary folder. The view is declared before the engine and so
    // outlives it.
    korvane_test::TempDir folder;
    korvane_test::ScopedChdir cwd{folder.path()};
    LightList view;
    enEngine engine;
    enEffectsFactory* factory = nullptr;
    enDummyEffect* node = nullptr;
};

TEST_F(FactoryScene, ASpriteTakesItsQuadQueueLifeAndAnimationFromItsRecord)
{
    enEffectsCreationParameters r = record(79);
    EXPECT_EQ(r.ClassType, EN_EFFECTCLASS_ORIENTED_SPRITE);
    r.OrientedSprite.Width = 50;
    r.OrientedSprite.Height = 40;
    r.OrientedSprite.Centering = 1;
    r.OrientedSprite.AxisMode = 2;
    r.OrientedSprite.setOrientAxis(1, 0, 0);
    r.OrientedSprite.setBindAxis(0, -1, 0);
    r.OrientedSprite.AxesInOwnerSpace = 0;
    r.RenderQueue = 11;
    r.AnimateTexture = 1;
    r.Lifetime = 2.0f;
    r.setMaterialEmissiveColor(0.5f, 1, 0.7f, 0);
    // The factory builds from its table, not from r, so the edited copy must be stored before the
    // effect is asked for.
    ASSERT_EQ(factory->setEffectDescription(79, &r), 0);

    auto* sprite = dynamic_cast<enOrientedSpriteEffect*>(factory->apiAddEffect(79, node, nullptr));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getClassID(), ENCLASS_ORIENTEDSPRITE);
    EXPECT_EQ(sprite->pOwner, node);
    EXPECT_EQ(sprite->OrientationMode, EN_ORIENT_TWO_AXES);
    // Corner 2 lies the full width along the orient axis and the full height along the bind axis:
    // 50 x (1, 0, 0) + 40 x (0, -1, 0) = (50, -40).
    EXPECT_FLOAT_EQ(sprite->GetQuad()[2].x, 50.0f);
    EXPECT_FLOAT_EQ(sprite->GetQuad()[2].y, -40.0f);
    EXPECT_EQ(sprite->ShadingGroup.Material, 11);
    // setMaterialEmissiveColor takes alpha first: of (0.5, 1, 0.7, 0) the third value ends up as
    // green and the first as alpha.
    EXPECT_FLOAT_EQ(sprite->ShadingGroup.MaterialColors.Emissive.g, 0.7f);
    EXPECT_FLOAT_EQ(sprite->ShadingGroup.MaterialColors.Emissive.a, 0.5f);
    EXPECT_EQ(sprite->nEffectOption, 1);
    EXPECT_FLOAT_EQ(sprite->fLifetime, 2.0f);
}

TEST_F(FactoryScene, ALightJoinsTheViewsListWithItsGlowAndLeavesItWhenItGoes)
{
    enEffectsCreationParameters r = record(47);
    EXPECT_EQ(r.ClassType, EN_EFFECTCLASS_LIGHT_SOURCE);
    enLightDescription& d = r.Light.edit();
    // Empties the description taken from the table, so that the keys added below are the only ones
    // the interpolators hold.
    d = enLightDescription{};
    d.rangeInterpolator.Mode = 1;
    d.rangeInterpolator.addKey(0, 2400);
    d.rangeInterpolator.addKey(10, 0);
    for (enInterpolatorDescription* c : {&d.redInterpolator, &d.greenInterpolator, &d.blueInterpolator}) {
        // Both keys carry 10, which keeps the colour constant while the range falls.
        c->Mode = 1;
        c->addKey(0, 10);
        c->addKey(10, 10);
    }
    d.lightLifetime = 1000;
    ASSERT_EQ(factory->setEffectDescription(47, &r), 0);

    auto* light = dynamic_cast<enLightSource*>(factory->apiAddEffect(47, node, nullptr));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getClassID(), ENCLASS_LIGHTSOURCE);
    // Must stop the test on an empty list, because front() on one is undefined.
    ASSERT_EQ(view.lights.size(), 1u);
    EXPECT_EQ(view.lights.front(), light);
    enEffect* glow = light->apiFindEffect(enLightSource::GLOW_TYPE, 0);
    ASSERT_NE(dynamic_cast<enOrientedSpriteEffect*>(glow), nullptr);
    EXPECT_FLOAT_EQ(light->LightLifetime, 1000.0f);
    // Half way between the keys at 0 and 10 the range is half way from 2400 to 0, so 1200. The
    // glow has no range of its own and is expected to show the light's new value after the same
    // update.
    light->apiUpdate(5.0f);
    EXPECT_NEAR(light->Range, 1200.0f, 1e-2f);
    EXPECT_NEAR(glow->ShadingGroup.Extra[1], 1200.0f, 1e-2f);
    // The node held the light, so light and glow must not be used after this.
    node->removeAllEffects();
    EXPECT_TRUE(view.lights.empty());
}

TEST_F(FactoryScene, LightMapsBeamsAndEmittersAreBuiltWithTheirFixedValues)
{
    const struct {
        EN_EFFECT_TYPE type;
        float size;
        unsigned long colour;
    } maps[] = {{36, 100.0f, 0x80804040u}, {118, 50.0f, 0x00A0A080u}};
    // Size and colour differ by type, while the material is 9 for both.
    for (const auto& m : maps) {
        auto* map = dynamic_cast<enLigtMapEffect*>(factory->apiAddEffect(m.type, node, nullptr));
        ASSERT_NE(map, nullptr) << m.type;
        EXPECT_FLOAT_EQ(map->LightMapSize, m.size);
        EXPECT_EQ(map->LightMapColour, m.colour);
        EXPECT_EQ(map->ShadingGroup.Material, 9);
    }

    // The beam takes its target from the node's command during creation. The command is reset
    // straight after the call so that the emitter made below does not see a target.
    auto* target = new enDummyEffect();
    node->CurrentCommand.Target = target;
    auto* beam = dynamic_cast<enDirectFireEffect*>(factory->apiAddEffect(5, node, nullptr));
    node->CurrentCommand.Target = nullptr;
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->nScriptSet, enDirectFireEffect::SCRIPT_SET);
    EXPECT_EQ(beam->pOwner, node);
    EXPECT_EQ(beam->ShadingGroup.PrimCount, 12u);

    enEffectsCreationParameters r = record(287);
    EXPECT_EQ(r.ClassType, EN_EFFECTCLASS_EFFECTS_EMITTER);
    r.EmittedEffectType = 52;
    r.EmissionRate = 4.0f;
    ASSERT_EQ(factory->setEffectDescription(287, &r), 0);
    auto* emitter = dynamic_cast<enEffectsEmitter*>(factory->apiAddEffect(287, node, nullptr));
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->SpawnType, 52);
    EXPECT_FLOAT_EQ(emitter->Rate, 4.0f);
    // The factor is not set in the record here; it has to start at 1 so that the rate of 4 applies
    // unscaled.
    EXPECT_FLOAT_EQ(emitter->RateFactor, 1.0f);
    // Removes the beam before the test gives up its own reference to the target the beam was made
    // with.
    node->removeAllEffects();
    intrusive_ptr_release(target);
}

TEST_F(FactoryScene, TrackMarksTakeTheirRecordAndRefuseTooManyStepFrames)
{
    enEffectsCreationParameters r = record(296);
    EXPECT_EQ(r.GeometryKind, EN_GEOMETRY_STEP_EMITTER);
    r.StepLength = 12;
    r.StepWidth = 4;
    r.StepLifetime = 3;
    r.StepKeys[0] = {0, 1};
    r.StepKeys[1] = {3, 0};
    r.StepKeyCount = 2;
    ASSERT_EQ(factory->setEffectDescription(296, &r), 0);
    auto* marks = dynamic_cast<enDynamicGeometryEffect*>(factory->apiAddEffect(296, node, nullptr));
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->getClassID(), ENCLASS_DYNAMICGEOMETRY);
    EXPECT_EQ(marks->pOwner, node);
    EXPECT_EQ(marks->StepRows, 2u);
    // One behaviour key for each of the StepKeyCount entries filled in above.
    EXPECT_EQ(marks->BehaviorKeys.size(), 2u);

    // The frame count is not checked when the record is stored: setEffectDescription still returns
    // 0, and the refusal comes only when the effect is built.
    r.SyncToAnimation = 1;
    r.StepFrameCount = 10;
    ASSERT_EQ(factory->setEffectDescription(296, &r), 0);
    EXPECT_EQ(factory->apiAddEffect(296, node, nullptr), nullptr);
    // The largest 32-bit count: adding even 1 wraps it to 0, so a limit check that does arithmetic
    // on the count first could let it through.
    r.StepFrameCount = 0xFFFFFFFFu;
    ASSERT_EQ(factory->setEffectDescription(296, &r), 0);
    EXPECT_EQ(factory->apiAddEffect(296, node, nullptr), nullptr);
    // Only the first marks are there; neither refusal left a half-built child on the node.
    EXPECT_EQ(node->getChildren().size(), 1u);

    // An animated mesh that cannot be had makes nothing.
    EXPECT_EQ(record(66).GeometryKind, EN_GEOMETRY_ANIMATED);
    EXPECT_EQ(factory->apiAddEffect(66, node, nullptr), nullptr);
}

} // namespace
