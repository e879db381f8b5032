#pragma once
// The country panel at the right panel's top-left corner: the country's
// name, a logo for its allegiance and one for who controls its land, five
// money figures and the indemnity mark.

#include "game/rules/RulesTypes.h"
#include "ui/XWin.h"

namespace Windows {

class enComplexSprite;
class XCountry;
class XGameData;
class XMoneyCtrl;
class XTextCtrlEx;

enum LOGOS : int {
    LOGO_NONE = 0,
    LOGO_HIDDEN_ALLY = 1,       // by colour
    LOGO_DISCLOSED_ALLY = 2,    // by colour
    LOGO_CONTRIBUTION = 3,      // by the colour that paid
    LOGO_MAY_BE_ENEMY = 4,      // by colour
    LOGO_NEUTRAL = 5,
    LOGO_CONTESTED = 6,
    LOGO_DISABLED = 7,
};

class XLogoCtrl : public XWin {
public:
    static constexpr int PICTURES = 11;

    XLogoCtrl();
    ~XLogoCtrl() override;

    const char* GetWindowClassName() override { return "XLogoCtrl"; }
    int onDraw() override;

    void SetLogo(LOGOS logo, COLOR colour);
    // The picture's index for a logo (0..9 the numbered ones, 10 the
    // disabled one), -1 for none.
    static int PictureIndex(LOGOS logo, COLOR colour);
    int GetPictureIndex() const { return nPicture; }

    enComplexSprite* pCurrent = nullptr;
    enComplexSprite* pPictures[PICTURES] = {};

private:
    int nPicture = -1;
};

class XCountryCtrl : public XWin {
public:
    enum { FIGURE_ALL = 0, FIGURE_BANK = 1, FIGURE_DISCLOSURE = 2, FIGURE_GUERILLA = 3,
           FIGURE_DOSE = 4, FIGURE_TURNS = 5, FIGURES = 5 };
    static constexpr unsigned long NAME_COLOUR = 0xFF00;

    XCountryCtrl();
    ~XCountryCtrl() override;

    const char* GetWindowClassName() override { return "XCountryCtrl"; }
    int onDraw() override;

    // Fills the panel for a country id (0: no country) of model.
    void Setup(unsigned country, XGameData* model);
    // figure 0 all, 1..5 one of them; others nothing.
    void SetBlinkingMode(int figure, bool on);
    // 0 stops the blinking; GUERILLA, DISCLOSE and DEPLOYMENT make their
    // money blink; any other phase is refused.
    void SetPhase(GAME_PHASE phase);
    void SetColor(COLOR) {}

    // The allegiance logo's choice for a country of model; may_be_enemy
    // tells whether the country may be the opponent's hidden ally.
    static void AllegianceOf(const XCountry* country, const XGameData* model, LOGOS* logo,
                             COLOR* colour, bool* may_be_enemy);
    static void ControlOf(const XCountry* country, const XGameData* model, LOGOS* logo,
                          COLOR* colour);

    XMoneyCtrl* GetFigure(int i) const { return pMoney[i]; }
    const char* GetName() const { return szName; }
    bool HasIndemnity() const { return bIndemnity != 0; }

    XLogoCtrl* pAllegianceLogo = nullptr;
    XLogoCtrl* pControlLogo = nullptr;
    XMoneyCtrl* pMoney[FIGURES] = {};
    XTextCtrlEx* pName = nullptr;
    enComplexSprite* pIndemnity = nullptr;
    int nIndemnityX = 0, nIndemnityY = 0;
    unsigned long nNameColor = NAME_COLOUR;
    int bIndemnity = 0;

private:
    void setName(const char* text);
    char szName[32] = {};
};

} // namespace Windows
