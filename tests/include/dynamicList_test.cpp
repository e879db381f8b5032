/*
 * Checks lists that take their items from a block storage, either shared between lists or owned by
 * one. The storage counts its lists in users, and a list gives its items back when it is
 * destroyed. Misuse is reported through the assertion log, which AssertCapture collects.
 */
#include "include/dynamicList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/LogCapture.h"

using namespace Windows;
using korvane_test::AssertCapture;

namespace {

std::vector<int> values(const dynamicList<int>& l)
{
    std::vector<int> out;
    for (const auto* it = l.first(); it != l.end(); it = it->next)
        out.push_back(it->value);
    return out;
}

TEST(DynamicList, ListsOnOneStorageShareAndReturnItems)
{
    dynamicListStorage<int> storage(4);
    std::set<dynamicListItem<int>*> handedOut;
    {
        // The inner scope ends both lists before the storage. Being declared later, b goes first,
        // so the check below expects a's five items to come out ahead of b's one.
        dynamicList<int> a(&storage);
        dynamicList<int> b(&storage);
        EXPECT_EQ(2, storage.users);
        for (int i = 0; i < 5; ++i)
            a.Add(i);
        b.Add(42);
        EXPECT_EQ(5, a.count);
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), values(a));
        EXPECT_EQ((std::vector<int>{42}), values(b));
        for (auto* it = a.first(); it != a.end(); it = it->next)
            handedOut.insert(it);
    }
    EXPECT_EQ(0, storage.users);
    // Released items are handed out again before any new block.
    for (size_t i = 0; i < handedOut.size(); ++i)
        EXPECT_EQ(1u, handedOut.count(storage.Alloc()));
}

TEST(DynamicList, ABlockHandsOutEachItemOnce)
{
    dynamicListStorage<int> storage(3);
    std::set<dynamicListItem<int>*> seen;
    // Ten items from blocks of three need four blocks; insert reports false if a pointer repeats.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(seen.insert(storage.Alloc()).second);
}

TEST(DynamicList, OwnStorageIsFreedWithTheList)
{
    AssertCapture capture;
    {
        dynamicList<std::string> l;
        l.Add("a");
        l.Add("b");
        EXPECT_EQ(2, l.count);
    }
    EXPECT_TRUE(capture.lines.empty());
}

TEST(DynamicList, ReleaseAtZeroUsersReportsAndStaysAtZero)
{
    dynamicListStorage<int> storage(8);
    AssertCapture capture;
    {
        dynamicList<int> l(&storage);
        l.Add(1);
        // Clearing the count under a live list makes its destructor release at zero, which must
        // not go negative.
        storage.users = 0;
    }
    EXPECT_EQ(0, storage.users);
    ASSERT_EQ(1u, capture.lines.size());
    EXPECT_EQ("ERROR [assert] Refcount of dynamic list storage is already ZERO - cannot release "
              "(ai2TacticSequence:67)",
              capture.lines[0]);
}

TEST(DynamicList, StorageStillInUseReportsAndFreesItsBlocks)
{
    auto* storage = new dynamicListStorage<int>(2);
    // Five items from blocks of two take three blocks, and users = 1 then poses as a list still
    // attached.
    for (int i = 0; i < 5; ++i)
        storage->Alloc();
    storage->users = 1;
    AssertCapture capture;
    delete storage; // ASan checks that every block went
    ASSERT_EQ(1u, capture.lines.size());
    EXPECT_EQ("ERROR [assert] memory leaks in dynamic lists detected!!! (ai2TacticSequence:134)",
              capture.lines[0]);
}

} // namespace
