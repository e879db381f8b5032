#pragma once
// The game screen's right panel: the phase caption, the country panel, the
// card of the hovered or selected unit and the buttons to end the phase,
// undo, roll a unit back, open the statistics and the in-game menu. It sits
// in the screen's bottom-right corner while the player acts.

#include "game/rules/RulesTypes.h"
#include "ui/XWin.h"

namespace Windows {

class enComplexSprite;
class enString;
class XCountryCtrl;
class XLocalButton;
class XUnit;
class XUnitCtrl;

class XRightPanelCtrl : public XWin {
public:
    // The button state that disables it.
    static const int END_PHASE_DISABLED = 3;

    XRightPanelCtrl();
    ~XRightPanelCtrl() override;

    const char* GetWindowClassName() override { return "XRightPanelCtrl"; }
    int onDraw() override;
    // The panel's bottom-right corner on the screen's.
    int onResize() override;

    // The caption and the end button for the phase on screen.
    void UpdatePhase();
    // Ends the phase on screen (the button, Space and the automatic press).
    int onEndButtonPressed();

    void ShowUndo();
    void HideUndo();
    bool IsUndoEnabled() const;
    void ShowRollBack();
    void HideRollBack();
    bool IsRollBackEnabled() const;
    bool IsEndPhaseEnabled() const;
    void SetEndPhaseState(int state);
    int GetEndPhaseState() const;

    // The card of unit; with null the selected aircraft's, or no card when
    // no aircraft is selected.
    void ShowUnitInfo(XUnit* unit);
    void SetColor(COLOR) {}

    // Reads a layout record's numbers; the ones missing stay 0.
    static void ReadLayout(const char* key, int* out, int count);

    // The caption's left edge: centred in its box, halving towards zero.
    int CaptionLeft() const;
    // The caption's text ("" when none).
    const char* GetCaption() const { return szCaption; }
    XCountryCtrl* GetCountryCtrl() const { return pCountryCtrl; }
    XUnitCtrl* GetUnitCtrl() const { return pUnitCtrl; }
    XLocalButton* GetEndButton() const { return pEndButton; }
    XLocalButton* GetUndoButton() const { return pUndoButton; }
    XLocalButton* GetRollbackButton() const { return pRollbackButton; }

    enComplexSprite* pBackground = nullptr;
    enString* pPhaseCaption = nullptr;
    int nPhaseX = 0, nPhaseY = 0, nPhaseWidth = 0;
    unsigned nPhaseColor = 0;
    int nUnitInfoX = 0, nUnitInfoY = 0;
    XLocalButton* pUndoButton = nullptr;
    XLocalButton* pRollbackButton = nullptr;
    XLocalButton* pEndButton = nullptr;
    XUnitCtrl* pUnitCtrl = nullptr;
    XCountryCtrl* pCountryCtrl = nullptr;

private:
    void setCaption(const char* text);
    int onUndo();
    int onRollback();
    int onStats();
    int onMenu();

    char szCaption[64] = {};
    int nWidth = 0, nHeight = 0;
};

} // namespace Windows
