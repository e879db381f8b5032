/*
 * Checks that the settings dialogs and their sliders show the engine's parameter record, put
 * changed choices back into it and write them to the stored settings. The Settings fixture fills
 * engine->Params with known values, keeps the stored settings in a private store and loads small
 * button and text tables, so a test can build a dialog, move its controls and compare both the
 * record and the store. SettingsRuns drives the modal dialogs through the frame loop instead, with
 * script->step acting as the player on each frame and a replaced clock supplying the time. The
 * record has to be set before a graphics or audio dialog is built, because these take their
 * starting values from it then.
 */
#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "screens/frontend/XAudioSettingsDialog.h"
#include "screens/frontend/XGammaSlider.h"
#include "screens/frontend/XPreferencesDialog.h"
#include "screens/frontend/XSimpleSlider.h"
#include "support/PrefsTestEnv.h"
#include "ui/XCheckBox.h"
#include "ui/XStdDialog.h"
#include "screens/frontend/XGraphicsSettingsDialog.h"
#include "screens/frontend/XRefreshRateDialog.h"
#include "screens/frontend/XSettingsDialog.h"
#include "include/enVuzazuProfile.h"
#include "support/KeyCodes.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/UiTestEnv.h"
#include "tests/ui/UIFrames.h"
#include "ui/LocalInfo.h"
#include "ui/XItems.h"
#include "ui/XLocalButton.h"
#include "ui/XSelectCtrl.h"
#include "ui/XSimpleCheckBox.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XUniversalMenu.h"

using namespace Windows;
using korvane_test::UiTest;

namespace {

// The stored settings the engine writes.
int StoredInt(const char* key)
{
    // The default of -1 tells a key that was not written from a stored 0 or 1.
    return enVuzazuProfile::GetInt("Graphix", key, -1);
}
float StoredFloat(const char* section, const char* key)
{
    // As above, -1 stands for a missing key; the audio test relies on it to see that nothing has
    // been stored yet.
    return enVuzazuProfile::GetFloat(section, key, -1.0f);
}

// The dialogs over the engine without a device (it runs windowed), its
// settings in a private store.
class Settings : public UiTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the engine used below belongs to it.
        UiTest::SetUp();
        prefs = std::make_unique<korvane_test::PrefsTestEnv>();
        enEngineParams& p = engine->Params;
        p.Width = 800;
        p.Height = 600;
        p.ColorDepth = 32;
        p.RefreshRate = 60;
        p.PSCap = 0.5f;
        p.Gamma = 1.0f;
        p.FixedCamera = 1;
        p.WaterShading = 1;
        p.DrawShadows = 1;
        // The stored texture resolution counts from 1 and the selector from 0, so 2 shows as index
        // 1, and choosing index 0 stores 1.
        p.TexturesResolution = 2;
        p.timeScale = 1.0f;
        // The folder is local to SetUp, so both tables have to be restored from its files before
        // SetUp returns.
        korvane_test::TempDir dir;
        const std::string buttons = dir.file("buttons.txt");
        korvane_test::writeFile(buttons, "mb_ok 0 0 80 30 n.tga o.tga p.tga\nmb_cancel 0 0 80 30 n.tga o.tga p.tga\n"
                                         "mm_graphix 0 0 200 30 n.tga o.tga p.tga\nmm_back 0 0 200 30 n.tga o.tga p.tga\n"
                                         "mb_std_item 0 0 120 16 n.tga o.tga p.tga\nmt_OK 0 0 80 30 n.tga o.tga p.tga\n"
                                         "mt_cancel 0 0 80 30 n.tga o.tga p.tga\n");
        button_hash_table.Restore(buttons.c_str());
        const std::string texts = dir.file("texts.txt");
        // The caption is the first argument of g_040 and the value the second: "Music" at 0 reads
        // "Music: off (0)".
        korvane_test::writeFile(texts, "g_040 \"%s: off (%d)\"\r\ng_063 \"Brightness\"\r\n");
        text_hash_table.Restore(texts.c_str());
    }
    void TearDown() override
    {
        // Windows go before the engine does. Removing a window from its parent can already
        // invalidate it, so isValid is asked a second time before Invalidate; the XPtr keeps the
        // object there to be asked.
        for (XWin* win : opened)
            if (win->isValid) {
                if (win->parent)
                    win->Remove();
                if (win->isValid)
                    win->Invalidate();
            }
        opened.clear();
        UiTest::TearDown();
        // The private store outlives the base tear-down, so a setting written while the windows
        // and the engine go down still lands in it.
        prefs.reset();
    }
    // Registers a window for TearDown and hands back the typed pointer, so a test that stops at a
    // failed assertion still has its windows cleaned up.
    template <class T>
    T* keep(T* win)
    {
        opened.push_back(win);
        return win;
    }

    std::unique_ptr<korvane_test::PrefsTestEnv> prefs;
    std::vector<XPtr<XWin>> opened;
};

// Gives the index of the first selected choice, or -1 when the group has none selected.
int Selected(XSimpleSelectBox* group)
{
    for (size_t i = 0; i < group->states.size(); ++i)
        if (group->states[i]->bSelected)
            return int(i);
    return -1;
}

} // namespace

TEST_F(Settings, GraphicsDialogShowsTheEngineRecord)
{
    auto* dialog = keep(new XGraphicsSettingsDialog());
    EXPECT_EQ(dialog->rect.Width(), XGraphicsSettingsDialog::WIDTH);
    EXPECT_EQ(Selected(dialog->pDisplay), 1);      // windowed: no device
    EXPECT_EQ(Selected(dialog->pTextures), 1);     // 2: the second
    EXPECT_EQ(Selected(dialog->pParticles), 2);    // 0.5
    EXPECT_EQ(Selected(dialog->pCamera), 0);       // fixed
    EXPECT_EQ(Selected(dialog->pShadows), 0);
    // No device lists no mode: the one the game runs in is listed alone.
    EXPECT_STREQ(dialog->pModes->current->GetHashString(), "800x600x32");
    EXPECT_EQ(dialog->pModes->GetList()->items.size(), 1u);
    // The gamma slider runs backwards: gamma is 1.5 - value / 100, so the record's 1.0 stands at
    // 50.
    EXPECT_EQ(dialog->pGamma->GetValue(), 50);
    // The mode field and its drop button stay in their column.
    EXPECT_LE(dialog->pModes->GetDropButton()->rect.right, dialog->pParticles->rect.left);
    // Unchanged choices give the engine's record back.
    const enEngineParams p = dialog->Choices();
    EXPECT_EQ(p.Width, 800);
    EXPECT_EQ(p.FullScreen, 0);
    EXPECT_EQ(p.TexturesResolution, 2);
    EXPECT_FLOAT_EQ(p.PSCap, 0.5f);
    EXPECT_EQ(p.FixedCamera, 1);
    EXPECT_EQ(p.DrawShadows, 1);
}

// Stored values far out of range (or not numbers) show at the slider's ends.
TEST_F(Settings, SlidersTakeStoredValuesOutOfRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One stored number goes through both conversions. Volume rises with it while the gamma slider
    // falls, so 1e10 gives 0 for gamma and 100 for volume. A value that is not a number counts as
    // the low end for both, 100 and 0.
    const struct Case {
        float stored;
        int gamma;
        int volume;
    } cases[] = {{1e10f, 0, 100}, {-1e10f, 100, 0}, {inf, 0, 100}, {-inf, 100, 0}, {nan, 100, 0},
                 {0.5f, 100, 50}, {1.5f, 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Infinities and NaN are put in directly, past the dialog's own controls, as a damaged
        // setting would bring them in.
        engine->Params.Gamma = c.stored;
        auto* dialog = keep(new XGraphicsSettingsDialog());
        EXPECT_EQ(dialog->pGamma->GetValue(), c.gamma);
        EXPECT_EQ(XAudioSettingsDialog::SliderValue(c.stored), c.volume);
    }
}

TEST_F(Settings, ApplyPutsTheChoicesIntoTheEngineAndStoresThem)
{
    auto* dialog = keep(new XGraphicsSettingsDialog());
    // The last shadow choice sets two fields at once: ShadowsLevel becomes 4 and DrawShadows
    // becomes 0.
    dialog->pShadows->SelectByIndex(4);
    // One choice drives two flags here too, HitPointsByNumbers and _3DHitPoints.
    dialog->pHitPoints->SelectByIndex(1);
    dialog->pParticles->SelectByIndex(3);
    dialog->pCamera->SelectByIndex(1);
    dialog->pDisplay->SelectByIndex(0);
    dialog->pTextures->SelectByIndex(0);
    // The mode list is left alone, so 800 x 600 at 60 must come through the apply unchanged
    // although the display choice changed.
    dialog->onApply();
    const enEngineParams& p = engine->Params;
    EXPECT_EQ(p.ShadowsLevel, 4);
    EXPECT_EQ(p.DrawShadows, 0);
    EXPECT_EQ(p.HitPointsByNumbers, 1);
    EXPECT_EQ(p._3DHitPoints, 1);
    EXPECT_FLOAT_EQ(p.PSCap, 0.1f);
    EXPECT_EQ(p.FixedCamera, 0);
    EXPECT_FLOAT_EQ(p.CameraMaxDistance, 900.0f);    // the free camera's limits
    EXPECT_EQ(p.FullScreen, 1);
    EXPECT_EQ(p.Width, 800);
    EXPECT_EQ(p.Height, 600);
    EXPECT_EQ(p.RefreshRate, 60);
    // Written to the stored settings as applied.
    EXPECT_EQ(StoredInt("ShadowsLevel"), 4);
    EXPECT_EQ(StoredInt("DrawShadows"), 0);
    EXPECT_EQ(StoredInt("HitPointsByNumbers"), 1);
    EXPECT_EQ(StoredInt("FixedCamera"), 0);
    EXPECT_EQ(StoredInt("FullScreen"), 1);
    EXPECT_EQ(StoredInt("TexturesResolution"), 1);
    EXPECT_EQ(StoredInt("Width"), 800);
    EXPECT_FLOAT_EQ(StoredFloat("Graphix", "PSCap"), 0.1f);
    // The "please wait" box is gone again.
    for (const XPtr<XWin>& child : dialog->win_list)
        EXPECT_STRNE(child->GetWindowClassName(), "XMessageBox");
}

TEST_F(Settings, GammaSliderAppliesAsItMoves)
{
    struct Case {
        // With gamma = 1.5 - value / 100 the label shows 1 / gamma, so a higher slider reads as
        // brighter: value 0 gives gamma 1.5 and "0.67", value 100 gives 0.5 and "2.00".
        int value;
        float gamma;
        const char* label;
    } cases[] = {{50, 1.0f, "Brightness 1.00"}, {0, 1.5f, "Brightness 0.67"}, {100, 0.5f, "Brightness 2.00"}};
    auto* slider = keep(new XGammaSlider("Brightness", 50));
    for (const Case& c : cases) {
        // The slider never yields -1, so finding the expected gamma afterwards proves that this
        // draw wrote it.
        engine->Params.Gamma = -1.0f;
        slider->SetValue(c.value);
        slider->onDraw();
        EXPECT_FLOAT_EQ(engine->Params.Gamma, c.gamma);
        EXPECT_FLOAT_EQ(StoredFloat("Graphix", "Gamma"), c.gamma);
        EXPECT_EQ(slider->GetLabelText(), c.label);
    }
    // The same marker is used the other way round: a draw without a move must leave it standing.
    engine->Params.Gamma = -1.0f;
    slider->onDraw();
    EXPECT_FLOAT_EQ(engine->Params.Gamma, -1.0f);    // unchanged: not applied again
}

TEST_F(Settings, SliderValueAndItsOffLabel)
{
    // A start value of 140 is held to the top of the range, 100.
    auto* slider = keep(new XSimpleSlider("Music", 140));
    slider->MoveTo(100, 100);
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_EQ(slider->GetLabelText(), "Music (100%)");
    // The track starts 60 to the right of the slider's left edge and one pixel is one point: 190 -
    // 100 - 60 = 30.
    XPoint at{100 + 60 + 30, 110};
    slider->onLeftButtonDown(&at);
    EXPECT_EQ(slider->GetValue(), 30);
    // A press left of the track counts as its start, so the value becomes 0 and not a negative
    // number.
    at.x = 50;
    slider->onLeftButtonDown(&at);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_EQ(slider->GetLabelText(), "Music: off (0)");
    // One key press moves the value by one point, from 0 to 1. The key is let go again so that it
    // does not stay down for later steps.
    key(XSimpleSlider::KEY_RIGHT, true);
    slider->onAnyKeyDown();
    key(XSimpleSlider::KEY_RIGHT, false);
    EXPECT_EQ(slider->GetValue(), 1);

    // A text that does not take the caption and the value is not used.
    korvane_test::TempDir dir;
    const std::string texts = dir.file("texts.txt");
    // This text takes the number before the caption and adds %n. Formatting a caption and a value
    // with it would read the wrong argument types, so the slider must fall back to its plain label
    // and log the text.
    korvane_test::writeFile(texts, "g_040 \"%d of %s %n\"\r\n");
    text_hash_table.Restore(texts.c_str());
    // The capture has to be open before SetValue, since the message comes while the label is made.
    korvane_test::LogCapture log("g_040");
    slider->SetValue(0);
    EXPECT_EQ(slider->GetLabelText(), "Music (0%)");
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(Settings, AudioVolumesReachTheEngineWithinAThirdOfASecond)
{
    EXPECT_EQ(XAudioSettingsDialog::SliderValue(0.5f), 50);
    EXPECT_EQ(XAudioSettingsDialog::SliderValue(0.7f), 70);
    engine->Params.MusicVolume = 0.7f;
    engine->Params.FXVolume = 1.0f;
    engine->Params.GUIVolume = 0.0f;
    // The speaker choice is kept in Field; 5 shows as index 1 and must still be 5 after the
    // volumes are applied.
    engine->Params.Field = 5;
    auto* dialog = keep(new XAudioSettingsDialog());
    EXPECT_EQ(dialog->pMusic->GetValue(), 70);
    EXPECT_EQ(dialog->pGui->GetValue(), 0);
    EXPECT_EQ(Selected(dialog->pSpeakers), 1);
    // The elapsed time is static and carries over from one dialog to the next, so it is set to
    // zero for a known start.
    XAudioSettingsDialog::t = 0.0f;
    dialog->pMusic->SetValue(25);
    // Three runs of 0.1 add up to 0.3, still short of a third of a second; the fourth reaches 0.4
    // and applies the volumes.
    enTimer::m_lastFrameDelta = 0.1f;
    for (int i = 0; i < 3; ++i)
        dialog->Run();
    EXPECT_FLOAT_EQ(engine->Params.MusicVolume, 0.7f);
    EXPECT_FLOAT_EQ(StoredFloat("Sound", "MusicVolume"), -1.0f);    // nothing stored yet
    dialog->Run();
    EXPECT_FLOAT_EQ(engine->Params.MusicVolume, 0.25f);
    // All the sound settings are written together, so the untouched ones must keep their values.
    EXPECT_FLOAT_EQ(engine->Params.FXVolume, 1.0f);
    EXPECT_EQ(engine->Params.Field, 5);
    EXPECT_FLOAT_EQ(StoredFloat("Sound", "MusicVolume"), 0.25f);
    EXPECT_FLOAT_EQ(StoredFloat("Sound", "FXVolume"), 1.0f);
    EXPECT_EQ(enVuzazuProfile::GetInt("Sound", "Field", -1), 5);
}

TEST_F(Settings, PreferencesShowStoredSwitchesOutsideAGameAndWriteBackOnOk)
{
    // The record and the store are given opposite values, so the ticks show which of the two the
    // dialog reads.
    engine->Params.DrawFireArrows = 0;    // the engine's current value
    engine->Params.DrawHitpoints = 1;
    enVuzazuProfile::WriteInt("Graphix", "DrawFireArrows", 1);
    enVuzazuProfile::WriteInt("Graphix", "DrawHitpoints", 0);
    XStdDialog::SetDialogState(STDDT_ENEMY_ACTION, false);
    auto* dialog = keep(new XPreferencesDialog());
    EXPECT_TRUE(dialog->Ticked(0));     // the stored switch
    EXPECT_FALSE(dialog->Ticked(1));
    EXPECT_EQ(engine->Params.DrawFireArrows, 0);    // the engine keeps its own
    EXPECT_EQ(engine->Params.DrawHitpoints, 1);
    EXPECT_TRUE(dialog->Ticked(2));
    EXPECT_FALSE(dialog->Ticked(3));
    // OK without changes writes every key back as it was.
    enVuzazuProfile::WriteString("Graphix", "DrawFireArrows", nullptr);
    // With both keys erased, the values found after Store can only have been written by it.
    enVuzazuProfile::WriteString("Graphix", "DrawHitpoints", nullptr);
    dialog->Store();
    EXPECT_FALSE(XStdDialog::isEnabled(STDDT_ENEMY_ACTION));
    EXPECT_TRUE(XStdDialog::isEnabled(STDDT_SURE_DISCLOSE));
    EXPECT_EQ(StoredInt("DrawFireArrows"), 1);
    EXPECT_EQ(StoredInt("DrawHitpoints"), 0);
    EXPECT_EQ(engine->Params.DrawFireArrows, 0);
    EXPECT_EQ(engine->Params.DrawHitpoints, 1);
}

// The dialogs that run modally, in the frame loop.
class SettingsRuns : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        savedCounter = enTimer::ReadCounter;
        clock = 100000;
        // ReadCounter is a plain function pointer, so the lambda cannot capture, which is why
        // clock is a static member.
        enTimer::ReadCounter = [] { return clock; };
        engine->Params.Width = 800;
        engine->Params.Height = 600;
        engine->Params.ColorDepth = 32;
        engine->Params.RefreshRate = 60;
        engine->Params.timeScale = 1.0f;
    }
    void TearDown() override
    {
        // The real counter goes back before the base tear-down, so the replaced clock does not
        // leak into other tests.
        enTimer::ReadCounter = savedCounter;
        UIFrames::TearDown();
    }
    // The top dialog of the modal runs.
    static XWin* TopWin() { return XWin::exclusive.empty() ? nullptr : XWin::exclusive.front().get(); }
    // Gives an empty string when nothing runs modally, so callers can compare names without a null
    // check.
    static std::string Top() { return TopWin() ? TopWin()->GetWindowClassName() : ""; }

    static long long clock;
    long long (*savedCounter)() = nullptr;
};
long long SettingsRuns::clock = 0;

TEST_F(SettingsRuns, RefreshRateRevertsWithoutAnAnswerIn15Seconds)
{
    auto* dialog = new XRefreshRateDialog(60);
    EXPECT_EQ(Selected(dialog->pRates), 1);
    dialog->pRates->SelectByIndex(4);    // 85
    // Here asked tracks the stage of the script: 0 before the first OK, 1 while that question runs
    // out, 2 from the confirmed second OK on.
    int asked = 0, rateWhileAsking = 0, storedWhileAsking = 0;
    int openAt14 = -1;
    unsigned long askedAt = 0, revertedAfter = 0;
    bool revertedAndOpen = false;
    // The fixture's own step is kept and called first, so its limit on frames still ends a run
    // that hangs.
    auto watchdog = script->step;
    script->step = [&] {
        watchdog();
        // Time moves only here, by 100 for each step, so the fifteen seconds pass without real
        // waiting.
        clock += 100;
        if (Top() == "XRefreshRateDialog" && asked == 0) {
            // OK, as its button does: the rate is applied and asked about.
            asked = 1;
            // The stage has to change before onOk. onOk runs the question box in a nested frame
            // loop that calls this same step again, and with asked still 0 the step would press OK
            // once more.
            askedAt = XWin::Now();
            dialog->onOk();
            // onOk returns when the box is gone, so the difference is the time the question stayed
            // open.
            revertedAfter = XWin::Now() - askedAt;
            revertedAndOpen = engine->Params.RefreshRate == 60 && StoredInt("RefreshRate") == 60 &&
                              !dialog->bClosed && dialog->pBox == nullptr;
            // Then OK again, confirmed with Enter.
            asked = 2;
            // Enter is queued before onOk, because the nested loop that reads it does not return
            // until the box is answered.
            key(KEY_ENTER);
            dialog->onOk();
        } else if (asked == 1 && dialog->pBox && TopWin() == dialog->pBox) {
            rateWhileAsking = engine->Params.RefreshRate;
            storedWhileAsking = StoredInt("RefreshRate");
            // Taken once, at the first step 14 seconds or more after the question; nResult is
            // still 0 while no answer is given.
            if (openAt14 < 0 && XWin::Now() - askedAt >= 14000)
                openAt14 = dialog->pBox->nResult == 0;
        }
    };
    dialog->DoModal(false);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(rateWhileAsking, 85);
    EXPECT_EQ(storedWhileAsking, 85);
    EXPECT_EQ(openAt14, 1);    // still asking after 14 seconds
    EXPECT_TRUE(revertedAndOpen);
    EXPECT_GE(revertedAfter, 15000u);
    // The upper bound leaves 200 ms for the frame that notices the time is up.
    EXPECT_LE(revertedAfter, 15200u);
    // Confirmed: the new rate stays and the dialog closes.
    EXPECT_EQ(engine->Params.RefreshRate, 85);
    EXPECT_EQ(StoredInt("RefreshRate"), 85);
    EXPECT_EQ(dialog->bClosed, 1);
    EXPECT_LT(script->frames, int(WATCHDOG_FRAMES));
    // This dialog was not handed to a fixture for cleaning up, so the test invalidates it itself.
    dialog->Invalidate();
}

TEST_F(SettingsRuns, MenuHeadingAndEntries)
{
    auto* menu = new XSettingsDialog();
    EXPECT_EQ(menu->pMenu->nType, MT_SHORT_HEADING);    // no game
    EXPECT_EQ(menu->rect.Width(), XSettingsDialog::WIDTH);
    EXPECT_GE(menu->pMenu->lstRecords.size(), 2u);
    // Each entry runs its dialog modally, and Escape ends it.
    std::vector<std::string> opened;
    auto watchdog = script->step;
    script->step = [&] {
        watchdog();
        // A name is noted when the top dialog changes, so a dialog that stays up for several
        // frames while Escape is handled is listed once.
        if (!Top().empty() && (opened.empty() || opened.back() != Top())) {
            opened.push_back(Top());
            key(KEY_ESCAPE);
        }
    };
    for (auto entry : {&XSettingsDialog::onGraphicsSettings, &XSettingsDialog::onAudioSettings,
                       &XSettingsDialog::onGamePlaySettings}) {
        (menu->*entry)();
        // The entry has returned, so its modal run must be over before the next one starts.
        EXPECT_TRUE(XWin::exclusive.empty());
    }
    EXPECT_EQ(opened,
              (std::vector<std::string>{"XGraphicsSettingsDialog", "XAudioSettingsDialog", "XPreferencesDialog"}));
    EXPECT_LT(script->frames, int(WATCHDOG_FRAMES));
    menu->Invalidate();
}

TEST(SettingsTexts, ShippedTextsOfTheSlidersAreFormatsOfTheirArguments)
{
    ASSERT_TRUE(text_hash_table.Restore((korvane_test::resourcesDir() + "/local/misc01.txt").c_str()));
    korvane_test::LogCapture log("does not take");
    // Getting the key itself back would mean that the text is not used as a format.
    EXPECT_STRNE(XWin::GetFormatString("g_040", "%s%d"), "g_040");
    auto* slider = new XSimpleSlider("Music", 0);
    // The shipped text adds a percent sign, unlike the fixture's own, so zero reads "(0%)".
    EXPECT_EQ(slider->GetLabelText(), "Music: off (0%)");
    slider->Invalidate();
    EXPECT_TRUE(log.lines.empty());
}
