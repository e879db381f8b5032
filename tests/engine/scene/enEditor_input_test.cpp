// The effects editor driven by its mouse and keys over a small world: the
// single marker is moved, not placed twice, and two banks of markers become
// a river when asked, the markers then leaving the world.

#include <list>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enEditor.h"
#include "SceneTestNodes.h"
#include "support/EngineTestValues.h"

using namespace Windows;

namespace {

const int KEY_R = 0x13;          // the scan code of R: build the river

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

