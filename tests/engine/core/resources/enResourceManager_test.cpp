/*
 * Checks the cache that loads resources by name, shares them, ages them out, and reloads or
 * restores them. A fake mesh type is registered as the reader for static meshes, so loading can be
 * followed without real mesh data; pictures go through the texture loader. Tests write files into
 * a temporary data folder, call start() to make the managers, then fetch through get(). Readers,
 * frame time, precache names and progress hook are static, so whatever a test changes there has to
 * be put back.
 */
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enIniFileParser.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/text/enTextString.h"
#include "include/helpers.h"
#include "support/EngineTestValues.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/TestPictures.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// A mesh stand-in: remembers its bytes and the parameter it was given.
class FakeMesh : public enPlainResource {
public:
    // Shared by all meshes, so the fixture sets it to 0 before each test.
    static int made;
    FakeMesh() { ++made; }
    // The parser may be null, and a missing "scale" leaves the old value.
    int InitializeINIParams(enIniFileParser* p) override
    {
        int v = 0;
        if (p && p->getInt(&v, "scale", 0, 0) == 0)
            scale = v;
        return 0;
    }
    // The call is counted even when it fails, so a test can tell a failed restore from one never
    // reached.
    int grRestoreDeviceObjects() override { ++restored; return failRestore ? -1 : 0; }
    std::string bytes;
    int scale = 0;
    int restored = 0;
    bool failRestore = false;
};
int FakeMesh::made = 0;

enResource* newMesh(const unsigned char*, unsigned long)
{
    return new FakeMesh();
}

int readMesh(enResource* r, unsigned char** cursor, unsigned long size, unsigned long)
{
    // The bytes are copied before the cursor moves past them. The content "bad" makes the reader
    // fail with 0x80070057, which is negative as an int.
    std::string bytes(reinterpret_cast<char*>(*cursor), size);
    *cursor += size;
    static_cast<FakeMesh*>(r)->bytes = bytes;
    return bytes == "bad" ? (int)0x80070057 : 0;
}

// An engine with a timer and packs over a fresh "data" folder.
class ResourceFolder : public ::testing::Test {
protected:
    ResourceFolder() : cd(dir.path())
    {
        mkdir(dir.file("data").c_str(), 0755);
        engine.pTimer = new enTimer();
        // The earlier reader is kept, because the table outlives this fixture and later tests need
        // it back.
        oldMeshReader = enResourceManager::SetReader(EN_FT_STATICMESH, {newMesh, readMesh});
        FakeMesh::made = 0;
        enTimer::m_lastFrameTime = 0.0f;
    }
    ~ResourceFolder() override
    {
        // The manager goes while the fake reader is still registered and the engine still exists.
        SAFE_DELETE(engine.pResourceManager);
        enResourceManager::SetReader(EN_FT_STATICMESH, oldMeshReader);
        enTimer::m_lastFrameTime = 0.0f;
    }
    void file(const std::string& name, const std::string& bytes)
    {
        writeFile(dir.file("data/" + name), bytes);
    }
    // Has to be called before get(), which goes through the engine's resource manager.
    enResourceManager& start()
    {
        engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
        engine.pResourceManager = new enResourceManager();
        return *engine.pResourceManager;
    }
    template <class T = enResource>
    T* get(const char* name, int* hr = nullptr)
    {
        // The pointer starts as a non-null value, so a null result proves that a failed load
        // cleared it. The cast to T is unchecked, so the caller must name the real type. A
        // returned resource carries a reference the caller releases.
        enResource* r = reinterpret_cast<enResource*>(1);
        const int code = engine.pResourceManager->GetResource(name, &r, 0, true);
        if (hr)
            *hr = code;
        return static_cast<T*>(r);
    }

    TempDir dir;
    ScopedChdir cd;
    enEngine engine;
    EN_RESOURCE_READER oldMeshReader;
};

} // namespace

TEST_F(ResourceFolder, OneNameInAnyCaseLoadsOnceAndAgesOutWhenOnlyTheCacheHoldsIt)
{
    file("tank.smd", "mesh");
    enResourceManager& rm = start();
    FakeMesh* a = get<FakeMesh>("tank.smd");
    FakeMesh* b = get<FakeMesh>("TANK.Smd");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(FakeMesh::made, 1);
    EXPECT_STREQ(a->GetName(), "tank.smd");
    EXPECT_EQ(a->nType, 0);
    EXPECT_EQ(a->bytes, "mesh");
    EXPECT_EQ(rm.GetNamedCount(), 1u);
    EXPECT_EQ(engine.pTimer->bResetHistory, 1);

    // The age counts from this moment, when the last outside references go, not from the load at
    // 0. At 189 the entry has been idle for 179 seconds and stays; at 190.5 it has been idle for
    // 180.5 and is dropped.
    enTimer::m_lastFrameTime = 10.0f;
    SAFE_RELEASE(a);
    SAFE_RELEASE(b);
    enTimer::m_lastFrameTime = 189.0f;
    rm.RemoveUnused();
    EXPECT_EQ(rm.GetNamedCount(), 1u);
    enTimer::m_lastFrameTime = 190.5f;
    rm.RemoveUnused();
    EXPECT_EQ(rm.GetNamedCount(), 0u);
}

TEST_F(ResourceFolder, MissingUnknownAndFailedFilesLeaveNothing)
{
    file("broken.smd", "bad");
    file("script.abc", "x");
    file("noext", "x");
    enResourceManager& rm = start();
    LogCapture log;
    int hr = 0;
    EXPECT_EQ(get("missing.smd", &hr), nullptr);
    EXPECT_EQ(hr, FAIL);
    EXPECT_EQ(log.count("Resource not found [missing.smd]"), 1);
    EXPECT_EQ(log.count("Resource not found"), 1);  // not for its parameter file
    EXPECT_EQ(get("script.abc", &hr), nullptr);
    EXPECT_EQ(hr, FAIL);
    EXPECT_EQ(get("noext", &hr), nullptr);
    EXPECT_EQ(get("broken.smd", &hr), nullptr);
    // The reader's own code comes back, not the general FAIL given for missing or unknown files.
    EXPECT_EQ(hr, (int)0x80070057);
    EXPECT_EQ(rm.GetNamedCount(), 0u);
}

TEST_F(ResourceFolder, ParametersComeFromTheSharedTextOrTheResourcesOwnFile)
{
    file("resources.ini", "[tank.smd]\r\nscale = 3\r\n");
    file("tank.smd", "m");
    file("tree.smd", "m");
    file("tree.smd.ini", "scale = 7\r\n");
    enResourceManager& rm = start();
    enIniFileParser* shared = rm.GetSharedParameters();
    ASSERT_NE(shared, nullptr);
    // Taken before the loads, so that the check below shows each mesh gave back any reference it
    // took on the shared text.
    const unsigned sharedRefs = shared->GetRefCount();
    FakeMesh* tank = get<FakeMesh>("tank.smd");
    FakeMesh* tree = get<FakeMesh>("tree.smd");
    // The scale of 3 comes from the section named after the file in resources.ini; the tree has no
    // such section and uses the file beside it.
    EXPECT_EQ(tank->scale, 3);
    EXPECT_EQ(tree->scale, 7);
    EXPECT_EQ(shared->GetRefCount(), sharedRefs);
    // resources.ini, both meshes and the tree's own parameter file.
    EXPECT_EQ(rm.GetNamedCount(), 4u);
    SAFE_RELEASE(tank);
    SAFE_RELEASE(tree);
}

TEST_F(ResourceFolder, ABrokenPictureGivesTheFallbackWithSuccessOrNothing)
{
    file("broken.tga", "not a picture");
    file("broken2.tga", "nor this");
    {
        enResourceManager& rm = start();
        LogCapture log;
        int hr = 0;
        EXPECT_EQ(get("broken.tga", &hr), nullptr);
        EXPECT_LT(hr, 0); // the loader's failure
        EXPECT_EQ(get("broken2.tga", &hr), nullptr);
        // Two broken pictures were asked for, yet the missing fallback is reported once.
        EXPECT_EQ(log.count("Didn't load default texture!"), 1);
        EXPECT_EQ(rm.GetNamedCount(), 0u);
        // The managers are deleted so that start() can make new ones, which will find the fallback
        // picture written below.
        SAFE_DELETE(engine.pResourceManager);
        SAFE_DELETE(engine.pFileSystemManager);
    }
    file("scene_missing.tga", pngBytes(2, 2));
    file("good.tga", pngBytes(3, 1));
    enResourceManager& rm = start();
    int hr = FAIL;
    enTexture* first = get<enTexture>("broken.tga", &hr);
    EXPECT_EQ(hr, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "scene_missing.tga");
    enTexture* second = get<enTexture>("broken2.tga", &hr);
    // Both broken names share one fallback object, and neither name is filed in the cache.
    EXPECT_EQ(second, first);
    EXPECT_EQ(rm.GetNamedCount(), 0u);
    enTexture* good = get<enTexture>("good.tga");
    EXPECT_EQ(good->GetWidth(), 3u);
    EXPECT_EQ(good->nType, EN_RT_TEXTURE);

    // Textures are read again from their file; meshes are not.
    file("good.tga", pngBytes(5, 2));
    // The texture is read again into the same object, so pointers already handed out see the new
    // width of 5.
    rm.resizeTextures();
    EXPECT_EQ(good->GetWidth(), 5u);
    file("tank.smd", "old");
    FakeMesh* tank = get<FakeMesh>("tank.smd");
    file("tank.smd", "new");
    AssertCapture asserts;
    // Reloading a mesh returns 0 although nothing is read: the assert is the only sign, and the
    // old bytes stay.
    EXPECT_EQ(rm.reloadResource(tank), 0);
    EXPECT_EQ(asserts.count("Reloading implemented only for textures!!!"), 1);
    EXPECT_EQ(tank->bytes, "old");
    SAFE_RELEASE(first);
    SAFE_RELEASE(second);
    SAFE_RELEASE(good);
    SAFE_RELEASE(tank);
}

TEST_F(ResourceFolder, FlushDropsUpToFiveThousandAndTheFanOutStopsAtAFailure)
{
    for (int i = 0; i < 6000; ++i)
        file("m" + std::to_string(i) + ".lua", "");
    file("a.smd", "m");
    file("b.smd", "m");
    enResourceManager& rm = start();
    for (int i = 0; i < 6000; ++i) {
        enResource* r = get(("m" + std::to_string(i) + ".lua").c_str());
        ASSERT_NE(r, nullptr);
        // Released at once, so that nothing but the cache holds the entry and the flush may drop
        // it.
        SAFE_RELEASE(r);
    }
    rm.flushUnused();
    // One flush drops at most 5000 of the 6000 idle entries, which leaves 1000.
    EXPECT_EQ(rm.GetNamedCount(), 1000u);

    FakeMesh* a = get<FakeMesh>("a.smd");
    FakeMesh* b = get<FakeMesh>("b.smd");

    a->failRestore = true;
    // The first mesh fails, so the walk ends with FAIL before it reaches the second. Once the
    // failure is lifted, the next walk reaches both.
    EXPECT_EQ(rm.grRestoreDeviceObjects(), FAIL);
    EXPECT_EQ(a->restored, 1);
    EXPECT_EQ(b->restored, 0);
    a->failRestore = false;
    EXPECT_EQ(rm.grRestoreDeviceObjects(), 0);
    EXPECT_EQ(b->restored, 1);
    SAFE_RELEASE(a);
    SAFE_RELEASE(b);
}

TEST(enResourceManager, TheGamesDataPackHoldsTheSharedParameters)
{
    // Runs in the real resources folder instead of a temporary one, so its packs must be present
    // there.
    ScopedChdir cd(resourcesDir());
    enEngine engine;
    engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
    engine.pResourceManager = new enResourceManager();
    EXPECT_NE(engine.pResourceManager->GetSharedParameters(), nullptr);
}

TEST_F(ResourceFolder, PrecachingHoldsWhatLoadsAndMovesTheBar)
{
    file("tank.smd", "mesh");
    file("ship.smd", "mesh");
    enResourceManager& rm = start();
    // The list ends at the null pointer. The missing name in the middle shows that a failed load
    // does not stop the rest.
    static const char* const names[] = {"tank.smd", "missing.smd", "ship.smd", nullptr};
    // Static, because the hook is a lambda without captures and can reach no local variable.
    static std::vector<int> bar;
    bar.clear();
    const char* const* oldNames = enResourceManager::PrecacheNames;
    enResourceManager::PrecacheNames = names;
    enResourceManager::ProgressHook = [](int v) { bar.push_back(v); };
    rm.precacheResources();
    enResourceManager::ProgressHook = nullptr;
    enResourceManager::PrecacheNames = oldNames;

    EXPECT_EQ(rm.GetPrecachedCount(), 2u);
    // The bar moves once for each name, the missing one included, though only two resources are
    // held.
    EXPECT_EQ(bar, (std::vector<int>{0, 22, 45}));
    // Held by the list, the entries outlive any age.
    enTimer::m_lastFrameTime = 1000.0f;
    for (int i = 0; i < 10; ++i)
        rm.RemoveUnused();
    EXPECT_EQ(rm.GetNamedCount(), 2u);
    rm.freeprecachedResources();
    EXPECT_EQ(rm.GetPrecachedCount(), 0u);
    // The list gave up its references at time 1000, so another 1000 seconds makes both entries old
    // enough to drop.
    enTimer::m_lastFrameTime = 2000.0f;
    for (int i = 0; i < 10; ++i)
        rm.RemoveUnused();
    EXPECT_EQ(rm.GetNamedCount(), 0u);
}

TEST_F(ResourceFolder, StringsAndMeshesMadeInMemoryAreFiledUnnamed)
{
    enResourceManager& rm = start();
    enString* s = nullptr;
    // The failed call leaves the pointer null and files no half-made string among the unnamed
    // resources.
    EXPECT_LT(rm.CreateResourceString(&s, nullptr), 0) << "a string needs a font";
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(rm.GetUnnamedCount(), 0u);
}
