// Track marks without a map (the ground at 0): marks by distance and by
// animation frame, joined and spaced marks, expiry that shifts the buffer,
// growth within 16-bit indices, and the fade keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include "engine/effects/enDynamicGeometryEffect.h"
#include "include/helpers.h"
#include "support/LogCapture.h"

using namespace Windows;

namespace {

using Marks = enDynamicGeometryEffect;

// An emitter with marks 10 long and 2 x 3 wide, alpha 1 fading to 0 over
// the lifetime.
Marks* emitter(float spacing, float lifetime = 100.0f, float length = 10.0f, float width = 3.0f)
{
    auto* e = new Marks();
    const enTimedBehaviorKey keys[2] = {{0.0f, 1.0f}, {lifetime, 0.0f}};
    EXPECT_EQ(e->InitializeAsStepEmitter("", length, spacing, width, keys, 2, lifetime, 0, nullptr, 0, 0), 0);
    return e;
}

const enBorderMeshVertex& vertex(const Marks& e, unsigned long mark, unsigned long i)
{
    return e.GetVertices()[mark * e.VerticesPerStep + i];
}

TEST(TrackMarks, DistanceLaysWholeLengthsAndCarriesTheRest)
{
    Marks* e = emitter(0.0f);
    EXPECT_EQ(e->StepRows, 2u);      // 10 / 10 + 1
    EXPECT_EQ(e->StepColumns, 1u);   // 3 / 10 + 1
    EXPECT_EQ(e->VerticesPerStep, 6u);
    EXPECT_EQ(e->IndicesPerStep, 12u);

    ASSERT_EQ(e->apiUpdate(0.1f), 0);
    EXPECT_TRUE(e->GetSteps().empty());

    e->setLocalPosition(0, 0, 25);
    ASSERT_EQ(e->apiUpdate(0.1f), 0);
    ASSERT_EQ(e->GetSteps().size(), 2u);
    EXPECT_FLOAT_EQ(e->LastStepPosition.z, 20.0f);
    EXPECT_EQ(e->GetVertices().size(), (2u + 10u) * 6u);
    EXPECT_EQ(e->ShadingGroup.PrimCount, 2u * 4u);
    EXPECT_EQ(e->ShadingGroup.NumVertices, 12u);
    // Mark 0 from z 0 to 10, 3 to each side, 1 above the ground.
    EXPECT_FLOAT_EQ(vertex(*e, 0, 0).Position.x, -3.0f);
    EXPECT_FLOAT_EQ(vertex(*e, 0, 1).Position.x, 3.0f);
    EXPECT_FLOAT_EQ(vertex(*e, 0, 5).Position.z, 10.0f);
    EXPECT_FLOAT_EQ(vertex(*e, 0, 0).Position.y, 1.0f);
    EXPECT_FLOAT_EQ(vertex(*e, 0, 0).Colour[3], 1.0f);
    EXPECT_FLOAT_EQ(vertex(*e, 0, 0).Normal.y, 1.0f);
    // Joined: mark 1 starts on mark 0's last row.
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(vertex(*e, 1, i).Position.x, vertex(*e, 0, 4 + i).Position.x);
        EXPECT_FLOAT_EQ(vertex(*e, 1, i).Position.z, vertex(*e, 0, 4 + i).Position.z);
    }
    // Indices of mark 1 reach its own vertices.
    for (unsigned i = 12; i < 24; ++i) {
        EXPECT_GE(e->GetIndices()[i], 6u);
        EXPECT_LT(e->GetIndices()[i], 12u);
    }

    // The half length left over and half more make one mark.
    e->setLocalPosition(0, 0, 30);
    ASSERT_EQ(e->apiUpdate(0.1f), 0);
    EXPECT_EQ(e->GetSteps().size(), 3u);
    intrusive_ptr_release(e);
}

TEST(TrackMarks, ASpacingLongerThanTheLengthLeavesGaps)
{
    Marks* e = emitter(15.0f);
    e->setLocalPosition(0, 0, 31);
    ASSERT_EQ(e->apiUpdate(0.1f), 0);
    ASSERT_EQ(e->GetSteps().size(), 2u);
    EXPECT_FLOAT_EQ(vertex(*e, 0, 5).Position.z, 10.0f);
    EXPECT_FLOAT_EQ(vertex(*e, 1, 0).Position.z, 15.0f);
    EXPECT_FLOAT_EQ(vertex(*e, 1, 5).Position.z, 25.0f);
    EXPECT_FLOAT_EQ(e->LastStepPosition.z, 30.0f);
    intrusive_ptr_release(e);
}

TEST(TrackMarks, AnExpiredMarkLeavesAndTheOthersKeepTheirLook)
{
    Marks* e = emitter(0.0f, 1.0f);
    e->setLocalPosition(0, 0, 10);
    ASSERT_EQ(e->apiUpdate(0.0f), 0);
    e->setLocalPosition(0, 0, 20);
    ASSERT_EQ(e->apiUpdate(0.6f), 0);
    ASSERT_EQ(e->GetSteps().size(), 2u);
    const enBorderMeshVertex second = vertex(*e, 1, 3);
    ASSERT_EQ(e->apiUpdate(0.5f), 0);   // ages 1.1 and 0.5
    ASSERT_EQ(e->GetSteps().size(), 1u);
    EXPECT_FLOAT_EQ(vertex(*e, 0, 3).Position.z, second.Position.z);
    EXPECT_FLOAT_EQ(vertex(*e, 0, 3).Position.x, second.Position.x);
    EXPECT_FLOAT_EQ(vertex(*e, 0, 3).Colour[3], 0.5f);
    EXPECT_EQ(e->ShadingGroup.PrimCount, 4u);
    intrusive_ptr_release(e);
}

TEST(TrackMarks, TheBuffersNeverPassWhat16BitIndicesReach)
{
    // 100 x 100 marks: an 11 x 11 grid of 144 vertices; 455 marks fit.
    Marks* e = emitter(0.0f, 100.0f, 100.0f, 100.0f);
    EXPECT_EQ(e->VerticesPerStep, 144u);
    EXPECT_EQ(e->MaxSteps(), 455u);
    e->setLocalPosition(0, 0, 1e6f);
    ASSERT_EQ(e->apiUpdate(0.1f), 0);
    EXPECT_EQ(e->GetSteps().size(), 455u);
    EXPECT_LE(e->GetVertices().size(), 65536u);
    e->setLocalPosition(0, 0, 2e6f);
    ASSERT_EQ(e->apiUpdate(0.1f), 0);
    EXPECT_EQ(e->GetSteps().size(), 455u);
    unsigned maxIndex = 0;
    for (size_t i = 0; i < e->GetSteps().size() * e->IndicesPerStep; ++i)
        maxIndex = std::max<unsigned>(maxIndex, e->GetIndices()[i]);
    EXPECT_LT(maxIndex, e->GetVertices().size());
    intrusive_ptr_release(e);
}

TEST(TrackMarks, TheFadeKeySearchStopsAtTheLastKey)
{
    Marks e;
    e.BehaviorKeys = {{0.0f, 1.0f}, {1.0f, 0.5f}, {2.0f, 0.0f}};
    const struct {
        float age;
        float alpha;
        int key;
    } cases[] = {{0.0f, 1.0f, 0}, {0.5f, 0.75f, 0}, {1.5f, 0.25f, 1}, {2.0f, 0.0f, 1}, {7.0f, 0.0f, 2}};
    Marks::enStepData step;
    for (const auto& c : cases) {
        step.age = c.age;
        EXPECT_FLOAT_EQ(e.fadeOf(step), c.alpha) << c.age;
        EXPECT_EQ(step.keyIndex, c.key) << c.age;
    }
    // Keys at one time and no keys at all.
    e.BehaviorKeys = {{1.0f, 0.3f}, {1.0f, 0.7f}};
    step = {};
    step.age = 1.0f;
    EXPECT_FLOAT_EQ(e.fadeOf(step), 0.7f);
    e.BehaviorKeys.clear();
    EXPECT_FLOAT_EQ(e.fadeOf(step), 1.0f);
}

// Animation timings of fake unit models.
std::map<enTransform*, std::array<float, 3>> timings;

int fakeTiming(enTransform* model, float out[3])
{
    const auto it = timings.find(model);
    if (it == timings.end())
        return 0;
    for (int i = 0; i < 3; ++i)
        out[i] = it->second[size_t(i)];
    return 1;
}

TEST(TrackMarks, AnimationFramesLayMarksAcrossTheLoop)
{
    const auto kept = Marks::AnimationTiming;
    Marks::AnimationTiming = fakeTiming;
    auto* model = new enDummyEffect();
    auto* bone = new enDummyEffect();
    bone->pOwner = model;
    timings[model] = {10, 0, 15};
    auto* e = new Marks();
    e->pOwner = bone;
    const float frames[2] = {3, 11};
    const enTimedBehaviorKey keys[2] = {{0, 1}, {10, 0}};
    ASSERT_EQ(e->InitializeAsStepEmitter("", 10, 20, 3, keys, 2, 10, 1, frames, 2, 0), 0);
    EXPECT_FLOAT_EQ(e->LastAnimationTiming[0], 10.0f);
    EXPECT_EQ(e->getNumberOfEmittingPoints(3, 11), 1u);
    EXPECT_EQ(e->getNumberOfEmittingPoints(0, 16), 2u);

    timings[model] = {2, 0, 15};   // wrapped: frame 11 of the old loop
    ASSERT_EQ(e->apiUpdate(0.1f), 0);
    EXPECT_EQ(e->GetSteps().size(), 1u);
    timings[model] = {12, 0, 15};  // frames 3 and 11
    ASSERT_EQ(e->apiUpdate(0.1f), 0);
    EXPECT_EQ(e->GetSteps().size(), 3u);
    // Each frame's first mark is centred on the node along the bone's
    // forward axis; the next follows at the spacing.
    EXPECT_FLOAT_EQ(vertex(*e, 1, 0).Position.z, -5.0f);
    EXPECT_FLOAT_EQ(vertex(*e, 1, 5).Position.z, 5.0f);
    EXPECT_FLOAT_EQ(vertex(*e, 2, 0).Position.z, 15.0f);

    // A suspended emitter lays nothing.
    e->bSuspended = 1;
    timings[model] = {14, 0, 15};
    ASSERT_EQ(e->apiUpdate(0.1f), 0);
    EXPECT_EQ(e->GetSteps().size(), 3u);

    // Without the bone there is no model to follow.
    e->pOwner = nullptr;
    e->bSuspended = 0;
    timings[model] = {4, 0, 15};
    ASSERT_EQ(e->apiUpdate(0.1f), 0);
    EXPECT_EQ(e->GetSteps().size(), 3u);

    intrusive_ptr_release(e);
    intrusive_ptr_release(bone);
    intrusive_ptr_release(model);
    timings.clear();
    Marks::AnimationTiming = kept;
}

TEST(TrackMarks, MoreThanNineStepFramesAreRefused)
{
    korvane_test::LogCapture log("step frames");
    Marks e;
    const float frames[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(e.InitializeAsStepEmitter("", 10, 0, 3, nullptr, 0, 1, 1, frames, 10, 0), EN_E_INVALIDARG);
    EXPECT_TRUE(log.contains("at most 9"));
    EXPECT_EQ(e.InitializeAsStepEmitter("", 10, 0, 3, nullptr, 0, 1, 1, frames, 9, 0), 0);
    EXPECT_EQ(e.StepFrameCount, 9u);
    EXPECT_EQ(e.StepFrames[9], 1e10f);
}

} // namespace
