// The GUI pass and its contract with the engine: focus and Tab, the
// per-frame passes, modal loops, drawing the tree, keys, fonts, sprites and
// strings, and the toolkit installed as the engine's GUI.

#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enComplexSprite.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/text/enFont.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/texture/enTexture.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"
#include "ui/XProgressBar.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

namespace Windows {

// Drives the windows each frame on the engine's behalf. The engine calls a single adapter object,
// which forwards to the static passes and hands out the shared focus, capture and last-top
// pointers. Passes over the registered windows work on a referenced copy of the list, because
// handlers may change it while it is walked. Focus changes made here go through one function, so
// the lost and got handlers stay paired. Fonts must be loaded before strings are created, since a
// null font yields no string.
enFont* XWin::font10 = nullptr;
enFont* XWin::font13 = nullptr;
enFont* XWin::font16 = nullptr;
enFont* XWin::font18 = nullptr;
enFont* XWin::font24 = nullptr;

namespace {

enum : int { KEY_TAB = 15, KEY_LSHIFT = 42, KEY_ENTER = 28, KEY_PAD_ENTER = 156 };

// The materials of alpha-blended screen sprites and of screen strings. Both
// are drawn in one queue, in the order the windows submit them, so a window
// above covers the texts below it as it covers the pictures.
const int SPRITE_MATERIAL = 12;
const int STRING_MATERIAL = 3;
const float STRING_DEPTH = 10.0f;

// Null for a null pointer and for an engine window that is not an XWin, so the setters below then
// clear their pointer.
XWin* asWin(enGUIWindow* w)
{
    return dynamic_cast<XWin*>(w);
}

// The toolkit as the engine sees it.
class XGUI : public enGUI {
public:
    void RunGUI() override
    {
        // Run comes first, so a window that queues itself there gets its RunOnce in the same
        // frame.
        XWin::RunGUI();
        XWin::RunGUIOnce();
    }
    void RunIdle() override { XWin::RunIdle(); }
    void onChangeResolution(int width, int height) override
    {
        XWin::onChangeResolution(static_cast<unsigned long>(width), static_cast<unsigned long>(height));
    }
    void DrawWindows() override { XWin::DrawGUI(); }
    bool CoversScreen() override { return XWin::progress_bar && XWin::progress_bar->CoversScreen(); }
    enGUIWindow* HitRoot() override
    {
        // Without a main window nothing can be hit, even if the modal stack has entries. With a
        // modal window open, the hit test starts at the top one and main's tree gets no mouse.
        if (!XWin::main)
            return nullptr;
        return XWin::exclusive.empty() ? XWin::main.get() : XWin::exclusive.front().get();
    }
    enGUIWindow* GetTopWindow(enGUIWindow* root, POINT pt) override
    {
        XWin* win = asWin(root);
        return win ? win->GetTopWindow(&pt) : nullptr;
    }
    enGUIWindow* GetCaptured() override { return XWin::captured.get(); }
    void SetCaptured(enGUIWindow* w) override { XWin::captured = asWin(w); }
    enGUIWindow* GetFocused() override { return XWin::focused.get(); }
    void SetFocused(enGUIWindow* w) override { XWin::ChangeFocus(asWin(w)); }
    enGUIWindow* GetLastTop() override { return XWin::last_top.get(); }
    void SetLastTop(enGUIWindow* w) override { XWin::last_top = asWin(w); }
};

XGUI theGUI;

// The registered windows with a reference each, for one pass.
std::vector<XPtr<XWin>> snapshot(const XWinList& list)
{
    // The copy keeps iterators valid and windows alive while handlers register or unregister. A
    // window added during a pass waits for the next one; a window removed during it still gets its
    // call.
    return std::vector<XPtr<XWin>>(list.begin(), list.end());
}

// The caller owns the returned reference. A resource of another type is released here, as nobody
// else would hold the pointer.
enFont* loadFont(const char* name)
{
    enResourceManager* rm = enEngine::currentResourceManager();
    enResource* resource = nullptr;
    if (!rm || rm->GetResource(name, &resource, 0, true) < 0 || !resource)
        return nullptr;
    enFont* font = dynamic_cast<enFont*>(resource);
    if (!font)
        intrusive_ptr_release(resource);
    return font;
}

} // namespace

bool XWin::isFocused() const
{
    // Compares ids, which is why each window needs its own.
    return focused && focused->id == id;
}

void XWin::ChangeFocus(XWin* win)
{
    // Held across the calls, so a handler that drops the window's last
    // other reference does not destroy it under us.
    XPtr<XWin> keep = win;
    // The old window's handler runs while focused still names it. The assignment below then
    // overrides any focus change that handler makes.
    if (focused)
        focused->onLostFocus();
    focused = win;
    if (win)
        win->onGetFocus();
}

int XWin::onGetFocus()
{
    return 1;
}

int XWin::onLostFocus()
{
    return 1;
}

void XWin::CycleFocus(bool forward)
{
    if (!focused || win_list.empty()) {
        QV_assert_failed("i != win_list.end()", __FILE__, __LINE__);
        return;
    }
    std::vector<XPtr<XWin>> children = snapshot(win_list);
    const size_t n = children.size();
    // n means the focused window is not among the children.
    size_t at = n;
    for (size_t i = 0; i < n; ++i)
        if (children[i]->id == focused->id)
            at = i;
    if (at == n) {
        QV_assert_failed("i != win_list.end()", __FILE__, __LINE__);
        return;
    }
    // Walks the ring from the focused child. With n = 4 and at = 3, forward tries 0, 1, 2; with at
    // = 0, backward tries 3, 2, 1. Adding n before subtracting keeps the unsigned value from going
    // below zero. The focused child itself is not tried, so a lone focusable child keeps the focus
    // without handler calls.
    for (size_t step = 1; step < n; ++step) {
        XWin* next = children[forward ? (at + step) % n : (at + n - step) % n].get();
        if (next->flags & WIN_FOCUSABLE) {
            ChangeFocus(next);
            return;
        }
    }
}

void XWin::NextFocused()
{
    CycleFocus(true);
}

void XWin::PrevFocused()
{
    CycleFocus(false);
}

int XWin::onAnyKeyDown()
{
    try {
        // The focus handlers and the parent's handler may drop the last other reference to this
        // window, and parent is still read afterwards.
        XPtr<XWin> keep = this;
        if (isFocused() && parent && isKeyDown(KEY_TAB)) {
            if (isKeyDown(KEY_LSHIFT))
                parent->PrevFocused();
            else
                parent->NextFocused();
        }
        if (parent)
            parent->onAnyKeyDown();
    } catch (...) {
        XSmartLog::WriteError("ERROR: Failed to handle keyboard.");
    }
    return 0;
}

void XWin::RunGUI()
{
    try {
        // The try surrounds the whole loop, so one throwing window ends the pass for those after
        // it until the next call.
        for (XPtr<XWin>& win : snapshot(reg_windows))
            win->Run();
    } catch (...) {
        XSmartLog::WriteError("ERROR: Exectuing RUN of GUI failed!");
    }
}

void XWin::RunIdle()
{
    try {
        for (XPtr<XWin>& win : snapshot(reg_windows))
            win->onIdle();
    } catch (...) {
        XSmartLog::WriteError("ERROR: Exectuing Idle of GUI failed!");
    }
}

void XWin::RunGUIOnce()
{
    // Each window leaves the queue before its RunOnce, so one queued from inside a RunOnce also
    // runs in this pass.
    while (!windows_run_once.empty()) {
        XPtr<XWin> win = windows_run_once.front();
        windows_run_once.pop_front();
        win->RunOnce();
    }
}

void XWin::MainLoop()
{
    inModalLoop = 1;
    // Keeps the window alive through the nested loop, so clearing inModalLoop afterwards writes to
    // a live object.
    XPtr<XWin> keep = this;
    if (enEngine::theEngine)
        enEngine::theEngine->MainLoop();
    inModalLoop = 0;
}

// The engine's break flags are locked, so this is safe from any thread.
void XWin::BreakLoop()
{
    if (enEngine* engine = enEngine::theEngine)
        engine->BreakLoop();
}

bool XWin::isKeyDown(int scanCode)
{
    enEngine* engine = enEngine::theEngine;
    if (!engine || !engine->pInput || scanCode < 0 || scanCode > 255)
        return false;
    const enKeyboard& kb = engine->pInput->Keyboard;
    // The Enter match works one way: asking for 28 also accepts 156, but asking for 156 does not
    // accept 28.
    return kb.isDown(scanCode) || (scanCode == KEY_ENTER && kb.isDown(KEY_PAD_ENTER));
}

void XWin::onChangeResolution(unsigned long width, unsigned long height)
{
    // The layout is set before any onResize, so handlers that read it see the new size.
    XScrData::SetResolution(static_cast<int>(width), static_cast<int>(height));
    for (XPtr<XWin>& win : snapshot(reg_windows))
        win->onResize();
}

void XWin::DrawGUI()
{
    // The temporary pointer holds the window until its onDraw returns, even if main is replaced
    // meanwhile.
    if (main)
        XPtr<XWin>(main)->onDraw();
    if (progress_bar)
        XPtr<XProgressBar>(progress_bar)->onDraw();
    else if (!exclusive.empty())
        XPtr<XWin>(exclusive.front())->onDraw();
}

void XWin::InstallGUI()
{
    enEngine::SetGUI(&theGUI);
}

void XWin::UninstallGUI()
{
    // Leaves a different GUI installed since then untouched.
    if (enEngine::GetGUI() == &theGUI)
        enEngine::SetGUI(nullptr);
}

unsigned long XWin::Now()
{
    // The cast through unsigned keeps the result within 32 bits even where unsigned long is wider,
    // so differences between readings must allow for wrapping.
    return static_cast<unsigned long>(static_cast<unsigned>(enTimer::ReadCounter()));
}

void XWin::Init()
{
    // Releases fonts from an earlier Init, so calling it again does not leak them.
    Finit();
    font10 = loadFont("systemfont10.fnt");
    font13 = loadFont("systemfont13.fnt");
    font16 = loadFont("systemfont16.fnt");
    font24 = loadFont("systemfont24.fnt");
    font18 = loadFont("systemfont18.fnt");
    if (font10)
        font10->SetCharSpacing(1);
}

void XWin::Finit()
{
    for (enFont** font : {&font10, &font13, &font16, &font18, &font24})
        SAFE_RELEASE(*font);
}

enComplexSprite* XWin::CreateAlphaSprite(const char* picture)
{
    enResourceManager* rm = enEngine::currentResourceManager();
    enResource* resource = nullptr;
    enTexture* texture = nullptr;
    if (rm && picture && picture[0] && rm->GetResource(picture, &resource, 0, true) >= 0 && resource)
        texture = dynamic_cast<enTexture*>(resource);
    if (!texture)
        XSmartLog::WriteError("Failed to load texture! (%s)", picture ? picture : "");
    // A sprite is returned even without a texture, so callers need no null check.
    auto* sprite = new enComplexSprite();
    sprite->Initialize(texture, nullptr);
    sprite->SetMaterial(SPRITE_MATERIAL);
    // Released only after Initialize has received the texture. This also covers a resource that
    // turned out not to be a texture.
    SAFE_RELEASE(resource);
    return sprite;
}

enString* XWin::CreateString(const char* text, enFont* font)
{
    if (!font)
        return nullptr;
    auto* string = new enString();
    if (string->Initialize(font, 1, STRING_MATERIAL, EN_TOPLEFT) < 0) {
        intrusive_ptr_release(string);
        return nullptr;
    }
    string->SetText(text ? text : "");
    return string;
}

// A colour of 0xFF8000 is drawn as 0xFFFF8000, while 0x80FF8000 keeps its half alpha. Full
// transparency therefore cannot be requested.
void XWin::DrawString(int x, int y, enString* text, unsigned long colour)
{
    if (!text)
        return;
    // Controls give plain 0xRRGGBB colours: an alpha of 0 is opaque here.
    if ((colour & 0xFF000000u) == 0)
        colour |= 0xFF000000u;
    text->SetPosition(x, y, STRING_DEPTH);
    text->SetColor(static_cast<D3DCOLOR>(colour));
    text->Draw();
}

void XWin::DrawStringRel(int x, int y, enString* text, unsigned long colour)
{
    DrawString(rect.left + x, rect.top + y, text, colour);
}

} // namespace Windows
