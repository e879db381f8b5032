/*
 * Connects the online screens to the game's profile, front end and controller. InstallOnlineLinks
 * registers the one static XOnlineScreens object, and the online code then reaches everything here
 * through the XOnlineHost interface. Windows are handed out as base pointers, so RunGame and
 * SelectScenario cast them back and do not act on one of another type. To start a game, the result
 * of MakeController is passed to RunGame together with the player's side.
 */
#include "screens/frontend/XOnlineLinks.h"

#include <cstring>
#include <string>

#include "engine/core/render/enComplexSprite.h"
#include "game/rules/XGameData.h"
#include "game/rules/XMap.h"
#include "online/XOnlineHost.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XPlayerProfile.h"
#include "screens/frontend/XScenarioList.h"
#include "screens/frontend/XSelectPlayerDialog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XMapPicture.h"
#include "ui/XWin.h"

namespace Windows {

namespace {

// A map file's picture in a window as large as the picture; a smaller
// window shows the picture's middle.
class XMapPreview : public XWin {
public:
    explicit XMapPreview(const char* mapFile) : picture(map)
    {
        // On a failed load the window keeps its initial size and shown stays false, which
        // MakeMapPreview takes as failure.
        if (!map.Assign(mapFile))
            return;
        if (enComplexSprite* sprite = picture.GetSprite()) {
            rect.right = rect.left + int(sprite->GetWidth());
            rect.bottom = rect.top + int(sprite->GetHeight());
            shown = true;
        }
    }
    const char* GetWindowClassName() override { return "XMapPreview"; }
    int onDraw() override
    {
        if (enComplexSprite* sprite = shown ? picture.GetSprite() : nullptr) {
            const enRect clip{float(rect.left), float(rect.top), float(rect.right), float(rect.bottom)};
            // Half the difference in size is cut off on either side. A picture 300 wide in a
            // window 200 wide at left 50 is drawn at 50 - 100 / 2 = 0, and the clip leaves its
            // columns 50 to 249. With equal sizes the shift is 0.
            const float x = float(rect.left) - (sprite->GetWidth() - float(rect.Width())) / 2.0f;
            const float y = float(rect.top) - (sprite->GetHeight() - float(rect.Height())) / 2.0f;
            sprite->Draw(x, y, &clip, nullptr);
        }
        // Runs after the sprite, so whatever the base class draws lies on top of the picture.
        return XWin::onDraw();
    }
    bool shown = false;

private:
    // Must stay declared before picture: members are constructed in this order, and picture is
    // constructed from map.
    XMap map;
    XMapPicture picture;
};

// The online screens' host: the open profile, the game screen and the
// front end's windows.
class XOnlineScreens : public XOnlineHost {
public:
    const char* LoggedPlayerName() override { return XPlayerProfile::logged_player_name; }

    bool ProfileLogin(std::string* name, std::string* password) override
    {
        const P_PROFILE& p = XPlayerProfile::profile;
        // strnlen stops at the field's size, so a name that fills the whole array without a
        // closing zero is still copied correctly.
        name->assign(p.name, strnlen(p.name, sizeof p.name));
        password->assign(p.password, strnlen(p.password, sizeof p.password));
        // Only an empty name means that there is no login; the password may be empty, and both
        // strings are written in either case.
        return !name->empty();
    }

    bool UpdateProfile(const char* alias, const char* password, const char* email, const char* country) override
    {
        return XPlayerProfile::UpdateProfile(alias, password, email, country);
    }

    void RemoveProfile() override
    {
        // RemoveProfile works on the profile that is open, so "default" may only be opened after
        // it.
        XPlayerProfile::RemoveProfile();
        XPlayerProfile::OpenProfile("default");
    }

    XWin* MakeController() override
    {
        auto* game = new XGameMain();
        // Clears the flag so that a value left by an earlier game does not carry over to the new
        // controller.
        XGameMain::isExitingFromGame = 0;
        return game;
    }

    // Takes over side in every case. When controller is null or not an XGameMain nobody else would
    // free it, so it is deleted here.
    void RunGame(XWin* controller, XGameData* side) override
    {
        auto* game = dynamic_cast<XGameMain*>(controller);
        if (!game) {
            delete side;
            return;
        }
        // The controller owns the side from here on, also when it fails.
        game->SetupGame(side, nullptr);
        XWin::HideProgressBar();
        // The game is set up before it enters the window tree and gets the focus, and runs only
        // after both.
        XFrontEnd::GameWindow()->Add(game, false);
        XWin::ChangeFocus(game);
        game->RunGame();
    }

    void BeginMenuDemo() override
    {
        if (X3DViewport::World)
            X3DViewport::World->beginMenuDemoMode();
    }

    // Null when the map cannot be loaded or has no picture, so the caller has to test the result
    // before adding it to a window.
    XWin* MakeMapPreview(const char* mapFile) override
    {
        auto* preview = new XMapPreview(mapFile);
        if (preview->shown)
            return preview;
        preview->Invalidate();
        return nullptr;
    }

    XWin* MakePlayerSelection() override { return new XSelectPlayerDialog(); }

    XWin* GameWindow() override { return XFrontEnd::GameWindow(); }

    XSimpleListCtrl* MakeScenarioList(const char* folder, ItemHandler onSelect) override
    {
        return new XScenarioList(folder, onSelect, ItemHandler(), SCENARIO_LIST_HEIGHT);
    }

    void SelectScenario(XSimpleListCtrl* list, const char* file) override
    {
        // The cast also gives null for a null list, so both that and a foreign list are ignored. A
        // null file asks for the default scenario.
        auto* scenarios = dynamic_cast<XScenarioList*>(list);
        if (!scenarios)
            return;
        if (file)
            scenarios->SelectScenarioByName(file);
        else
            scenarios->SelectDefault();
    }

private:
    // The scenario list's height below the challenge dialog's heading.
    static constexpr int SCENARIO_LIST_HEIGHT = 175;
};

// Install is given this object's address, so it has static lifetime and is not to be deleted.
XOnlineScreens onlineScreens;

} // namespace

void InstallOnlineLinks()
{
    XOnlineHost::Install(&onlineScreens);
}

} // namespace Windows
