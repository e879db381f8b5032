/*
 * Turns one country's state into what the panel shows. Setup clears both logos, looks the country
 * up, lets AllegianceOf and ControlOf choose a logo and colour each, and then fills the money
 * figures, with -1 standing for nothing to show. XLogoCtrl maps a logo and colour to one of its
 * loaded pictures. The two choosing functions are static and write only to their output arguments,
 * so they can be called without a panel.
 */
#include "screens/game/XCountryCtrl.h"

#include <cstdio>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/render/enComplexSprite.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "include/helpers.h"
#include "screens/game/XMoneyCtrl.h"
#include "screens/game/XRightPanelCtrl.h"
#include "ui/XTextCtrl.h"

namespace Windows {

// ------------------------------------------------------------ XLogoCtrl

XLogoCtrl::XLogoCtrl()
{
    for (int i = 0; i < PICTURES - 1; ++i) {
        char name[16];
        // The number is printed in hex, so i from 0 to 9 gives 8050.tga to 8059.tga. The last slot
        // is loaded separately below.
        std::snprintf(name, sizeof name, "%x.tga", 0x8050 + i);
        pPictures[i] = CreateAlphaSprite(name);
    }
    pPictures[PICTURES - 1] = CreateAlphaSprite("disabled_logo.tga");
    if (pPictures[0])
        rect = {0, 0, int(pPictures[0]->GetWidth()), int(pPictures[0]->GetHeight())};
}

XLogoCtrl::~XLogoCtrl()
{
    // pCurrent only borrows an entry of pPictures, so it is cleared and never released itself.
    pCurrent = nullptr;
    for (enComplexSprite*& p : pPictures)
        SAFE_RELEASE(p);
}

int XLogoCtrl::PictureIndex(LOGOS logo, COLOR colour)
{
    switch (logo) {
    case LOGO_HIDDEN_ALLY:
    case LOGO_DISCLOSED_ALLY:
    case LOGO_CONTRIBUTION:
    // Four logos have a picture pair, GREEN second: LOGO_CONTRIBUTION in GREEN gives (3 - 1) * 2 +
    // 1 = 5. The formula relies on these enum values staying 1 to 4; any colour but GREEN takes
    // the first picture.
    case LOGO_MAY_BE_ENEMY: return (logo - 1) * 2 + (colour == GREEN ? 1 : 0);
    case LOGO_NEUTRAL: return 8;
    case LOGO_CONTESTED: return 9;
    case LOGO_DISABLED: return 10;
    default: return -1;
    }
}

void XLogoCtrl::SetLogo(LOGOS logo, COLOR colour)
{
    nPicture = PictureIndex(logo, colour);
    pCurrent = nPicture >= 0 ? pPictures[nPicture] : nullptr;
}

int XLogoCtrl::onDraw()
{
    if (pCurrent)
        pCurrent->Draw(float(rect.left), float(rect.top));
    return XWin::onDraw();
}

// ------------------------------------------------------------ XCountryCtrl

XCountryCtrl::XCountryCtrl()
{
    // The first two numbers go to the text control's constructor and the last two are its
    // position.
    int name[5];
    XRightPanelCtrl::ReadLayout("country_name_data", name, 5);
    int logos[4];
    XRightPanelCtrl::ReadLayout("panel_logo_pos", logos, 4);
    int money[2 * FIGURES];
    XRightPanelCtrl::ReadLayout("panel_money_pos", money, 2 * FIGURES);
    int indemnity[2];
    XRightPanelCtrl::ReadLayout("indemnity_pos", indemnity, 2);

    // The panel itself takes no clicks: the right panel's buttons lie in
    // its area; only its children are hit.
    rect = {0, 0, 0, 0};

    pName = new XTextCtrlEx("", nNameColor, name[0], name[1], font10,
                            XTextCtrlEx::CENTER_LINES | XTextCtrlEx::CENTER_BLOCK);
    Add(pName);
    pName->MoveTo(name[3], name[4]);
    pControlLogo = new XLogoCtrl();
    Add(pControlLogo);
    pControlLogo->MoveTo(logos[0], logos[1]);
    pAllegianceLogo = new XLogoCtrl();
    Add(pAllegianceLogo);
    pAllegianceLogo->MoveTo(logos[2], logos[3]);
    for (int i = 0; i < FIGURES; ++i) {
        pMoney[i] = new XMoneyCtrl();
        Add(pMoney[i]);
        // The layout holds x, y pairs, so the fifth figure reads entries 8 and 9.
        pMoney[i]->MoveTo(money[2 * i], money[2 * i + 1]);
        pMoney[i]->Set(-1);
    }
    pIndemnity = CreateAlphaSprite("Indemnity.tga");
    // The mark is a sprite and not a child window, so its offset is stored for onDraw to add to
    // the panel's corner.
    nIndemnityX = indemnity[0];
    nIndemnityY = indemnity[1];
}

XCountryCtrl::~XCountryCtrl()
{
    SAFE_RELEASE(pIndemnity);
    while (!win_list.empty()) {
        XPtr<XWin> child = win_list.front();
        if (!child->Remove())
            win_list.pop_front();
    }
}

void XCountryCtrl::setName(const char* text)
{
    // Null becomes an empty name, and anything beyond 31 characters is cut to fit szName.
    std::snprintf(szName, sizeof szName, "%s", text ? text : "");
    if (pName)
        pName->SetText(szName, nNameColor, -1);
}

// The first matching rule wins: disabled, contribution, disclosed ally, the player's own hidden
// ally, and only then the guess about the opponent.
void XCountryCtrl::AllegianceOf(const XCountry* c, const XGameData* model, LOGOS* logo, COLOR* colour,
                                bool* may_be_enemy)
{
    *may_be_enemy = false;
    *colour = NONE;
    const COLOR me = model->player ? model->player->color : NONE;
    const COLOR them = XGameData::GetOpponentColor(me);
    if (c->bDisabled) {
        *logo = LOGO_DISABLED;
        return;
    }
    if (c->WasContributionTakenBy(RED) || c->WasContributionTakenBy(GREEN)) {
        *logo = LOGO_CONTRIBUTION;
        *colour = c->WasContributionTakenBy(RED) ? GREEN : RED;
        return;
    }
    if (c->isDisclosedAlly(me) || c->isDisclosedAlly(them)) {
        *logo = LOGO_DISCLOSED_ALLY;
        *colour = c->isDisclosedAlly(me) ? me : them;
        return;
    }
    if (c->isHiddenAlly(me)) {
        *logo = LOGO_HIDDEN_ALLY;
        *colour = me;
        return;
    }
    // Whether it may be the opponent's hidden ally: compare, for its economy
    // type, the opponent's hidden allies with the countries the player
    // cannot rule out.
    int hiddenAllies[ECON_TYPE_COUNT] = {};
    int candidates[ECON_TYPE_COUNT] = {};
    // Starts at 1 because id 0 means no country. Without a country list both counts stay zero.
    for (int id = 1; id < XCountryList::SLOT_COUNT && model->country_list; ++id) {
        const XCountry* other = (*model->country_list)[id];
        if (!other || other->nEconType < 0 || other->nEconType >= ECON_TYPE_COUNT)
            continue;
        if (other->isHiddenAlly(them))
            ++hiddenAllies[other->nEconType];
        // A candidate is a country that is undisclosed, was not attacked by the opponent and is
        // not the player's ally.
        if (!other->isDisclosed() && !other->WasAttackedBy(them) && !other->isAlly(me))
            ++candidates[other->nEconType];
    }
    // An economy type out of range is counted as type 0 here, though the loop above skips such
    // countries.
    const int type = c->nEconType >= 0 && c->nEconType < ECON_TYPE_COUNT ? c->nEconType : 0;
    *logo = LOGO_NEUTRAL;
    // With 2 hidden allies and 2 candidates of this type there is no doubt left, so a hidden ally
    // is shown as one. With 3 candidates it gets LOGO_MAY_BE_ENEMY, as does a neutral country of
    // that type the opponent has not attacked, so the logo does not give the ally away.
    if (c->isHiddenAlly(them) && candidates[type] == hiddenAllies[type]) {
        *logo = LOGO_HIDDEN_ALLY;
        *colour = them;
    } else if (!c->WasAttackedBy(them) && hiddenAllies[type] >= 1) {
        *logo = LOGO_MAY_BE_ENEMY;
        *colour = them;
        *may_be_enemy = true;
    }
}

void XCountryCtrl::ControlOf(const XCountry* c, const XGameData* model, LOGOS* logo, COLOR* colour)
{
    *colour = NONE;
    if (c->bDisabled) {
        *logo = LOGO_DISABLED;
        return;
    }
    const COLOR me = model->player ? model->player->color : NONE;
    const COLOR them = XGameData::GetOpponentColor(me);
    // Kept as an int because -1 is a possible answer and means contested land. The NONE test stops
    // uncontrolled land from matching when there is no player and me is NONE.
    const int border = c->GetBorderColor(model->logic_map);
    if (border != NONE && (border == me || border == them)) {
        *logo = LOGO_DISCLOSED_ALLY;
        *colour = COLOR(border);
    } else if (border == -1) {
        *logo = LOGO_CONTESTED;
    } else {
        *logo = LOGO_NEUTRAL;
    }
}

void XCountryCtrl::Setup(unsigned id, XGameData* model)
{
    // Cleared before the lookup, so the early return for a missing country leaves no old logo
    // behind.
    pAllegianceLogo->SetLogo(LOGO_NONE, NONE);
    pControlLogo->SetLogo(LOGO_NONE, NONE);
    const XCountry* c = id && model ? model->GetCountry(int(id)) : nullptr;
    if (!c) {
        setName("");
        bIndemnity = 0;
        for (XMoneyCtrl* m : pMoney)
            m->Set(-1);
        return;
    }
    // The mark needs a disclosed country whose disclosure amount is zero; it also decides what the
    // second figure shows.
    bIndemnity = c->isDisclosed() && c->am.amDisclosure == 0 ? 1 : 0;
    setName(c->GetName());

    LOGOS logo;
    COLOR colour;
    bool mayBeEnemy = false;
    AllegianceOf(c, model, &logo, &colour, &mayBeEnemy);
    pAllegianceLogo->SetLogo(logo, colour);
    ControlOf(c, model, &logo, &colour);
    pControlLogo->SetLogo(logo, colour);

    // A disabled country keeps its name and logos but shows no money.
    if (c->bDisabled) {
        for (XMoneyCtrl* m : pMoney)
            m->Set(-1);
        return;
    }
    const COLOR me = model->player ? model->player->color : NONE;
    auto shown = [](int value) { return value == 0 ? -1 : value; };
    pMoney[FIGURE_BANK - 1]->Set(c->isVirgin() || c->nBank == 0 ? -1 : c->nBank);
    // The second figure is shared: the contribution when the indemnity mark is on, the disclosure
    // amount for a possible enemy ally or the player's own secret ally, otherwise nothing. Testing
    // me against NONE keeps a missing player from matching a country without a secret ally.
    int second = 0;
    if (bIndemnity)
        second = c->am.amContribution;
    else if (mayBeEnemy || (me != NONE && c->colSecretAlly == me))
        second = c->am.amDisclosure;
    pMoney[FIGURE_DISCLOSURE - 1]->Set(shown(second));
    pMoney[FIGURE_GUERILLA - 1]->Set(shown(c->am.amGuerilla));
    const int left = c->am.amTotalRevenue;
    const int dose = c->am.amRevenueDoze;
    pMoney[FIGURE_DOSE - 1]->Set(left == 0 ? -1 : dose);
    // Whole turns only: 100 left at 30 a turn shows 3. A zero dose shows 0 and avoids the
    // division, while no revenue left blanks both figures.
    pMoney[FIGURE_TURNS - 1]->Set(left == 0 ? -1 : (dose != 0 ? left / dose : 0));
}

void XCountryCtrl::SetBlinkingMode(int figure, bool on)
{
    if (figure == FIGURE_ALL) {
        for (XMoneyCtrl* m : pMoney)
            m->SetBlinkingMode(on);
    } else if (figure >= 1 && figure <= FIGURES) {
        pMoney[figure - 1]->SetBlinkingMode(on);
    }
}

void XCountryCtrl::SetPhase(GAME_PHASE phase)
{
    // Everything stops first, so the previous phase's figure does not go on blinking, even when
    // the phase is refused.
    SetBlinkingMode(FIGURE_ALL, false);
    switch (int(phase)) {
    case 0: break;
    case GPH_GUERILLA: SetBlinkingMode(FIGURE_GUERILLA, true); break;
    case GPH_DISCLOSE: SetBlinkingMode(FIGURE_DISCLOSURE, true); break;
    case GPH_DEPLOYMENT: SetBlinkingMode(FIGURE_BANK, true); break;
    default: QV_assert_failed("phase has no money", __FILE__, __LINE__); break;
    }
}

int XCountryCtrl::onDraw()
{
    if (bIndemnity && pIndemnity)
        pIndemnity->Draw(float(rect.left + nIndemnityX), float(rect.top + nIndemnityY));
    return XWin::onDraw();
}

} // namespace Windows
