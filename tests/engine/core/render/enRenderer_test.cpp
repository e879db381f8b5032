// The render queues without drawing: routing by material, growth, the
// sort orders and the groups held through the UI-only mode.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/texture/enTexture.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "include/helpers.h"
#include "support/LogCapture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Counts its calls and returns a result the test can set, so a test can see that an effect ran and
// also what a failing one leads to.
class CountingEffect : public enEffect {
public:
    int apiRenderEffect() override
    {
        ++rendered;
        return result;
    }
    int rendered = 0;
    int result = 0;
};

// An engine with a device owner that holds the materials, no device.
class Queues : public ::testing::Test {
protected:
    // The renderer is built by its member initialiser, before this body runs, so it exists before
    // the engine gets its device owner, materials and camera.
    Queues()
    {
        engine.pDevice = new enDevice();
        engine.pDevice->InitializeMaterials();
        engine.pMainCamera = new enCamera();
    }
    // The renderer goes first, while the engine, its device owner and the queued groups still
    // exist.
    ~Queues() override
    {
        renderer.reset();
        SAFE_DELETE(engine.pDevice);
    }
    // Queues hold plain pointers to groups, so each group is allocated on its own: growing the
    // vector moves the owners, not the groups. The default of 2 primitives matters, because a
    // group with none is not queued.
    enShadingGroup& group(int material, uint32_t prims = 2)
    {
        groups.push_back(std::make_unique<enShadingGroup>());
        groups.back()->Material = material;
        groups.back()->PrimCount = prims;
        return *groups.back();
    }
    std::vector<enShadingGroup*> queue(int q) const
    {
        std::vector<enShadingGroup*> out;
        for (uint32_t i = 0; i < renderer->GetQueueCount(q); ++i)
            out.push_back(renderer->GetQueued(q, i));
        return out;
    }

    enEngine engine;
    std::unique_ptr<enRenderer> renderer = std::make_unique<enRenderer>();
    std::vector<std::unique_ptr<enShadingGroup>> groups;
};

} // namespace

TEST_F(Queues, EachMaterialFilesItsGroupsInItsQueue)
{
    // Queue 2 appears twice, for materials 0 and 40; the other nine queues appear once.
    const struct {
        int material, queue;
    } rows[] = {{25, 0}, {9, 1}, {0, 2}, {40, 2}, {10, 3}, {29, 4}, {23, 5}, {17, 6}, {7, 7}, {12, 8}, {28, 9}};
    for (const auto& r : rows) {
        enShadingGroup& g = group(r.material);
        EXPECT_EQ(renderer->apiAddShadingGroup(&g, 1, 0), 0);
        ASSERT_FALSE(queue(r.queue).empty()) << "material " << r.material;
        EXPECT_EQ(queue(r.queue).back(), &g) << "material " << r.material;
    }
    // A material of no record is not queued, and nothing breaks.
    enShadingGroup& bad = group(42);
    renderer->apiAddShadingGroup(&bad, 1, 0);
    uint32_t total = 0;
    for (int q = 0; q < enRenderer::QUEUES; ++q)
        total += renderer->GetQueueCount(q);
    // Eleven rows were filed above, so a sum of eleven shows that the group of material 42 entered
    // none of the queues.
    EXPECT_EQ(total, 11u);
}

TEST_F(Queues, EmptyOrUnqueuedGroupsStillRenderTheirEffects)
{
    CountingEffect effect;
    enShadingGroup& empty = group(0, 0);
    empty.lstEffects.push_back(&effect);
    // The second argument asks for queueing, the third for the effects to run. Queueing is asked
    // for here, but the group has no primitives, so just its effect runs.
    renderer->apiAddShadingGroup(&empty, 1, 1);
    enShadingGroup& kept = group(0);
    kept.lstEffects.push_back(&effect);
    // The opposite case: the group has primitives, but queueing is not asked for. The effect still
    // runs, which brings the count to 2.
    renderer->apiAddShadingGroup(&kept, 0, 1);
    EXPECT_EQ(renderer->GetQueueCount(2), 0u);
    EXPECT_EQ(effect.rendered, 2);

    AssertCapture asserts;
    // A failing effect is reported once and does not keep its group out of the queue.
    effect.result = -1;
    renderer->apiAddShadingGroup(&kept, 1, 1);
    EXPECT_EQ(asserts.count("Can't render effect!!!"), 1);
    EXPECT_EQ(renderer->GetQueueCount(2), 1u);
}

TEST_F(Queues, AFullQueueGrowsAndKeepsItsOrder)
{
    // The queue starts with room for one group, so five adds must make it grow while groups are
    // already waiting in it.
    EXPECT_EQ(renderer->GetQueueCapacity(2), 1u);
    std::vector<enShadingGroup*> sent;
    for (int i = 0; i < 5; ++i) {
        sent.push_back(&group(0));
        renderer->apiAddShadingGroup(sent.back(), 1, 0);
    }
    EXPECT_EQ(queue(2), sent);
    EXPECT_GT(renderer->GetQueueCapacity(2), 5u);
    renderer->flushScene();
    EXPECT_EQ(renderer->GetQueueCount(2), 0u);
}

TEST_F(Queues, BlendedGroupsGetTheirDistanceFromTheCamera)
{
    enShadingGroup& g = group(23);
    // The position sits in the fourth column of Matrices[2]. Its distance is sqrt(3 x 3 + 4 x 4) =
    // 5, and the bias of 0.5 is added on top, giving 5.5.
    g.Matrices[2]._14 = 3.0f;
    g.Matrices[2]._24 = 4.0f;
    g.DepthBias = 0.5f;
    renderer->apiAddShadingGroup(&g, 1, 0);
    EXPECT_FLOAT_EQ(g.SortDepth, 5.5f);
    // Other queues are not measured.
    enShadingGroup& plain = group(0);
    plain.Matrices[2]._14 = 3.0f;
    renderer->apiAddShadingGroup(&plain, 1, 0);
    EXPECT_EQ(plain.SortDepth, 0.0f);
}

TEST(enRendererSort, ComparatorsAreThreeWayAndConsistent)
{
    enTexture* t1 = new enTexture();
    enTexture* t2 = new enTexture();
    enShadingGroup a, b;
    // The comparators have the qsort signature and the sorted elements are pointers to groups, so
    // they must be handed the address of a pointer, not of a group.
    const enShadingGroup* pa = &a;
    const enShadingGroup* pb = &b;
    struct Row {
        int (*compare)(const void*, const void*);
        void (*set)(enShadingGroup&, enShadingGroup&, enTexture*, enTexture*);
        // A positive result puts a after b. Material 3 against 5 gives 1, so higher materials come
        // first; depth 1 against 9 gives 1, so the farther group is drawn first.
        int expected; // compare(a, b)
    } rows[] = {
        {enRenderer::compareMaterials, [](enShadingGroup& x, enShadingGroup& y, enTexture*, enTexture*) { x.Material = 3; y.Material = 5; }, 1},
        {enRenderer::compareMaterials, [](enShadingGroup& x, enShadingGroup& y, enTexture*, enTexture*) { x.Material = 5; y.Material = 5; }, 0},
        {enRenderer::compareZdepth, [](enShadingGroup& x, enShadingGroup& y, enTexture*, enTexture*) { x.SortDepth = 1; y.SortDepth = 9; }, 1},
        {enRenderer::compareZdepth, [](enShadingGroup& x, enShadingGroup& y, enTexture*, enTexture*) { x.SortDepth = 2; y.SortDepth = 2; }, 0},
        {enRenderer::compareTextures, [](enShadingGroup& x, enShadingGroup& y, enTexture* p, enTexture* q) { x.pTextures[0] = p; y.pTextures[0] = q; }, -1},
        {enRenderer::compareTextures, [](enShadingGroup& x, enShadingGroup& y, enTexture* p, enTexture*) { x.pTextures[0] = p; y.pTextures[0] = p; }, 0},
    };
    for (const Row& r : rows) {
        // Both groups start afresh for each row, so that a field set by an earlier row cannot
        // decide this one.
        a = enShadingGroup();
        b = enShadingGroup();
        r.set(a, b, t1, t2);
        EXPECT_EQ(r.compare(&pa, &pb), r.expected);
        // Swapping the arguments must flip the sign and a group must equal itself, or a sort could
        // give an order that depends on the input.
        EXPECT_EQ(r.compare(&pb, &pa), -r.expected);
        EXPECT_EQ(r.compare(&pa, &pa), 0);
    }
    SAFE_RELEASE(t1);
    SAFE_RELEASE(t2);
}

TEST_F(Queues, UiOnlyHoldsCopiesThatOutliveTheirDrawables)
{
    enTexture* texture = new enTexture();
    auto scene = std::make_unique<enShadingGroup>();
    scene->Material = 0;
    scene->PrimCount = 2;
    scene->pTextures[0] = texture;
    // One bone matrix on the test's stack. The group just points at it, so a copy meant to outlive
    // the group needs bones of its own.
    const float bones[16] = {1};
    scene->pBones = bones;
    scene->nBones = 1;
    renderer->apiAddShadingGroup(scene.get(), 1, 0);

    engine.bUiOnly = 1;
    enShadingGroup& text = group(28);
    enShadingGroup& sprite = group(12);
    renderer->apiAddShadingGroup(&text, 1, 0);
    renderer->apiAddShadingGroup(&sprite, 1, 0);
    // Material 12 normally files in queue 8, but here that queue stays empty while the scene group
    // queued before the switch is still present.
    EXPECT_EQ(renderer->GetQueueCount(8), 0u);
    ASSERT_EQ(renderer->GetQueueCount(2), 1u);
    enShadingGroup* held = renderer->GetQueued(2, 0);
    EXPECT_NE(held, scene.get());
    // One reference is the test's own and the other belongs to the held copy; storing the pointer
    // in the scene group took none.
    EXPECT_EQ(texture->GetRefCount(), 2u);
    scene.reset(); // the drawable goes away
    EXPECT_EQ(held->pTextures[0], texture);
    EXPECT_NE(held->pBones, bones);
    EXPECT_EQ(held->pBones[0], 1.0f);

    // Drawing in this mode keeps the scene copy for the next frame, while the text's queue is
    // empty afterwards.
    renderer->apiDrawScene(0);
    EXPECT_EQ(renderer->GetQueueCount(2), 1u);
    EXPECT_EQ(renderer->GetQueueCount(9), 0u);

    // Leaving the mode drops the held copies and their references.
    engine.bUiOnly = 0;
    enShadingGroup& next = group(0);
    // Clearing the flag is not a call to the renderer, so the held copies are dropped within this
    // add, before the new group is filed.
    renderer->apiAddShadingGroup(&next, 1, 0);
    EXPECT_EQ(queue(2), std::vector<enShadingGroup*>{&next});
    EXPECT_EQ(texture->GetRefCount(), 1u);
    SAFE_RELEASE(texture);
}
