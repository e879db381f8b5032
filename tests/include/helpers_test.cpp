/*
 * Exercises the bounds-checked containers, the two heaps and the small ownership, value and report
 * helpers. A failed check does not stop the program: it logs a line, which AssertCapture collects,
 * and the access lands on a spare element, so the tests go on and then look for damage. The
 * expected lines contain the position of the assertion in the helpers source, so moving code there
 * changes the texts needed here. The heaps store their elements from index 1, and _numelements is
 * the next free index, so each heap test sets it to 1 before the first Put.
 */
#include "include/helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"

using namespace Windows;
using korvane_test::AssertCapture;

namespace {

const std::string kVectorReport = "ERROR [assert] index<_size && \"myVector: Out of range\" (helpers:164)";
const std::string kShiftedReport =
    "ERROR [assert] inIndex>=_shift && inIndex<_size && \"myShiftedVector: Out of range\" (helpers:242)";
// The line is a parameter because the const and the non-const access of myTable assert at
// different places.
std::string tableReport(int line)
{
    return "ERROR [assert] xPos >= 0 && xPos<_width && yPos >= 0 && yPos<_height && "
           "\"myTable: Out of range\" (helpers:" +
           std::to_string(line) + ")";
}

// ---------------------------------------------------------------------------
// Bounds-tested containers

TEST(MyVector, OutOfRangeReportsAndStaysInsideItsStorage)
{
    myVector<int> v(3);
    for (int i = 0; i < 3; ++i)
        v[i] = 10 + i;

    AssertCapture capture;
    v[3] = 99;
    // The reported condition is only index<_size. An index of -1 can fail it only when compared as
    // an unsigned number, where it becomes a huge value.
    v[-1] = 98;
    EXPECT_EQ(0, v[7]) << "a stray write is never read back";
    const myVector<int>& cv = v;
    EXPECT_EQ(0, cv[3]);

    EXPECT_EQ(std::vector<std::string>(4, kVectorReport), capture.lines);
    EXPECT_EQ(10, v[0]);
    EXPECT_EQ(11, v[1]);
    EXPECT_EQ(12, v[2]);
}

TEST(MyVector, StartsDefaultResizeDropsAndCopyIsDeep)
{
    myVector<bool> byCountry(255);
    bool any = false;
    for (int i = 0; i < 255; ++i)
        any = any || byCountry[i];
    EXPECT_FALSE(any);

    myVector<int> a(2);
    a[0] = 5;
    myVector<int> b = a;
    b[0] = 6;
    EXPECT_EQ(5, a[0]);
    // Self-assignment must not release the storage before copying from it.
    a = a;
    EXPECT_EQ(5, a[0]);

    a.resize(4);
    EXPECT_EQ(4, a.size());
    // The 5 is gone: resize does not carry the old elements over, so a caller has to fill the
    // vector again.
    EXPECT_EQ(0, a[0]);
}

TEST(MyVector, ListToVectorKeepsListOrder)
{
    myList<int> l{4, 8, 15};
    myVector<int> v(10);
    ListToVector(v, l);
    // The vector had 10 elements; ListToVector sets its size to that of the list.
    ASSERT_EQ(3, v.size());
    EXPECT_EQ(4, v[0]);
    EXPECT_EQ(8, v[1]);
    EXPECT_EQ(15, v[2]);
}

TEST(MyShiftedVector, AddressesFromItsShiftAndRejectsOutside)
{
    // The second argument is the end index, not a count: valid indexes run from -8 to 15, which
    // makes 24 elements.
    myShiftedVector<int> v(-8, 16);
    for (int i = -8; i < 16; ++i)
        v[i] = i * 2;
    EXPECT_EQ(-16, v[-8]);
    EXPECT_EQ(30, v[15]);

    AssertCapture capture;
    v[16] = 1;
    v[-9] = 1;
    EXPECT_EQ(std::vector<std::string>(2, kShiftedReport), capture.lines);
    EXPECT_EQ(-16, v[-8]);
    EXPECT_EQ(30, v[15]);
}

TEST(MyTable, EveryCellIsItsOwn)
{
    myTable<int> t(3, 2);
    EXPECT_EQ(3, t.width());
    EXPECT_EQ(2, t.height());
    // The values 0, 1, 2, 10, 11 and 12 are all different and are all written before any is read,
    // so two coordinates sharing a cell would show up.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            t(x, y) = x + 10 * y;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(x + 10 * y, t(x, y));

    t.fill(7);
    EXPECT_EQ(7, t(0, 0));
    EXPECT_EQ(7, t(2, 1));
}

TEST(MyTable, OutOfRangeReportsWithTheLineOfTheAccessUsed)
{
    myTable<int> t(2, 2);
    t.fill(1);
    const myTable<int>& ct = t;

    AssertCapture capture;
    struct Case {
        int x, y;
    };
    // Each point lies just past one of the four edges.
    for (const Case c : {Case{2, 0}, Case{0, 2}, Case{-1, 0}, Case{0, -1}}) {
        t(c.x, c.y) = 42;
        EXPECT_EQ(0, ct(c.x, c.y));
    }
    ASSERT_EQ(8u, capture.lines.size());
    // Every round logged two lines, first the write through t and then the read through ct, so
    // even entries carry the line of the non-const access and odd ones that of the const access.
    for (size_t i = 0; i < capture.lines.size(); i += 2) {
        EXPECT_EQ(tableReport(722), capture.lines[i]);
        EXPECT_EQ(tableReport(717), capture.lines[i + 1]);
    }
    // All four real cells still hold 1, so none of the writes of 42 reached the storage.
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(1, t(x, y));
}

TEST(MyTable, ResizeDefaultsAndAssignmentCopiesEveryCell)
{
    myTable<myList<int>> lists(2, 2);
    lists(1, 1).push_back(3);
    lists.resize(3, 1);
    EXPECT_TRUE(lists(1, 0).empty());

    myTable<int> a(2, 3);
    a(1, 2) = 9;
    myTable<int> b;
    b = a;
    // Changing the copy must leave the 9 in a untouched.
    b(1, 2) = 4;
    EXPECT_EQ(2, b.width());
    EXPECT_EQ(3, b.height());
    EXPECT_EQ(9, a(1, 2));
    a = a;
    EXPECT_EQ(9, a(1, 2));

    // Sized with a value: every cell holds it, whatever was there.
    a.resize(4, 5, -7);
    EXPECT_EQ(4, a.width());
    EXPECT_EQ(5, a.height());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(-7, a(x, y));
    lists.resize(2, 2, myList<int>{5});
    EXPECT_EQ(1u, lists(1, 1).size());

    AssertCapture capture;
    myTable<int> bad(-2, 5);
    EXPECT_EQ(0, bad.width());
    EXPECT_EQ(0, bad(0, 0));
    // The one report belongs to bad(0, 0), since 0 is not below a width of 0. The negative width
    // itself is taken silently as an empty table.
    EXPECT_EQ(1u, capture.lines.size());
    // One negative side is enough to make both sides 0, even though the width asked for is 3.
    bad.resize(3, -1, 2);
    EXPECT_EQ(0, bad.width());
    EXPECT_EQ(0, bad.height());
}

// Adds one to an outside counter when destroyed, so that counter has to outlive the object.
struct Counted {
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    virtual ~Counted() { ++*m_deaths; }
    int* m_deaths;
};

TEST(MyPtrTable, CleanDeletesEveryObjectAndEmptiesTheCells)
{
    int deaths = 0;
    {
        myPtrTable<Counted> t(2, 2);
        t(0, 0) = new Counted(&deaths);
        t(1, 1) = new Counted(&deaths);
        t.clean();
        EXPECT_EQ(2, deaths);
        EXPECT_EQ(nullptr, t(0, 0));
        EXPECT_EQ(nullptr, t(1, 1));
        EXPECT_EQ(2, t.width());

        // Left in the table on purpose, for the table's destructor. The final count of 3 also
        // shows that the two objects deleted by clean are not deleted a second time.
        t(1, 0) = new Counted(&deaths);
    }
    EXPECT_EQ(3, deaths) << "the table owns what is left in it";
}

// ---------------------------------------------------------------------------
// Heaps

PandR hex(int id, int cost) { return PandR{id, 0, cost}; }

// Lists the elements in storage order, so a test can see the shape of the heap and not only the
// order in which it drains. The children of slot i are slots 2i and 2i+1.
std::vector<int> ids(const myHeap<PandR>& h)
{
    std::vector<int> out;
    for (int i = 1; i < h._numelements; ++i)
        out.push_back(h._a[i].x);
    return out;
}

TEST(MyHeap, HoldsCapacityLessOneAndRefusesTheNext)
{
    myHeap<PandR> h;
    h.resize(4);
    EXPECT_EQ(0, h._numelements);
    h._numelements = 1;

    AssertCapture capture;
    // Slot 0 is unused, so a size of 4 leaves room for three elements, here with costs 10, 9 and
    // 8.
    for (int i = 0; i < 3; ++i) {
        PandR e = hex(i, 10 - i);
        h.Put(e);
    }
    EXPECT_TRUE(capture.lines.empty());
    // With cost 0 this element would become the root if it got in, and the Get below would answer
    // 0 instead of 8.
    PandR extra = hex(9, 0);
    h.Put(extra);
    ASSERT_EQ(1u, capture.lines.size());
    EXPECT_EQ("ERROR [assert] _numelements<_size && \"myHeap: Can't put element - out of space\" (helpers:364)",
              capture.lines[0]);
    EXPECT_EQ(4, h._numelements);
    EXPECT_EQ(8, h.Get().cost) << "the refused element never entered";
}

TEST(MyRevertHeap, FullHeapReportsItsOwnText)
{
    myRevertHeap<PandReal> h(2);
    h._numelements = 1;
    AssertCapture capture;
    PandReal e{1, 1, 0.5};
    h.Put(e);
    h.Put(e);
    ASSERT_EQ(1u, capture.lines.size());
    EXPECT_EQ("ERROR [assert] _numelements<_size && \"myRevertHeap: Can't put element - out of space\" "
              "(helpers:565)",
              capture.lines[0]);
}

TEST(MyHeap, AnEqualElementStaysBelowItsParent)
{
    myHeap<PandR> h(8);
    h._numelements = 1;
    for (PandR e : {hex(1, 5), hex(2, 3), hex(3, 3)})
        h.Put(e);
    // Element 2 (cost 3) rises above 1 (cost 5). Element 3 (cost 3) then meets 2 at the root and
    // stays in slot 3, because only a strictly smaller cost moves up.
    EXPECT_EQ((std::vector<int>{2, 1, 3}), ids(h));

    EXPECT_EQ(2, h.Get().x);
    EXPECT_EQ(3, h.Get().x);
    EXPECT_EQ(1, h.Get().x);
    EXPECT_EQ(1, h._numelements);
}

TEST(MyHeap, SiftDownTakesTheLeftChildOnEqualKeys)
{
    myHeap<PandR> h(8);
    h._numelements = 1;
    for (PandR e : {hex(1, 1), hex(2, 5), hex(3, 5), hex(4, 9), hex(5, 9)})
        h.Put(e);
    EXPECT_EQ(1, h.Get().x);
    // 2 moved up (left of two equal children); 5 stopped at the slot whose
    // right neighbour was itself.
    EXPECT_EQ((std::vector<int>{2, 5, 3, 4}), ids(h));
    EXPECT_EQ(2, h.Get().x);
    // The last element, 4 (cost 9), now sinks from the root. Its right child 3 (cost 5) is cheaper
    // than its left child 5 (cost 9), so 3 moves up and 4 ends in slot 3.
    EXPECT_EQ((std::vector<int>{3, 5, 4}), ids(h));
}

TEST(MyHeap, OneElementInAndOutLeavesItEmpty)
{
    myHeap<const PandR> h(2);
    h._numelements = 1;
    h.Put(hex(7, 40));
    EXPECT_EQ(7, h.Get().x);
    EXPECT_EQ(1, h._numelements);
    EXPECT_EQ(0, h.Get().cost) << "an empty heap hands out a default element";
    // Get on an empty heap must not lower the count below 1, or the next Put would use the wrong
    // slot.
    EXPECT_EQ(1, h._numelements);
}

TEST(MyHeaps, DrainInKeyOrder)
{
    const int keys[] = {7, 2, 9, 2, 5, 11, 0, 5, 3};
    myHeap<PandR> low(16);
    myRevertHeap<PandReal> high(16);
    low._numelements = high._numelements = 1;
    for (int k : keys) {
        PandR a = hex(0, k);
        // Halving gives fractional keys, such as 7 to 3.5, which an integer comparison would
        // confuse with their neighbours.
        PandReal b{0, 0, k / 2.0};
        low.Put(a);
        high.Put(b);
    }
    std::vector<int> lowOut;
    std::vector<double> highOut;
    // A count of 1 means empty, because it is the index of the first usable slot.
    while (low._numelements > 1)
        lowOut.push_back(low.Get().cost);
    while (high._numelements > 1)
        highOut.push_back(high.Get().value);
    EXPECT_EQ((std::vector<int>{0, 2, 2, 3, 5, 5, 7, 9, 11}), lowOut);
    EXPECT_EQ((std::vector<double>{5.5, 4.5, 3.5, 2.5, 2.5, 1.5, 1, 1, 0}), highOut);
}

// ---------------------------------------------------------------------------
// Lists and identities

struct Ided {
    int id;
    int GetID() const { return id; }
};

TEST(MyList, RemoveIfDropsEveryMatchAndKeepsOrder)
{
    Ided a{1}, b{2}, c{1}, d{3};
    // The null entry shows that the predicate can be handed a null pointer and does not match it.
    myList<Ided*> l{&a, &b, nullptr, &c, &d};
    l.remove_if(IsSameID<Ided>(1));
    EXPECT_EQ((myList<Ided*>{&b, nullptr, &d}), l);
}

TEST(AreSameID, NullsAndIdentifiers)
{
    Ided a{4}, b{4}, c{5};
    EXPECT_TRUE(AreSameID<Ided>(nullptr, nullptr));
    EXPECT_FALSE(AreSameID<Ided>(&a, nullptr));
    EXPECT_FALSE(AreSameID<Ided>(nullptr, &a));
    // Two different objects with equal identifiers count as the same; the addresses do not matter.
    EXPECT_TRUE(AreSameID(&a, &b));
    EXPECT_FALSE(AreSameID(&a, &c));
}

TEST(DeleteAllFromStlc, DeletesPointeesAndKeepsThePointers)
{
    int deaths = 0;
    myList<Counted*> l{new Counted(&deaths), nullptr, new Counted(&deaths)};
    delete_all_from_stlc(l);
    EXPECT_EQ(2, deaths);
    // Two of the three pointers left in the list now dangle, so the list may be cleared but its
    // entries must not be followed.
    EXPECT_EQ(3u, l.size());
}

// ---------------------------------------------------------------------------
// Ownership and value helpers

struct Interface {
    // Starts at 2 so that a second Release call would show: the expected end value is 1, and a
    // repeated call would give 0.
    int refs = 2;
    int Release() { return --refs; }
};

TEST(SafeHelpers, FreeAndNull)
{
    int deaths = 0;
    Counted* one = new Counted(&deaths);
    SAFE_DELETE(one);
    // The first call set the pointer to null, so this one does nothing and the count of deaths
    // stays 1.
    SAFE_DELETE(one);
    EXPECT_EQ(nullptr, one);
    EXPECT_EQ(1, deaths);

    myList<int>* lists = new myList<int>[3];
    lists[2].push_back(1);
    SAFE_DELETE_ARRAY(lists);
    EXPECT_EQ(nullptr, lists);

    Interface itf;
    Interface* p = &itf;
    SAFE_RELEASE(p);
    SAFE_RELEASE(p);
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(1, itf.refs);
}

TEST(Clamp, SetsTheLimitAndReturnsTheChange)
{
    struct Case {
        int v, expectV, expectChange;
    };
    // The change is the new value minus the old one: 12 becomes 10 and gives -2, -3 becomes 0 and
    // gives 3. Values on a limit are left alone and give 0.
    for (const Case c : {Case{12, 10, -2}, Case{-3, 0, 3}, Case{5, 5, 0}, Case{0, 0, 0}, Case{10, 10, 0}}) {
        int v = c.v;
        EXPECT_EQ(c.expectChange, clamp(v, 0, 10)) << c.v;
        EXPECT_EQ(c.expectV, v) << c.v;
    }
    // Read as a signed 32-bit number this would be -294967296, which would be raised to 0 instead
    // of cut to the upper limit.
    unsigned long big = 4000000000ul;
    clamp(big, 0ul, 3000000000ul);
    EXPECT_EQ(3000000000ul, big) << "unsigned values compare unsigned";
    double d = 0.25;
    EXPECT_DOUBLE_EQ(0.25, clamp(d, 0.5, 1.0));
    EXPECT_DOUBLE_EQ(0.5, d);
}

TEST(ValueHelpers, BetweenMaxAndArrayLength)
{
    EXPECT_TRUE(between(3, 3, 5));
    EXPECT_TRUE(between(5, 3, 5));
    EXPECT_FALSE(between(6, 3, 5));
    // Subtracting would mislead here, since 2u - 3u wraps to a large positive number.
    EXPECT_FALSE(between(2u, 3u, 5u));
    // The result is an int, so the fraction of 7.9 is dropped.
    EXPECT_EQ(7, vMax(7.9, 2.0));
    EXPECT_EQ(-2, vMax(-5, -2));

    int fixed[6];
    int* single = fixed;
    EXPECT_EQ(6, array_length(fixed));
    // A pointer carries no length: the 1 says nothing about the six elements behind it, so only
    // real arrays give a useful answer.
    EXPECT_EQ(1, array_length(single));
}

TEST(ValueHelpers, MemoryCopyAdvancesTheCursorAndZeroFillClears)
{
    const short heights[] = {1, -2, 3, 400};
    const void* cursor = heights;
    short first[3] = {};
    myFromMemCpy(first, cursor, 3);
    EXPECT_EQ(-2, first[1]);
    EXPECT_EQ(3, first[2]);
    // The count is in elements, not bytes: after three shorts the cursor points at the fourth,
    // ready for the next read.
    EXPECT_EQ(static_cast<const void*>(&heights[3]), cursor);

    PandR cells[2] = {{1, 2, 3}, {4, 5, 6}};
    myFillZeroes(cells, 2);
    EXPECT_EQ(0, cells[1].cost);
    EXPECT_EQ(0, cells[0].x);
}

TEST(Report, FormatsOneToFourValuesAndCutsLongTexts)
{
    char text[256];
    formatReport(text, "Load %d by %d", 3, 4097);
    EXPECT_STREQ(text, "Load 3 by 4097");
    formatReport(text, "%.1f, %.1f, %.1f & %.1f", 1.0, 2.0, 3.0, 4.0);
    EXPECT_STREQ(text, "1.0, 2.0, 3.0 & 4.0");
    formatReport(text, "%u", 7u);
    EXPECT_STREQ(text, "7");
    // A text past the 256-byte buffer is cut, not overrun.
    const std::string longFormat(400, 'x');
    formatReport(text, (longFormat + "%d").c_str(), 1);
    // 255 characters and the terminating zero fill the buffer, and the number after them is lost.
    EXPECT_EQ(std::string(text), std::string(255, 'x'));
    // The same lines go out through report without harm.
    report("Load %d by %d", 3, 4097);
    report((longFormat + "%d").c_str(), 1);
}

TEST(NoXpos, IsMinusOneMinusOne)
{
    EXPECT_EQ(XPOS(-1, -1), NO_XPOS);
    // A default XPOS is a different value, so "no position" has to be set explicitly.
    EXPECT_NE(XPOS(), NO_XPOS);
}

} // namespace
