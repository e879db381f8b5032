#pragma once
// The statistics screen of a running or finished game: for each side the
// units alive and lost by type with their values, the countries held,
// hidden, disclosed and lost by economy type with their worth, the names of
// the sides and, in a deathmatch, the balance of strength with a spoken
// comment. Everything is read from the game on screen when it is built.

#include <string>

#include "game/rules/RulesTypes.h"
#include "ui/XDialog.h"

namespace Windows {

class enComplexSprite;
class XGameData;

// The unit rows of one side: each type's small picture over its alive and
// lost counts, and the totals.
class XUnitStatsCtrl : public XWin {
public:
    static constexpr int FIRST_X = 89;
    static constexpr int ALIVE_Y = 38, LOST_Y = 60;
    static constexpr int VALUE_X = 492;
    // A picture fills its column's strip above the counts.
    static constexpr int PICTURE_DX = 1, PICTURE_Y = 7, PICTURE_SIZE = 28;

    explicit XUnitStatsCtrl(bool own);
    ~XUnitStatsCtrl() override;

    // The small picture of a type's picture file ("80A0.tga": "stat_80A0.tga").
    static std::string SmallPicture(const std::string& picture);

    const char* GetWindowClassName() override { return "XUnitStatsCtrl"; }
    int onDraw() override;

    int nColumnWidth = 31;
};

// The country table of both sides.
class XCountryStatsCtrl : public XWin {
public:
    static constexpr int FIRST_X = 171, STEP_X = 105;
    static constexpr int ROW_STEP = 62;
    static constexpr int OWN_Y = 6, OTHER_Y = 35;
    static constexpr int VALUE_X = 485;

    XCountryStatsCtrl();
    ~XCountryStatsCtrl() override;

    const char* GetWindowClassName() override { return "XCountryStatsCtrl"; }
    int onDraw() override;
};

// One row of the comment table: the sound for a balance from low to high.
struct COMMENT_STATS {
    int sound;
    int low;
    int high;
};
extern const COMMENT_STATS comment_stats[11];

class XStatsCtrlDialog : public XDialog {
public:
    static constexpr int WIDTH = 600, HEIGHT = 576;
    static constexpr int UNITS_OWN_Y = 33, UNITS_OTHER_Y = 116;
    static constexpr int COUNTRIES_Y = 280;
    static constexpr int NAMES_Y = 223;
    // The balance line between the unit rows and the names; the OK button
    // under the country table.
    static constexpr int BALANCE_Y = 199, BALANCE_H = 24;
    static constexpr int OK_Y = 532;
    // An army this many times the opponent's, and more, gets its own comment.
    static constexpr int OVERWHELMING_SOUND = 659;

    // With comment a deathmatch also gets its spoken comment.
    explicit XStatsCtrlDialog(bool comment);
    ~XStatsCtrlDialog() override;

    const char* GetWindowClassName() override { return "XStatsCtrlDialog"; }
    int onDraw() override;
    int onAnyKeyDown() override;

    int onOk();
    // Plays the comment sound.
    void Comment();

    // own x 100 / opponent; both 0 count as 1, a 0 opponent as 1.
    static int Balance(int own, int opponent);
    // The comment for the army values and the balance.
    static int CommentSound(int ownArmy, int otherArmy, int balance);
    // Sum of count x cost over the race's types.
    static int ArmyValue(const UNIT_TABLE& counts, RACE race);

    enComplexSprite* pBackground[4] = {};
    enComplexSprite* pEmblem[2] = {};     // by race
    enComplexSprite* pMarkers[2][5] = {}; // by race
    int nNameMarkerX[2] = {};             // the player's side, the other
    int bPlayerIsRace1 = 0;
    int bNoNames = 0;
    // The texts shown, for their readers.
    char szNames[2][64] = {};             // the player's side, the other
    char szBalance[160] = {};
};

} // namespace Windows
