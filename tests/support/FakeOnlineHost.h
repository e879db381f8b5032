#pragma once
// The online screens' host for tests: installed while it lives, each
// operation answered by a function the test may set. Unset, it answers as
// a front end without a game screen would: the name and login given, no
// controller, no map preview, a plain window for the profile selection,
// the root window as the game window, no scenario list.

#include <functional>
#include <string>
#include <utility>

#include "online/XOnlineHost.h"
#include "ui/XWin.h"

namespace korvane_test {

class FakeOnlineHost : public Windows::XOnlineHost {
public:
    explicit FakeOnlineHost(std::string me = "", std::string password = "") : name(std::move(me)), pass(std::move(password))
    {
        previous = Installed();
        Install(this);
    }
    ~FakeOnlineHost() override { Install(previous); }

    std::string name;
    std::string pass;
    // The login, when it differs from the logged name.
    std::function<bool(std::string*, std::string*)> login;
    std::function<bool(const char*, const char*, const char*, const char*)> updateProfile;
    std::function<void()> removeProfile;
    std::function<Windows::XWin*()> makeController;
    std::function<void(Windows::XWin*, Windows::XGameData*)> runGame;
    std::function<void()> beginMenuDemo;
    std::function<Windows::XWin*(const char*)> makeMapPreview;
    std::function<Windows::XWin*()> makePlayerSelection;
    std::function<Windows::XSimpleListCtrl*(const char*, Windows::ItemHandler)> makeScenarioList;
    std::function<void(Windows::XSimpleListCtrl*, const char*)> selectScenario;

    const char* LoggedPlayerName() override { return name.c_str(); }
    bool ProfileLogin(std::string* n, std::string* p) override
    {
        if (login)
            return login(n, p);
        *n = name;
        *p = pass;
        return !name.empty();
    }
    bool UpdateProfile(const char* alias, const char* password, const char* email, const char* country) override
    {
        return updateProfile && updateProfile(alias, password, email, country);
    }
    void RemoveProfile() override
    {
        if (removeProfile)
            removeProfile();
    }
    Windows::XWin* MakeController() override { return makeController ? makeController() : nullptr; }
    void RunGame(Windows::XWin* controller, Windows::XGameData* side) override
    {
        if (runGame)
            runGame(controller, side);
    }
    void BeginMenuDemo() override
    {
        if (beginMenuDemo)
            beginMenuDemo();
    }
    Windows::XWin* MakeMapPreview(const char* mapFile) override
    {
        return makeMapPreview ? makeMapPreview(mapFile) : nullptr;
    }
    Windows::XWin* MakePlayerSelection() override
    {
        return makePlayerSelection ? makePlayerSelection() : new Windows::XWin();
    }
    Windows::XWin* GameWindow() override { return Windows::XWin::main.get(); }
    Windows::XSimpleListCtrl* MakeScenarioList(const char* folder, Windows::ItemHandler onSelect) override
    {
        return makeScenarioList ? makeScenarioList(folder, onSelect) : nullptr;
    }
    void SelectScenario(Windows::XSimpleListCtrl* list, const char* file) override
    {
        if (selectScenario)
            selectScenario(list, file);
    }

private:
    Windows::XOnlineHost* previous = nullptr;
};

} // namespace korvane_test
