#pragma once
// The engine's resource cache. Files are loaded by bare name through the
// resource packs, built by the reader of their extension and filed under
// their lower-cased name; resources made in memory are filed under a
// running number of their own. Each cache entry holds one reference, so a
// count of 1 means only the cache still holds the resource, and such
// entries are dropped once they have been unused for a while.

#include <map>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "engine/core/texture/enTexture.h"

namespace Windows {

class enIniFileParser;
class enSurface;
class enVertexBuffer;
class enIndexBuffer;
class enVertexShader;
class enStaticMesh;
class enString;
class enFont;

// File types by extension.
enum EN_FILE_TYPE : unsigned long {
    EN_FT_UNKNOWN = 0,
    EN_FT_TEXTURE = 3,       // .bmp .jpg .tga .dds
    EN_FT_STATICMESH = 4,    // .smd
    EN_FT_FRAMEMESH = 5,     // .fmd
    EN_FT_FONT = 7,          // .fnt
    EN_FT_SKIN = 8,          // .txs
    EN_FT_SKINNEDMESH = 9,   // .rmd
    EN_FT_INI = 10,          // .ini
    EN_FT_SOUND = 11,        // .wav .ogg
    EN_FT_LUA = 12,          // .lua
    EN_FT_FRAMETEXTURE = 13, // .fat
    EN_FT_COUNT = 14,
};

// How the files of one type are built: create makes the object (the ini
// parser from the bytes themselves), read fills it from the bytes and may
// advance the cursor. A type without create is not loaded.
struct EN_RESOURCE_READER {
    enResource* (*create)(const unsigned char* bytes, unsigned long size);
    int (*read)(enResource* resource, unsigned char** cursor, unsigned long size,
                unsigned long hint);
};

class enResourceManager {
public:
    typedef std::map<std::string, boost::intrusive_ptr<enResource>> Cache;

    // Loads "resources.ini" as the shared parameter text (none when missing).
    enResourceManager();
    // Releases the shared text and the fallback texture, then empties the
    // unnamed and the named cache.
    virtual ~enResourceManager();
    enResourceManager(const enResourceManager&) = delete;
    enResourceManager& operator=(const enResourceManager&) = delete;

    // The resource of a file, shared; 0 with one reference for the caller in
    // *out. One name in any letter case loads once. A picture that cannot be
    // decoded gives the fallback texture ("scene_missing.tga") with 0, or a
    // failure with *out null when there is no fallback. The hint is the
    // reader's creation type and is ignored on a cache hit.
    int GetResource(const char* name, enResource** out, unsigned long hint, bool cache);
    // Reads and builds one resource from its lower-cased name, uncached.
    int LoadResource(const char* name, unsigned long hint, enResource** out);
    // The file type of a name by its extension, which is lowered in place.
    static unsigned long GetTypeByFileName(char* name);
    // The parameter text of a resource: the shared text positioned at the
    // section of the name (no reference added), or the parser of the file
    // named name + ".ini" (one reference for the caller), or null.
    enIniFileParser* FindIniFileForResource(const char* name);
    // Reads a texture or a file container again from its file.
    int reloadResource(enResource* resource);

    // Makes a texture of the given usage type from the picture in the size
    // bytes at *data and files it in the unnamed cache. 0 with the texture in
    // *out (one reference for the caller); a negative code with *out
    // cleared when the picture cannot be decoded. The flag is not used.
    int CreateResourceTextureFromMemory(enTexture** out, EN_TEXTURE_TYPE type, void** data,
                                        unsigned long size, bool);
    // The same from texels already decoded.
    int CreateResourceTextureFromPicture(enTexture** out, EN_TEXTURE_TYPE type,
                                         const Quorvel::DecodedPicture& picture);

    // Resources made in memory, filed in the unnamed cache: 0 with the
    // object in *out (one reference for the caller), or the failure of its
    // creation with *out null. The flags are not used.
    int CreateResourceTexture(enTexture** out, EN_TEXTURE_TYPE type, unsigned long width,
                              unsigned long height, bool);
    int CreateResourceSurface(enSurface** out, int type, unsigned long width, unsigned long height,
                              bool);
    int CreateResourceVB(enVertexBuffer** out, uint32_t type, unsigned long count, bool);
    int CreateResourceVBFromMemory(enVertexBuffer** out, void** data, unsigned long size, bool);
    int CreateResourceIB(enIndexBuffer** out, uint32_t type, unsigned long count, bool);
    int CreateResourceIBFromMemory(enIndexBuffer** out, void** data, unsigned long size, bool);
    int CreateResourceVertexShader(enVertexShader** out, int type);
    // A static mesh of vertices of a layout and 16-bit indices, filed under
    // a generated unique name like a loaded one: 0 with the mesh in *out,
    // or a negative code with *out null (a layout without a row, more
    // vertices than 16-bit indices reach).
    int CreateResourceStaticMesh(enStaticMesh** out, unsigned vertexType, unsigned long vertexCount,
                                 const void* vertices, unsigned long indexCount, const uint16_t* indices);
    // A static mesh read from the bytes of a ".smd" file at *data.
    int CreateResourceStaticMeshFromMemory(enStaticMesh** out, void** data, unsigned long size, bool);
    // A camera-space text string in the font, top-left aligned, material 3.
    int CreateResourceString(enString** out, enFont* font);

    // The device-object operations on every cached resource, named cache
    // first; the first failure stops the walk and gives 0x80004005.
    int grDestroyDeviceObjects(int arg);
    int grCreateDeviceObjects(int arg);
    int grReleaseDeviceObjects();
    int grRestoreDeviceObjects();

    // Each frame: drops a few entries that only the cache holds, named ones
    // unused for 180 s, unnamed ones for 1 s.
    int RemoveUnused();
    // Drops up to 5000 entries of each cache that only the cache holds.
    int flushUnused();
    void resizeTextures();
    // Every cached sound takes the engine's volume levels again.
    void applySoundVolumes();
    // Every cached sound's buffers are set to their own level once more.
    void reApplySoundVolumes();
    // Loads the resources the game uses most and holds them while the
    // manager lives, moving the bar from 0 towards 90 on the way.
    void precacheResources();
    void freeprecachedResources();
    size_t GetPrecachedCount() const { return precached.size(); }
    // The names precacheResources loads, in order; null-terminated.
    static const char* const* PrecacheNames;
    // Called with the bar's value after each precached name; installed by
    // whoever shows the progress bar.
    static void (*ProgressHook)(int value);
    void reloadResourcesByType(int type);

    size_t GetNamedCount() const { return named.size(); }
    size_t GetUnnamedCount() const { return unnamed.size(); }
    enIniFileParser* GetSharedParameters() const { return pResourcesIni; }

    // Replaces the reader of a file type; answers the one it had.
    static EN_RESOURCE_READER SetReader(unsigned long fileType, EN_RESOURCE_READER reader);

    // Number of the next resource made in memory; never reset.
    static unsigned unicumResourceNum;

private:
    int remove_unused(const float maxAge[2], const unsigned examine[2], const unsigned weight[2]);
    void advance(Cache& cache, Cache::iterator& cursor);
    // Builds the object of a loaded file; the bytes stay the caller's.
    int build(const char* name, unsigned long fileType, unsigned char* bytes, unsigned long size,
              unsigned long hint, enResource** out);
    int fallbackTexture(int failure, enResource** out);
    void fileUnnamed(enResource* resource);
    template <class T, class Build>
    int makeUnnamed(T** out, int typeCode, Build build);
    template <class Op>
    int fanOut(Op op);

    Cache named;
    Cache unnamed;
    Cache::iterator cursor[2];
    enIniFileParser* pResourcesIni = nullptr;
    std::vector<enResource*> precached;
    enResource* pSceneMissing = nullptr;
    bool bSceneMissingTried = false;
};

} // namespace Windows
