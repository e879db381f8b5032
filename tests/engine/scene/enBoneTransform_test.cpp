// The bone node: its 14 instructions over its child bones, its transforms
// attached and detached, the limit of child bones and its release.
#include <gtest/gtest.h>

#include "engine/effects/enTrajectoryEffect.h"
#include "support/LogCapture.h"
#include "UnitModelFixture.h"

using namespace Windows;
using namespace unit_test;
using korvane_test::AssertCapture;
using korvane_test::LogCapture;

namespace {

// Adds one model to the fixture, with direct pointers to the bones that take the instructions. The
// type-5 fire spots hang on the turret and the type-6 spot on the root, so the bone given an
// instruction decides which spots it can reach. The list of made models holds the reference on m;
// turret and root hold none.
class BoneInstructions : public UnitModels {
protected:
    void SetUp() override
    {
        // The base goes first: the model needs the files and factory definitions it sets up.
        UnitModels::SetUp();
        m = make();
        turret = m->getBone(1);
        root = m->getBone(0);
    }
    // A command number counts only while its script runs. The shots' scripts linger, so a fired
    // shot still reports ENCT_FIRE after the call returns. The node must not be null.
    static int running(enTransform* node) { return node->pRunningScript ? node->CurrentCommand.Command : 0; }
    enEffect* shotOn(unsigned bone, int type = SHOT) const { return m->getBone(bone)->apiFindEffect(type, 0); }

    enMeshInstance* m = nullptr;
    enBoneTransform* turret = nullptr;   // children: gun 2, fire spots 3 and 4
    enBoneTransform* root = nullptr;     // every bone below it, the second weapon's spot 5 among them
};

TEST_F(BoneInstructions, TheBoneCarriesOutFourteenTypesAndReturnsNoWait)
{
    unsigned n = 0;
    const EN_EFFECT_TYPE* types = enBoneTransform::ownInstructionTypes(&n);
    ASSERT_EQ(n, 14u);
    // Null parameters must be accepted by each type. The loading, firing and host tests below use
    // 6, 6 and 2 different types, again 14.
    for (unsigned i = 0; i < n; ++i)
        EXPECT_FALSE(turret->apiAddEffect(types[i], nullptr).isSet()) << types[i];
}

TEST_F(BoneInstructions, LoadingInstructionsPutShotsOnTheChildSpots)
{
    // The last three columns are the shots expected on each spot afterwards. Numbers count from
    // zero among the turret's type-5 children: 169 with 1 loads bone 4, and with 2 is past the end
    // and loads nothing.
    const struct {
        int type;
        int boneNumber;
        bool preload3;             // spot 3 already carries a shot
        int shots3, shots4, shots5;
    } cases[] = {
        {19, 0, false, 1, 1, 0},
        {68, 0, false, 0, 0, 1},
        {169, 1, false, 0, 1, 0},
        {169, 2, false, 0, 0, 0},
        {171, 0, false, 0, 0, 1},
        {198, 0, true, 1, 1, 0},   // only the empty spot gets one
        {199, 0, false, 0, 0, 1},
    };
    for (const auto& c : cases) {
        // Drops the shots of the row before, so it must precede the preload.
        m->removeAllEffects();
        if (c.preload3)
            m->getBone(3)->apiAddEffect(SHOT, nullptr);
        enEffectParameters p;
        p.BoneNumber = c.boneNumber;
        (c.type == 68 || c.type == 171 || c.type == 199 ? root : turret)->apiAddEffect(c.type, &p);
        EXPECT_EQ(count(m->getBone(3), SHOT), c.shots3) << c.type;
        EXPECT_EQ(count(m->getBone(4), SHOT), c.shots4) << c.type;
        EXPECT_EQ(count(m->getBone(5), SECOND_SHOT), c.shots5) << c.type;
    }
}

TEST_F(BoneInstructions, WithoutAShotTypeOnlyTheNumberedFormsTryToMakeOne)
{
    // The model already exists, so the last check holds only if the shot type is read when the
    // instruction runs, not when the model is made.
    enEffectsCreationParameters r = Model("unit.rmd");
    r.GunFireEffectType = 0;
    factory->setEffectDescription(MODEL, &r);
    AssertCapture asserts;
    for (int type : {19, 198})
        turret->apiAddEffect(type, nullptr);
    EXPECT_TRUE(asserts.lines.empty());
    // 169 does not test the type: type 0 reaches the factory, which has
    // no class for it.
    turret->apiAddEffect(169, nullptr);
    // Exactly one report: the numbered form tries a single spot, though the turret has two.
    EXPECT_EQ(asserts.count("Unknown effect type"), 1);
}

TEST_F(BoneInstructions, FiringInstructionsHandTheBonesCommandToTheShots)
{
    // All three spots are loaded first, so each row can also show that the wrong shots stay
    // silent.
    turret->apiAddEffect(19, nullptr);
    root->apiAddEffect(68, nullptr);
    turret->CurrentCommand.Command = ENCT_FIRE;
    root->CurrentCommand.Command = ENCT_FIRE;
    const struct {
        int type;
        int boneNumber;
        int hexX;
        bool fires3, fires4, fires5;
    } cases[] = {
        {20, 0, 0, true, true, false},
        {14, 0, 0, false, false, true},
        {62, 1, 0, false, true, false},
        {62, 2, 0, false, false, false},
        {362, 0, 1, false, true, false},
        {362, 0, 0, true, false, false},
        {63, 0, 0, false, false, true},
        {363, 0, 0, false, false, true},
    };
    for (const auto& c : cases) {
        // Ends the scripts started by the row before; they linger and would otherwise count as
        // fired again.
        for (unsigned b : {3u, 4u, 5u})
            if (enEffect* shot = shotOn(b, b == 5 ? SECOND_SHOT : SHOT))
                shot->flushCommandsList();
        enEffectParameters p;
        p.BoneNumber = c.boneNumber;
        // 62 takes its spot from the parameters, 362 from the command's HexX: with BoneNumber 0
        // and HexX 1, 362 fires bone 4.
        turret->CurrentCommand.HexX = root->CurrentCommand.HexX = c.hexX;
        const bool second = c.type == 14 || c.type == 63 || c.type == 363;
        (second ? root : turret)->apiAddEffect(c.type, &p);
        EXPECT_EQ(running(shotOn(3)), c.fires3 ? ENCT_FIRE : 0) << c.type;
        EXPECT_EQ(running(shotOn(4)), c.fires4 ? ENCT_FIRE : 0) << c.type;
        EXPECT_EQ(running(shotOn(5, SECOND_SHOT)), c.fires5 ? ENCT_FIRE : 0) << c.type;
    }
    // 62 looks for a projectile: the second spot's number with only the
    // first loaded fires nothing.
    m->removeAllEffects();
    m->getBone(3)->apiAddEffect(SHOT, nullptr);
    enEffectParameters p;
    p.BoneNumber = 1;
    turret->apiAddEffect(62, &p);
    EXPECT_EQ(running(shotOn(3)), 0);
}

TEST_F(BoneInstructions, HostMovesToTheNumberedSpotOrStays)
{
    enEffectParameters p;
    p.BoneNumber = 1;
    turret->apiAddEffect(190, &p);
    EXPECT_EQ(turret->CurrentCommand.Host, m->getBone(4));
    p.BoneNumber = 0;
    root->apiAddEffect(191, &p);
    EXPECT_EQ(root->CurrentCommand.Host, m->getBone(5));
    // A bone without such children keeps its host.
    enBoneTransform* spinner = m->getBone(7);
    // BoneNumber is 0 here, so it is the lack of children that is tested, not a number out of
    // range.
    spinner->apiAddEffect(190, &p);
    EXPECT_EQ(spinner->CurrentCommand.Host, spinner);
}

TEST_F(BoneInstructions, TransformsFollowTheModelWhileAttached)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, 0.7f);
    // A turn unlike the skeleton's matrix shows which of the two the getters return.
    turret->setLocalTransform(&turn);
    m->setLocalPosition(10, 0, 20);
    // Fills BoneMatrices, which the checks below compare with.
    m->recalculateSkelet(0.0f);
    D3DXMATRIX local, world, model, expected;
    turret->getLocalTransform(&local);
    EXPECT_TRUE(Near(local, m->BoneMatrices[1]));
    EXPECT_FALSE(Near(local, turn));
    turret->getWorldTransform(&world);
    m->getWorldTransform(&model);
    // Vectors are rows, so the bone's matrix comes first and the model's second.
    D3DXMatrixMultiply(&expected, &m->BoneMatrices[1], &model);
    EXPECT_TRUE(Near(world, expected));
    // Detached: LocalTransform is the world transform, and the bone still
    // knows its type and its children.
    turret->pOwner = nullptr;
    turret->getLocalTransform(&local);
    EXPECT_TRUE(Near(local, turn));
    turret->getWorldTransform(&world);
    EXPECT_TRUE(Near(world, turn));
    EXPECT_EQ(turret->getBoneType(), ENBT_ASSEMBLY_FIRST);
    EXPECT_EQ(turret->FindChildren(ENBT_GUN_FIRST, 0), m->getBone(2));
    // Put back so that the teardown finds the bone attached again.
    turret->pOwner = m;
    // An unmade bone has no type.
    auto* bare = new enBoneTransform();
    EXPECT_EQ(bare->BoneIndex, enBoneTransform::NO_INDEX);
    EXPECT_EQ(bare->getClassID(), ENCLASS_BONE);
    EXPECT_EQ(bare->getBoneType(), -1);
    EXPECT_EQ(bare->FindChildren(5, 0), nullptr);
    bare->apiAddEffect(19, nullptr);
    intrusive_ptr_release(bare);
}

TEST(enBoneTransform, AFortyFirstChildBoneIsRefused)
{
    LogCapture log("more than 40 child bones");
    auto* parent = new enBoneTransform();
    std::vector<enBoneTransform*> children;
    for (int i = 0; i < 41; ++i) {
        children.push_back(new enBoneTransform());
        children.back()->BoneIndex = i;
        // Indices 0 to 39 are accepted; 40, the 41st child, is refused and gives the single log
        // line.
        EXPECT_EQ(parent->addChildBone(children.back()), i < 40);
    }
    EXPECT_EQ(parent->ChildBoneCount, 40u);
    EXPECT_EQ(log.lines.size(), 1u);
    intrusive_ptr_release(parent);
    // The test holds its own reference on each child, the refused one included.
    for (enBoneTransform* c : children)
        intrusive_ptr_release(c);
}

TEST_F(BoneInstructions, ABoneHeldElsewhereOutlivesItsModelSafely)
{
    enBoneTransform* kept = turret;
    intrusive_ptr_add_ref(kept);
    m->removeAllEffects();
    // The test releases the model itself; left in the list, it would be released again in
    // TearDown.
    made.clear();
    intrusive_ptr_release(m);
    EXPECT_EQ(kept->getModel(), nullptr);
    EXPECT_EQ(kept->pOwner, nullptr);
    EXPECT_EQ(kept->getBoneType(), -1);
    D3DXMATRIX world;
    // No value is checked: the call only has to work without a model.
    kept->getWorldTransform(&world);
    EXPECT_EQ(kept->FindChildren(ENBT_GUN_FIRST, 0), nullptr);
    kept->apiAddEffect(20, nullptr);
    intrusive_ptr_release(kept);
}

} // namespace

namespace {

// The gun bones' motions the factory makes for a bone.
TEST_F(BoneInstructions, TheFactoryTurnsTheGunBelowABoneTowardsTheTarget)
{
    m->recalculateSkelet(0.0f);
    auto* target = new enDummyEffect();
    // The gun is two bones above the root, at height 2, so the target lies 100 up and 100 ahead of
    // it.
    target->setLocalPosition(0, 2 + 100, 100);   // 45 degrees above the gun
    turret->CurrentCommand.Target = target;
    enEffectParameters p;
    p.Value1 = 2.0f;
    auto* aim = dynamic_cast<enTrajectoryEffect*>(turret->apiAddEffect(40, &p).Effect);
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(aim->pOwner, m->getBone(2));
    EXPECT_EQ(aim->Shape, 1);
    EXPECT_EQ(aim->Speed, 2.0f);
    // The third row is the forward axis: 100 / sqrt(100 * 100 + 100 * 100) = 0.7071 for both up
    // and ahead. With no sideways offset, the first row stays (1, 0, 0).
    EXPECT_NEAR(aim->To._32, 0.70710677f, 1e-4f);
    EXPECT_NEAR(aim->To._33, 0.70710677f, 1e-4f);
    EXPECT_NEAR(aim->To._11, 1.0f, 1e-6f);
    // The tilted aim takes the higher of the two turned ones.
    p.Value2 = 4.0f;   // turned by 3.14 / 2
    auto* lob = dynamic_cast<enTrajectoryEffect*>(turret->apiAddEffect(56, &p).Effect);
    ASSERT_NE(lob, nullptr);
    EXPECT_GT(lob->To._32, 0.70710677f);

    // A bone without a gun turns itself, and says so.
    AssertCapture asserts;
    enBoneTransform* spinner = m->getBone(7);
    spinner->CurrentCommand.Target = target;
    auto* none = dynamic_cast<enTrajectoryEffect*>(spinner->apiAddEffect(40, &p).Effect);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->pOwner, spinner);
    EXPECT_EQ(asserts.count("No gun in BoneTransform"), 1);

    // The gun's own trajectory runs on the gun with the bone's command.
    turret->CurrentCommand.HexY = 3;
    auto* recoil = dynamic_cast<enTrajectoryEffect*>(turret->apiAddEffect(41, &p).Effect);
    ASSERT_NE(recoil, nullptr);
    EXPECT_EQ(recoil->pOwner, m->getBone(2));
    EXPECT_EQ(m->getBone(2)->CurrentCommand.HexY, 3);
    EXPECT_EQ(m->getBone(2)->CurrentCommand.Command, 0);
    EXPECT_EQ(m->getBone(2)->CurrentCommand.Host, m->getBone(2));
    // Unlike 40, 57 does not fall back on the bone itself when there is no gun.
    EXPECT_FALSE(spinner->apiAddEffect(57, &p).isSet());

    // Motions go first, then the commands' pointers, so that nothing still names the target when
    // its reference is released.
    m->removeAllEffects();
    turret->CurrentCommand.Target = nullptr;
    spinner->CurrentCommand.Target = nullptr;
    intrusive_ptr_release(target);
}

} // namespace
