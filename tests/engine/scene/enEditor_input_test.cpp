// The effects editor driven by its mouse and keys over a small world: the
// single marker is moved, not placed twice, two banks of markers become a
// river when asked, the markers then leaving the world, and particles and
// track marks start where they are placed.

#include <list>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enDynamicGeometryEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "engine/scene/enEditor.h"
#include "SceneTestNodes.h"
#include "support/EngineTestValues.h"

using namespace Windows;

namespace {

const int KEY_R = 0x13;          // the scan code of R: build the river
// Types given test definitions: a particle system and track marks.
const EN_EFFECT_TYPE SMOKE = 700;
const EN_EFFECT_TYPE TRACKS = 701;

// A steady stream of still particles, many in a frame: each frame's
// particles are spread along the way the system moved in it.
enEffectsCreationParameters smokeRecord()
{
    enEffectsCreationParameters r;
    r.ClassType = 3;
    r.Lifetime = 1e10f;
    enParticleEmitter& e = r.ParticleEmitter.edit();
    enParticleLayer& l = e.Layers[0];
    l.emissionRate = 50000.0f;
    l.life = 0.1f;
    l.size = 1.0f;
    l.directionFrame = 1;
    e.layerCount = 1;
    return r;
}

// Marks 10 long laid by distance.
enEffectsCreationParameters tracksRecord()
{
    enEffectsCreationParameters r;
    r.ClassType = 2;
    r.GeometryKind = EN_GEOMETRY_STEP_EMITTER;
    r.StepLength = 10.0f;
    r.StepWidth = 3.0f;
    r.StepLifetime = 100.0f;
    r.StepKeys[0] = {0.0f, 1.0f};
    r.StepKeys[1] = {100.0f, 0.0f};
    r.StepKeyCount = 2;
    return r;
}

// A view whose mouse points at a chosen spot of the land.
class PointingWorld : public scene_test::SceneWorld {
public:
    int getMouseWorldPoint(D3DXVECTOR3* p) override
    {
        *p = mouse;
        return 1;
    }
    D3DXVECTOR3 mouse{0, 0, 0};
};

class EditorInput : public ::testing::Test {
protected:
    EditorInput()
    {
        engine.pEffectsFactory = new enEffectsFactory();
        engine.pInput = new enInput();
        // The markers as plain nodes.
        enEffectsCreationParameters plain;
        EXPECT_EQ(engine.pEffectsFactory->getEffectDescription(DUMMY, &plain), 0);
        for (EN_EFFECT_TYPE type : {enEditor::SINGLE_MARKER, enEditor::LEFT_BANK, enEditor::RIGHT_BANK})
            EXPECT_EQ(engine.pEffectsFactory->setEffectDescription(type, &plain), 0);
    }
    ~EditorInput() override
    {
        editor.reset();
        enEditor::leftBank.clear();
        enEditor::rightBank.clear();
    }

    std::list<enTransform*> placed(EN_EFFECT_TYPE type)
    {
        std::list<enTransform*> out;
        scene.world.getRoot()->findEffects(&out, type);
        return out;
    }
    // One frame with the left button newly down over (x, z).
    void clickAt(float x, float z)
    {
        scene.mouse = D3DXVECTOR3(x, 0, z);
        enMouse& mouse = engine.pInput->Mouse;
        mouse.prevButtons[0] = 0;
        mouse.rgbButtons[0] = 0x80;
        editor->ProcessInput();
        mouse.rgbButtons[0] = 0;
    }
    void press(int key)
    {
        enKeyboard& keys = engine.pInput->Keyboard;
        keys.prevKeys[key] = 0;
        keys.keys[key] = 0x80;
        editor->ProcessInput();
        keys.keys[key] = 0;
    }
    void select(EN_EFFECT_TYPE type)
    {
        for (auto e = editor->Entries.begin(); e != editor->Entries.end(); ++e)
            if (e->Type == type)
                editor->Current = e;
    }

    enEngine engine;
    PointingWorld scene;
    std::unique_ptr<enEditor> editor = std::make_unique<enEditor>();
};

} // namespace

TEST_F(EditorInput, TheSingleMarkerMovesWhereItIsPlacedAgain)
{
    editor->registerEffect(enEditor::SINGLE_MARKER, DUMMY);
    clickAt(100, -80);
    ASSERT_EQ(placed(enEditor::SINGLE_MARKER).size(), 1u);
    clickAt(300, -150);
    const std::list<enTransform*> markers = placed(enEditor::SINGLE_MARKER);
    ASSERT_EQ(markers.size(), 1u);
    D3DXVECTOR3 p;
    markers.front()->getLocalPosition(&p);
    EXPECT_FLOAT_EQ(p.x, 300.0f);
    EXPECT_FLOAT_EQ(p.z, -150.0f);
}

TEST_F(EditorInput, TwoBanksOfMarkersBecomeARiverAndLeaveTheWorld)
{
    editor->registerEffect(enEditor::LEFT_BANK, DUMMY);
    editor->registerEffect(enEditor::RIGHT_BANK, DUMMY);
    select(enEditor::LEFT_BANK);
    clickAt(100, -60);
    clickAt(300, -60);
    select(enEditor::RIGHT_BANK);
    clickAt(100, -120);
    // Banks of unequal length make nothing yet.
    press(KEY_R);
    EXPECT_TRUE(placed(enEditor::RIVER).empty());
    EXPECT_EQ(enEditor::leftBank.size(), 2u);

    clickAt(300, -120);
    press(KEY_R);
    EXPECT_EQ(placed(enEditor::RIVER).size(), 1u);
    EXPECT_TRUE(enEditor::leftBank.empty());
    EXPECT_TRUE(enEditor::rightBank.empty());
    EXPECT_TRUE(placed(enEditor::LEFT_BANK).empty());
    EXPECT_TRUE(placed(enEditor::RIGHT_BANK).empty());
}


// The factory makes them at the origin; placed far from it, their first
// frame neither spreads particles nor lays marks along the jump.
TEST_F(EditorInput, PlacedParticlesAndTrackMarksStartWhereTheyArePut)
{
    // Other tests may leave the settings' cap at 0, which makes no systems.
    const float cap = enSimpleParticleSystemEffect::intensityCap;
    enSimpleParticleSystemEffect::intensityCap = 1.0f;
    struct Restore {
        float cap;
        ~Restore() { enSimpleParticleSystemEffect::intensityCap = cap; }
    } restore{cap};
    const enEffectsCreationParameters smoke = smokeRecord(), tracks = tracksRecord();
    ASSERT_EQ(engine.pEffectsFactory->setEffectDescription(SMOKE, &smoke), 0);
    ASSERT_EQ(engine.pEffectsFactory->setEffectDescription(TRACKS, &tracks), 0);
    const D3DXVECTOR3 spot(300, 0, -150);

    editor->registerEffect(SMOKE, DUMMY);
    clickAt(spot.x, spot.z);
    const std::list<enTransform*> systems = placed(SMOKE);
    ASSERT_EQ(systems.size(), 1u);
    const auto* system = dynamic_cast<const enSimpleParticleSystemEffect*>(systems.front());
    ASSERT_NE(system, nullptr);
    ASSERT_GT(system->countAlive(0), 1u);
    for (uint32_t j = 0; j < system->State.Layers[0].ParticleCount; ++j) {
        const enSimpleParticle& p = system->getParticles()[j];
        if (p.FreeSlot)
            continue;
        const D3DXVECTOR3 off = p.ParticlePosition - spot;
        EXPECT_LT(D3DXVec3Length(&off), 0.01f) << "particle " << j;
    }

    editor->registerEffect(TRACKS, DUMMY);
    clickAt(spot.x, spot.z);
    const std::list<enTransform*> emitters = placed(TRACKS);
    ASSERT_EQ(emitters.size(), 1u);
    const auto* marks = dynamic_cast<const enDynamicGeometryEffect*>(emitters.front());
    ASSERT_NE(marks, nullptr);
    EXPECT_TRUE(marks->GetSteps().empty());
    EXPECT_FLOAT_EQ(marks->LastStepPosition.x, spot.x);
    EXPECT_FLOAT_EQ(marks->LastStepPosition.z, spot.z);
}
