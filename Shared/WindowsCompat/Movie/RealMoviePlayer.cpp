/*
 * Plays a movie on the calling thread by decoding a frame, drawing it and waiting until its time
 * is over. sizeChanged works out the frame's place from the window, or from the GL viewport
 * without one, and drawFrame uses that result. It runs when a movie opens and again when play
 * starts, so a resize between the two is picked up. Input reaches the loop through the atomic skip
 * flags, which play clears at its start and tests while it waits.
 */
#include <chrono>
#include <cstring>
#include <thread>

#include "Shared/Elements/Logging.h"
#include "Shared/WindowsCompat/Movie/MovieGL.h"
#include "Shared/WindowsCompat/Movie/MoviePlayer.h"

namespace Quorvel {

namespace {

Logging gMovieLog("code", "RealMoviePlayer.cpp", Logging::Error);
MovieWindow* gWindow = nullptr;
std::atomic<int> gSkipFlags{0};
// Held by the playing thread around each step of the movie.
std::mutex gLock;

} // namespace

MovieSize scaleSizeNicely(MovieSize size, int min, int max, MovieSize bounds)
{
    MovieSize result = size;
    if (size.width > bounds.width || size.height > bounds.height)
        return result;
    float f = min ? (float)min : 1.5f;
    float limit = max ? (float)max : 100.0f;
    // For 640 x 480 in 1920 x 1080 with both factors 0, 1.5 gives 960 x 720, 2.0 gives 1280 x 960,
    // and 2.5 fails on the height 1200, so 1280 x 960 is the answer. If even the first factor is
    // too large, the size stays unscaled. Steps of 0.5 are exact in a float, so the factor does
    // not drift.
    for (; f < limit; f += 0.5f) {
        if (size.width * f > bounds.width || size.height * f > bounds.height)
            break;
        result = MovieSize{size.width * f, size.height * f};
    }
    return result;
}

MoviePlayer* MoviePlayer::CreateMoviePlayer()
{
    return new RealMoviePlayer();
}

void MoviePlayer::setNiceScaling(float min, float max)
{
    mMinNiceScale = min;
    mMaxNiceScale = max;
    mNiceScale = true;
    sizeChanged();
}

void MoviePlayer::setWindow(MovieWindow* window)
{
    // The window is not owned and must outlive its use by players, whose destructor may still call
    // it.
    gWindow = window;
}

MovieWindow* MoviePlayer::window()
{
    return gWindow;
}

void MoviePlayer::postSkip(int bits)
{
    gSkipFlags.fetch_or(bits);
}

int MoviePlayer::skipBitsForCharacters(const char* characters)
{
    int bits = 0;
    // Null or empty text gives 0. Any other character sets 0x1E, which includes the Escape, Return
    // and Space bits, so a letter also skips where just one of those keys is allowed.
    for (const char* c = characters; c && *c; ++c)
        bits |= *c == 27 ? MOVIE_SKIP_ESCAPE
                : *c == 13 ? MOVIE_SKIP_RETURN
                : *c == 32 ? MOVIE_SKIP_SPACE
                           : MOVIE_SKIP_OTHER_KEY;
    return bits;
}

RealMoviePlayer::RealMoviePlayer() = default;

RealMoviePlayer::~RealMoviePlayer()
{
    // play leaves the cursor hidden when it returns; it comes back here.
    if (mShown && gWindow)
        gWindow->setCursorVisible(true);
    releaseTexture();
}

int RealMoviePlayer::openFile(const char* path)
{
    int r = mMovie.open(path);
    if (r <= 0)
        return r;
    return continueOpen();
}

int RealMoviePlayer::continueOpen()
{
    sizeChanged();
    return 1;
}

void RealMoviePlayer::sizeChanged()
{
    // setNiceScaling may arrive before a movie is open, when there is no size to place;
    // continueOpen repeats the call later.
    if (!mMovie.isOpen())
        return;
    int w = 0, h = 0;
    if (gWindow) {
        gWindow->drawableSize(&w, &h);
    } else {
        int viewport[4] = {0, 0, 0, 0};
        glViewportOf(viewport);
        w = viewport[2];
        h = viewport[3];
    }
    mWindowWidth = w;
    mWindowHeight = h;
    MovieSize movie{(float)mMovie.width(), (float)mMovie.height()};
    mFrameSize = scaleSizeNicely(movie, (int)mMinNiceScale, (int)mMaxNiceScale,
                                 MovieSize{(float)w, (float)h});
    // A 1280 wide frame in a 1920 wide window starts at 960 - 640 = 320.
    mFrameX = (float)w * 0.5f - mFrameSize.width * 0.5f;
    mFrameY = (float)h * 0.5f - mFrameSize.height * 0.5f;
}

void RealMoviePlayer::show()
{
    if (mShown)
        return;
    mShown = true;
    if (gWindow)
        gWindow->setCursorVisible(false);
}

void RealMoviePlayer::showPoster()
{
    std::vector<uint8_t> rgba;
    if (mMovie.rewind() && mMovie.nextFrame(rgba, nullptr)) {
        show();
        drawFrame(rgba);
    }
}

int RealMoviePlayer::play(int mask)
{
    if (!mMovie.isOpen() || !glContextCurrent())
        return -1;
    std::vector<uint8_t> rgba;
    double first = -1.0, when = 0.0;
    {
        std::lock_guard<std::mutex> lock(gLock);
        mMovie.rewind();
        show();
        sizeChanged();
        // Clicks and keys from before the start must not skip this movie.
        gSkipFlags = 0;
    }
    auto start = std::chrono::steady_clock::now();
    int result = 1;
    while (true) {
        bool more;
        {
            std::lock_guard<std::mutex> lock(gLock);
            more = mMovie.nextFrame(rgba, &when);
            if (more) {
                // Times count from the first frame's stamp, which need not be zero; -1 means none
                // was seen yet.
                if (first < 0.0)
                    first = when;
                drawFrame(rgba);
            }
        }
        if (!more)
            break;
        // Hold the frame for its time, looking at the skip flags.
        auto due = start + std::chrono::duration<double>(when - first + mMovie.frameDuration());
        bool skipped = false;
        // The body runs at least once per frame, so a late movie still lets the shell work and
        // still notices a skip or quit. Late frames are drawn, not dropped.
        do {
            if (gWindow)
                gWindow->idle(10);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            skipped = (mask & gSkipFlags.load()) != 0 || (gWindow && gWindow->quitRequested());
        } while (!skipped && std::chrono::steady_clock::now() < due);
        if (skipped) {
            result = 0;
            break;
        }
    }
    return result;
}

} // namespace Quorvel
