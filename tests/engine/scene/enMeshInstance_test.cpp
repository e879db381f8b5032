// The unit model: its bone nodes, the skeleton step, the bone palette, the
// shadow's land regions, life, the burning effect, the hit-point label and
// the searches that fan out over the bones.
#include <gtest/gtest.h>

#include "engine/core/text/enFont.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/terrain/TerrainStream.h"
#include "support/LogCapture.h"
#include "UnitModelFixture.h"

using namespace Windows;
using namespace unit_test;
using korvane_test::AssertCapture;
using korvane_test::LogCapture;

namespace {

// An effect that keeps the last strength it was given.
class Burning : public enEffect {
public:
    explicit Burning(int type) { nEffectType = type; }
    void setIntensity(float v) override { intensity = v; }
    float intensity = -1.0f;
};

template <class T>
T* Adopt(enTransform& parent, T* child)
{
    parent.apiAddEffect(child);
    intrusive_ptr_release(child);
    return child;
}

D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    D3DXMATRIX out;
    return *D3DXMatrixMultiply(&out, &a, &b);
}

D3DXMATRIX Transposed(const D3DXMATRIX& m)
{
    D3DXMATRIX out;
    return *D3DXMatrixTranspose(&out, &m);
}

const D3DXMATRIX& PaletteAt(const enShadingGroup& g, unsigned i)
{
    return *reinterpret_cast<const D3DXMATRIX*>(g.pBones + 16 * i);
}

using UnitModel = UnitModels;

TEST_F(UnitModel, SetUpMakesABoneNodePerMeshBoneWithItsScriptSetAndChildren)
{
    enMeshInstance* m = make();
    ASSERT_TRUE(m->isValid());
    EXPECT_EQ(m->getClassID(), ENCLASS_MESHINSTANCE);
    EXPECT_EQ(m->nID, 5);
    EXPECT_EQ(m->nScriptSet, MODEL_SET);
    EXPECT_EQ(m->nPlacementType, 4);
    EXPECT_EQ(m->nActivityType, 1);
    EXPECT_EQ(m->LifeAmount, 1.0f);
    EXPECT_EQ(m->MaxLife, 1u);
    ASSERT_EQ(m->getBoneCount(), kBones.size());
    for (unsigned i = 0; i < kBones.size(); ++i) {
        enBoneTransform* b = m->getBone(i);
        EXPECT_EQ(b->getClassID(), ENCLASS_BONE);
        EXPECT_EQ(b->BoneIndex, int(i));
        EXPECT_EQ(b->pOwner, m);
        EXPECT_EQ(b->pParent, m);
        EXPECT_EQ(b->nPlacementType, 4);
        EXPECT_EQ(b->getBoneType(), int(kBones[i].type));
        const int set = kBones[i].type == 3 ? TURRET_SET
                        : kBones[i].type == 4 ? ASSEMBLY_SET
                        : kBones[i].type == 7 ? 92
                                              : BONE_SET;
        EXPECT_EQ(b->nScriptSet, set) << "bone " << i;
    }
    // The turret's gun and fire spots, by type and number.
    enBoneTransform* turret = m->getBone(1);
    EXPECT_EQ(turret->FindChildren(ENBT_GUN_FIRST, 0), m->getBone(2));
    EXPECT_EQ(turret->FindChildren(ENBT_FIRE_SPOT_FIRST, 1), m->getBone(4));
    EXPECT_EQ(turret->FindChildren(ENBT_FIRE_SPOT_FIRST, 2), nullptr);
    EXPECT_EQ(turret->lua_getBone(ENBT_GUN_SECOND, 0), nullptr);
    // The box holds the vertices; the palette one matrix per drawn bone.
    EXPECT_EQ(m->getBoundingBox()->MinCorner, D3DXVECTOR3(-2, 0, -3));
    EXPECT_EQ(m->getBoundingBox()->MaxCorner, D3DXVECTOR3(2, 4, 3));
    EXPECT_EQ(m->ShadingGroup.nBones, 15u);
    EXPECT_EQ(m->ShadingGroup.PrimCount, 15u);
    EXPECT_EQ(std::string(m->getResFileName(0)), "unit.rmd");
}

TEST_F(UnitModel, AModelFileThatCannotBeHadIsRefusedWithALogLine)
{
    LogCapture log("nowhere.rmd");
    enMeshInstance* m = make(NO_FILE, "nowhere.rmd");
    EXPECT_FALSE(m->isValid());
    EXPECT_EQ(m->getBoneCount(), 0u);
    EXPECT_TRUE(log.contains("cannot be had"));
    // Everything that reads the mesh does nothing.
    m->recalculateSkelet(0.1f);
    EXPECT_EQ(m->Draw(), 0);
    m->apiAddEffect(19, nullptr);
    // The factory makes nothing of it.
    EXPECT_EQ(factory->CreateEffect(NO_FILE, nullptr, nullptr), nullptr);
}

TEST_F(UnitModel, ABadBoneNumberIsRefusedWithALogLine)
{
    enMeshInstance* m = make();
    LogCapture log("has no bone 15");
    EXPECT_EQ(m->getBone(15), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(m->apiGetBone(ENBT_FIRE_SPOT_FIRST, 1), m->getBone(4));
    EXPECT_EQ(m->findBone(ENBT_FIRE_SPOT_FIRST, -1), nullptr);
    EXPECT_EQ(m->lua_getBone(ENBT_ASSEMBLY_FIRST, 1), m->getBone(14));
}

TEST_F(UnitModel, TheSkeletonStepTurnsBonesInTheirParentsSpaceBeforeTheAnimation)
{
    enMeshInstance* m = make();
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, 0.5f);
    m->getBone(1)->setLocalTransform(&turn);
    enTimer::m_lastFrameDelta = 0.0f;
    m->recalculateSkelet(0.0f);

    D3DXMATRIX up;
    D3DXMatrixTranslation(&up, 0, 1, 0);
    // Root at frame 0: the key alone; the turret: its turn x its key x the root.
    D3DXMATRIX root;
    D3DXMatrixIdentity(&root);
    EXPECT_TRUE(Near(m->BoneMatrices[0], root));
    EXPECT_TRUE(Near(m->BoneMatrices[1], Product(Product(turn, up), root)));
    EXPECT_TRUE(Near(m->BoneMatrices[2], Product(up, m->BoneMatrices[1])));
    for (unsigned i = 0; i < kBones.size(); ++i)
        EXPECT_TRUE(Near(m->SkinMatrices[i], Product(RestInverse(i), m->BoneMatrices[i]))) << i;
    // An attached bone answers the pose; its world follows the model.
    D3DXMATRIX local, world;
    m->getBone(2)->getLocalTransform(&local);
    EXPECT_TRUE(Near(local, m->BoneMatrices[2]));
    m->setLocalPosition(100, 0, -50);
    m->getBone(2)->getWorldTransform(&world);
    EXPECT_NEAR(world._43, -50.0f, 1e-4f);

    // Half a frame on: the root moves half of the second key's 10.
    enTimer::m_lastFrameDelta = EN_FRAME_TIME / 2;
    m->recalculateSkelet(0.0f);
    EXPECT_NEAR(m->BoneMatrices[0]._43, 5.0f, 1e-3f);
    EXPECT_NEAR(m->fAnimationFrame, 0.5f, 1e-3f);
    // The frame step is capped by the timer's frame-time cap.
    const float clock = m->fAnimationParam;
    enTimer::m_lastFrameDelta = 10.0f;
    m->nFlags &= ~1ul;
    m->recalculateSkelet(0.0f);
    EXPECT_EQ(m->fAnimationParam, clock);   // a hidden model does not animate
    m->nFlags |= 1ul;
    engine.pTimer->fMaxDelta = 0.01f;
    m->recalculateSkelet(0.0f);
    EXPECT_NEAR(m->fAnimationParam, clock + 0.01f, 1e-5f);
}

TEST_F(UnitModel, DrawingFillsThePaletteAndRendersTheBonesEffects)
{
    enMeshInstance* m = make();
    m->setLocalPosition(10, 2, -30);
    int rendered = 0;
    struct Counting : enEffect {
        int* n;
        explicit Counting(int* c) : n(c) {}
        int apiRenderEffect() override { return ++*n, 0; }
    };
    Adopt(*m->getBone(3), new Counting(&rendered));
    // A detached bone keeps its world transform in its own matrix.
    enBoneTransform* loose = m->getBone(7);
    loose->pOwner = nullptr;
    D3DXMatrixTranslation(&loose->LocalTransform, 50, 0, -60);
    m->recalculateSkelet(0.0f);
    const unsigned before = queued();
    EXPECT_EQ(m->Draw(), 0);
    EXPECT_EQ(queued(), before + 1);
    EXPECT_EQ(rendered, 1);

    D3DXMATRIX a, b;
    m->getVisualizationTransform(&a, 0, 0, 0, 0, 0);
    m->getVisualizationTransform(&b, 1, 0, 0, 0, 0);
    EXPECT_TRUE(Near(PaletteAt(m->ShadingGroup, 1), Transposed(Product(m->SkinMatrices[1], a)), 1e-3f));
    EXPECT_TRUE(Near(PaletteAt(m->ShadingGroup, 7), Transposed(Product(m->SkinMatrices[7], b)), 1e-3f));
    EXPECT_TRUE(Near(m->SkinMatrices[7], Product(RestInverse(7), loose->LocalTransform)));
    D3DXMATRIX world;
    m->getWorldTransform(&world);
    EXPECT_TRUE(Near(m->ShadingGroup.Matrices[2], Transposed(world)));

    // Hidden: nothing queued, the bones' effects still drawn.
    m->nFlags &= ~1ul;
    m->Draw();
    EXPECT_EQ(queued(), before + 1);
    EXPECT_EQ(rendered, 2);
    loose->pOwner = m;
}

// A flat map of 3 x 2 land regions of 400 x 272, installed as the view's.
class FlatWorld : public enSceneClient {
public:
    FlatWorld()
    {
        terrain_test::TerrainSpec spec;
        spec.columns = 40;
        spec.halfRows = 32;
        spec.across = 3;
        spec.down = 2;
        spec.heights.assign(size_t(spec.hmWidth * spec.hmHeight), 0.0f);
        XMemoryStream stream;
        terrain_test::Fill(stream, terrain_test::Build(spec));
        loaded = map.Load(&stream) == 0;
        previous = Client;
        Client = this;
    }
    ~FlatWorld() override { Client = previous; }
    enMap* getMap() override { return &map; }

    enMap map;
    bool loaded = false;

private:
    enSceneClient* previous = nullptr;
};

class Shadows : public UnitModels {
protected:
    void SetUp() override
    {
        UnitModels::SetUp();
        world = std::make_unique<FlatWorld>();
        ASSERT_TRUE(world->loaded);
        unit = make();
        rx = world->map.GetWorldWidth() / float(world->map.GetPatchesAcross());
        rz = world->map.GetWorldDepth() / float(world->map.GetPatchesDown());
        ASSERT_GT(rx, 210.0f);
        ASSERT_GT(rz, 210.0f);
    }
    void TearDown() override
    {
        UnitModels::TearDown();
        world.reset();
    }
    enMeshInstance* shadowOf(int type, const char* file)
    {
        enMeshInstance* s = make(type, file);
        s->setRenderType(1);
        s->pOwner = s->pParent = unit;
        return s;
    }
    // Stands the unit so that its point plus the margin lies (dx, dz)
    // past the low edges of region (x, y).
    void standAt(unsigned x, unsigned y, float dx, float dz, float margin = 70.0f)
    {
        unit->setLocalPosition(float(x) * rx + dx - margin, 0.0f, -(float(y) * rz + dz) + margin);
        unit->recalculateSkelet(0.0f);
    }
    std::unique_ptr<FlatWorld> world;
    enMeshInstance* unit = nullptr;
    float rx = 0, rz = 0;
};

TEST_F(Shadows, AShadowNearBothLowEdgesIsDrawnIntoFourRegionsAndNeverWraps)
{
    enMeshInstance* shadow = shadowOf(SHADOW, "unit_shadow.rmd");
    ASSERT_NE(shadow->ExtraShadingGroups, nullptr);
    const struct {
        unsigned x, y;
        float dx, dz;
        unsigned groups;
    } cases[] = {
        {1, 1, 10, 10, 4},      // within 2m of both edges
        {1, 1, 10, 200, 2},     // of the low-x edge only
        {1, 1, 200, 200, 1},
        {0, 0, 10, 10, 1},      // region 0 has no region before it
        {0, 1, 10, 10, 2},
    };
    for (const auto& c : cases) {
        standAt(c.x, c.y, c.dx, c.dz);
        const unsigned before = queued();
        EXPECT_EQ(shadow->Draw(), 0);
        EXPECT_EQ(queued() - before, c.groups) << c.x << "," << c.y << " " << c.dx << "," << c.dz;
        EXPECT_EQ(shadow->ShadingGroup.PatchColumn, c.x);
        EXPECT_EQ(shadow->ShadingGroup.PatchRow, c.y);
    }
    standAt(1, 1, 10, 10);
    shadow->Draw();
    EXPECT_EQ(shadow->ExtraShadingGroups[0].PatchColumn, 0u);
    EXPECT_EQ(shadow->ExtraShadingGroups[1].PatchRow, 0u);
    EXPECT_EQ(shadow->ExtraShadingGroups[2].PatchColumn, 0u);
    EXPECT_EQ(shadow->ExtraShadingGroups[2].PatchRow, 0u);
    // The shadow's palette is the unit's pose in the land region.
    D3DXMATRIX b;
    shadow->getVisualizationTransform(&b, 0, 1, 1, 1, 0);
    EXPECT_TRUE(Near(PaletteAt(shadow->ShadingGroup, 2), Transposed(Product(unit->SkinMatrices[2], b)), 1e-3f));
    // A detached margin bone widens the margin to 200.
    shadow->getBone(6)->pOwner = nullptr;
    standAt(2, 1, 10, 10, 200.0f);
    shadow->Draw();
    EXPECT_EQ(shadow->ShadingGroup.PatchColumn, 2u);
    shadow->getBone(6)->pOwner = shadow;
}

TEST_F(Shadows, AnotherSkeletonIsReportedAndDrawsTheBonesBothHave)
{
    enMeshInstance* shadow = shadowOf(THIN_SHADOW, "thin_shadow.rmd");
    standAt(1, 1, 200, 200);
    AssertCapture asserts;
    shadow->Draw();
    ASSERT_EQ(asserts.lines.size(), 1u);
    EXPECT_TRUE(asserts.contains("Incompatibilities in Unit&Shadow skelet structures"));
    EXPECT_EQ(shadow->ShadingGroup.nBones, 12u);
    D3DXMATRIX b;
    shadow->getVisualizationTransform(&b, 0, 1, 1, 1, 0);
    EXPECT_TRUE(Near(PaletteAt(shadow->ShadingGroup, 11), Transposed(Product(unit->SkinMatrices[11], b)), 1e-3f));
}

TEST_F(Shadows, AShadowWithoutMarginBoneIsLoggedOnceAndUsesTheSmallMargin)
{
    enMeshInstance* shadow = shadowOf(BARE_SHADOW, "bare_shadow.rmd");
    LogCapture log("has no bone of type 7");
    standAt(2, 1, 10, 10);
    shadow->Draw();
    shadow->Draw();
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(shadow->ShadingGroup.PatchColumn, 2u);
}

TEST_F(UnitModel, LifeSetsTheDamageClassAndTheBurningEffect)
{
    enMeshInstance* m = make();
    const struct {
        float life;
        int damage;
        float intensity;
    } cases[] = {
        {1.0f, 0, 0.0f},    {0.75f, 0, 0.0f},      {0.5f, 1, 0.0f},  {0.4f, 2, 0.0f},  {0.39f, 2, 0.3f},
        {0.25f, 2, 0.3f},   {0.1f, 3, 0.6f},       {0.0001f, 3, 0.7998f}, {0.0f, 4, 0.8f}, {-0.2f, 4, 1.0f},
        {-5.0f, 4, 1.0f},
    };
    for (const auto& c : cases) {
        m->setLifeAmount(c.life);
        EXPECT_EQ(m->DamageAmount, c.damage) << c.life;
        EXPECT_NEAR(enMeshInstance::FireIntensity(c.life), c.intensity, 1e-5f) << c.life;
    }

    // Below 0.4 the burning effect is made when it is missing.
    m->setFireEffectParams(0.5f);
    EXPECT_EQ(count(m, FIRE), 0);
    m->setFireEffectParams(0.2f);
    EXPECT_EQ(count(m, FIRE), 1);
    m->apiRemoveEffect(FIRE, 1);

    auto* fire = Adopt(*m, new Burning(FIRE));
    m->setFireEffectParams(0.1f);
    EXPECT_NEAR(fire->intensity, 0.6f, 1e-6f);
    m->setFireEffectParams(0.4f);
    EXPECT_EQ(fire->intensity, 0.0f);
    // At 0 it is stopped and, while it lives on, burns at 0.8.
    m->setFireEffectParams(0.0f);
    EXPECT_NEAR(fire->intensity, 0.8f, 1e-6f);
    EXPECT_EQ(count(m, FIRE), 1);
}

TEST_F(UnitModel, TheHitPointLabelShowsNumbersOrABarRoundedAwayFromZero)
{
    enMeshInstance* m = make();
    auto* font = new enFont();
    auto* label = new enString();
    ASSERT_EQ(label->Initialize(font, 1, 20, EN_CENTERED), 0);
    intrusive_ptr_release(font);
    label->nEffectType = enMeshInstance::HIT_POINTS_LABEL;
    Adopt(*m, label);
    const struct {
        int byNumbers;
        unsigned maxLife;
        float life;
        std::string text;
    } cases[] = {
        {1, 7, 0.5f, "4"}, {1, 7, 0.0f, "0"}, {1, 10, 1.0f, "10"}, {1, 3, -0.5f, "-2"},
        {0, 7, 0.5f, std::string(4, char(127))}, {0, 7, 0.0f, ""}, {0, 3, -1.0f, ""},
    };
    for (const auto& c : cases) {
        engine.Params.HitPointsByNumbers = c.byNumbers;
        m->MaxLife = c.maxLife;
        m->LifeAmount = c.life;
        m->updateHitPointsIndicator();
        EXPECT_EQ(std::string(label->GetText()), c.text) << c.maxLife << " x " << c.life;
    }
    EXPECT_EQ(vRound(2.5f), 3);
    EXPECT_EQ(vRound(-2.5f), -3);
    EXPECT_EQ(vRound(-2.4f), -2);
}

TEST_F(UnitModel, SearchesFanOutOverTheBones)
{
    enMeshInstance* m = make();
    scene_test::Probe* first = Adopt(*m->getBone(3), new scene_test::Probe(SHOT));
    scene_test::Probe* second = Adopt(*m->getBone(4), new scene_test::Probe(SHOT));
    scene_test::Probe* third = Adopt(*m->getBone(4), new scene_test::Probe(SHOT));
    // apiFindEffect asks each bone for its own n-th.
    EXPECT_EQ(m->apiFindEffect(SHOT, 0), first);
    EXPECT_EQ(m->apiFindEffect(SHOT, 1), second);   // bone 4's second (newest first: third, second)
    EXPECT_EQ(m->apiFindEffect(SHOT, 2), nullptr);
    // The depth search carries its counter through the bones.
    unsigned long n = 2;
    EXPECT_EQ(m->apiFindEffectDepthSearch(SHOT, n), second);
    unsigned long skip = 1;
    EXPECT_EQ(m->apiFindBulletEffect(&skip), third);
    third->nID = 77;
    EXPECT_EQ(m->apiFindEffectDepthSearchByUID(77), third);
    EXPECT_EQ(m->apiFindLoadedFireSpot1(), m->getBone(3));
    EXPECT_EQ(m->apiFindFreeFireSpot1(), nullptr);
    m->apiRemoveEffect(first);
    EXPECT_EQ(m->apiFindFreeFireSpot1(), m->getBone(3));
    EXPECT_EQ(m->isParentOfEffect(second), 0);
    second->pParent = m->getBone(4);
    EXPECT_EQ(m->isParentOfEffect(second), 1);
    // Removing all effects clears the bones too.
    m->removeAllEffects();
    EXPECT_EQ(m->apiFindEffect(SHOT, 0), nullptr);
}

TEST_F(UnitModel, ABoneStillRunningKeepsTheChildrenProgramsGoing)
{
    enMeshInstance* m = make();
    EXPECT_EQ(m->IsChildrenProgramsStopped(), 1);
    enCommandData run = scene_test::Command(ENCT_MOVE);
    m->getBone(9)->apiExecuteCommand(&run, 0);
    EXPECT_EQ(m->IsChildrenProgramsStopped(), 0);
    EXPECT_EQ(m->IsAllProgramsStopped(), 0);
    EXPECT_EQ(m->nActiveCommands, 1u);
    enCommandData fire = scene_test::Command(ENCT_FIRE);
    m->getBone(1)->apiExecuteCommand(&fire, 0);
    EXPECT_EQ(m->IsFiringProgramsStopped(), 0);
    m->flushCommandsList();
    EXPECT_EQ(m->IsChildrenProgramsStopped(), 1);
    EXPECT_EQ(m->IsFiringProgramsStopped(), 1);
    EXPECT_EQ(m->nActiveCommands, 0u);
}

TEST_F(UnitModel, TargettingAddsTheBoxCentreUnrotated)
{
    enMeshInstance* m = make();
    D3DXMatrixRotationY(&m->LocalTransform, 1.0f);
    m->setLocalPosition(5, 0, 5);
    D3DXVECTOR3 p;
    m->getWorldTargettingPosition(&p);
    EXPECT_EQ(p, D3DXVECTOR3(5, 2, 5));
    D3DXMATRIX t;
    m->getWorldTargettingTransform(&t);
    EXPECT_EQ(D3DXVECTOR3(t._41, t._42, t._43), D3DXVECTOR3(5, 2, 5));
}

} // namespace

namespace {

TEST_F(UnitModel, TheFactoryMakesLitModelsAndShadowsWithTheirOwnPlacement)
{
    // Without the game view's map nothing is made.
    EXPECT_EQ(factory->CreateEffect(MODEL, nullptr, nullptr), nullptr);
    scene_test::SceneWorld world;
    auto* model = dynamic_cast<enMeshInstance*>(factory->CreateEffect(MODEL, nullptr, nullptr));
    ASSERT_NE(model, nullptr);
    made.push_back(model);
    EXPECT_EQ(model->nEffectType, MODEL);
    EXPECT_EQ(model->nID, -1);
    EXPECT_EQ(model->nPlacementType, 4);   // the record's PlacementType, not GeometryPlacementType
    EXPECT_EQ(model->nScriptSet, MODEL_SET);
    EXPECT_EQ(model->ShadingGroup.Material, 1);
    EXPECT_EQ(model->ShadingGroup.MaterialColors.Ambient.r, 0.4f);
    EXPECT_EQ(model->ShadingGroup.MaterialColors.Diffuse.g, 1.0f);
    EXPECT_EQ(model->ShadingGroup.MaterialColors.Emissive.b, 0.0f);
    EXPECT_EQ(model->ExtraShadingGroups, nullptr);

    auto* shadow = dynamic_cast<enMeshInstance*>(factory->CreateEffect(SHADOW, model, nullptr));
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->pOwner, model);
    ASSERT_NE(shadow->ExtraShadingGroups, nullptr);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(shadow->ExtraShadingGroups[k].nBones, 15u);
        EXPECT_NE(shadow->ExtraShadingGroups[k].pBones, shadow->ShadingGroup.pBones);
    }
    model->apiAddEffect(shadow);
    intrusive_ptr_release(shadow);
}

} // namespace

namespace {

assetgen::Bytes Text(const std::string& t)
{
    return assetgen::Bytes(t.begin(), t.end());
}

// Models whose parameter text names a far model: "lod" one of the same
// bones, "odd" one drawing fewer bones.
class FarModel : public UnitModels {
protected:
    void SetUp() override
    {
        file("lod.rmd", ModelFile());
        file("lod.rmd.ini", Text("[detail]\r\nFar = lod_far.rmd\r\n"));
        file("lod_far.rmd", ModelFile());
        file("odd.rmd", ModelFile());
        file("odd.rmd.ini", Text("[detail]\r\nFar = odd_far.rmd\r\n"));
        file("odd_far.rmd", ModelFile(12));
        file("near.rmd", ModelFile());
        file("near.rmd.ini", Text("[detail]\r\nFar = lod_far.rmd\r\nFarStray = 0.5\r\n"));
        file("bad.rmd", ModelFile());
        file("bad.rmd.ini", Text("[detail]\r\nFar = lod_far.rmd\r\nFarStray = half\r\n"));
        UnitModels::SetUp();
    }
    // The main camera 800 x 600, a vertical field of 0.8, looking down the
    // z axis at the origin from `distance`.
    void Look(float distance)
    {
        enCamera& c = *engine.pMainCamera;
        c.ViewPort.Width = 800;
        c.ViewPort.Height = 600;
        D3DXMatrixPerspectiveFovLH(&c.ProjectionMatrix, 0.8f, 800.0f / 600.0f, 1.0f, 10000.0f);
        const D3DXVECTOR3 eye(0, 2, -distance), at(0, 2, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&c.ViewMatrix, &eye, &at, &up);
    }
    // The group the model queues in the frame or the reflection.
    const enShadingGroup* drawn(enMeshInstance* m, bool reflection)
    {
        engine.pRenderer->flushScene();
        engine.pRenderer->bSubmittingReflection = reflection;
        m->Draw();
        engine.pRenderer->bSubmittingReflection = false;
        for (int q = 0; q < enRenderer::QUEUES; ++q)
            if (engine.pRenderer->GetQueueCount(q) == 1)
                return engine.pRenderer->GetQueued(q, 0);
        return nullptr;
    }
};

TEST_F(FarModel, StandsInForTheModelInTheReflectionWithTheModelsOwnState)
{
    enMeshInstance* m = make(MODEL, "lod.rmd");
    int rendered = 0;
    struct Counting : enEffect {
        int* n;
        explicit Counting(int* c) : n(c) {}
        int apiRenderEffect() override { return ++*n, 0; }
    };
    Adopt(*m, new Counting(&rendered));
    for (bool reflection : {false, true, false}) {
        const enShadingGroup* g = drawn(m, reflection);
        ASSERT_NE(g, nullptr) << reflection;
        EXPECT_EQ(g != &m->ShadingGroup, reflection);
        // The far group is the model's own state: its palette, matrices and textures.
        EXPECT_EQ(g->pBones, m->ShadingGroup.pBones);
        EXPECT_EQ(g->nBones, m->ShadingGroup.nBones);
        EXPECT_EQ(g->pTextures[0], m->ShadingGroup.pTextures[0]);
        EXPECT_TRUE(Near(g->Matrices[2], m->ShadingGroup.Matrices[2]));
        EXPECT_EQ(g->Material, m->ShadingGroup.Material);
        EXPECT_TRUE(g->lstEffects.empty() || g == &m->ShadingGroup);
    }
    // The model's effects were drawn once a pass, far or not.
    EXPECT_EQ(rendered, 3);
}

// Half a unit spans 300 / tan(0.4) / d pixels at depth d: a pixel at about
// 355 units. Nearer, or with no stray given, the frame draws the model whole.
TEST_F(FarModel, StandsInForTheModelInTheFrameWhereItsStrayIsUnderAPixel)
{
    enMeshInstance* m = make(MODEL, "near.rmd");
    enMeshInstance* plain = make(MODEL, "lod.rmd");
    const struct {
        float distance;
        bool far;
    } cases[] = {{20, false}, {340, false}, {380, true}, {3000, true}};
    for (const auto& c : cases) {
        Look(c.distance);
        EXPECT_EQ(drawn(m, false) != &m->ShadingGroup, c.far) << c.distance;
        EXPECT_EQ(drawn(plain, false), &plain->ShadingGroup) << c.distance;
        EXPECT_NE(drawn(m, true), &m->ShadingGroup) << c.distance;
    }
    // Scaled up twice, the stray shows twice as large.
    Look(500);
    D3DXMatrixScaling(&m->LocalTransform, 2, 2, 2);
    EXPECT_EQ(drawn(m, false), &m->ShadingGroup);
    // The box's nearest corner counts: 3 units nearer than its centre.
    D3DXMatrixIdentity(&m->LocalTransform);
    Look(357);
    EXPECT_EQ(drawn(m, false), &m->ShadingGroup);
}

TEST_F(FarModel, AStrayThatIsNoNumberIsReportedAndTheFrameDrawsTheModelWhole)
{
    LogCapture log("FarStray 'half'");
    enMeshInstance* m = make(MODEL, "bad.rmd");
    EXPECT_EQ(log.lines.size(), 1u);
    Look(3000);
    EXPECT_EQ(drawn(m, false), &m->ShadingGroup);
    EXPECT_NE(drawn(m, true), &m->ShadingGroup);
}

TEST(StrayPixels, ScaleWithTheTransformAndTheNearestCornersDepth)
{
    D3DXMATRIX identity, twice, view, projection;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixScaling(&twice, 1, 2, 1);
    D3DXMatrixIdentity(&view);
    // 90 degrees: a unit at depth d spans 300 / d pixels of 600 rows.
    D3DXMatrixPerspectiveFovLH(&projection, 1.5707964f, 1.0f, 1.0f, 1000.0f);
    const D3DXVECTOR3 lo(-1, -1, 99), hi(1, 1, 101);
    const struct {
        float stray;
        const D3DXMATRIX* world;
        D3DXVECTOR3 lo, hi;
        float pixels;
    } cases[] = {
        {0.5f, &identity, lo, hi, 150.0f / 99.0f},
        {0.5f, &twice, lo, hi, 300.0f / 99.0f},
        {1.0f, &identity, D3DXVECTOR3(-1, -1, 300), D3DXVECTOR3(1, 1, 310), 1.0f},
        // Reaching the eye's plane or behind it, or not finite: unbounded.
        {0.5f, &identity, D3DXVECTOR3(-1, -1, -5), hi, INFINITY},
        {0.5f, &identity, D3DXVECTOR3(-1, -1, 0), hi, INFINITY},
        {0.5f, &identity, D3DXVECTOR3(-1, -1, NAN), hi, INFINITY},
    };
    for (const auto& c : cases) {
        const float got = enMeshInstance::StrayPixels(c.stray, *c.world, c.lo, c.hi, view, projection, 600, 600);
        if (std::isinf(c.pixels))
            EXPECT_TRUE(std::isinf(got)) << c.lo.z;
        else
            EXPECT_NEAR(got, c.pixels, 1e-3f) << c.lo.z;
    }
    // A wider viewport of the same rows: its columns count.
    EXPECT_NEAR(enMeshInstance::StrayPixels(1.0f, identity, lo, hi, view, projection, 1200, 600), 600.0f / 99.0f,
                1e-3f);
}

TEST_F(FarModel, AFarModelOfOtherBonesIsReportedAndTheModelDrawnWhole)
{
    LogCapture log("odd_far.rmd");
    enMeshInstance* m = make(MODEL, "odd.rmd");
    EXPECT_TRUE(log.contains("has other bones"));
    EXPECT_EQ(drawn(m, true), &m->ShadingGroup);
    // A model that names none is drawn whole.
    enMeshInstance* plain = make();
    EXPECT_EQ(drawn(plain, true), &plain->ShadingGroup);
}

} // namespace
