#pragma once
// The game's own modal file chooser: the entries of one folder that match a
// mask, a one-line name input and OK and Cancel. A name is accepted only as
// one plain file name of the shown folder.

#include <list>
#include <vector>

#include "Shared/WindowsCompat/WinFiles.h"
#include "ui/XItems.h"
#include "ui/XDialog.h"

namespace Windows {

class XLocalButton;
class XSimpleListCtrl;
class XTextCtrl;
class XTextInputCtrl;

// One folder entry while a folder is read.
struct FF_INFO {
    char name[256];
    int isFolder;
    int isGoUp;
    FILETIME lastWrite;
};

class XFileItem : public XLocalCtrlItem {
public:
    explicit XFileItem(const FF_INFO& info);
    ~XFileItem() override;

    const char* GetWindowClassName() override { return "XFileItem"; }
    const char* GetHashString() override { return name; }
    int onDraw() override;
    // Shows name, cut with a "~" until it fits the item's width - 20.
    void CutStringToFit(const char* text);

    char name[256] = {};
    int isFolder = 0;
    int isGoUp = 0;
    enComplexSprite* pIcon = nullptr;
    XTextCtrl* pText = nullptr;
};

class XFileDialog : public XDialog {
public:
    static const unsigned FLAG_LIST_FOCUS = 1;
    static const unsigned FLAG_TYPING = 2;
    static const unsigned FLAG_NO_FOLDERS = 4;
    static const unsigned FLAG_GO_UP = 8;
    static const unsigned FLAG_REPLAYS = 16;
    static const unsigned FLAG_SAVED_GAMES = 32;
    static constexpr int WIDTH = 256, HEIGHT = 256;
    // A folder's whole path (a long home folder's data folder included).
    static constexpr int PATH_SIZE = 4096;
    static constexpr int NAME_SIZE = 256;

    XFileDialog(const char* mask, const char* folder, unsigned flags);
    ~XFileDialog() override;

    const char* GetWindowClassName() override { return "XFileDialog"; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onResize() override;
    int RunOnce() override;

    // "folder/name" of the accepted name; false, and an empty out, when
    // the name is not one plain file name, the folder was too long to keep,
    // or the whole path does not fit in out.
    bool GetSelectedFileName(char* out, int size = PATH_SIZE + NAME_SIZE + 1);
    void ChangeDirectory(const char* path);
    static bool CanGoUp(const char* path);
    // The parent of path into out (at most PATH_SIZE characters).
    static void GoUp(const char* path, char* out);
    // True for one name inside a folder: not empty, no '/' or '\', not "."
    // or "..".
    static bool IsPlainFileName(const char* name);
    // The entries of folder matching mask, newest first (ties keep the
    // search order), without "." and ".."; folders only when listFolders.
    static std::vector<FF_INFO> ReadFolder(const char* folder, const char* mask, bool listFolders);

    int onItemSelected(XCtrlItem* item);
    int onItemActivated(XCtrlItem* item);
    int onOk();
    int onCancel();

    // The text of the name input.
    const char* GetName() const;

    char szWorkPath[PATH_SIZE] = {};
    char szCurrentPath[PATH_SIZE] = {};
    XSimpleListCtrl* pList = nullptr;
    XTextInputCtrl* pInput = nullptr;
    char szMask[NAME_SIZE] = {};
    char szResultFolder[PATH_SIZE] = {};
    // What the dialog is for ("Load Game", ...); none for other uses.
    XTextCtrl* pTitle = nullptr;
    XLocalButton* pOk = nullptr;
    XLocalButton* pCancel = nullptr;
    unsigned nFlags = 0;
    enComplexSprite* pTop = nullptr;
    std::list<enComplexSprite*> lstMiddle;
    enComplexSprite* pBottom = nullptr;

private:
    void SetName(const char* name);
    void Accept();
    void Centre();
    // A folder change asked for from inside an item's click runs at the
    // next pass, once the item is done with its handler.
    char szPendingPath[PATH_SIZE] = {};
    // The folder asked for did not fit in szCurrentPath: no folder is shown
    // and nothing is accepted, never a cut path.
    bool bFolderTooLong = false;
};

} // namespace Windows
