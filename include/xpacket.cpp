#include "include/xpacket.h"

#include <cstdint>
#include <cstring>

#include "include/stream.h"

namespace Windows {

namespace {

// Reads of record contents go in chunks, so a stream that announces more
// than it holds fails before we allocate what it asked for.
const int READ_CHUNK = 65536;

// What a parsed stream can still hold. Streams cannot tell their position,
// so the bound is the size less what this parse consumed: exact when the
// parse starts at the beginning, generous otherwise. A stream without a
// size (a socket) is bound by the absolute caps only.
struct StreamBudget {
    bool known;
    long long left;

    explicit StreamBudget(XStream* s) : left(s->Size()) { known = left > 0; }
    bool holds(long long bytes) const { return !known || bytes <= left; }
    void consume(long long bytes) { left -= bytes; }
};

int readContent(XStream* s, std::vector<char>& bytes, int len)
{
    bytes.clear();
    while (static_cast<int>(bytes.size()) < len) {
        const int done = static_cast<int>(bytes.size());
        const int chunk = len - done < READ_CHUNK ? len - done : READ_CHUNK;
        bytes.resize(done + chunk);
        if (!s->Read(bytes.data() + done, chunk))
            return 0;
    }
    return 1;
}

int writeRecord(XStream* s, const PACKET_RECORD& record)
{
    const int len = static_cast<int>(record.bytes.size());
    if (!WriteLE32(s, record.type) || !WriteLE32(s, len))
        return 0;
    return len > 0 ? s->Write(record.bytes.data(), len) : 1;
}

int readRecord(XStream* s, StreamBudget& budget, PACKET_RECORD& record)
{
    int type = 0;
    int len = 0;
    if (!ReadLE32(s, type) || !ReadLE32(s, len))
        return 0;
    budget.consume(8);
    if (len < 0 || len > XPacket::MAX_RECORD_LENGTH || !budget.holds(len))
        return 0;
    record.type = static_cast<PACKET_TYPES>(type);
    if (len > 0 && !readContent(s, record.bytes, len))
        return 0;
    budget.consume(len);
    return 1;
}

} // namespace

void XPacket::PackData(PACKET_TYPES type, const void* data, int len)
{
    PACKET_RECORD record{type, {}};
    if (len > 0)
        record.bytes.assign(static_cast<const char*>(data), static_cast<const char*>(data) + len);
    m_records.push_back(std::move(record));
}

int XPacket::UnpackData(PACKET_TYPES type, void* dst, int dstLen, int* outLen)
{
    if (m_records.empty()) {
        m_status = -4;
        return 0;
    }
    PACKET_RECORD record = std::move(m_records.front());
    m_records.pop_front();
    const int len = static_cast<int>(record.bytes.size());
    if (record.type != type) {
        m_status = -2;
        return 0;
    }
    if (len > dstLen) {
        m_status = -3;
        return 0;
    }
    if (len > 0)
        std::memcpy(dst, record.bytes.data(), len);
    if (outLen)
        *outLen = len;
    m_status = 0;
    return 1;
}

int XPacket::GetTopDataType(PACKET_TYPES* type)
{
    if (m_records.empty()) {
        m_status = -4;
        return 0;
    }
    *type = m_records.front().type;
    m_status = 0;
    return 1;
}

void XPacket::Push(XStream* s)
{
    s->Seek(0, SM_BEGIN);
    const int size = s->Size();
    // Zero-filled, so a failed read stores zeros rather than stale memory.
    std::vector<char> bytes(size > 0 ? size : 0);
    if (size > 0)
        s->Read(bytes.data(), size);
    m_records.push_back(PACKET_RECORD{PACKET_BLOCK, std::move(bytes)});
}

int XPacket::Pop(void** data, int* len)
{
    *data = nullptr;
    if (m_records.empty()) {
        m_status = -4;
        return 0;
    }
    const int size = static_cast<int>(m_records.front().bytes.size());
    char* buffer = new char[size > 0 ? size : 1];
    if (!UnpackData(PACKET_BLOCK, buffer, size, len)) {
        // Callers free the buffer only when the pop succeeded.
        delete[] buffer;
        return 0;
    }
    *data = buffer;
    return 1;
}

int XPacket::Pop(XStream* s)
{
    void* data = nullptr;
    int len = 0;
    if (!Pop(&data, &len))
        return 0;
    // A file refuses empty writes; only a lost byte is a failure.
    const int written = s->Write(data, len);
    delete[] static_cast<char*>(data);
    return written || len == 0 ? 1 : 0;
}

void XPacket::Clear()
{
    m_records.clear();
}

int XPacket::PackToStream(XStream* s)
{
    int ok = WriteLE32(s, static_cast<int>(m_records.size()));
    for (auto it = m_records.begin(); ok && it != m_records.end(); ++it)
        ok = writeRecord(s, *it);
    if (!ok || !WriteLE32(s, m_status)) {
        m_status = -5;
        return 0;
    }
    m_status = 0;
    return 1;
}

int XPacket::failUnpack()
{
    m_status = -6;
    return 0;
}

int XPacket::UnpackFromStream(XStream* s)
{
    StreamBudget budget(s);
    int count = 0;
    if (!ReadLE32(s, count))
        return failUnpack();
    budget.consume(4);
    // The count allocates nothing; a record missing from the stream fails
    // its read, keeping the records read before it.
    if (count > MAX_RECORD_COUNT)
        return failUnpack();
    for (int i = 0; i < count; ++i) {
        PACKET_RECORD record{PACKET_INT, {}};
        if (!readRecord(s, budget, record))
            return failUnpack();
        m_records.push_back(std::move(record));
    }
    int status = 0;
    if (!ReadLE32(s, status))
        return failUnpack();
    m_status = status;
    return status == 0 ? 1 : 0;
}

const char* XPacket::GetError()
{
    switch (m_status) {
    case 0: return "Ok.";
    case -1: return serverText();
    case -2: return "Incorrect POP type.";
    case -3: return "Buffer too small.";
    case -4: return "Trying POP on empty packet.";
    case -5: return "Failed to pack packet.";
    case -6: return "Failed to unpack packet.";
    case -7: return "Unknown error occured.";
    default: return "Resolving of unknown error.";
    }
}

// The server explains status -1 in a first string record. The text is
// copied up to its zero or its end, as a damaged reply may lack the zero.
const char* XPacket::serverText()
{
    if (m_records.empty() || m_records.front().type != PACKET_STRING) {
        m_status = -7;
        return "Unknown error occured.";
    }
    const std::vector<char>& bytes = m_records.front().bytes;
    m_serverText.clear();
    if (!bytes.empty())
        m_serverText.assign(bytes.data(), strnlen(bytes.data(), bytes.size()));
    return m_serverText.c_str();
}

} // namespace Windows
