#pragma once
// The engine's resource cache. Resources made in memory are filed under a
// running number of their own; each cache entry holds one reference.

#include <map>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "engine/core/enTexture.h"

namespace Windows {

class enResourceManager {
public:
    enResourceManager() = default;
    virtual ~enResourceManager() = default;
    enResourceManager(const enResourceManager&) = delete;
    enResourceManager& operator=(const enResourceManager&) = delete;

    // Makes a texture of the given usage type from the picture in the size
    // bytes at *data and files it in the cache. 0 with the texture in *out
    // (one reference for the caller); a negative code with *out cleared
    // when the picture cannot be decoded. The flag is not used.
    int CreateResourceTextureFromMemory(enTexture** out, EN_TEXTURE_TYPE type, void** data,
                                        unsigned long size, bool);

    // The resource of a file, shared: 0 with one reference for the caller in
    // *out. The hint is the reader's creation type (an EN_SOUND_TYPE for
    // sounds) and is ignored on a cache hit. So far only sounds (".wav",
    // ".ogg") are read, as loose files from the folder "data"; anything
    // else, or a missing file, is 0x80004005 with *out cleared.
    int GetResource(const char* name, enUIDObject** out, unsigned long hint, bool cache);

    // Number of resources made in memory that the cache holds.
    size_t GetUnnamedCount() const { return unnamed.size(); }

    // Number of the next resource made in memory; never reset.
    static unsigned unicumResourceNum;

private:
    std::map<std::string, boost::intrusive_ptr<enUIDObject>> unnamed;
    // Resources of files by lower-cased name.
    std::map<std::string, boost::intrusive_ptr<enUIDObject>> named;
};

} // namespace Windows
