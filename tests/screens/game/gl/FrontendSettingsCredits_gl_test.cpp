// The settings menu's graphics dialog, the credits and a briefing balloon
// drawn offscreen. With KORVANE_SCREENSHOTS set to a folder the frames are
// written there as PPM pictures.
#include <cstdio>
#include <cstdlib>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "screens/frontend/XBallonBox.h"
#include "screens/frontend/XAudioSettingsDialog.h"
#include "screens/frontend/XCredits.h"
#include "screens/frontend/XSettingsDialog.h"
#include "screens/frontend/XSimpleSlider.h"
#include "screens/frontend/XGraphicsSettingsDialog.h"
#include "screens/frontend/XMOBDialog.h"
#include "tests/ui/gl/UiGLFixture.h"
#include "ui/XItems.h"
#include "ui/XScrData.h"
#include "ui/XSelectCtrl.h"
#include "ui/XSimpleListCtrl.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Builds single frontend windows on the fixture's root, draws one frame offscreen and checks it by
// window geometry and by how many colours fall inside the window's rectangle. There are no
// reference pictures here, so a count far above that of a flat fill stands for "something was
// drawn". State has to be set before drawFrame, since the returned pixels are what distinctColours
// and keepShot read. StillStage lets the briefing script run without a world behind it.
class FrontendGL : public UiGLFixture {
protected:
    // The scale of 1 keeps the frame at W x H pixels, which keepShot's header and the y * W + x
    // indexing below rely on.
    FrontendGL() : UiGLFixture(800, 600, 1) {}
    void AfterRenderer() override { engine->pRenderer->Initialize(); }
    void BeforeToolkit() override
    {
        // The toolkit's resolution must equal the frame's size, or positions worked out from W and
        // H in the tests would not match where the windows stand.
        XScrData::SetResolution(W, H);
        XWin::BaseInit();
    }

    // A folder that does not exist is not created: the open fails, nothing is written and the test
    // goes on.
    void keepShot(const std::vector<uint32_t>& frame, const char* name) const
    {
        const char* dir = std::getenv("KORVANE_SCREENSHOTS");
        if (!dir)
            return;
        const std::string path = std::string(dir) + "/" + name + ".ppm";
        // Binary mode matters on Windows, where text mode would turn each pixel byte of value 10
        // into two bytes.
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        std::fprintf(f, "P6\n%d %d\n255\n", W, H);
        for (uint32_t p : frame) {
            // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF336699 is
            // written as 33 66 99, and the top byte is dropped.
            const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
            std::fwrite(rgb, 1, 3, f);
        }
        std::fclose(f);
    }
    // Counts exact 32-bit values, so neighbouring shades count apart. A flat fill gives 1 and a
    // rectangle wholly off the screen 0.
    size_t distinctColours(const std::vector<uint32_t>& frame, const XRect& r) const
    {
        std::set<uint32_t> seen;
        // Clipped to the frame because the index below is unchecked: a rectangle from -10 to 50
        // reads 0 to 49, its far edge being exclusive.
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, H); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, W); ++x)
                seen.insert(frame[size_t(y) * W + x]);
        return seen.size();
    }
};

// A briefing stage without a map: hexes project to thirty times their
// coordinates and the camera is always still.
class StillStage : public XMOBStage {
public:
    void ResetCamera() override {}
    void BeginPlay() override {}
    void SetLandFollowing(int) override {}
    void SetCamera(const float*) override {}
    void MoveCameraToHex(int, int) override {}
    void FlyCamera(const float*) override {}
    void FlyCameraPoints(const D3DXVECTOR3*, int) override {}
    bool IsCameraIdle() override { return true; }
    bool HasHumanUnit(int) override { return true; }
    void UnitCommand(int, int, int) override {}
    void AnimateBorder(int, int) override {}
    void RefreshCountry(int) override {}
    bool CityExists(int) override { return true; }
    void AddArrow(int, int, int, int, float, float, unsigned, unsigned long) override {}
    void RemoveEffect(unsigned long) override {}
    // Hex (5, 7) lands at (150, 210). Nothing is clipped, so from x = 27 on the point is past the
    // 800 pixels of the screen, and it still reports success.
    bool ProjectHex(int x, int y, int* sx, int* sy) override
    {
        *sx = x * 30;
        *sy = y * 30;
        return true;
    }
};

} // namespace

TEST_F(FrontendGL, BriefingWithBalloonsAndItsButtons)
{
    const std::string path = resourcesDir() + "/scenarios/campaign/twin_worlds_1.msc";
    auto* briefing = new XMOBDialog(path.c_str(), new StillStage());
    root->Add(briefing);
    // On to the second and third balloons.
    briefing->PlayScript();
    briefing->PlayScript();
    // Stops the test here if no balloon stands, as front() on an empty list below is undefined.
    ASSERT_EQ(briefing->lstBallons.size(), 1u);
    const std::vector<uint32_t> frame = drawFrame();
    keepShot(frame, "briefing");
    EXPECT_GT(distinctColours(frame, briefing->lstBallons.front().ballon->rect), 30u);
    briefing->Remove();
}

TEST_F(FrontendGL, GraphicsSettingsDialog)
{
    auto* dialog = new XGraphicsSettingsDialog();
    root->Add(dialog);
    const std::vector<uint32_t> frame = drawFrame();
    keepShot(frame, "graphics_settings");
    EXPECT_EQ(dialog->rect.left, (W - XGraphicsSettingsDialog::WIDTH) / 2);
    EXPECT_GT(distinctColours(frame, dialog->rect), 40u);
}

// The display's modes as the device lists them; a window whose size the
// display does not report (a single-mode X server reports its desktop) is
// listed too and shown.
TEST_F(FrontendGL, GraphicsSettingsListTheDisplaysModesAndTheWindowsOwn)
{
    owner->AttachDirect3D(d3d);
    ASSERT_EQ(owner->BuildDeviceList(), 0);
    std::list<WHD> modes;
    owner->GetAvailableResolutions(modes);
    // The front mode is chosen further down, which needs a list that is not empty.
    ASSERT_FALSE(modes.empty());
    // Set before the dialog is built, which has to show this mode as its current one without any
    // selection. The count of one extra entry below holds only while the device does not list 812
    // x 612 x 16 itself.
    engine->Params.Width = 812;
    engine->Params.Height = 612;
    engine->Params.ColorDepth = 16;
    auto* dialog = new XGraphicsSettingsDialog();
    root->Add(dialog);
    EXPECT_STREQ(dialog->pModes->current->GetHashString(), "812x612x16");
    ASSERT_EQ(dialog->pModes->GetList()->items.size(), modes.size() + 1);
    // Read before anything is selected: an untouched dialog must hand back the window's own mode.
    enEngineParams p = dialog->Choices();
    EXPECT_EQ(p.Width, 812);
    EXPECT_EQ(p.Height, 612);
    EXPECT_EQ(p.ColorDepth, 16);
    // A listed mode chosen is the one the settings take.
    const WHD& first = modes.front();
    dialog->pModes->Select(XGraphicsSettingsDialog::ModeText(first).c_str());
    // p is a copy taken before the selection, so the choices have to be asked for again.
    p = dialog->Choices();
    EXPECT_EQ(p.Width, int(first.width));
    EXPECT_EQ(p.Height, int(first.height));
    EXPECT_EQ(p.ColorDepth, int(first.depth));
    dialog->Remove();
}

TEST_F(FrontendGL, SettingsMenuAndAudioSettings)
{
    auto* menu = new XSettingsDialog();
    root->Add(menu);
    auto* audio = new XAudioSettingsDialog();
    root->Add(audio);
    // Flush with the right edge and centred in height: a dialog 300 wide would span 500 to 800.
    audio->MoveTo(W - audio->rect.Width(), (H - audio->rect.Height()) / 2);
    audio->pMusic->SetValue(80);
    const std::vector<uint32_t> frame = drawFrame();
    keepShot(frame, "settings_audio");
    EXPECT_EQ(menu->rect.Width(), XSettingsDialog::WIDTH);
    EXPECT_GT(distinctColours(frame, audio->rect), 30u);
}

TEST_F(FrontendGL, CreditsRiseInYellow)
{
    auto* credits = new XCredits();
    root->Add(credits);
    ASSERT_GT(credits->lstLines.size(), 10u);
    // Up takes no time of its own, so the step is set through the timer's static delta: 50 calls
    // of 0.2 s make the ten seconds.
    enTimer::m_lastFrameDelta = 0.2f;
    // Ten seconds of scrolling: the first lines stand in the middle.
    for (int i = 0; i < 50; ++i)
        credits->Up();
    const std::vector<uint32_t> frame = drawFrame();
    keepShot(frame, "credits");
    int yellow = 0;
    // Red and green high with blue low: (230, 210, 40) adds one, white fails on its blue, and the
    // dim edges of the letters fall under 150.
    for (uint32_t p : frame)
        yellow += channel(p, 0) > 150 && channel(p, 1) > 150 && channel(p, 2) < 90;
    EXPECT_GT(yellow, 200);
    credits->Remove();
}

TEST_F(FrontendGL, BriefingBalloonWithPortrait)
{
    auto* ballon = new XBallonBox("Two thrusts: one across the northern fords, one through the hills to the east.",
                                  MBS_LEFT, 2);
    root->Add(ballon);
    ballon->PlaceAt(200, 400);
    const std::vector<uint32_t> frame = drawFrame();
    keepShot(frame, "briefing_balloon");
    // The y given to PlaceAt is the balloon's bottom edge, so it stands on that point and its
    // height extends upwards.
    EXPECT_EQ(ballon->rect.bottom, 400);
    EXPECT_GT(distinctColours(frame, ballon->rect), 30u);
}
