/*
 * Checks the button table that ships with the game, read from the resources directory, through
 * lookups by key. One test samples two records, one with a disabled picture and one without; the
 * other makes sure an unknown key is reported and leaves the caller's record as it was.
 */
#include "ui/XLocalButton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/TestSupport.h"
#include "support/LogCapture.h"

using namespace Windows;
using korvane_test::LogCapture;
using korvane_test::resourcesDir;
using korvane_test::ScopedChdir;

namespace {

void loadGameButtons()
{
    // The table is shared by the whole process, so it is loaded once. Both tests call this, and
    // either can run alone or first.
    static bool loaded = false;
    if (loaded)
        return;
    // BaseInit takes no path, so the working directory has to be the resources directory while it
    // runs.
    ScopedChdir here(resourcesDir());
    XLocalButton::BaseInit();
    loaded = true;
}

} // namespace

TEST(XLocalButton, GameButtonsLoad)
{
    loadGameButtons();
    BUTTON_LOCAL_INFO ok{};
    XLocalButton::GetInfoForKey("MB_OK", &ok);
    EXPECT_EQ(ok.x, 20);
    EXPECT_EQ(ok.y, 295);
    EXPECT_GT(ok.w, 0);
    EXPECT_GT(ok.h, 0);
    EXPECT_STRNE(ok.normal, "");
    EXPECT_STRNE(ok.disabled, "");

    BUTTON_LOCAL_INFO up{};
    XLocalButton::GetInfoForKey("scroll_up", &up);
    EXPECT_STRNE(up.pressed, "");
    EXPECT_STREQ(up.disabled, "");
    EXPECT_STREQ(up.focused, "");
}

TEST(XLocalButton, MissingKeyIsLoggedAssertedAndLeavesTheRecord)
{
    loadGameButtons();
    BUTTON_LOCAL_INFO info{};
    // Seeds the record with values that a reset or a partial fill would destroy.
    info.x = 7;
    std::strcpy(info.normal, "keep.tga");
    LogCapture log;
    XLocalButton::GetInfoForKey("no_such_button", &info);
    EXPECT_EQ(info.x, 7);
    EXPECT_STREQ(info.normal, "keep.tga");
    EXPECT_EQ(log.count("ERROR [game] Record for 'no_such_button' key not found!"), 1);
    EXPECT_EQ(log.count("ERROR [assert] 0 (XLocalButton.cpp:"), 1);
}
