/*
 * Turns interleaved 16-bit samples into a complete Ogg Vorbis stream in memory. Chunks of samples
 * go to the Vorbis encoder, its packets are packed into Ogg pages, and finished pages are appended
 * to one byte vector. The three header packets must go in first, and an empty write closes the
 * stream.
 */
#include <vorbis/vorbisenc.h>

#include <cstring>

#include "tools/soundgen/SoundSynth.h"

namespace soundgen {

namespace {

// The page only points into libogg's own buffers, so its bytes are copied before the next call on
// the stream.
void append(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> encodeOgg(const Pcm& pcm, float quality)
{
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4B4F5256); // fixed serial: the same bytes every build
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing here ends the header pages, because Vorbis in Ogg needs the audio to begin on a
    // fresh page.
    while (ogg_stream_flush(&os, &page) != 0)
        append(out, page);

    const size_t frames = pcm.samples.size() / (size_t)pcm.channels;
    const size_t chunk = 1024;
    // Letting done equal frames gives one last pass with n == 0, which tells the encoder the input
    // is over: 2500 frames go in as 1024, 1024, 452 and 0.
    for (size_t done = 0; done <= frames;) {
        size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, (int)n);
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buf[c][i] = pcm.samples[(done + i) * pcm.channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, (int)n);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0)
                    append(out, page);
            }
        }
        if (n == 0)
            break;
        done += n;
    }
    // Picks up packets that pageout was still holding back for a fuller page.
    while (ogg_stream_flush(&os, &page) != 0)
        append(out, page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace soundgen
