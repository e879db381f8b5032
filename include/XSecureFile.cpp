/*
 * Reads and writes data files whose body may be scrambled byte by byte. Decode reads the first 20
 * bytes, then either unscrambles the rest with the key byte found among them or rewinds and copies
 * the whole file as it stands. Encode writes a fresh header and then the body under that header's
 * key, all into a temporary file that takes the target's name only once it is written and closed.
 * Both directions count body bytes from 0 across chunks, so their formulas and counting must stay
 * in step.
 */
#include "include/XSecureFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Shared/Elements/PathConv.h"
#include "include/XByteReader.h"
#include "include/stream.h"

namespace Windows {

namespace {

const int CHUNK = 65536;
const char MAGIC[4] = {'K', 'O', 'R', 'V'};
const char TAIL[4] = {'E', 'N', 'C', 'R'};
const int KEY_OFFSET = 12;

bool isScrambled(const unsigned char* header)
{
    return std::memcmp(header, MAGIC, 4) == 0 && std::memcmp(header + 16, TAIL, 4) == 0;
}

// Copies len bytes of file to out, unscrambling them when key is given.
// A short read ends the copy: the callers' parsers meet the damage.
void copyContent(XFileStream& file, XMemoryStream* out, long long len, const unsigned char* key)
{
    std::vector<unsigned char> buffer(CHUNK);
    // Runs on across chunks and is not reset per buffer, because a byte's scrambling depends on
    // its place in the whole body.
    unsigned index = 0;
    for (long long done = 0; done < len;) {
        const int chunk = static_cast<int>(len - done < CHUNK ? len - done : CHUNK);
        if (!file.Read(buffer.data(), chunk))
            return;
        // A null key skips the loop, so plain files pass through unchanged.
        for (int i = 0; key && i < chunk; ++i, ++index)
            buffer[i] = XSecureFile::Unscramble(buffer[i], *key, index);
        out->Write(buffer.data(), chunk);
        done += chunk;
    }
}

int writeHeader(XFileStream& file, unsigned char& key)
{
    unsigned char header[XSecureFile::HEADER_SIZE];
    XByteWriter out(header, sizeof header);
    out.Bytes(MAGIC, 4);
    out.U32(static_cast<uint32_t>(std::rand()) + XSecureFile::NOISE_ADDEND_1);
    out.U32(static_cast<uint32_t>(std::rand()) + XSecureFile::NOISE_ADDEND_2);
    out.U32(static_cast<uint32_t>(std::rand()));
    out.Bytes(TAIL, 4);
    // Taken from the header bytes as written, so it is the same byte Decode picks up.
    key = header[KEY_OFFSET];
    return file.Write(header, XSecureFile::HEADER_SIZE);
}

// Scrambles in's Size() bytes from its position; 0 when in runs short or
// the file refuses a write.
int writeBody(XFileStream& file, XMemoryStream* in, unsigned char key)
{
    std::vector<unsigned char> buffer(CHUNK);
    const int len = in->Size();
    unsigned index = 0;
    for (int done = 0; done < len;) {
        const int chunk = len - done < CHUNK ? len - done : CHUNK;
        if (!in->Read(buffer.data(), chunk))
            return 0;
        for (int i = 0; i < chunk; ++i, ++index)
            buffer[i] = XSecureFile::Scramble(buffer[i], key, index);
        if (!file.Write(buffer.data(), chunk))
            return 0;
        done += chunk;
    }
    return 1;
}

} // namespace

unsigned char XSecureFile::Scramble(unsigned char c, unsigned char key, unsigned index)
{
    // With c 0x41, key 0x10 and index 3 the sum is 0x41 + 0x10 + 9 + 0x5D = 0xB7, and the mask
    // turns it into 0x10.
    return static_cast<unsigned char>(((c + key + index * index + BODY_ADDEND) & 0xFFu) ^ BODY_MASK);
}

unsigned char XSecureFile::Unscramble(unsigned char c, unsigned char key, unsigned index)
{
    // Undoes the mask first, then the sum. Going below zero is harmless: the arithmetic is
    // unsigned and only the low byte is kept.
    return static_cast<unsigned char>(((c ^ BODY_MASK) - key - index * index - BODY_ADDEND) & 0xFFu);
}

int XSecureFile::Decode(XMemoryStream* out, const char* path)
{
    XFileStream file;
    if (!file.Open(path, XFS_READ))
        return 0;
    const int size = file.Size();
    if (size < 0)
        return 0;
    unsigned char header[HEADER_SIZE];
    if (file.Read(header, HEADER_SIZE) && isScrambled(header)) {
        copyContent(file, out, size - HEADER_SIZE, &header[KEY_OFFSET]);
        return 1;
    }
    if (file.Seek(0, SM_BEGIN) == 0)
        copyContent(file, out, size, nullptr);
    return 1;
}

int XSecureFile::Encode(XMemoryStream* in, const char* path)
{
    std::string target(path);
    std::string temp = target + ".tmp";
    XFileStream file;
    if (!file.Open(temp.c_str(), XFS_WRITE))
        return 0;
    unsigned char key = 0;
    int ok = writeHeader(file, key) && writeBody(file, in, key);
    // Close comes first in the condition so that it runs even after a failed write, and its own
    // failure also prevents the rename.
    ok = file.Close() && ok;
    winToMacPathCW(temp);
    winToMacPathCW(target);
    // Through a temporary file, so a failure keeps the old file whole.
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0)
        return 1;
    std::remove(temp.c_str());
    return 0;
}

} // namespace Windows
