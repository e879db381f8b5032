#pragma once
// The game's predefined message dialogs: one table row per type gives the
// text, the longer "more" text, the buttons, what Enter and Esc stand for,
// the settings key that switches the type off and the sounds. Show answers
// the pressed button.

#include <list>

#include "ui/XDialog.h"

namespace Windows {

class XMultiLineCtrl;

enum STD_DIALOG_BUTTON {
    STDDB_OK = 0,
    STDDB_CANCEL,
    STDDB_FIRE,
    STDDB_DONTFIRE,
    STDDB_SHOWNEXT,
    STDDB_MOVE,
    STDDB_NOTMOVE,
    STDDB_RESTART,
    STDDB_CANCELDISCLOSE,
    STDDB_CONTINUE,
    STDDB_SHOWCOUNTRIES,
    STDDB_REDIR,
    STDDB_FINISH_THEM,
    STDDB_SHOWALLIES,
    STDDB_SKIP,
    STDDB_INVADE,
    STDDB_PURCHASE,
    STDDB_DISCLOSE,
    STDDB_EOF,
};

enum STD_DIALOG_TYPE {
    STDDT_MESSAGE = 0,
    STDDT_SPENT_NOTHING,
    STDDT_SPENT_NOTHING_LOW,
    STDDT_SPENT_NOTHING_NEXT,
    STDDT_FIRE_QUERY_A,
    STDDT_FIRE_QUERY_A_NEXT,
    STDDT_FIRE_QUERY_B,
    STDDT_FIRE_QUERY_B_NEXT,
    STDDT_FIRE_QUERY_C,
    STDDT_FIRE_QUERY_C_NEXT,
    STDDT_WARNING,
    STDDT_NOTICE,
    STDDT_CANCEL_DISCLOSE,
    STDDT_MOVE_QUERY_A,
    STDDT_MOVE_QUERY_B,
    STDDT_REDIRECT_QUERY,
    STDDT_PLAIN,
    STDDT_SHOW_COUNTRIES,
    STDDT_RESTART_QUERY,
    STDDT_TIP_OK_CANCEL,
    STDDT_TIP_DONTFIRE_A,
    STDDT_TIP_DONTFIRE_B,
    STDDT_TIP_DONTFIRE_C,
    STDDT_FINISH_THEM,
    STDDT_ENEMY_ACTION,
    STDDT_PHASE_DISCLOSE,
    STDDT_PHASE_DISCLOSE_B,
    STDDT_SURE_DISCLOSE,
    STDDT_PHASE_COMBAT,
    STDDT_PHASE_DEPLOY,
    STDDT_YOUR_ACTION,
    STDDT_ENEMY_ACTION_B,
    STDDT_ENEMY_ACTION_LOW,
    STDDT_YOUR_ACTION_B,
    STDDT_ENEMY_ACTION_C,
    STDDT_YOUR_ACTION_C,
    STDDT_YOUR_ACTION_D,
    STDDT_PURCHASE_PLANE,
    STDDT_SURE_INVADE,
    STDDT_PHASE_NOTE,
    STDDT_EOF,
};

struct STD_DIALOG_BUTTON_INFO {
    int id;
    const char* key;
};
extern const STD_DIALOG_BUTTON_INFO standard_dialog_buttons[STDDB_EOF];

// Ends a list of sounds.
const int STD_SOUND_EOF = 755;

struct STD_DIALOG_INFO {
    static const unsigned FLAG_LOW = 0x1;
    static const unsigned FLAG_TALL = 0x800;
    static const int MAX_BUTTONS = 10;
    static const int MAX_SOUNDS = 10;

    STD_DIALOG_TYPE type;
    const char* textKey;  // "" when the caller gives the text
    const char* moreKey;  // "" when there is none
    unsigned flags;
    const char* settingsKey;  // null when the type cannot be switched off
    STD_DIALOG_BUTTON enterButton;
    STD_DIALOG_BUTTON escButton;
    int buttons[MAX_BUTTONS];  // ended by STDDB_EOF
    int openSounds[MAX_SOUNDS];  // each ended by STD_SOUND_EOF
    int enterSounds[MAX_SOUNDS];
    int otherSounds[MAX_SOUNDS];
};
extern const STD_DIALOG_INFO standard_dialogs[STDDT_EOF];

class XStdDialog : public XDialog {
public:
    static const int SMALL_W = 500, SMALL_H = 265;
    static const int BIG_H = 487;

    XStdDialog(STD_DIALOG_TYPE type, const char* text, const char* more);
    ~XStdDialog() override;

    // The pressed button; the type's Enter button at once when the type is
    // switched off.
    static STD_DIALOG_BUTTON Show(STD_DIALOG_TYPE type, const char* text = nullptr,
                                  const char* more = nullptr);
    static bool isEnabled(STD_DIALOG_TYPE type);
    static STD_DIALOG_BUTTON GetDefaultButton(STD_DIALOG_TYPE type);
    static void SetDialogState(STD_DIALOG_TYPE type, bool show);
    // The type's row; a type outside the table is asserted and answers the
    // plain message's row.
    static const STD_DIALOG_INFO* GetDialogInfo(STD_DIALOG_TYPE type);

    const char* GetWindowClassName() override { return "XStdDialog"; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onResize() override;

    int onButtonPressed();
    int onDontShowBoxChanged();
    int onMoreButtonPressed();

    struct DIALOG_BUTTON_INFO {
        XLocalButton* button;
        STD_DIALOG_BUTTON id;
    };
    std::list<DIALOG_BUTTON_INFO> lstButtons;
    enComplexSprite* pTop = nullptr;
    std::list<enComplexSprite*> lstBackground;
    enComplexSprite* pBottom = nullptr;
    const STD_DIALOG_INFO* pInfo = nullptr;
    STD_DIALOG_BUTTON nPressed = STDDB_OK;
    XCheckBox* pDontShow = nullptr;
    char* szMore = nullptr;
    XLocalButton* pMore = nullptr;
    XMultiLineCtrl* pMoreText = nullptr;

private:
    XPtr<XWin> retiredMore;
    void Close(STD_DIALOG_BUTTON id);
    void LayoutButtons();
    void SetBackground(const char* picture);
    static void PlayOneOf(const int* sounds);
};

} // namespace Windows
