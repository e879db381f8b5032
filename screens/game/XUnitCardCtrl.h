#pragma once
// The unit card: one unit type's model floating in front of the camera over
// the card, its five key numbers and its description; the previous and next
// buttons (and in the dialog form the arrow keys) page through the types.
// It opens as a modal dialog from the game screen and sits as a page in
// the help viewer's unit encyclopedia.

#include "game/rules/RulesTypes.h"
#include "ui/XDialog.h"

namespace Windows {

class enComplexSprite;
class enEffect;
class XMultiLineCtrl;

// Five rows of an icon, a label and a value for one unit type.
class XMiniInfoCard : public XWin {
public:
    static constexpr int ROWS = 5;
    static constexpr int ROW_STEP = 20;
    static constexpr int LABEL_X = 30, VALUE_X = 165, TEXT_DY = 7;
    static constexpr unsigned long LABEL_COLOUR = 0;
    static constexpr unsigned long VALUE_COLOUR = 0x800000;

    struct Row {
        const char* icon;
        const char* label;
        int value;
    };

    explicit XMiniInfoCard(UNIT_TYPE type);
    ~XMiniInfoCard() override;

    const char* GetWindowClassName() override { return "XMiniInfoCard"; }

    // The rows of a type: hit points, movement in whole hexes, damage,
    // range and cost; all 0 for a type without a record.
    static void RowsOf(UNIT_TYPE type, Row out[ROWS]);
};

class XUnitCardCtrl : public XDialog {
public:
    // The size of the card's backdrop, which holds every control.
    static constexpr int WIDTH = 400, HEIGHT = 400;
    static constexpr int TYPES = 26;
    static constexpr int MINI_X = 165, MINI_Y = 60;
    static constexpr int TEXT_X = 45, TEXT_Y = 195, TEXT_W = 330, TEXT_H = 160;
    static constexpr int PREV_X = 45, OK_X = 145, NEXT_X = 245, BUTTONS_Y = 360;
    // Where the model floats: the pick ray through this point of the card,
    // this far from the camera.
    static constexpr int MODEL_X = 105, MODEL_Y = 125;
    static constexpr float MODEL_DISTANCE = 20.0f;
    static constexpr int MODEL_MATERIAL = 34;
    static constexpr int SPIN_EFFECT = 217;
    static constexpr float SPIN_SPEED = 1.0f;
    // DirectInput key codes the dialog form answers.
    enum : int { KEY_ESCAPE = 1, KEY_ENTER = 0x1C, KEY_SPACE = 0x39, KEY_PAD_ENTER = 0x9C,
                 KEY_LEFT = 0xCB, KEY_RIGHT = 0xCD };

    XUnitCardCtrl(UNIT_TYPE type, bool modal);
    ~XUnitCardCtrl() override;

    const char* GetWindowClassName() override { return "XUnitCardCtrl"; }
    int onDraw() override;
    int onAnyKeyDown() override;
    int onResize() override;

    // Shows the type: new numbers, description and model.
    void SetUnit(UNIT_TYPE type);
    int onOk();
    int onNext();
    int onPrev();

    // The type after (before) one, wrapping within 0..25.
    static UNIT_TYPE NextType(UNIT_TYPE type);
    static UNIT_TYPE PrevType(UNIT_TYPE type);
    // The text-table key of a type's description, "ud_00" to "ud_25".
    static void DescriptionKey(UNIT_TYPE type, char out[8]);
    // The help viewer's maker of its unit page.
    static XWin* MakeHelpPage();
    // Installs MakeHelpPage as the help viewer's maker.
    static void InstallInHelp();

    enComplexSprite* pCardBackground = nullptr;
    // One reference held; none when the type's model cannot be made.
    enEffect* pModel = nullptr;
    XMultiLineCtrl* pText = nullptr;
    XMiniInfoCard* pMiniCard = nullptr;
    UNIT_TYPE nUnitType = U_LBOT;
    bool bModal = false;

private:
    void centre();
    void makeModel();
    void showDescription();
};

} // namespace Windows
