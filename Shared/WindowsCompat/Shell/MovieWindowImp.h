#pragma once
// The game window as the movie player sees it. While a movie shows (its
// cursor hidden) the window's clicks and keys go to the movie as skip bits
// instead of to the game.

#include "Shared/WindowsCompat/Movie/MoviePlayer.h"

namespace Quorvel::Host {
struct HostEvent;
}

namespace Quorvel {

class MovieWindowImp : public MovieWindow {
public:
    void drawableSize(int* width, int* height) override;
    void present() override;
    void idle(int ms) override;
    // Hidden: the input tap takes the window's input; shown: it is removed.
    void setCursorVisible(bool visible) override;
    // A quit of the game (its window closed, TERM) stops the movie.
    bool quitRequested() override;

    // The shell's one movie window.
    static MovieWindowImp* shared();
};

// The skip bits of one input event: a click, or a key by its character.
int movieSkipBits(const Host::HostEvent& e);

} // namespace Quorvel
