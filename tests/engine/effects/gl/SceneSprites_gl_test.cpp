// A blast sprite, a beam and a trail of track marks on the small sample
// map, with a light and its ground glow beside them, made by the effects
// factory from the definition table with the generated textures, drawn
// through the renderer, downscaled to 200 x 150 and compared with a
// checked-in reference picture (the light itself draws nothing; its glow is
// a land decal for the lighting pass). Run with KORVANE_UPDATE_REFERENCE=1
// to write the reference picture again.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/gl/ReferenceFrame.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/texture/enTexture.h"
#include "engine/core/world/enWorld.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enDirectFireEffect.h"
#include "engine/effects/enDynamicGeometryEffect.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enLightSource.h"
#include "engine/effects/enOrientedSpriteEffect.h"
#include "include/helpers.h"
#include "MapWorldGL.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Both sizes must stay multiples of BLOCK: readFrame halves them by integer division to 200 x 150,
// and a remainder would drop pixels at the edge.
const int WIDTH = 400, HEIGHT = 300;
const int BLOCK = 2;

std::string referencePath()
{
    return (std::filesystem::path(__FILE__).parent_path() / "data" / "scene_sprites_miravel.png").string();
}

// Returns one 0xRRGGBB value for each BLOCK x BLOCK square, rows from the top. Averaging evens out
// single-pixel differences before the comparison.
std::vector<uint32_t> readFrame()
{
    std::vector<uint8_t> rgba(size_t(WIDTH) * HEIGHT * 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const int w = WIDTH / BLOCK, h = HEIGHT / BLOCK;
    std::vector<uint32_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned sum[3] = {};
            for (int j = 0; j < BLOCK; ++j)
                for (int i = 0; i < BLOCK; ++i) {
                    // glReadPixels stores the bottom row first, so the row is flipped here: y = 0,
                    // j = 0 reads row 299 and y = 149, j = 1 reads row 0.
                    const uint8_t* p = &rgba[4 * size_t((HEIGHT - 1 - (y * BLOCK + j)) * WIDTH + x * BLOCK + i)];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                }
            const unsigned n = BLOCK * BLOCK;
            // Four samples of at most 255 sum to 1020, and 1020 / 4 is 255, so each average fits
            // its 8 bits without spilling into the next channel. The division rounds down and
            // alpha is dropped.
            out[size_t(y * w + x)] = (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
        }
    return out;
}

class SceneSpritesGL : public MapWorldGL {
protected:
    SceneSpritesGL() : MapWorldGL(WIDTH, HEIGHT) {}
    // A fatal failure in the base step returns only from that step, so it is checked here before
    // engine is used.
    void Prepare() override
    {
        MapWorldGL::Prepare();
        if (HasFatalFailure())
            return;
        engine->Params.DrawFireArrows = 1;
    }
    // The beams are plain pointers that are not released here, so the loop has to write through
    // them while the effects still exist, ahead of the base cleanup.
    void CleanUp() override
    {
        for (enDirectFireEffect* b : beams) {
            b->CurrentCommand.Command = 0;
            b->CurrentCommand.Target = nullptr;
        }
        beams.clear();
        MapWorldGL::CleanUp();
    }

    // World position of a hex, with its height replaced by the land level at that point plus
    // above; 25 floats a node 25 units over the land.
    D3DXVECTOR3 ground(int x, int y, float above) const
    {
        D3DXVECTOR3 p;
        map->LogicToWorld(p, XPOS{x, y});
        p.y = map->getLandLevel(p.x, p.z) + above;
        return p;
    }

    void placeCamera()
    {
        D3DXVECTOR3 at;
        map->LogicToWorld(at, XPOS{12, 16});
        const D3DXVECTOR3 eye(at.x, at.y + map->GetWorldWidth() * 0.22f, at.z - map->GetWorldDepth() * 0.16f);
        auto* camera = new enCamera();
        camera->SpecialMode = 1;
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMATRIX view, placement;
        // The look-at matrix takes world space into the camera's space. The camera stores its
        // placement in the world, which is the inverse.
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixInverse(&placement, nullptr, &view);
        camera->setLocalTransform(&placement);
        D3DVIEWPORT8 viewport{0, 0, DWORD(WIDTH), DWORD(HEIGHT), 0, 1};
        camera->apiSetViewPort(&viewport, 1.0471976f, 9.9f, 10000.0f);
        engine->pMainCamera = camera;
    }

    // The resource packs stay open from openResources until the delete at the end, because the
    // factory loads what the effects need in between. A failed ASSERT returns from this function
    // alone, so the caller has to check for it.
    void buildScene()
    {
        ScopedChdir cwd(resourcesDir());
        openResources();
        enEffectsFactory* factory = engine->pEffectsFactory;
        // A blast in the air.
        ASSERT_NE(factory->apiAddEffect(79, holder(ground(9, 15, 25)), nullptr), nullptr);

        // A beam from a gun to a target with a box.
        // The beam's box is the gun's unit square: a gun scaled by 5.
        enDummyEffect* gun = holder(ground(10, 18, 12));
        const D3DXVECTOR3 muzzle = ground(10, 18, 12);
        D3DXMatrixScaling(&gun->LocalTransform, 5, 5, 5);
        // D3DXMatrixScaling overwrites the whole matrix, translation included, so the position is
        // set again after it; without this the gun would sit at the origin.
        gun->setLocalPosition(muzzle.x, muzzle.y, muzzle.z);
        enDummyEffect* target = holder(ground(15, 17, 0));
        // The box the holder came with is released before the pointer is replaced, or its
        // reference would leak. The new box is 12 units on each side and stands on the node's
        // origin.
        SAFE_RELEASE(target->pBBox);
        target->pBBox = new enBoundingBox(target, D3DXVECTOR3(-6, 0, -6), D3DXVECTOR3(6, 12, 6));
        gun->CurrentCommand.Target = target;
        auto* beam = dynamic_cast<enDirectFireEffect*>(factory->apiAddEffect(5, gun, nullptr));
        ASSERT_NE(beam, nullptr);
        beam->CurrentCommand.Command = 2;
        beam->CurrentCommand.Target = target;
        // The update comes after the command and target are set, so that it already works with
        // both.
        beam->apiUpdate(0.01f);
        beams.push_back(beam);

        // A blue glow lighting the land around it.
        enDummyEffect* lamp = holder(ground(13, 14, 5));
        auto* light = dynamic_cast<enLightSource*>(factory->apiAddEffect(116, lamp, nullptr));
        ASSERT_NE(light, nullptr);
        light->apiUpdate(0.5f);

        // A trail of track marks behind a node driven across the land.
        enEffectsCreationParameters marks;
        // Fills a local record that is then altered, which is why the trail is made with
        // CreateEffect from the record and not by type number like the other effects.
        ASSERT_EQ(factory->getEffectDescription(296, &marks), 0);
        marks.SecondResourceName = "tank_track_print.tga";
        marks.StepLength = 8;
        marks.StepWidth = 4;
        marks.StepSpacing = 0;
        marks.StepLifetime = 100;
        marks.StepKeys[0] = {0, 1};
        marks.StepKeys[1] = {100, 0};
        // Has to match the number of StepKeys entries filled in above.
        marks.StepKeyCount = 2;
        marks.SyncToAnimation = 0;
        const D3DXVECTOR3 from = ground(8, 20, 0), to = ground(16, 20, 0);
        enDummyEffect* tank = holder(from);
        enEffect* trail = factory->CreateEffect(&marks, tank, nullptr);
        ASSERT_NE(dynamic_cast<enDynamicGeometryEffect*>(trail), nullptr);
        tank->apiAddEffect(trail);
        // Gives back the reference from CreateEffect. This must follow apiAddEffect, since the
        // tank has to hold the trail by then.
        intrusive_ptr_release(trail);
        // Twenty equal steps with an update after each, one second in total, so the trail sees the
        // node move gradually. Step 10 is halfway and step 20 lands on the end point. Heights are
        // interpolated between the two ends, not sampled from the land on the way.
        for (int step = 1; step <= 20; ++step) {
            const D3DXVECTOR3 p = from + (to - from) * (float(step) / 20.0f);
            tank->setLocalPosition(p.x, p.y, p.z);
            tank->apiUpdate(0.05f);
        }
        SAFE_DELETE(engine->pFileSystemManager);
    }

    std::vector<uint32_t> drawFrame()
    {
        ScopedChdir cwd(resourcesDir());
        owner->apiBeginScene();
        owner->apiClear();
        world->Draw(1, 0.0f);
        // Rendering the holder nodes reaches the effects attached to them. The pixels are read
        // only after apiDrawScene.
        for (enEffect* e : holders)
            EXPECT_EQ(e->apiRenderEffect(), 0);
        renderer->apiDrawScene(0);
        return readFrame();
    }

    // Beams given a running command here; it is taken back before cleanup.
    std::vector<enDirectFireEffect*> beams;
};

} // namespace

TEST_F(SceneSpritesGL, EveryTextureTheSpriteRecordsNameIsGeneratedAndLoads)
{
    ScopedChdir cwd(resourcesDir());
    openResources();
    int checked = 0;
    for (int type = 0; type < EN_EFFECT_TYPES; ++type) {
        enEffectsCreationParameters r;
        if (engine->pEffectsFactory->getEffectDescription(type, &r) != 0 ||
            r.ClassType != EN_EFFECTCLASS_ORIENTED_SPRITE)
            continue;
        // Type 43 is checked for a second, fixed texture name besides the one in its record.
        for (const std::string& name : {r.ResourceName, std::string(type == 43 ? "laser_beam.dds" : "")}) {
            if (name.empty())
                continue;
            SCOPED_TRACE(name);
            // The path is relative, so it depends on the working directory set at the top of the
            // test.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path("data") / name));
            enResource* resource = nullptr;
            ASSERT_EQ(engine->pResourceManager->GetResource(name.c_str(), &resource, 0, true), 0);
            auto* texture = dynamic_cast<enTexture*>(resource);
            ASSERT_NE(texture, nullptr);
            EXPECT_NE(texture->GetD3DTexture(), nullptr);
            SAFE_RELEASE(resource);
        }
        ++checked;
    }
    // Counts sprite records, not textures, so the loop cannot pass by finding nothing. Adding or
    // removing a sprite record in the table changes this number.
    EXPECT_EQ(checked, 29);
}

TEST_F(SceneSpritesGL, BlastBeamAndTrackMarksMatchTheReferencePicture)
{
    placeCamera();
    buildScene();
    if (HasFatalFailure())
        return;
    const std::vector<uint32_t> frame = drawFrame();
    std::set<uint32_t> colours(frame.begin(), frame.end());
    // A blank or nearly flat frame fails here, even if it were also the stored reference.
    EXPECT_GT(colours.size(), 200u);
    // Allows a worst difference of 64 in a channel and a mean difference of 4.
    expectPixelsMatchReference(frame, WIDTH / BLOCK, HEIGHT / BLOCK, referencePath(), 64, 4);
}
