/*
 * Shows players as a scrolling list of clickable rows, and fills a country selector from a decoded
 * file. SetPlayers copies the records, and CreateChilds makes row windows only for those that fit
 * from nFirstVisible down, discarding the earlier rows. Since rows do not survive a rebuild, the
 * selection is remembered by name in szSelected and put back on the matching row. Clicks on a row
 * and SelectPlayer both end in onRowClicked, which keeps the highlight and that name in step.
 */
#include "online/XSuperList.h"

#include <cstdio>
#include <cstring>

#include "Shared/Elements/vHelpers.h"
#include "include/XSecureFile.h"
#include "include/stream.h"
#include "online/XPlayerInfo.h"
#include "ui/XScrollBar.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

const unsigned long ROW_TEXT = 0xFFD794;

int heightOf(const XWin* w)
{
    return w->rect.bottom - w->rect.top;
}

} // namespace

// -------------------------------------------------------------------- row

XPlayerInfoItem::XPlayerInfoItem(const PLAYER5_RECORD& p, XSuperList* list, int width)
    : XLocalCtrlItem("chb_listbutton"), player(p), owner(list)
{
    std::memcpy(name, p.name, sizeof p.name);
    rect.right = rect.left + width;

    auto* nameText = new XTextCtrl(name, ROW_TEXT, XWin::font13);
    Add(nameText);
    nameText->MoveToRelativeToParent(8, 10);

    char wins[16];
    std::snprintf(wins, sizeof wins, "%d", p.wins);
    auto* winsText = new XTextCtrl(wins, ROW_TEXT, XWin::font13);
    Add(winsText);
    // Right-aligned by the text's own width: in a row 400 wide, a number 20 wide starts at 280 and
    // ends at 300.
    winsText->MoveToRelativeToParent(width - 100 - (winsText->rect.right - winsText->rect.left), 10);

    // Without a text the rank's key itself is shown.
    const char* key = PLAYER_RANK_REC::GetRank(p.rank);
    const char* text = XWin::TestString(key);
    auto* rankText = new XTextCtrl(text && text[0] ? text : key, ROW_TEXT, XWin::font13);
    Add(rankText);
    rankText->MoveToRelativeToParent(width - 2 - (rankText->rect.right - rankText->rect.left), 10);
}

int XPlayerInfoItem::onLeftButtonDown(XPoint* pos)
{
    // Holds a reference to the row, so it still exists for the owner's call even if the base
    // handler lets go of it.
    XPtr<XWin> keep = this;
    XLocalCtrlItem::onLeftButtonDown(pos);
    if (owner)
        owner->onRowClicked(this);
    return 0;
}

// ------------------------------------------------------------------- list

XSuperList::XSuperList(int width, int height) : XSimpleListCtrl(width, height, true) {}

XSuperList::~XSuperList()
{
    players.clear();
}

// The parameter hides the member of the same name, which holds the visible rows and is refilled by
// CreateChilds.
void XSuperList::SetPlayers(const std::vector<PLAYER5_RECORD>& shown)
{
    players = shown;
    nFirstVisible = 0;
    CreateChilds();
}

void XSuperList::CreateChilds()
{
    takeDownChildren();
    // The old row is about to go, so the pointer is cleared; szSelected stays and finds the new
    // row below.
    pSelectedRow = nullptr;
    XSimpleContainer::KillAllItems();

    const int listHeight = heightOf(this);
    const int page = listHeight / ROW_HEIGHT;
    const int count = static_cast<int>(players.size());
    // With 5 players a first row of 9 becomes 4; with none it becomes 0.
    if (nFirstVisible > count - 1)
        nFirstVisible = count > 0 ? count - 1 : 0;
    if (nFirstVisible < 0)
        nFirstVisible = 0;
    nItemCount = count;

    int y = 0;
    for (int i = nFirstVisible; i < count; ++i) {
        auto* row = new XPlayerInfoItem(players[static_cast<size_t>(i)], this, nItemWidth);
        const int h = heightOf(row);
        // Only whole rows are shown. In a list 100 high with rows of 30, the fourth would end at
        // 120, so it is given up before being added and the loop stops.
        if (y + h > listHeight) {
            row->Invalidate();
            break;
        }
        XSimpleContainer::AddItem(row);
        row->MoveTo(rect.left, rect.top + y + 1);
        shown.push_back(row);
        Add(row, true);
        if (szSelected[0] && std::strcmp(row->name, szSelected) == 0) {
            row->Select();
            pSelectedRow = row;
        }
        y += h;
    }
    // True when players are hidden above or below; the bar is added only in that case.
    bOverflow = nFirstVisible > 0 || nFirstVisible + static_cast<int>(shown.size()) < count;

    if (!scrollBar)
        return;
    // The range may be 0 or below with few players; the bar keeps it sane.
    scrollBar->SetupScrollBar(count - page + 1, nFirstVisible, page);
    scrollBar->ChangeSize(listHeight);
    if (bShowBar && bOverflow) {
        AddToBack(scrollBar, true);
        scrollBar->MoveTo(rect.right - (scrollBar->rect.right - scrollBar->rect.left) + 1, rect.top);
    }
}

bool XSuperList::SelectPlayer(const char* name)
{
    if (!name)
        return false;
    for (size_t i = 0; i < players.size(); ++i) {
        // The comparison stops at the field's size, so a name filling the whole field needs no
        // closing zero.
        if (std::strncmp(players[i].name, name, sizeof players[i].name) != 0)
            continue;
        // The found player becomes the first visible row, which is why shown.front() is the row to
        // select after the rebuild.
        nFirstVisible = static_cast<int>(i);
        CreateChilds();
        // No row is shown when the list is lower than one row; the player still counts as found.
        if (!shown.empty())
            onRowClicked(static_cast<XPlayerInfoItem*>(shown.front().get()));
        return true;
    }
    return false;
}

int XSuperList::Select2(XCtrlItem* item)
{
    pSelectedRow = item;
    // An item of another type, or null, gives a null row and so clears the remembered name.
    auto* row = dynamic_cast<XPlayerInfoItem*>(item);
    std::snprintf(szSelected, sizeof szSelected, "%s", row ? row->name : "");
    return 0;
}

void XSuperList::onRowClicked(XPlayerInfoItem* row)
{
    // The old highlights go first, so that only the clicked row stays selected.
    for (XCtrlItem* item : items)
        item->Unselect();
    szSelected[0] = 0;
    row->Select();
    Select2(row);
}

// -------------------------------------------------------------- countries

XCountrySelectCtrl::XCountrySelectCtrl(const char* file)
{
    XMemoryStream content;
    // The order matters: a null file name never reaches Decode, and the size is tested only after
    // decoding succeeded.
    bool read = file && XSecureFile::Decode(&content, file) && content.Size() < MAX_FILE;
    std::string text;
    if (read) {
        text.resize(static_cast<size_t>(content.Size()));
        content.Seek(0, SM_BEGIN);
        // An empty file counts as read, so it gives an empty list and not the NO_COUNTRIES entry.
        read = text.empty() || content.Read(text.data(), static_cast<int>(text.size()));
    }
    if (!read) {
        names.push_back(NO_COUNTRIES);
        AddItem(NO_COUNTRIES, false);
        return;
    }
    // Line breaks and tabs become spaces, so the tokens form one run; zeros and bytes above 127
    // are left alone.
    for (char& c : text)
        if (c >= 1 && c <= 31)
            c = ' ';
    const char* rest = text.c_str();
    char code[64], name[128];
    // Tokens are taken in pairs, a code and then a name, and only the name is listed. An empty
    // code ends the loop, while an empty name just skips its pair.
    while (rest && *rest) {
        code[0] = name[0] = 0;
        rest = GetToken(rest, code, sizeof code);
        if (!rest || !code[0])
            break;
        rest = GetToken(rest, name, sizeof name);
        if (!rest)
            break;
        if (!name[0])
            continue;
        names.push_back(name);
        AddItem(name, names.size() > 1);
    }
    if (names.size() > 1)
        GetList()->CreateChilds();
}

} // namespace Windows
