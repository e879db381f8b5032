/*
 * Shows a transport's load, a carrier's planes or a capital's garrison as a strip of cells by the
 * mouse and hands over the one picked. Either Show builds the cells and places the panel. A cell
 * reports its index, with flags for an empty cell or a right click, to OnSelectItem, and ValueOf
 * turns the index into a unit id or, at 0 and below, a plane. The index is the sole link between
 * cell and unit, so the order in which Show adds cells must match ValueOf.
 */
#include "screens/game/XPassangersInfoCtrl.h"

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enComplexSprite.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XLogicMap.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XRightPanelCtrl.h"
#include "ui/XScrData.h"

namespace Windows {

namespace {

// Ordered as Mark() numbers them.
const char* const MARKS[3] = {"8126.tga", "8127.tga", "8128.tga"};
const char* const BACKGROUNDS[3] = {"8021.tga", "8022.tga", "8023.tga"};
// Indexed, like BACKGROUNDS, by the cell count minus MIN_CELLS; a further panel size needs an
// entry in both.
const int WIDTHS[3] = {245, 327, 404};

XGameData* currentGame()
{
    return XGameMain::theGameMain ? XGameMain::theGameMain->pGameData : nullptr;
}

// The unit of the current game with that id; a missing one is logged.
XUnit* unitOf(int value)
{
    // Values of 0 and below stand for planes or nothing, so they give null without a log entry.
    XGameData* game = currentGame();
    if (value < 1 || !game)
        return nullptr;
    XUnit* unit = game->GetUnit(unsigned(value));
    if (!unit)
        XSmartLog::WriteError("The passenger panel names unit %d, which the game does not hold.", value);
    return unit;
}

bool isCarrier(const XUnit* unit)
{
    return unit && (unit->GetType() == U_CARRIER || unit->GetType() == U_CARRIER_A);
}

// The action states of a base's occupied slots, in slot order.
template <class Strip>
int collectStates(const unsigned char* actions, const Strip* strips, int slots, int out[])
{
    // Closes the gaps between occupied slots: strips {7, 0, 9} with actions {1, 2, 0} give {1, 0}
    // and a count of 2. The output needs room for all the slots.
    int n = 0;
    for (int i = 0; i < slots; ++i)
        if (strips[i])
            out[n++] = actions[i];
    return n;
}

} // namespace

// ------------------------------------------------------------ XSelectDesantButton

XSelectDesantButton::XSelectDesantButton(const UNIT* type, int index, Functor1<int, int> select,
                                         Functor1<int, int> in, Functor1<int, int> out, bool enabled,
                                         int state, bool empty)
    : onSelect(std::move(select)), onMouseInHandler(std::move(in)), onMouseOutHandler(std::move(out)),
      pType(type), nIndex(index), bEnabled(enabled), nState(state), bEmpty(empty)
{
    pFace = CreateAlphaSprite(type ? type->icon.c_str() : "");
    for (int i = 0; i < 3; ++i)
        pMarks[i] = CreateAlphaSprite(MARKS[i]);
    // An empty cell takes its size from the face too; it isn't drawn but still answers the mouse.
    rect = {0, 0, int(pFace->GetWidth()), int(pFace->GetHeight())};
}

XSelectDesantButton::~XSelectDesantButton()
{
    SAFE_RELEASE(pFace);
    for (enComplexSprite*& m : pMarks)
        SAFE_RELEASE(m);
}

// Chooses the picture for the corner, -1 for none. States 1 and 2 show their own mark whether
// enabled or not; state 0 shows mark 0 only on a disabled cell.
int XSelectDesantButton::Mark() const
{
    if (bEmpty)
        return -1;
    if (nState == 1 || nState == 2)
        return nState;
    if (!bEnabled && nState == 0)
        return 0;
    return -1;
}

int XSelectDesantButton::onDraw()
{
    if (bEmpty)
        return XWin::onDraw();
    if (pFace)
        pFace->Draw(float(rect.left), float(rect.top));
    const int mark = Mark();
    if (mark >= 0 && pMarks[mark] && pMarks[0]) {
        const float w = pMarks[0]->GetWidth(), h = pMarks[0]->GetHeight();
        // The offset uses mark 0's size for each mark, so they all start at the same point. With
        // the cell at 100, a face 80 wide and a mark of 16, that is 100 + 80 - 16 - 10 = 154.
        pMarks[mark]->Draw(float(rect.left) + pFace->GetWidth() - w - 10.0f,
                           float(rect.top) + pFace->GetHeight() - h - 12.0f);
    }
    return XWin::onDraw();
}

int XSelectDesantButton::onLeftButtonDown(XPoint*)
{
    // A press counts only from idle or over, so a second button pressed while the first is held
    // changes nothing.
    if (nMouseState == MOUSE_IDLE || nMouseState == MOUSE_OVER)
        nMouseState = MOUSE_LEFT;
    return 0;
}

int XSelectDesantButton::onLeftButtonUp(XPoint*)
{
    // The release must follow a press on this same cell. Leaving the cell resets the state, so
    // dragging off and back cancels the click.
    if (nMouseState != MOUSE_LEFT)
        return 0;
    nMouseState = MOUSE_IDLE;
    // The handler may replace the panel's cells, this one with them.
    XPtr<XWin> self = this;
    // Called through a local copy, so the call doesn't lean on the cell's own member while the
    // cells are being replaced.
    const Functor1<int, int> handler = onSelect;
    handler(bEmpty ? (nIndex | EMPTY_FLAG) : nIndex);
    return 0;
}

int XSelectDesantButton::onRightButtonDown(XPoint*)
{
    if (nMouseState == MOUSE_IDLE || nMouseState == MOUSE_OVER)
        nMouseState = MOUSE_RIGHT;
    return 0;
}

int XSelectDesantButton::onRightButtonUp(XPoint*)
{
    if (nMouseState != MOUSE_RIGHT)
        return 0;
    nMouseState = MOUSE_IDLE;
    XPtr<XWin> self = this;
    const Functor1<int, int> handler = onSelect;
    // EMPTY_FLAG isn't added here, so a right click on an empty cell also reaches the branch that
    // drops the selection.
    handler(nIndex | RIGHT_FLAG);
    return 0;
}

int XSelectDesantButton::onMouseIn()
{
    if (nMouseState == MOUSE_IDLE)
        nMouseState = MOUSE_OVER;
    // An empty cell has no unit to describe, so the right panel goes back to the selected one.
    if (bEmpty)
        onMouseOutHandler(nIndex);
    else
        onMouseInHandler(nIndex);
    return 0;
}

int XSelectDesantButton::onMouseOut()
{
    nMouseState = MOUSE_IDLE;
    onMouseOutHandler(nIndex);
    return 0;
}

// ------------------------------------------------------------ XPassangersInfoCtrl

XPassangersInfoCtrl::XPassangersInfoCtrl(XGameData*, Functor1<int, int> select) : onSelect(std::move(select))
{
    for (int i = 0; i < 3; ++i)
        pBackground[i] = CreateAlphaSprite(BACKGROUNDS[i]);
    SizeSet(MIN_CELLS);
}

XPassangersInfoCtrl::~XPassangersInfoCtrl()
{
    ClearButtons();
    for (enComplexSprite*& b : pBackground)
        SAFE_RELEASE(b);
}

void XPassangersInfoCtrl::Invalidate()
{
    // The cells go first, while the panel they belong to is still valid.
    ClearButtons();
    XDialog::Invalidate();
}

int XPassangersInfoCtrl::WidthFor(int cells)
{
    return cells >= MIN_CELLS && cells <= MAX_CELLS ? WIDTHS[cells - MIN_CELLS] : 0;
}

// Keeps the top left corner and moves the other two edges. A count out of range is asserted and
// then clamped, so nCells stays usable as an index into the pictures.
void XPassangersInfoCtrl::SizeSet(int cells)
{
    if (!(cells >= MIN_CELLS && cells < 6)) {
        QV_assert_failed("nCells >= nMinCells && nCells < 6", __FILE__, __LINE__);
        cells = cells < MIN_CELLS ? MIN_CELLS : MAX_CELLS;
    }
    nCells = cells;
    rect.right = rect.left + WidthFor(cells);
    rect.bottom = rect.top + HEIGHT;
}

void XPassangersInfoCtrl::ClearButtons()
{
    for (XSelectDesantButton* cell : lstCells) {
        // An added cell is taken out of its parent; one that was never placed has no parent and is
        // invalidated directly.
        if (cell->parent)
            cell->Remove();
        else if (cell->isValid)
            cell->Invalidate();
    }
    lstCells.clear();
}

void XPassangersInfoCtrl::addCell(const UNIT* type, int index, bool enabled, int state, bool empty)
{
    lstCells.push_back(new XSelectDesantButton(type, index, Functor1<int, int>(this, &XPassangersInfoCtrl::OnSelectItem),
                                               Functor1<int, int>(this, &XPassangersInfoCtrl::OnUnitMouseIn),
                                               Functor1<int, int>(this, &XPassangersInfoCtrl::OnUnitMouseOut),
                                               enabled, state, empty));
}

// Cell 0 is the transport itself and its load follows from cell 1. The old cells are cleared
// first, so the panel can be refilled while it is open.
int XPassangersInfoCtrl::Show(XUnit* transport)
{
    if (!transport) {
        QV_assert_failed("transport", __FILE__, __LINE__);
        return 0;
    }
    bCityMode = false;
    ClearButtons();
    pTransport = transport;
    XGameData* game = currentGame();
    if (isCarrier(transport)) {
        SizeSet(MAX_CELLS);
        // The 1 added is the carrier's own cell: two planes make nOccupied 3.
        nOccupied = (game ? game->GetPlanesTotalForBase(transport->GetID()) : 0) + 1;
    } else {
        nOccupied = transport->GetLoadedUnitCount() + 1;
        const int capacity = transport->m_info ? transport->m_info->capacity : 0;
        SizeSet(capacity + 1);
    }
    addCell(transport->m_info, 0, true, 0, false);
    if (isCarrier(transport)) {
        // Zeroed, so cells beyond the last plane get state 0.
        int states[MAX_CARRIER_PLANES] = {};
        collectStates(transport->nPlanesAction, transport->bStrip, MAX_CARRIER_PLANES, states);
        const UNIT* plane = XUnit::Get(transport->GetColor() == RED ? U_FIGHTER_A : U_FIGHTER);
        // Cells are made for free places too. With two planes nOccupied - 1 is 2, so k = 0 and 1
        // are filled and k = 2 is the first empty one.
        for (int k = 0; k < MAX_CARRIER_PLANES; ++k)
            addCell(plane, k + 1, states[k] == 0, states[k], k >= nOccupied - 1);
    } else {
        for (int i = 1; i < nCells; ++i) {
            // A passenger that can't be found makes its cell empty instead of shifting the later
            // ones, which would break ValueOf. The transport's own record then supplies the face
            // and thus the size.
            XUnit* passenger = i < nOccupied ? unitOf(transport->GetLoaded(i - 1)) : nullptr;
            const bool empty = i >= nOccupied || !passenger;
            addCell(passenger ? passenger->m_info : transport->m_info, i,
                    passenger && passenger->GetMP(0) >= MIN_MP, 0, empty);
        }
    }
    ShowButtons();
    return 1;
}

// Cell 0 is the unit standing in the capital, if there is one, and the planes follow. Without a
// unit the planes start at cell 0.
int XPassangersInfoCtrl::Show(unsigned countryIndex)
{
    ClearButtons();
    XGameData* game = currentGame();
    XCountry* country = game ? game->GetCountry(int(countryIndex)) : nullptr;
    pCountry = country;
    nCountryIndex = countryIndex;
    if (!country) {
        QV_assert_failed("country", __FILE__, __LINE__);
        return 0;
    }
    QV_ASSERT(country->capital.capital_size == 1);
    nPlanesInCity = game->GetPlanesNumber(int(countryIndex));
    QV_ASSERT(nPlanesInCity);
    const XPOS& hex = country->capital.capital_position[0];
    XUnit* inCity = game->logic_map ? game->logic_map->GetUnit(hex.x, hex.y) : nullptr;
    bUnitInCity = inCity != nullptr;
    // With a unit and two planes this is 3: cell 0 holds the unit, cells 1 and 2 the planes, and
    // any further cell is empty.
    nOccupied = (bUnitInCity ? 1 : 0) + nPlanesInCity;
    SizeSet(MIN_CELLS + (bUnitInCity ? 1 : 0));
    bCityMode = true;
    pTransport = nullptr;
    QV_ASSERT(country->colCapitalColor != NONE);
    int first = 0;
    if (inCity) {
        addCell(inCity->m_info, 0, true, 0, false);
        first = 1;
    }
    int states[CAPITAL_STRIPS] = {};
    collectStates(country->capital.nPlanesAction, country->capital.bStrip, MAX_CITY_PLANES, states);
    const UNIT* plane = XUnit::Get(country->colCapitalColor == RED ? U_FIGHTER_A : U_FIGHTER);
    // i counts cells and k counts planes; they differ by 1 when a unit holds cell 0.
    for (int i = first, k = 0; i < nCells; ++i, ++k)
        addCell(plane, i, states[k] == 0, states[k], i >= nOccupied);
    ShowButtons();
    return 1;
}

int XPassangersInfoCtrl::GetRightLimit(int y) const
{
    const XScrData* screen = XScrData::GetScreenData();
    XRightPanelCtrl* panel = XGameMain::theGameMain ? XGameMain::theGameMain->pRightPanel : nullptr;
    const int width = panel ? panel->rect.Width() : 0;
    int info[1];
    XRightPanelCtrl::ReadLayout("unit_info_data", info, 1);
    // y is the panel's lower edge. With a screen of 1024, a right panel of 200 and an info value
    // of 40, the limit is 824 above the bottom strip and 864 within it.
    return y < screen->screenHeight - BOTTOM_STRIP ? screen->screenWidth - width
                                                   : screen->screenWidth - width + info[0];
}

int XPassangersInfoCtrl::GetBottomLimit(int x) const
{
    const XScrData* screen = XScrData::GetScreenData();
    XRightPanelCtrl* panel = XGameMain::theGameMain ? XGameMain::theGameMain->pRightPanel : nullptr;
    const int width = panel ? panel->rect.Width() : 0;
    int info[1];
    XRightPanelCtrl::ReadLayout("unit_info_data", info, 1);
    // The counterpart of GetRightLimit: x is the panel's right edge, and the whole height is open
    // only left of the same border.
    return x < screen->screenWidth - width + info[0] ? screen->screenHeight
                                                     : screen->screenHeight - BOTTOM_STRIP;
}

// Prefers the place above and left of the mouse and flips an axis that would start below 0: a
// panel 245 wide with the mouse at x = 100 goes to its right.
void XPassangersInfoCtrl::PlaceAt(int mx, int my)
{
    const int w = rect.Width(), h = rect.Height();
    QV_ASSERT(h < 250);
    int x = mx - w - GAP;
    if (x < 0)
        x = mx + GAP;
    int y = my - h - GAP;
    if (y < 0)
        y = my + GAP;
    // Asked after the flips, because each limit depends on where the opposite edge ended up.
    const int right = GetRightLimit(y + h);
    const int bottom = GetBottomLimit(x + w);
    // One axis at most is corrected, the horizontal one first.
    if (right < x + w)
        x = right - w - GAP;
    else if (bottom < y + h)
        y = bottom - h - GAP;
    MoveTo(x, y);
    int k = 0;
    for (XSelectDesantButton* cell : lstCells) {
        // Cells are added once, on the first placing; a later call just moves them. Their
        // positions are absolute, so they are set again whenever the panel moves.
        if (!cell->parent)
            Add(cell, false);
        cell->MoveTo(x + CELL_X + CELL_STEP * k, y + CELL_Y);
        ++k;
    }
}

void XPassangersInfoCtrl::ShowButtons()
{
    // Without an engine or input the mouse counts as being at 0, 0.
    int mx = 0, my = 0;
    if (enEngine::theEngine && enEngine::theEngine->pInput) {
        mx = int(enEngine::theEngine->pInput->Mouse.x);
        my = int(enEngine::theEngine->pInput->Mouse.y);
    }
    PlaceAt(mx, my);
}

// Must mirror the cell order of both Show methods. In a city with a unit, index 0 gives its id,
// index 1 gives 0 and index 2 gives -1; without a unit, indexes 0, 1 and 2 give 0, -1 and -2. On a
// carrier the planes start at -1, since cell 0 is the carrier. A plane's number is its place among
// the occupied slots, not the slot itself.
int XPassangersInfoCtrl::ValueOf(int index) const
{
    if (bCityMode) {
        if (index == 0) {
            if (!bUnitInCity || !pCountry || !currentGame() || !currentGame()->logic_map)
                return 0;
            const XPOS& hex = pCountry->capital.capital_position[0];
            XUnit* unit = currentGame()->logic_map->GetUnit(hex.x, hex.y);
            return unit ? unit->GetID() : 0;
        }
        return bUnitInCity ? 1 - index : -index;
    }
    if (!pTransport)
        return 0;
    if (index == 0)
        return pTransport->GetID();
    if (isCarrier(pTransport))
        return -index;
    // The bound keeps a cell index beyond the load array from being read.
    return index - 1 < MAX_TRANSPORT ? pTransport->GetLoaded(index - 1) : 0;
}

void XPassangersInfoCtrl::Close()
{
    BreakLoop();
    if (parent)
        Remove();
    // Puts the right panel back to the selected unit; the index is ignored.
    OnUnitMouseOut(0);
}

// Tests the flags before the value, so an empty cell or a right click closes the panel without
// calling onSelect.
int XPassangersInfoCtrl::OnSelectItem(int code)
{
    const int index = code & XSelectDesantButton::INDEX_MASK;
    const int value = ValueOf(index);
    XUnit* unit = unitOf(value);
    if (code & XSelectDesantButton::EMPTY_FLAG) {
        Close();
        return 0;
    }
    if (code & XSelectDesantButton::RIGHT_FLAG) {
        if (XGameMain* game = XGameMain::OnScreen("the passengers panel")) {
            game->UnselectAviation(true);
            game->UnselectUnit();
        }
        Close();
        return 0;
    }
    // A loaded transport in the capital opens its own load in the same panel. Show clears
    // bCityMode, so a second click on it, now cell 0, passes this test and selects it.
    if (bCityMode && unit && unit->m_info && unit->m_info->capacity > 0 && unit->GetLoadedUnitCount() > 0) {
        Show(unit);
        return 0;
    }
    // The loop is broken before onSelect runs, so the handler acts with the panel already taken
    // down.
    Close();
    XGameData* game = currentGame();
    const COLOR mine = game && game->player ? game->player->color : NONE;
    // A unit that cannot be found (logged) and one of the other side are
    // never handed over.
    if ((value >= 1 && !unit) || (unit && unit->GetColor() != mine))
        return 0;
    // Planes arrive here as well: their value is 0 or below and finds no unit, so the colour test
    // doesn't stop them.
    onSelect(value);
    return 0;
}

int XPassangersInfoCtrl::OnUnitMouseIn(int index)
{
    XRightPanelCtrl* panel = XGameMain::theGameMain ? XGameMain::theGameMain->pRightPanel : nullptr;
    // For a plane or an empty value the unit is null.
    if (panel)
        panel->ShowUnitInfo(unitOf(ValueOf(index)));
    return 0;
}

int XPassangersInfoCtrl::OnUnitMouseOut(int)
{
    XGameMain* game = XGameMain::theGameMain;
    if (game && game->pRightPanel)
        game->pRightPanel->ShowUnitInfo(game->nSelectedUnit ? unitOf(int(game->nSelectedUnit)) : nullptr);
    return 0;
}

int XPassangersInfoCtrl::onDraw()
{
    // The index stays in range because nCells is set through SizeSet, first in the constructor.
    enComplexSprite* back = pBackground[nCells - MIN_CELLS];
    if (back)
        back->Draw(float(rect.left), float(rect.top));
    return XWin::onDraw();
}

int XPassangersInfoCtrl::onRightButtonDown(XPoint*)
{
    Close();
    return 0;
}

int XPassangersInfoCtrl::Run()
{
    // Acts on a press noted in an earlier Run, so the close comes one Run after the press.
    if (bClose) {
        bClose = false;
        Close();
        return 0;
    }
    if (parent && enEngine::theEngine && enEngine::theEngine->pInput) {
        const enMouse& mouse = enEngine::theEngine->pInput->Mouse;
        if (mouse.isNewDown(0) || mouse.isNewDown(1)) {
            nPressX = int(mouse.x);
            nPressY = int(mouse.y);
            // A press inside the panel is left to the cells and the panel's own handlers.
            if (!rect.Contains(XPoint{nPressX, nPressY}))
                bClose = true;
        }
    }
    return XDialog::Run();
}

} // namespace Windows
