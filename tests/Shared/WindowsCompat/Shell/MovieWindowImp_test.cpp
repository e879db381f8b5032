// Clicks and keys over a playing movie become its skip bits.

#include <gtest/gtest.h>

#include "Shared/Host/HostEvents.h"
#include "Shared/WindowsCompat/Shell/MovieWindowImp.h"

using namespace Quorvel;
using Host::HostEventType;

TEST(MovieWindow, InputEventsGiveSkipBits)
{
    const struct {
        HostEventType type;
        uint32_t character;
        int bits;
    } cases[] = {
        {HostEventType::LeftMouseDown, 0, MOVIE_SKIP_CLICK},
        {HostEventType::RightMouseDown, 0, MOVIE_SKIP_CLICK},
        {HostEventType::LeftMouseUp, 0, 0},
        {HostEventType::MouseMoved, 0, 0},
        {HostEventType::KeyDown, 27, MOVIE_SKIP_ESCAPE},
        {HostEventType::KeyDown, 13, MOVIE_SKIP_RETURN},
        {HostEventType::KeyDown, 32, MOVIE_SKIP_SPACE},
        {HostEventType::KeyDown, 'q', MOVIE_SKIP_OTHER_KEY},
        {HostEventType::KeyDown, 0, MOVIE_SKIP_OTHER_KEY},
        {HostEventType::KeyUp, 27, 0},
    };
    for (const auto& c : cases) {
        Host::HostEvent e;
        e.type = c.type;
        e.character = c.character;
        EXPECT_EQ(movieSkipBits(e), c.bits) << int(c.type) << " " << c.character;
    }
}

TEST(MovieWindow, NoOpenWindowHasNoSize)
{
    int w = -1, h = -1;
    MovieWindowImp::shared()->drawableSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}
