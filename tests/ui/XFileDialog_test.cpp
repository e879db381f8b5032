// The file dialog over temporary folders: what it lists and in which
// order, the go-up entry and folder changes, accepting and cancelling, the
// cut names, and the names it refuses (anything but one file name of the
// shown folder).

#include "ui/XFileDialog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Shared/WindowsCompat/WinFiles.h"
#include "support/KeyCodes.h"
#include "support/LogCapture.h"
#include "tests/ui/UIFrames.h"
#include "ui/XEditCtrl.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XStdDialog.h"
#include "ui/XTextCtrl.h"

using namespace Windows;
using korvane_test::ScopedChdir;
using korvane_test::TempDir;

namespace {

// The two sets differ only in the low bits: 1 gives the list the focus, 2 lets the user type a
// name. The remaining 36 is common to both.
const unsigned LOAD_GAME = 37;   // list focus, no folders, saved games
const unsigned SAVE_GAME = 38;   // typing, no folders, saved games

void touch(const std::string& path)
{
    korvane_test::writeFile(path, "x");
}

// Sets the file's last write to `seconds` after the epoch.
void writtenAt(const std::string& path, long seconds)
{
    // The first entry is the access time, the second the last write; both get the same value. A
    // failed ASSERT leaves only this helper, and the test goes on.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::vector<std::string> names(const std::vector<FF_INFO>& entries)
{
    std::vector<std::string> out;
    for (const FF_INFO& e : entries)
        out.push_back(e.name);
    return out;
}

std::vector<std::string> listed(XFileDialog* dialog)
{
    std::vector<std::string> out;
    // The full name is read, not the shown text, which may be cut. The cast relies on this list
    // holding only XFileItem entries.
    for (XCtrlItem* item : dialog->pList->items)
        out.push_back(static_cast<XFileItem*>(item)->name);
    return out;
}

XFileItem* itemNamed(XFileDialog* dialog, const char* name)
{
    for (XCtrlItem* item : dialog->pList->items)
        if (std::strcmp(static_cast<XFileItem*>(item)->name, name) == 0)
            return static_cast<XFileItem*>(item);
    return nullptr;
}

// A game folder in a temporary place, the current folder for the test.
class FileDialogs : public korvane_test::UIFrames {
protected:
    void SetUp() override
    {
        UIFrames::SetUp();
        // The tests name folders relative to the current one, so ./savegame is found under root
        // from here on.
        here = std::make_unique<ScopedChdir>(root.path());
        ASSERT_EQ(mkdir("savegame"), 0);
        ASSERT_EQ(mkdir("savegame/old"), 0);
        // Written in the order beta, gamma, alpha.
        const long written[] = {1700000300, 1700000100, 1700000200};
        int k = 0;
        for (const char* n : {"alpha.svg", "beta.svg", "gamma.svg"}) {
            touch(root.path() + "/savegame/" + n);
            // Set after the write, which would give the file the present time. By the last three
            // digits alpha is the newest with 300, then gamma with 200, then beta with 100.
            writtenAt(root.path() + "/savegame/" + n, written[k++]);
        }
        touch(root.path() + "/savegame/old/inner.svg");
    }
    void TearDown() override
    {
        UIFrames::TearDown();
        here.reset();
    }

    TempDir root;
    // Declared after root, so it is destroyed first even if TearDown has not reset it.
    std::unique_ptr<ScopedChdir> here;
};

} // namespace

TEST(FileDialogPaths, PlainFileNamesOnly)
{
    // Leading dots are allowed; only the names . and .. are refused as a whole. Either kind of
    // slash rules a name out, wherever it stands.
    for (const char* good : {"game1.svg", "my game.svg", "...x", "a.b.c", "~"})
        EXPECT_TRUE(XFileDialog::IsPlainFileName(good)) << good;
    for (const char* bad : {"", ".", "..", "../x.svg", "..\\x.svg", "sub/x.svg", "sub\\x.svg", "/etc/passwd",
                            "x/", "\\"})
        EXPECT_FALSE(XFileDialog::IsPlainFileName(bad)) << bad;
    EXPECT_FALSE(XFileDialog::IsPlainFileName(nullptr));
}

TEST(FileDialogPaths, GoingUpStopsAtTheRoot)
{
    char out[XFileDialog::PATH_SIZE];
    // GoUp cuts at the last backslash, except that the one after the leading dot stays:
    // .\savegame\old becomes .\savegame, then .\, and from there nothing changes.
    XFileDialog::GoUp(".\\savegame\\old", out);
    EXPECT_STREQ(out, ".\\savegame");
    XFileDialog::GoUp(".\\savegame", out);
    EXPECT_STREQ(out, ".\\");
    XFileDialog::GoUp(".\\", out);
    EXPECT_STREQ(out, ".\\");
    EXPECT_TRUE(XFileDialog::CanGoUp(".\\savegame"));
    korvane_test::AssertCapture asserts;
    // A path without a backslash has no place to cut, so it is asserted and answered with false.
    EXPECT_FALSE(XFileDialog::CanGoUp("savegame"));
    EXPECT_TRUE(asserts.contains("last_slash"));
}

TEST_F(FileDialogs, ReadingAFolderSkipsDotsAndFoldersWhenAsked)
{
    std::vector<std::string> files = names(XFileDialog::ReadFolder(".\\savegame", "*.*", false));
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"alpha.svg", "beta.svg", "gamma.svg"}));
    std::vector<std::string> all = names(XFileDialog::ReadFolder(".\\savegame", "*.*", true));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"alpha.svg", "beta.svg", "gamma.svg", "old"}));
    EXPECT_TRUE(XFileDialog::ReadFolder(".\\missing", "*.*", true).empty());
}

TEST_F(FileDialogs, ListsTheFolderAndPutsTheFirstFileInTheInput)
{
    XFileDialog* dialog = new XFileDialog("*.*", "./savegame", LOAD_GAME);
    const std::vector<std::string> shown = listed(dialog);
    // The newest first.
    EXPECT_EQ(shown, (std::vector<std::string>{"alpha.svg", "gamma.svg", "beta.svg"}));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_STREQ(dialog->GetName(), shown[0].c_str());
    // The folder was passed with a forward slash and is kept with a backslash.
    EXPECT_STREQ(dialog->szResultFolder, ".\\savegame");
    EXPECT_EQ(dialog->rect.left, (800 - 256) / 2);
    EXPECT_EQ(dialog->rect.top, (600 - 256) / 2);
    // Flag 1: the list has the focus.
    EXPECT_EQ(XWin::focused.get(), dialog->pList);
    dialog->Invalidate();
}

TEST_F(FileDialogs, GoUpEntryHeadsTheListAndFoldersCanBeEntered)
{
    XFileDialog* dialog = new XFileDialog("*.*", "./savegame", XFileDialog::FLAG_GO_UP);
    std::vector<std::string> shown = listed(dialog);
    // The go-up entry, the folder old and three files.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0], "..");
    EXPECT_NE(itemNamed(dialog, "old"), nullptr);

    dialog->onItemSelected(itemNamed(dialog, "old"));
    XWin::RunGUIOnce();  // the change waits for the item's click to end
    EXPECT_STREQ(dialog->szCurrentPath, ".\\savegame\\old");
    EXPECT_EQ(listed(dialog), (std::vector<std::string>{"..", "inner.svg"}));
    EXPECT_STREQ(dialog->GetName(), "inner.svg");

    // The first item is the go-up entry. Its label stands in the input until the folder change
    // runs in the next RunGUIOnce.
    dialog->onItemSelected(dialog->pList->items.front());
    EXPECT_STREQ(dialog->GetName(), "<Go Up>");
    XWin::RunGUIOnce();
    EXPECT_STREQ(dialog->szCurrentPath, ".\\savegame");
    dialog->Invalidate();
}

TEST_F(FileDialogs, ClickingAFileTwiceAcceptsItAndEscapeCancels)
{
    XFileDialog* dialog = new XFileDialog("*.*", "./savegame", LOAD_GAME);
    XFileItem* beta = itemNamed(dialog, "beta.svg");
    ASSERT_NE(beta, nullptr);
    const int x = beta->rect.left + 20, y = beta->rect.top + 5;
    // Both clicks are queued; the second on the same row accepts the file, and DoModal then
    // answers 0.
    click(x, y);
    click(x, y);
    EXPECT_EQ(dialog->DoModal(false), 0);
    // Room for a full folder, a full name and the slash between them.
    char path[XFileDialog::PATH_SIZE + XFileDialog::NAME_SIZE + 1];
    EXPECT_TRUE(dialog->GetSelectedFileName(path, sizeof path));
    EXPECT_STREQ(path, ".\\savegame/beta.svg");
    dialog->Invalidate();

    dialog = new XFileDialog("*.*", "./savegame", LOAD_GAME);
    key(KEY_ESCAPE);
    EXPECT_EQ(dialog->DoModal(true), 1);
}

TEST_F(FileDialogs, ATypedNameMustBeOneFileNameOfTheFolder)
{
    for (const char* bad : {"../settings.ini", "..\\..\\x.svg", "old/inner.svg", "..", ""}) {
        XFileDialog* dialog = new XFileDialog("*.*", "./savegame", SAVE_GAME);
        dialog->pInput->SetText(bad);
        // Refused with a word: the dialog stays.
        int messages = 0;
        script->step = [&] {
            // The message box is modal above the file dialog and so at the front of exclusive; the
            // cast tells it from the file dialog itself. BreakLoop ends the message's own loop,
            // and the file dialog goes on.
            if (!XWin::exclusive.empty() && dynamic_cast<XStdDialog*>(XWin::exclusive.front().get())) {
                ++messages;
                XWin::BreakLoop();
            }
            // This step takes the place of the fixture's, so it has to stop a loop that never ends
            // by itself.
            if (script->frames > WATCHDOG_FRAMES)
                engine->quitRequested();
        };
        // Enter tries the bad name and brings up the message; Esc then cancels the dialog, hence
        // the answer 1. An accepted name would give 0.
        key(KEY_ENTER);
        key(KEY_ESCAPE);
        EXPECT_EQ(dialog->DoModal(false), 1) << bad;
        EXPECT_EQ(messages, 1) << bad;
        // Filled in beforehand, so the empty string below proves that GetSelectedFileName cleared
        // the output.
        char path[600] = "unchanged";
        EXPECT_FALSE(dialog->GetSelectedFileName(path, sizeof path)) << bad;
        EXPECT_STREQ(path, "") << bad;
        dialog->Invalidate();
        resetInput();
    }
    XFileDialog* dialog = new XFileDialog("*.*", "./savegame", SAVE_GAME);
    dialog->pInput->SetText("new game.svg");
    key(KEY_ENTER);
    EXPECT_EQ(dialog->DoModal(false), 0);
    char path[600];
    EXPECT_TRUE(dialog->GetSelectedFileName(path, sizeof path));
    EXPECT_STREQ(path, ".\\savegame/new game.svg");
    dialog->Invalidate();
}

TEST_F(FileDialogs, ALongFolderIsKeptWholeAndOneTooLongIsRefused)
{
    // Longer than 256 characters, as a long home folder's data folder is.
    namespace fs = std::filesystem;
    // 2 + 200 + 1 + 120 makes 323 characters. It is split in two because common file systems allow
    // at most 255 bytes for one name.
    const std::string longFolder = "./" + std::string(200, 'a') + "/" + std::string(120, 'b');
    fs::create_directories(longFolder);
    touch(longFolder + "/kept.svg");
    XFileDialog* dialog = new XFileDialog("*.*", longFolder.c_str(), SAVE_GAME);
    EXPECT_EQ(listed(dialog), std::vector<std::string>{"kept.svg"});
    key(KEY_ENTER);
    EXPECT_EQ(dialog->DoModal(false), 0);
    char path[XFileDialog::PATH_SIZE + XFileDialog::NAME_SIZE + 1];
    ASSERT_TRUE(dialog->GetSelectedFileName(path, sizeof path));
    std::string expected = longFolder;
    // The folder's slashes come back as backslashes; the one before the file name stays a forward
    // slash.
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(std::string(path), expected + "/kept.svg");
    // An output too small for the whole path gets nothing, never a cut path.
    char small[300] = "unchanged";
    // The whole path has 332 characters, 323 for the folder and 9 for /kept.svg, so 300 cannot
    // hold it.
    EXPECT_FALSE(dialog->GetSelectedFileName(small, sizeof small));
    EXPECT_STREQ(small, "");
    dialog->Invalidate();
    resetInput();

    // Too long for the dialog: a word, and no path to save to or load from.
    const std::string tooLong = "./" + std::string(XFileDialog::PATH_SIZE, 'c');
    korvane_test::LogCapture log;
    dialog = new XFileDialog("*.*", tooLong.c_str(), SAVE_GAME);
    EXPECT_TRUE(log.contains("too long"));
    EXPECT_TRUE(listed(dialog).empty());
    // A plain file name, so the refusal that follows is due to the folder alone.
    dialog->pInput->SetText("game.svg");
    int messages = 0;
    script->step = [&] {
        if (!XWin::exclusive.empty() && dynamic_cast<XStdDialog*>(XWin::exclusive.front().get())) {
            ++messages;
            XWin::BreakLoop();
        }
        if (script->frames > WATCHDOG_FRAMES)
            engine->quitRequested();
    };
    key(KEY_ENTER);
    key(KEY_ESCAPE);
    EXPECT_EQ(dialog->DoModal(false), 1);
    EXPECT_EQ(messages, 1);
    // path still holds the earlier result, so the empty string shows it was cleared.
    EXPECT_FALSE(dialog->GetSelectedFileName(path, sizeof path));
    EXPECT_STREQ(path, "");
    dialog->Invalidate();
}

TEST_F(FileDialogs, TypingGoesOnFromTheProposedNamesEnd)
{
    XFileDialog* dialog = new XFileDialog("*.*", "./savegame", SAVE_GAME);
    ASSERT_EQ(XWin::focused.get(), dialog->pInput);
    // Copied, so the proposal can still be compared after the input has changed.
    const std::string proposed = dialog->GetName();
    ASSERT_FALSE(proposed.empty());
    // The caret has to stand after the name: a caret at 0 would put the 2 in front. Choosing an
    // item sets it to the end again.
    dialog->pInput->onChar('2');
    EXPECT_EQ(dialog->GetName(), proposed + "2");
    dialog->onItemSelected(itemNamed(dialog, "gamma.svg"));
    dialog->pInput->onChar('x');
    EXPECT_STREQ(dialog->GetName(), "gamma.svgx");
    dialog->Invalidate();
}

TEST_F(FileDialogs, WithoutTypingTheInputOnlyShowsTheChosenName)
{
    XFileDialog* dialog = new XFileDialog("*.*", "./savegame", LOAD_GAME);
    const std::string before = dialog->GetName();
    // The flags of LOAD_GAME leave typing out, so z is ignored, while choosing an item still
    // changes the name.
    dialog->pInput->onChar('z');
    EXPECT_EQ(before, dialog->GetName());
    dialog->onItemSelected(itemNamed(dialog, "gamma.svg"));
    EXPECT_STREQ(dialog->GetName(), "gamma.svg");
    dialog->Invalidate();
}

TEST_F(FileDialogs, ASaveProposesNoAutosaveAndEachDialogSaysWhatItIsFor)
{
    // The file each end of turn writes, alone in its folder and among others.
    ASSERT_EQ(mkdir("autoonly"), 0);
    touch(root.path() + "/autoonly/autosave.svg");
    // Written just now, it is newer than the three files dated by hand and comes first in the
    // list, so taking the first file would propose it.
    touch(root.path() + "/savegame/autosave.svg");
    XFileDialog* alone = new XFileDialog("*.*", "./autoonly", SAVE_GAME);
    EXPECT_STREQ(alone->GetName(), "");
    alone->Invalidate();
    const struct {
        unsigned flags;
        const char* title;
    } cases[] = {{SAVE_GAME, "fd_title_save"}, {LOAD_GAME, "fd_title_load"}, {21, "fd_title_replay"},
                 {22, "fd_title_save_replay"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        XFileDialog* dialog = new XFileDialog("*.*", "./savegame", c.flags);
        // Only the dialogs that take typed names are held to this; a load may propose the
        // autosave.
        if (c.flags & XFileDialog::FLAG_TYPING) {
            EXPECT_STRNE(dialog->GetName(), "autosave.svg");
        }
        ASSERT_NE(dialog->pTitle, nullptr);
        EXPECT_STREQ(dialog->pTitle->GetText(), XWin::GetString(c.title));
        EXPECT_GE(dialog->pTitle->rect.left, dialog->rect.left);
        EXPECT_LE(dialog->pTitle->rect.right, dialog->rect.right);
        // The names are light on the list's dark rows.
        const auto* item = static_cast<XFileItem*>(dialog->pList->items.front());
        const unsigned long colour = item->pText->GetColor();
        // The three colour bytes are added: the sum must be more than 3 * 176 = 528 out of 765.
        EXPECT_GT(((colour >> 16) & 0xFF) + ((colour >> 8) & 0xFF) + (colour & 0xFF), 3u * 0xB0);
        dialog->Invalidate();
    }
}

TEST_F(FileDialogs, LongNamesAreCutToFitWithATilde)
{
    const std::string longName(120, 'w');
    touch(root.path() + "/savegame/" + longName);
    XFileDialog* dialog = new XFileDialog("*.*", "./savegame", LOAD_GAME);
    // Found by the full name, since only the shown text is cut.
    XFileItem* item = itemNamed(dialog, longName.c_str());
    ASSERT_NE(item, nullptr);
    const std::string shown = item->pText->GetText();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), '~');
    EXPECT_LT(shown.size(), longName.size());
    // 10 pixels stay free on each side of the text, hence 20 in all; the next check looks at the
    // left one.
    EXPECT_LE(item->pText->GetTextWidth() + 20, item->rect.Width());
    EXPECT_EQ(item->pText->rect.left - item->rect.left, 10);
    dialog->Invalidate();
}
