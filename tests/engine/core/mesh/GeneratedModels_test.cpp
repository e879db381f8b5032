// The asset generator's models as the engine reads them: every file the
// geometry definitions name is generated and loads as its kind; every unit
// model has the bones its scripts and definition use; shadows match their
// models' skeletons.
#include <cmath>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "engine/effects/enEffectDefinitionTable.h"
#include "include/helpers.h"
#include "support/AssetTestEnv.h"
#include "tools/assetgen/SceneMeshes.h"
#include "tools/assetgen/UnitModels.h"
#include "tools/texgen/SceneTextures.h"

using namespace Windows;
using namespace korvane_test;

namespace {

class GeneratedModels : public AssetFolder {
protected:
    void SetUp() override
    {
        std::vector<assetgen::NamedFile> all = assetgen::meshFiles();
        for (auto* more : {&assetgen::unitModelFiles, &assetgen::sceneMeshFiles})
            for (assetgen::NamedFile& f : more())
                all.push_back(std::move(f));
        for (auto& [name, bytes] : texgen::sceneTextures())
            all.push_back({name, bytes});
        for (const assetgen::NamedFile& f : all) {
            EXPECT_TRUE(names.insert(f.name).second) << "written twice: " << f.name;
            file(f.name, f.bytes);
        }
        start();
        FillEffectDefinitions(table);
    }

    // Bone types of a model by bone.
    static std::vector<unsigned> types(const enRigidSkinnedMesh& m)
    {
        std::vector<unsigned> t;
        for (unsigned i = 0; i < m.GetBoneCount(); ++i)
            t.push_back(m.GetBone(i).nType);
        return t;
    }
    static int count(const enRigidSkinnedMesh& m, unsigned type)
    {
        int n = 0;
        for (unsigned t : types(m))
            n += t == type;
        return n;
    }
    // Whether bone `b` has a descendant of the type.
    static bool below(const enRigidSkinnedMesh& m, unsigned long b, unsigned type)
    {
        unsigned long list[EN_MAX_BONES], n = 0;
        m.FindChildBones(b, type, list, &n);
        return n > 0;
    }

    std::set<std::string> names;
    enEffectDefinitionTable table;
};

TEST_F(GeneratedModels, EveryNamedFileIsMadeAndLoadsAsItsKind)
{
    int loaded = 0;
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type) {
        const enEffectsCreationParameters& r = *table.get(type);
        if (r.ClassType != EN_EFFECTCLASS_GEOMETRY)
            continue;
        SCOPED_TRACE(type);
        if (!r.ResourceName.empty()) {
            ASSERT_TRUE(names.count(r.ResourceName)) << r.ResourceName;
            // The sky dome is drawn untextured.
            const bool skinned = r.ResourceName != "sky.smd";
            EXPECT_EQ(skinned, names.count(r.ResourceName + ".ini") == 1) << r.ResourceName;
            enResource* res = get<enResource>(r.ResourceName.c_str());
            ASSERT_NE(res, nullptr) << r.ResourceName;
            enTextureSkin2* skin = nullptr;
            if (r.GeometryKind == EN_GEOMETRY_UNIT_MODEL) {
                auto* m = dynamic_cast<enRigidSkinnedMesh*>(res);
                ASSERT_NE(m, nullptr);
                skin = m->GetSkin();
            } else if (r.GeometryKind == EN_GEOMETRY_ANIMATED) {
                auto* m = dynamic_cast<enFrameAnimatedMesh*>(res);
                ASSERT_NE(m, nullptr);
                const enAnimationSequence& s = m->GetSequence(0);
                ASSERT_GT(s.frames.size(), 1u);
                for (const enStaticMesh* f : s.frames)
                    EXPECT_EQ(s.frames[0]->GetVertices().nCount, f->GetVertices().nCount);
                skin = m->GetSkin();
            } else {
                auto* m = dynamic_cast<enStaticMesh*>(res);
                ASSERT_NE(m, nullptr);
                EXPECT_GT(m->GetVertices().nCount, 0u);
                skin = m->GetSkin();
            }
            // Each skin names generated textures for both nations and neutral.
            if (!skinned) {
                SAFE_RELEASE(res);
                continue;
            }
            ASSERT_NE(skin, nullptr);
            for (int n : {EN_TSN_NEUTRAL, EN_TSN_NATION0, EN_TSN_NATION1})
                EXPECT_TRUE(names.count(skin->GetNationName(n))) << skin->GetNationName(n);
            SAFE_RELEASE(res);
            ++loaded;
        }
        if (!r.SecondResourceName.empty()) {
            ASSERT_TRUE(names.count(r.SecondResourceName)) << r.SecondResourceName;
            enTextureSkin2* skin = get<enTextureSkin2>(r.SecondResourceName.c_str());
            ASSERT_NE(skin, nullptr);
            EXPECT_TRUE(names.count(skin->GetNationName(EN_TSN_NATION0)));
            SAFE_RELEASE(skin);
        }
    }
    EXPECT_EQ(104, loaded);   // all but the dummies, track marks, rings and the sky
    EXPECT_TRUE(names.count("environment_map.dds"));
}

// Per unit model: the bones its definition and scripts reach.
TEST_F(GeneratedModels, UnitModelsHaveTheBonesTheirScriptsUse)
{
    std::map<std::string, int> shadowOf;
    for (int type = 0; type < enEffectDefinitionTable::TYPE_COUNT; ++type) {
        const enEffectsCreationParameters& r = *table.get(type);
        if (r.ClassType != EN_EFFECTCLASS_GEOMETRY || r.GeometryKind != EN_GEOMETRY_UNIT_MODEL)
            continue;
        SCOPED_TRACE(r.ResourceName);
        enRigidSkinnedMesh* m = get<enRigidSkinnedMesh>(r.ResourceName.c_str());
        ASSERT_NE(m, nullptr);
        // Every vertex names a drawn bone; the model fits its hex (40 across).
        const enMeshVertices& v = m->GetVertices();
        for (unsigned i = 0; i < v.nCount; ++i) {
            EXPECT_LE(std::fabs(v.floatAt(i, 0)), 20.5f);
            EXPECT_LE(std::fabs(v.floatAt(i, 8)), 20.5f);
        }
        if (r.RenderType == 1) {
            // A shadow has its model's skeleton and a type-7 bone.
            const std::string model = r.ResourceName.substr(0, r.ResourceName.size() - 11) + ".rmd";
            enRigidSkinnedMesh* owner = get<enRigidSkinnedMesh>(model.c_str());
            ASSERT_NE(owner, nullptr) << model;
            EXPECT_EQ(owner->GetDrawnBoneCount(), m->GetDrawnBoneCount());
            EXPECT_EQ(types(*owner), types(*m));
            EXPECT_EQ(1, count(*m, 7));
            ++shadowOf[model];
            SAFE_RELEASE(owner);
            SAFE_RELEASE(m);
            continue;
        }
        if (r.ScriptSetBoneType3) {
            EXPECT_GE(count(*m, 3), 1);
        }
        if (r.ScriptSetBoneType4) {
            EXPECT_GE(count(*m, 4), 1);
        }
        if (r.GunFireEffectType) {
            EXPECT_GE(count(*m, 5), 1);
        }
        if (r.SecondGunFireEffectType) {
            EXPECT_GE(count(*m, 6), 1);
        }
        // A turret that shoots aims with a gun bone below it.
        const std::vector<unsigned> t = types(*m);
        for (unsigned long b = 0; b < t.size(); ++b)
            if ((t[b] == 3 || t[b] == 4) && (below(*m, b, 5) || below(*m, b, 6))) {
                EXPECT_TRUE(below(*m, b, 8)) << "bone " << b;
            }
        if (r.PlacementType == 2) {
            EXPECT_GE(count(*m, 13) + count(*m, 14), 3);
            EXPECT_LE(count(*m, 13) + count(*m, 14), 4);
        }
        if (r.PlacementType == 1 || r.PlacementType == 5) {
            EXPECT_EQ(2, count(*m, 13));   // dust, tracks and trails hang on both
        }
        if (r.ResourceName != "city_flag.rmd") {
            EXPECT_EQ(1, count(*m, 7));
        }
        EXPECT_LE(m->GetBoneCount(), EN_MAX_DRAWN_BONES);
        float first = 0, last = 0;
        EXPECT_EQ(1, m->getAnimationInfo(0, &first, &last));
        SAFE_RELEASE(m);
    }
    EXPECT_EQ(26u, shadowOf.size());
}

// The walkers' footprints are laid at frames of their walk (animation 1).
TEST_F(GeneratedModels, WalkersStepOnTheirFootprintFrames)
{
    const struct {
        const char* model;
        int tracks[2];
    } walkers[] = {{"human_heavybot.rmd", {299, 300}}, {"alien_heavybot.rmd", {401, 402}}};
    for (const auto& w : walkers) {
        SCOPED_TRACE(w.model);
        enRigidSkinnedMesh* m = get<enRigidSkinnedMesh>(w.model);
        ASSERT_NE(m, nullptr);
        float first = 0, last = 0;
        ASSERT_EQ(1, m->getAnimationInfo(1, &first, &last));
        for (int track : w.tracks) {
            const enEffectsCreationParameters& r = *table.get(track);
            ASSERT_EQ(1u, r.StepFrameCount);
            EXPECT_GE(r.StepFrames[0], first);
            EXPECT_LE(r.StepFrames[0], last);
        }
        // Two contact bones on the feet, so footprints follow the legs.
        EXPECT_EQ(2, count(*m, 13));
        // The walk moves the legs: a foot is elsewhere at the two plants.
        enAnimationState state{1, 0, 0.0f, 0x0FFFFFFF, 0};
        D3DXMATRIX a, b;
        unsigned long feet[EN_MAX_BONES], n = 0;
        m->FindBones(0, 13, feet, &n);
        ASSERT_EQ(2u, n);
        ASSERT_EQ(0, m->getBoneTransform(feet[0], &state, &a));
        state.fTime = (last - first + 1.0f) * 0.25f * EN_FRAME_TIME;
        ASSERT_EQ(0, m->getBoneTransform(feet[0], &state, &b));
        EXPECT_GT(std::fabs(a._43 - b._43) + std::fabs(a._42 - b._42), 0.5f);
        SAFE_RELEASE(m);
    }
}

} // namespace
