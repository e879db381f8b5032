#pragma once
// The playback speed control: it stands in for the right panel while the
// opponent's moves or a replay are shown. Five speed buttons set the
// engine's time scale, pause and play hold the showing, skip ends it, and at
// the end of a replay restart and exit take the place of skip and menu. The
// chosen speed is kept in "misc"/"combat_speed".

#include "ui/XDialog.h"

namespace Windows {

class enComplexSprite;
class XLocalButton;
class XTextCtrl;

class XCombatSpeedCtrl : public XDialog {
public:
    static constexpr int WIDTH = 256, HEIGHT = 150;
    static constexpr int SPEEDS = 5;
    static constexpr float SPEED[SPEEDS] = {0.5f, 0.75f, 1.0f, 2.0f, 3.0f};
    static constexpr int SPEED_Y = 55;
    static constexpr int SPEED_X[SPEEDS] = {15, 60, 105, 150, 195};
    static constexpr int PAUSE_X = 105, SKIP_X = 15, MENU_X = 147, ROW2_Y = 94;
    static constexpr int RESTART_X = 15, EXIT_X = 126;
    static constexpr int SIDE_X = 26, SIDE_Y = 34, TURN_X = 53, TURN_Y = 37;
    static constexpr unsigned long TURN_COLOUR = 0xFFD78C;
    static constexpr int KEY_SPACE = 0x39;

    XCombatSpeedCtrl();
    ~XCombatSpeedCtrl() override;

    const char* GetWindowClassName() override { return "XCombatSpeedCtrl"; }
    int onDraw() override;
    int onResize() override;

    // The replay's side (0 none, 1 or 2) and turn number.
    void SetSideAndTurn(int side, int turn);
    // The time scale becomes speed; its button is disabled when it is one
    // of the five.
    void SetPlayingSpeed(float speed);
    // The time scale back to 1.0 with the 1.0 button disabled; the chosen
    // speed is kept.
    void ResetPlayingSpeed();
    int onPause();
    int onPlay();
    int onSkip();
    int onMenu();
    int onExit();
    int onRestart();
    // The replay reached its end: restart and exit instead of skip and menu.
    void SwitchToEnd();
    // Space pauses or resumes.
    void CheckKeys();

    // The index of a supported speed, -1 for any other.
    static int SpeedIndex(float speed);
    bool IsPaused() const;
    XLocalButton* GetSpeedButton(int i) const { return pSpeedButton[i]; }

    enComplexSprite* pBackground = nullptr;
    XLocalButton* pSpeedButton[SPEEDS] = {};
    XLocalButton* pPauseButton = nullptr;
    XLocalButton* pPlayButton = nullptr;
    XLocalButton* pSkipButton = nullptr;
    XLocalButton* pMenuButton = nullptr;
    XLocalButton* pExitButton = nullptr;
    XLocalButton* pRestartButton = nullptr;
    enComplexSprite* pSideIcon[2] = {};
    int nSide = 0;
    XTextCtrl* pTurnText = nullptr;
    float fSpeed = 1.0f;
    int bAtEnd = 0;

private:
    int onSpeed0();
    int onSpeed1();
    int onSpeed2();
    int onSpeed3();
    int onSpeed4();
    int pickSpeed(int i);
    void place(XWin* child, int x, int y);
    void enableSpeeds();
};

} // namespace Windows
