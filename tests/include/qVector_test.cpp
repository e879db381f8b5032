/*
 * Drives the vector's garbage collection and final clean-up by setting its slots and counters
 * directly, as an owner would. A removed node leaves the marker v.dummy in its slot, and garbage
 * counts such holes until they are dealt with. The global events string records flushes and deaths
 * in order, so a test can check the sequence as well as the result.
 */
#include "include/qVector.h"

#include <gtest/gtest.h>

#include <string>

#include "include/RefCounted.h"

using namespace Windows;

namespace {

std::string events;

// The shape of a scene node as the vector sees it.
struct Node : RefCounted {
    virtual void flushCommandsList() {}
};

struct Probe : Node {
    explicit Probe(char n) : name(n) {}
    ~Probe() override { events += std::string("~") + name; }
    void flushCommandsList() override { events += std::string("flush") + name; }
    char name;
};

// With the name 'd', a flush or death of the marker would appear in events as "flushd" or "~d".
struct Marker : Probe {
    Marker() : Probe('d') {}
};

class QVector : public testing::Test {
protected:
    void SetUp() override
    {
        events.clear();
        v.dummy = new Marker();
    }
    void TearDown() override
    {
        // Gives up the reference the marker has had since its creation in SetUp.
        intrusive_ptr_release(v.dummy);
        events.clear();
    }

    // Files n as the owner does: the slot takes its own reference.
    void add(Node* n)
    {
        intrusive_ptr_add_ref(n);
        v.slots[v.count] = n;
        v.flags[v.count] = 1;
        ++v.flagged;
        ++v.count;
    }
    void removeAt(int i)
    {
        Node* n = v.slots[i];
        // The slot is overwritten before the release, which may destroy the node, so it never
        // holds a dead pointer. The marker goes in without a reference of its own, and count stays
        // as it is.
        v.slots[i] = v.dummy;
        intrusive_ptr_release(n);
        ++v.garbage;
    }

    qVector<Node*, Marker> v;
};

TEST_F(QVector, CollectGarbageFillsHolesFromTheEnd)
{
    Probe a('A'), b('B');
    add(&a);
    add(v.dummy);
    add(&b);
    add(v.dummy);
    // add does not count holes, so the two markers are declared by hand. The slots A, d, B, d then
    // shrink to A, B.
    v.garbage = 2;

    v.collectGarbage();
    EXPECT_EQ(2, v.count);
    EXPECT_EQ(&a, v.slots[0]);
    EXPECT_EQ(&b, v.slots[1]);
    EXPECT_EQ(0, v.garbage);

    // Gives back the four references taken by add: one each for A and B and two for the marker.
    for (int i = 0; i < 4; ++i)
        intrusive_ptr_release(i < 2 ? v.slots[i] : v.dummy);
}

TEST_F(QVector, NothingMovesWithoutGarbage)
{
    Probe a('A');
    add(&a);
    add(v.dummy);
    v.collectGarbage();
    // The marker in slot 1 stays, because the garbage counter decides and not the content of the
    // slots.
    EXPECT_EQ(2, v.count);
    intrusive_ptr_release(&a);
    intrusive_ptr_release(v.dummy);
}

TEST_F(QVector, CleanUpFlushesThenDropsTheSlotsReferences)
{
    Probe* a = new Probe('A');
    Probe* b = new Probe('B');
    Probe kept('K');
    add(a);
    add(b);
    add(&kept);
    intrusive_ptr_release(a); // the slots hold the last references
    intrusive_ptr_release(b);
    removeAt(1);
    EXPECT_EQ("~B", events);
    events.clear();

    v.cleanUp();
    EXPECT_EQ("flushA~AflushK", events) << "A dies only after its flush";
    EXPECT_EQ(0, v.count);
    EXPECT_EQ(0, v.garbage);
    // The object's own first reference is left, so a node on the stack is never deleted by the
    // vector.
    EXPECT_EQ(1u, kept.GetRefCount());
    EXPECT_EQ(1u, v.dummy->GetRefCount()) << "the marker's slots held no reference";
}

} // namespace
