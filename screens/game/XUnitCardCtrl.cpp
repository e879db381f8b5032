/*
 * Shows one unit type at a time as a card with five figures, a scrolling description and a turning
 * 3-D model, and lets the player step through the types. Everything that depends on the type goes
 * through SetUnit, which replaces the figures, the text and the model together; the constructor,
 * onNext and onPrev all end there. The same class serves as a dialog with its own background, OK
 * button and keys, and as a page inside the help, where those are absent. The model is not a child
 * window: onDraw places, advances and renders it itself.
 */
#include "screens/game/XUnitCardCtrl.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enEffectParameters.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "include/helpers.h"
#include "ui/XHelpCtrl.h"
#include "ui/XItems.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XScrData.h"
#include "ui/XScrollBar.h"
#include "ui/XTextCtrl.h"
#include "ui/XTextProc.h"

namespace Windows {

namespace {

const char* const ICONS[XMiniInfoCard::ROWS] = {"8401.tga", "8402.tga", "8400.tga", "8403.tga", "8404.tga"};
const char* const LABELS[XMiniInfoCard::ROWS] = {"tt_01", "tt_02", "tt_03", "tt_04", "tt_05"};
const char* const DESCRIPTION_CHAPTER = "xxx";

// Material colours of the card's model: white diffuse and ambient light.
void lightModel(enTransform* node)
{
    node->ShadingGroup.Material = XUnitCardCtrl::MODEL_MATERIAL;
    // Clearing the whole material first leaves its other colours, specular and emissive, at zero.
    node->ShadingGroup.MaterialColors = D3DMATERIAL8{};
    node->ShadingGroup.MaterialColors.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    node->ShadingGroup.MaterialColors.Ambient = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
}

} // namespace

void XMiniInfoCard::RowsOf(UNIT_TYPE type, Row out[ROWS])
{
    const UNIT* unit = XUnit::Get(type);
    // The values must keep the order of ICONS and LABELS, since all three are joined by index. The
    // movement figure is a tenth of mp, rounded down, so an mp of 35 shows as 3. An unknown type
    // gives five zeros instead of failing.
    const int values[ROWS] = {unit ? unit->hp : 0, unit ? unit->mp / 10 : 0, unit ? unit->wd : 0,
                              unit ? unit->max_wr : 0, unit ? unit->cost : 0};
    for (int i = 0; i < ROWS; ++i)
        out[i] = {ICONS[i], LABELS[i], values[i]};
}

XMiniInfoCard::XMiniInfoCard(UNIT_TYPE type)
{
    Row rows[ROWS];
    RowsOf(type, rows);
    for (int i = 0; i < ROWS; ++i) {
        const int y = i * ROW_STEP;
        auto* icon = new XIcon(rows[i].icon, nullptr);
        Add(icon);
        icon->MoveTo(rect.left, rect.top + y);
        auto* label = new XTextCtrl(GetString(rows[i].label), LABEL_COLOUR, font13);
        Add(label);
        label->MoveTo(rect.left + LABEL_X, rect.top + y + TEXT_DY);
        char number[16];
        std::snprintf(number, sizeof number, "%d", rows[i].value);
        auto* value = new XTextCtrl(number, VALUE_COLOUR, font13);
        Add(value);
        value->MoveTo(rect.left + VALUE_X, rect.top + y + TEXT_DY);
    }
}

XMiniInfoCard::~XMiniInfoCard() = default;

XUnitCardCtrl::XUnitCardCtrl(UNIT_TYPE type, bool modal) : bModal(modal)
{
    rect = {0, 0, WIDTH, HEIGHT};
    // Done before any child is added, because the children are positioned from the corner of rect.
    if (bModal)
        centre();

    XLocalButton* prev = new XLocalButton(Functor0<int>(this, &XUnitCardCtrl::onPrev), "en_prev");
    Add(prev);
    prev->MoveTo(rect.left + PREV_X, rect.top + BUTTONS_Y);
    XLocalButton* next = new XLocalButton(Functor0<int>(this, &XUnitCardCtrl::onNext), "en_next");
    Add(next);
    next->MoveTo(rect.left + NEXT_X, rect.top + BUTTONS_Y);
    if (bModal) {
        XLocalButton* ok = new XLocalButton(Functor0<int>(this, &XUnitCardCtrl::onOk), "mb_ok");
        Add(ok);
        ok->MoveTo(rect.left + OK_X, rect.top + BUTTONS_Y);
        pCardBackground = CreateAlphaSprite("8015.tga");
    }

    pText = new XMultiLineCtrl(TEXT_W, TEXT_H);
    Add(pText);
    pText->MoveTo(rect.left + TEXT_X, rect.top + TEXT_Y);

    // Must come after pText is made, since SetUnit writes the description into it.
    SetUnit(type);
}

XUnitCardCtrl::~XUnitCardCtrl()
{
    SAFE_RELEASE(pCardBackground);
    SAFE_RELEASE(pModel);
}

UNIT_TYPE XUnitCardCtrl::NextType(UNIT_TYPE type)
{
    // Runs in a circle: the last type is followed by type 0, and a value outside the range also
    // restarts at 0. PrevType mirrors this, going from 0, or from outside the range, to the last
    // type.
    return type + 1 >= TYPES || type < 0 ? UNIT_TYPE(0) : UNIT_TYPE(type + 1);
}

UNIT_TYPE XUnitCardCtrl::PrevType(UNIT_TYPE type)
{
    return type - 1 < 0 || type >= TYPES ? UNIT_TYPE(TYPES - 1) : UNIT_TYPE(type - 1);
}

void XUnitCardCtrl::DescriptionKey(UNIT_TYPE type, char out[8])
{
    // Clamping keeps the key on an existing type number: type 5 gives "ud_05", and -1 gives
    // "ud_00".
    const int shown = std::clamp(int(type), 0, TYPES - 1);
    std::snprintf(out, 8, "ud_%02d", shown);
}

void XUnitCardCtrl::SetUnit(UNIT_TYPE type)
{
    nUnitType = type;
    // The old model goes first because makeModel can return early; pModel is then null and onDraw
    // shows the card without a model, not with the previous unit's.
    SAFE_RELEASE(pModel);
    if (pMiniCard) {
        XWin* old = pMiniCard;
        // The member is cleared before Remove, so it does not point at a card that is being taken
        // out.
        pMiniCard = nullptr;
        old->Remove();
    }
    pMiniCard = new XMiniInfoCard(type);
    Add(pMiniCard);
    pMiniCard->MoveTo(rect.left + MINI_X, rect.top + MINI_Y);
    showDescription();
    makeModel();
}

void XUnitCardCtrl::showDescription()
{
    char key[8];
    DescriptionKey(nUnitType, key);
    // ParseData picks its text by chapter name, so the description is wrapped in a chapter of the
    // same name that is asked for below.
    std::string text = std::string("[chapter ") + DESCRIPTION_CHAPTER + "]" + GetString(key) + "[/chapter]";
    XTextProc markup("", TPM_TEXT);
    markup.ChangeText(text.c_str());
    // Empties the control and goes back to the top, scroll bar included; otherwise the new unit's
    // text would be added to the old one or open half way down.
    pText->KillAllItems();
    pText->NewLine();
    pText->SetFirstVisible(0);
    if (XScrollBar* bar = pText->GetScrollBar())
        bar->onPressedFirst();
    markup.ParseData(DESCRIPTION_CHAPTER, pText);
    pText->UpdateMLView();
}

void XUnitCardCtrl::makeModel()
{
    enEngine* engine = enEngine::theEngine;
    const UNIT* unit = XUnit::Get(nUnitType);
    if (!engine || !engine->pEffectsFactory || !unit)
        return;
    pModel = engine->pEffectsFactory->apiAddEffect(EN_EFFECT_TYPE(unit->unit_res_id), nullptr, nullptr);
    if (!pModel)
        return;
    pModel->setLocalPosition(0.0f, 0.0f, 20.0f);
    // The card's own scale from the unit's data is written to each component, so the model keeps
    // its proportions.
    for (float& scale : pModel->ShadingGroup.Extra)
        scale = unit->card_scale;
    lightModel(pModel);
    // Each child part has its own material, so lighting the parent alone would leave the parts
    // with theirs.
    for (enEffect* part : pModel->getChildren())
        if (part)
            lightModel(part);
    // The turning is an effect attached to the model; it advances through the apiUpdate call in
    // onDraw.
    enEffectParameters spin;
    spin.Value1 = SPIN_SPEED;
    pModel->apiAddEffect(SPIN_EFFECT, &spin);
}

int XUnitCardCtrl::onOk()
{
    BreakLoop();
    return 0;
}

int XUnitCardCtrl::onNext()
{
    SetUnit(NextType(nUnitType));
    return 0;
}

int XUnitCardCtrl::onPrev()
{
    SetUnit(PrevType(nUnitType));
    return 0;
}

int XUnitCardCtrl::onAnyKeyDown()
{
    // As a help page the card leaves the keys alone, and has no loop of its own to break.
    if (!bModal)
        return 0;
    if (isKeyDown(KEY_ESCAPE) || isKeyDown(KEY_ENTER) || isKeyDown(KEY_PAD_ENTER) || isKeyDown(KEY_SPACE)) {
        BreakLoop();
        return 1;
    }
    if (isKeyDown(KEY_LEFT)) {
        onPrev();
        return 1;
    }
    if (isKeyDown(KEY_RIGHT)) {
        onNext();
        return 1;
    }
    return 0;
}

void XUnitCardCtrl::centre()
{
    const XScrData* screen = XScrData::GetScreenData();
    // On a screen smaller than the card this gives a negative corner, and the card overhangs
    // equally on both sides, give or take a pixel.
    MoveTo((screen->screenWidth - WIDTH) / 2, (screen->screenHeight - HEIGHT) / 2);
}

int XUnitCardCtrl::onResize()
{
    if (bModal)
        centre();
    return 0;
}

int XUnitCardCtrl::onDraw()
{
    if (pCardBackground)
        pCardBackground->Draw(float(rect.left), float(rect.top));
    // Background, then child controls, then the model: each is drawn over the one before.
    XWin::onDraw();
    enEngine* engine = enEngine::theEngine;
    enCamera* camera = engine ? engine->pMainCamera : nullptr;
    if (!pModel || !camera)
        return 0;
    D3DXVECTOR3 direction, eye;
    // Takes the direction from the camera through a fixed point of the card and sets the model at
    // a fixed distance along it. Recomputed every frame, this holds the model at the same place on
    // the card however the camera moves or turns.
    camera->apiGetClickDirection(&direction, rect.left + MODEL_X, rect.top + MODEL_Y);
    camera->getWorldPosition(&eye);
    pModel->setLocalPosition(eye.x + MODEL_DISTANCE * direction.x, eye.y + MODEL_DISTANCE * direction.y,
                             eye.z + MODEL_DISTANCE * direction.z);
    // Limits the step after a long frame so that the model does not jump: with a cap of 0.2, a
    // scaled frame time of 1.5 advances it by 0.2 only.
    const float cap = engine->pTimer ? engine->pTimer->fMaxDelta : 0.2f;
    pModel->apiUpdate(std::min(enTimer::m_lastFrameDelta * enTimer::TimeScale, cap));
    pModel->apiRenderEffect();
    return 0;
}

XWin* XUnitCardCtrl::MakeHelpPage()
{
    return new XUnitCardCtrl(U_LBOT, false);
}

void XUnitCardCtrl::InstallInHelp()
{
    // Has to run before the help is to show a unit card, as the help gets its page through this
    // pointer.
    XHelpCtrl::makeUnitCard = &XUnitCardCtrl::MakeHelpPage;
}

} // namespace Windows
