// The effects factory: its three ways in, the refusals, the record of an
// effect made from a copy, and the types that need an owner, a target or
// the game view.

#include <climits>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enRenderModifierEffect.h"
#include "engine/effects/enTimerEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "support/EngineTestValues.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

using namespace Windows;
using korvane_test::AssertCapture;
using korvane_test::LogCapture;

namespace {

// Types of the definition table the tests lean on.
const EN_EFFECT_TYPE TIMER = 11;       // built in code
const EN_EFFECT_TYPE HEX_TIMER = 18;   // built in code, needs an owner
const EN_EFFECT_TYPE FACE_TARGET = 65; // needs an owner with a target
const EN_EFFECT_TYPE ROBOT = 82;       // a unit model: needs the game view

class Factory : public ::testing::Test {
protected:
    Factory()
    {
        // No settings file: "ShowAI" reads 0.
        engine.pEffectsFactory = factory = new enEffectsFactory();
        node = new enDummyEffect();
    }
    ~Factory() override
    {
        node->removeAllEffects();
        intrusive_ptr_release(node);
    }

    korvane_test::TempDir folder;
    korvane_test::ScopedChdir cwd{folder.path()};
    enEngine engine;
    enEffectsFactory* factory = nullptr;
    enDummyEffect* node = nullptr;
};

TEST_F(Factory, AnInstructionPutsTheEffectAtTheFrontOfTheHostsChildren)
{
    enEffect* first = factory->apiAddEffect(DUMMY, node, nullptr);
    enEffect* second = factory->apiAddEffect(DUMMY, node, nullptr);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(node->getChildren().size(), 2u);
    EXPECT_EQ(node->getChildren().front(), second);
    EXPECT_EQ(node->apiFindEffect(DUMMY, 0), second);
    // The list holds the only reference.
    EXPECT_EQ(second->GetRefCount(), 1u);
    EXPECT_EQ(second->pOwner, node);
    EXPECT_EQ(second->nEffectType, DUMMY);
    EXPECT_EQ(second->nScriptSet, 23);

    // A script that moved its host makes its effects there.
    auto* other = new enDummyEffect();
    node->CurrentCommand.Host = other;
    enEffectParameters p;
    p.Time = 2.0f;
    p.TimerCount = 3;
    auto* timer = dynamic_cast<enTimerEffect*>(factory->apiAddEffect(TIMER, node, &p));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(other->getChildren().front(), timer);
    EXPECT_EQ(node->getChildren().size(), 2u);
    // A timer hangs on no owner.
    EXPECT_EQ(timer->pOwner, nullptr);
    EXPECT_FLOAT_EQ(timer->Period, 2.0f);
    EXPECT_EQ(timer->RemainingPeriods, 3);
    node->CurrentCommand.Host = node;
    other->removeAllEffects();
    intrusive_ptr_release(other);
}

TEST_F(Factory, CreationByTypeWithoutANodeHandsTheReferenceToTheCaller)
{
    enEffect* wire = factory->apiAddEffect(1, nullptr, nullptr);
    auto* modifier = dynamic_cast<enRenderModifierEffect*>(wire);
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(modifier->RenderStateCount, 1u);
    EXPECT_EQ(modifier->RenderStateTypes[0], D3DRS_FILLMODE);
    EXPECT_EQ(modifier->RenderStateValues[0], 2u);
    EXPECT_EQ(wire->GetRefCount(), 1u);
    EXPECT_EQ(wire->pOwner, nullptr);
    intrusive_ptr_release(wire);

    // The hex timer lengthens its period by the owner's command.
    node->CurrentCommand.HexX = 3;
    enEffectParameters p;
    p.Time = 1.0f;
    p.TimeStep = 0.5f;
    auto* timer = dynamic_cast<enTimerEffect*>(factory->CreateEffect(HEX_TIMER, node, &p));
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->Period, 2.5f);
    EXPECT_EQ(timer->RemainingPeriods, 1);
    EXPECT_TRUE(node->getChildren().empty());
    intrusive_ptr_release(timer);
}

TEST_F(Factory, ACopiedRecordMakesAnEffectOfItsOwnAndLeavesTheTable)
{
    enEffectsCreationParameters record;
    ASSERT_EQ(factory->getEffectDescription(DUMMY, &record), 0);
    record.ScriptSet = 7;
    record.LocalPosition = D3DXVECTOR3(1, 2, 3);
    enEffect* effect = factory->CreateEffect(&record, node, nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_GE(effect->nEffectType, enEffectsFactory::FIRST_SCRATCH_TYPE);
    EXPECT_EQ(effect->nScriptSet, 7);
    D3DXVECTOR3 at;
    effect->getLocalPosition(&at);
    EXPECT_EQ(at, D3DXVECTOR3(1, 2, 3));
    // Later lookups of the effect's type find the copy.
    EXPECT_EQ(factory->getEffectClassType(effect->nEffectType), EN_EFFECTCLASS_GEOMETRY);
    EXPECT_EQ(factory->getEffectUsageType(effect->nEffectType), EN_EFFECTUSAGE_PROJECTILE);
    // The caller's record and the table stay as they were.
    EXPECT_EQ(record.ScriptSet, 7);
    EXPECT_EQ(factory->getRecord(DUMMY)->ScriptSet, 23);
    EXPECT_EQ(factory->getRecord(DUMMY)->LocalPosition, D3DXVECTOR3(0, 0, 0));
    intrusive_ptr_release(effect);
}

// The record's offset is added to the point of the owner's box its local
// position type names; the origin type takes the offset alone and the
// factory's own type the parameters' position.
TEST_F(Factory, AnEffectIsPlacedAtItsOwnersBoxPointPlusTheOffset)
{
    node->getBoundingBox()->setCorners(D3DXVECTOR3(-1, 0, -3), D3DXVECTOR3(2, 4, 5));
    enEffectParameters params;
    params.Position[0] = 7;
    params.Position[1] = 8;
    params.Position[2] = 9;
    const struct Case {
        EN_LOCALPOSITION_TYPE type;
        D3DXVECTOR3 at;
    } cases[] = {
        {ENLOCALPOS_ORIGIN, {10, 20, 30}},
        {ENLOCALPOS_BBOX_TOP, {10.5f, 24, 31}},
        {ENLOCALPOS_BBOX_CORNER0, {12, 24, 35}},
        {ENLOCALPOS_BBOX_LEFT, {9, 22, 31}},
        {ENLOCALPOS_GROUND_FRONT, {10.5f, 20, 35}},
        {ENLOCALPOS_FACTORY, {7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        enEffectsCreationParameters record;
        ASSERT_EQ(factory->getEffectDescription(DUMMY, &record), 0);
        record.LocalPositionType = c.type;
        record.LocalPosition = D3DXVECTOR3(10, 20, 30);
        enEffect* effect = factory->CreateEffect(&record, node, &params);
        ASSERT_NE(effect, nullptr);
        D3DXVECTOR3 at;
        effect->getLocalPosition(&at);
        EXPECT_NEAR(at.x, c.at.x, 1e-4f);
        EXPECT_NEAR(at.y, c.at.y, 1e-4f);
        EXPECT_NEAR(at.z, c.at.z, 1e-4f);
        intrusive_ptr_release(effect);
    }
}

// Each copy is the effect's own: a later copy never changes an earlier
// effect, and a record goes once nothing holds its effect.
TEST_F(Factory, EveryEffectMadeFromACopyKeepsItsOwnRecord)
{
    enEffectsCreationParameters record;
    ASSERT_EQ(factory->getEffectDescription(DUMMY, &record), 0);
    record.ScriptSet = 7;
    enEffect* first = factory->CreateEffect(&record, nullptr, nullptr);
    record.ScriptSet = 9;
    record.UsageType = EN_EFFECTUSAGE_NONE;
    enEffect* second = factory->CreateEffect(&record, nullptr, nullptr);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first->nEffectType, second->nEffectType);
    EXPECT_EQ(factory->getRecord(first->nEffectType)->ScriptSet, 7);
    EXPECT_EQ(factory->getEffectUsageType(first->nEffectType), EN_EFFECTUSAGE_PROJECTILE);
    EXPECT_EQ(factory->getRecord(second->nEffectType)->ScriptSet, 9);
    EXPECT_EQ(factory->getEffectUsageType(second->nEffectType), EN_EFFECTUSAGE_NONE);
    EXPECT_EQ(factory->getCopiedRecordCount(), 2u);

    const int firstType = first->nEffectType;
    intrusive_ptr_release(first);
    factory->updateCreatedEffects();
    EXPECT_EQ(factory->getCopiedRecordCount(), 1u);
    EXPECT_EQ(factory->getRecord(firstType), nullptr);
    EXPECT_EQ(factory->getRecord(second->nEffectType)->ScriptSet, 9);
    intrusive_ptr_release(second);
    factory->updateCreatedEffects();
    EXPECT_EQ(factory->getCopiedRecordCount(), 0u);
}

// A refused copy leaves nothing behind.
TEST_F(Factory, ACopyThatBuildsNothingIsDropped)
{
    enEffectsCreationParameters record;
    ASSERT_EQ(factory->getEffectDescription(0, &record), 0);
    AssertCapture asserts;
    EXPECT_EQ(factory->CreateEffect(&record, nullptr, nullptr), nullptr);
    EXPECT_EQ(factory->CreateEffect(static_cast<const enEffectsCreationParameters*>(nullptr), nullptr, nullptr),
              nullptr);
    EXPECT_EQ(factory->getCopiedRecordCount(), 0u);
}

TEST_F(Factory, TypesOutsideTheTableAreRefused)
{
    enEffectsCreationParameters record;
    record.ScriptSet = 5;
    for (EN_EFFECT_TYPE type : {-1, INT_MIN, EN_EFFECT_TYPES, 5000, INT_MAX}) {
        SCOPED_TRACE(type);
        LogCapture log;
        EXPECT_EQ(factory->apiAddEffect(type, node, nullptr), nullptr);
        EXPECT_EQ(factory->CreateEffect(type, nullptr, nullptr), nullptr);
        EXPECT_EQ(log.count("outside"), 2);
        EXPECT_EQ(factory->getEffectDescription(type, &record), -1);
        EXPECT_EQ(factory->setEffectDescription(type, &record), -1);
        EXPECT_EQ(record.ScriptSet, 5);
        EXPECT_EQ(factory->getEffectClassType(type), 0);
        EXPECT_EQ(factory->getEffectUsageType(type), 0);
    }
    EXPECT_TRUE(node->getChildren().empty());
}

TEST_F(Factory, ATypeWithoutAClassIsReportedAndGivesNull)
{
    AssertCapture asserts;
    EXPECT_EQ(factory->apiAddEffect(0, node, nullptr), nullptr);
    EXPECT_EQ(asserts.count("Unknown effect type!!! time to crash..."), 1);
    EXPECT_TRUE(node->getChildren().empty());
}

TEST_F(Factory, TheAILabelNeedsTheShowAISetting)
{
    EXPECT_EQ(factory->apiAddEffect(75, node, nullptr), nullptr);
    EXPECT_TRUE(node->getChildren().empty());
    // The setting is read once: setting it later changes nothing.
    korvane_test::writeFile(folder.file("settings.ini"), "[Misc]\r\nShowAI=1\r\n");
    EXPECT_EQ(factory->apiAddEffect(75, node, nullptr), nullptr);
    EXPECT_TRUE(node->getChildren().empty());
}

// Types 18, 65 and unit models need an owner, its target or the game
// view; without them nothing is made and a line says why.
TEST_F(Factory, MissingOwnerTargetOrViewGivesNullWithALogLine)
{
    struct Case {
        const char* name;
        EN_EFFECT_TYPE type;
        bool withOwner;
    };
    const Case cases[] = {
        {"hex timer without owner", HEX_TIMER, false},
        {"facing without owner", FACE_TARGET, false},
        {"facing without target", FACE_TARGET, true},
        {"unit model without view", ROBOT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log("nothing is created");
        EXPECT_EQ(factory->CreateEffect(c.type, c.withOwner ? node : nullptr, nullptr), nullptr);
        EXPECT_EQ(log.lines.size(), 1u);
    }
}

TEST_F(Factory, ADescriptionCopiedOutAndBackLeavesTheTable)
{
    enEffectsCreationParameters record;
    ASSERT_EQ(factory->getEffectDescription(DUMMY, &record), 0);
    record.ScriptSet = 40;
    EXPECT_EQ(factory->getRecord(DUMMY)->ScriptSet, 23);
    ASSERT_EQ(factory->setEffectDescription(DUMMY, &record), 0);
    EXPECT_EQ(factory->getRecord(DUMMY)->ScriptSet, 40);
}

} // namespace
