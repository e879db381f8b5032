/*
 * Shows the scenarios of one folder as rows, each with a title and, when its score is not 0, a
 * score picture. Refresh drops the old rows and builds new ones from GetSortedList, which hands
 * over the entries already sorted and marked, so the rows keep that order. Each row cuts its title
 * to the room left beside the picture when it is built, and shifts it on drawing while it is
 * selected or pressed. Selection by name goes through the row's file name and falls back to the
 * first row.
 */
#include "screens/frontend/XScenarioList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/render/enComplexSprite.h"
#include "ui/XTextCtrl.h"

namespace Windows {

namespace {

const int LIST_WIDTH = 176;
const int BAR_WIDTH = 16;
// The title starts at 30 with a picture and at 7 without, so it ends by 150 or 157, inside the 160
// pixels of a row even when shifted right by one.
const int TITLE_ROOM_WITH_ICON = 120;
const int TITLE_ROOM = 150;
// The title's top in its row: pressed, one pixel lower, it still ends inside.
const int TITLE_Y = 7;

} // namespace

XScenarioList::XScenarioList(const char* folder, Functor1<int, XCtrlItem*> onSelect,
                             Functor1<int, XCtrlItem*> onDoubleClick, int height)
    : XSimpleListCtrl(LIST_WIDTH, height, true), onSelectHandler(onSelect), onDoubleClickHandler(onDoubleClick)
{
    flags |= WIN_FOCUSABLE;
    this->onSelect = onSelect;
    this->onActivate = onDoubleClick;
    Refresh(folder);
}

XScenarioList::~XScenarioList() = default;

void XScenarioList::Refresh(const char* newFolder)
{
    KillAllItems();
    nFirstVisible = 0;
    folder = newFolder ? newFolder : "";
    // The children are still rebuilt for the empty list. GetSortedList is not called, so nSumScore
    // keeps its last value.
    if (!newFolder) {
        CreateChilds();
        return;
    }
    std::list<SORTED_SCENARIO> entries;
    GetSortedList(newFolder, &entries);
    const bool training = folder.find("/train/") != std::string::npos;
    for (const SORTED_SCENARIO& entry : entries) {
        // A score of 0 means no picture, so a training entry carries the nonzero TRAINING_MARK to
        // get one although its record may hold 0.
        int score = 0;
        if (entry.completed)
            score = training ? TRAINING_MARK : entry.score;
        auto* item = new XScenarioItem(entry.file.c_str(), entry.title.c_str(), score, entry.difficulty,
                                       entry.duration);
        // As wide as the list less its bar.
        item->rect.right = item->rect.left + LIST_WIDTH - BAR_WIDTH;
        XSimpleContainer::AddItem(item);
        item->onActivate = ItemHandler(static_cast<XSimpleListCtrl*>(this), &XSimpleListCtrl::onItemActivated);
        AddCounted();
    }
    CreateChilds();
}

void XScenarioList::SelectDefault()
{
    if (XCtrlItem* first = GetFirst())
        SelectItem(first);
}

void XScenarioList::SelectScenarioByName(const char* file)
{
    XCtrlItem* item = file && *file ? FindItem(file) : nullptr;
    if (!item) {
        SelectDefault();
        return;
    }
    SelectItem(item);
    FitSelectionToScreen();
}

XScenarioItem::XScenarioItem(const char* file, const char* text, int score, int difficulty, int duration)
    : XLocalCtrlItem("mb_std_item"), duration(duration), difficulty(difficulty)
{
    std::memset(fileName, 0, sizeof fileName);
    if (file)
        std::strncpy(fileName, file, sizeof fileName - 1);
    title = new XTextCtrl("", 0xFFFFFFFF, XWin::font10);
    XTextCtrl* measurer = title;
    // The title control itself does the measuring, so it is left holding the last text tried. The
    // final text must be set again afterwards.
    shownTitle = FitTitle(text ? text : "", score != 0 ? TITLE_ROOM_WITH_ICON : TITLE_ROOM,
                          [measurer](const std::string& s) {
                              measurer->SetText(s.c_str());
                              return measurer->GetTextWidth();
                          });
    title->SetText(shownTitle.c_str());
    if (score != 0) {
        char tip[64];
        std::snprintf(tip, sizeof tip, "Score: %d", score == XScenarioList::TRAINING_MARK ? 0 : score);
        auto* icon = new XIcon(GetStarNo(score), tip);
        Add(icon);
        icon->MoveToRelativeToParent(2, 1);
        bHasIcon = true;
    }
    Add(title);
    title->MoveToRelativeToParent(bHasIcon ? 30 : 7, TITLE_Y);
}

XScenarioItem::~XScenarioItem() = default;

int XScenarioItem::onDraw()
{
    // The title sits one pixel lower right while the item is down.
    const bool down = bSelected || nState == ITEM_PRESSED;
    const int x = rect.left + (bHasIcon ? 30 : 7) + (down ? 1 : 0);
    const int y = rect.top + TITLE_Y + (down ? 1 : 0);
    // Moved only when the place differs, which also covers a row whose own rect has changed since
    // the last draw.
    if (title && (title->rect.left != x || title->rect.top != y))
        title->MoveTo(x, y);
    // The item's picture, cut to the item's width.
    if (enComplexSprite* picture = CurrentPicture()) {
        const enRect source{0.0f, 0.0f, std::min(picture->GetWidth(), float(rect.Width())), picture->GetHeight()};
        picture->Draw(float(rect.left), float(rect.top), nullptr, &source);
    }
    return XWin::onDraw();
}

const char* XScenarioItem::GetStarNo(int score)
{
    // The bands are 25 wide: 24 gives 8507, 25 gives 8508, and TRAINING_MARK lands in the top one.
    if (score < 25)
        return "8507.tga";
    if (score < 50)
        return "8508.tga";
    if (score < 75)
        return "8509.tga";
    if (score < 100)
        return "850A.tga";
    return "850B.tga";
}

std::string XScenarioItem::FitTitle(const char* text, int width, const std::function<int(const std::string&)>& measure)
{
    std::string shown = text ? text : "";
    // Each pass drops one character and turns the new last one into the mark: "ABCDE" becomes
    // "ABC~", then "AB~". If even "~" is too wide the result is empty.
    while (!shown.empty() && measure(shown) > width) {
        shown.pop_back();
        if (!shown.empty())
            shown.back() = '~';
    }
    return shown;
}

} // namespace Windows
