// The editor's vegetation file and the random forest planter.
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/scene/enEditor.h"
#include "engine/scene/enSceneClient.h"
#include "game/rules/XLogicMap.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"
#include "include/stream.h"

namespace Windows {

namespace {

// The planter picks evenly among the first count entries of trees, so count must lie between 1 and
// 5. The radius feeds the spacing test in planForest.
struct ForestMix {
    int count;
    struct {
        EN_EFFECT_TYPE type;
        int radius;
    } trees[5];
};

// Each cluster of forest hexes draws one mix from the array for its kind. planForest sets the
// array lengths by hand in mixCount, so adding a mix here means changing the number there too.
const ForestMix PALMS[] = {{3, {{324, 38}, {325, 30}, {326, 38}}}};
const ForestMix WINTER[] = {{2, {{304, 36}, {305, 30}}}};
const ForestMix MIXED[] = {{1, {{316, 36}}}, {1, {{318, 30}}}, {4, {{316, 36}, {318, 30}, {306, 30}, {317, 15}}}};

// Every node filed in the world tree.
std::list<enTransform*> filedNodes()
{
    // These are plain pointers without references, so a caller that removes nodes must take its
    // own first. With no world or no root the list stays empty.
    std::list<enTransform*> nodes;
    enWorld* world = enSceneClient::currentWorld();
    if (world && world->getRoot())
        world->getRoot()->findEffectsByClassID(&nodes, 0);
    return nodes;
}

int effectTypeOf(const enTransform* node)
{
    const auto* effect = dynamic_cast<const enEffect*>(node);
    return effect ? effect->getType() : 0;
}

void fileInWorld(enTransform* node)
{
    enWorld* world = enSceneClient::currentWorld();
    if (!world)
        return;
    if (!world->getRoot() || !world->getRoot()->feedTree(node))
        world->addOuterObject(node);
}

// One step moves two rows within a column, or one row and one column sideways. Hexes 3 columns and
// 5 rows apart are max(3, (3 + 5) / 2) = 4 steps apart.
int hexDistance(const XPOS& a, const XPOS& b)
{
    const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    return std::max(dx, (dx + dy) / 2);
}

float unitRand()
{
    return float(double(std::rand()) / 2147483648.0);
}

} // namespace

// ---------------------------------------------------------------------------
// The vegetation file

void enEditor::writeVegetationRecord(unsigned char out[VEGETATION_RECORD_SIZE], EN_EFFECT_TYPE type,
                                     const D3DXVECTOR3& position, const D3DXVECTOR3& forward)
{
    // The type and the six floats fill 28 bytes; this clearing is what makes the other 120 zero.
    std::memset(out, 0, VEGETATION_RECORD_SIZE);
    XByteWriter w(out, VEGETATION_RECORD_SIZE);
    w.I32BE(type);
    for (float v : {position.x, position.y, position.z, forward.x, forward.y, forward.z})
        w.I32BE(std::bit_cast<int32_t>(v));
}

bool enEditor::readVegetationRecord(const unsigned char* in, size_t size, EN_EFFECT_TYPE* type,
                                    D3DXVECTOR3* position)
{
    // The outputs are set only after every read has succeeded, so a false result leaves them as
    // they were. The forward row is not read back.
    if (size < size_t(VEGETATION_RECORD_SIZE))
        return false;
    XByteReader r(in, VEGETATION_RECORD_SIZE);
    int32_t t = 0, bits[3] = {};
    r.I32BE(t);
    for (int32_t& b : bits)
        r.I32BE(b);
    if (!r.ok())
        return false;
    *type = t;
    *position = D3DXVECTOR3(std::bit_cast<float>(bits[0]), std::bit_cast<float>(bits[1]),
                            std::bit_cast<float>(bits[2]));
    return true;
}

int enEditor::saveVegetation(const char* path)
{
    const std::list<enTransform*> nodes = filedNodes();
    FILE* f = path ? std::fopen(path, "wb") : nullptr;
    if (!f) {
        XSmartLog::WriteError("Editor: cannot write vegetation to '%s': %s", path ? path : "",
                              std::strerror(errno));
        return -1;
    }
    bool written = true;
    for (enTransform* node : nodes) {
        const int type = effectTypeOf(node);
        if (isEffectRegistered(type)) {
            D3DXMATRIX world;
            node->getWorldTransform(&world);
            unsigned char record[VEGETATION_RECORD_SIZE];
            writeVegetationRecord(record, type, D3DXVECTOR3(world._41, world._42, world._43),
                                  D3DXVECTOR3(world._31, world._32, world._33));
            // fwrite stands to the left of &&, so later records are still written after a failure,
            // and one failure is enough to keep written false.
            written = std::fwrite(record, 1, sizeof(record), f) == sizeof(record) && written;
        } else if (type == RIVER) {
            // Reached only when the river type is not itself registered. A failure to save the
            // mesh is logged but does not change the return value.
            auto* river = dynamic_cast<enGeometryEffect*>(node);
            XFileStream out;
            if (river && river->GetMesh() && out.Open("river_edited.smd", XFS_WRITE)) {
                river->GetMesh()->saveToStream(&out);
                if (!out.Close())
                    XSmartLog::WriteError("Editor: cannot write river_edited.smd");
            } else if (river && river->GetMesh()) {
                XSmartLog::WriteError("Editor: cannot open river_edited.smd for writing");
            }
        }
    }
    // fclose flushes the last buffered bytes, so its failure counts as a failed write. It is
    // tested first so that the file is closed even after an earlier write failed.
    if (std::fclose(f) != 0 || !written) {
        XSmartLog::WriteError("Editor: writing vegetation to '%s' failed", path);
        return -1;
    }
    return 0;
}

int enEditor::loadVegetation(const char* path)
{
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        XSmartLog::WriteError("Editor: cannot read vegetation from '%s': %s", path ? path : "",
                              std::strerror(errno));
        return -1;
    }
    unsigned char record[VEGETATION_RECORD_SIZE];
    while (std::fread(record, 1, sizeof(record), f) == sizeof(record)) {
        EN_EFFECT_TYPE type = 0;
        D3DXVECTOR3 position;
        if (!readVegetationRecord(record, sizeof(record), &type, &position))
            break;
        // The effect is filed before its position is known, hence the relocation in the tree after
        // standAt. A type that cannot be made is skipped and the load goes on.
        enEffect* e = PlaceCurrentEffect(type);
        if (!e)
            continue;
        standAt(e, position);
        e->relocateInWorldTreeIfNeeded();
        e->apiUpdate(0.0001f);
    }
    // Must be read before fclose ends the stream. It tells a read error from a plain end of file,
    // as fread comes up short for both.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        XSmartLog::WriteError("Editor: reading vegetation from '%s' failed", path);
        return -1;
    }
    return 0;
}

void enEditor::clearForest()
{
    // Removing a node can drop its last reference. Holding one on every listed node first keeps
    // all the pointers valid until the removal loop is done.
    std::list<enTransform*> nodes = filedNodes();
    for (enTransform* node : nodes)
        intrusive_ptr_add_ref(node);
    enWorld* world = enSceneClient::currentWorld();
    for (enTransform* node : nodes)
        if (isEffectRegistered(effectTypeOf(node)) && world && world->getRoot())
            world->getRoot()->removeTransform(node);
    for (enTransform* node : nodes)
        intrusive_ptr_release(node);
}

// ---------------------------------------------------------------------------
// The forest planter

std::vector<LOGIC_FOREST_REC> enEditor::planForest(const XLogicMap& logic, const enMap& map, int kind)
{
    const ForestMix* mixes = MIXED;
    int mixCount = 3;
    if (kind == 3) {
        mixes = PALMS;
        mixCount = 1;
    } else if (kind == 4) {
        mixes = WINTER;
        mixCount = 1;
    }

    // The forest hexes, row by row.
    const int width = logic.GetWidth(), height = logic.GetHeight();
    std::vector<XPOS> forest;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (logic.IsValidXY(x, y)) {
                const int terrain = logic.GetTerrain(XPOS(x, y));
                if (terrain == 6 || terrain == 8)
                    forest.push_back(XPOS(x, y));
            }

    // Clusters: every forest hex within 3 of one already in, numbered from 1
    // in the order of their first hex; each draws its mix.
    std::vector<int> cluster(size_t(width) * size_t(height), 0);
    // Slot 0 is a filler, so cluster numbers start at 1 and a 0 in cluster can mean a hex without
    // forest.
    std::vector<int> mixOf(1, 0);
    std::vector<bool> taken(forest.size(), false);
    for (size_t first = 0; first < forest.size(); ++first) {
        if (taken[first])
            continue;
        const int number = int(mixOf.size());
        mixOf.push_back(std::rand() % mixCount);
        // A hex is marked as taken when it is queued, not when it is handled, so it enters the
        // queue only once. Each handled hex is compared with the whole forest list, so the cost
        // grows with the square of the forest's size.
        std::deque<size_t> open{first};
        taken[first] = true;
        while (!open.empty()) {
            const XPOS at = forest[open.front()];
            open.pop_front();
            cluster[size_t(at.y) * size_t(width) + size_t(at.x)] = number;
            for (size_t i = 0; i < forest.size(); ++i)
                if (!taken[i] && hexDistance(at, forest[i]) < 4) {
                    taken[i] = true;
                    open.push_back(i);
                }
        }
    }

    // A map narrower or shallower than the 50-unit margins takes no darts.
    std::vector<LOGIC_FOREST_REC> trees;
    // Darts keep 50 units from the edges, and z runs negative across the map. A width of 1000
    // gives a span of 900 and x from 50 to 949. Returning on a span of 0 also keeps the remainders
    // below from dividing by zero.
    const int spanX = int(map.GetWorldWidth()) - 100;
    const int spanZ = int(map.GetWorldDepth()) - 100;
    if (spanX <= 0 || spanZ <= 0 || forest.empty())
        return trees;
    for (int dart = 0; dart < FOREST_DARTS; ++dart) {
        const int x = 50 + std::rand() % spanX;
        const int z = -50 - std::rand() % spanZ;
        XPOS hex;
        map.WorldToLogic(hex, D3DXVECTOR3(float(x), 0.0f, float(z)));
        if (hex.x < 0 || hex.y < 0 || hex.x >= width || hex.y >= height)
            continue;
        const int number = cluster[size_t(hex.y) * size_t(width) + size_t(hex.x)];
        if (!number)
            continue;
        const ForestMix& mix = mixes[mixOf[size_t(number)]];
        const auto& tree = mix.trees[std::rand() % mix.count];
        bool free = true;
        for (const LOGIC_FOREST_REC& t : trees) {
            const int64_t dx = x - t.x, dz = z - t.z;
            // The squares of the radii are added, so trees may stand closer than the sum of their
            // radii. Radii 36 and 15 give 1296 + 225 = 1521, so 39 units apart is just allowed.
            if (dx * dx + dz * dz < int64_t(t.radius) * t.radius + int64_t(tree.radius) * tree.radius) {
                free = false;
                break;
            }
        }
        if (free)
            trees.push_back({x, z, tree.type, tree.radius});
    }
    return trees;
}

void enEditor::generateRandomForest(int kind)
{
    const XLogicMap* logic = enSceneClient::Client ? enSceneClient::Client->getLogicMap() : nullptr;
    const enMap* map = enSceneClient::currentMap();
    enEffectsFactory* factory = enEngine::theEngine ? enEngine::theEngine->pEffectsFactory : nullptr;
    if (!logic || !map || !factory)
        return;
    for (const LOGIC_FOREST_REC& tree : planForest(*logic, *map, kind)) {
        enEffect* e = factory->apiAddEffect(tree.type, nullptr, nullptr);
        if (!e)
            continue;
        e->setLocalPosition(float(tree.x), 100.0f, float(tree.z));
        // Two statements fix the order of the draws; C++ leaves the order open for calls made
        // inside one argument list.
        const float r1 = unitRand();
        const float r2 = unitRand();
        D3DXVECTOR3 d(2.0f * r1 - 1.0f, 0.0f, 2.0f * r2 - 1.0f);
        D3DXVec3Normalize(&d, &d);
        const D3DXVECTOR3 facing(float(tree.x) + d.x, 100.0f, float(tree.z) + d.z), up(0, 1, 0);
        e->setLocalOrientationLandRelative(&facing, &up);
        fileInWorld(e);
        // Gives up this function's own reference, so it has to come after the node is filed.
        intrusive_ptr_release(e);
    }
}

} // namespace Windows
