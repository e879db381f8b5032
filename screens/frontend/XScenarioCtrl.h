#pragma once
// The scenario browser, the body of the single-player and hot-seat menus:
// the game type, the scenarios of its folder with their marks, the
// selected one's description and preview, the side to play, the computer's
// strength, and the player's overall score and rank. The last choices live
// in the settings ("misc": "menu", "scenario", "AILevel").

#include <memory>
#include <string>

#include "include/Functor.h"
#include "ui/XWin.h"

namespace Windows {

class enComplexSprite;
class XCtrlItem;
class XLocalButton;
class XMultiLineCtrl;
class XRadioGroupCtrl;
class XScenarioList;
class XSimpleSelectBox;
class XTextCtrl;

class XScenarioCtrl : public XWin {
public:
    explicit XScenarioCtrl(bool hotSeat);
    ~XScenarioCtrl() override;

    const char* GetWindowClassName() override { return "XScenarioCtrl"; }
    int onDraw() override;
    // Follows the game-type box.
    int Run() override;

    void SetStartCallback(Functor0<int> callback) { onStartCallback = callback; }
    // The folder of the list type.
    const char* GetScenarioPath() const;
    static const char* GetScenarioPath(int listType);
    // The text of the rank of an overall score.
    static const char* GetRank(int score);
    static const char* GetRankKey(int score);
    // The rank line and the strength choice as the list type wants them.
    void ShowRankShield();

    int SelectScenario(XCtrlItem* item);
    int onDoubleClick(XCtrlItem* item);
    int onChangeRacePressed();
    int onChangeAILevel(int index);

    int GetListType() const { return nListType; }
    const char* GetSelectedFile() const { return szSelected; }
    XScenarioList* GetList() const { return pList; }
    // 0 HUMANS, 1 ALIENS.
    int GetRace() const { return nRace; }
    bool IsChangeShown() const;

    // The map preview of the selection: the script's map and its picture.
    struct MAP_PREVIEW;
    std::unique_ptr<MAP_PREVIEW> pPreview;
    char szSelected[256] = {};
    int nRace = 0;
    bool bHotSeat;
    XLocalButton* pChange = nullptr;
    XMultiLineCtrl* pDescription = nullptr;
    enComplexSprite* pFrame = nullptr;
    enComplexSprite* pPicture = nullptr;
    enComplexSprite* pRaceLogo[2] = {};
    enComplexSprite* pShieldGood = nullptr;
    enComplexSprite* pShieldBad = nullptr;
    enComplexSprite* pAILevel = nullptr;
    enComplexSprite* pRankShield = nullptr;
    XTextCtrl* pRankLabel = nullptr;
    XTextCtrl* pScoreLabel = nullptr;
    XTextCtrl* pRankName = nullptr;
    XTextCtrl* pScore = nullptr;
    XRadioGroupCtrl* pStrength = nullptr;
    int nSavedSpacing = 0;
    XSimpleSelectBox* pTypeBox = nullptr;
    int nListType = 1;
    Functor0<int> onStartCallback;
    XScenarioList* pList = nullptr;

private:
    void showDescription(const std::string& text, int difficulty, int duration);
    void takeOut(XWin* win);
    bool inTree(XWin* win) const;
};

} // namespace Windows
