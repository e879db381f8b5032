#pragma once
// The item kinds of the toolkit (from a button record, with a caption, the
// markup view's words and pictures) and the picture windows XIcon and
// XTextIcon.

#include <string>

#include "ui/XCtrlItem.h"

namespace Windows {

class enComplexSprite;
class XTextCtrl;

// An item sized and drawn from a record of the button table.
class XLocalCtrlItem : public XCtrlItem {
public:
    explicit XLocalCtrlItem(const char* key);
    ~XLocalCtrlItem() override;

    const char* GetWindowClassName() override { return "XLocalCtrlItem"; }
    int onDraw() override;

    // The picture drawn now; null when none.
    enComplexSprite* CurrentPicture() const;

    enComplexSprite* normal = nullptr;
    enComplexSprite* over = nullptr;
    enComplexSprite* pressed = nullptr;
    enComplexSprite* disabled = nullptr;   // optional
    enComplexSprite* selected = nullptr;   // optional
};

// The same with a caption: at (10, 10) when colour is 0, else centred, and
// cut from its end until it fits the item less 20 pixels.
class XLocalTextCtrlItem : public XLocalCtrlItem {
public:
    XLocalTextCtrlItem(const char* text, const char* key, unsigned long colour);

    const char* GetWindowClassName() override { return "XLocalTextCtrlItem"; }
    const char* GetHashString() override;
    int onDraw() override;

    // Replaces the caption (and places and cuts it again).
    void SetCaption(const char* text);
    XTextCtrl* GetCaption() const { return caption; }

private:
    void placeCaption();

    XTextCtrl* caption = nullptr;
    unsigned long nColour;
    std::string fullText;   // the caption before any cut
};

// One word of the markup view.
class XSimpleTextCtrlItem : public XCtrlItem {
public:
    XSimpleTextCtrlItem(const char* text, unsigned long colour, enFont* font);

    const char* GetWindowClassName() override { return "XSimpleTextCtrlItem"; }
    const char* GetHashString() override;
    XTextCtrl* GetText() const { return textCtrl; }

private:
    XTextCtrl* textCtrl = nullptr;
};

// One picture of the markup view; owns the sprite (one reference).
class XSimpleImgCtrlItem : public XCtrlItem {
public:
    explicit XSimpleImgCtrlItem(enComplexSprite* picture);
    ~XSimpleImgCtrlItem() override;

    const char* GetWindowClassName() override { return "XSimpleImgCtrlItem"; }
    int onDraw() override;

    enComplexSprite* picture = nullptr;
};

// A picture with a tooltip, as large as the picture.
class XIcon : public XWin {
public:
    XIcon(const char* picture, const char* tooltip);
    ~XIcon() override;

    const char* GetWindowClassName() override { return "XIcon"; }
    int onDraw() override;

    enComplexSprite* picture = nullptr;
};

// An icon with a caption at its top-left.
class XTextIcon : public XIcon {
public:
    XTextIcon(const char* caption, const char* picture, const char* tooltip);

    const char* GetWindowClassName() override { return "XTextIcon"; }
    void SetText(const char* text);
    XTextCtrl* GetCaption() const { return caption; }

private:
    XTextCtrl* caption = nullptr;
};

} // namespace Windows
