/*
 * Writes records to a stream and reads them back field by field, so the stored form does not
 * depend on how the structures lie in memory. For each record type one field list names the
 * members in stored order, and the writer and the reader both walk it, which keeps the two
 * directions in step. A failure anywhere makes the whole record fail, and a failed read leaves the
 * caller's record as it was. The time type's comparison and deadline rule stand at the end.
 */
#include "online/cache/XOnlineRecords.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "include/stream.h"

namespace Windows {

namespace {

// Once m_ok is false the later calls write nothing, so one look at ok() after the last field
// covers the record. A null stream starts out false and is therefore not used.
class FieldWriter {
public:
    explicit FieldWriter(XStream* s) : m_s(s), m_ok(s != nullptr) {}

    void Int(int v) { m_ok = m_ok && WriteLE32(m_s, v); }
    void Int(unsigned v) { Int(static_cast<int>(v)); }
    template <size_t N>
    void Text(const char (&p)[N], int width = static_cast<int>(N))
    {
        // The whole width is written, bytes after the terminator included, which keeps the field's
        // size fixed. Width must not exceed N, or bytes beyond the array would be written out.
        m_ok = m_ok && m_s->Write(p, width);
    }
    template <size_t N>
    void Raw(const char (&p)[N])
    {
        // Writing is the same as for Text; the two differ in the reader, where Raw adds no
        // terminator.
        Text(p);
    }
    bool ok() const { return m_ok; }

private:
    XStream* m_s;
    bool m_ok;
};

// Mirrors FieldWriter call for call, so the same field lists fit both, and it stops at the first
// failure in the same way.
class FieldReader {
public:
    explicit FieldReader(XStream* s) : m_s(s), m_ok(s != nullptr) {}

    void Int(int& v)
    {
        int32_t x = 0;
        m_ok = m_ok && ReadLE32(m_s, x);
        // After a failure this stores 0, not leftover memory.
        v = x;
    }
    void Int(unsigned& v)
    {
        int x = 0;
        Int(x);
        v = static_cast<unsigned>(x);
    }
    // Reads width bytes and ends the text within the array, whatever came.
    template <size_t N>
    void Text(char (&p)[N], int width = static_cast<int>(N))
    {
        m_ok = m_ok && m_s->Read(p, width);
        // With N = 32 and a width of 30 the terminator goes to index 30, just after the bytes
        // read. With a width of 32 it goes to index 31 and replaces the last byte read, as there
        // is no room after it.
        p[static_cast<size_t>(width) < N ? static_cast<size_t>(width) : N - 1] = '\0';
    }
    template <size_t N>
    void Raw(char (&p)[N])
    {
        // All N bytes are kept as they came, so the content need not be text and may lack a
        // terminator.
        m_ok = m_ok && m_s->Read(p, static_cast<int>(N));
    }
    bool ok() const { return m_ok; }

private:
    XStream* m_s;
    bool m_ok;
};

// R is T or const T: one field list serves the writer and the reader.
template <typename R, typename T>
concept Is = std::same_as<std::remove_const_t<R>, T>;

// Six 32-bit numbers, 24 bytes in all, wherever a time is part of a record.
template <typename Io, Is<XTIME> R>
void fields(Io& io, R& t)
{
    io.Int(t.year);
    io.Int(t.month);
    io.Int(t.day);
    io.Int(t.hour);
    io.Int(t.minute);
    io.Int(t.second);
}

// The order of these lines is the file format. Moving, adding or removing one makes existing files
// unreadable or misread, and a changed length must be matched in STORED_SIZE, by which the list
// files are divided into records. Reserved fields are carried along to keep the later ones in
// their places.
template <typename Io, Is<GAME_RECORD> R>
void fields(Io& io, R& r)
{
    io.Int(r.id);
    io.Text(r.player1);
    io.Text(r.player2);
    io.Text(r.scenario);
    io.Int(r.reserved1);
    io.Int(r.state1);
    io.Int(r.state2);
    io.Raw(r.reserved2);
    io.Int(r.turns1);
    io.Int(r.turns2);
    fields(io, r.last_turn1);
    fields(io, r.last_turn2);
    fields(io, r.deadline);
    fields(io, r.created);
    io.Int(r.reserved3);
}

template <typename Io, Is<CHALLENGE_RECORD> R>
void fields(Io& io, R& r)
{
    io.Int(r.id);
    io.Text(r.player1);
    io.Text(r.player2);
    io.Text(r.title);
    io.Raw(r.reserved1);
    io.Text(r.scenario);
    io.Int(r.origin);
    io.Int(r.flags);
    fields(io, r.deadline);
    fields(io, r.issued);
    fields(io, r.reserved2);
    io.Int(r.pending);
    io.Text(r.text);
}

template <typename Io, Is<MESSAGE_RECORD> R>
void fields(Io& io, R& r)
{
    io.Int(r.id);
    io.Int(r.reserved);
    io.Text(r.text);
    io.Text(r.link);
}

template <typename Io, Is<MESSAGEX_RECORD> R>
void fields(Io& io, R& r)
{
    // The message goes first, through its own field list, so a change to MESSAGE_RECORD changes
    // this format as well.
    fields(io, r.message);
    io.Int(r.shown);
}

template <typename Io, Is<PLAYER5_RECORD> R>
void fields(Io& io, R& r)
{
    io.Text(r.name);
    io.Int(r.wins);
    io.Int(r.losses);
    io.Int(r.rank);
    io.Text(r.country);
    fields(io, r.last_login);
}

template <typename Io, Is<PLAYER6_INFO> R>
void fields(Io& io, R& r)
{
    io.Int(r.wins);
    io.Int(r.losses);
    io.Int(r.score);
    io.Int(r.rank);
    io.Int(r.position);
}

template <typename Io, Is<ONLINE_PROFILE_RECORD> R>
void fields(Io& io, R& r)
{
    io.Int(r.option1);
    io.Int(r.option2);
    io.Text(r.country);
    // Alias and email pass a width of their own, so their stored length follows these constants
    // and not the array sizes.
    io.Text(r.alias, ONLINE_PROFILE_RECORD::ALIAS_WIDTH);
    io.Text(r.email, ONLINE_PROFILE_RECORD::EMAIL_WIDTH);
    io.Text(r.password);
}

template <typename R>
int store(XStream* s, const R& r)
{
    // Fields written before a failure stay in the stream; callers that go through WriteReplacing
    // lose nothing, as the temporary file is dropped.
    FieldWriter w(s);
    fields(w, r);
    return w.ok() ? 1 : 0;
}

template <typename R>
int restore(XStream* s, R& r)
{
    // Reading into a zeroed local and copying at the end keeps a record cut short from reaching
    // the caller.
    R read{};
    FieldReader reader(s);
    fields(reader, read);
    if (!reader.ok())
        return 0;
    r = read;
    return 1;
}

} // namespace

bool XTIME::operator<(const XTIME& o) const
{
    const int a[] = {year, month, day, hour, minute, second};
    const int b[] = {o.year, o.month, o.day, o.hour, o.minute, o.second};
    // The most important part comes first and the first difference decides: month 2, day 30 comes
    // before month 3, day 1 of the same year. Equal times give false, as sorting requires of an
    // ordering.
    for (int i = 0; i < 6; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i];
    }
    return false;
}

int XTIME::DeadlineDays() const
{
    // A time in year 2000 with month 0 carries a number of days in its day field: day 3 gives 3,
    // while day 5 or an ordinary date gives 14.
    if (year != 2000 || month != 0)
        return 14;
    return day == 1 || day == 3 || day == 7 ? day : 14;
}

// The templates above are local to this file, so these overloads are the way in. A new record type
// needs a field list and one line in both groups.
int StoreRecord(XStream* s, const XTIME& r) { return store(s, r); }
int StoreRecord(XStream* s, const GAME_RECORD& r) { return store(s, r); }
int StoreRecord(XStream* s, const CHALLENGE_RECORD& r) { return store(s, r); }
int StoreRecord(XStream* s, const MESSAGE_RECORD& r) { return store(s, r); }
int StoreRecord(XStream* s, const MESSAGEX_RECORD& r) { return store(s, r); }
int StoreRecord(XStream* s, const PLAYER5_RECORD& r) { return store(s, r); }
int StoreRecord(XStream* s, const PLAYER6_INFO& r) { return store(s, r); }
int StoreRecord(XStream* s, const ONLINE_PROFILE_RECORD& r) { return store(s, r); }

int RestoreRecord(XStream* s, XTIME& r) { return restore(s, r); }
int RestoreRecord(XStream* s, GAME_RECORD& r) { return restore(s, r); }
int RestoreRecord(XStream* s, CHALLENGE_RECORD& r) { return restore(s, r); }
int RestoreRecord(XStream* s, MESSAGE_RECORD& r) { return restore(s, r); }
int RestoreRecord(XStream* s, MESSAGEX_RECORD& r) { return restore(s, r); }
int RestoreRecord(XStream* s, PLAYER5_RECORD& r) { return restore(s, r); }
int RestoreRecord(XStream* s, PLAYER6_INFO& r) { return restore(s, r); }
int RestoreRecord(XStream* s, ONLINE_PROFILE_RECORD& r) { return restore(s, r); }

} // namespace Windows
