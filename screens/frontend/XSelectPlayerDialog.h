#pragma once
// The profile selection behind the main menu's multiplayer entry: the
// profiles found in "./save" (not "default"), and the actions to create a
// new online player, restore a profile from the server, or go back.

#include <string>
#include <vector>

#include "ui/XWin.h"

namespace Windows {

class XCtrlItem;
class XUniversalMenu;

class XSelectPlayerDialog : public XWin {
public:
    static constexpr int WIDTH = 235;

    XSelectPlayerDialog();
    ~XSelectPlayerDialog() override;

    const char* GetWindowClassName() override { return "XSelectPlayerDialog"; }
    int onDraw() override;
    // Escape goes back; other keys as any window's.
    int onAnyKeyDown() override;
    int onResize() override;

    // The folders of "./save" that count as profiles, in listing order
    // (not ".", "..", "default" or plain files); listed tells for each
    // whether it holds "profile.bin". True when any folder was found.
    static bool ListProfileFolders(std::vector<std::string>* folders, std::vector<bool>* listed);

    int onSelectPlayer(XCtrlItem* item);
    int onCreateNewPlayer();
    int onRestoreProfile();
    int onBack();

    XUniversalMenu* pProfiles = nullptr;
    XUniversalMenu* pActions = nullptr;

private:
    bool FillAvailPlayers();
    void switchTo(XWin* next);
};

} // namespace Windows
