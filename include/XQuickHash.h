#pragma once
// A table of records keyed by short strings, loaded from a text file of one
// record per line and searched without regard to case. The text and button
// tables of the user interface are its instances.
//
// T supplies `int Restore(const char* rest)`: it reads the record from the
// rest of its line after the key and answers 0 when the line is bad.
//
// Users link korvane_online (GetToken, vGetHash).

#include <cstdio>
#include <memory>

#include "Shared/Elements/StringFuncs.h"
#include "Shared/Elements/vHelpers.h"
#include "include/XSecureFile.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"
#include "include/stream.h"

namespace Windows {

template <class T>
class XQuickHash {
public:
    static const int BUCKETS = 157;
    // A key holds at most KEY_SIZE - 1 characters; longer ones are cut.
    static const int KEY_SIZE = 32;
    // A longer line is refused with a warning.
    static const int LINE_SIZE = 32768;

    struct HASH_REC {
        unsigned hash;
        char key[KEY_SIZE];
        T record;
    };
    typedef myList<HASH_REC> BUCKET;
    typedef typename BUCKET::iterator iterator;

    // UniGets' answers.
    enum {
        UG_END = 0,      // the stream held no more bytes
        UG_LINE = 1,     // one line, terminated, in buf
        UG_TOO_LONG = -1 // a line longer than buf; buf holds its start
    };

    // Loads a plain or scrambled file; records already held stay, and a key
    // met again is replaced. False only when the file cannot be read.
    bool Restore(const char* path);

    // Reads one line: carriage returns dropped, ended by a line feed or by
    // the end of the stream.
    static int UniGets(char* buf, int len, XStream* s);

    // Takes the key token and the record; 0 when either is bad.
    int Parse(const char* line);

    // 1 with it at the record of key (case-blind), 0 when there is none.
    int FindHR(const char* key, iterator& it);

    // Replaces the record of key (and its key's spelling) or adds one.
    void AddPair(const char* key, const T& record);

private:
    static unsigned Hash(const char* key) { return vGetHash(key); }
    BUCKET& BucketOf(unsigned hash) { return m_buckets[hash % BUCKETS]; }
    static bool IsSkipped(const char* line);

    BUCKET m_buckets[BUCKETS];
};

template <class T>
bool XQuickHash<T>::Restore(const char* path)
{
    XMemoryStream content;
    if (!XSecureFile::Decode(&content, path))
        return false;
    content.Seek(0, SM_BEGIN);

    std::unique_ptr<char[]> line(new char[LINE_SIZE]);
    int got;
    for (int number = 1; (got = UniGets(line.get(), LINE_SIZE, &content)) != UG_END; ++number) {
        bool refused = got == UG_TOO_LONG || (!IsSkipped(line.get()) && !Parse(line.get()));
        if (refused)
            XSmartLog::WriteWarning("parsing '%s' line [%d].", path, number);
    }
    return true;
}

template <class T>
int XQuickHash<T>::UniGets(char* buf, int len, XStream* s)
{
    if (len < 1)
        return UG_END;
    int n = 0;
    bool any = false;
    bool cut = false;
    char c;
    while (s->Read(&c, 1)) {
        any = true;
        if (c == '\n')
            break;
        if (c == '\r')
            continue;
        if (n < len - 1)
            buf[n++] = c;
        else
            cut = true;
    }
    buf[n] = '\0';
    if (!any)
        return UG_END;
    return cut ? UG_TOO_LONG : UG_LINE;
}

// Comments and lines of two characters or fewer.
template <class T>
bool XQuickHash<T>::IsSkipped(const char* line)
{
    return line[0] == ';' || !line[0] || !line[1] || !line[2];
}

template <class T>
int XQuickHash<T>::Parse(const char* line)
{
    char key[KEY_SIZE];
    const char* rest = GetToken(line, key, sizeof key);
    if (!rest || !key[0])
        return 0;
    std::unique_ptr<T> record(new T());
    if (!record->Restore(rest))
        return 0;
    AddPair(key, *record);
    return 1;
}

template <class T>
int XQuickHash<T>::FindHR(const char* key, iterator& it)
{
    unsigned hash = Hash(key);
    BUCKET& bucket = BucketOf(hash);
    for (it = bucket.begin(); it != bucket.end(); ++it)
        if (it->hash == hash && stricmp(it->key, key) == 0)
            return 1;
    return 0;
}

template <class T>
void XQuickHash<T>::AddPair(const char* key, const T& record)
{
    char cut[KEY_SIZE];
    std::snprintf(cut, sizeof cut, "%s", key);
    iterator it;
    if (!FindHR(cut, it)) {
        unsigned hash = Hash(cut);
        BUCKET& bucket = BucketOf(hash);
        bucket.emplace_front();
        it = bucket.begin();
        it->hash = hash;
    }
    std::snprintf(it->key, sizeof it->key, "%s", cut);
    it->record = record;
}

} // namespace Windows
