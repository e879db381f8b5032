/*
 * Fills and draws a small panel of figures for one unit or aircraft. Setup takes the numbers from
 * the given unit, or with null from the plane selected at a base, and passes them to SetupInfo.
 * That writes them into child text controls and looks up cost, name and picture by type. onDraw
 * then paints backdrop and picture itself and leaves the texts and icons to the base class. The
 * panel owns both sprites and releases them in its destructor.
 */
#include "screens/game/XUnitCtrl.h"

#include <cstdio>

#include "engine/core/render/enComplexSprite.h"
#include "game/rules/XUnit.h"
#include "game/rules/XUnitTypes.h"
#include "include/helpers.h"
#include "screens/game/XGameMain.h"
#include "ui/XItems.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

// The rows in the card's order: hit points, movement, damage, range, cost.
const char* const ICONS[XUnitInfoCtrl::ROWS] = {"8401.tga", "8402.tga", "8400.tga", "8403.tga", "8404.tga"};
const char* const TIPS[XUnitInfoCtrl::ROWS] = {"tt_01", "tt_02", "tt_03", "tt_04", "tt_05"};
// Rows are 18 pixels apart, and each text sits 7 below its icon's top: 9 gives 16.
const int ICON_Y[XUnitInfoCtrl::ROWS] = {9, 27, 45, 63, 81};
const int TEXT_Y[XUnitInfoCtrl::ROWS] = {16, 34, 52, 70, 88};

// Lets a window's children go as their removal would, for a window that
// is destroyed without Invalidate (one made on the stack).
void dropChildren(XWin* w)
{
    // A child that Remove does not take out is popped here, so the list shrinks and the loop ends.
    while (!w->win_list.empty()) {
        XPtr<XWin> child = w->win_list.front();
        if (!child->Remove())
            w->win_list.pop_front();
    }
}

} // namespace

XUnitInfoCtrl::XUnitInfoCtrl()
{
    rect = {0, 0, WIDTH, HEIGHT};
    for (int i = 0; i < ROWS; ++i) {
        pValue[i] = new XTextCtrl("", TEXT_COLOUR, font13);
        Add(pValue[i]);
        pValue[i]->MoveTo(TEXT_X, TEXT_Y[i]);
    }
    pName = new XTextCtrlEx("", TEXT_COLOUR, NAME_W, NAME_H, font10, XTextCtrlEx::CENTER_LINES);
    Add(pName);
    pName->MoveTo(NAME_X, NAME_Y);
    for (int i = 0; i < ROWS; ++i) {
        pIcon[i] = new XIcon(ICONS[i], GetString(TIPS[i]));
        Add(pIcon[i]);
        pIcon[i]->MoveTo(ICON_X, ICON_Y[i]);
    }
    pBackground = CreateAlphaSprite("822B.tga");
}

XUnitInfoCtrl::~XUnitInfoCtrl()
{
    SAFE_RELEASE(pPicture);
    SAFE_RELEASE(pBackground);
    dropChildren(this);
}

void XUnitInfoCtrl::setValue(int row, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    pValue[row]->SetText(text);
}

const char* XUnitInfoCtrl::GetValue(int row) const
{
    return row >= 0 && row < ROWS ? pValue[row]->GetText() : "";
}

void XUnitInfoCtrl::SetupInfo(int hitPoints, int movement, int damage, int range, UNIT_TYPE type)
{
    setValue(0, hitPoints);
    // Movement is held in tenths of a hex and the division cuts: 25 shows as 2.
    setValue(1, movement / 10);
    setValue(2, damage);
    setValue(3, range);
    SAFE_RELEASE(pPicture);
    if (type == U_EOF)
        return;
    const UNIT* record = XUnit::Get(type);
    if (!record)
        return;
    setValue(4, record->cost);
    // A name longer than 63 characters is cut to fit szName.
    std::snprintf(szName, sizeof szName, "%s", XUnit::GetUnitName(type));
    pName->SetText(szName, TEXT_COLOUR, -1);
    pPicture = CreateAlphaSprite(record->icon.c_str());
}

int XUnitInfoCtrl::onDraw()
{
    // Backdrop first, then picture, then the children, so that the numbers stay on top.
    if (pBackground)
        pBackground->Draw(float(rect.left), float(rect.top));
    if (pPicture)
        pPicture->Draw(float(rect.left + PICTURE_X), float(rect.top + PICTURE_Y));
    return XWin::onDraw();
}

XUnitCtrl::XUnitCtrl()
{
    pInfo = new XUnitInfoCtrl();
    rect = {0, 0, INFO_X + XUnitInfoCtrl::WIDTH, INFO_Y + XUnitInfoCtrl::HEIGHT};
    Add(pInfo);
    pInfo->MoveTo(INFO_X, INFO_Y);
    pInfo->SetupInfo(0, 0, 0, 0, U_EOF);
}

XUnitCtrl::~XUnitCtrl()
{
    dropChildren(this);
}

void XUnitCtrl::Setup(XUnit* unit)
{
    if (unit) {
        const UNIT* type = unit->m_info;
        pInfo->SetupInfo(unit->hp_left, unit->GetMP(0), type ? type->wd : 0, unit->GetMaxWR(), unit->GetType());
        return;
    }
    XGameMain* game = XGameMain::theGameMain;
    if (!game || game->nSelectedBase == 0)
        return;
    // A copy of the fighter's record is the starting value, so filling in the selected plane
    // leaves the shared record unchanged.
    UNIT plane = *XUnit::Get(U_FIGHTER);
    if (game->GetSelectedPlaneProps(&plane))
        pInfo->SetupInfo(plane.hp, plane.mp, plane.wd, plane.max_wr, plane.type);
}

} // namespace Windows
