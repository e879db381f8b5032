#pragma once
// The vertical list: shows the items that fit from its first visible one,
// scrolls with its bar, the wheel and the keys, and keeps the selection in
// view.

#include <list>

#include "ui/XCtrlItem.h"

namespace Windows {

class XScrollBar;

class XSimpleListCtrl : public XSimpleContainer {
public:
    XSimpleListCtrl(int width, int height, bool showBar);
    ~XSimpleListCtrl() override;

    const char* GetWindowClassName() override { return "XSimpleListCtrl"; }
    XWin* GetTopWindowM(XPoint* pos) override;
    int onMouseWheel(XPoint* pos) override;
    int onAnyKeyDown() override;
    int onGetFocus() override;
    int onLostFocus() override;
    int Run() override;

    void KillAllItems() override;
    int AddItem(XCtrlItem* item) override;
    int RemoveItem(XCtrlItem* item) override;
    int onItemActivated(XCtrlItem* item) override;
    // Lays the items out from the first visible one and sets the bar.
    virtual void CreateChilds();

    // Counts one more item and sets the bar as AddItem does, without
    // laying the list out.
    void AddCounted();

    int ScrollCallBack(int position);
    // Scrolls so that the selected item is in view.
    void FitSelectionToScreen();

    // The count of items the bar's page covers.
    int GetPage() const;
    int GetFirstVisible() const { return nFirstVisible; }
    void SetFirstVisible(int n) { nFirstVisible = n; }
    bool IsOverflowing() const { return bOverflow; }
    int GetCount() const { return nItemCount; }
    const std::list<XPtr<XCtrlItem>>& GetShown() const { return shown; }
    XScrollBar* GetScrollBar() const { return scrollBar; }

protected:
    // Takes the shown items and the bar out of the list's children.
    void takeDownChildren();
    // The four scrolling keys, for the first press and the repeat.
    void keys();

    XScrollBar* scrollBar = nullptr;
    int nItemWidth = 0;
    int nFirstVisible = 0;
    std::list<XPtr<XCtrlItem>> shown;
    bool bShowBar;
    bool bOverflow = false;
    int nItemCount = 0;
};

} // namespace Windows
