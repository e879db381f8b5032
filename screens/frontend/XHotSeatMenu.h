#pragma once
// The hot-seat menu: the deathmatch scenarios with a start and a back
// button; a start asks for the two players' names.

#include "ui/XWin.h"

namespace Windows {

class XScenarioCtrl;

class XHotSeatMenu : public XWin {
public:
    static constexpr int WIDTH = 510, HEIGHT = 484;

    XHotSeatMenu();
    ~XHotSeatMenu() override;

    const char* GetWindowClassName() override { return "XHotSeatMenu"; }
    int onAnyKeyDown() override;
    int onResize() override;

    int onStart();
    int onBack();

    // Asks the two names (at most 20 characters each) in one dialog, the
    // aliens' player (who moves first) first, into name1 and name2 (256
    // bytes each); 0 when both were given, 1 when the players went back.
    static int AskNames(char* name1, char* name2);

    XScenarioCtrl* pBrowser = nullptr;
};

} // namespace Windows
