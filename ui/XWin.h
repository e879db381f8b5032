#pragma once
// The base class of every window. A window is a reference-counted node of
// the window tree: a rectangle in screen pixels, ordered children, a
// parent, a depth, style bits, a cursor and an optional tooltip. Every live
// window is registered and runs once per frame; the engine routes the mouse
// to the window under it and the keys to the focused one, and draws the
// tree of XWin::main with the top modal window or the progress bar over it.
// The static side also owns the localised text table and the GUI fonts.

#include <list>

#include "Shared/WindowsCompat/WinTypes.h"
#include "engine/core/framework/enGUI.h"
#include "include/RefCounted.h"
#include "include/XQuickHash.h"
#include "ui/LocalInfo.h"

namespace Windows {

class enComplexSprite;
class enFont;
class enString;
class XToolTip;
class XProgressBar;

// A screen point, origin top left, y downwards (the engine's own point).
typedef POINT XPoint;

// A screen rectangle; a point is inside when left <= x < right and
// top <= y < bottom.
struct XRect {
    int left, top, right, bottom;

    bool Contains(const XPoint& p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Style bits of XWin::flags.
enum : unsigned {
    // A left press on the window (or on a descendant without the bit)
    // gives it the focus; a Tab stop among its siblings.
    WIN_FOCUSABLE = 4,
    // A left press captures the mouse until the left button goes up.
    WIN_CAPTURE = 8,
};

// 0 a plain progress bar; any other value over a full-screen backdrop.
typedef int PROGRESSBAR_TYPE;

class XWin;
typedef std::list<XPtr<XWin>> XWinList;

class XWin : public enGUIWindow {
public:
    // A new window: one reference (the creator's), a new id, registered.
    XWin();
    explicit XWin(const XRect* r);
    // Removes the tooltip, drops the parent and every child. A window that
    // is destroyed while still registered (one made on the stack) also
    // leaves the global lists.
    ~XWin() override;

    // The virtual operations; the base handlers answer 0 unless noted.
    virtual const char* GetWindowClassName();
    // Takes the window down: its children removed (kept ones detached),
    // unregistered, the creator's reference dropped. Refused for a window
    // still in a parent or already invalid.
    virtual void Invalidate();
    // The hit test asking each child through its own GetTopWindowM.
    virtual XWin* GetTopWindowM(XPoint* pos);
    // Draws the children in list order.
    virtual int onDraw();
    // Shifts the window and every descendant.
    virtual void Move(int dx, int dy);
    virtual void MoveTo(int x, int y);
    virtual void MoveToRelativeToParent(int x, int y);
    // Mouse buttons, the wheel and typed characters pass to the parent.
    int onLeftButtonDown(XPoint* pos) override;
    int onLeftButtonUp(XPoint* pos) override;
    int onRightButtonDown(XPoint* pos) override;
    int onRightButtonUp(XPoint* pos) override;
    int onMidButtonDown(XPoint* pos) override;
    int onMidButtonUp(XPoint* pos) override;
    // Stamps mouseRestTime when the mouse really moved; passes to the parent.
    int onMouseMove(XPoint* pos, XPoint* delta) override;
    // Stamps mouseRestTime and sets mouseInside.
    int onMouseIn() override;
    // Removes the tooltip and clears mouseInside.
    int onMouseOut() override;
    int onChar(int code) override;
    int onMouseWheel(XPoint* pos) override;
    // Tab (Shift+Tab) on the focused window moves the focus among its
    // siblings; then the key passes to the parent.
    int onAnyKeyDown() override;
    // Moves the window by delta, kept on the screen while it fits.
    int onMouseDrag(XPoint* pos, XPoint* delta) override;
    // Both answer 1.
    int onGetFocus() override;
    int onLostFocus() override;
    // The tooltip timer.
    virtual int Run();
    virtual int onIdle();
    virtual int RunOnce();
    virtual int onResize();

    // What the engine reads of a window.
    unsigned GetFlags() override { return flags; }
    int GetCursorType() override { return cursor; }
    enGUIWindow* GetParent() override { return parent.get(); }
    void Touch(float) override {}

    // Appends the child (AddToBack: puts it first, under its siblings),
    // sets its depth and parent; with keep false, removing it destroys it.
    // Refused for a null child, a child that has a parent, and this window
    // or one of its ancestors.
    void Add(XWin* child, bool keep = false);
    void AddToBack(XWin* child, bool keep = false);
    // Detaches the window from its parent, the modal stack and the focus,
    // and invalidates it when it was added without keep. False when it is
    // a modal window under another one (nothing changes) or on a failure.
    bool Remove();
    // z for this window, its parent's z + 1 for every descendant.
    void SetZCoord(int z);
    // The child with that id, or null.
    XWin* FindInWinList(unsigned id);
    // True when the focused window is this one.
    bool isFocused() const;
    // Called on a parent: moves the focus to the next (previous) child with
    // WIN_FOCUSABLE after (before) the focused child, wrapping round.
    void NextFocused();
    void PrevFocused();
    // Runs a nested frame loop until BreakLoop (or a quit).
    void MainLoop();
    // Places the string at (x, y) and draws it in colour (0xAARRGGBB).
    void DrawString(int x, int y, enString* text, unsigned long colour);
    // The same at (left + x, top + y).
    void DrawStringRel(int x, int y, enString* text, unsigned long colour);
    // Keeps a copy of text (null: no tooltip text).
    void SetToolTip(const char* text);
    // Removes the shown tooltip window, if any.
    void RemoveToolTip();
    // The hit test from this window: the last child's answer that lies at
    // least as deep as this window, else this window when pos is inside
    // it, else the last child's answer. Children outside their parent count.
    XWin* GetTopWindow(XPoint* pos);

    // Loads (frees) the five GUI fonts.
    static void Init();
    static void Finit();
    void Register();
    void Unregister();
    static void RegisterRunOnce(XWin* win);
    // Pushes the window on the modal stack (front = top).
    static void AddExclusive(XWin* win, bool keep);
    // Removes the registered window with that id; false when none.
    static bool Remove(unsigned id);
    // The per-frame passes: Run, RunOnce and onIdle of the registered
    // (queued) windows.
    static void RunGUI();
    static void RunGUIOnce();
    static void RunIdle();
    // Ends the innermost running frame loop; any thread may call it.
    static void BreakLoop();
    // True while the key is held; Enter (28) also answers for keypad Enter.
    static bool isKeyDown(int scanCode);
    // Sets the screen layout, then onResize of every registered window.
    static void onChangeResolution(unsigned long width, unsigned long height);
    // A new alpha sprite over the named texture (one reference for the
    // caller); a texture that cannot be loaded is logged.
    static enComplexSprite* CreateAlphaSprite(const char* picture);
    // A new string in the font, or null when the engine cannot make one.
    static enString* CreateString(const char* text, enFont* font);
    // Moves the focus: the old window's onLostFocus, the assignment, the
    // new window's onGetFocus (null: no window).
    static void ChangeFocus(XWin* win);
    // Draws main, then the progress bar or else the top modal window.
    static void DrawGUI();
    // Installs (removes) the toolkit as the engine's GUI.
    static void InstallGUI();
    static void UninstallGUI();
    // The toolkit's millisecond clock (the engine timer's counter).
    static unsigned long Now();

    // Loads the text tables; the texts by key (LocalInfo.h).
    static void BaseInit();
    static const char* GetString(const char* key);
    static const char* TestString(const char* key);
    // The text of key when its conversions are exactly `conversions` (as
    // "%s%d"); otherwise logged and the key itself.
    static const char* GetFormatString(const char* key, const char* conversions);

    // The progress bar (XProgressBar.cpp).
    static void ShowProgressBar(PROGRESSBAR_TYPE type, const char* backdrop);
    static void HideProgressBar();
    static void UpdateProgressBar(int value);
    static void IncProgressBarValue();

    // Fields.
    unsigned id = 0;
    int z = 0;
    XWinList win_list;
    XRect rect{0, 0, 0, 0};
    unsigned flags = 0;
    int inModalLoop = 0;
    XPtr<XWin> parent;
    int isValid = 1;
    int invalidateOnRemove = 0;
    int cursor = 0;
    char* toolTipText = nullptr;
    unsigned long mouseRestTime = 0;
    XToolTip* toolTip = nullptr;
    int mouseInside = 0;

    // Statics.
    static XWinList reg_windows;
    static XWinList windows_run_once;
    static XWinList exclusive;
    static XPtr<XWin> main;
    static XPtr<XWin> focused;
    static XPtr<XWin> last_top;
    static XPtr<XWin> captured;
    static unsigned global_win_id;
    static enFont* font10;
    static enFont* font13;
    static enFont* font16;
    static enFont* font18;
    static enFont* font24;
    static XPtr<XProgressBar> progress_bar;
    static int nProgressBarMaxVal;
    static int nProgressBarCurVal;

private:
    void InitWindow();
    void Insert(XWin* child, bool keep, bool atBack);
    bool MayAdopt(XWin* child);
    void CycleFocus(bool forward);
};

} // namespace Windows
