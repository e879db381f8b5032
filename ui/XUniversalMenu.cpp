/*
 * Stacks items in a column over optional frame pictures and turns keys into selection moves and
 * handler calls. AddButton ties an item to a handler and passes it to AddMenuItem, which places it
 * and grows rect. onAnyKeyDown acts on a press, and Run repeats the move while the key stays down,
 * timed by the shared unit_menu_time. Choosing an item ends in onItemSelected, which picks the
 * handler.
 */
#include "ui/XUniversalMenu.h"

#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/render/enComplexSprite.h"
#include "ui/XScrData.h"

namespace Windows {

const MENU_DATA menu_data[3] = {
    {192, 0, nullptr, 0, nullptr, nullptr, 0, 0},
    {256, 128, "8300.tga", 40, "8301.tga", "8302.tga", 117, 21},
    {256, 64, "8304.tga", 40, "8301.tga", "8302.tga", 40, 21},
};

float XUniversalMenu::unit_menu_time = 0.0f;

namespace {

// A first press repeats after 0.4 s, then every 0.1 s.
const float REPEAT_FIRST = -0.3f;
const float REPEAT_STEP = 0.1f;
// The text items' record and colour.
const char TEXT_ITEM_KEY[] = "igm_empty";
const unsigned long TEXT_ITEM_COLOUR = 0xF9C26B;

// The scaled frame time, cut to the timer's limit, or to 0.2 s when there is no engine or timer,
// so a long frame adds no more than that to the repeat clock.
float frameStep()
{
    float cap = 0.2f;
    if (enEngine::theEngine && enEngine::theEngine->pTimer)
        cap = enEngine::theEngine->pTimer->fMaxDelta;
    const float step = enTimer::m_lastFrameDelta * enTimer::TimeScale;
    return step < cap ? step : cap;
}

} // namespace

// A type outside the table becomes MT_BARE, which keeps nType a valid index into menu_data.
XUniversalMenu::XUniversalMenu(MENU_TYPE type)
    : nType(type >= MT_BARE && type <= MT_SHORT_HEADING ? type : MT_BARE)
{
    flags = WIN_FOCUSABLE;
    const MENU_DATA& row = menu_data[nType];
    if (row.top)
        pTop = CreateAlphaSprite(row.top);
    if (row.bottom)
        pBottom = CreateAlphaSprite(row.bottom);
    // Empty, it still draws its heading and its foot.
    rect.right = rect.left + row.width;
    rect.bottom = rect.top + row.topHeight + row.bottomHeight;
}

XUniversalMenu::~XUniversalMenu()
{
    SAFE_RELEASE(pTop);
    SAFE_RELEASE(pBottom);
    for (enComplexSprite*& s : lstMiddle)
        SAFE_RELEASE(s);
}

void XUniversalMenu::AddButton(Functor0<int> handler, const char* key)
{
    XLocalCtrlItem* item = new XLocalCtrlItem(key);
    lstRecords.push_back({item->id, handler});
    AddMenuItem(item);
}

// No record is stored, so text items all run the handler given last; it receives the item and can
// tell them apart by it.
void XUniversalMenu::AddButton(const char* text, Functor1<int, XCtrlItem*> handler)
{
    XLocalTextCtrlItem* item = new XLocalTextCtrlItem(text, TEXT_ITEM_KEY, TEXT_ITEM_COLOUR);
    defaultHandler = handler;
    AddMenuItem(item);
}

void XUniversalMenu::AddMenuItem(XCtrlItem* item)
{
    const MENU_DATA& row = menu_data[nType];
    // Counted before the item is added, so the first one gets slot 0.
    const int n = static_cast<int>(items.size());
    const int h = item->rect.bottom - item->rect.top;
    XSimpleContainer::AddItem(item);
    Add(item, true);
    // The offset uses this item's own height, so the column is even only when the items are
    // equally high. In MT_SHORT_HEADING a third item 30 pixels high lands at top + 40 + 2 * 30 =
    // 100.
    item->MoveTo(rect.left + row.itemsLeft, rect.top + row.firstItemTop + n * h);
    if (items.size() > 1 && row.middle)
        lstMiddle.push_back(CreateAlphaSprite(row.middle));

    // The height comes from the pictures, not the items; for MT_BARE it stays 0.
    int height = row.topHeight + row.bottomHeight;
    for (enComplexSprite* s : lstMiddle)
        height += s ? static_cast<int>(s->GetHeight()) : 0;
    rect.right = rect.left + row.width;
    rect.bottom = rect.top + height;
}

int XUniversalMenu::onItemSelected(XCtrlItem* item)
{
    if (!item)
        return 0;
    for (const MENU_REC& rec : lstRecords)
        if (rec.id == item->id)
            return rec.handler();
    // Reached by items without a record, including those passed straight to AddMenuItem.
    defaultHandler(item);
    return 0;
}

int XUniversalMenu::onItemActivated(XCtrlItem* item)
{
    return XSimpleContainer::onItemActivated(item);
}

// Ends the press here, where XWin's version would pass it to the parent.
int XUniversalMenu::onLeftButtonDown(XPoint*)
{
    return 0;
}

int XUniversalMenu::onLeftButtonUp(XPoint*)
{
    return 0;
}

int XUniversalMenu::onAnyKeyDown()
{
    if (isKeyDown(KEY_DOWN)) {
        MoveSelection(nSelected + 1);
        unit_menu_time = REPEAT_FIRST;
        return 0;
    }
    if (isKeyDown(KEY_UP)) {
        MoveSelection(nSelected - 1);
        unit_menu_time = REPEAT_FIRST;
        return 0;
    }
    // With Alt held, Return and Space choose nothing and go on to the base class.
    const bool alt = isKeyDown(KEY_LEFT_ALT) || isKeyDown(KEY_RIGHT_ALT);
    const bool choose = isKeyDown(KEY_RETURN) || (isKeyDown(KEY_SPACE) && pSelected);
    if (choose && !alt && pSelected) {
        onItemSelected(pSelected);
        return 0;
    }
    return XSimpleContainer::onAnyKeyDown();
}

int XUniversalMenu::Run()
{
    unit_menu_time += frameStep();
    if (unit_menu_time > REPEAT_STEP && isFocused()) {
        // Restarts even when no key is down; a new press sets the clock back to REPEAT_FIRST.
        unit_menu_time = 0.0f;
        if (isKeyDown(KEY_DOWN))
            MoveSelection(nSelected + 1);
        if (isKeyDown(KEY_UP))
            MoveSelection(nSelected - 1);
    }
    return XSimpleContainer::Run();
}

int XUniversalMenu::onGetFocus()
{
    UnselectAll();
    if (!items.empty())
        SelectItem(nSelected);
    return 1;
}

int XUniversalMenu::onLostFocus()
{
    UnselectAll();
    return 1;
}

int XUniversalMenu::onDraw()
{
    const MENU_DATA& row = menu_data[nType];
    const float x = static_cast<float>(rect.left);
    if (pTop)
        pTop->Draw(x, static_cast<float>(rect.top));
    // Adds up the same heights as AddMenuItem, so the foot follows the last middle picture and
    // ends at the bottom of rect.
    float y = static_cast<float>(rect.top + row.topHeight);
    for (enComplexSprite* s : lstMiddle) {
        if (!s)
            continue;
        s->Draw(x, y);
        y += s->GetHeight();
    }
    if (pBottom)
        pBottom->Draw(x, y);
    // Comes last so that the items are drawn over the frame pictures.
    return XSimpleContainer::onDraw();
}

// ---------------------------------------------------------------------------

XOurLogo::XOurLogo()
{
    pLogo = CreateAlphaSprite("8031.tga");
}

XOurLogo::~XOurLogo()
{
    SAFE_RELEASE(pLogo);
}

int XOurLogo::onDraw()
{
    // The height is read on each draw, so the logo follows a change of it; at 768 its top is at
    // 668.
    if (pLogo)
        pLogo->Draw(5.0f, static_cast<float>(XScrData::GetScreenData()->screenHeight - 100));
    return XWin::onDraw();
}

} // namespace Windows
