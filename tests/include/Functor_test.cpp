/*
 * Checks functors that pair an object with a member function: calls dispatch virtually, a copy
 * calls the same target, and an empty one answers 0.
 */
#include "include/Functor.h"

#include <gtest/gtest.h>

#include <string>

using namespace Windows;

namespace {

struct Window {
    virtual ~Window() = default;
    virtual int onClick() { return 1; }
    int onSelect(int item) { return 100 + item; }
    virtual int onName(std::string name) { return static_cast<int>(name.size()); }
};

struct Dialog : Window {
    int onClick() override { return 2; }
    int onName(std::string name) override { return 10 * static_cast<int>(name.size()); }
};

TEST(Functor, BoundToABaseVirtualCallsTheOverride)
{
    Dialog d;
    Window* w = &d;
    // Both functors are given &Window::onClick, so an answer of 2 instead of 1 shows that the
    // object's real type decides, whatever pointer type was passed.
    Functor0<int> viaBase(w, &Window::onClick);
    Functor0<int> viaDerived(&d, &Window::onClick);
    EXPECT_EQ(2, viaBase());
    EXPECT_EQ(2, viaDerived());

    Functor1<int, std::string> named(w, &Window::onName);
    // The override gives 10 * 3 = 30; the base version would give 3.
    EXPECT_EQ(30, named("abc"));
}

TEST(Functor, OneArgumentAndCopiesByValue)
{
    Window w;
    Functor1<int, int> f(&w, &Window::onSelect);
    Functor1<int, int> copy = f;
    EXPECT_EQ(107, copy(7));
    EXPECT_TRUE(static_cast<bool>(copy));
}

TEST(Functor, EmptyFunctorDoesNothing)
{
    Functor0<int> none;
    Functor1<int, int> none1;
    EXPECT_FALSE(static_cast<bool>(none));
    EXPECT_EQ(0, none());
    EXPECT_EQ(0, none1(5));
}

} // namespace
