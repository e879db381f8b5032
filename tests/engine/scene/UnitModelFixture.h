#pragma once
// A small skinned model written as an ".rmd" file, definitions of a unit
// model, its shadow and its shots in a factory, and a fixture that makes
// such models. The skeleton (bone: type, parent):
//   0: 0 root          5: 6 second fire spot   10, 11: 13 contact
//   1: 3 turret        6: 7 margin bone        12: 14 contact
//   2: 8 gun (of 1)    7: 2 spinner            13: 4 second assembly
//   3, 4: 5 fire spots 8: 12 spinner           14: 3 second turret
//         (of 1)       9: 11 carrier
// Every bone's key moves it 1 up from its parent; animation 0 plays the
// two keys, the second moving the root 10 along z.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/framework/enTimer.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/device/enDevice.h"
#include "engine/effects/enBoneTransform.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/scene/enMeshInstance.h"
#include "support/AssetTestEnv.h"
#include "SceneTestNodes.h"
#include "tools/assetgen/MeshGen.h"

namespace unit_test {

using namespace Windows;

const uint32_t NONE = 0xFFFFFFFFu;

struct BoneSpec {
    uint32_t type;
    uint32_t parent;
};

const std::vector<BoneSpec> kBones = {
    {0, NONE}, {3, 0}, {8, 1}, {5, 1}, {5, 1}, {6, 0}, {7, 0}, {2, 0},
    {12, 0},   {11, 0}, {13, 0}, {13, 0}, {14, 0}, {4, 0}, {3, 0},
};

// The bone's inverse rest matrix in the file: a move down by its number.
inline D3DXMATRIX RestInverse(unsigned bone)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 0.0f, -float(bone), 0.0f);
    return m;
}

inline void putMatrix(assetgen::Bytes& b, const D3DXMATRIX& m)
{
    const float* f = &m._11;
    for (int i = 0; i < 16; ++i)
        assetgen::putFloat(b, f[i]);
}

// The model file: `drawn` bones in the palette; without the margin bone
// when asked (its type becomes 0).
inline assetgen::Bytes ModelFile(uint32_t drawn = 15, bool marginBone = true)
{
    using namespace assetgen;
    const uint32_t bones = uint32_t(kBones.size()), keys = 2;
    assetgen::Bytes b;
    putTag(b, "RM00");
    put32(b, drawn);
    put32(b, keys);
    put32(b, bones);
    for (int a = 0; a < 32; ++a) {
        put32(b, 0);
        put32(b, a == 0 ? 1 : 0);
        put32(b, a == 0 ? 1 : 0);
    }
    for (uint32_t k = 0; k < keys; ++k)
        for (uint32_t bone = 0; bone < bones; ++bone) {
            // Identity rotation: the file stores w negated.
            const float z = bone == 0 ? 10.0f * float(k) : 0.0f;
            for (float f : {0.f, 0.f, 0.f, -1.f, 0.f, 0.f, 0.f, 0.f, 0.f, bone ? 1.f : 0.f, z, 0.f})
                putFloat(b, f);
        }
    for (uint32_t bone = 0; bone < bones; ++bone) {
        uint32_t first = NONE, next = NONE;
        for (uint32_t c = 0; c < bones; ++c)
            if (kBones[c].parent == bone) {
                first = c;
                break;
            }
        for (uint32_t s = bone + 1; s < bones; ++s)
            if (kBones[s].parent == kBones[bone].parent && kBones[bone].parent != NONE) {
                next = s;
                break;
            }
        put32(b, first);
        put32(b, next);
        put32(b, kBones[bone].parent);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        putMatrix(b, identity);
        putMatrix(b, RestInverse(bone));
        put32(b, bone == 6 && !marginBone ? 0 : kBones[bone].type);
    }
    std::vector<float> v;
    std::vector<uint16_t> idx;
    for (uint32_t bone = 0; bone < drawn; ++bone)
        for (int c = 0; c < 3; ++c) {
            const float x = c == 1 ? 2.0f : -2.0f, y = float(bone % 5), z = c == 2 ? 3.0f : -3.0f;
            for (float f : {x, y, z, 0.f, 1.f, 0.f, 0.f, 0.f, float(4 * bone)})
                v.push_back(f);
            idx.push_back(uint16_t(idx.size()));
        }
    putVertexChunk(b, 3, uint32_t(v.size() / 9), v);
    putIndexChunk(b, idx);
    return b;
}

// Definition types the tests set up (no table row uses them).
enum : int {
    MODEL = 1701,
    SHOT = 1702,          // loaded on type-5 spots: a projectile
    SECOND_SHOT = 1703,   // loaded on type-6 spots: a projectile
    FIRE = 1704,          // the burning effect
    SHADOW = 1705,
    NO_FILE = 1706,       // a model whose file is missing
    THIN_SHADOW = 1707,   // a shadow drawing fewer bones
    BARE_SHADOW = 1708,   // a shadow without a margin bone
};
// Script sets the tests fill: the model's, the turrets', the second
// assemblies', the other bones', the shots'.
const int MODEL_SET = scene_test::FIRST_TEST_SET;
const int TURRET_SET = MODEL_SET + 1;
const int ASSEMBLY_SET = MODEL_SET + 2;
const int BONE_SET = MODEL_SET + 3;
const int SHOT_SET = MODEL_SET + 4;

inline enEffectsCreationParameters Dummy(int usage, int set = 0)
{
    enEffectsCreationParameters r;
    r.ClassType = EN_EFFECTCLASS_GEOMETRY;
    r.GeometryKind = EN_GEOMETRY_DUMMY;
    r.UsageType = usage;
    r.ScriptSet = set;
    r.ActivityType = 3;
    return r;
}

inline enEffectsCreationParameters Model(const char* file, int renderType = 0)
{
    enEffectsCreationParameters r;
    r.ClassType = EN_EFFECTCLASS_GEOMETRY;
    r.GeometryKind = EN_GEOMETRY_UNIT_MODEL;
    r.ResourceName = file;
    r.RenderType = renderType;
    r.RenderQueue = 1;
    r.ScriptSet = renderType == 1 ? 0 : MODEL_SET;
    r.PlacementType = 4;
    r.GeometryPlacementType = 2;
    r.GunFireEffectType = SHOT;
    r.SecondGunFireEffectType = SECOND_SHOT;
    r.ScriptSetBoneType3 = TURRET_SET;
    r.ScriptSetBoneType4 = ASSEMBLY_SET;
    r.BoneScriptSet = BONE_SET;
    r.DamageFireEffectType = FIRE;
    return r;
}

// A script that runs until the node has no running children: it stays
// running across the call that started it.
inline void Lingering(int set, int command)
{
    scene_test::StoreScript(set, command, scene_test::Script({{107, 1}}));
}

// An engine with a timer, a resource cache over the model files, a renderer
// without a device, a main camera and a factory holding the definitions.
class UnitModels : public korvane_test::AssetFolder {
protected:
    void SetUp() override
    {
        file("unit.rmd", ModelFile());
        file("unit_shadow.rmd", ModelFile());
        file("thin_shadow.rmd", ModelFile(12));
        file("bare_shadow.rmd", ModelFile(15, false));
        picture("environment_map.dds");
        start();
        // Loaded before the device exists: no device buffers are made.
        for (const char* name : {"unit.rmd", "unit_shadow.rmd", "thin_shadow.rmd", "bare_shadow.rmd",
                                 "environment_map.dds"})
            if (enResource* r = get<enResource>(name))
                intrusive_ptr_release(r);
        engine.pDevice = new enDevice();
        engine.pDevice->InitializeMaterials();
        engine.pMainCamera = new enCamera();
        engine.pRenderer = new enRenderer();
        engine.pEffectsFactory = factory = new enEffectsFactory();
        factory->setEffectDescription(MODEL, &(record = Model("unit.rmd")));
        enEffectsCreationParameters r = Model("unit_shadow.rmd", 1);
        factory->setEffectDescription(SHADOW, &r);
        r.ResourceName = "thin_shadow.rmd";
        factory->setEffectDescription(THIN_SHADOW, &r);
        r.ResourceName = "bare_shadow.rmd";
        factory->setEffectDescription(BARE_SHADOW, &r);
        r = Model("nowhere.rmd");
        factory->setEffectDescription(NO_FILE, &r);
        r = Dummy(1, SHOT_SET);
        factory->setEffectDescription(SHOT, &r);
        factory->setEffectDescription(SECOND_SHOT, &r);
        r = Dummy(0);
        factory->setEffectDescription(FIRE, &r);
        for (int set : {MODEL_SET, TURRET_SET, ASSEMBLY_SET, BONE_SET, SHOT_SET})
            for (int command : {ENCT_MOVE, ENCT_FIRE, ENCT_EXPLODE, ENCT_RUN_EFFECT})
                Lingering(set, command);
        enTimer::m_lastFrameDelta = 0.0f;
        enTimer::TimeScale = 1.0f;
    }
    void TearDown() override
    {
        for (enMeshInstance* m : made) {
            m->removeAllEffects();
            intrusive_ptr_release(m);
        }
        made.clear();
        scene_test::ClearTestSets();
        SAFE_DELETE(engine.pEffectsFactory);
        SAFE_DELETE(engine.pRenderer);
        SAFE_RELEASE(engine.pMainCamera);
        SAFE_DELETE(engine.pDevice);
        enTimer::m_lastFrameDelta = 0.0f;
    }

    // A model of a type made directly (the test holds it).
    enMeshInstance* make(int type = MODEL, const char* file = "unit.rmd")
    {
        const D3DXVECTOR3 zero(0, 0, 0);
        auto* m = new enMeshInstance(nullptr, file, &zero, &zero, 5, type);
        // The factory's render queue.
        m->ShadingGroup.Material = 1;
        made.push_back(m);
        return m;
    }
    // The children of a bone of a type.
    static int count(enTransform* node, int type)
    {
        int n = 0;
        for (enEffect* e : node->getChildren())
            n += e->getType() == type;
        return n;
    }
    unsigned queued() const
    {
        unsigned n = 0;
        for (int q = 0; q < enRenderer::QUEUES; ++q)
            n += engine.pRenderer->GetQueueCount(q);
        return n;
    }

    enEffectsFactory* factory = nullptr;
    enEffectsCreationParameters record;
    std::vector<enMeshInstance*> made;
};

inline bool Near(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs((&a._11)[i] - (&b._11)[i]) > tolerance)
            return false;
    return true;
}

} // namespace unit_test
