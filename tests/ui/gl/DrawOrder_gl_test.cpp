// Texts and pictures drawn in the order of the windows: a dialog over a
// window covers that window's texts as it covers its pictures.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/gl/UiGLFixture.h"
#include "ui/XDialog.h"
#include "ui/XTextCtrl.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

class DrawOrderGL : public UiGLFixture {
protected:
    DrawOrderGL() : UiGLFixture(800, 600, 4) {}

    // The frame the toolkit draws: the tree, then the top modal window.
    std::vector<uint32_t> drawGUI()
    {
        owner->apiBeginScene();
        owner->apiClear();
        XWin::DrawGUI();
        engine->pRenderer->apiDrawScene(0);
        return readFrame();
    }

    // Pixels of the rectangle (in screen pixels) that differ by more than
    // 24 in a channel.
    int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const XRect& r) const
    {
        const int w = W / SCALE;
        int n = 0;
        for (int y = r.top / SCALE; y < r.bottom / SCALE; ++y)
            for (int x = r.left / SCALE; x < r.right / SCALE; ++x)
                for (int k = 0; k < 3; ++k)
                    if (std::abs(channel(a[size_t(y * w + x)], k) - channel(b[size_t(y * w + x)], k)) > 24) {
                        ++n;
                        break;
                    }
        return n;
    }
};

} // namespace

TEST_F(DrawOrderGL, ADialogCoversTheTextsOfTheWindowUnderIt)
{
    // A window with a white text under the middle of the screen.
    const char* const words = "WWWWWWWWWW WWWWWWWWWW";
    auto* text = new XTextCtrl(words, 0xFFFFFF, XWin::font24);
    root->Add(text);
    text->MoveTo(250, 290);
    const XRect textRect = text->rect;
    ASSERT_GT(textRect.Width(), 100);

    const std::vector<uint32_t> withText = drawGUI();
    text->SetText("");
    const std::vector<uint32_t> withoutText = drawGUI();
    text->SetText(words);
    // The text shows while nothing is over it.
    ASSERT_GT(differing(withText, withoutText, textRect), 20);

    // A dialog with no buttons, centred over it.
    XPtr<XOriginalDialogBox> dialog(new XOriginalDialogBox(0, nullptr, 0));
    XWin::AddExclusive(dialog.get(), true);
    ASSERT_LE(dialog->rect.left, textRect.left);
    ASSERT_GE(dialog->rect.right, textRect.right);
    const std::vector<uint32_t> coveredText = drawGUI();
    text->SetText("");
    const std::vector<uint32_t> coveredNothing = drawGUI();
    EXPECT_EQ(differing(coveredText, coveredNothing, textRect), 0);
    // The dialog shows where the text was.
    EXPECT_GT(differing(coveredNothing, withoutText, textRect), 20);
    dialog->Remove();
}
