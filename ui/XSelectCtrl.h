#pragma once
// The drop-down selector: shows the chosen text, and a list that opens
// below it when its drop button is pressed.

#include "ui/XCtrlItem.h"

namespace Windows {

class enComplexSprite;
class XLocalButton;
class XLocalTextCtrlItem;
class XSimpleListCtrl;
class XTextCtrl;

class XSelectCtrl : public XWin {
public:
    // width: the closed control's width without its drop button; 0 for
    // the width of a list row.
    explicit XSelectCtrl(int width = 0);
    ~XSelectCtrl() override;

    const char* GetWindowClassName() override { return "XSelectCtrl"; }
    void Invalidate() override;
    int onDraw() override;
    int onLostFocus() override;
    int Run() override;

    // bulk: only files the item; the user lays the list out once with
    // CreateChilds after the last one.
    void AddItem(XCtrlItem* item, bool bulk);
    // Adds an item of the "mb_std_item" record with that caption.
    void AddItem(const char* text, bool bulk);
    // Shows the item's caption as the choice (the choice handler is not
    // called).
    void Select(XCtrlItem* item);
    // The same for every item whose caption is text.
    void Select(const char* text);

    int onSelectButton();
    int onSelectedItem(XCtrlItem* item);
    int onDummy(XCtrlItem*) { return 0; }

    bool IsOpen() const;
    const char* GetChoice() const;
    XSimpleListCtrl* GetList() const { return list; }
    XLocalButton* GetDropButton() const { return dropButton; }

    XLocalTextCtrlItem* current = nullptr;
    XSimpleListCtrl* list = nullptr;
    ItemHandler onChoice;
    enComplexSprite* background = nullptr;
    XTextCtrl* shownText = nullptr;
    XLocalButton* dropButton = nullptr;

private:
    void close();
    // A press on the drop button that took the focus closed the list: the
    // click it ends does not open it again.
    bool bClosedByPress = false;
};

} // namespace Windows
