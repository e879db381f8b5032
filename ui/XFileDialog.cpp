/*
 * Browses one folder at a time: ChangeDirectory resolves a path, reads and sorts its entries,
 * rebuilds the list and proposes a file. The text of pInput is the single source of the chosen
 * name, whether it came from a click or from typing; Accept judges it and GetSelectedFileName
 * joins it to szResultFolder. A click on a folder row only fills szPendingPath and registers the
 * dialog, and RunOnce makes the change later, because rebuilding the list kills the very item
 * whose handler is running. bFolderTooLong blocks both accepting and reading out a name.
 */
#include "ui/XFileDialog.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Shared/Elements/QVAssert.h"
#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "engine/core/render/enComplexSprite.h"
#include "include/XSmartLog.h"
#include "ui/XLocalButton.h"
#include "ui/XSimpleListCtrl.h"
#include "ui/XScrData.h"
#include "ui/XStdDialog.h"
#include "ui/XEditCtrl.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

const int KEY_ESCAPE = 1;
const int KEY_ENTER = 28;

const char GO_UP_TEXT[] = "<Go Up>";
const unsigned long NAME_COLOUR = 0xFFFFFF;
const unsigned long TITLE_COLOUR = 0xE0A01C;
const int TITLE_Y = 14;

// The dialog's title by what it is for.
const char* titleKey(unsigned flags)
{
    // FLAG_REPLAYS is tested first and wins if both kinds are set. With neither, the null result
    // makes the constructor leave pTitle out.
    const bool typing = flags & XFileDialog::FLAG_TYPING;
    if (flags & XFileDialog::FLAG_REPLAYS)
        return typing ? "fd_title_save_replay" : "fd_title_replay";
    if (flags & XFileDialog::FLAG_SAVED_GAMES)
        return typing ? "fd_title_save" : "fd_title_load";
    return nullptr;
}

// The file the game writes by itself at every end of turn: proposing it
// for a save would have the next turn overwrite the player's game.
bool isAutosave(const char* name)
{
    // Nine characters are compared without regard to case, the dot included: "AutoSave.sav"
    // matches, "autosave2.sav" does not.
    return strncasecmp(name, "autosave.", 9) == 0;
}
const char ITEM_KEY[] = "mb_std_item";
const int MIDDLE_PICTURES = 6;
const int MIDDLE_STEP = 32;

// Copies src into dst of size bytes, cut to fit.
void copyName(char* dst, size_t size, const char* src)
{
    // With size 0 there is no room even for the terminator, and size - 1 below would wrap round to
    // a huge count.
    if (!size)
        return;
    // A null src counts as empty. A 300-character name going into 256 bytes keeps its first 255.
    const size_t n = src ? strnlen(src, size - 1) : 0;
    if (n)
        std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// "a\b" into out; false (out untouched) when it would not fit.
bool joinPath(char* out, size_t size, const char* a, const char* b)
{
    // The whole path is built before out is touched, so a refusal leaves the old content. The
    // terminator needs a byte too: 4095 characters fit in 4096 bytes, 4096 do not.
    const std::string joined = std::string(a) + "\\" + b;
    if (joined.size() >= size)
        return false;
    std::memcpy(out, joined.c_str(), joined.size() + 1);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// XFileItem

XFileItem::XFileItem(const FF_INFO& info)
    : XLocalCtrlItem(ITEM_KEY), isFolder(info.isFolder), isGoUp(info.isGoUp)
{
    // The label starts empty and gets its text from CutStringToFit. A plain file has no icon, so
    // pIcon stays null and is tested before drawing.
    copyName(name, sizeof name, info.name);
    // Light on the list's dark rows.
    pText = new XTextCtrl("", NAME_COLOUR, font10);
    Add(pText);
    if (isGoUp)
        pIcon = CreateAlphaSprite("840F.tga");
    else if (isFolder)
        pIcon = CreateAlphaSprite("840D.tga");
}

XFileItem::~XFileItem()
{
    SAFE_RELEASE(pIcon);
}

// Works on a local copy, so name keeps the full file name for SetName and joinPath. Each pass
// drops one character and turns the new last one into "~": "abcdef" becomes "abcd~", then "abc~".
// It stops at one character even if that is still too wide. The 20 spare pixels cover the left
// offset of 10 and as much on the right.
void XFileItem::CutStringToFit(const char* text)
{
    char shown[sizeof name];
    copyName(shown, sizeof shown, text);
    pText->SetText(shown);
    const int width = rect.right - rect.left;
    size_t n = std::strlen(shown);
    while (n > 1 && width < pText->GetTextWidth() + 20) {
        shown[--n] = '\0';
        shown[n - 1] = '~';
        pText->SetText(shown);
    }
    pText->MoveTo(rect.left + 10, rect.top + 10);
}

int XFileItem::onDraw()
{
    XLocalCtrlItem::onDraw();
    if (pIcon)
        pIcon->Draw(static_cast<float>(rect.left), static_cast<float>(rect.top));
    return 0;
}

// ---------------------------------------------------------------------------
// Paths

bool XFileDialog::IsPlainFileName(const char* name)
{
    // Both separators are refused because folder paths use the backslash and GetSelectedFileName
    // joins with a slash; a name holding either would point somewhere other than an entry of the
    // shown folder.
    if (!name || !name[0])
        return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return !std::strpbrk(name, "/\\");
}

// Only looks for a backslash, so a drive root such as "C:\" also counts. A null path or one
// without a backslash raises the asserts as well as returning false.
bool XFileDialog::CanGoUp(const char* path)
{
    if (path && std::strchr(path, '\\'))
        return true;
    QV_assert_failed("0", "filedialog", __LINE__);
    QV_assert_failed("last_slash", "filedialog", __LINE__);
    return false;
}

// Works on a copy, so path and out may be the same buffer; out must hold PATH_SIZE bytes.
// "C:\games\maps" gives "C:\games". Without any backslash the path comes out unchanged.
void XFileDialog::GoUp(const char* path, char* out)
{
    char parent[PATH_SIZE];
    copyName(parent, sizeof parent, path);
    char* last = std::strrchr(parent, '\\');
    if (!last) {
        QV_assert_failed("last_slash", "filedialog", __LINE__);
        copyName(out, PATH_SIZE, parent);
        return;
    }
    *last = '\0';
    // Cutting "C:\games" leaves "C:", which Windows takes as the current folder of that drive, so
    // the backslash is put back to name the root.
    if (!std::strchr(parent, '\\'))
        std::strncat(parent, "\\", sizeof parent - std::strlen(parent) - 1);
    copyName(out, PATH_SIZE, parent);
}

// One search finds files and folders alike, so a folder is listed only if its own name matches the
// mask too. A search that fails gives an empty result, the same as a folder without matches.
std::vector<FF_INFO> XFileDialog::ReadFolder(const char* folder, const char* mask, bool listFolders)
{
    std::vector<FF_INFO> entries;
    char pattern[PATH_SIZE + NAME_SIZE + 2];
    std::snprintf(pattern, sizeof pattern, "%s\\%s", folder, mask);
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern, &data);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        // In a do-while loop, continue jumps to the condition, so FindNextFileA still moves on to
        // the next entry.
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0)
            continue;
        FF_INFO info{};
        copyName(info.name, sizeof info.name, data.cFileName);
        info.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
        info.lastWrite = data.ftLastWriteTime;
        if (info.isFolder && !listFolders)
            continue;
        entries.push_back(info);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    // The comparison must be strict: equal times answer false both ways, which lets the stable
    // sort keep their order. Folders are not grouped but mixed with files by time.
    std::stable_sort(entries.begin(), entries.end(), [](const FF_INFO& a, const FF_INFO& b) {
        return CompareFileTime(&a.lastWrite, &b.lastWrite) > 0;
    });
    return entries;
}

// ---------------------------------------------------------------------------
// The dialog

XFileDialog::XFileDialog(const char* mask, const char* folder, unsigned flags)
    : nFlags(flags)
{
    // Children are placed from this rectangle. ChangeDirectory uses pList, pInput and szMask, so
    // it may run only after all three are set up.
    rect = {0, 0, WIDTH, HEIGHT};
    pTop = CreateAlphaSprite("8304.tga");
    for (int i = 0; i < MIDDLE_PICTURES; ++i)
        lstMiddle.push_back(CreateAlphaSprite("8302.tga"));
    pBottom = CreateAlphaSprite("82FF.tga");
    // The rectangle is the backdrop drawn, down to the buttons.
    const int drawn = (pTop ? int(pTop->GetHeight()) : 0) + MIDDLE_PICTURES * MIDDLE_STEP +
                      (pBottom ? int(pBottom->GetHeight()) : 0);
    // HEIGHT is the least height. The middle pictures take 6 * 32 = 192, so a top of 32 and a
    // bottom of 64 give 288, while missing end pictures give 192 and the rectangle stays at 256.
    rect.bottom = rect.top + std::max(HEIGHT, drawn);

    pList = new XSimpleListCtrl(180, 180, true);
    pList->onSelect = ItemHandler(this, &XFileDialog::onItemSelected);
    pList->onActivate = ItemHandler(this, &XFileDialog::onItemActivated);
    Add(pList);
    pList->MoveTo(rect.left + 22, rect.top + 40);

    copyName(szMask, sizeof szMask, mask);

    // The input's buffer is one byte longer than this maximum, so it holds the same 255 characters
    // as a list entry's name.
    pInput = new XTextInputCtrl(NAME_SIZE - 1, 155);
    pInput->bEditable = (nFlags & FLAG_TYPING) != 0;
    Add(pInput);
    pInput->MoveTo(rect.left + 35, rect.top + 270);

    if (const char* key = titleKey(nFlags)) {
        pTitle = new XTextCtrl(GetString(key), TITLE_COLOUR, font13);
        Add(pTitle);
        // Centred over WIDTH: a title 100 wide starts (256 - 100) / 2 = 78 from the left edge.
        pTitle->MoveTo(rect.left + (WIDTH - pTitle->GetTextWidth()) / 2, rect.top + TITLE_Y);
    }

    pOk = XLocalButton::Create(Functor0<int>(this, &XFileDialog::onOk), "mb_ok", this, false);
    pCancel = XLocalButton::Create(Functor0<int>(this, &XFileDialog::onCancel), "mb_cancel", this, false);

    ChangeDirectory(folder);
    ChangeFocus(nFlags & FLAG_LIST_FOCUS ? static_cast<XWin*>(pList) : static_cast<XWin*>(pInput));
    Centre();
}

XFileDialog::~XFileDialog()
{
    // Only the sprites are released by hand; the controls were handed over through Add.
    SAFE_RELEASE(pTop);
    for (enComplexSprite*& s : lstMiddle)
        SAFE_RELEASE(s);
    SAFE_RELEASE(pBottom);
}

void XFileDialog::Centre()
{
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo((screen->screenWidth - rect.Width()) / 2, (screen->screenHeight - rect.Height()) / 2);
}

int XFileDialog::onResize()
{
    Centre();
    return 0;
}

void XFileDialog::ChangeDirectory(const char* path)
{
    char* filePart = nullptr;
    char full[PATH_SIZE];
    // GetFullPathNameA returns 0 on failure, the length without the terminator on success, and the
    // size it needs when the buffer is too small. A result of PATH_SIZE or more therefore means
    // that full holds no usable path. On 0 the dialog stays in the folder it had.
    const DWORD length = path ? GetFullPathNameA(path, PATH_SIZE, full, &filePart) : 0;
    if (!length)
        return;
    // Set anew for each path that resolves, so moving on to a shorter folder lifts the block.
    bFolderTooLong = length >= DWORD(PATH_SIZE);
    if (bFolderTooLong) {
        XSmartLog::WriteError("File dialog: a folder too long to use (%lu characters): %.200s...",
                              static_cast<unsigned long>(length), path);
        // Paths, list and name are all emptied, so nothing left from the previous folder can be
        // taken for an entry of this one.
        szCurrentPath[0] = '\0';
        szResultFolder[0] = '\0';
        pList->KillAllItems();
        SetName("");
        return;
    }
    copyName(szCurrentPath, sizeof szCurrentPath, full);
    copyName(szResultFolder, sizeof szResultFolder, full);

    // The flag is tested first because CanGoUp raises asserts for a path without a backslash.
    const bool goUp = (nFlags & FLAG_GO_UP) && CanGoUp(szCurrentPath);
    std::vector<FF_INFO> entries = ReadFolder(szCurrentPath, szMask, !(nFlags & FLAG_NO_FOLDERS));
    pList->KillAllItems();
    if (goUp) {
        FF_INFO up{};
        copyName(up.name, sizeof up.name, "..");
        up.isGoUp = 1;
        // Put in after the sort, so the row for going up stays first whatever the times of the
        // others.
        entries.insert(entries.begin(), up);
    }
    XFileItem* firstFile = nullptr;
    for (const FF_INFO& e : entries) {
        XFileItem* item = new XFileItem(e);
        pList->AddItem(item);
        // Fitted only once the item is in the list, since the cut is measured against the item's
        // rect.
        item->CutStringToFit(e.name);
        // The entries come newest first, so this finds the newest file. With "autosave.sav" newest
        // and "turn5.sav" next, a typing dialog proposes "turn5.sav" and a loading one
        // "autosave.sav".
        if (!firstFile && !e.isFolder && !e.isGoUp && !((nFlags & FLAG_TYPING) && isAutosave(e.name)))
            firstFile = item;
    }
    if (firstFile)
        onItemSelected(firstFile);
}

int XFileDialog::RunOnce()
{
    // The request is copied and cleared before the change, so a later pass does not repeat it even
    // when ChangeDirectory returns early.
    if (szPendingPath[0]) {
        char path[PATH_SIZE];
        copyName(path, sizeof path, szPendingPath);
        szPendingPath[0] = '\0';
        ChangeDirectory(path);
    }
    return 0;
}

int XFileDialog::onItemSelected(XCtrlItem* ctrl)
{
    // ChangeDirectory also calls this directly to propose a file. Null and items of another type
    // are ignored.
    XFileItem* item = dynamic_cast<XFileItem*>(ctrl);
    if (!item)
        return 0;
    if (item->isGoUp) {
        SetName(GO_UP_TEXT);
        GoUp(szCurrentPath, szPendingPath);
        RegisterRunOnce(this);
    } else if (item->isFolder) {
        // From "C:\saves" a click on "old" asks for "C:\saves\old". If the joined path is too
        // long, no change is registered and the click does nothing.
        if (joinPath(szPendingPath, sizeof szPendingPath, szCurrentPath, item->name))
            RegisterRunOnce(this);
    } else {
        SetName(item->name);
    }
    return 0;
}

int XFileDialog::onItemActivated(XCtrlItem*)
{
    // The item itself is not used: what counts is the text in the input.
    Accept();
    return 0;
}

int XFileDialog::onOk()
{
    Accept();
    return 0;
}

int XFileDialog::onCancel()
{
    nResult = 1;
    BreakLoop();
    return 0;
}

void XFileDialog::Accept()
{
    // Tested before the name, because a folder that is too long also empties the input and would
    // otherwise be reported as a bad name. Either refusal leaves the dialog open.
    if (bFolderTooLong) {
        XStdDialog::Show(STDDT_MESSAGE, GetString("fd_folder_too_long"));
        return;
    }
    if (!IsPlainFileName(GetName())) {
        XSmartLog::WriteWarning("File dialog: '%s' is not a file name of this folder.", GetName());
        // Without FLAG_TYPING a refused name is only logged.
        if (nFlags & FLAG_TYPING) {
            XStdDialog::Show(STDDT_MESSAGE, GetString("fd_not_a_name"));
            ChangeFocus(pInput);
        }
        return;
    }
    nResult = 0;
    BreakLoop();
}

int XFileDialog::onAnyKeyDown()
{
    // Enter is tested first and wins when both keys are down.
    if (isKeyDown(KEY_ENTER))
        onOk();
    else if (isKeyDown(KEY_ESCAPE))
        onCancel();
    return 0;
}

int XFileDialog::onGetFocus()
{
    ChangeFocus(nFlags & FLAG_LIST_FOCUS ? static_cast<XWin*>(pList) : static_cast<XWin*>(pInput));
    return 1;
}

bool XFileDialog::GetSelectedFileName(char* out, int size)
{
    if (!out || size <= 0)
        return false;
    out[0] = '\0';
    // nResult is not looked at here, so the caller must check it for a cancel.
    if (bFolderTooLong || !szResultFolder[0] || !IsPlainFileName(GetName()))
        return false;
    const int written = std::snprintf(out, static_cast<size_t>(size), "%s/%s", szResultFolder, GetName());
    // snprintf returns the length it wanted to write. "C:\saves/a.sav" has 14 characters and needs
    // a size of 15; at 14 the cut path is thrown away rather than returned.
    if (written < 0 || written >= size) {
        out[0] = '\0';
        return false;
    }
    return true;
}

const char* XFileDialog::GetName() const
{
    return pInput->GetText();
}

void XFileDialog::SetName(const char* name)
{
    pInput->SetText(name);
    // Typing goes on from the proposed name's end.
    pInput->nCaret = pInput->GetTextLength();
}

int XFileDialog::onDraw()
{
    const float x = static_cast<float>(rect.left);
    float y = static_cast<float>(rect.top);
    if (pTop) {
        pTop->Draw(x, y);
        y += pTop->GetHeight();
    }
    for (enComplexSprite* s : lstMiddle) {
        if (s)
            s->Draw(x, y);
        // The step is taken even for a picture that failed to load, which leaves a gap but keeps
        // the rest in place.
        y += MIDDLE_STEP;
    }
    if (pBottom)
        pBottom->Draw(x, y);
    return XDialog::onDraw();
}

} // namespace Windows
