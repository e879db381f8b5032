/*
 * Builds the end-of-game dialog in its constructor, which also waits out the outcome sound in a
 * nested modal loop before the music starts, so constructing it can block for the length of that
 * sound. Buttons come from a table that pairs a bit of the caller's mask with a text key and a
 * handler. Handlers that end the dialog go through Close, which leaves the chosen VB_ value in
 * nResult; replay saving and statistics return with the dialog still open.
 */
#include "screens/frontend/XVictoryDialog.h"

#include <cstdio>
#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/sound/enSoundController.h"
#include "game/rules/XGameData.h"
#include "include/helpers.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XStatsCtrlDialog.h"
#include "ui/XLocalButton.h"
#include "ui/XScrData.h"
#include "ui/XScroll.h"
#include "ui/XStdDialog.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

const unsigned long SCORE_COLOUR = 0xFFFFFF;
const int VICTORY_SOUND = 621;
const int DEFEAT_SOUND = 609;

// The buttons from left to right.
struct BUTTON_ROW {
    int bit;
    const char* key;
    int (XVictoryDialog::*handler)();
};
// Table order is screen order, so moving an entry moves its button. VB_EXIT and VB_OK share a
// handler, and a click on either gives the result VB_EXIT.
const BUTTON_ROW button_rows[] = {
    {XGameMain::VB_SAVE_REPLAY, "vs_save_replay", &XVictoryDialog::onSaveReplay},
    {XGameMain::VB_STATISTICS, "vs_statistics", &XVictoryDialog::onStats},
    {XGameMain::VB_PLAY_AGAIN, "vs_play_again", &XVictoryDialog::onPlayAgaing},
    {XGameMain::VB_CONTINUE, "vs_finish_them", &XVictoryDialog::onContinue},
    {XGameMain::VB_PLAY_NEXT, "vs_playnext", &XVictoryDialog::onPlayNext},
    {XGameMain::VB_REVENGE, "igm_revenge", &XVictoryDialog::onRevenge},
    {XGameMain::VB_EXIT, "vs_exit", &XVictoryDialog::onExit},
    {XGameMain::VB_OK, "mb_ok", &XVictoryDialog::onExit},
};

enSoundController* soundController()
{
    enEngine* engine = enEngine::theEngine;
    return engine ? engine->pSoundController : nullptr;
}

} // namespace

// After a defeat nScore is -1 whatever score was passed, matching the score text, which needs both
// a victory and a score of at least 0.
XVictoryDialog::XVictoryDialog(int buttons, RACE race, bool victory, int score)
    : nButtons(buttons), nScore(victory ? score : -1)
{
    rect = {0, 0, WIDTH, HEIGHT};
    nResult = 0;
    if (score >= 0 && victory) {
        const char* label = TestString("score");
        QV_ASSERT(label && "score");
        char text[160];
        std::snprintf(text, sizeof text, "%s %d", label ? label : "", score);
        auto* scoreText = new XTextCtrl(text, SCORE_COLOUR, font24);
        Add(scoreText);
        scoreText->MoveTo(rect.left + SCORE_X, rect.top + SCORE_Y);
    }
    pLeft = CreateAlphaSprite("801A.tga");
    pRight = CreateAlphaSprite("801B.tga");
    pOutcome = CreateAlphaSprite(OutcomePicture(race, victory));

    // Two passes are needed: the left edge of the first button depends on the summed widths of the
    // whole row.
    std::vector<XLocalButton*> row;
    int widths = 0;
    for (const BUTTON_ROW& b : button_rows) {
        if (!(buttons & b.bit))
            continue;
        auto* button = new XLocalButton(Functor0<int>(this, b.handler), b.key);
        Add(button);
        row.push_back(button);
        widths += button->rect.Width();
    }
    const int n = int(row.size());
    // n buttons have n - 1 gaps, hence the one gap added back. Three buttons of 100 give (590 -
    // 300 - 60 + 20) / 2 = 125; they stand at 125, 245 and 365 and end at 465, leaving 125 on the
    // right too.
    int x = (WIDTH - widths - BUTTON_GAP * n + BUTTON_GAP) / 2;
    for (XLocalButton* button : row) {
        button->MoveTo(rect.left + x, rect.top + BUTTONS_Y);
        x += button->rect.Width() + BUTTON_GAP;
    }

    // Nothing else happens until the outcome sound has ended.
    const int sound = victory ? VICTORY_SOUND : DEFEAT_SOUND;
    // The wait must use the value PlaySoundEffect returns, which may differ from the sound number;
    // the number itself serves only when there is no game screen.
    int effect = sound;
    if (XGameMain::theGameMain)
        effect = XGameMain::theGameMain->PlaySoundEffect(sound);
    if (enSoundController* c = soundController(); c && c->isEffectPlayedQueued(effect))
        (new XInvisiblePlayingDialog(effect))->DoModal(true);
    StartStoryMusic(victory ? "victory.ogg" : "defeat.ogg");

    Centre();
}

XVictoryDialog::~XVictoryDialog()
{
    if (enSoundController* c = soundController())
        c->flushPlayList();
    SAFE_RELEASE(pLeft);
    SAFE_RELEASE(pRight);
    SAFE_RELEASE(pOutcome);
}

const char* XVictoryDialog::OutcomePicture(RACE race, bool victory)
{
    // Only ALIENS have pictures of their own; any other race value gets the second pair.
    if (race == ALIENS)
        return victory ? "801E.tga" : "801F.tga";
    return victory ? "801C.tga" : "801D.tga";
}

int XVictoryDialog::onDraw()
{
    // The outcome picture goes first so that the two frame pieces, then the child windows, are
    // drawn over it.
    if (pOutcome)
        pOutcome->Draw(float(rect.left + PICTURE_X), float(rect.top + PICTURE_Y));
    if (pLeft)
        pLeft->Draw(float(rect.left), float(rect.top));
    // The right piece starts 512 pixels in and covers the last 78 of the 590.
    if (pRight)
        pRight->Draw(float(rect.left + 512), float(rect.top));
    return XWin::onDraw();
}

int XVictoryDialog::onResize()
{
    Centre();
    return 1;
}

void XVictoryDialog::Centre()
{
    // On an 800 x 600 screen this gives (105, 44).
    const XScrData* screen = XScrData::GetScreenData();
    MoveTo((screen->screenWidth - WIDTH) / 2, (screen->screenHeight - HEIGHT) / 2);
}

void XVictoryDialog::Close(int result)
{
    nResult = result;
    BreakLoop();
}

int XVictoryDialog::onSaveReplay()
{
    if (XGameMain::theGameMain)
        XGameMain::theGameMain->onCreateReplay();
    return 1;
}

int XVictoryDialog::onStats()
{
    if (XGameMain::theGameMain && XGameMain::theGameMain->pGameData)
        (new XStatsCtrlDialog(false))->DoModal(true);
    return 1;
}

int XVictoryDialog::onPlayAgaing()
{
    Close(XGameMain::VB_PLAY_AGAIN);
    return 1;
}

// Writes own strength as a whole percentage of the enemy's, followed by the winning balance, into
// out, cut to size. 3 against 2 gives 150. The division drops fractions, so 2 against 3 gives 66.
void XVictoryDialog::FinishThemText(int own, int enemy, char* out, int size)
{
    // Two empty sides count as equal and show 100 rather than 0.
    if (own == 0 && enemy == 0)
        own = enemy = 1;
    // An enemy of 0 is treated as 1: own 4 gives 400.
    const int balance = enemy != 0 ? own * 100 / enemy : own * 100;
    std::snprintf(out, size_t(size), XWin::GetFormatString("tip_043", "%d%d"), balance, WINNING_BALANCE);
}

int XVictoryDialog::onContinue()
{
    // These zeros stay when there is no game data, and the question then shows a balance of 100.
    int own = 0, enemy = 0;
    XGameMain* game = XGameMain::theGameMain;
    if (game && game->pGameData)
        game->pGameData->GetCCs(game->pGameData->player->color, own, enemy, true);
    char text[512];
    FinishThemText(own, enemy, text, sizeof text);
    const int answer = game ? game->MessageBoxA(STDDT_FINISH_THEM, text, nullptr)
                            : XStdDialog::Show(STDDT_FINISH_THEM, text);
    // Any other answer leaves the dialog open with nResult untouched.
    if (answer == FINISH_THEM_BUTTON)
        Close(XGameMain::VB_CONTINUE);
    return 1;
}

int XVictoryDialog::onPlayNext()
{
    Close(XGameMain::VB_PLAY_NEXT);
    return 1;
}

int XVictoryDialog::onRevenge()
{
    Close(XGameMain::VB_REVENGE);
    return 1;
}

int XVictoryDialog::onExit()
{
    Close(XGameMain::VB_EXIT);
    return 1;
}

int XInvisiblePlayingDialog::Run()
{
    enSoundController* c = soundController();
    // The loop is broken only once it is running. A missing sound controller ends the wait at
    // once, since nothing could then report the effect as finished.
    if (inModalLoop && (!c || !c->isEffectPlayedQueued(nEffect)))
        BreakLoop();
    return 0;
}

} // namespace Windows
