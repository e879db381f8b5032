// Keyboard and mouse reading against a scripted DirectInput device: one
// event per frame, positions tracked from absolute or relative axes.

#include <deque>

#include <gtest/gtest.h>

#include "engine/core/input/enInput.h"

using namespace Windows;

namespace {

// Stands in for the real device: tests queue events and set the axis state, and the keyboard or
// mouse under test reads them back through the DirectInput calls.
class ScriptedDevice : public Quorvel::IDirectInputDeviceImp {
public:
    std::deque<DIDEVICEOBJECTDATA> events;
    DIMOUSESTATE state{};
    HRESULT readResult = 0;
    int acquires = 0;

    HRESULT GetDeviceData(DWORD, DIDEVICEOBJECTDATA* records, DWORD* count, DWORD) override
    {
        // A failing read returns before the queue is touched, so the waiting events stay in it.
        if (readResult < 0)
            return readResult;
        *count = 0;
        // At most one record is handed out for each call, whatever number was asked for, and a
        // count of 0 tells the reader that the queue is empty.
        if (!events.empty()) {
            records[0] = events.front();
            events.pop_front();
            *count = 1;
        }
        return 0;
    }
    HRESULT GetDeviceState(DWORD, void* out) override
    {
        DIMOUSESTATE* s = static_cast<DIMOUSESTATE*>(out);
        *s = state;
        // The device's buttons must not be taken from here.
        s->rgbButtons[0] = 0x80;
        // The wheel is cleared once read, while lX and lY stay until a test changes them, so
        // repeated reads see the same axes.
        state.lZ = 0;
        return 0;
    }
    HRESULT Acquire() override
    {
        ++acquires;
        return 0;
    }
};

DIDEVICEOBJECTDATA event(DWORD ofs, DWORD data)
{
    return DIDEVICEOBJECTDATA{ofs, data, 0, 0, 0};
}

TEST(Keyboard, PressAndReleaseFallInSuccessiveFrames)
{
    ScriptedDevice device;
    enKeyboard kb;
    kb.pDevice = &device;
    // One event is used a frame: key 28 goes down in the first and up in the second, 15 goes down
    // in the third and 30 in the fourth.
    device.events = {event(28, 0x80), event(28, 0), event(15, 0x80), event(30, 0x80)};
    kb.checkIt();
    EXPECT_TRUE(kb.isNewDown(28));
    kb.checkIt();
    EXPECT_FALSE(kb.isDown(28));
    kb.checkIt();
    EXPECT_TRUE(kb.isNewDown(15));
    EXPECT_FALSE(kb.isDown(30));
    kb.checkIt();
    EXPECT_TRUE(kb.isNewDown(30));
    // Key 15 was not released, but a press counts as new only in the frame that read it.
    EXPECT_FALSE(kb.isNewDown(15));
    // The device belongs to the test, so the keyboard lets go of it before either is destroyed.
    kb.pDevice = nullptr;
}

TEST(Keyboard, FlushLeavesNoStaleKeyAndAFailedReadReacquires)
{
    ScriptedDevice device;
    enKeyboard kb;
    kb.pDevice = &device;
    device.events = {event(28, 0x80), event(29, 0x80), event(30, 0x80)};
    kb.checkIt();
    // Key 28 has been read and 29 and 30 still wait; the flush must drop those two and also forget
    // the first.
    kb.flushInput();
    EXPECT_TRUE(device.events.empty());
    kb.checkIt();
    for (int key = 0; key < 256; ++key)
        EXPECT_FALSE(kb.isNewDown(key)) << key;
    device.readResult = -1;
    // The key is marked as held by hand. The failed read must clear it, as its release could be
    // missed, and must acquire the device exactly once.
    kb.keys[5] = 0x80;
    kb.checkIt();
    EXPECT_EQ(device.acquires, 1);
    EXPECT_FALSE(kb.isDown(5));
    kb.pDevice = nullptr;
}

class Mouse : public ::testing::Test {
protected:
    void SetUp() override { mouse.pDevice = &device; }
    void TearDown() override { mouse.pDevice = nullptr; }
    ScriptedDevice device;
    enMouse mouse;
};

TEST_F(Mouse, AbsoluteAxesSetThePositionAndGiveTheMovement)
{
    mouse.bAbsolute = true;
    device.state.lX = 300;
    device.state.lY = 200;
    // The first read gives the starting point, 300 and 200; the second is measured from it, giving
    // 10 and -5.
    mouse.checkIt();
    device.state.lX = 310;
    device.state.lY = 195;
    mouse.checkIt();
    EXPECT_EQ(mouse.x, 310);
    EXPECT_EQ(mouse.y, 195);
    EXPECT_EQ(mouse.lX, 10);
    EXPECT_EQ(mouse.lY, -5);
    // No movement: no delta, however far from the corner the cursor is.
    mouse.checkIt();
    EXPECT_EQ(mouse.lX, 0);
    EXPECT_EQ(mouse.x, 310);
    // The scripted state reports button 0 as down on each read, but no button event was queued, so
    // it must stay up here.
    EXPECT_EQ(mouse.rgbButtons[0], 0);
}

TEST_F(Mouse, RelativeAxesAddUp)
{
    mouse.bAbsolute = false;
    device.state.lX = 4;
    device.state.lY = -2;
    mouse.checkIt();
    // The same 4 and -2 are read twice, which relative axes add up to 8 and -4.
    mouse.checkIt();
    EXPECT_EQ(mouse.x, 8);
    EXPECT_EQ(mouse.y, -4);
}

TEST_F(Mouse, OneButtonChangePerFrameAndAxisEventsSkipped)
{
    // The axis event must not use up a frame: the first read passes over it and still takes button
    // 0, leaving button 1 for the next.
    device.events = {event(DIMOFS_X, 5), event(DIMOFS_BUTTON0, 0x80), event(DIMOFS_BUTTON1, 0x80)};
    mouse.checkIt();
    EXPECT_TRUE(mouse.isNewDown(0));
    EXPECT_FALSE(mouse.isDown(1));
    mouse.checkIt();
    EXPECT_TRUE(mouse.isNewDown(1));
    EXPECT_FALSE(mouse.isNewDown(0));
    device.events = {event(DIMOFS_BUTTON0, 0)};
    mouse.checkIt();
    EXPECT_TRUE(mouse.isReleased(0));
}

TEST_F(Mouse, FullScreenHoldsTheCursorOnTheScreen)
{
    mouse.bAbsolute = false;
    mouse.nClampWidth = 800;
    mouse.nClampHeight = 600;
    mouse.x = 795;
    mouse.y = 5;
    device.state.lX = 20;
    device.state.lY = -20;
    // 795 + 20 is held at 800 and 5 - 20 at 0. The movement reported is what the cursor really
    // made, 5 and -5, not the 20 the device gave.
    mouse.checkIt();
    EXPECT_EQ(mouse.x, 800);
    EXPECT_EQ(mouse.y, 0);
    EXPECT_EQ(mouse.lX, 5);
    EXPECT_EQ(mouse.lY, -5);
}

TEST(Input, TheEmulatedDevicesAreMadeAndTheMouseReportsPositions)
{
    enInput input;
    // Success is 1 here, unlike the 0 that the device calls return.
    ASSERT_EQ(input.initialize(nullptr, nullptr), 1);
    EXPECT_NE(input.Keyboard.pDevice, nullptr);
    EXPECT_NE(input.Mouse.pDevice, nullptr);
    EXPECT_TRUE(input.Mouse.bAbsolute);
    input.flushBuffers();
}

} // namespace
