/*
 * Reads PCM WAVE data straight from the caller's memory. OpenFromMemory finds the format and data
 * chunks by searching for their tags, checks them and keeps pointers to the samples without
 * copying them. Read then copies samples out and fills whatever is left of the request with
 * silence.
 */
#include "engine/core/sound/enWaveFile.h"

#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

// The first place of the four-byte tag in [from, end), or null.
const uint8_t* findTag(const uint8_t* from, const uint8_t* end, const char* tag)
{
    // Comparing the distance left keeps memcmp inside the range, and a range under four bytes
    // gives null.
    for (const uint8_t* p = from; end - p >= 4; ++p)
        if (std::memcmp(p, tag, 4) == 0)
            return p;
    return nullptr;
}

} // namespace

HRESULT enWaveFile::OpenFromMemory(uint8_t* data, unsigned long size, unsigned long)
{
    // The old state is cleared before any check, so after a failed open getFormat gives null and
    // Read returns EN_NOT_INITIALIZED.
    delete m_pwfx;
    m_pwfx = nullptr;
    m_dwSize = 0;
    m_ulDataSize = (uint32_t)size;
    m_pbData = m_pbDataCur = nullptr;
    if (!data)
        return EN_FAIL;
    const uint8_t* end = data + size;
    const uint8_t* fmt = findTag(data, end, "fmt ");
    // Eight bytes of tag and chunk size come before the fields, which take 2 + 2 + 4 + 4 + 2 + 2 =
    // 16 bytes.
    if (!fmt || end - (fmt + 8) < 16) {
        XSmartLog::WriteError("Sound: no WAVE format chunk");
        return EN_FAIL;
    }
    const uint8_t* f = fmt + 8;
    // WAVEFORMATEX is packed: its fields are read into words first.
    uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, bytesPerSec = 0;
    XByteReader format(f, (size_t)(end - f));
    format.U16(formatTag);
    format.U16(channels);
    format.U32(rate);
    format.U32(bytesPerSec);
    format.U16(blockAlign);
    format.U16(bits);
    WAVEFORMATEX w{formatTag, channels, rate, bytesPerSec, blockAlign, bits, 0};
    const uint8_t* tag = findTag(f, end, "data");
    if (!tag || end - tag < 8) {
        XSmartLog::WriteError("Sound: no WAVE data chunk");
        return EN_FAIL;
    }
    if (w.wFormatTag != WAVE_FORMAT_PCM || (w.wBitsPerSample != 8 && w.wBitsPerSample != 16) ||
        w.nChannels < 1 || w.nChannels > 8 || w.nSamplesPerSec < 1000 ||
        w.nSamplesPerSec > 192000) {
        XSmartLog::WriteError("Sound: unsupported WAVE format (tag %u, %u channels, %u bits, %u Hz)",
                              w.wFormatTag, w.nChannels, w.wBitsPerSample, w.nSamplesPerSec);
        return EN_FAIL;
    }
    // Both values are worked out again instead of taken from the file. The checks above make the
    // block at least 1 byte, so the remainder below never divides by zero.
    w.nBlockAlign = (WORD)(w.nChannels * w.wBitsPerSample / 8);
    w.nAvgBytesPerSec = w.nSamplesPerSec * w.nBlockAlign;
    uint8_t* samples = const_cast<uint8_t*>(tag) + 8;
    uint32_t length = 0;
    XByteReader dataHead(tag + 4, 4);
    dataHead.U32(length);
    uint32_t room = (uint32_t)(end - samples);
    if (length > room) {
        XSmartLog::WriteWarning("Sound: WAVE data length %u cut to the %u bytes present", length,
                                room);
        length = room;
    }
    // Drops a partial last frame: with 4-byte frames, 1003 bytes become 1000.
    length -= length % w.nBlockAlign;
    m_pwfx = new WAVEFORMATEX(w);
    m_dwSize = length;
    m_pbData = m_pbDataCur = samples;
    return EN_OK;
}

HRESULT enWaveFile::Read(uint8_t* dst, unsigned long bytes, unsigned long, int, int frequency)
{
    if (!m_pbDataCur || !m_pwfx)
        return EN_NOT_INITIALIZED;
    if (!dst)
        return EN_FAIL;
    unsigned long n = bytes;
    uint8_t* last = m_pbData + m_dwSize;
    // Near the end only the remaining bytes are copied: a request for 1000 with 600 left copies
    // 600 and pads 400.
    if (m_pbDataCur + n > last)
        n = (unsigned long)(last - m_pbDataCur);
    if ((DWORD)frequency == m_pwfx->nSamplesPerSec) {
        std::memcpy(dst, m_pbDataCur, n);
    } else {
        QV_ASSERT((DWORD)frequency == m_pwfx->nSamplesPerSec);
        // No rate conversion is done; with nothing copied, the whole of dst becomes silence.
        n = 0;
    }
    // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is signed and silent at 0.
    std::memset(dst + n, m_pwfx->wBitsPerSample == 8 ? 0x80 : 0, bytes - n);
    return EN_OK;
}

HRESULT enWaveFile::ResetFile()
{
    m_pbDataCur = m_pbData;
    return EN_OK;
}

float enWaveFile::getLength()
{
    if (!m_pwfx || m_pwfx->nAvgBytesPerSec == 0)
        return 0.0f;
    // For 16-bit stereo at 44100 Hz, 352800 bytes at 176400 per second give 2 seconds.
    return (float)m_dwSize / (float)m_pwfx->nAvgBytesPerSec;
}

} // namespace Windows
