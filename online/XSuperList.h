#pragma once
// The challenge dialog's players list: one row per player that fits, from
// the first visible one, with the name, the wins and the rank's text; and
// the drop-down of countries that filters it.

#include <string>
#include <vector>

#include "online/cache/XOnlineRecords.h"
#include "ui/XItems.h"
#include "ui/XSelectCtrl.h"
#include "ui/XSimpleListCtrl.h"

namespace Windows {

class XSuperList;

class XPlayerInfoItem : public XLocalCtrlItem {
public:
    XPlayerInfoItem(const PLAYER5_RECORD& player, XSuperList* owner, int width);

    const char* GetWindowClassName() override { return "XPlayerInfoItem"; }
    const char* GetHashString() override { return name; }
    // Calls the row's handler, then makes this row the list's selection.
    int onLeftButtonDown(XPoint* pos) override;

    PLAYER5_RECORD player;
    char name[sizeof(PLAYER5_RECORD::name) + 1] = {};

private:
    XSuperList* owner;
};

class XSuperList : public XSimpleListCtrl {
public:
    static constexpr int ROW_HEIGHT = 32;

    XSuperList(int width, int height);
    ~XSuperList() override;

    const char* GetWindowClassName() override { return "XSuperList"; }

    // Replaces the players shown (the list's own copy) and shows them from
    // the first.
    void SetPlayers(const std::vector<PLAYER5_RECORD>& shown);
    const std::vector<PLAYER5_RECORD>& GetPlayers() const { return players; }
    void CreateChilds() override;
    // Makes the player of exactly that name the first visible one and
    // selects its row; false when no player has it.
    bool SelectPlayer(const char* name);
    // Remembers the row as the selection and copies its player's name.
    int Select2(XCtrlItem* item);
    // The rows' click: unselects the others and selects this one.
    void onRowClicked(XPlayerInfoItem* row);
    // The selected player's name; empty when none.
    const char* GetSelectedName() const { return szSelected; }

private:
    std::vector<PLAYER5_RECORD> players;
    XCtrlItem* pSelectedRow = nullptr;
    char szSelected[sizeof(PLAYER5_RECORD::name) + 1] = {};
};

class XCountrySelectCtrl : public XSelectCtrl {
public:
    // The text that stands alone when the countries file cannot be read.
    static constexpr const char* NO_COUNTRIES = "World Wide";
    static constexpr int MAX_FILE = 32768;

    // Reads the names of the code and name pairs of the file (the game's
    // countries file by default); a file that cannot be read, or is not
    // shorter than MAX_FILE bytes, gives the one entry NO_COUNTRIES.
    explicit XCountrySelectCtrl(const char* file = ".\\local\\countries.txt");

    const char* GetWindowClassName() override { return "XCountrySelectCtrl"; }

    // The names read, in order.
    const std::vector<std::string>& GetNames() const { return names; }

private:
    std::vector<std::string> names;
};

} // namespace Windows
