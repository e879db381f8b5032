// The logos and the story between the intro clips and the game window.

#include <string>

#include "Shared/WindowsCompat/Shell/WinSmall.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "screens/frontend/WinMain.h"
#include "screens/frontend/enLogo.h"
#include "ui/XScroll.h"

namespace Windows {

namespace {

// Escape, Return, keypad Enter and Space.
const int LOGO_KEYS[] = {0x01, 0x1C, 0x9C, 0x39};

// Only new presses count, so a key or button still held from before does not end the logos.
bool logosInterrupted(enEngine* engine)
{
    if (engine->bCloseRequested)
        return true;
    if (!engine->pInput)
        return false;
    for (int key : LOGO_KEYS)
        if (engine->pInput->Keyboard.isNewDown(key))
            return true;
    for (int button = 0; button < 3; ++button)
        if (engine->pInput->Mouse.isNewDown(button))
            return true;
    return false;
}

void hideCursor(enEngine* engine)
{
    ShowCursor(FALSE);
    if (engine->pDevice && engine->pDevice->GetDevice())
        engine->pDevice->GetDevice()->ShowCursor(FALSE);
}

void restoreCursor(enEngine* engine)
{
    if (engine->Params.SoftwareCursor)
        return;
    if (engine->pDevice && engine->pDevice->GetDevice())
        engine->pDevice->GetDevice()->ShowCursor(TRUE);
    // hideCursor lowers the display counter once per frame, so after 200 frames from 0 it stands
    // at -200, and a single call would not bring the cursor back.
    while (ShowCursor(TRUE) < 0) {
    }
}

void showLogos(enEngine* engine)
{
    // Held until the loop is over; removing the window drops the creator's
    // reference.
    XPtr<enLogo> logo(new enLogo());
    while (logo->fElapsed != logo->fTotal) {
        hideCursor(engine);
        engine->Render();
        // The keyboard and mouse are polled at the end of a pass, so a press found there is acted
        // on after the next frame is drawn. A break skips the rest of the pass but still reaches
        // Remove below.
        if (logosInterrupted(engine))
            break;
        engine->ProcessQueuedMessages();
        if (engine->pDevice)
            engine->pDevice->IsDeviceReady();
        if (engine->pInput) {
            engine->pInput->Keyboard.checkIt();
            engine->pInput->Mouse.checkIt();
        }
    }
    logo->Remove();
}

} // namespace

std::string BuildStoryText()
{
    std::string story;
    // The texts are joined with nothing between them, so any space or line break must be in the
    // texts themselves. With neither present the story is empty.
    for (const char* key : {"story_line", "story_line_1"})
        if (const char* text = XWin::TestString(key))
            story += text;
    return story;
}

void showLogotips()
{
    enEngine* engine = enEngine::theEngine;
    if (!engine)
        return;
    if (engine->pDevice)
        engine->pDevice->setClearColor(D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f});
    // playIntroVideo sets this flag; it stays 0 when the intro was not played or no clip file was
    // found, and the story then starts directly.
    if (codecOblom)
        showLogos(engine);
    // The named string keeps the characters behind c_str() valid until this function returns, and
    // so throughout DoModal.
    const std::string story = BuildStoryText();
    auto* typer = new XScrollTyper(story.c_str(), "paradise.ogg");
    typer->DoModal(true);
    restoreCursor(engine);
}

} // namespace Windows
