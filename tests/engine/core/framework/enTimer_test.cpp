/*
 * Checks that reference counting stamps an object with the engine's frame time, and that smart
 * pointers keep the counts right. An object starts with one reference owned by its creator. Adding
 * a reference, or releasing one that is not the last, records the frame time, but only while an
 * engine with a timer exists. XPtr and boost::intrusive_ptr both work through the same two
 * functions, and TimedNode counts destructions so that a test can tell when the last release
 * happened.
 */
#include "include/RefCounted.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "include/helpers.h"

using namespace Windows;

namespace {

struct TimedNode : RefCounted {
    explicit TimedNode(int* deaths = nullptr) : m_deaths(deaths) {}
    ~TimedNode() override
    {
        if (m_deaths)
            ++*m_deaths;
    }
    int* m_deaths;
};

// An engine whose frame time is `now`, with or without its timer.
class EngineClock : public testing::Test {
protected:
    void TearDown() override
    {
        // The tests may leave their engine behind or delete it themselves: the destructor clears
        // theEngine, and deleting null does nothing.
        delete enEngine::theEngine;
        enTimer::m_lastFrameTime = 0.0f;
    }

    void startEngine(bool withTimer, float now)
    {
        // The result is not kept because the constructor registers the new engine in theEngine.
        new enEngine();
        if (withTimer)
            enEngine::theEngine->pTimer = new enTimer();
        enTimer::m_lastFrameTime = now;
    }
};

TEST_F(EngineClock, NoEngineCountsWithoutStamping)
{
    enTimer::m_lastFrameTime = 3.0f;
    // This node lives on the stack, so the test gives back just the reference it added; a release
    // down to zero would delete it.
    TimedNode n;
    EXPECT_EQ(1u, n.GetRefCount());
    intrusive_ptr_add_ref(&n);
    EXPECT_EQ(2u, n.GetRefCount());
    EXPECT_EQ(0.0f, n.GetLastUse());
    intrusive_ptr_release(&n);
    EXPECT_EQ(1u, n.GetRefCount());
    EXPECT_EQ(0.0f, n.GetLastUse());
}

TEST_F(EngineClock, EngineWithoutTimerDoesNotStamp)
{
    startEngine(false, 4.0f);
    TimedNode n;
    intrusive_ptr_add_ref(&n);
    EXPECT_EQ(0.0f, n.GetLastUse());
    intrusive_ptr_release(&n);
}

TEST_F(EngineClock, AddAndSurvivingReleaseStampTheFrameTime)
{
    startEngine(true, 1.5f);
    int deaths = 0;
    TimedNode* n = new TimedNode(&deaths);
    intrusive_ptr_add_ref(n);
    EXPECT_EQ(1.5f, n->GetLastUse());

    enTimer::m_lastFrameTime = 2.5f;
    intrusive_ptr_release(n);
    EXPECT_EQ(1u, n->GetRefCount());
    EXPECT_EQ(2.5f, n->GetLastUse());
    EXPECT_EQ(0, deaths);

    intrusive_ptr_release(n);
    EXPECT_EQ(1, deaths);
}

TEST_F(EngineClock, EngineGoneStopsStamping)
{
    startEngine(true, 6.0f);
    delete enEngine::theEngine;
    EXPECT_EQ(nullptr, enEngine::theEngine);
    TimedNode n;
    intrusive_ptr_add_ref(&n);
    EXPECT_EQ(0.0f, n.GetLastUse());
    intrusive_ptr_release(&n);
}

TEST_F(EngineClock, XPtrHoldsOneReference)
{
    startEngine(true, 1.0f);
    int deaths = 0;
    TimedNode* a = new TimedNode(&deaths);
    TimedNode* b = new TimedNode(&deaths);
    {
        XPtr<TimedNode> p;
        p = a;
        EXPECT_EQ(2u, a->GetRefCount());

        enTimer::m_lastFrameTime = 2.0f;
        // Assigning the object already held skips both add and release, so the last use stays at
        // 1.0 although the frame time is now 2.0.
        p = a;
        EXPECT_EQ(2u, a->GetRefCount()) << "the same object: nothing happens";
        EXPECT_EQ(1.0f, a->GetLastUse());

        p = b;
        EXPECT_EQ(1u, a->GetRefCount());
        EXPECT_EQ(2.0f, a->GetLastUse());
        EXPECT_EQ(2u, b->GetRefCount());

        XPtr<TimedNode> copy = p;
        EXPECT_EQ(3u, b->GetRefCount());
        copy = nullptr;
        EXPECT_EQ(2u, b->GetRefCount());
    }
    EXPECT_EQ(1u, b->GetRefCount());
    SAFE_RELEASE(a);
    SAFE_RELEASE(b);
    EXPECT_EQ(nullptr, b);
    EXPECT_EQ(2, deaths);
}

// An old object that holds the only other reference to the new one.
struct Holder : RefCounted {
    XPtr<TimedNode> held;
};

TEST_F(EngineClock, XPtrReassignmentSurvivesTheOldObjectsDeath)
{
    int deaths = 0;
    Holder* h = new Holder();
    TimedNode* n = new TimedNode(&deaths);
    h->held = n;
    intrusive_ptr_release(n); // h->held keeps it

    XPtr<RefCounted> p = h;
    intrusive_ptr_release(h); // p keeps it
    // The reference to n must be taken before h is released. Its count goes from 1 to 2, then back
    // to 1 as h dies; the other order would delete n in the middle of the assignment.
    p = n;                    // h dies and drops its reference to n
    EXPECT_EQ(0, deaths);
    EXPECT_EQ(1u, n->GetRefCount());
    p = nullptr;
    EXPECT_EQ(1, deaths);
}

TEST_F(EngineClock, BoostIntrusivePtrCountsThroughTheProtocol)
{
    startEngine(true, 8.0f);
    int deaths = 0;
    TimedNode* raw = new TimedNode(&deaths);
    {
        // Passing false keeps the count at 1, so p takes over the creator's reference and q makes
        // it 2. When both go out of scope the node dies without a release by hand.
        boost::intrusive_ptr<TimedNode> p(raw, false); // adopt the creator's reference
        boost::intrusive_ptr<TimedNode> q = p;
        EXPECT_EQ(2u, raw->GetRefCount());
        EXPECT_EQ(8.0f, raw->GetLastUse());
    }
    EXPECT_EQ(1, deaths);
}

TEST_F(EngineClock, EngineOwnsItsTimerAndClearsTheSingleton)
{
    EXPECT_EQ(nullptr, enEngine::theEngine);
    enEngine* e = new enEngine();
    EXPECT_EQ(e, enEngine::theEngine);
    EXPECT_EQ(nullptr, e->pTimer);
    e->pTimer = new enTimer();
    delete e; // ASan reports a leaked timer
    EXPECT_EQ(nullptr, enEngine::theEngine);
}

} // namespace
