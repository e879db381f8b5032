// The resource cache's reader of sound files.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/enResourceManager.h"
#include "engine/core/enSoundBuffer.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

const int EN_FAIL = (int)0x80004005;
// Largest sound file read.
const long kMaxSoundFile = 64L << 20;

bool endsWith(const std::string& s, const char* tail)
{
    // The length test comes first because s.size() - n would wrap around for a string shorter than
    // the tail.
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A bare file name: no folder, no parent reference.
bool bareName(const std::string& s)
{
    return !s.empty() && s.find('/') == std::string::npos && s.find('\\') == std::string::npos &&
           s != "." && s != "..";
}

// Reads the whole file in one go. The size is found by seeking to the end, and nothing is
// allocated unless it is at most 64 MiB. A short read returns false but leaves bytes resized, so
// the contents count only when the result is true.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size <= kMaxSoundFile && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize((size_t)size);
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
}

} // namespace

int enResourceManager::GetResource(const char* name, enUIDObject** out, unsigned long hint, bool)
{
    if (!out)
        return EN_FAIL;
    *out = nullptr;
    if (!name)
        return EN_FAIL;
    // Lower-casing makes "Click.WAV" and "click.wav" share one cache entry and lets the extension
    // test below ignore case.
    std::string key(name);
    for (char& c : key)
        c = (char)std::tolower((unsigned char)c);
    auto hit = named.find(key);
    if (hit != named.end()) {
        *out = hit->second.get();
        // The map keeps its own reference, so the caller needs an extra one to release.
        intrusive_ptr_add_ref(*out);
        return 0;
    }
    if (!bareName(key) || !(endsWith(key, ".wav") || endsWith(key, ".ogg")))
        return EN_FAIL;
    std::vector<uint8_t> bytes;
    // Tries the spelling as given, then the lower-cased one, which matters where file names are
    // case-sensitive. A miss is not cached, so the next request looks on disk again.
    if (!readFile(std::string("data/") + name, bytes) && !readFile("data/" + key, bytes)) {
        XSmartLog::WriteError("Resource '%s' not found", name);
        return EN_FAIL;
    }
    auto* sound = new enSoundBuffer();
    void* data = bytes.data();
    // A sound that cannot be read stays cached and silent.
    sound->CreateFromMemory(&data, (unsigned long)bytes.size(), (EN_SOUND_TYPE)hint);
    // The intrusive_ptr adds the cache's reference; the one from creation passes to the caller
    // through *out.
    named[key] = boost::intrusive_ptr<enUIDObject>(sound);
    *out = sound;
    return 0;
}

} // namespace Windows
