#pragma once
// The engine on a window of a given size over the small sample map with its
// world tree and sun, and the effects factory; nodes that hold effects for a
// test, let go with their effects at the end.

#include <memory>
#include <vector>

#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "include/helpers.h"
#include "support/EngineGL.h"

namespace korvane_test {

class MapWorldGL : public EngineRendererGL {
protected:
    MapWorldGL(int width, int height)
    {
        windowWidth = width;
        windowHeight = height;
    }
    void Prepare() override
    {
        EngineRendererGL::Prepare();
        owner->AttachDirect3D(d3d);
        Windows::enTexture::InitializeUsageSpecifiers();
        engine->pSun = new Windows::enSceneDescription{};
        LoadTerrain("miravel.map");
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(map->GetSun(engine->pSun));
        world = std::make_unique<Windows::enWorld>();
        world->initializeTree(map.get());
        engine->pEffectsFactory = new Windows::enEffectsFactory();
    }
    void CleanUp() override
    {
        for (Windows::enEffect* e : holders) {
            e->removeAllEffects();
            intrusive_ptr_release(e);
        }
        holders.clear();
        if (engine) {
            SAFE_DELETE(engine->pEffectsFactory);
            SAFE_DELETE(engine->pFileSystemManager);
        }
        world.reset();
        EngineRendererGL::CleanUp();
    }

    // The resources' packs and loose files, open while textures load; the
    // caller is in the resources folder.
    void openResources()
    {
        if (!engine->pFileSystemManager)
            engine->pFileSystemManager = new Windows::enFileSystemManager("data\\*.dat");
    }
    // A plain node at the point, kept until the end.
    Windows::enDummyEffect* holder(const Windows::D3DXVECTOR3& at)
    {
        auto* h = new Windows::enDummyEffect();
        h->setLocalPosition(at.x, at.y, at.z);
        holders.push_back(h);
        return h;
    }

    std::unique_ptr<Windows::enWorld> world;
    std::vector<Windows::enEffect*> holders;
};

} // namespace korvane_test
