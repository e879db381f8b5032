/*
 * Pins down how XPacket writes and reads its bytes on a stream, and how its records are taken out
 * again one by one. The stream tests load packed or hand-made bytes and then check the return
 * value, GetStatus and GetError together, since a load answers 0 for a carried error status as
 * well as for damaged bytes. Two small streams add a target that fills up and a source without a
 * size. Records leave in the order they were put in, so the order of the UnpackData, Pop and
 * GetTopDataType calls in a test matters.
 */
#include "include/xpacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "include/stream.h"
#include "support/Bytes.h"

using namespace Windows;
using korvane_test::le;
using korvane_test::rewindWith;
using korvane_test::streamBytes;

namespace {

// The packet of the worked example: int 7, "ab", an empty block.
void packExample(XPacket& p)
{
    // Length 3 for "ab" counts the terminating zero, which travels as part of the record. The
    // local int is gone once this returns, so the tests rely on the packet holding the bytes and
    // not the pointer.
    const int seven = 7;
    p.PackData(PACKET_INT, &seven, 4);
    p.PackData(PACKET_STRING, "ab", 3);
    p.PackData(PACKET_BLOCK, nullptr, 0);
}

// A record count, then type, length and bytes for each record, then the status; each number takes
// four bytes, low byte first. That makes 4 + (8+4) + (8+3) + (8+0) + 4 = 39 bytes. The explicit
// lengths 4 and 3 are needed because a std::string made from the bare literal would stop at its
// first zero byte.
const std::string EXAMPLE = le(3) + le(0) + le(4) + std::string("\x07\0\0\0", 4) + le(1) + le(3) +
                            std::string("ab\0", 3) + le(2) + le(0) + le(0);

// A stream that accepts only so many bytes, like a full disk.
class LimitedStream : public XStream {
public:
    explicit LimitedStream(int room) : m_room(room) {}
    int Write(const void* data, int len) override
    {
        // All or nothing: a write that does not fit stores no byte and leaves m_room as it was, so
        // a shorter one after it can still succeed. With room 8, two 4-byte writes pass and a
        // third is refused.
        if (len > m_room)
            return 0;
        m_room -= len;
        bytes.append(static_cast<const char*>(data), len);
        return 1;
    }
    int Read(void*, int) override { return 0; }
    int Seek(long, SEEK_MODE) override { return 0; }
    int Flush() override { return 0; }
    std::string bytes;

private:
    int m_room;
};

// A stream that cannot tell its size, as a socket.
class SizelessStream : public XStream {
public:
    explicit SizelessStream(std::string bytes) : m_bytes(std::move(bytes)) {}
    int Write(const void*, int) override { return 0; }
    int Read(void* data, int len) override
    {
        // A negative len is turned away first, because as a size_t it would become huge and the
        // sum could wrap past the size check. A read that wants more than is left copies nothing
        // and leaves m_pos in place.
        if (len < 0 || m_pos + static_cast<size_t>(len) > m_bytes.size())
            return 0;
        std::memcpy(data, m_bytes.data() + m_pos, len);
        m_pos += len;
        return 1;
    }
    int Seek(long, SEEK_MODE) override { return 0; }
    int Flush() override { return 0; }

private:
    std::string m_bytes;
    size_t m_pos = 0;
};

} // namespace

TEST(XPacketStreamForm, WorkedExampleIsByteExactAndRoundTrips)
{
    XPacket p;
    packExample(p);
    XMemoryStream s;
    ASSERT_EQ(1, p.PackToStream(&s));
    ASSERT_EQ(39, s.Size());
    EXPECT_EQ(EXAMPLE, streamBytes(s));

    XPacket back;
    // Packing leaves the stream at its end, so it has to be rewound before the same bytes can be
    // read back.
    s.Seek(0, SM_BEGIN);
    ASSERT_EQ(1, back.UnpackFromStream(&s));
    int value = 0;
    char text[8] = {};
    int len = -1;
    EXPECT_EQ(1, back.UnpackData(PACKET_INT, &value, 4, &len));
    EXPECT_EQ(7, value);
    EXPECT_EQ(1, back.UnpackData(PACKET_STRING, text, sizeof text, &len));
    EXPECT_STREQ("ab", text);
    EXPECT_EQ(3, len);
    EXPECT_EQ(1, back.UnpackData(PACKET_BLOCK, text, sizeof text, &len));
    EXPECT_EQ(0, len);
    // All three records are used up, so a fourth read must answer 0 with status -4. The empty
    // block just before it was still a record, which is why that read succeeded with length 0.
    EXPECT_EQ(0, back.UnpackData(PACKET_BLOCK, text, sizeof text, &len));
    EXPECT_EQ(-4, back.GetStatus());
}

TEST(XPacketStreamForm, EmptyPacketIsEightZeros)
{
    XPacket p;
    XMemoryStream s;
    ASSERT_EQ(1, p.PackToStream(&s));
    EXPECT_EQ(std::string(8, '\0'), streamBytes(s));
}

// The bytes are well formed, yet loading answers 0, because the packet takes over the carried
// status -1 and its string record serves as the error text. Packing the reply then writes -1 as
// the last four bytes and sets the packet's own status back to 0, so an error is passed on once.
TEST(XPacketStreamForm, StatusIsCarriedThenReset)
{
    XMemoryStream s;
    rewindWith(s, le(1) + le(1) + le(6) + std::string("Busy.\0", 6) + le(-1));
    XPacket reply;
    EXPECT_EQ(0, reply.UnpackFromStream(&s));
    EXPECT_EQ(-1, reply.GetStatus());
    EXPECT_STREQ("Busy.", reply.GetError());

    XMemoryStream out;
    ASSERT_EQ(1, reply.PackToStream(&out));
    EXPECT_EQ(le(-1), streamBytes(out).substr(out.Size() - 4));
    EXPECT_EQ(0, reply.GetStatus());
}

// Loading adds to the end of the queue and clears nothing: "x" is still on top, and the int from
// the stream shows up only after "x" has been taken. Each expected type differs from the value
// that type held before the call, so a call that left it alone would be noticed.
TEST(XPacketStreamForm, UnpackAppendsAfterHeldRecords)
{
    XMemoryStream s;
    rewindWith(s, EXAMPLE);
    XPacket p;
    p.PackData(PACKET_STRING, "x", 2);
    ASSERT_EQ(1, p.UnpackFromStream(&s));
    PACKET_TYPES type = PACKET_BLOCK;
    ASSERT_EQ(1, p.GetTopDataType(&type));
    EXPECT_EQ(PACKET_STRING, type);
    char text[4];
    p.UnpackData(PACKET_STRING, text, sizeof text, nullptr);
    ASSERT_EQ(1, p.GetTopDataType(&type));
    EXPECT_EQ(PACKET_INT, type);
}

// A count of -5 is read as zero records, so the next four bytes are already the status and the
// load succeeds.
TEST(XPacketStreamForm, NegativeCountMeansNoRecords)
{
    XMemoryStream s;
    rewindWith(s, le(-5) + le(0));
    XPacket p;
    EXPECT_EQ(1, p.UnpackFromStream(&s));
    PACKET_TYPES type;
    EXPECT_EQ(0, p.GetTopDataType(&type));
}

// The packet needs 39 bytes, so each of these rooms runs out somewhere, from the very first number
// (0 and 3) to the last byte of the status (38).
TEST(XPacketStreamForm, FailingTargetGivesStatusMinus5)
{
    for (int room : {0, 3, 8, 20, 38}) {
        XPacket p;
        packExample(p);
        LimitedStream s(room);
        EXPECT_EQ(0, p.PackToStream(&s)) << room;
        EXPECT_EQ(-5, p.GetStatus()) << room;
        EXPECT_STREQ("Failed to pack packet.", p.GetError());
    }
}

TEST(XPacketStreamForm, EveryTruncationIsRefusedKeepingEarlierRecords)
{
    // The cuts run from 0 to 38 and leave out the whole 39 bytes. Even at 35, where all three
    // records are complete and only the status is missing, the load must fail.
    for (size_t cut = 0; cut < EXAMPLE.size(); ++cut) {
        XMemoryStream s;
        rewindWith(s, EXAMPLE.substr(0, cut));
        XPacket p;
        EXPECT_EQ(0, p.UnpackFromStream(&s)) << cut;
        EXPECT_EQ(-6, p.GetStatus()) << cut;
        // Past the int record (count 4 + header 8 + 4 bytes) it is kept.
        PACKET_TYPES type = PACKET_BLOCK;
        EXPECT_EQ(cut >= 16 ? 1 : 0, p.GetTopDataType(&type)) << cut;
    }
}

TEST(XPacketStreamForm, ImpossibleCountsAndLengthsAreRefused)
{
    const std::string cases[] = {
        le(1) + le(2) + le(-1) + le(0),                   // negative length
        le(1) + le(2) + le(0x7FFFFFFF) + "abc" + le(0),    // over the cap
        le(1) + le(2) + le(1000) + "abc" + le(0),          // longer than the stream
        le(1) + le(2) + le(9) + "abcdefgh" + le(0),        // one byte short, status eaten
        le(0x7FFFFFFF) + le(0),                           // more records than bytes
        le(3) + le(0) + le(0) + le(0),                    // two records missing
    };
    // Each case gets a new packet, so no status is left over from the one before. In the fourth
    // case the record claims 9 bytes but has 8, so it swallows the first byte of the status and
    // three bytes remain where four are needed.
    for (const std::string& bytes : cases) {
        XMemoryStream s;
        rewindWith(s, bytes);
        XPacket p;
        EXPECT_EQ(0, p.UnpackFromStream(&s));
        EXPECT_EQ(-6, p.GetStatus());
    }
}

TEST(XPacketStreamForm, SizelessStreamIsBoundByCapsAndItsBytes)
{
    // Over the cap: refused before any allocation.
    SizelessStream huge(le(1) + le(2) + le(XPacket::MAX_RECORD_LENGTH + 1) + "x");
    XPacket p;
    EXPECT_EQ(0, p.UnpackFromStream(&huge));
    EXPECT_EQ(-6, p.GetStatus());
    SizelessStream many(le(XPacket::MAX_RECORD_COUNT + 1) + le(0));
    EXPECT_EQ(0, p.UnpackFromStream(&many));
    EXPECT_EQ(-6, p.GetStatus());

    // Under the cap but short: read in chunks, so it fails on what is there.
    SizelessStream shortOne(le(1) + le(2) + le(XPacket::MAX_RECORD_LENGTH) + std::string(100, 'z'));
    EXPECT_EQ(0, p.UnpackFromStream(&shortOne));
    EXPECT_EQ(-6, p.GetStatus());

    SizelessStream whole(EXAMPLE);
    XPacket q;
    EXPECT_EQ(1, q.UnpackFromStream(&whole));
}

TEST(XPacketStreamForm, MutatedStreamsNeverCrash)
{
    // The fixed seed gives the same 3000 inputs on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    XPacket big;
    packExample(big);
    // The temporary string lives until the end of this statement, just long enough for PackData to
    // read it. The record adds 8 + 300 bytes to the 39 of the example, 347 in all.
    big.PackData(PACKET_BLOCK, std::string(300, 'q').data(), 300);
    XMemoryStream src;
    big.PackToStream(&src);
    const std::string valid = streamBytes(src);

    for (int round = 0; round < 3000; ++round) {
        std::string bytes = valid.substr(0, rng() % (valid.size() + 1));
        // One to four bytes are overwritten. The emptiness test guards the modulo below, which
        // would divide by zero when the cut left nothing.
        for (int flips = 1 + rng() % 4; flips > 0 && !bytes.empty(); --flips)
            bytes[rng() % bytes.size()] = static_cast<char>(rng());
        XMemoryStream s;
        rewindWith(s, bytes);
        XPacket p;
        const int ok = p.UnpackFromStream(&s);
        if (ok) {
            EXPECT_EQ(0, p.GetStatus());
        }
        // The text is asked for whatever the load answered, because GetError also has to cope with
        // the records a damaged load left behind. The same bytes then go through the stream
        // without a size.
        p.GetError();
        SizelessStream sock(bytes);
        XPacket q;
        q.UnpackFromStream(&sock);
        q.GetError();
    }
}

// A record is used up even when reading it fails: the string goes with the wrong type (-2), and
// the 10-byte block goes because 8 bytes cannot hold it (-3). Only so can the int be on top for
// the third read, where len reports the record's 4 bytes and not the capacity of 8 that was
// passed.
TEST(XPacketRecords, UnpackDataFailuresStillAdvance)
{
    XPacket p;
    p.PackData(PACKET_STRING, "hi", 3);
    p.PackData(PACKET_BLOCK, "0123456789", 10);
    const int five = 5;
    p.PackData(PACKET_INT, &five, 4);

    char buffer[8];
    EXPECT_EQ(0, p.UnpackData(PACKET_INT, buffer, 4, nullptr));
    EXPECT_EQ(-2, p.GetStatus());
    EXPECT_EQ(0, p.UnpackData(PACKET_BLOCK, buffer, 8, nullptr));
    EXPECT_EQ(-3, p.GetStatus());
    int value = 0;
    int len = 0;
    EXPECT_EQ(1, p.UnpackData(PACKET_INT, &value, 8, &len));
    EXPECT_EQ(5, value);
    EXPECT_EQ(4, len);
    EXPECT_EQ(0, p.UnpackData(PACKET_INT, &value, 4, nullptr));
    EXPECT_EQ(-4, p.GetStatus());
}

TEST(XPacketRecords, GetErrorTexts)
{
    const struct {
        int status;
        const char* text;
    } cases[] = {
        {0, "Ok."},
        {-2, "Incorrect POP type."},
        {-3, "Buffer too small."},
        {-4, "Trying POP on empty packet."},
        {-5, "Failed to pack packet."},
        {-6, "Failed to unpack packet."},
        {-7, "Unknown error occured."},
        {-9, "Resolving of unknown error."},
        {12, "Resolving of unknown error."},
    };
    for (const auto& c : cases) {
        XMemoryStream s;
        // A stream with no records and a chosen status is the way to put any status into a packet
        // from outside. Status -1 is absent here because its text comes from a record.
        rewindWith(s, le(0) + le(c.status));
        XPacket p;
        p.UnpackFromStream(&s);
        EXPECT_STREQ(c.text, p.GetError()) << c.status;
    }
}

TEST(XPacketRecords, ServerErrorNeedsAStringFirst)
{
    XMemoryStream s;
    // Status -1 promises a string record, but the record here is an int, so both the text and the
    // status must turn into those of -7.
    rewindWith(s, le(1) + le(0) + le(4) + le(9) + le(-1));
    XPacket p;
    EXPECT_EQ(0, p.UnpackFromStream(&s));
    EXPECT_STREQ("Unknown error occured.", p.GetError());
    EXPECT_EQ(-7, p.GetStatus());

    // A damaged reply without the zero still gives a bounded text.
    rewindWith(s, le(1) + le(1) + le(3) + "abc" + le(-1));
    XPacket q;
    q.UnpackFromStream(&s);
    EXPECT_STREQ("abc", q.GetError());
}

TEST(XPacketRecords, PushAndPopMoveWholeStreams)
{
    XMemoryStream in;
    in.Write("history", 7);
    XPacket p;
    // The stream stands at its end after the write, and it is pushed twice. Both records must hold
    // all 7 bytes, so Push may not depend on the position.
    p.Push(&in);
    p.Push(&in);
    const int one = 1;
    p.PackData(PACKET_INT, &one, 4);

    XMemoryStream out;
    EXPECT_EQ(1, p.Pop(&out));
    EXPECT_EQ("history", streamBytes(out));

    void* data = reinterpret_cast<void*>(1);
    int len = 0;
    EXPECT_EQ(1, p.Pop(&data, &len));
    ASSERT_EQ(7, len);
    EXPECT_EQ(0, std::memcmp(data, "history", 7));
    // The array handed out by this form of Pop belongs to the caller, who has to free it with
    // delete[].
    delete[] static_cast<char*>(data);

    // The top record is the int, which Pop refuses with -2. It must set data to null, since the
    // pointer still names the array just freed, and it uses the int up, so the next Pop finds the
    // packet empty.
    EXPECT_EQ(0, p.Pop(&data, &len));
    EXPECT_EQ(-2, p.GetStatus());
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, p.Pop(&out));
    EXPECT_EQ(-4, p.GetStatus());
}

TEST(XPacketRecords, PopIntoFailingStreamAnswers0)
{
    XPacket p;
    p.PackData(PACKET_BLOCK, "abcd", 4);
    p.PackData(PACKET_BLOCK, nullptr, 0);
    LimitedStream full(2);
    // The four bytes do not fit into a room of 2, so Pop answers 0. The status stays 0 because the
    // record itself was fine, and callers must therefore look at the return value. The record is
    // used up all the same, which puts the empty block on top for the last call.
    EXPECT_EQ(0, p.Pop(&full));
    EXPECT_EQ(0, p.GetStatus());
    // An empty block moves nothing, so nothing failed.
    EXPECT_EQ(1, p.Pop(&full));
}
