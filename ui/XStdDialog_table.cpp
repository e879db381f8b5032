// The standard dialog table and its button keys.

#include "ui/XStdDialog.h"

namespace Windows {

// Each row pairs a button id with the key of its caption. The rows stand in the order of
// STD_DIALOG_BUTTON, so row 11 is STDDB_REDIR and an id can serve as the index. The array has
// STDDB_EOF rows: a new enum value without a row would leave a zeroed last row with id 0 and a
// null key.
const STD_DIALOG_BUTTON_INFO standard_dialog_buttons[STDDB_EOF] = {
    {STDDB_OK, "mt_OK"},
    {STDDB_CANCEL, "mt_cancel"},
    {STDDB_FIRE, "mt_fire"},
    {STDDB_DONTFIRE, "mt_dontfire"},
    {STDDB_SHOWNEXT, "mt_shownext"},
    {STDDB_MOVE, "mb_move"},
    {STDDB_NOTMOVE, "mb_notmove"},
    {STDDB_RESTART, "mt_restart"},
    {STDDB_CANCELDISCLOSE, "mt_canceldisclose"},
    {STDDB_CONTINUE, "mt_continue"},
    {STDDB_SHOWCOUNTRIES, "mt_showcountries"},
    {STDDB_REDIR, "mb_redir"},
    {STDDB_FINISH_THEM, "vs_finish_them"},
    {STDDB_SHOWALLIES, "mt_showallies"},
    {STDDB_SKIP, "mt_skip"},
    {STDDB_INVADE, "mt_invade"},
    {STDDB_PURCHASE, "mt_purchase"},
    {STDDB_DISCLOSE, "mt_disclose"},
};

namespace {

// Ends a button list. It follows the enum, now 18, while the button lists below hold plain
// numbers: a value put into the middle of STD_DIALOG_BUTTON would move E by itself but leave {11,
// 1, E} pointing at other buttons.
const int E = STDDB_EOF;
// Ends a sound list. The marker is needed because slots after it are filled with 0, so a reader
// that ran past it would take those zeros for sound ids.
const int S = STD_SOUND_EOF;

// The sound lists of the table.
#define NO_SOUND {S}
// A macro and not a named array, since an array member of a row can only be filled from a braced
// list written in place. Eight sounds and the marker take 9 of the MAX_SOUNDS (10) slots.
#define SOUNDS_A {694, 695, 696, 697, 698, 699, 700, 701, S}
// Nine sounds and the marker fill all 10 slots, so one more id here would not compile until
// MAX_SOUNDS grows. Used as the opening sounds of the six fire queries.
#define SOUNDS_B {634, 635, 636, 637, 638, 639, 640, 641, 642, S}
// Stands in the enterSounds column of the three "FireRedirection" rows; the other rows have no
// sound there.
#define SOUNDS_C {643, 644, 645, 646, 647, 648, 649, 650, S}

} // namespace

// The rows keep the order of STD_DIALOG_TYPE, so a new type needs its row at the same place. Both
// enterButton and escButton must also be in the row's button list, as they are in each row here.
// Enter need not be the first button: the fire queries list {2, 3, E} yet Enter means
// STDDB_DONTFIRE and Esc STDDB_FIRE. Rows with the same settings key are switched off together:
// "ShowPhase" covers five types, and "SureDisclose" both STDDT_SURE_DISCLOSE and
// STDDT_SURE_INVADE. The key's spelling, as in "ShowSpentNonthing", must therefore stay alike in
// all rows that share it.
const STD_DIALOG_INFO standard_dialogs[STDDT_EOF] = {
    {STDDT_MESSAGE, "", "", 0, nullptr, STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_SPENT_NOTHING, "", "", 0, "ShowSpentNonthing", STDDB_OK, STDDB_CANCEL, {0, 1, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_SPENT_NOTHING_LOW, "", "", 0x1, "ShowSpentNonthing", STDDB_OK, STDDB_CANCEL, {0, 1, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_SPENT_NOTHING_NEXT, "", "", 0, "ShowSpentNonthing", STDDB_OK, STDDB_CANCEL, {0, 4, 1, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_FIRE_QUERY_A, "warning_005", "", 0x1, nullptr, STDDB_DONTFIRE, STDDB_FIRE, {2, 3, E}, SOUNDS_B, NO_SOUND, NO_SOUND},
    {STDDT_FIRE_QUERY_A_NEXT, "warning_005", "", 0x1, nullptr, STDDB_DONTFIRE, STDDB_FIRE, {2, 3, 4, E}, SOUNDS_B, NO_SOUND, NO_SOUND},
    {STDDT_FIRE_QUERY_B, "warning_004", "", 0x1, nullptr, STDDB_DONTFIRE, STDDB_FIRE, {2, 3, E}, SOUNDS_B, NO_SOUND, NO_SOUND},
    {STDDT_FIRE_QUERY_B_NEXT, "warning_004", "", 0x1, nullptr, STDDB_DONTFIRE, STDDB_FIRE, {2, 3, 4, E}, SOUNDS_B, NO_SOUND, NO_SOUND},
    {STDDT_FIRE_QUERY_C, "warning_006", "", 0x1, nullptr, STDDB_DONTFIRE, STDDB_FIRE, {2, 3, E}, SOUNDS_B, NO_SOUND, NO_SOUND},
    {STDDT_FIRE_QUERY_C_NEXT, "warning_006", "", 0x1, nullptr, STDDB_DONTFIRE, STDDB_FIRE, {2, 3, 4, E}, SOUNDS_B, NO_SOUND, NO_SOUND},
    {STDDT_WARNING, "warning_013", "", 0, nullptr, STDDB_OK, STDDB_OK, {0, E}, {726, S}, NO_SOUND, NO_SOUND},
    {STDDT_NOTICE, "", "", 0, nullptr, STDDB_OK, STDDB_OK, {0, E}, {753, S}, NO_SOUND, NO_SOUND},
    {STDDT_CANCEL_DISCLOSE, "tip_042", "", 0, nullptr, STDDB_CANCELDISCLOSE, STDDB_CONTINUE, {8, 9, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_MOVE_QUERY_A, "warning_012", "", 0x1, "FireRedirection", STDDB_MOVE, STDDB_NOTMOVE, {5, 6, E}, SOUNDS_A, SOUNDS_C, NO_SOUND},
    {STDDT_MOVE_QUERY_B, "warning_012a", "", 0x1, "FireRedirection", STDDB_MOVE, STDDB_NOTMOVE, {5, 6, E}, SOUNDS_A, SOUNDS_C, NO_SOUND},
    {STDDT_REDIRECT_QUERY, "warning_016", "", 0x1, "FireRedirection", STDDB_REDIR, STDDB_CANCEL, {11, 1, E}, SOUNDS_A, SOUNDS_C, NO_SOUND},
    {STDDT_PLAIN, "", "", 0, nullptr, STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_SHOW_COUNTRIES, "", "", 0, nullptr, STDDB_SHOWCOUNTRIES, STDDB_CANCEL, {10, 1, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_RESTART_QUERY, "warning_051", "", 0, nullptr, STDDB_RESTART, STDDB_OK, {7, 0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_TIP_OK_CANCEL, "tip_036", "", 0, nullptr, STDDB_OK, STDDB_CANCEL, {0, 1, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_TIP_DONTFIRE_A, "tip_037", "", 0, nullptr, STDDB_DONTFIRE, STDDB_CANCEL, {3, 1, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_TIP_DONTFIRE_B, "tip_040", "", 0, nullptr, STDDB_DONTFIRE, STDDB_CANCEL, {3, 1, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_TIP_DONTFIRE_C, "tip_039", "", 0, nullptr, STDDB_DONTFIRE, STDDB_CANCEL, {3, 1, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_FINISH_THEM, "tip_039", "", 0, nullptr, STDDB_FINISH_THEM, STDDB_CANCEL, {12, 1, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_ENEMY_ACTION, "", "", 0, "EnemyAction", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_PHASE_DISCLOSE, "tip_001", "tip_022", 0, "ShowPhase", STDDB_SHOWALLIES, STDDB_SKIP, {13, 14, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_PHASE_DISCLOSE_B, "tip_002", "", 0, "ShowPhase", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_SURE_DISCLOSE, "tip_007", "", 0, "SureDisclose", STDDB_DISCLOSE, STDDB_CANCEL, {17, 1, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_PHASE_COMBAT, "tip_009", "tip_033", 0, "ShowPhase", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_PHASE_DEPLOY, "tip_010", "tip_034", 0, "ShowPhase", STDDB_SHOWCOUNTRIES, STDDB_SKIP, {10, 14, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_YOUR_ACTION, "", "", 0, "YourAction", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_ENEMY_ACTION_B, "", "", 0, "EnemyAction", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_ENEMY_ACTION_LOW, "", "", 0x1, "EnemyAction", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_YOUR_ACTION_B, "", "", 0, "YourAction", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_ENEMY_ACTION_C, "", "", 0, "EnemyAction", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_YOUR_ACTION_C, "", "", 0, "YourAction", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_YOUR_ACTION_D, "", "", 0, "YourAction", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_PURCHASE_PLANE, "tip_018", "tip_035", 0, "PurchasePlane", STDDB_PURCHASE, STDDB_CANCEL, {16, 1, E}, NO_SOUND, NO_SOUND, NO_SOUND},
    {STDDT_SURE_INVADE, "tip_002", "", 0, "SureDisclose", STDDB_INVADE, STDDB_CANCEL, {15, 1, E}, SOUNDS_A, NO_SOUND, NO_SOUND},
    {STDDT_PHASE_NOTE, "", "", 0, "ShowPhase", STDDB_OK, STDDB_OK, {0, E}, NO_SOUND, NO_SOUND, NO_SOUND},
};

#undef NO_SOUND
#undef SOUNDS_A
#undef SOUNDS_B
#undef SOUNDS_C

} // namespace Windows
