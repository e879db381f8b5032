#pragma once
// The one serialised form of saved games, replays, the online cache and the
// server's requests and replies: a queue of typed records and a status word.
// Integers inside records are stored little-endian by the callers.

#include <deque>
#include <string>
#include <vector>

namespace Windows {

class XStream;

// Fixed underlying type: a parsed stream may carry any type value.
enum PACKET_TYPES : int {
    PACKET_INT = 0,     // 4 bytes
    PACKET_STRING = 1,  // the characters and their terminating zero
    PACKET_BLOCK = 2,   // any bytes; Push and Pop carry whole streams in them
};

struct PACKET_RECORD {
    PACKET_TYPES type;
    std::vector<char> bytes;
};

class XPacket {
public:
    // Largest record and record count a parsed stream may announce; a
    // socket cannot tell how much is left, so these bound what we allocate.
    static constexpr int MAX_RECORD_LENGTH = 64 * 1024 * 1024;
    static constexpr int MAX_RECORD_COUNT = 1024 * 1024;

    XPacket() = default;
    XPacket(const XPacket&) = delete;
    XPacket& operator=(const XPacket&) = delete;

    // Appends a copy of len bytes; the status is not touched.
    void PackData(PACKET_TYPES type, const void* data, int len);
    // Takes the first record off in every case; copies it when the type
    // matches and it fits in dstLen. Status 0, -2, -3 or -4.
    int UnpackData(PACKET_TYPES type, void* dst, int dstLen, int* outLen);
    int GetTopDataType(PACKET_TYPES* type);

    // Appends the stream's whole content as one byte block.
    void Push(XStream* s);
    // Hands the first byte block out in a new[] buffer the caller frees;
    // on failure *data is null and nothing is left to free.
    int Pop(void** data, int* len);
    // Writes the first byte block to s; 0 when the pop or the write failed
    // (a failed write leaves the status 0, as the pop itself succeeded).
    int Pop(XStream* s);

    // Frees every record; the status stays.
    void Clear();

    // Writes the stream form; status 0, or -5 at the first failed write.
    int PackToStream(XStream* s);
    // Appends the records of a stream form; status as stored, or -6 when
    // the stream ends early or announces more than it can hold.
    int UnpackFromStream(XStream* s);

    const char* GetError();

    int GetStatus() const { return m_status; }

private:
    int failUnpack();
    const char* serverText();

    std::deque<PACKET_RECORD> m_records;
    int m_status = 0;
    std::string m_serverText;
};

} // namespace Windows
