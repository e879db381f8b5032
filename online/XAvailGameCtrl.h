#pragma once
// The lobby's list: one entry per challenge or game of a list state
// (XAvailGameCtrlItem) in the list control (XAvailGameCtrl), the panel of
// the selected entry (XGameInfoCtrl) with its race picture
// (XRaceLogoCtrl), and the texts they show. Entries and panels keep copies
// of their records and never write them back.

#include <string>

#include "include/Functor.h"
#include "online/XLobbyLists.h"
#include "ui/XItems.h"
#include "ui/XSimpleListCtrl.h"

namespace Windows {

class XMultiLineCtrl;
class XTextCtrl;
class enComplexSprite;

namespace lobby {

// Texts from the text tables, each format checked against the values it
// is given: a text that takes others gives the key (or nothing).
// The rank's text; the key itself when it has no text, "" without a key.
std::string RankText(int rank);
// The entries' lines. A "ni_024" that takes neither the game id and the
// opponent nor the id, rank, opponent and turn count gives "", reported
// to the assertion handler.
std::string ChallengeLine(const CHALLENGE_RECORD& r, const char* me);
std::string GameLine(const GAME_RECORD& r, const char* me);
// Whether the entry shows its "waiting to be sent" icon.
bool ChallengeIcon(const CHALLENGE_RECORD& r, const char* me);
bool GameIcon(const GAME_RECORD& r, BATTLENET_MENU_STATE state, const char* me);
// The panel's text, before it is wrapped as a markup chapter.
std::string ChallengeInfo(const CHALLENGE_RECORD& r, BATTLENET_MENU_STATE state, const char* me);
std::string GameInfo(const GAME_RECORD& r, BATTLENET_MENU_STATE state, const char* me);
// "%s.map" of a scenario name, or "" when the name is not one plain file
// name (a name from the server never becomes a path otherwise).
std::string PreviewMapName(const char* scenario);
// The map that the scenario of a preview name ("<scenario>.map") names in
// its script, when there is no map of the scenario's own name; "" when
// the script cannot be read or names no plain map file.
std::string ScenarioMapName(const std::string& previewName);

} // namespace lobby

class XAvailGameCtrlItem : public XLocalCtrlItem {
public:
    enum KIND { CHALLENGE = 0, GAME = 1 };

    XAvailGameCtrlItem(const CHALLENGE_RECORD* record, BATTLENET_MENU_STATE state);
    // The record is replaced by the game's stored one when it can be read.
    XAvailGameCtrlItem(const GAME_RECORD* record, BATTLENET_MENU_STATE state);

    const char* GetWindowClassName() override { return "XAvailGameCtrlItem"; }
    // A click on the selected entry opens its game; any other selects.
    int onLeftButtonDown(XPoint* pos) override;

    const char* GetText() const;
    bool HasIcon() const { return pIcon != nullptr; }

    CHALLENGE_RECORD challenge{};
    GAME_RECORD game{};
    int kind;

private:
    void addText(const std::string& text);
    void addIcon(const char* tooltipKey);

    XTextCtrl* pText = nullptr;
    XIcon* pIcon = nullptr;
};

class XAvailGameCtrl : public XSimpleListCtrl {
public:
    XAvailGameCtrl(int width, int height);

    const char* GetWindowClassName() override { return "XAvailGameCtrl"; }

    // Selecting an entry (a click, the keys, SelectItem) calls the
    // container's onSelect; a click on the selected entry calls onOpen.
    Functor0<int> onOpen;
};

class XRaceLogoCtrl : public XWin {
public:
    explicit XRaceLogoCtrl(int race);
    ~XRaceLogoCtrl() override;

    const char* GetWindowClassName() override { return "XRaceLogoCtrl"; }
    int onDraw() override;

    enComplexSprite* picture = nullptr;
    int race;
};

class XGameInfoCtrl : public XWin {
public:
    static constexpr int WIDTH = 256, HEIGHT = 290;

    XGameInfoCtrl(XAvailGameCtrlItem* item, BATTLENET_MENU_STATE state);
    ~XGameInfoCtrl() override;

    const char* GetWindowClassName() override { return "XGameInfoCtrl"; }
    int onDraw() override;
    void Move(int dx, int dy) override;

    const std::string& GetText() const { return text; }
    const std::string& GetMapName() const { return mapName; }

    XPtr<XWin> pPreview;
    XRaceLogoCtrl* pRace = nullptr;
    XMultiLineCtrl* pView = nullptr;
    enComplexSprite* pShield = nullptr;

private:
    std::string text;
    std::string mapName;
};

} // namespace Windows
