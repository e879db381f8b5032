#include "screens/frontend/XPreferencesDialog.h"

#include "screens/frontend/XSettingsEngine.h"
#include "screens/game/XGameMain.h"
#include "ui/XCheckBox.h"
#include "ui/XStdDialog.h"

namespace Windows {


namespace {

const char* const BOX_KEYS[XPreferencesDialog::BOXES] = {"g_050", "g_051", "g_052", "g_053", "g_058",
                                                         "g_054", "g_055", "g_056", "g_057", "g_059"};
// The text-tips flag among the game screen's settings.
const int TEXT_TIPS = 3;

} // namespace

XPreferencesDialog::XPreferencesDialog() : XOriginalDialogBox(FLAGS, nullptr, 694)
{
    enEngineParams p = XSettingsEngine::Get().Current();
    if (!XGameMain::theGameMain) {
        // Outside a game the stored switches are shown; the engine keeps
        // its current ones.
        XSettingsEngine::Get().RestoreGamePlay();
        const enEngineParams stored = XSettingsEngine::Get().Current();
        XSettingsEngine::Get().SetGamePlay(p.DrawFireArrows, p.DrawHitpoints);
        p.DrawFireArrows = stored.DrawFireArrows;
        p.DrawHitpoints = stored.DrawHitpoints;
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
    return pBoxes[index] && pBoxes[index]->GetState() < 2;    // 0, 1: ticked
}

int XPreferencesDialog::onButtonPressed()
{
    XOriginalDialogBox::onButtonPressed();
    if (nResult == 0)
        Store();
    return 0;
}

void XPreferencesDialog::Store()
{
    const int arrows = Ticked(0) ? 1 : 0, hitPoints = Ticked(1) ? 1 : 0;
    if (XGameMain::theGameMain) {
        XSettingsEngine::Get().SetGamePlay(arrows, hitPoints);
        XSettingsEngine::Get().SaveGamePlay();
        const int tips = Ticked(8) ? 1 : 0;
        if (tips != XGameMain::settings[TEXT_TIPS]) {
            XGameMain::settings[TEXT_TIPS] = tips;
            XGameMain::theGameMain->UpdateHelpMessage();
        }
    } else {
        const enEngineParams p = XSettingsEngine::Get().Current();
        XSettingsEngine::Get().SetGamePlay(arrows, hitPoints);
        XSettingsEngine::Get().SaveGamePlay();
        XSettingsEngine::Get().SetGamePlay(p.DrawFireArrows, p.DrawHitpoints);
    }
    XStdDialog::SetDialogState(STDDT_SURE_DISCLOSE, Ticked(2));
    XStdDialog::SetDialogState(STDDT_ENEMY_ACTION, Ticked(3));
    XStdDialog::SetDialogState(STDDT_YOUR_ACTION, Ticked(4));
    XStdDialog::SetDialogState(STDDT_SPENT_NOTHING, Ticked(6));
    XStdDialog::SetDialogState(STDDT_MOVE_QUERY_A, Ticked(7));
    XStdDialog::SetDialogState(STDDT_PHASE_DISCLOSE, Ticked(5));
    XStdDialog::SetDialogState(STDDT_PURCHASE_PLANE, Ticked(9));
    XOriginalDialogBox::SetStateForGroup(GN_TEXT_TIPS, Ticked(8));
}

} // namespace Windows
