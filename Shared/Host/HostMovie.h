#pragma once
// Movie decoding for the movie player: a clip file decoded frame by frame
// into RGBA pixels through FFmpeg (libavformat, libavcodec, libswscale).

#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvel::Host {

class HostMovie {
public:
    // Frames larger than this on either side are refused.
    static const int MAX_SIDE = 4096;

    HostMovie();
    ~HostMovie();
    HostMovie(const HostMovie&) = delete;
    HostMovie& operator=(const HostMovie&) = delete;

    // 1 when the file holds a video stream this can decode; 0 when the file
    // cannot be opened for reading; -1 (logged) when it is no movie.
    int open(const char* path);
    void close();
    bool isOpen() const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Seconds per frame by the stream's rate (1/25 when it gives none).
    double frameDuration() const { return m_frameDuration; }

    // The next frame as width × height × 4 bytes (rows from the top) and its
    // time in seconds from the start. False at the end of the clip, or when
    // the rest of a damaged clip cannot be decoded (logged).
    bool nextFrame(std::vector<uint8_t>& rgba, double* seconds);
    // Back to the first frame; false when the clip cannot seek.
    bool rewind();

private:
    struct State;
    std::unique_ptr<State> m;
    int m_width = 0;
    int m_height = 0;
    double m_frameDuration = 0.04;
};

} // namespace Quorvel::Host
