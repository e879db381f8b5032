/*
 * Decodes the video stream of a clip with FFmpeg and hands it out one RGBA frame at a time. open
 * builds a complete State before storing it in the object, nextFrame feeds packets to the decoder
 * until a frame comes out and converts it, and rewind seeks back and resets the decoder. Demuxer,
 * decoder and scaler live in that one State, so close releases them together. Without an open
 * clip, nextFrame and rewind answer false.
 */
#include "Shared/Host/HostMovie.h"

#include <cstdio>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "Shared/Host/SystemLog.h"

namespace Quorvel::Host {

// Owns every FFmpeg object of one clip. The members start null and the release calls accept null,
// so a State that open filled only partly can be destroyed as well.
struct HostMovie::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    int stream = -1;
    // Set once the decoder has been told that no more packets follow; rewind clears it.
    bool draining = false;
    // Packets the decoder refused since the last decoded frame.
    int errors = 0;

    ~State()
    {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

namespace {

void logMovie(const char* path, const char* what)
{
    std::string line = std::string("ERROR [movie] ") + path + ": " + what;
    SystemLog::write(SystemLog::PriorityError, line.c_str());
}

// Damaged packets skipped in a row before the rest of the clip is given up.
const int kMaxErrors = 16;

} // namespace

HostMovie::HostMovie() = default;
// Defined here, where State is complete, because destroying the owned State needs its full type.
HostMovie::~HostMovie() = default;

bool HostMovie::isOpen() const
{
    return m != nullptr;
}

void HostMovie::close()
{
    m.reset();
    m_width = m_height = 0;
}

// Answers 1 when the clip is ready, 0 when the path is null or the file cannot be opened, and -1
// when the file is there but cannot be played. A clip already open is closed first in every case.
int HostMovie::open(const char* path)
{
    close();
    if (!path)
        return 0;
    // Opened only to tell an absent file from an unplayable one; FFmpeg opens the path again
    // itself.
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return 0;
    std::fclose(f);
    // Held locally until everything has succeeded, so each early return frees what was built and
    // leaves the object closed.
    auto s = std::make_unique<State>();
    // This level applies to FFmpeg in the whole process, not to this clip alone.
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_open_input(&s->format, path, nullptr, nullptr) < 0) {
        logMovie(path, "not a movie");
        return -1;
    }
    if (avformat_find_stream_info(s->format, nullptr) < 0) {
        logMovie(path, "no stream information");
        return -1;
    }
    const AVCodec* decoder = nullptr;
    s->stream = av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (s->stream < 0 || !decoder) {
        logMovie(path, "no video stream it can decode");
        return -1;
    }
    AVStream* st = s->format->streams[s->stream];
    s->codec = avcodec_alloc_context3(decoder);
    if (!s->codec || avcodec_parameters_to_context(s->codec, st->codecpar) < 0 ||
        avcodec_open2(s->codec, decoder, nullptr) < 0) {
        logMovie(path, "cannot open the decoder");
        return -1;
    }
    int w = s->codec->width, h = s->codec->height;
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE) {
        logMovie(path, "frame size out of range");
        return -1;
    }
    s->frame = av_frame_alloc();
    s->packet = av_packet_alloc();
    if (!s->frame || !s->packet)
        return -1;
    AVRational rate = av_guess_frame_rate(s->format, st, nullptr);
    // The duration is the inverse of the rate: 25/1 gives 0.04 seconds. An unknown rate, or one
    // slower than a frame a second, also gets 0.04.
    m_frameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.04;
    if (m_frameDuration <= 0.0 || m_frameDuration > 1.0)
        m_frameDuration = 0.04;
    m_width = w;
    m_height = h;
    m = std::move(s);
    return 1;
}

bool HostMovie::nextFrame(std::vector<uint8_t>& rgba, double* seconds)
{
    if (!m)
        return false;
    // Asks for a frame before reading more, since one packet may yield several frames or none.
    // Only EAGAIN, the decoder's request for input, leads on to the next packet.
    while (true) {
        int r = avcodec_receive_frame(m->codec, m->frame);
        if (r == 0)
            break;
        if (r == AVERROR_EOF)
            return false;
        if (r != AVERROR(EAGAIN))
            return false;
        // No input is left to give, so going on would loop forever.
        if (m->draining)
            return false;
        r = av_read_frame(m->format, m->packet);
        // End of file and read errors are treated alike. The null packet makes the decoder release
        // the frames it still holds, which the next rounds collect.
        if (r < 0) {
            m->draining = true;
            avcodec_send_packet(m->codec, nullptr);
            continue;
        }
        if (m->packet->stream_index == m->stream) {
            // Counts only refused packets; with a limit of 16, the seventeenth in a row ends the
            // clip.
            if (avcodec_send_packet(m->codec, m->packet) < 0 && ++m->errors > kMaxErrors) {
                av_packet_unref(m->packet);
                SystemLog::write(SystemLog::PriorityError, "ERROR [movie] damaged clip, playback ends");
                return false;
            }
        }
        av_packet_unref(m->packet);
    }
    m->errors = 0;
    AVFrame* f = m->frame;
    // A clip whose frame size changes midway ends here, because callers were given the size found
    // by open.
    if (f->width != m_width || f->height != m_height) {
        av_frame_unref(f);
        return false;
    }
    // Reuses the scaler while the frame's format stays the same and replaces it when the format
    // changes.
    m->sws = sws_getCachedContext(m->sws, f->width, f->height, (AVPixelFormat)f->format, m_width,
                                  m_height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr,
                                  nullptr);
    if (!m->sws) {
        av_frame_unref(f);
        return false;
    }
    // The cast makes the product size_t arithmetic. A 640 x 480 frame takes 1228800 bytes in rows
    // of 2560, with no padding between them.
    rgba.resize((size_t)m_width * m_height * 4);
    uint8_t* dst[1] = {rgba.data()};
    int stride[1] = {m_width * 4};
    sws_scale(m->sws, f->data, f->linesize, 0, f->height, dst, stride);
    if (seconds) {
        AVStream* st = m->format->streams[m->stream];
        // Timestamps count in units of the stream's time base: 90000 at 1/90000 is 1.0 second. A
        // frame without one reports 0.
        int64_t pts = f->best_effort_timestamp;
        *seconds = pts == AV_NOPTS_VALUE ? 0.0 : (double)pts * av_q2d(st->time_base);
    }
    av_frame_unref(f);
    return true;
}

bool HostMovie::rewind()
{
    if (!m)
        return false;
    if (av_seek_frame(m->format, m->stream, 0, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops frames buffered from the old position and takes the decoder out of its drained state;
    // without this it would keep answering end of file after a full playback.
    avcodec_flush_buffers(m->codec);
    m->draining = false;
    return true;
}

} // namespace Quorvel::Host
