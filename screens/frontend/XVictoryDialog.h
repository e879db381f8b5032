#pragma once
// The end-of-game screen: a framed picture of the outcome for the player's
// race, the score after a victory, a row of the buttons the caller asks
// for, the outcome sound played to its end before the screen shows, then
// the victory or defeat music until the screen goes.

#include "game/rules/RulesTypes.h"
#include "ui/XDialog.h"

namespace Windows {

class enComplexSprite;

class XVictoryDialog : public XDialog {
public:
    static constexpr int WIDTH = 590, HEIGHT = 512;
    static constexpr int BUTTONS_Y = 390;
    static constexpr int BUTTON_GAP = 20;
    static constexpr int SCORE_X = 383, SCORE_Y = 64;
    static constexpr int PICTURE_X = 44, PICTURE_Y = 55;
    // The standard dialog's button that confirms finishing the opponent.
    static constexpr int FINISH_THEM_BUTTON = 12;
    // The balance that wins a deathmatch, as the question shows it.
    static constexpr int WINNING_BALANCE = 300;

    // buttons: bits of XGameMain's VB_ values; score < 0 shows none.
    XVictoryDialog(int buttons, RACE race, bool victory, int score);
    ~XVictoryDialog() override;

    const char* GetWindowClassName() override { return "XVictoryDialog"; }
    int onDraw() override;
    int onResize() override;

    int onSaveReplay();
    int onStats();
    int onPlayAgaing();
    int onContinue();
    int onPlayNext();
    int onRevenge();
    int onExit();

    // The outcome picture of a race and an outcome.
    static const char* OutcomePicture(RACE race, bool victory);
    // The question before finishing the opponent, for the two strengths.
    static void FinishThemText(int own, int enemy, char* out, int size);

    enComplexSprite* pLeft = nullptr;
    enComplexSprite* pRight = nullptr;
    enComplexSprite* pOutcome = nullptr;
    // What the caller asked for.
    int nButtons;
    int nScore;

private:
    void Close(int result);
    void Centre();
};

// An invisible modal wait for a sound effect to end.
class XInvisiblePlayingDialog : public XDialog {
public:
    explicit XInvisiblePlayingDialog(int effect) : nEffect(effect) {}

    const char* GetWindowClassName() override { return "XInvisiblePlayingDialog"; }
    int onDraw() override { return 0; }
    // Ends the loop once the effect neither plays nor waits.
    int Run() override;

    int nEffect;
};

} // namespace Windows
