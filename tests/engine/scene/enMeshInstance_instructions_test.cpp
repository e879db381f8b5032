// The unit model's 32 instructions: commands forwarded to bones, shots
// loaded, fired and taken off, spins, scatter and reassembly, placement,
// life and damage.
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/terrain/enMap.h"
#include "support/LogCapture.h"
#include "UnitModelFixture.h"

using namespace Windows;
using namespace unit_test;
using korvane_test::LogCapture;

namespace {

const int SPIN = 217;
const int CARRIER_SPIN = 72;
const int BONE_TURN = 22;

class ModelInstructions : public UnitModels {
protected:
    void SetUp() override
    {
        UnitModels::SetUp();
        // The instructions the model hands its bones become dummy children.
        for (int type : {SPIN, CARRIER_SPIN, BONE_TURN}) {
            enEffectsCreationParameters r = Dummy(0);
            factory->setEffectDescription(type, &r);
        }
        m = make();
        m->CurrentCommand.Command = ENCT_MOVE;
    }
    enBoneTransform* bone(unsigned i) const { return m->getBone(i); }
    // The command a bone (or any node) is running.
    static int running(enTransform* node) { return node->pRunningScript ? node->CurrentCommand.Command : 0; }

    enMeshInstance* m = nullptr;
};

TEST_F(ModelInstructions, TheModelCarriesOutThirtyTwoTypesAndReturnsNoWait)
{
    unsigned n = 0;
    const EN_EFFECT_TYPE* types = enMeshInstance::ownInstructionTypes(&n);
    ASSERT_EQ(n, 32u);
    for (unsigned i = 1; i < n; ++i)
        EXPECT_LT(types[i - 1], types[i]);
    for (unsigned i = 0; i < n; ++i) {
        enEffectParameters p;
        p.Radius = 10.0f;
        EXPECT_FALSE(m->apiAddEffect(types[i], &p).isSet()) << types[i];
    }
}

TEST_F(ModelInstructions, CommandsAreForwardedToTheAssembliesByTypeAndNumber)
{
    const struct {
        int type;
        int boneNumber;
        std::vector<unsigned> bones;   // bones that run the command
        int hexX;                      // the model's HexX afterwards (-1: unchanged)
    } cases[] = {
        {12, 0, {1, 14}, -1},
        {13, 0, {13}, -1},
        {366, 0, {1, 14}, 1},
        {367, 0, {13}, 0},
        {281, 0, {1}, 0},
        {281, 1, {14}, 1},
        {281, 2, {}, -1},
        {244, 0, {}, -1},   // counted from 1: 0 selects none
        {244, 1, {13}, 1},
        {244, 2, {}, -1},
    };
    for (const auto& c : cases) {
        m->flushCommandsList();
        m->CurrentCommand.Command = ENCT_MOVE;
        m->CurrentCommand.HexX = -1;
        enEffectParameters p;
        p.BoneNumber = c.boneNumber;
        m->apiAddEffect(c.type, &p);
        for (unsigned i = 0; i < m->getBoneCount(); ++i) {
            const bool expected = std::find(c.bones.begin(), c.bones.end(), i) != c.bones.end();
            EXPECT_EQ(running(bone(i)), expected ? ENCT_MOVE : 0) << c.type << "/" << c.boneNumber << " bone " << i;
        }
        EXPECT_EQ(m->CurrentCommand.HexX, c.hexX) << c.type;
    }
    // Each turret gets the number it was forwarded with.
    m->flushCommandsList();
    m->apiAddEffect(366, nullptr);
    EXPECT_EQ(bone(1)->CurrentCommand.HexX, 0);
    EXPECT_EQ(bone(14)->CurrentCommand.HexX, 1);
}

TEST_F(ModelInstructions, ShotsAreLoadedOnFreeFireSpotsOnly)
{
    // 19 and 68 load every spot of their weapon.
    m->apiAddEffect(19, nullptr);
    EXPECT_EQ(count(bone(3), SHOT) + count(bone(4), SHOT), 2);
    m->apiAddEffect(68, nullptr);
    EXPECT_EQ(count(bone(5), SECOND_SHOT), 1);
    m->removeAllEffects();

    // 170 loads one free spot per call, then nothing.
    for (int call = 1; call <= 3; ++call) {
        m->apiAddEffect(170, nullptr);
        EXPECT_EQ(count(bone(3), SHOT) + count(bone(4), SHOT), std::min(call, 2));
    }
    EXPECT_EQ(count(bone(3), SHOT), 1);
    // Its own shot type when the block names one.
    m->removeAllEffects();
    enEffectParameters p;
    p.BoneEffectType = SECOND_SHOT;
    m->apiAddEffect(170, &p);
    EXPECT_EQ(count(bone(3), SECOND_SHOT), 1);
    // 172: the second weapon, once.
    m->apiAddEffect(172, &p);
    m->apiAddEffect(172, nullptr);
    EXPECT_EQ(count(bone(5), SECOND_SHOT), 1);
    m->removeAllEffects();

    // 372: the spot numbered HexX; a number without a spot is logged.
    m->CurrentCommand.HexX = 1;
    m->apiAddEffect(372, nullptr);
    EXPECT_EQ(count(bone(4), SHOT), 1);
    EXPECT_EQ(count(bone(3), SHOT), 0);
    LogCapture log("no fire spot 5");
    m->CurrentCommand.HexX = 5;
    m->apiAddEffect(372, nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(ModelInstructions, LoadedShotsFireAndAreTakenOff)
{
    m->apiAddEffect(19, nullptr);
    m->apiAddEffect(68, nullptr);
    enEffect* first = bone(3)->apiFindEffect(SHOT, 0);
    enEffect* second = bone(4)->apiFindEffect(SHOT, 0);
    // 175: the first loaded spot's shot runs the model's command.
    m->CurrentCommand.Command = ENCT_FIRE;
    m->apiAddEffect(175, nullptr);
    EXPECT_EQ(running(first), ENCT_FIRE);
    EXPECT_EQ(running(second), 0);
    // 364: the spot numbered HexX.
    m->CurrentCommand.HexX = 1;
    m->apiAddEffect(364, nullptr);
    EXPECT_EQ(running(second), ENCT_FIRE);
    // 180 takes one shot off, 368 every one of the first weapon, 369 the second's.
    m->apiAddEffect(180, nullptr);
    EXPECT_EQ(count(bone(3), SHOT), 0);
    EXPECT_EQ(count(bone(4), SHOT), 1);
    m->apiAddEffect(368, nullptr);
    EXPECT_EQ(count(bone(3), SHOT) + count(bone(4), SHOT), 0);
    m->apiAddEffect(19, nullptr);
    m->apiAddEffect(368, nullptr);
    EXPECT_EQ(count(bone(3), SHOT) + count(bone(4), SHOT), 0);
    EXPECT_EQ(count(bone(5), SECOND_SHOT), 1);
    m->apiAddEffect(369, nullptr);
    EXPECT_EQ(count(bone(5), SECOND_SHOT), 0);
}

TEST_F(ModelInstructions, SpinsAndTurnsGoToTheirBonesAndWriteTheBlock)
{
    enEffectParameters p;
    m->apiAddEffect(73, &p);
    EXPECT_EQ(p.Value1, 6.0f);
    EXPECT_EQ(count(bone(9), CARRIER_SPIN), 1);
    m->apiAddEffect(74, nullptr);
    EXPECT_EQ(count(bone(9), CARRIER_SPIN), 0);

    std::srand(7);
    m->apiAddEffect(213, &p);
    EXPECT_EQ(count(bone(7), SPIN), 1);
    EXPECT_GE(std::fabs(p.Value1), 0.5f);
    EXPECT_LT(std::fabs(p.Value1), 1.5f);
    // 214 stops the first spinners and starts the second at 6.
    m->apiAddEffect(214, &p);
    EXPECT_EQ(count(bone(7), SPIN), 0);
    EXPECT_EQ(count(bone(8), SPIN), 1);
    EXPECT_EQ(p.Value1, 6.0f);
    m->apiAddEffect(216, nullptr);
    EXPECT_EQ(count(bone(8), SPIN), 0);
    p.Value1 = 0.0f;
    m->apiAddEffect(215, &p);
    EXPECT_EQ(count(bone(8), SPIN), 1);
    EXPECT_EQ(p.Value1, 6.0f);

    m->apiAddEffect(104, &p);
    EXPECT_EQ(count(bone(1), BONE_TURN) + count(bone(14), BONE_TURN), 2);

    // Without a block they are logged and do nothing.
    m->removeAllEffects();
    LogCapture log("needs a parameter block");
    for (int type : {73, 213, 214, 215})
        m->apiAddEffect(type, nullptr);
    EXPECT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(count(bone(7), SPIN) + count(bone(8), SPIN) + count(bone(9), CARRIER_SPIN), 0);
}

TEST_F(ModelInstructions, HostMovesToANumberedBoneOfAType)
{
    enEffectParameters p;
    p.BoneType = ENBT_FIRE_SPOT_FIRST;
    p.BoneNumber = 1;
    m->apiAddEffect(295, &p);
    EXPECT_EQ(m->CurrentCommand.Host, bone(4));
    p.BoneNumber = 2;
    m->apiAddEffect(295, &p);
    EXPECT_EQ(m->CurrentCommand.Host, bone(4));
    // What the script makes next hangs on that bone.
    m->apiAddEffect(SHOT, nullptr);
    EXPECT_EQ(count(bone(4), SHOT), 1);
}

class ModelOnLand : public ModelInstructions {
protected:
    void SetUp() override
    {
        world = std::make_unique<scene_test::SceneWorld>();
        ModelInstructions::SetUp();
        m->setLocalPosition(100, 0, -100);
        m->recalculateSkelet(0.0f);
    }
    void TearDown() override
    {
        ModelInstructions::TearDown();
        world.reset();
    }
    std::unique_ptr<scene_test::SceneWorld> world;
};

TEST_F(ModelOnLand, ScatterDetachesEveryBoneAndSendsItToTheLandNearby)
{
    std::vector<D3DXVECTOR3> before;
    for (unsigned i = 0; i < m->getBoneCount(); ++i) {
        D3DXVECTOR3 p;
        bone(i)->getWorldPosition(&p);
        before.push_back(p);
    }
    // A radius below 1 takes no random offset: every part is pushed by 2.
    enEffectParameters p;
    p.Radius = 0.5f;
    m->apiAddEffect(42, &p);
    for (unsigned i = 0; i < m->getBoneCount(); ++i) {
        enBoneTransform* b = bone(i);
        EXPECT_EQ(b->pOwner, nullptr) << i;
        EXPECT_EQ(b->pParent, m);
        // Bone 6 runs the table's set 92.
        if (i == 6)
            continue;
        ASSERT_EQ(running(b), ENCT_EXPLODE) << i;
        const D3DXVECTOR3 t = b->CurrentCommand.Point;
        EXPECT_FLOAT_EQ(t.x, before[i].x - 0.25f + 2.0f);
        EXPECT_FLOAT_EQ(t.z, before[i].z - 0.25f + 2.0f);
        EXPECT_FLOAT_EQ(t.y, world->map.getLandLevel(t.x, t.z));
    }
    // 128 puts them back and stands the model up.
    m->apiAddEffect(128, nullptr);
    for (unsigned i = 0; i < m->getBoneCount(); ++i)
        EXPECT_EQ(bone(i)->pOwner, m) << i;

    // With a radius the offsets stay within it (or are pushed past 5).
    m->flushCommandsList();
    p.Radius = 35.0f;
    m->apiAddEffect(42, &p);
    for (unsigned i = 0; i < m->getBoneCount(); ++i) {
        if (i == 6)
            continue;
        const D3DXVECTOR3 t = bone(i)->CurrentCommand.Point;
        EXPECT_LE(std::fabs(t.x - before[i].x), 17.5f + 17.0f + 2.0f) << i;
        EXPECT_LE(std::fabs(t.z - before[i].z), 17.5f + 17.0f + 2.0f) << i;
    }
    m->apiAddEffect(128, nullptr);
}

TEST_F(ModelOnLand, SinkingSendsEveryPartItsOwnSinkInstruction)
{
    m->apiAddEffect(433, nullptr);
    for (unsigned i = 0; i < m->getBoneCount(); ++i) {
        enBoneTransform* b = bone(i);
        EXPECT_EQ(b->pOwner, nullptr);
        if (i == 6)
            continue;
        ASSERT_EQ(running(b), ENCT_RUN_EFFECT);
        EXPECT_EQ(b->CurrentCommand.EffectType, 389);
        ASSERT_NE(b->CurrentCommand.Params, nullptr);
        EXPECT_EQ(b->CurrentCommand.Params->Value1, 0.5f);
        EXPECT_EQ(b->CurrentCommand.Params->Value2, 100.0f);
        EXPECT_EQ(b->CurrentCommand.Params->Value3, -40.0f);
    }
    m->apiAddEffect(128, nullptr);
}

TEST_F(ModelOnLand, PlacementAndBoneResetFollowTheCommand)
{
    m->CurrentCommand.Value = -1.0f;
    m->CurrentCommand.Point = D3DXVECTOR3(200, 0, -200);
    m->apiAddEffect(380, nullptr);
    D3DXVECTOR3 p;
    m->getLocalPosition(&p);
    EXPECT_EQ(p.x, 100.0f);
    m->CurrentCommand.Value = 0.0f;
    m->CurrentCommand.Point2 = D3DXVECTOR3(300, 0, -200);
    m->apiAddEffect(380, nullptr);
    m->getLocalPosition(&p);
    EXPECT_EQ(p.x, 200.0f);
    EXPECT_EQ(p.z, -200.0f);
    // Facing +x.
    EXPECT_NEAR(m->LocalTransform._31, 1.0f, 1e-4f);

    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, 1.0f);
    bone(1)->setLocalTransform(&turn);
    m->apiAddEffect(381, nullptr);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_TRUE(Near(bone(1)->LocalTransform, identity));
}

TEST_F(ModelInstructions, LifeAndDamageTrackTheUnitAndSendTheDeathCommandOnce)
{
    m->flushCommandsList();
    // 38: life 0.5 of 7 hit points.
    m->CurrentCommand.Value = 0.5f;
    m->CurrentCommand.IntValue = 7;
    m->apiAddEffect(38, nullptr);
    EXPECT_EQ(m->MaxLife, 7u);
    EXPECT_EQ(m->LifeAmount, 0.5f);
    EXPECT_EQ(m->DamageAmount, 1);
    // 225: damage beyond the life explodes the model once.
    m->CurrentCommand.Value = 0.8f;
    m->apiAddEffect(225, nullptr);
    EXPECT_FLOAT_EQ(m->LifeAmount, -0.3f);
    EXPECT_EQ(m->DamageAmount, 4);
    EXPECT_EQ(running(m), ENCT_EXPLODE);
    m->flushCommandsList();
    m->CurrentCommand.Value = 0.1f;
    m->apiAddEffect(225, nullptr);
    EXPECT_EQ(running(m), 0);
    // A positive life brings a destroyed model back together.
    bone(3)->pOwner = nullptr;
    m->CurrentCommand.Value = 1.0f;
    m->CurrentCommand.IntValue = 7;
    m->apiAddEffect(38, nullptr);
    EXPECT_EQ(m->DamageAmount, 0);
    EXPECT_EQ(m->LifeAmount, 1.0f);
    m->lua_applyDamage(0.25f);
    EXPECT_EQ(m->LifeAmount, 0.75f);
    m->lua_setLifeParams(9.7f, 0.3f);
    EXPECT_EQ(m->MaxLife, 9u);
    EXPECT_FLOAT_EQ(m->LifeAmount, 0.3f);
}

TEST_F(ModelInstructions, OtherTypesGoToTheNodeAndTheFactory)
{
    // 285 is swallowed; a node instruction runs on the model; a definition
    // is made under the command's host.
    m->apiAddEffect(285, nullptr);
    EXPECT_TRUE(m->getChildren().empty());
    m->apiAddEffect(28, nullptr);   // hide
    EXPECT_EQ(m->nFlags & 1, 0u);
    const enWait made = m->apiAddEffect(FIRE, nullptr);
    EXPECT_TRUE(made.isSet());
    EXPECT_EQ(count(m, FIRE), 1);
}

} // namespace
