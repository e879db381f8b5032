// The help viewer with the "Controls" chapter of "help.txt" (coloured
// headings, the board picture, its chapter menu and OK button) drawn
// through the engine's renderer at 800 x 600, downscaled by four and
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
#include "ui/XHelpCtrl.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Absolute, so it holds after the test moves into the resources folder.
std::string referencePath()
{
    static const std::string path =
        std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data" / "help.png").string();
    return path;
}

class HelpGL : public UiGLFixture {
protected:
    HelpGL() : UiGLFixture(800, 600, 4)
    {
        // Taken before the test moves into the resources folder.
        referencePath();
    }
    void BeforeToolkit() override { XScrData::SetResolution(W, H); }
};

} // namespace

TEST_F(HelpGL, ControlsChapterWithItsPictureMenuAndButton)
{
    XHelpCtrl* help = new XHelpCtrl("help.txt", TPM_FILE);
    root->Add(help);
    const std::vector<uint32_t> frame = drawFrame();
    const int w = W / SCALE, h = H / SCALE;
    auto at = [&](int x, int y) { return frame[size_t(y / SCALE) * w + x / SCALE]; };
    auto brightness = [&](int x, int y) {
        const uint32_t p = at(x, y);
        return channel(p, 0) + channel(p, 1) + channel(p, 2);
    };
    const int left = help->rect.left, top = help->rect.top;

    // The light well behind the text, the darker frame around it, the
    // screen's background outside the viewer.
    EXPECT_GT(brightness(left + 600, top + 390), 550);
    EXPECT_LT(brightness(left + 200, top + 300), 300);
    EXPECT_LT(brightness(780, 580), 200);
    // The board picture: its green unit somewhere in the view.
    bool green = false;
    for (int y = top + 80; y < top + 410; y += SCALE)
        for (int x = left + 234; x < left + 600; x += SCALE) {
            const uint32_t p = at(x, y);
            green = green || (channel(p, 1) > 120 && channel(p, 0) < 110 && channel(p, 2) < 110);
        }
    EXPECT_TRUE(green);
    std::set<uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 40u);

    expectPixelsMatchReference(frame, w, h, referencePath(), 64, 4);
    help->Remove();
}
