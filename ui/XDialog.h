#pragma once
// Modal windows: the dialog base with its nested frame loop, the game's
// message dialog with its picture buttons and its "don't show again" key,
// and the message box with a wrapped text.

#include <list>

#include "include/Functor.h"
#include "ui/XWin.h"

namespace Windows {

class enComplexSprite;
class XCheckBox;
class XLocalButton;
class XTextCtrlEx;

// A window with a result; DoModal runs it over the main tree until
// something ends its loop.
class XDialog : public XWin {
public:
    XDialog() = default;
    explicit XDialog(XRect* r) : XWin(r) {}

    const char* GetWindowClassName() override { return "XDialog"; }

    // Pushes the dialog on the modal stack with the focus, runs the nested
    // loop, hands the focus back and answers nResult; with invalidate the
    // dialog is destroyed on the way out.
    virtual int DoModal(bool invalidate);

    int nResult = 0;
};

// The groups of message keys that are switched off together.
enum GR_NAME {
    GN_UKNOWN = 0,
    GN_SPENT = 1,
    GN_UNFIRED = 2,
    GN_UNMOVED = 3,
    GN_PHASE_INFO = 4,
    GN_SURE = 5,
    GN_GAINS = 6,
    GN_CONTROL_LOST = 7,
    GN_LAST_REVENUE = 8,
    GN_ENEMY = 11,
    GN_FIRE_REDIRECTION = 12,
    GN_TEXT_TIPS = 13,
    GN_PURCHASE_PLANE = 14,
};

struct DLG_KEY_GROUP {
    char key[32];
    GR_NAME group;
};

// The message keys and their groups, compared with case.
extern const DLG_KEY_GROUP dlg_table[];
extern const int dlg_table_count;

// Button flag bits of XOriginalDialogBox, in the order their buttons are
// added.
struct DLG_BUTTON_FLAG {
    unsigned flag;
    const char* key;
};
extern const DLG_BUTTON_FLAG dlg_button_flags[];
extern const int dlg_button_flags_count;

class XOriginalDialogBox : public XDialog {
public:
    static const unsigned FLAG_TALL = 0x800;
    static const int SMALL_W = 500, SMALL_H = 265;
    static const int TALL_W = 490, TALL_H = 480;
    static const int TALL_MIDDLES = 7;

    // key may be null; sound has no audible effect.
    XOriginalDialogBox(unsigned flags, const char* key, int sound);
    ~XOriginalDialogBox() override;

    const char* GetWindowClassName() override { return "XOriginalDialogBox"; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onResize() override;

    // Ends the dialog with the index of the button clicked over (the number
    // of buttons when the click ended outside every button).
    virtual int onButtonPressed();

    // 0 for a null key, else the key's "dialogs" state (default 1).
    static int CheckIfNeedShow(const char* key);
    static void SetStateForGroup(GR_NAME group, bool show);
    // The group of key; a key outside the table is asserted and nothing is
    // written.
    static void SetStateForGroup(const char* key, bool show);
    // The state of the group's first key; a group without keys is asserted
    // and answers true.
    static bool GetStateForGroup(GR_NAME group);
    // The group of key, GN_UKNOWN when it is not in the table.
    static GR_NAME GroupOf(const char* key);

    void SaveStateIfNecessary();

    enComplexSprite* pBackground = nullptr;
    std::list<XLocalButton*> lstButtons;
    char key[32] = {};
    int bTall = 0;
    enComplexSprite* pTop = nullptr;
    std::list<enComplexSprite*> lstMiddle;
    enComplexSprite* pBottom = nullptr;
    XCheckBox* pDontShow = nullptr;
    int bShowAgain = 1;

protected:
    // Ends the loop with result after storing the don't-show state.
    void Finish(int result);
    void AddButton(const char* buttonKey);
    void LayoutButtons();
    void Centre();
};

class XMessageBox : public XOriginalDialogBox {
public:
    XMessageBox(const char* text, unsigned flags, const char* key, int sound);

    const char* GetWindowClassName() override { return "XMessageBox"; }
    // Replaces the text (in green).
    virtual int Load(const char* text);
    int onDontShow();

    XTextCtrlEx* pText = nullptr;
};

} // namespace Windows
