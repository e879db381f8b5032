// A list with its scroll bar and an edit field with its caret drawn through
// the engine's renderer in a 400 x 300 window, downscaled by two and
// compared with a reference picture. Run with KORVANE_UPDATE_REFERENCE=1 to
// write the picture again.
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DImp.h"
#include "Shared/Host/HostPicture.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/texture/enTexture.h"
#include "include/helpers.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "tests/ui/gl/UiGLFixture.h"
#include "support/GLTestContext.h"
#include "support/TestSupport.h"
#include "tools/mapgen/PngImage.h"
#include "ui/XEditCtrl.h"
#include "ui/XItems.h"
#include "ui/XLocalButton.h"
#include "ui/XScrollBar.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Absolute, so it holds after the test moves into the resources folder.
std::string referencePath()
{
    static const std::string path =
        std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data" / "controls.png").string();
    return path;
}

class ControlsGL : public UiGLFixture {
protected:
    ControlsGL() : UiGLFixture(400, 300, 2)
    {
        // Taken before the test moves into the resources folder.
        referencePath();
    }
};

} // namespace

TEST_F(ControlsGL, ListWithItsBarAndAnEditFieldWithItsCaret)
{
    XSimpleListCtrl* list = new XSimpleListCtrl(216, 150, true);
    root->Add(list);
    list->MoveTo(20, 20);
    static const char* const names[] = {"Ardent Plains", "Brisk Hollow", "Cinder Reach", "Dunmoor",
                                        "Eastfold", "Fenwick Bay", "Greyspire", "Harrowgate"};
    for (const char* n : names)
        list->AddItem(new XLocalTextCtrlItem(n, "mb_std_item", 0xFFE8ECF0));
    list->SelectItem(1);
    ASSERT_TRUE(list->IsOverflowing());

    XIcon* field = new XIcon("Country_button_normal.tga", nullptr);
    root->Add(field);
    field->MoveTo(20, 220);
    XTextInputCtrl* edit = new XTextInputCtrl(32, 188);
    root->Add(edit);
    edit->MoveTo(24, 224);
    edit->SetText("Korvane");
    edit->nCaret = 7;
    XWin::ChangeFocus(edit);

    const std::vector<uint32_t> frame = drawFrame();
    const int w = W / SCALE, h = H / SCALE;

    // Not flat: rows, captions, the bar, the field and the background.
    std::set<uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 20u);
    auto brightness = [&](int x, int y) {
        const uint32_t p = frame[size_t(y / SCALE) * w + x / SCALE];
        return channel(p, 0) + channel(p, 1) + channel(p, 2);
    };
    EXPECT_GT(brightness(150, 230), 500);   // the edit field, right of its text
    EXPECT_LT(brightness(380, 280), 200);   // the background
    EXPECT_NE(frame[size_t(56 / SCALE) * w + 30 / SCALE], frame[size_t(116 / SCALE) * w + 30 / SCALE]);   // the chosen row and another

    expectPixelsMatchReference(frame, w, h, referencePath(), 64, 4);
    if (IsSkipped())
        return;

    // The caret is part of the picture: without the focus it goes.
    XWin::ChangeFocus(nullptr);
    const std::vector<uint32_t> unfocused = drawFrame();
    int changed = 0;
    for (size_t i = 0; i < frame.size(); ++i)
        changed += frame[i] != unfocused[i];
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, 20);
}
