#pragma once
// The challenge dialog: a scenario of the online folder, a side, a turn
// deadline and an opponent from the server's players list (filtered by
// country and last login, sorted by name, wins or rank), and a message;
// sending stores the new challenge for the next refresh and returns to the
// lobby.

#include <list>
#include <string>

#include "online/cache/XOnlineRecords.h"
#include "ui/XCtrlItem.h"

namespace Windows {

class XCheckBox;
class XCountrySelectCtrl;
class XLocalButton;
class XMultiLineCtrl;
class XSimpleListCtrl;
class XSimpleSelectBox;
class XSuperList;
class enComplexSprite;

class XChallengeDialog : public XWin {
public:
    static constexpr int WIDTH = 794;
    static constexpr int HEIGHT = 600;
    static constexpr const char* FOLDER = "./scenarios/net/";
    // The frame of the scenario's map picture.
    static constexpr int PREVIEW_W = 176;
    static constexpr int PREVIEW_H = 112;

    XChallengeDialog();
    // Prefilled after an online game: the race, the scenario and the
    // opponent selected.
    XChallengeDialog(const char* opponent, int race, const char* scenario);
    ~XChallengeDialog() override;

    const char* GetWindowClassName() override { return "XChallengeDialog"; }
    int Run() override;
    int onDraw() override;
    int onResize() override;

    int onChooseRace();
    int onSelectMap(XCtrlItem* item);
    int onNameSort();
    int onWinsSort();
    int onRankSort();
    int onSend();
    int onInfo();
    int onBack();
    int RefreshPlayersList();
    int onCountryFilter(XCtrlItem* item);
    int onFilterChanged();

    void LoadPlayersList();
    void GetAvailPlayersList();
    void FillPlayersList();


    int GetRace() const { return nRace; }
    const std::string& GetScenarioFile() const { return scenarioFile; }
    const std::string& GetCountryFilter() const { return countryFilter; }
    XSuperList* GetPlayerList() const { return pPlayerList; }
    XLocalButton* GetSendButton() const { return pSend; }
    XLocalButton* GetInfoButton() const { return pInfo; }
    XCountrySelectCtrl* GetCountryBox() const { return pCountries; }
    XCheckBox* GetLoginBox() const { return pLoginBox; }
    XSimpleSelectBox* GetDeadlineBox() const { return pDeadline; }
    XMultiLineCtrl* GetDescription() const { return pDescription; }
    XWin* GetPreview() const { return pPreview; }
    // The days of the chosen deadline.
    int GetDeadlineDays();

private:
    void Init();
    void setRace(int race);
    // Replaces this dialog by the lobby of that type.
    void leaveForLobby(int type);

    enComplexSprite* pBack[4] = {};
    XSimpleSelectBox* pDeadline = nullptr;
    XWin* pRaceLogo = nullptr;
    int nRace = 0;
    enComplexSprite* pShields[2] = {};
    XSimpleListCtrl* pScenarios = nullptr;
    XWin* pPreview = nullptr;
    XMultiLineCtrl* pDescription = nullptr;
    std::list<PLAYER5_RECORD> players;
    XSuperList* pPlayerList = nullptr;
    std::string countryFilter;
    std::string scenarioFile;
    XCountrySelectCtrl* pCountries = nullptr;
    XLocalButton* pSend = nullptr;
    XLocalButton* pInfo = nullptr;
    XCheckBox* pLoginBox = nullptr;
};

} // namespace Windows
