/*
 * Loads resources by file name and shares them through reference-counted caches. GetResource
 * answers from the named map or calls LoadResource, which fetches the bytes from the engine's file
 * system manager and hands them to build; build picks a creator and reader by file type and
 * applies a parameter text. Textures made from memory go into the unnamed map under running
 * numbers. The file system manager must be in place before this manager is constructed, since the
 * constructor already loads "resources.ini".
 */
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/sound/enSoundBuffer.h"

#include <cstdio>
#include <cstring>

#include "Shared/Elements/QVAssert.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enIniFileParser.h"
#include "engine/core/mesh/enMeshReaders.h"
#include "engine/core/framework/enTimer.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"

namespace Windows {

unsigned enResourceManager::unicumResourceNum = 0;

namespace {

// What the cache does with each file type: the object's type code, whether
// it reads a parameter text, keeps its name, and is dropped when its reader
// fails.
struct FileTypeRow {
    int typeCode;
    bool params;
    // Without a name, reloadResource leaves the object as it is.
    bool keepName;
    // Where false, build hands out the object with success even after its reader failed.
    bool readerFailureDrops;
};

// Indexed by the file type, as readers is, so the rows of both tables must stay in the same order.
const FileTypeRow fileTypes[EN_FT_COUNT] = {
    {0, false, false, true},                        // 0 unknown
    {0, false, false, true},                        // 1 vertex buffers, made in memory only
    {0, false, false, true},                        // 2 index buffers, made in memory only
    {EN_RT_TEXTURE, true, true, true},              // 3 pictures
    {EN_RT_GENERIC, true, true, true},              // 4 .smd
    {EN_RT_GENERIC, true, true, true},              // 5 .fmd
    {0, false, false, true},                        // 6 not assigned
    {EN_RT_GENERIC, false, true, true},             // 7 .fnt
    {EN_RT_GENERIC, false, true, true},             // 8 .txs
    {EN_RT_GENERIC, true, true, true},              // 9 .rmd
    {EN_RT_INIFILE, false, true, false},            // 10 .ini
    {EN_RT_SOUNDBUFFER, false, true, false},        // 11 .wav .ogg
    {EN_RT_GENERIC, false, true, false},            // 12 .lua
    {EN_RT_FRAMEANIMATEDTEXTURE, false, false, false}, // 13 .fat
};

enResource* newTexture(const unsigned char*, unsigned long)
{
    return new enTexture();
}

int readTexture(enResource* r, unsigned char** cursor, unsigned long size, unsigned long hint)
{
    return static_cast<enTexture*>(r)->CreateFromMemory(*cursor, size, EN_TEXTURE_TYPE(hint));
}

// The parser splits and copies the text in its constructor, so the .ini type needs no reader.
enResource* newParameters(const unsigned char* bytes, unsigned long size)
{
    return new enIniFileParser(reinterpret_cast<const char*>(bytes), size);
}

enResource* newContainer(const unsigned char*, unsigned long)
{
    return new enResourceFileContainer();
}

int readContainer(enResource* r, unsigned char** cursor, unsigned long size, unsigned long)
{
    return static_cast<enResourceFileContainer*>(r)->CreateFromMemory(cursor, size);
}

enResource* newSound(const unsigned char*, unsigned long)
{
    return new enSoundBuffer();
}

// A sound that cannot be decoded stays cached and silent.
int readSound(enResource* r, unsigned char** cursor, unsigned long size, unsigned long hint)
{
    void* data = *cursor;
    static_cast<enSoundBuffer*>(r)->CreateFromMemory(&data, size, EN_SOUND_TYPE(hint));
    return EN_S_OK;
}

enResource* newFrameTexture(const unsigned char*, unsigned long)
{
    return new enFrameAnimatedTexture();
}

int readFrameTexture(enResource* r, unsigned char** cursor, unsigned long size, unsigned long hint)
{
    void* at = *cursor;
    return static_cast<enFrameAnimatedTexture*>(r)->CreateFromMemory(&at, size, uint32_t(hint));
}

// Meshes, fonts and skins bring their readers with their classes.
EN_RESOURCE_READER readers[EN_FT_COUNT] = {
    {}, {}, {}, {newTexture, readTexture}, enStaticMeshReader, enFrameMeshReader, {}, enFontReader,
    enSkinReader, enSkinnedMeshReader, {newParameters, nullptr},
    {newSound, readSound}, {newContainer, readContainer}, {newFrameTexture, readFrameTexture},
};

std::string lowered(const char* s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// Null before the engine object exists; fetch then fails as for a missing file.
enFileSystemManager* packs()
{
    return enEngine::theEngine ? enEngine::theEngine->pFileSystemManager : nullptr;
}

// The bytes of a file, or 0x80004005.
int fetch(const char* name, unsigned char** bytes, unsigned long* size)
{
    *bytes = nullptr;
    *size = 0;
    enFileSystemManager* fsm = packs();
    void* data = nullptr;
    if (!fsm || fsm->FindResourceA(name, &data, size) != 0)
        return EN_E_FAIL;
    *bytes = static_cast<unsigned char*>(data);
    return EN_S_OK;
}

} // namespace

// Returns the replaced pair, so a caller can put it back later. The table is shared by all
// managers. An out-of-range type changes nothing and gets an empty pair; a type whose create is
// null is refused by build.
EN_RESOURCE_READER enResourceManager::SetReader(unsigned long fileType, EN_RESOURCE_READER reader)
{
    if (fileType >= EN_FT_COUNT)
        return {};
    const EN_RESOURCE_READER old = readers[fileType];
    readers[fileType] = reader;
    return old;
}

enResourceManager::enResourceManager()
{
    cursor[0] = named.begin();
    cursor[1] = unnamed.begin();
    enResource* shared = nullptr;
    // Loaded through the cache, so pResourcesIni is a reference besides the one in the named map.
    // Without the file it is null, and parameters come only from each resource's own ".ini".
    GetResource("resources.ini", &shared, 0, true);
    pResourcesIni = dynamic_cast<enIniFileParser*>(shared);
    if (shared && !pResourcesIni)
        SAFE_RELEASE(shared);
}

enResourceManager::~enResourceManager()
{
    // pResourcesIni and pSceneMissing are the manager's own references, apart from those the maps
    // drop when they are cleared.
    SAFE_RELEASE(pResourcesIni);
    freeprecachedResources();
    SAFE_RELEASE(pSceneMissing);
    unnamed.clear();
    named.clear();
}

// Lowers the extension in place, so callers pass a buffer they may change. Only the part from the
// last dot counts: "Hero.SMD" becomes "Hero.smd" and is a static mesh, while "hero.smd.ini" is a
// parameter text.
unsigned long enResourceManager::GetTypeByFileName(char* name)
{
    char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot)
        return EN_FT_UNKNOWN;
    for (char* p = dot; *p; ++p)
        if (*p >= 'A' && *p <= 'Z')
            *p = char(*p - 'A' + 'a');
    if (std::strlen(dot) != 4)
        return EN_FT_UNKNOWN;
    static const struct {
        const char* ext;
        unsigned long type;
    } table[] = {
        {".bmp", EN_FT_TEXTURE}, {".jpg", EN_FT_TEXTURE}, {".tga", EN_FT_TEXTURE},
        {".dds", EN_FT_TEXTURE}, {".smd", EN_FT_STATICMESH}, {".fmd", EN_FT_FRAMEMESH},
        {".fnt", EN_FT_FONT}, {".txs", EN_FT_SKIN}, {".rmd", EN_FT_SKINNEDMESH},
        {".ini", EN_FT_INI}, {".wav", EN_FT_SOUND}, {".ogg", EN_FT_SOUND},
        {".lua", EN_FT_LUA}, {".fat", EN_FT_FRAMETEXTURE},
    };
    for (const auto& row : table)
        if (std::strcmp(dot, row.ext) == 0)
            return row.type;
    return EN_FT_UNKNOWN;
}

// The caller gets one reference to release, on a hit as on a fresh load. A hit ignores the hint,
// so the one given at the first load stands. With cache false a fresh object stays out of the map,
// but one already cached is still returned. "Hero.SMD" and "hero.smd" share one entry.
int enResourceManager::GetResource(const char* name, enResource** out, unsigned long hint, bool cache)
{
    if (!out)
        return EN_E_INVALIDARG;
    *out = nullptr;
    if (!name)
        return EN_E_FAIL;
    const std::string key = lowered(name);
    const Cache::iterator hit = named.find(key);
    if (hit != named.end()) {
        intrusive_ptr_add_ref(hit->second.get());
        *out = hit->second.get();
        return EN_S_OK;
    }
    const int hr = LoadResource(key.c_str(), hint, out);
    if (hr != EN_S_OK)
        return hr;
    // The fallback texture stands in for a broken file and is never filed under its name.
    if (cache && *out != pSceneMissing)
        named[key] = boost::intrusive_ptr<enResource>(*out);
    return EN_S_OK;
}

int enResourceManager::LoadResource(const char* name, unsigned long hint, enResource** out)
{
    if (!out)
        return EN_E_INVALIDARG;
    *out = nullptr;
    if (!name)
        return EN_E_FAIL;
    if (enEngine::theEngine && enEngine::theEngine->pTimer)
        enEngine::theEngine->pTimer->bResetHistory = 1;
    std::string copy(name);
    const unsigned long type = GetTypeByFileName(copy.data());
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    if (fetch(copy.c_str(), &bytes, &size) != EN_S_OK) {
        // A missing ".ini" is normal and not logged: FindIniFileForResource asks for one whenever
        // "resources.ini" has no section for a resource.
        if (type != EN_FT_INI)
            XSmartLog::WriteError("Resource not found [%s]", name);
        return EN_E_FAIL;
    }
    const int hr = build(copy.c_str(), type, bytes, size, hint, out);
    // Freed right after build, so creators and readers must copy what they want to keep.
    delete[] bytes;
    return hr;
}

int enResourceManager::build(const char* name, unsigned long type, unsigned char* bytes,
                             unsigned long size, unsigned long hint, enResource** out)
{
    if (type == EN_FT_UNKNOWN || type >= EN_FT_COUNT || !readers[type].create)
        return EN_E_FAIL;
    const FileTypeRow& row = fileTypes[type];
    enResource* r = readers[type].create(bytes, size);
    if (!r)
        return EN_E_FAIL;
    r->nID = -1;
    r->nType = row.typeCode;
    if (row.keepName)
        r->SetName(name);
    // The parameters go in before the reader runs, so they are in place while the bytes are read.
    if (row.params) {
        enIniFileParser* params = FindIniFileForResource(name);
        // Textures read their defaults without a text too.
        if (params || type == EN_FT_TEXTURE)
            r->InitializeINIParams(params);
        // FindIniFileForResource lends pResourcesIni without a new reference but returns any other
        // parser with one, so only the latter is released.
        if (params != pResourcesIni)
            SAFE_RELEASE(params);
    }
    unsigned char* cursor = bytes;
    const int hr = readers[type].read ? readers[type].read(r, &cursor, size, hint) : EN_S_OK;
    if (hr < 0 && row.readerFailureDrops) {
        SAFE_RELEASE(r);
        // Only a picture that was found but cannot be read gets the fallback; one that was not
        // found has already failed in LoadResource.
        return type == EN_FT_TEXTURE ? fallbackTexture(hr, out) : hr;
    }
    *out = r;
    return EN_S_OK;
}

// The fallback texture for one that failed, with success; the failure when
// "scene_missing.tga" cannot be had. It is tried once.
int enResourceManager::fallbackTexture(int failure, enResource** out)
{
    if (!bSceneMissingTried) {
        // Set before the load: a broken "scene_missing.tga" comes back here through build, and the
        // flag makes that inner call return the failure instead of loading again without end.
        bSceneMissingTried = true;
        if (LoadResource("scene_missing.tga", EN_TEXTURE_TYPE_SPRITE, &pSceneMissing) != EN_S_OK) {
            SAFE_RELEASE(pSceneMissing);
            XSmartLog::WriteError("Didn't load default texture!");
        }
    }
    if (!pSceneMissing)
        return failure;
    // One more reference for the caller, who releases it like any other; the manager keeps its
    // own.
    intrusive_ptr_add_ref(pSceneMissing);
    *out = pSceneMissing;
    return EN_S_OK;
}

// For "hero.smd" the section [hero.smd] of "resources.ini" is tried first, then the file
// "hero.smd.ini". A hit leaves the shared parser inside that section, so its values must be read
// before the next lookup moves it.
enIniFileParser* enResourceManager::FindIniFileForResource(const char* name)
{
    if (!name)
        return nullptr;
    if (pResourcesIni) {
        // setSection takes level 0 only from level -1, and an earlier lookup may have left the
        // parser inside a section.
        pResourcesIni->m_nSectionLevel = -1;
        if (pResourcesIni->setSection(name, 0) == EN_S_OK)
            return pResourcesIni;
    }
    enResource* r = nullptr;
    if (GetResource((std::string(name) + ".ini").c_str(), &r, 0, true) != EN_S_OK)
        return nullptr;
    enIniFileParser* params = dynamic_cast<enIniFileParser*>(r);
    if (!params)
        SAFE_RELEASE(r);
    return params;
}

// Refills the object in place, so whoever holds a pointer to it sees the new contents. A resource
// without a name has no file to read again and counts as done.
int enResourceManager::reloadResource(enResource* resource)
{
    if (!resource || !resource->GetName())
        return EN_S_OK;
    std::string name(resource->GetName());
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    if (fetch(name.c_str(), &bytes, &size) != EN_S_OK)
        return EN_E_FAIL;
    int hr = EN_S_OK;
    const unsigned long type = GetTypeByFileName(name.data());
    enTexture* texture = dynamic_cast<enTexture*>(resource);
    enResourceFileContainer* container = dynamic_cast<enResourceFileContainer*>(resource);
    if (type == EN_FT_TEXTURE && texture) {
        hr = texture->CreateFromMemory(bytes, size, EN_TEXTURE_TYPE(0));
    } else if (type == EN_FT_LUA && container) {
        unsigned char* cursor = bytes;
        container->CreateFromMemory(&cursor, size);
    } else {
        QV_assert_failed("0 && \"Reloading implemented only for textures!!!\"", "enResourceManager", 298);
    }
    delete[] bytes;
    return hr;
}

// This path bypasses build, so it sets the type code itself and has no fallback texture: null or
// unreadable data is a failure. The texture gets no name, so reloadResource passes it over.
int enResourceManager::CreateResourceTextureFromMemory(enTexture** out, EN_TEXTURE_TYPE type,
                                                       void** data, unsigned long size, bool)
{
    if (!out)
        return EN_E_FAIL;
    *out = new enTexture();
    (*out)->nType = EN_RT_TEXTURE;
    const int hr = (data && *data) ? (*out)->CreateFromMemory(*data, size, type) : EN_E_FAIL;
    if (hr < 0) {
        SAFE_RELEASE(*out);
        return hr;
    }
    fileUnnamed(*out);
    return EN_S_OK;
}

void enResourceManager::fileUnnamed(enResource* resource)
{
    // A 32-bit number takes at most 10 digits and the NUL, 11 of the 16 bytes.
    char key[16];
    std::snprintf(key, sizeof key, "%u", unicumResourceNum++);
    // The cache's own reference; the caller keeps the creator's.
    unnamed[key] = boost::intrusive_ptr<enResource>(resource);
}

} // namespace Windows
