/*
 * Decodes an Ogg Vorbis block held in memory by giving vorbisfile four callbacks that treat
 * m_memPos as a file position. OpenFromMemory keeps the caller's pointer without copying, so the
 * block must stay alive while the stream is open. Read serves small requests from the decode cache
 * and large ones straight into the destination, and ResetFile rewinds both the stream and the
 * cache. Reading or resetting without an open stream gives EN_NOT_INITIALIZED.
 */
#include "engine/core/sound/enOggFile.h"

#include <cstdio>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// Longest sound accepted, in PCM bytes.
const int64_t kMaxPcmBytes = 0x7FFFFFFF;
// Holes in a stream skipped in one read before it counts as broken.
const int kMaxHoles = 64;

} // namespace

enOggFile::enOggFile() : m_cache(new uint8_t[CACHE_SIZE]) {}

enOggFile::~enOggFile()
{
    Close();
    delete[] m_cache;
}

// Returns bytes, not items; the two agree because vorbisfile reads with an item size of 1. The
// subtraction below cannot wrap, since seek_func and this function keep m_memPos within
// m_ulDataSize.
size_t enOggFile::read_func(void* dst, size_t size, size_t count, void* src)
{
    auto* self = static_cast<enOggFile*>(src);
    size_t n = size * count;
    size_t left = self->m_ulDataSize - self->m_memPos;
    if (n > left)
        n = left;
    if (n == 0)
        return 0;
    std::memcpy(dst, self->m_pbData + self->m_memPos, n);
    self->m_memPos += (uint32_t)n;
    return n;
}

// Positions outside the block are clamped to its ends. Answering 0 also tells vorbisfile that the
// source can seek, which ov_pcm_total and ov_time_seek depend on.
int enOggFile::seek_func(void* src, ogg_int64_t offset, int whence)
{
    auto* self = static_cast<enOggFile*>(src);
    int64_t pos = self->m_memPos;
    if (whence == SEEK_SET)
        pos = offset;
    else if (whence == SEEK_CUR)
        pos += offset;
    else if (whence == SEEK_END)
        pos = (int64_t)self->m_ulDataSize + offset;
    if (pos < 0)
        pos = 0;
    if (pos > (int64_t)self->m_ulDataSize)
        pos = self->m_ulDataSize;
    self->m_memPos = (uint32_t)pos;
    return 0;
}

// The block belongs to whoever opened the stream, so ov_clear has nothing to free through this
// callback.
int enOggFile::close_func(void*)
{
    return 0;
}

long enOggFile::tell_func(void* src)
{
    return (long)static_cast<enOggFile*>(src)->m_memPos;
}

HRESULT enOggFile::OpenFromMemory(uint8_t* data, unsigned long size, unsigned long)
{
    Close();
    // The format is dropped here and not in Close, so getLength still answers for a closed sound;
    // after a failed open it stays null and the length is 0.
    delete m_pwfx;
    m_pwfx = nullptr;
    m_pbData = data;
    m_ulDataSize = data ? (uint32_t)size : 0;
    m_memPos = 0;
    ov_callbacks callbacks{read_func, seek_func, close_func, tell_func};
    if (!data || ov_open_callbacks(this, &m_stream, nullptr, 0, callbacks) < 0) {
        XSmartLog::WriteError("Sound: not an Ogg Vorbis stream");
        return EN_FAIL;
    }
    m_open = true;
    ogg_int64_t samples = ov_pcm_total(&m_stream, -1);
    vorbis_info* info = ov_info(&m_stream, -1);
    // The size is computed in 64 bits before it is narrowed into m_dwSize. Stereo at 44100 Hz
    // takes 176400 bytes a second, so the limit is reached after about 12173 seconds.
    if (samples < 0 || !info || info->channels < 1 || info->channels > 8 || info->rate < 1000 ||
        info->rate > 192000 || (int64_t)samples * info->channels * 2 > kMaxPcmBytes) {
        XSmartLog::WriteError("Sound: unusable Ogg Vorbis stream");
        Close();
        return EN_FAIL;
    }
    m_pwfx = new WAVEFORMATEX{WAVE_FORMAT_PCM,
                              (WORD)info->channels,
                              (DWORD)info->rate,
                              (DWORD)(2 * info->channels * info->rate),
                              (WORD)(2 * info->channels),
                              16,
                              0};
    m_dwSize = (uint32_t)(samples * info->channels * 2);
    m_cacheFill = 0;
    // A fill of 0 with the position at the capacity marks the cache as empty, so the first Read
    // has to decode.
    m_cachePos = m_cacheCapacity;
    return EN_OK;
}

HRESULT enOggFile::Close()
{
    if (m_open) {
        ov_clear(&m_stream);
        m_open = false;
    }
    return EN_OK;
}

HRESULT enOggFile::ResetFile()
{
    // Without emptying the cache, samples decoded before the rewind would be heard ahead of the
    // start.
    m_cacheFill = 0;
    m_cachePos = m_cacheCapacity;
    if (!m_open)
        return EN_NOT_INITIALIZED;
    return ov_time_seek(&m_stream, 0) == 0 ? EN_OK : EN_FAIL;
}

long enOggFile::decode(uint8_t* dst, unsigned long bytes)
{
    int section = 0;
    for (int holes = 0; holes < kMaxHoles; ++holes) {
        int n = bytes > 0x7FFFFFFF ? 0x7FFFFFFF : (int)bytes;
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. One call may give
        // fewer bytes than requested, so Read loops.
        long got = ov_read(&m_stream, reinterpret_cast<char*>(dst), n, 0, 2, 1, &section);
        if (got != OV_HOLE)
            return got;
    }
    return -1;
}

HRESULT enOggFile::Read(uint8_t* dst, unsigned long bytes, unsigned long, int repeat, int)
{
    QV_ASSERT(dst != NULL && "pBuffer");
    if (!dst)
        return EN_FAIL;
    if (!m_open)
        return EN_NOT_INITIALIZED;
    unsigned long done = 0;
    bool restarted = false;
    while (done < bytes) {
        uint32_t cached = m_cacheFill > m_cachePos ? m_cacheFill - m_cachePos : 0;
        if (cached > 0) {
            uint32_t n = (uint32_t)std::min<unsigned long>(cached, bytes - done);
            std::memcpy(dst + done, m_cache + m_cachePos, n);
            m_cachePos += n;
            done += n;
            continue;
        }
        unsigned long need = bytes - done;
        // Direct decoding asks for a multiple of four bytes, a whole 16-bit stereo frame. With
        // 10002 bytes needed, 10000 are requested; if 4096 arrive, the remaining 5906 fit the
        // cache size and go through it.
        long got = need > m_cacheCapacity ? decode(dst + done, need - need % 4)
                                          : decode(m_cache, m_cacheCapacity);
        if (got > 0) {
            // Any progress allows another restart, so a 1000-byte sound can fill 3000 bytes by
            // wrapping twice.
            restarted = false;
            if (need > m_cacheCapacity) {
                done += (unsigned long)got;
            } else {
                m_cacheFill = (uint32_t)got;
                m_cachePos = 0;
            }
            continue;
        }
        // The end, or a stream that cannot go on: start again once with
        // repeat; a stream that gives nothing from its start is silence.
        if (got == 0 && repeat && !restarted && ResetFile() == EN_OK) {
            restarted = true;
            continue;
        }
        if (got < 0)
            XSmartLog::WriteWarning("Sound: Ogg Vorbis stream broken, rest is silence");
        // Unsigned 8-bit silence is 0x80, 16-bit silence is 0. The result is still EN_OK, so a
        // broken stream plays on silently.
        std::memset(dst + done, m_pwfx && m_pwfx->wBitsPerSample == 8 ? 0x80 : 0, bytes - done);
        break;
    }
    return EN_OK;
}

float enOggFile::getLength()
{
    if (!m_pwfx || m_pwfx->nChannels == 0 || m_pwfx->nSamplesPerSec == 0)
        return 0.0f;
    // For 352800 bytes of 44100 Hz stereo: 352800 / 4 = 88200 frames, which is 2 seconds.
    return (float)m_dwSize / (float)(2 * m_pwfx->nChannels) / (float)m_pwfx->nSamplesPerSec;
}

} // namespace Windows
