#pragma once
// An engine with a timer, packs and a resource cache over a private "data"
// folder that holds the asset generator's files as loose files.

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/framework/enTimer.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "tools/assetgen/AssetBytes.h"

namespace korvane_test {

class AssetFolder : public ::testing::Test {
protected:
    AssetFolder() : cd(dir.path()) { mkdir(dir.file("data").c_str(), 0755); }

    void file(const std::string& name, const assetgen::Bytes& bytes)
    {
        writeFile(dir.file("data/" + name), std::string(bytes.begin(), bytes.end()));
    }
    // A decodable picture of the given size under a texture name.
    void picture(const std::string& name, unsigned width = 16, unsigned height = 16)
    {
        writeFile(dir.file("data/" + name), pngBytes(width, height));
    }
    Windows::enResourceManager& start()
    {
        engine.pTimer = new Windows::enTimer();
        engine.pFileSystemManager = new Windows::enFileSystemManager("data\\*.dat");
        engine.pResourceManager = new Windows::enResourceManager();
        return *engine.pResourceManager;
    }
    // The resource of a name and the code; the caller holds a reference.
    template <class T>
    T* get(const char* name, int* hr = nullptr)
    {
        Windows::enResource* r = nullptr;
        const int code = engine.pResourceManager->GetResource(name, &r, 0, true);
        if (hr)
            *hr = code;
        return dynamic_cast<T*>(r);
    }

    TempDir dir;
    ScopedChdir cd;
    Windows::enEngine engine;
};

// Every way of spoiling a file: each single byte flipped at a stride, and
// the file cut at a stride; run calls back with each spoilt copy.
template <class Fn>
void mutations(const assetgen::Bytes& good, size_t stride, Fn run)
{
    for (size_t at = 0; at < good.size(); at += stride) {
        for (uint8_t x : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x01)}) {
            assetgen::Bytes bad = good;
            bad[at] ^= x;
            run(bad);
        }
        run(assetgen::Bytes(good.begin(), good.begin() + long(at)));
    }
}

} // namespace korvane_test
