#pragma once
// Movie playback in the game's window: a player opens a clip, plays it on
// the calling thread into the GL context current there, scaled up by the
// largest fitting nice factor and centred on black, until it ends or a
// click or key the caller allows skips it.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Shared/Host/HostMovie.h"

namespace Quorvel {

struct MovieSize {
    float width;
    float height;
};

// The game window as the movie player sees it. The platform shell installs
// one (MoviePlayer::setWindow); every call comes from the playing thread.
class MovieWindow {
public:
    virtual ~MovieWindow() = default;
    // The window's drawable size in pixels.
    virtual void drawableSize(int* width, int* height) = 0;
    // Shows the frame just drawn into the current GL context.
    virtual void present() = 0;
    // Called between frames; the shell may let its main thread work. The
    // player waits about ms milliseconds here.
    virtual void idle(int ms) = 0;
    // The mouse cursor is hidden while a movie shows.
    virtual void setCursorVisible(bool) {}
    // True once the program is to end (its window closed, a quit): a
    // playing movie stops at once, whatever the caller allows to skip it.
    virtual bool quitRequested() { return false; }
};

// Skip bits: a mouse click, Escape, Return, Space; any other key sets 0x1E.
enum MovieSkip : int {
    MOVIE_SKIP_CLICK = 1,
    MOVIE_SKIP_ESCAPE = 2,
    MOVIE_SKIP_RETURN = 4,
    MOVIE_SKIP_SPACE = 8,
    MOVIE_SKIP_OTHER_KEY = 0x1E,
};

// The largest size × f (f = min, min + 0.5, … below max; 0 means 1.5 and
// 100) that fits in bounds; a size that does not fit at all is kept.
MovieSize scaleSizeNicely(MovieSize size, int min, int max, MovieSize bounds);

class MoviePlayer {
public:
    virtual ~MoviePlayer() = default;
    virtual int openFile(const char*) { return -1; }
    virtual void hideDesktop(bool) {}
    virtual void show() {}
    virtual void showPoster() {}
    virtual int play(int) { return -1; }
    virtual void sizeChanged() {}

    // A new player; the caller owns it.
    static MoviePlayer* CreateMoviePlayer();
    // Stores both factors (0: the defaults), then sizeChanged().
    void setNiceScaling(float min, float max);

    // The window movies play in; none: the current GL viewport, no present,
    // and a plain sleep between frames.
    static void setWindow(MovieWindow* window);
    static MovieWindow* window();
    // Ors skip bits into the playing movie's flags (any thread).
    static void postSkip(int bits);
    // The skip bits of typed characters (Escape, Return, Space, others).
    static int skipBitsForCharacters(const char* characters);

    float mMinNiceScale = 0.0f;
    float mMaxNiceScale = 0.0f;
    bool mNiceScale = false;
};

class RealMoviePlayer : public MoviePlayer {
public:
    RealMoviePlayer();
    ~RealMoviePlayer() override;

    // 1 opened; 0 the file is missing; -1 no movie.
    int openFile(const char* path) override;
    void show() override;
    void showPoster() override;
    // 1 ran to its end (or its damaged rest was dropped), 0 skipped by a
    // skip bit in mask or stopped by a quit, -1 no movie or no GL context.
    int play(int mask) override;
    void sizeChanged() override;

    // Where the frame goes in the window (origin top left), after
    // sizeChanged().
    float frameX() const { return mFrameX; }
    float frameY() const { return mFrameY; }
    MovieSize frameSize() const { return mFrameSize; }

private:
    int continueOpen();
    bool drawFrame(const std::vector<uint8_t>& rgba);
    void releaseTexture();

    Host::HostMovie mMovie;
    bool mShown = false;
    bool mPosterOnly = false;
    int mWindowWidth = 0;
    int mWindowHeight = 0;
    float mFrameX = 0, mFrameY = 0;
    MovieSize mFrameSize{0, 0};
    unsigned mTexture = 0;
};

} // namespace Quorvel
