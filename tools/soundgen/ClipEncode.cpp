/*
 * Turns painted RGB frames into MPEG-4 video files. The writeClip overload that takes a painter
 * does the encoding: it fills a Writer step by step, then has each frame painted, converted to YUV
 * 4:2:0, encoded and muxed. The other overload hands it the test card, and writeIntroClips runs it
 * once a scene on parallel threads. Each call owns its Writer, so the threads share no encoder
 * state and an early return releases whatever was set up.
 */
#include "tools/soundgen/ClipEncode.h"

#include <cstdio>
#include <thread>
#include <vector>

#include "tools/soundgen/IntroFilm.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace soundgen {

namespace {

// clipQuadrantColour wraps its index at 8, so the number of entries and that divisor must change
// together.
const Rgb kPalette[] = {{200, 40, 40},  {40, 180, 60},  {40, 70, 200},  {220, 200, 40},
                        {180, 60, 180}, {40, 190, 190}, {230, 130, 30}, {120, 120, 120}};

// Encoder, stream and output of one clip; frees what it holds.
struct Writer {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    // Set once avio_open has succeeded; before that the destructor has no output to close, and fmt
    // may still be null.
    bool opened = false;

    // The output is closed first because pb is reached through fmt. Freeing fmt also frees the
    // stream, and the free calls accept null, so a half-built Writer can be destroyed.
    ~Writer()
    {
        if (opened)
            avio_closep(&fmt->pb);
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_free_context(fmt);
    }

    bool drain()
    {
        while (true) {
            int r = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame, EOF that flushing has finished;
            // neither is a failure.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0)
                return false;
            // Writing the header may change the stream's time base, so timestamps are converted
            // from the encoder's.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(fmt, packet) < 0)
                return false;
        }
    }
};

void paint(std::vector<uint8_t>& rgb, int w, int h, int index, int fps)
{
    int second = index / fps;
    // The band moves 7 pixels a frame and is cut off at the right edge: at width 320, frame 45
    // starts it at 315, leaving 5 columns visible.
    int band = (index * 7) % w;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgb c;
            if (y >= h * 9 / 10)
                c = (x >= band && x < band + w / 10) ? Rgb{250, 250, 250} : Rgb{10, 10, 10};
            else
                c = clipQuadrantColour((y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0), second);
            uint8_t* p = &rgb[((size_t)y * w + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
}

} // namespace

Rgb clipQuadrantColour(int quadrant, int second)
{
    // Quadrant 3 at second 2 gives (3 + 6) % 8 = 1, the second entry. A step of 3 takes a quadrant
    // through all eight colours before one repeats.
    return kPalette[(quadrant + second * 3) % 8];
}

bool writeClip(const std::string& path, int width, int height, int fps, int frames)
{
    return writeClip(path, width, height, fps, frames,
                     [fps](std::vector<uint8_t>& rgb, int w, int h, int i) { paint(rgb, w, h, i, fps); });
}

bool writeClip(const std::string& path, int width, int height, int fps, int frames, const FramePainter& painter)
{
    Writer w;
    // The container is chosen from the path's extension.
    if (avformat_alloc_output_context2(&w.fmt, nullptr, nullptr, path.c_str()) < 0 || !w.fmt)
        return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder || !(w.codec = avcodec_alloc_context3(encoder)))
        return false;
    w.codec->width = width;
    w.codec->height = height;
    // One tick is one frame, which lets the frame index serve as its timestamp below.
    w.codec->time_base = AVRational{1, fps};
    w.codec->framerate = AVRational{fps, 1};
    w.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    w.codec->gop_size = fps;
    w.codec->bit_rate = 600000;
    w.codec->flags |= AV_CODEC_FLAG_BITEXACT;
    // Such containers keep the codec headers in their own header; the flag must be set before the
    // encoder is opened.
    if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER)
        w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.codec, encoder, nullptr) < 0)
        return false;
    w.fmt->flags |= AVFMT_FLAG_BITEXACT;
    w.stream = avformat_new_stream(w.fmt, nullptr);
    if (!w.stream || avcodec_parameters_from_context(w.stream->codecpar, w.codec) < 0)
        return false;
    w.stream->time_base = w.codec->time_base;
    if (avio_open(&w.fmt->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
        return false;
    w.opened = true;
    if (avformat_write_header(w.fmt, nullptr) < 0)
        return false;
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    w.sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!w.frame || !w.packet || !w.sws)
        return false;
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = width;
    w.frame->height = height;
    if (av_frame_get_buffer(w.frame, 0) < 0)
        return false;
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold a reference to the last picture's buffer, which must not be
        // overwritten.
        if (av_frame_make_writable(w.frame) < 0)
            return false;
        // The buffer is reused and not cleared, so a painter must set every pixel.
        painter(rgb, width, height, i);
        const uint8_t* src[1] = {rgb.data()};
        int stride[1] = {width * 3};
        sws_scale(w.sws, src, stride, 0, height, w.frame->data, w.frame->linesize);
        w.frame->pts = i;
        if (avcodec_send_frame(w.codec, w.frame) < 0 || !w.drain())
            return false;
    }
    // A null frame starts the flush, which brings out packets the encoder was still holding back.
    if (avcodec_send_frame(w.codec, nullptr) < 0 || !w.drain())
        return false;
    return av_write_trailer(w.fmt) == 0;
}

// The clips at the size the game shows them (its 800 x 600 picture), so
// they are not scaled up soft; painted and encoded one thread a clip.
bool writeIntroClips(const std::string& data)
{
    const char* const names[] = {"ombrevia.mov", "extra1.mov", "extra2.mov", "Vardell.avi",
                                 "intro.avi"};
    static_assert(sizeof names / sizeof names[0] == 5);
    const int fps = 15, frames = 60;
    // Each thread writes only its own element, and they are read after the joins, so no lock is
    // needed.
    bool written[5] = {};
    std::vector<std::thread> painters;
    for (int scene = 0; scene < 5; ++scene)
        painters.emplace_back([&, scene] {
            const auto painter = [scene](std::vector<uint8_t>& rgb, int w, int h, int i) {
                paintIntroFrame(rgb, w, h, scene, i, frames);
            };
            written[scene] = writeClip(data + "/" + names[scene], 800, 600, fps, frames, painter);
        });
    for (std::thread& t : painters)
        t.join();
    for (int scene = 0; scene < 5; ++scene)
        if (!written[scene]) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", names[scene]);
            return false;
        }
    return true;
}

} // namespace soundgen
