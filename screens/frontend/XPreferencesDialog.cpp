/*
 * Shows ten check boxes for the gameplay switches and stores them when the player confirms. The
 * constructor gathers the starting ticks from the engine's parameters and from the dialog and
 * group states; Store later reads the boxes back by index. With a game on screen the map switches
 * take effect at once. Outside a game they pass through the engine's live parameters just long
 * enough to be loaded or saved, and the live values are then put back.
 */
#include "screens/frontend/XPreferencesDialog.h"

#include "engine/core/framework/enEngine.h"
#include "screens/game/XGameMain.h"
#include "ui/XCheckBox.h"
#include "ui/XStdDialog.h"

namespace Windows {


namespace {

// A key's place here is also its box's index in ticks and in Ticked, so a new order must be
// followed in the constructor and in Store.
const char* const BOX_KEYS[XPreferencesDialog::BOXES] = {"g_050", "g_051", "g_052", "g_053", "g_058",
                                                         "g_054", "g_055", "g_056", "g_057", "g_059"};
// The text-tips flag among the game screen's settings.
const int TEXT_TIPS = 3;

// The map view's fire arrows and hit-point bars, as the engine draws them.
void ShowMapSwitches(int fireArrows, int hitPoints)
{
    enEngine::theEngine->Params.DrawFireArrows = fireArrows;
    enEngine::theEngine->Params.DrawHitpoints = hitPoints;
}

} // namespace

XPreferencesDialog::XPreferencesDialog() : XOriginalDialogBox(FLAGS, nullptr, 694)
{
    enEngine* engine = enEngine::theEngine;
    enEngineParams p = engine->Params;
    if (!XGameMain::theGameMain) {
        // Outside a game the stored switches are shown; the engine keeps
        // its current ones.
        engine->restoreGamePlaySettings();
        // The restore has written into the live Params, so the stored values are taken out before
        // the values saved in p go back.
        const int storedArrows = engine->Params.DrawFireArrows, storedHitPoints = engine->Params.DrawHitpoints;
        ShowMapSwitches(p.DrawFireArrows, p.DrawHitpoints);
        p.DrawFireArrows = storedArrows;
        p.DrawHitpoints = storedHitPoints;
    }
    const bool ticks[BOXES] = {
        p.DrawFireArrows != 0,
        p.DrawHitpoints != 0,
        XStdDialog::isEnabled(STDDT_SURE_DISCLOSE),
        XStdDialog::isEnabled(STDDT_ENEMY_ACTION),
        XStdDialog::isEnabled(STDDT_YOUR_ACTION),
        XStdDialog::isEnabled(STDDT_PHASE_DISCLOSE),
        XStdDialog::isEnabled(STDDT_SPENT_NOTHING),
        XStdDialog::isEnabled(STDDT_MOVE_QUERY_A),
        XOriginalDialogBox::GetStateForGroup(GN_TEXT_TIPS),
        XOriginalDialogBox::GetStateForGroup(GN_PURCHASE_PLANE),
    };
    for (int i = 0; i < BOXES; ++i) {
        pBoxes[i] = new XCheckBox(GetString(BOX_KEYS[i]), ticks[i],
                                  Functor0<int>(this, &XPreferencesDialog::DummyCallback));
        Add(pBoxes[i]);
        pBoxes[i]->MoveTo(rect.left + 60, rect.top + 60 + 30 * i);
    }
}

XPreferencesDialog::~XPreferencesDialog() = default;

bool XPreferencesDialog::Ticked(int index) const
{
    // A missing box and a state of 2 or more both count as not ticked.
    return pBoxes[index] && pBoxes[index]->GetState() < 2;    // 0, 1: ticked
}

int XPreferencesDialog::onButtonPressed()
{
    // The base call comes first because nResult is read right after it; 0 means OK.
    XOriginalDialogBox::onButtonPressed();
    if (nResult == 0)
        Store();
    return 0;
}

void XPreferencesDialog::Store()
{
    const int arrows = Ticked(0) ? 1 : 0, hitPoints = Ticked(1) ? 1 : 0;
    enEngine* engine = enEngine::theEngine;
    if (XGameMain::theGameMain) {
        ShowMapSwitches(arrows, hitPoints);
        engine->saveGamePlaySettings();
        const int tips = Ticked(8) ? 1 : 0;
        if (tips != XGameMain::settings[TEXT_TIPS]) {
            XGameMain::settings[TEXT_TIPS] = tips;
            XGameMain::theGameMain->UpdateHelpMessage();
        }
    } else {
        // The save takes no values and works from Params, so the choice stands there just for the
        // call. With live arrows at 1 and box 0 unticked, Params holds 0 during the save and 1
        // again after it.
        const int keptArrows = engine->Params.DrawFireArrows, keptHitPoints = engine->Params.DrawHitpoints;
        ShowMapSwitches(arrows, hitPoints);
        engine->saveGamePlaySettings();
        ShowMapSwitches(keptArrows, keptHitPoints);
    }
    XStdDialog::SetDialogState(STDDT_SURE_DISCLOSE, Ticked(2));
    XStdDialog::SetDialogState(STDDT_ENEMY_ACTION, Ticked(3));
    XStdDialog::SetDialogState(STDDT_YOUR_ACTION, Ticked(4));
    // These calls do not follow the box order: this message is box 6 and the phase message below
    // is box 5, as in ticks.
    XStdDialog::SetDialogState(STDDT_SPENT_NOTHING, Ticked(6));
    XStdDialog::SetDialogState(STDDT_MOVE_QUERY_A, Ticked(7));
    XStdDialog::SetDialogState(STDDT_PHASE_DISCLOSE, Ticked(5));
    XStdDialog::SetDialogState(STDDT_PURCHASE_PLANE, Ticked(9));
    XOriginalDialogBox::SetStateForGroup(GN_TEXT_TIPS, Ticked(8));
}

} // namespace Windows
