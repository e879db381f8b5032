/*
 * Lets the movie player use the game's window: it presents through BasicHWNDImpOBJC, and while the
 * cursor is hidden an input tap turns clicks and keys into skip bits for MoviePlayer.
 */
#include "Shared/WindowsCompat/Shell/MovieWindowImp.h"

#include <chrono>
#include <thread>

#include "Shared/Host/HostEvents.h"
#include "Shared/Host/HostGL.h"
#include "Shared/WindowsCompat/Shell/GameApp.h"
#include "Shared/WindowsCompat/Shell/GameWindow.h"

namespace Quorvel {

namespace {

void movieInputTap(const Host::HostEvent& e, void*)
{
    if (int bits = movieSkipBits(e))
        MoviePlayer::postSkip(bits);
}

} // namespace

int movieSkipBits(const Host::HostEvent& e)
{
    using Host::HostEventType;
    switch (e.type) {
    case HostEventType::LeftMouseDown:
    case HostEventType::RightMouseDown:
        return MOVIE_SKIP_CLICK;
    case HostEventType::KeyDown: {
        // Zero and characters outside ASCII cannot form the one-character string below, so they
        // count as some other key.
        if (e.character == 0 || e.character >= 128)
            return MOVIE_SKIP_OTHER_KEY;
        const char text[2] = {static_cast<char>(e.character), 0};
        return MoviePlayer::skipBitsForCharacters(text);
    }
    default:
        return 0;
    }
}

void MovieWindowImp::drawableSize(int* width, int* height)
{
    // A failed query reports 0 by 0 rather than leaving the outputs unset.
    if (!Host::HostGL::windowSize(width, height))
        *width = *height = 0;
}

void MovieWindowImp::present()
{
    BasicHWNDImpOBJC::present();
}

void MovieWindowImp::idle(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void MovieWindowImp::setCursorVisible(bool visible)
{
    // Hiding the cursor takes input away from the game view; showing it again gives it back.
    setInputTap(visible ? nullptr : &movieInputTap, this);
}

bool MovieWindowImp::quitRequested()
{
    return gameQuitWasRequested();
}

MovieWindowImp* MovieWindowImp::shared()
{
    static MovieWindowImp window;
    return &window;
}

} // namespace Quorvel
