#pragma once
// The line view: a list whose items are lines holding several items side
// by side on one base line; its keys scroll the view.

#include "ui/XSimpleListCtrl.h"

namespace Windows {

// One line: its pieces are children laid left to right, kept by the line's
// container.
class XSimpleLineCtrl : public XCtrlItem {
public:
    XSimpleLineCtrl(int width, int height);

    const char* GetWindowClassName() override { return "XSimpleLineCtrl"; }

    // 1 when the item fits on the line (the line takes it), else 0 (the
    // caller keeps it).
    int AddItem(XCtrlItem* item);
    XSimpleContainer* GetContainer() const { return container; }

private:
    XSimpleContainer* container = nullptr;
};

class XMultiLineCtrl : public XSimpleListCtrl {
public:
    static const int LINE_HEIGHT = 17;

    XMultiLineCtrl(int width, int height);

    const char* GetWindowClassName() override { return "XMultiLineCtrl"; }
    int Run() override;
    int onAnyKeyDown() override;

    // Starts a new line and makes it the current one.
    void NewLine();
    // Adds the item to the current line, or to a new one when it does not
    // fit; 0 when it does not fit a whole line either (the caller keeps it).
    int AddItemToLine(XCtrlItem* item);
    // Keeps the first visible line in range and lays the view out.
    void UpdateMLView();

    XSimpleLineCtrl* GetCurrentLine() const { return currentLine; }

private:
    void scrollKeys();

    XSimpleLineCtrl* currentLine = nullptr;
};

} // namespace Windows
