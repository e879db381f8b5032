// The effect base and the simple effects: the boxes of a new effect, the
// dummy's drawing, timers and their deaths, the 3-D window container and
// sound effects (their placement, death and stopping).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Shared/WindowsCompat/Sound/IDirectSound3DImp.h"
#include "Shared/WindowsCompat/Sound/IDirectSoundBufferImp.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/sound/enSoundBuffer.h"
#include "engine/core/sound/enSoundManager.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enControlContainerEffect.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enSoundEffect.h"
#include "engine/effects/enTimerEffect.h"
#include "include/helpers.h"
#include "support/EngineTestValues.h"
#include "support/LogCapture.h"
#include "tools/soundgen/SoundSynth.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Holds the test's reference on a node.
template <class T>
struct Held {
    // Exactly one reference is held here, the one the node was created with or was handed over
    // with.
    T* p;
    // Takes over the caller's reference instead of adding one, so a node fresh from new goes away
    // with its holder unless something else still refers to it.
    explicit Held(T* node) : p(node) {}
    // Copies are ruled out because two holders would both release the same single reference.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { SAFE_RELEASE(p); }
    T* operator->() const { return p; }
};

// A child effect that answers a preset draw result and counts its draws, so a test can tell a
// child that failed from one that was skipped.
class Drawn : public enEffect {
public:
    explicit Drawn(int result) : result(result) {}
    int apiRenderEffect() override
    {
        ++rendered;
        return result;
    }
    int result;
    int rendered = 0;
};

// Adds up the groups waiting in every render queue, so that a result of 0 shows nothing was queued
// anywhere.
int queuedGroups(const enRenderer& renderer)
{
    int n = 0;
    for (int q = 0; q < enRenderer::QUEUES; ++q)
        n += int(renderer.GetQueueCount(q));
    return n;
}

} // namespace

TEST(EffectBase, NewEffectHasTwoEmptyBoxesTheLocalOneOwnedByIt)
{
    Held<enDummyEffect> effect(new enDummyEffect());
    // Both boxes must exist and start as a point at the origin with radius 0; ASSERT stops the
    // test before a null box is read.
    for (enBoundingBox* box : {effect->getBoundingBox(), effect->getMergedBoundingBox()}) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->MinCorner, D3DXVECTOR3(0, 0, 0));
        EXPECT_EQ(box->MaxCorner, D3DXVECTOR3(0, 0, 0));
        EXPECT_EQ(box->BoundingRadius, 0.0f);
    }
    // The local box is tied to the effect's transform, while the merged box has no transform
    // owner.
    EXPECT_EQ(effect->getBoundingBox()->getTransformOwner(), effect.p);
    EXPECT_EQ(effect->getMergedBoundingBox()->getTransformOwner(), nullptr);
    EXPECT_EQ(effect->getClassID(), ENCLASS_DUMMY);
}

TEST(EffectBase, DummyDrawsOnlyItsChildrenAndAFailingChildStopsNone)
{
    enEngine engine;
    engine.pDevice = new enDevice();
    engine.pDevice->InitializeMaterials();
    engine.pRenderer = new enRenderer();
    LogCapture log("Can't render effect!!!");
    {
        // This inner scope ends before the renderer and the device are deleted, so the effects are
        // released while both still exist.
        Held<enDummyEffect> dummy(new enDummyEffect());
        auto* failing = new Drawn(-1);
        auto* fine = new Drawn(0);
        dummy->apiAddEffect(fine);
        dummy->apiAddEffect(failing);
        // The parent took its own reference when each child was added. Dropping the test's
        // references leaves the dummy to keep both alive, and the raw pointers stay usable until
        // the dummy goes.
        intrusive_ptr_release(fine);
        intrusive_ptr_release(failing);
        // Gives the dummy a primitive count it could draw, so the empty queues below show that it
        // skips its own geometry and not merely that there was none.
        dummy->ShadingGroup.PrimCount = 12;
        // The failing child's -1 does not come through; it shows up only as the one captured log
        // line.
        EXPECT_EQ(dummy->apiRenderEffect(), 0);
        EXPECT_EQ(queuedGroups(*engine.pRenderer), 0);
        EXPECT_EQ(failing->rendered, 1);
        EXPECT_EQ(fine->rendered, 1);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    SAFE_DELETE(engine.pRenderer);
    SAFE_DELETE(engine.pDevice);
}

TEST(TimerEffect, CountsOnePeriodPerUpdateAndDiesAfterTheLast)
{
    // A period ends only once the elapsed time is past it. With period 0.5 and steps of 0.3 the
    // sums are 0.3, then 0.6, which ends the first and leaves 0.1, then 0.4, then 0.7, which ends
    // the second at update 4. Steps of 0.25 reach exactly 0.5 at update 2, which is not past it,
    // so death waits for update 3. A step of 5.0 ends one period and keeps 4.5, so the next update
    // ends another even with a step of 0.
    const struct Case {
        const char* what;
        float period;
        int periods;
        std::vector<float> steps;
        int diesAt; // update number, 0 for never
    } cases[] = {
        {"one period of 0.5 at 0.3", 0.5f, 1, {0.3f, 0.3f, 0.3f}, 2},
        {"two periods of 0.5 at 0.3", 0.5f, 2, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f}, 4},
        {"reaching the period ends none", 0.5f, 1, {0.25f, 0.25f, 0.25f}, 3},
        {"ten periods at once end one", 0.5f, 2, {5.0f, 0.0f}, 2},
        {"a count of 0 never runs out", 0.5f, 0, {1, 1, 1, 1}, 0},
        {"the closing step after the first update", 0.001f, 1, {0.0001f, 0.016f}, 2},
    };
    for (const Case& c : cases) {
        Held<enTimerEffect> timer(new enTimerEffect(c.period, c.periods));
        // Update numbers start at 1, which leaves 0 free to mean that the timer outlived its
        // steps.
        int died = 0;
        // Stops at the first death, so a dead timer is not updated again.
        for (size_t i = 0; i < c.steps.size() && !died; ++i)
            if (timer->apiUpdate(c.steps[i]) == DEAD)
                died = int(i) + 1;
        EXPECT_EQ(died, c.diesAt) << c.what;
    }
    // Looks inside a timer between its two periods: 0.6 has passed, one period of 0.5 is taken off
    // and the remaining 0.1 is carried over. The comparison is a near one because 0.3 has no exact
    // float form.
    Held<enTimerEffect> timer(new enTimerEffect(0.5f, 2));
    timer->apiUpdate(0.3f);
    timer->apiUpdate(0.3f);
    EXPECT_NEAR(timer->Elapsed, 0.1f, 1e-6f);
    EXPECT_EQ(timer->RemainingPeriods, 1);
    // A timer does not age.
    EXPECT_EQ(timer->fAge, 0.0f);
}

TEST(TimerEffect, ParentLetsGoOfItsTimerWhenItDies)
{
    Held<enDummyEffect> parent(new enDummyEffect());
    auto* timer = new enTimerEffect(0.5f, 1);
    parent->apiAddEffect(timer);
    // One reference comes from new and one was taken by the parent.
    EXPECT_EQ(timer->GetRefCount(), 2u);
    // From here on the parent holds the only reference, so the pointer must not be used once the
    // parent has dropped the timer.
    intrusive_ptr_release(timer);
    EXPECT_EQ(parent->apiUpdate(0.3f), 0);
    EXPECT_EQ(parent->getChildren().size(), 1u);
    // The second step brings the timer to 0.6, past its period. Its death makes the parent remove
    // it, but the parent itself still answers 0.
    EXPECT_EQ(parent->apiUpdate(0.3f), 0);
    EXPECT_TRUE(parent->getChildren().empty());
}

namespace {

// A toolkit stand-in recording what the container asks of it.
class RecordingHost : public enControlHost {
public:
    // No icon is made here, since the tests hand the container a control of their own.
    RefCounted* CreateTextIcon(const char*, const char*, const char*) override { return nullptr; }
    void AddToView(RefCounted*) override { calls.push_back("add"); }
    void RemoveFromView(RefCounted*) override { calls.push_back("remove"); }
    void MoveTo(RefCounted*, int x, int y) override
    {
        // Calls are kept as text in one list, so a test can compare both their order and their
        // arguments in a single step.
        calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    }
    std::vector<std::string> calls;
};

// A bare counted object is enough, because the recording host never looks at the control it is
// given.
class Control : public RefCounted {
};

// The main camera draws world points as they are: x, y and depth in
// [-1, 1] on a 200 x 100 viewport.
class ControlContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host pointer is static and shared by all tests. TearDown sets it back to null, which
        // the test without a toolkit relies on.
        enControlHost::Host = &host;
        engine.pMainCamera = new enCamera();
        D3DXMatrixIdentity(&engine.pMainCamera->ViewMatrix);
        D3DXMatrixIdentity(&engine.pMainCamera->ProjectionMatrix);
        engine.pMainCamera->ViewPort.Width = 200;
        engine.pMainCamera->ViewPort.Height = 100;
    }
    void TearDown() override
    {
        enControlHost::Host = nullptr;
        SAFE_RELEASE(engine.pMainCamera);
    }

    enEngine engine;
    RecordingHost host;
};

} // namespace

TEST_F(ControlContainer, ShowsItsControlAboveTheOwnerWhileItsDepthIsInView)
{
    Held<enDummyEffect> owner(new enDummyEffect());
    Held<enControlContainerEffect> container(new enControlContainerEffect());
    auto* control = new Control();
    // The container takes over the reference from new, as the count of 1 shows, so the test must
    // not release the control. The control is added to the view at once, before any update.
    container->setControl(control);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"add"}));
    EXPECT_EQ(control->GetRefCount(), 1u);
    // Without an owner nothing happens and the state stays.
    host.calls.clear();
    EXPECT_EQ(container->apiUpdate(0.1f), 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(container->bVisible, 1);
    // The owner is linked by hand here, and the link is cleared by hand at the end of the test.
    container->pOwner = owner.p;
    // The steps share one container, so each starts from the visibility the step before left. At x
    // = y = 0.5 the pixel is (0.5 + 1) / 2 * 200 = 150 across and (1 - 0.5) / 2 * 100 = 25 down.
    // Depth 0.99 still shows and 0.9901 hides, as does a depth below 0. The host hears of a change
    // only once: 1.5 comes after the control is already hidden and records nothing, while 0.2 adds
    // it again before moving it.
    const struct {
        float depth;
        int shown;
        std::vector<std::string> calls;
    } steps[] = {
        {0.5f, 1, {"move 150 25"}},
        {0.99f, 1, {"move 150 25"}},
        {0.9901f, 0, {"remove"}},
        {1.5f, 0, {}},
        {0.2f, 1, {"add", "move 150 25"}},
        {-0.1f, 0, {"remove"}},
    };
    for (const auto& s : steps) {
        host.calls.clear();
        owner->setLocalPosition(0.5f, 0.5f, s.depth);
        // Being hidden is no reason to die: the update answers 0 in every step.
        EXPECT_EQ(container->apiUpdate(0.1f), 0);
        EXPECT_EQ(container->bVisible, s.shown) << s.depth;
        EXPECT_EQ(host.calls, s.calls) << s.depth;
    }
    container->pOwner = nullptr;
}

TEST(ControlContainerHost, WithoutAToolkitNothingIsShown)
{
    // Guards the premise of the test: a host left behind by another test would make the rest
    // meaningless.
    ASSERT_EQ(enControlHost::Host, nullptr);
    Held<enControlContainerEffect> container(new enControlContainerEffect());
    // The control is kept even though there is no host to show it, and updates still succeed.
    container->setControl(new Control());
    EXPECT_NE(container->getControl(), nullptr);
    EXPECT_EQ(container->apiUpdate(0.1f), 0);
}

namespace {

// Makes a mono 16-bit sine at 22050 samples per second. A length of 0.05 s gives 1102 samples, as
// the fraction is cut off.
soundgen::Pcm tone(double seconds)
{
    soundgen::Pcm pcm;
    pcm.channels = 1;
    pcm.rate = 22050;
    for (int i = 0; i < int(seconds * pcm.rate); ++i)
        pcm.samples.push_back(int16_t(8000 * std::sin(i * 0.05)));
    return pcm;
}

// Sounds on the platform's mixer, pulled by the test.
class SoundEffects : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the output pulled by the caller, sounds advance only when a test calls render, so
        // when a sound ends does not depend on the real clock.
        Quorvel::Host::HostAudioOutput::setPulledByCaller(true);
        // The mixer's state is global. It is reset before each test and again after the engine is
        // gone, so no sound carries over into the next one.
        Quorvel::IDirectSoundBufferImp::resetGlobalsForTest();
        engine = new enEngine();
        engine->pSoundManager = new enSoundManager();
        ASSERT_EQ(engine->pSoundManager->Initialize(nullptr, DSSCL_PRIORITY, 2, 22050, 16), 0);
        engine->pSoundManager->Set3DAlgorithm(DS3DALG_HRTF_FULL);
        // The last frame time is static as well, so a value left by an earlier test is cleared.
        enTimer::m_lastFrameTime = 0.0f;
        wave = soundgen::makeWave(tone(0.05));
    }
    void TearDown() override
    {
        delete engine;
        Quorvel::IDirectSoundBufferImp::resetGlobalsForTest();
    }

    // A new sound resource; the caller's reference.
    enSoundBuffer* sound(EN_SOUND_TYPE type)
    {
        auto* s = new enSoundBuffer();
        // The call wants the address of a pointer, so it gets a local one that points at the
        // wave's bytes.
        void* p = wave.data();
        EXPECT_EQ(s->CreateFromMemory(&p, (unsigned long)wave.size(), type), 0);
        return s;
    }
    // The 3-D position of a handle of the sound.
    static D3DXVECTOR3 position(enSoundBuffer* s, unsigned long handle)
    {
        auto* b = static_cast<Quorvel::IDirectSound3DBufferImp*>(s->get3DBuffer(handle));
        // A handle without a 3-D interface gives (-1, -1, -1), a position no test here expects, so
        // a missing interface fails the comparison instead of crashing.
        return b ? b->position() : D3DXVECTOR3(-1, -1, -1);
    }
    // A sound effect of the sound, placed at owner (none: ownerless).
    static enSoundEffect* play(enSoundBuffer* s, enTransform* owner, int stopOnDestroy = 0, int looped = 0)
    {
        // The owner is set before Initialize because that call starts the sound and places it. The
        // added reference is the effect's share of the sound; the one from sound() stays with the
        // test, which releases it itself.
        auto* effect = new enSoundEffect();
        effect->pOwner = owner;
        intrusive_ptr_add_ref(s);
        effect->Initialize(s, stopOnDestroy, looped);
        return effect;
    }
    static void render(uint32_t frames)
    {
        // Two floats per frame, as the mixer's output is stereo. The samples are thrown away; only
        // the progress of the sounds matters.
        std::vector<float> out(frames * 2);
        Quorvel::IDirectSoundBufferImp::mixer()->render(out.data(), frames);
    }

    enEngine* engine = nullptr;
    std::vector<uint8_t> wave;
};

} // namespace

TEST_F(SoundEffects, ThreeDSoundStartsAtItsOwnerOrAtTheOriginWithoutOne)
{
    enSoundBuffer* s = sound(EN_SOUND_TYPE_3D);
    Held<enDummyEffect> owner(new enDummyEffect());
    owner->setLocalPosition(300, 4, -70);
    Held<enSoundEffect> placed(play(s, owner.p));
    EXPECT_EQ(position(s, placed->getHandle()), D3DXVECTOR3(300, 4, -70));
    Held<enSoundEffect> ownerless(play(s, nullptr));
    // Two effects can play the same resource at once. Each has a handle of its own and with it a
    // position of its own.
    EXPECT_NE(ownerless->getHandle(), placed->getHandle());
    EXPECT_EQ(ownerless->getLastPosition(), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(position(s, ownerless->getHandle()), D3DXVECTOR3(0, 0, 0));
    // Ownerless it stays there and lives while it plays.
    EXPECT_EQ(ownerless->apiUpdate(0.01f), 0);
    intrusive_ptr_release(s);
}

TEST_F(SoundEffects, ThreeDPositionFollowsTheOwnerOnlyPastTwentyUnits)
{
    enSoundBuffer* s = sound(EN_SOUND_TYPE_3D);
    Held<enDummyEffect> owner(new enDummyEffect());
    Held<enSoundEffect> effect(play(s, owner.p, 0, 1));
    // The distance is measured from the last position passed on, which is still the origin after
    // this step. Exactly 20 is not enough to move the sound, and 20.01 is.
    owner->setLocalPosition(20.0f, 0, 0);
    EXPECT_EQ(effect->apiUpdate(0.01f), 0);
    EXPECT_EQ(position(s, effect->getHandle()).x, 0.0f);
    owner->setLocalPosition(20.01f, 0, 0);
    EXPECT_EQ(effect->apiUpdate(0.01f), 0);
    EXPECT_EQ(position(s, effect->getHandle()).x, 20.01f);
    EXPECT_EQ(effect->getLastPosition().x, 20.01f);
    intrusive_ptr_release(s);
    // A sound without a 3-D interface answers a failure that is not death.
    enSoundBuffer* flat = sound(EN_SOUND_TYPE_INTERFACE);
    Held<enSoundEffect> interfaceSound(play(flat, owner.p));
    owner->setLocalPosition(100, 0, 0);
    // The owner is now 100 units away, so the update tries to move the sound and fails. It must
    // hand back that error and not DEAD, or the sound would be cut off for lacking a position.
    EXPECT_EQ(interfaceSound->apiUpdate(0.01f), int(enSoundBuffer::EN_NOT_INITIALIZED));
    intrusive_ptr_release(flat);
}

TEST_F(SoundEffects, EffectDiesWhenItsSoundEnds)
{
    enSoundBuffer* s = sound(EN_SOUND_TYPE_INTERFACE);
    Held<enSoundEffect> effect(play(s, nullptr));
    EXPECT_EQ(effect->isPlayed(), 1);
    // The step given to the effect does not advance the sound itself, so it is still playing until
    // the render below.
    EXPECT_EQ(effect->apiUpdate(0.01f), 0);
    render(4096); // 0.05 s at 44.1 kHz is 2205 frames
    EXPECT_EQ(effect->isPlayed(), 0);
    EXPECT_EQ(effect->apiUpdate(0.01f), DEAD);
    intrusive_ptr_release(s);
}

TEST_F(SoundEffects, OnlyLoopedOrStopOnDestroySoundsAreStoppedWithTheirEffect)
{
    // The full table of both switches: either one alone is enough to stop the sound, and only with
    // neither set does it play on.
    const struct {
        int stopOnDestroy, looped;
        bool stopped;
    } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, true}};
    for (const auto& c : cases) {
        enSoundBuffer* s = sound(EN_SOUND_TYPE_INTERFACE);
        auto* effect = play(s, nullptr, c.stopOnDestroy, c.looped);
        // Read now because the effect is gone by the time the sound is checked.
        const unsigned long handle = effect->getHandle();
        ASSERT_TRUE(s->IsSoundPlaying(handle));
        // Drops the only reference, which destroys the effect. The test still holds the sound, so
        // the handle can be asked about afterwards.
        intrusive_ptr_release(effect);
        EXPECT_EQ(!s->IsSoundPlaying(handle), c.stopped) << c.stopOnDestroy << c.looped;
        intrusive_ptr_release(s);
    }
}

TEST_F(SoundEffects, OnlyAnInterfaceSoundReportsTheDevice)
{
    enSoundBuffer* flat = sound(EN_SOUND_TYPE_INTERFACE);
    enSoundBuffer* placed = sound(EN_SOUND_TYPE_3D);
    Held<enSoundEffect> a(play(flat, nullptr));
    Held<enSoundEffect> b(play(placed, nullptr));
    // 4096 frames are more than the 2205 the tone lasts, so both sounds have run out.
    render(4096);
    EXPECT_EQ(a->isPlayed(), 0);
    // Any other kind: playing until Stop, even after its sound ended.
    EXPECT_EQ(b->isPlayed(), 1);
    // For the 3-D sound the explicit stop is what changes the answer, not the end of its samples.
    b->lua_stopSound();
    EXPECT_EQ(b->isPlayed(), 0);
    intrusive_ptr_release(flat);
    intrusive_ptr_release(placed);
}
