#pragma once
// The game window.

namespace Windows {

class XGame {
public:
    // Set from the window's construction argument, 0 in normal play. While it
    // is set every unit has 100 movement points and the rules lift their
    // money, range, colour and capital limits.
    static int GOD_MODE;
};

} // namespace Windows
