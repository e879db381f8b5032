/*
 * Runs the scenario browser: a type box, the list of scenarios, and a picture, description, side
 * and rank for the selected one. Run polls the type box and refills the list when the type
 * changes. A selection arrives in SelectScenario, which opens the script, chooses a picture or map
 * preview and decides whether the player may change sides. Some controls are created once and then
 * moved in and out of the window tree, so being in the tree is what marks them as shown, and
 * onDraw and the destructor both depend on that. Type, scenario and AI level are kept in the
 * profile settings between visits.
 */
#include "screens/frontend/XScenarioCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Shared/Elements/vHelpers.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/text/enFont.h"
#include "game/rules/XMap.h"
#include "game/rules/XMission.h"
#include "game/rules/XPlayer.h"
#include "game/rules/XScriptParser.h"
#include "include/enVuzazuProfile.h"
#include "screens/frontend/XScenarioList.h"
#include "screens/game/XMapPicture.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XRadioGroupCtrl.h"
#include "ui/XSimpleCheckBox.h"
#include "ui/XTextCtrl.h"
#include "ui/XTextProc.h"

namespace Windows {

namespace {

// These values are written to the "menu" setting and carried as the type box's user data, so
// changing them would alter what a stored setting means.
const int TRAINING = 1, SCENARIO = 2, DEATHMATCH = 4, CAMPAIGN = 8;
const unsigned long LABEL_COLOUR = 0xA0A0A0;
const unsigned long VALUE_COLOUR = 0xF0C880;
const int SELECTED_TYPE_COLOUR = 0x9C0000;
const int RANK_Y = 448;
const char CAMPAIGN_FOLDER[] = "./scenarios/campaign/";
const float PREVIEW_W = 134.0f, PREVIEW_H = 147.0f;

// The score limit is exclusive: a score equal to below already belongs to the next rank.
struct RANK {
    int below;
    const char* key;
};
// Must stay in rising order, because GetRankKey takes the first row that fits. A score of 49 gives
// Conscript, 50 gives Private, and 3000 passes every row and gives Marshal.
const RANK RANKS[] = {
    {50, "Conscript"},   {100, "Private"}, {250, "Corporal"}, {500, "Sergeant"}, {1000, "Lieutenant"},
    {1500, "Captain"},   {2000, "Major"},  {2500, "Colonel"}, {3000, "General"},
};

// Forms a text key in the caller's buffer and looks it up. 0 gives an empty text, 2 to 4 keep
// their number, and any other value is treated as 1: with "dur_", 3 becomes "dur_03" and 7 becomes
// "dur_01".
const char* levelText(int value, const char* prefix, char* key, size_t size)
{
    if (value == 0)
        return "";
    const int shown = value == 2 || value == 3 || value == 4 ? value : 1;
    std::snprintf(key, size, "%s%02d", prefix, shown);
    return XWin::GetString(key);
}

// Reads a layout number from the text table, so that a translation can adjust it; without a text
// for the key the caller's value is used.
int tableInt(const char* key, int otherwise)
{
    const char* text = XWin::TestString(key);
    int value = otherwise;
    if (text)
        GetToken(text, &value);
    return value;
}

// Clears the pointer as well, so a second call on the same sprite does nothing.
void release(enComplexSprite*& sprite)
{
    if (sprite)
        intrusive_ptr_release(sprite);
    sprite = nullptr;
}

} // namespace

// The picture is built from the map, so it is declared after it: members are destroyed in reverse
// order, and the picture goes before the map.
struct XScenarioCtrl::MAP_PREVIEW {
    XMap map;
    std::unique_ptr<XMapPicture> picture;
};

XScenarioCtrl::XScenarioCtrl(bool hotSeat) : bHotSeat(hotSeat)
{
    rect.right = rect.left + 510;
    rect.bottom = rect.top + 400;
    if (!hotSeat) {
        // Created here but not yet added; SelectScenario puts it into the window when both sides
        // are free. In hot-seat mode it stays null, as do the race logos and pStrength, so later
        // code has to check for that.
        pChange = new XLocalButton(Functor0<int>(this, &XScenarioCtrl::onChangeRacePressed), "mb_change");
        pRaceLogo[0] = CreateAlphaSprite("805A.tga");
        pRaceLogo[1] = CreateAlphaSprite("805B.tga");
    }
    pDescription = new XMultiLineCtrl(260, 190);
    Add(pDescription);
    pDescription->MoveToRelativeToParent(244, 212);
    pFrame = CreateAlphaSprite("800D.tga");

    nListType = hotSeat ? DEATHMATCH : enVuzazuProfile::GetInt("misc", "menu", 1);
    // An unknown number in the settings falls back to training.
    if (nListType != TRAINING && nListType != SCENARIO && nListType != DEATHMATCH && nListType != CAMPAIGN)
        nListType = TRAINING;
    enVuzazuProfile::WriteInt("misc", "menu2", 0);

    pTypeBox = new XSimpleSelectBox("");
    Add(pTypeBox);
    if (!hotSeat) {
        const struct {
            const char* key;
            int type;
        } types[] = {{"o_train", TRAINING}, {"o_scn", SCENARIO}, {"o_dm", DEATHMATCH}, {"o_camp", CAMPAIGN}};
        for (const auto& t : types)
            pTypeBox->AddState(GetString(t.key), reinterpret_cast<void*>(intptr_t(t.type)), t.type == nListType, 0,
                               SELECTED_TYPE_COLOUR);
        pTypeBox->MoveToRelativeToParent(48, 44);
        pStrength = new XRadioGroupCtrl(Functor1<int, int>(this, &XScenarioCtrl::onChangeAILevel), "");
        for (const char* key : {"diff_01", "diff_02", "diff_03"})
            pStrength->AddState(GetString(key));
        const int level = enVuzazuProfile::GetInt("misc", "AILevel", 1);
        // The setting counts from 1 and the radio group from 0: a stored 3 selects position 2. A
        // value outside 1 to 3 selects the first position.
        pStrength->SetPosition(level >= 1 && level <= 3 ? level - 1 : 0);
        pAILevel = CreateAlphaSprite("AI_Level.tga");
    } else {
        pTypeBox->AddState(GetString("o_dm"), reinterpret_cast<void*>(intptr_t(DEATHMATCH)), true, 0,
                           SELECTED_TYPE_COLOUR);
        pTypeBox->MoveToRelativeToParent(48, 48);
    }

    // The list type must be settled by now, because GetScenarioPath picks the folder from it.
    pList = new XScenarioList(GetScenarioPath(), Functor1<int, XCtrlItem*>(this, &XScenarioCtrl::SelectScenario),
                              Functor1<int, XCtrlItem*>(this, &XScenarioCtrl::onDoubleClick), 211);
    Add(pList);
    pList->MoveToRelativeToParent(30, 225);
    // The browser reaches down to its list's and its description's ends.
    rect.bottom = std::max({rect.bottom, pList->rect.bottom, pDescription->rect.bottom});
    char last[256] = {};
    enVuzazuProfile::GetString("misc", "scenario", "", last, sizeof last);
    if (last[0])
        pList->SelectScenarioByName(last);
    else
        pList->SelectDefault();
    XWin::ChangeFocus(pList);

    pRankShield = CreateAlphaSprite("850c.tga");
    if (XWin::font24) {
        // font24 is shared by all windows, so the old spacing is kept for the destructor to put
        // back.
        nSavedSpacing = XWin::font24->GetCharSpacing();
        XWin::font24->SetCharSpacing(tableInt("scn_lspace", -1));
    }
    char score[16];
    std::snprintf(score, sizeof score, "%d", XScenarioList::nSumScore);
    pRankLabel = new XTextCtrl(GetString("rank"), LABEL_COLOUR, XWin::font24);
    pRankName = new XTextCtrl(GetRank(XScenarioList::nSumScore), VALUE_COLOUR, XWin::font24);
    pScoreLabel = new XTextCtrl(GetString("score"), LABEL_COLOUR, XWin::font24);
    pScore = new XTextCtrl(score, VALUE_COLOUR, XWin::font24);
    // None of the rank texts nor pStrength is in the window yet; this call adds those that suit
    // the starting list type.
    ShowRankShield();
    pShieldGood = CreateAlphaSprite("Axis_Good_map_shield.tga");
    pShieldBad = CreateAlphaSprite("Shad_Clique_map_shield.tga");
}

XScenarioCtrl::~XScenarioCtrl()
{
    // These controls may be in or out of the window tree at this point, so they are taken out
    // where needed and invalidated here. The casts give the list one element type, and the null
    // check covers hot-seat mode.
    for (XWin* win : {static_cast<XWin*>(pChange), static_cast<XWin*>(pRankLabel), static_cast<XWin*>(pRankName),
                      static_cast<XWin*>(pScoreLabel), static_cast<XWin*>(pScore), static_cast<XWin*>(pStrength)})
        if (win) {
            if (win->parent)
                win->Remove();
            if (win->isValid)
                win->Invalidate();
        }
    for (enComplexSprite** sprite : {&pFrame, &pPicture, &pRaceLogo[0], &pRaceLogo[1], &pShieldGood, &pShieldBad,
                                      &pAILevel, &pRankShield})
        release(*sprite);
    pPreview.reset();
    if (XWin::font24)
        XWin::font24->SetCharSpacing(nSavedSpacing);
}

const char* XScenarioCtrl::GetScenarioPath(int listType)
{
    switch (listType) {
    case TRAINING:
        return "./scenarios/train/";
    case DEATHMATCH:
        return "./scenarios/net/";
    case CAMPAIGN:
        return CAMPAIGN_FOLDER;
    default:
        return "./scenarios/";
    }
}

const char* XScenarioCtrl::GetScenarioPath() const
{
    return GetScenarioPath(nListType);
}

const char* XScenarioCtrl::GetRankKey(int score)
{
    for (const RANK& rank : RANKS)
        if (score < rank.below)
            return rank.key;
    return "Marshal";
}

const char* XScenarioCtrl::GetRank(int score)
{
    return GetString(GetRankKey(score));
}

bool XScenarioCtrl::inTree(XWin* win) const
{
    return win && win->parent.get() == this;
}

// Does nothing for a null control or one that is not in this window, so callers need not check
// first.
void XScenarioCtrl::takeOut(XWin* win)
{
    // Taken out with keep, so the browser can put it back.
    if (inTree(win)) {
        XPtr<XWin> keep(win);
        win->Remove();
    }
}

bool XScenarioCtrl::IsChangeShown() const
{
    return inTree(pChange);
}

// Brings the rank line and the AI strength control in line with the list type. Training shows
// neither, deathmatch shows just the strength, and scenarios and campaigns show both. Calling it
// again with the same type changes nothing.
void XScenarioCtrl::ShowRankShield()
{
    XWin* texts[] = {pRankLabel, pRankName, pScoreLabel, pScore};
    if (nListType == TRAINING || nListType == DEATHMATCH) {
        for (XWin* t : texts)
            takeOut(t);
        if (nListType == TRAINING) {
            takeOut(pStrength);
            // Without this return the block at the end would put the strength control straight
            // back.
            return;
        }
    } else if (!inTree(pRankLabel)) {
        const int x = tableInt("scn_xoffs", 95);
        char score[16];
        std::snprintf(score, sizeof score, "%d", XScenarioList::nSumScore);
        // The total may have changed since the texts were made, so it is read again each time they
        // return.
        pScore->SetText(score);
        const int labelW = pRankLabel->rect.Width(), nameW = pRankName->rect.Width();
        const int scoreLabelW = pScoreLabel->rect.Width();
        // Each text starts after the widths of those before it. With x 95 and widths 60, 100 and
        // 50 for label, name and score label, the four start at 95, 160, 280 and 335.
        const int xs[] = {x, x + labelW + 5, x + labelW + nameW + 25, x + labelW + nameW + scoreLabelW + 30};
        for (int i = 0; i < 4; ++i) {
            Add(texts[i], true);
            texts[i]->MoveToRelativeToParent(xs[i], RANK_Y);
        }
    }
    if (pStrength && !inTree(pStrength)) {
        Add(pStrength, true);
        pStrength->MoveToRelativeToParent(50, 171);
    }
}

// Replaces the description control with a new one instead of emptying the old, then fills it from
// markup.
void XScenarioCtrl::showDescription(const std::string& text, int difficulty, int duration)
{
    if (pDescription) {
        pDescription->Remove();
        pDescription = nullptr;
    }
    pDescription = new XMultiLineCtrl(250, 190);
    Add(pDescription);
    pDescription->MoveToRelativeToParent(244, 212);
    char key[16], key2[16];
    const char* durationText = levelText(duration, "dur_", key, sizeof key);
    const char* difficultyText = levelText(difficulty, "diff_", key2, sizeof key2);
    std::string markup;
    // The duration alone decides the layout: with a duration of 0 the text is shown by itself,
    // even if a difficulty is given.
    if (*durationText) {
        const char* format = GetFormatString("dd_00", "%s%s%s");
        // The format's own length plus the three texts and the final zero is enough as long as the
        // format uses each text once. For "%s%s%s" and texts of 4, 5 and 100 characters that is
        // 116 bytes, of which 110 are needed.
        std::vector<char> buffer(std::strlen(format) + std::strlen(difficultyText) + std::strlen(durationText) +
                                 text.size() + 1);
        std::snprintf(buffer.data(), buffer.size(), format, difficultyText, durationText, text.c_str());
        markup = buffer.data();
    } else {
        // The chapter name must match the one given to ParseData below.
        markup = "[chapter xxx]" + text + "[/chapter]";
    }
    XTextProc proc(markup.c_str(), TPM_TEXT);
    proc.ParseData("xxx", pDescription);
}

// Takes the newly selected list item and rebuilds all that is shown for it. It returns early when
// the mission or script cannot be opened.
int XScenarioCtrl::SelectScenario(XCtrlItem* item)
{
    if (!item)
        return 0;
    // The old preview, picture and change button go before anything is loaded, so a scenario that
    // cannot be opened does not keep those of the one before.
    pPreview.reset();
    release(pPicture);
    std::snprintf(szSelected, sizeof szSelected, "%s", item->GetHashString());
    takeOut(pChange);
    // Remembered here so that the constructor can select the same scenario on the next visit.
    enVuzazuProfile::WriteString("misc", "scenario", szSelected);

    std::string scriptPath;
    std::string description;
    // The file name decides, not the list type: an .msn file is a campaign whose current step
    // names the script to open.
    bool campaign = std::strstr(szSelected, ".msn") || std::strstr(szSelected, ".MSN");
    if (campaign) {
        XMission mission;
        mission.SetPath(CAMPAIGN_FOLDER);
        if (!mission.Load((std::string(CAMPAIGN_FOLDER) + szSelected).c_str()) || !mission.LoadMissionState())
            return 0;
        int step = mission.GetCurrentScenario();
        // A finished campaign stands one past its last step and is shown from the beginning again:
        // with 5 steps, numbered from 0, step 5 becomes 0.
        if (step == mission.GetStepCount())
            step = 0;
        const char* stepFile = mission.GetNameForScenarioNumber(step);
        if (!stepFile)
            return 0;
        scriptPath = std::string(CAMPAIGN_FOLDER) + stepFile;
        XScriptParser missionScript;
        if (missionScript.OpenScript((std::string(CAMPAIGN_FOLDER) + szSelected).c_str())) {
            // Each query treats its statement once.
            const char* text = missionScript.GetDescription();
            description = text ? text : "";
        }
    } else {
        scriptPath = std::string(GetScenarioPath()) + "/" + szSelected;
    }
    XScriptParser parser;
    if (!parser.OpenScript(scriptPath.c_str()))
        return 0;

    const char* pictureName = parser.GetPictureName();
    // A picture named by the script comes first; the map is drawn as a preview just when no
    // picture is named.
    if (pictureName && *pictureName) {
        pPicture = CreateAlphaSprite(("." + std::string(GetScenarioPath()) + pictureName).c_str());
    } else if (const char* mapName = parser.GetMapInfo()) {
        auto preview = std::make_unique<MAP_PREVIEW>();
        // The preview is handed over once the map has loaded; otherwise pPreview stays null and no
        // map is drawn.
        if (preview->map.Assign(mapName)) {
            preview->picture = std::make_unique<XMapPicture>(preview->map);
            pPreview = std::move(preview);
        }
    }

    // The side: the first human player's race; both free without players.
    bool free = true;
    if (parser.GetPlayersInfo()) {
        XPlayer* first = parser.GetPlayer(0);
        XPlayer* second = parser.GetPlayer(1);
        // Two human players leave the side open. With exactly one, the player gets that one's
        // race, and with none nRace stays as it was and cannot be changed.
        const int humans = (first && first->type == PT_HUMAN) + (second && second->type == PT_HUMAN);
        free = humans == 2;
        XPlayer* human = first && first->type == PT_HUMAN ? first : second && second->type == PT_HUMAN ? second
                                                                                                     : nullptr;
        if (human && !free)
            nRace = human->race == ALIENS ? 1 : 0;
    }
    if (!bHotSeat && free && pChange) {
        Add(pChange, true);
        pChange->MoveToRelativeToParent(380, 162);
    }
    // A campaign's own description wins; the script's text is used when there is none.
    if (description.empty()) {
        const char* text = parser.GetDescription();
        description = text ? text : "";
    }
    // An item of another class gives 0 for both values, which leads to the plain layout.
    auto* scenario = dynamic_cast<XScenarioItem*>(item);
    showDescription(description, scenario ? scenario->difficulty : 0, scenario ? scenario->duration : 0);
    return 0;
}

int XScenarioCtrl::onDoubleClick(XCtrlItem*)
{
    onStartCallback();
    return 1;
}

int XScenarioCtrl::onChangeRacePressed()
{
    // 1 is the alien side, the same meaning SelectScenario gives it.
    nRace = nRace ? 0 : 1;
    return 0;
}

int XScenarioCtrl::onChangeAILevel(int index)
{
    enVuzazuProfile::WriteInt("misc", "AILevel", unsigned(index + 1));
    // The row number is kept rather than the item, since the refresh may replace the items; the
    // loop below counts up to the same row again. Without a selection the first row is used.
    const int selected = pList->pSelected ? pList->IndexOf(pList->pSelected) : 0;
    pList->Refresh(GetScenarioPath());
    int i = 0;
    for (XCtrlItem* item = pList->GetFirst(); item; item = pList->GetNext(item), ++i)
        if (i == selected) {
            pList->SelectItem(item);
            pList->FitSelectionToScreen();
            break;
        }
    return 0;
}

int XScenarioCtrl::Run()
{
    // The type box is asked on every pass, and its user pointer holds the type number. Without a
    // current state the type stays as it is.
    XSimpleCheckBox* state = pTypeBox ? pTypeBox->GetCurrentState() : nullptr;
    const int type = state ? int(reinterpret_cast<intptr_t>(state->pUserData)) : nListType;
    if (type != nListType) {
        nListType = type;
        // Switching to deathmatch starts from side 0; the other types keep the side until a
        // scenario sets it.
        if (nListType == DEATHMATCH)
            nRace = 0;
        enVuzazuProfile::WriteInt("misc", "menu", unsigned(nListType));
        enVuzazuProfile::WriteInt("misc", "menu2", 0);
        // The new type is already in nListType, which GetScenarioPath and ShowRankShield both
        // read.
        pList->Refresh(GetScenarioPath());
        pList->SelectDefault();
        ShowRankShield();
    }
    return XWin::Run();
}

int XScenarioCtrl::onDraw()
{
    auto draw = [](enComplexSprite* sprite, int x, int y) {
        if (sprite)
            sprite->Draw(float(x), float(y));
    };
    draw(pFrame, rect.left - 6, rect.top - 12);
    // The backdrop follows its control, so it disappears along with it in training.
    if (inTree(pStrength))
        draw(pAILevel, rect.left - 38, rect.top + 78);
    enComplexSprite* preview = pPreview && pPreview->picture ? pPreview->picture->GetSprite() : nullptr;
    if (enComplexSprite* shown = preview ? preview : pPicture) {
        // The middle of a large picture, inside the preview's well.
        const float w = shown->GetWidth(), h = shown->GetHeight();
        const float x = float(rect.left + 241), y = float(rect.top + 59);
        // A picture larger than the well is cropped evenly on both sides, and a smaller one is
        // drawn whole from the top left. At 200 wide, sx is 33 and columns 33 to 167 are shown; at
        // 100 wide, sx is 0 and the source ends at 100.
        const float sx = w > PREVIEW_W ? (w - PREVIEW_W) / 2.0f : 0.0f;
        const float sy = h > PREVIEW_H ? (h - PREVIEW_H) / 2.0f : 0.0f;
        const enRect source{sx, sy, sx + std::min(w, PREVIEW_W), sy + std::min(h, PREVIEW_H)};
        shown->Draw(x, y, nullptr, &source);
    }
    if (!bHotSeat) {
        draw(nRace ? pShieldBad : pShieldGood, rect.left + 380, rect.top + 142);
        draw(pRaceLogo[nRace ? 1 : 0], rect.left + 393, rect.top + 60);
    }
    if (inTree(pRankLabel))
        draw(pRankShield, rect.left + 61, rect.top + 440);
    // The child controls are drawn last, so they lie over the sprites above.
    return XWin::onDraw();
}

} // namespace Windows
