#pragma once
// An Ogg Vorbis sound in memory, decoded to 16-bit little-endian PCM through
// vorbisfile with memory callbacks and an 8 KB decode cache.

#include <vorbis/vorbisfile.h>

#include "engine/core/sound/enSoundSource.h"

namespace Windows {

class enOggFile : public enSoundSource {
public:
    static const uint32_t CACHE_SIZE = 8192;

    enOggFile();
    ~enOggFile() override;

    HRESULT OpenFromMemory(uint8_t* data, unsigned long size, unsigned long) override;
    HRESULT Close() override;
    // Decodes bytes into dst; at the end of the stream starts again with
    // repeat, else fills the rest with silence.
    HRESULT Read(uint8_t* dst, unsigned long bytes, unsigned long, int repeat,
                 int frequency) override;
    HRESULT ResetFile() override;
    float getLength() override;

private:
    static size_t read_func(void* dst, size_t size, size_t count, void* src);
    static int seek_func(void* src, ogg_int64_t offset, int whence);
    static int close_func(void* src);
    static long tell_func(void* src);
    // Decodes at most bytes into dst: >0 bytes, 0 at the end, <0 an error.
    long decode(uint8_t* dst, unsigned long bytes);

    OggVorbis_File m_stream{};
    bool m_open = false;
    uint32_t m_memPos = 0;
    uint8_t* m_cache = nullptr;
    uint32_t m_cacheCapacity = CACHE_SIZE;
    uint32_t m_cachePos = CACHE_SIZE;
    uint32_t m_cacheFill = 0;
};

} // namespace Windows
