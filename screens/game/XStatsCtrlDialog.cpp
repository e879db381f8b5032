/*
 * Builds the statistics screen by reading the running game once: the constructors of the two kinds
 * of table and of the dialog turn counts into text controls, and onDraw later adds only pictures
 * and markers. The dialog creates a unit table for each side and one country table, then works out
 * the balance, the names and, if wanted, the spoken comment. The player's side comes first in both
 * tables and in the names. Without a game the tables stay empty, but the dialog still opens and
 * can be closed.
 */
#include "screens/game/XStatsCtrlDialog.h"

#include <cstdio>
#include <cstring>

#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/sound/enSoundController.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XScriptParser.h"
#include "game/rules/XUnit.h"
#include "include/helpers.h"
#include "screens/game/XGameMain.h"
#include "ui/XItems.h"
#include "ui/XLocalButton.h"
#include "ui/XTextCtrl.h"

namespace Windows {

// Both ends of a row belong to it and the rows join without gaps: a balance of 133 gives sound
// 657, while 134 gives 661. Keep them contiguous when changing a limit, since a balance that
// matches no row gets no comment.
const COMMENT_STATS comment_stats[11] = {
    {651, 0, 39},    {664, 40, 43},   {652, 44, 49},   {657, 50, 89},
    {655, 90, 110},  {657, 111, 133}, {661, 134, 150}, {658, 151, 200},
    {660, 201, 250}, {665, 251, 280}, {656, 281, 1000000},
};

namespace {

const unsigned long COUNT_COLOUR = 0xE9E86A;
const unsigned long VALUE_COLOUR = 0xF7B658;

XGameData* game()
{
    // Null both when there is no game screen and when that screen has no game; callers need only
    // the one test.
    XGameMain* main = XGameMain::theGameMain;
    return main ? main->pGameData : nullptr;
}

// A text of the given size added to parent at (x, y) from its corner.
void addText(XWin* parent, const char* text, unsigned long colour, int w, int h, int x, int y)
{
    auto* ctrl = new XTextCtrlEx(text, colour, w, h, XWin::font13, 0);
    parent->Add(ctrl);
    ctrl->MoveTo(parent->rect.left + x, parent->rect.top + y);
}

void addMoney(XWin* parent, int value, int w, int h, int x, int y)
{
    char text[32];
    std::snprintf(text, sizeof text, "$%d", value);
    addText(parent, text, VALUE_COLOUR, w, h, x, y);
}

// Adds up, over the economy types, the number of countries times that type's disclosure money. Two
// countries of a type worth 5 and one of a type worth 10 make 20. The column must be 0 to 3, as it
// indexes the array below.
int countryWorth(const COUNTRY_STATS* stats, int column)
{
    int worth = 0;
    for (int e = 0; e < ECON_TYPE_COUNT; ++e) {
        const COUNTRY_STATS& s = stats[e];
        const int counts[4] = {s.nBorder, s.nHiddenAllies, s.nDisclosedAllies, s.nLostAllies};
        worth += counts[column] * XCountry::Money[e][MT_DISCLOSURE];
    }
    return worth;
}

int columnCount(const COUNTRY_STATS& s, int column)
{
    // The order must match the array in countryWorth, because the same column number picks the
    // count shown and the worth beside it.
    const int counts[4] = {s.nBorder, s.nHiddenAllies, s.nDisclosedAllies, s.nLostAllies};
    return counts[column];
}

} // namespace

// ------------------------------------------------------------ XUnitStatsCtrl

XUnitStatsCtrl::XUnitStatsCtrl(bool own)
{
    rect = {0, 0, XStatsCtrlDialog::WIDTH, 83};
    XGameData* data = game();
    if (!data)
        return;
    const RACE race = own ? data->player->race : data->opponent->race;
    UNIT_TABLE alive, lost;
    data->GetAliveUnitStats(&alive);
    data->GetCasualtyUnitStats(&lost);
    int army = 0, losses = 0, k = 0;
    for (int t = 0; t < UNIT_TABLE::COUNT; ++t) {
        const UNIT* type = XUnit::Get(UNIT_TYPE(t));
        // Skipped types do not advance k, so the columns of this race stand side by side whatever
        // the order of the unit types. The third type kept lands at 89 + 31 * 2 = 151.
        if (!type || type->race != race)
            continue;
        const int x = FIRST_X + nColumnWidth * k++;
        if (!type->picture.empty()) {
            auto* picture = new XIcon(SmallPicture(type->picture).c_str(), nullptr);
            Add(picture);
            picture->MoveTo(rect.left + x + PICTURE_DX, rect.top + PICTURE_Y);
        }
        const int counts[2] = {alive.count[t], lost.count[t]};
        const int ys[2] = {ALIVE_Y, LOST_Y};
        for (int i = 0; i < 2; ++i) {
            // A count of zero stays an empty text, so the cell is blank; the money totals, by
            // contrast, do show "$0".
            char text[16] = "";
            if (counts[i] != 0)
                std::snprintf(text, sizeof text, "%d", counts[i]);
            addText(this, text, COUNT_COLOUR, 30, 20, x, ys[i]);
        }
        army += alive.count[t] * type->cost;
        losses += lost.count[t] * type->cost;
    }
    addMoney(this, army, 84, 21, VALUE_X, ALIVE_Y);
    addMoney(this, losses, 84, 21, VALUE_X, LOST_Y);
}

XUnitStatsCtrl::~XUnitStatsCtrl() = default;

std::string XUnitStatsCtrl::SmallPicture(const std::string& picture)
{
    return "stat_" + picture;
}

int XUnitStatsCtrl::onDraw()
{
    return XWin::onDraw();
}

// --------------------------------------------------------- XCountryStatsCtrl

XCountryStatsCtrl::XCountryStatsCtrl()
{
    rect = {0, 0, XStatsCtrlDialog::WIDTH, 4 * ROW_STEP};
    XGameData* data = game();
    if (!data)
        return;
    const COLOR own = data->player->color;
    COUNTRY_STATS mine[ECON_TYPE_COUNT], theirs[ECON_TYPE_COUNT];
    data->GetCountryStats(own, mine);
    // The opponent is found by colour, so both arrays are filled from the player's colour alone.
    data->GetCountryStats(XGameData::GetOpponentColor(own), theirs);
    for (int c = 0; c < 4; ++c) {
        for (int e = 0; e < ECON_TYPE_COUNT; ++e) {
            const int x = FIRST_X + STEP_X * e;
            char text[16];
            std::snprintf(text, sizeof text, "%d", columnCount(mine[e], c));
            addText(this, text, COUNT_COLOUR, 104, 27, x, OWN_Y + ROW_STEP * c);
            std::snprintf(text, sizeof text, "%d", columnCount(theirs[e], c));
            addText(this, text, COUNT_COLOUR, 104, 27, x, OTHER_Y + ROW_STEP * c);
        }
        int ownWorth = countryWorth(mine, c);
        int otherWorth = countryWorth(theirs, c);
        // The first row's worths pass through GetCCs before they are shown, so the figures there
        // are whatever it leaves in the two variables. The other three rows show the plain sums.
        if (c == 0)
            data->GetCCs(own, ownWorth, otherWorth, false);
        addMoney(this, ownWorth, 91, 27, VALUE_X, OWN_Y + ROW_STEP * c);
        addMoney(this, otherWorth, 91, 27, VALUE_X, OTHER_Y + ROW_STEP * c);
    }
}

XCountryStatsCtrl::~XCountryStatsCtrl() = default;

int XCountryStatsCtrl::onDraw()
{
    return XWin::onDraw();
}

// ---------------------------------------------------------- XStatsCtrlDialog

XStatsCtrlDialog::XStatsCtrlDialog(bool comment)
{
    const char* backgrounds[4] = {"8034.tga", "8036.tga", "8035.tga", "8037.tga"};
    for (int i = 0; i < 4; ++i)
        pBackground[i] = CreateAlphaSprite(backgrounds[i]);
    pEmblem[ALIENS] = CreateAlphaSprite("800C.tga");
    pEmblem[HUMANS] = CreateAlphaSprite("800B.tga");
    for (int i = 0; i < 5; ++i) {
        pMarkers[ALIENS][i] = CreateAlphaSprite("800F.tga");
        pMarkers[HUMANS][i] = CreateAlphaSprite("800E.tga");
    }
    rect = {0, 0, WIDTH, HEIGHT};

    auto* own = new XUnitStatsCtrl(true);
    Add(own);
    own->MoveTo(rect.left, rect.top + UNITS_OWN_Y);
    auto* other = new XUnitStatsCtrl(false);
    Add(other);
    other->MoveTo(rect.left, rect.top + UNITS_OTHER_Y);

    XGameData* data = game();
    // Equal strength, the value shown in the text when there is no game to measure.
    int balance = 100;
    if (data) {
        // This flag follows the player's colour: RED makes onDraw use the ALIENS emblem and
        // markers for the player, any other colour the HUMANS ones.
        bPlayerIsRace1 = data->player->color == RED ? 1 : 0;
        int mine = 0, theirs = 0;
        data->GetCCs(data->player->color, mine, theirs, true);
        balance = Balance(mine, theirs);
    }
    std::snprintf(szBalance, sizeof szBalance, GetFormatString("balance", "%d"), balance);

    auto* countries = new XCountryStatsCtrl();
    Add(countries);
    countries->MoveTo(rect.left, rect.top + COUNTRIES_Y);
    XLocalButton* ok = new XLocalButton(Functor0<int>(this, &XStatsCtrlDialog::onOk), "mb_ok");
    Add(ok);
    ok->MoveTo(rect.left + 249, rect.top + OK_Y);

    // Leaving only now means that a dialog without a game already has its OK button.
    if (!data)
        return;
    // The names, first of the side of colour 1.
    const char* first = "";
    const char* second = "";
    XGameMain* main = XGameMain::theGameMain;
    const bool playerFirst = data->player->color == RED;
    // The order of the tests matters: a replay takes its stored names whatever other type bits are
    // set. Main cannot be null here, since data was reached through it.
    if (data->game_type & GT_REPLAY) {
        first = main->szReplayName1;
        second = main->szReplayName2;
    } else if ((data->game_type & GT_LOCAL_MASK) == 0) {
        first = playerFirst ? data->player->name : data->opponent->name;
        second = playerFirst ? data->opponent->name : data->player->name;
    } else if (data->game_type & GT_HOT_SEAT) {
        first = XGameMain::hotseat_name1;
        second = XGameMain::hotseat_name2;
    } else {
        first = playerFirst ? "You" : "AI";
        second = playerFirst ? "AI" : "You";
    }
    // Up to here the names are ordered by colour; this puts the player's own name at index 0. For
    // a player who is not RED against the computer, first is "AI" and second is "You", so
    // szNames[0] becomes "You". The precision of 63 leaves room for the closing zero in the 64
    // byte buffer.
    std::snprintf(szNames[0], sizeof szNames[0], "%.63s", playerFirst ? first : second);
    std::snprintf(szNames[1], sizeof szNames[1], "%.63s", playerFirst ? second : first);
    if (szNames[0][0] || szNames[1][0]) {
        const int columns[2][2] = {{15, 293}, {293, 571}};
        for (int i = 0; i < 2; ++i) {
            auto* name = new XTextCtrl(szNames[i], VALUE_COLOUR, font13);
            Add(name);
            // Centres the name in its half of the dialog. In the column from 15 to 293, a text 100
            // wide starts at 15 + (278 - 100) / 2 = 104, and its marker goes 30 further left, at
            // 74.
            const int x = columns[i][0] + (columns[i][1] - columns[i][0] - name->GetTextWidth()) / 2;
            name->MoveTo(rect.left + x, rect.top + NAMES_Y);
            nNameMarkerX[i] = x - 30;
        }
    } else {
        bNoNames = 1;
    }

    if (data->script_type == SCT_DEATHMATCH) {
        auto* text = new XTextCtrlEx(szBalance, VALUE_COLOUR, 556, BALANCE_H, font13, 0);
        Add(text);
        // With no names to show, the balance line moves down into their free place.
        text->MoveTo(rect.left + 15, rect.top + (bNoNames ? NAMES_Y : BALANCE_Y));
        if (comment)
            Comment();
    }
}

XStatsCtrlDialog::~XStatsCtrlDialog()
{
    for (enComplexSprite*& p : pBackground)
        SAFE_RELEASE(p);
    for (enComplexSprite*& p : pEmblem)
        SAFE_RELEASE(p);
    for (auto& row : pMarkers)
        for (enComplexSprite*& p : row)
            SAFE_RELEASE(p);
}

int XStatsCtrlDialog::Balance(int own, int opponent)
{
    // Two empty sides count as equal and give 100. The integer division drops the fraction: 150
    // against 70 gives 214, and 30 against 0 gives 3000.
    if (own == 0 && opponent == 0)
        own = opponent = 1;
    return opponent != 0 ? own * 100 / opponent : own * 100;
}

int XStatsCtrlDialog::ArmyValue(const UNIT_TABLE& counts, RACE race)
{
    // The same sum as the army total in XUnitStatsCtrl, but for any table and race, so a change to
    // how units are valued belongs in both places.
    int value = 0;
    for (int t = 0; t < UNIT_TABLE::COUNT; ++t)
        if (const UNIT* type = XUnit::Get(UNIT_TYPE(t)); type && type->race == race)
            value += counts.count[t] * type->cost;
    return value;
}

int XStatsCtrlDialog::CommentSound(int ownArmy, int otherArmy, int balance)
{
    // The division is whole, so the army must be worth at least three times the other: 299 against
    // 100 gives 2 and falls through to the table, 300 against 100 gives 3 and takes the special
    // sound. An opponent without an army also goes to the table, which avoids dividing by zero.
    if (otherArmy != 0 && ownArmy / otherArmy > 2)
        return OVERWHELMING_SOUND;
    for (const COMMENT_STATS& row : comment_stats)
        if (row.low <= balance && balance <= row.high)
            return row.sound;
    // Reached for a balance outside the table, such as a negative one; Comment takes 0 as nothing
    // to play.
    return 0;
}

void XStatsCtrlDialog::Comment()
{
    XGameData* data = game();
    if (!data)
        return;
    int mine = 0, theirs = 0;
    // The figures are fetched with the same arguments as for the balance line in the constructor,
    // so the spoken comment fits the number on screen.
    data->GetCCs(data->player->color, mine, theirs, true);
    UNIT_TABLE alive;
    data->GetAliveUnitStats(&alive);
    const int sound = CommentSound(ArmyValue(alive, data->player->race), ArmyValue(alive, data->opponent->race),
                                   Balance(mine, theirs));
    enEngine* engine = enEngine::theEngine;
    if (sound && engine && engine->pSoundController)
        engine->pSoundController->PlaySoundA(sound);
}

int XStatsCtrlDialog::onOk()
{
    BreakLoop();
    return 1;
}

int XStatsCtrlDialog::onAnyKeyDown()
{
    // These keys close the dialog just as the OK button does; others go to the base class.
    if (isKeyDown(57) || isKeyDown(28) || isKeyDown(1)) {
        BreakLoop();
        return 1;
    }
    return XDialog::onAnyKeyDown();
}

int XStatsCtrlDialog::onDraw()
{
    // A sprite that could not be created is null and is simply left out, so a missing picture does
    // not stop the rest of the screen.
    auto draw = [this](enComplexSprite* p, int x, int y) {
        if (p)
            p->Draw(float(rect.left + x), float(rect.top + y));
    };
    // The four pieces form a 2 by 2 grid with a step of 512; index 1 is the lower left piece and
    // index 2 the upper right one.
    draw(pBackground[0], 0, 0);
    draw(pBackground[2], 512, 0);
    draw(pBackground[1], 0, 512);
    draw(pBackground[3], 512, 512);
    XGameData* data = game();
    const RACE playerRace = bPlayerIsRace1 ? ALIENS : HUMANS;
    const RACE otherRace = bPlayerIsRace1 ? HUMANS : ALIENS;
    draw(pEmblem[playerRace], 38, 34);
    draw(pEmblem[otherRace], 38, 116);
    for (int c = 0; c < 4; ++c) {
        // In either branch the player's marker is the upper one of each pair. Row 1 has it at y
        // 344 and the opponent's at 372, whichever race's picture is used.
        if (bPlayerIsRace1) {
            const int r = 282 + 62 * c;
            draw(pMarkers[ALIENS][c], 138, r);
            draw(pMarkers[HUMANS][c], 138, r + 28);
        } else {
            const int r = 310 + 62 * c;
            draw(pMarkers[ALIENS][c], 138, r);
            draw(pMarkers[HUMANS][c], 138, r - 28);
        }
    }
    // The fifth marker of each race stands beside the names. Its x positions are set only when
    // names were laid out, hence the test of bNoNames.
    if (!bNoNames && data) {
        draw(pMarkers[playerRace][4], nNameMarkerX[0], 219);
        draw(pMarkers[otherRace][4], nNameMarkerX[1], 219);
    }
    // The child controls are drawn last so that texts and buttons lie over the background.
    return XWin::onDraw();
}

} // namespace Windows
