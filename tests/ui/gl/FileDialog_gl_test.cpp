// The file dialog drawn through the engine's renderer: its rows, the chosen
// one included, stay inside the list.
#include <cstdlib>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "tests/ui/gl/UiGLFixture.h"
#include "ui/XFileDialog.h"
#include "ui/XSimpleListCtrl.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// With a scale of 1 nothing is averaged: an index into the frame is a screen pixel, and a spill
// one pixel wide keeps its full difference.
class FileDialogGL : public UiGLFixture {
protected:
    FileDialogGL() : UiGLFixture(800, 600, 1) {}
};

} // namespace

// The same dialog is drawn with its rows and again with the list emptied, so a pixel that differs
// belongs to a row.
TEST_F(FileDialogGL, RowsAreDrawnWithinTheList)
{
    TempDir folder;
    // The temporary stream closes at the end of the statement, so each file is complete before the
    // dialog is made.
    for (const char* name : {"first.svg", "second.svg", "third.svg"})
        std::ofstream(folder.file(name)) << "x";
    XPtr<XFileDialog> dialog(new XFileDialog("*.*", folder.path().c_str(), 37));
    XWin::AddExclusive(dialog.get(), true);
    ASSERT_EQ(dialog->pList->GetItemCount(), 3);
    dialog->pList->SelectItem(0);
    XCtrlItem* chosen = dialog->pList->pSelected;
    ASSERT_NE(chosen, nullptr);
    // A copy, because the list is emptied before the rectangle is used for the last time.
    const XRect row = chosen->rect;
    ASSERT_LE(row.right, dialog->pList->rect.right);

    auto draw = [this] {
        owner->apiBeginScene();
        owner->apiClear();
        XWin::DrawGUI();
        engine->pRenderer->apiDrawScene(0);
        return readFrame();
    };
    const std::vector<uint32_t> withRows = draw();
    dialog->pList->KillAllItems();
    dialog->pList->CreateChilds();
    const std::vector<uint32_t> withoutRows = draw();

    // Right of the rows, as far as the screen's edge, the rows change nothing.
    int changed = 0, inside = 0;
    for (int y = row.top; y < row.top + 3 * row.Height(); ++y)
        for (int x = 0; x < W; ++x) {
            const size_t i = size_t(y) * W + size_t(x);
            if (withRows[i] == withoutRows[i])
                continue;
            // The right edge is exclusive, so x equal to row.right already counts as outside.
            if (x >= row.right)
                ++changed;
            else
                ++inside;
        }
    EXPECT_GT(inside, 100) << "the rows are drawn";
    EXPECT_EQ(changed, 0);
    dialog->Remove();
}
