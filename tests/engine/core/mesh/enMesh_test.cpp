/*
 * Builds mesh files in memory and feeds them to the static, frame-animated and rigid skinned mesh
 * readers, then checks the fields, frames, bone matrices and ray hits that come out. staticChunk
 * and skinned write the bytes and readInto runs a reader over them, where 0 means accepted and
 * FAIL refused. Refusal tests spoil one word or one spec value of an otherwise good file, and
 * several also match the logged message. The last two tests go through the resource manager
 * instead, to cover skins, textures and the asset pack.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/core/mesh/enMesh.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/mesh/enSkin.h"
#include "include/helpers.h"
#include "include/stream.h"
#include "support/AssetTestEnv.h"
#include "support/EngineTestValues.h"
#include "support/LogCapture.h"
#include "tools/assetgen/MeshGen.h"

using namespace Windows;
using namespace korvane_test;
using assetgen::Bytes;

namespace {

// Stands for a missing child, sibling or parent in a bone's links; 0 cannot, since it is a bone
// number.
const uint32_t NONE = 0xFFFFFFFFu;

// A skinned mesh of B bones in a chain (or the links given), K keys that
// turn every bone by 90 degrees a key about y and lift it by 1, one
// triangle per vertex bone.
struct SkinnedSpec {
    // The values depend on each other: 4 keys are numbered 0 to 3, so animLast may be at most keys
    // - 1, and a vertex may name only a bone below drawn. The refusal cases each break one such
    // rule.
    uint32_t bones = 3, keys = 4, drawn = 3;
    std::vector<std::array<uint32_t, 3>> links;   // child, sibling, parent
    std::vector<uint32_t> vertexBones = {0, 1, 2};
    uint32_t animLast = 3;
};

// Writes header, 32 animation entries, keys, bones, vertices and indices in that order. The spec
// is not checked here, so a contradictory one still gives a complete file for the reader to
// refuse. One test overwrites the key count at byte 8 and the bone count at byte 12, so the header
// order must stay.
Bytes skinned(const SkinnedSpec& s)
{
    Bytes b;
    assetgen::putTag(b, "RM00");
    assetgen::put32(b, s.drawn);
    assetgen::put32(b, s.keys);
    assetgen::put32(b, s.bones);
    // An entry is first frame, last frame and a word that is 1 for the two animations in use.
    // Entry 0 covers 0 to animLast, entry 1 covers 1 to 2 whatever the key count, and the rest are
    // zero.
    for (int a = 0; a < 32; ++a) {
        assetgen::put32(b, a == 1 ? 1 : 0);
        assetgen::put32(b, a == 0 ? s.animLast : (a == 1 ? 2 : 0));
        assetgen::put32(b, a <= 1 ? 1 : 0);
    }
    // The keys of all bones for one frame come together, before those of the next frame. One key
    // is twelve floats, or 48 bytes.
    for (uint32_t k = 0; k < s.keys; ++k)
        for (uint32_t bone = 0; bone < s.bones; ++bone) {
            const float angle = 1.5707963f * float(k);
            // A quaternion holds half the turn: key 1 is 90 degrees and stores 0.7071 in y and
            // -0.7071 in w. The tenth float is the lift, 0 for bone 0 and 1 for the others.
            for (float f : {0.0f, std::sin(angle / 2), 0.0f, -std::cos(angle / 2), 0.f, 0.f, 0.f, 0.f, 0.0f,
                            bone ? 1.0f : 0.0f, 0.0f, 0.0f})
                assetgen::putFloat(b, f);
        }
    for (uint32_t bone = 0; bone < s.bones; ++bone) {
        // Bones beyond the given links fall back to the chain. Three bones without links get {1,
        // NONE, NONE}, {2, NONE, 0} and {NONE, NONE, 1}.
        const std::array<uint32_t, 3> l = bone < s.links.size()
                                              ? s.links[bone]
                                              : std::array<uint32_t, 3>{bone + 1 < s.bones ? bone + 1 : NONE, NONE,
                                                                        bone ? bone - 1 : NONE};
        for (uint32_t w : l)
            assetgen::put32(b, w);
        for (int m = 0; m < 32; ++m)
            assetgen::putFloat(b, m % 5 == 0 ? 1.0f : 0.0f);
        assetgen::put32(b, bone % 2);
    }
    std::vector<float> v;
    std::vector<uint16_t> idx;
    // Each listed bone gets its own three corners, (0,0,0), (1,0,0) and (0,0,1). They all lie at y
    // = 0, so any height in a posed triangle comes from the bone's matrix.
    for (uint32_t bone : s.vertexBones) {
        for (int c = 0; c < 3; ++c) {
            // The ninth float is the bone number times 4, so bone 2 stores 8. The product is taken
            // as double because 32-bit arithmetic would wrap for 0xFFFFFFFF; 17179869180 then
            // rounds to 2^34 as a float, which is bone 2^32.
            for (float f : {c == 1 ? 1.0f : 0.0f, 0.0f, c == 2 ? 1.0f : 0.0f, 0.f, 1.f, 0.f, 0.f, 0.f,
                            float(4.0 * double(bone))})
                v.push_back(f);
            // The size is read before the push, so the indices run 0, 1, 2 and on, and no vertex
            // is shared.
            idx.push_back(uint16_t(idx.size()));
        }
    }
    // Nine floats make a vertex: three bones give 81 floats and a count of 9.
    assetgen::putVertexChunk(b, 3, uint32_t(v.size() / 9), v);
    assetgen::putIndexChunk(b, idx);
    return b;
}

// The reader moves the local cursor as it takes in data, and end, when given, receives the final
// position, so a caller can tell how many bytes were used. The buffer keeps its own address and
// size.
template <class Mesh>
int readInto(Mesh& mesh, Bytes& bytes, void** end = nullptr)
{
    void* at = bytes.data();
    const int hr = mesh.CreateFromMemory(&at, (unsigned long)bytes.size());
    if (end)
        *end = at;
    return hr;
}

// A static mesh chunk: SM01 when shader is not negative; the index chunk
// only when asked.
Bytes staticChunk(int shader, bool withIndices)
{
    // Offsets in the SM00 form, which the refusal test relies on: part count at 8, set count at
    // 20, vertex count at 52, vertex type at 56, index count at 160. Adding or removing a word
    // here shifts all that follow it.
    Bytes b;
    assetgen::putTag(b, shader >= 0 ? "SM01" : "SM00");
    assetgen::put32(b, 0);
    assetgen::put32(b, 1);
    if (shader >= 0) {
        assetgen::put32(b, uint32_t(shader));
        // With the shader number this makes an SM01 header 1028 bytes longer, so the SM00 offsets
        // do not apply to it.
        b.resize(b.size() + 1024, 0);
    }
    // The first word comes back as nKept[0] and the third is the set count. The seventh, at byte
    // 36, is raised from 0 to 5 by the refusal test to push the set outside the three indices.
    for (uint32_t w : {7u, 8u, 1u, 0u, 0u, 3u, 0u, 1u, 4u})
        assetgen::put32(b, w);
    // Three vertices of eight floats take 96 bytes, from byte 60 to 156 in the SM00 form, where
    // the index chunk begins.
    std::vector<float> v = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    assetgen::putVertexChunk(b, 1, 3, v);
    if (withIndices)
        assetgen::putIndexChunk(b, {0, 1, 2});
    return b;
}

} // namespace

TEST(enStaticMesh, ReadsBothHeaderFormsAndStopsAfterItsChunks)
{
    for (int shader : {-1, 9}) {
        for (bool indices : {false, true}) {
            Bytes b = staticChunk(shader, indices);
            // Taken before the next tag is added. The frames of an animated mesh lie back to back,
            // so the reader must leave the cursor exactly here, with or without an index chunk,
            // and not run into the next frame.
            const size_t own = b.size();
            assetgen::putTag(b, "SM00");   // the next frame of an animated mesh
            enStaticMesh mesh;
            void* end = nullptr;
            ASSERT_EQ(readInto(mesh, b, &end), 0);
            // SM00 carries no shader number and must yield 4; 9 differs from that, so it can only
            // come from the SM01 header.
            EXPECT_EQ(mesh.nVertexShader, shader < 0 ? 4 : 9);
            EXPECT_EQ(static_cast<unsigned char*>(end) - b.data(), (long)own);
            ASSERT_EQ(mesh.GetParts().size(), 1u);
            EXPECT_EQ(mesh.GetParts()[0].nKept[0], 7u);
            EXPECT_EQ(mesh.GetParts()[0].sets[0].nPrimCount, 1u);
            EXPECT_EQ(mesh.GetIndices() != nullptr, indices);
            // The ray passes x = z = 0.2, inside the triangle because 0.2 + 0.2 is below 1.
            // Without indices no triangle is formed, so the same ray must miss.
            D3DXVECTOR3 hit, from(0.2f, 1, 0.2f), to(0.2f, -1, 0.2f);
            EXPECT_EQ(mesh.getIntersectionPoint(&hit, &from, &to), indices ? 1 : 0);
        }
    }
}

TEST(enStaticMesh, WriterOutputReadsBack)
{
    Bytes b = assetgen::markerMesh();
    enStaticMesh mesh;
    ASSERT_EQ(readInto(mesh, b), 0);
    // 6 is not the 4 that an SM00 header yields, so it survives only if the writer stores the
    // shader number.
    mesh.nVertexShader = 6;
    XMemoryStream out;
    mesh.saveToStream(&out);
    Bytes copy(out.Size());
    // The copy must begin at the first written byte, not where writing stopped.
    out.Seek(0, SEEK_MODE(0));
    out.Read(copy.data(), int(copy.size()));
    enStaticMesh again;
    ASSERT_EQ(readInto(again, copy), 0);
    EXPECT_EQ(again.nVertexShader, 6);
    EXPECT_EQ(again.GetVertices().bytes, mesh.GetVertices().bytes);
    EXPECT_EQ(again.GetIndices()->indices, mesh.GetIndices()->indices);
}

TEST(enStaticMesh, RefusesDataThatDoesNotHoldTogether)
{
    struct Case {
        const char* name;
        size_t offset;     // word to overwrite in an SM00 chunk with indices
        uint32_t value;
        const char* message;
    };
    const Case cases[] = {
        {"part count", 8, 0x10000000, "part count exceeds"},
        {"set count", 20, 0x7FFFFFFF, "polygon set count exceeds"},
        {"set past the indices", 36, 5, "outside the buffers"},
        {"vertex count", 52, 0x40000000, "vertex count exceeds"},
        {"vertex type", 56, 13, "unknown vertex type"},
        {"index count", 160, 1000, "index count exceeds"},
    };
    // Each pass starts from a fresh good chunk and changes one word, so the single log line
    // allowed below belongs to that word.
    for (const Case& c : cases) {
        Bytes b = staticChunk(-1, true);
        std::memcpy(b.data() + c.offset, &c.value, 4);
        LogCapture log("static mesh");
        enStaticMesh mesh;
        EXPECT_EQ(readInto(mesh, b), FAIL) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].find(c.message), std::string::npos) << c.name << ": " << log.lines[0];
    }
    Bytes b = staticChunk(-1, true);
    // Indices are 16 bits with the low byte first, so the last one goes from 2 to 2306 while only
    // vertices 0 to 2 exist.
    b.back() = 9;   // index 0x0902 names no vertex
    enStaticMesh mesh;
    EXPECT_EQ(readInto(mesh, b), FAIL);
    Bytes wrong = staticChunk(-1, true);
    wrong[0] = 'X';
    enStaticMesh other;
    EXPECT_EQ(readInto(other, wrong), FAIL);
}

TEST(enFrameAnimatedMesh, ChoosesFramesAndCountsLoops)
{
    Bytes b;
    assetgen::putTag(b, "FM00");
    assetgen::put32(b, 0);
    // Only sequence 0 has frames. Its ten chunks come right after its own six words and before the
    // words of sequence 1. They carry no indices; a single index chunk follows the last sequence.
    for (int s = 0; s < 32; ++s) {
        const uint32_t frames = s == 0 ? 10 : 0;
        for (uint32_t w : {frames, 1u, 2u, 3u, 4u, 0u})
            assetgen::put32(b, w);
        for (uint32_t f = 0; f < frames; ++f) {
            const Bytes frame = staticChunk(-1, false);
            b.insert(b.end(), frame.begin(), frame.end());
        }
    }
    assetgen::putIndexChunk(b, {0, 1, 2});
    enFrameAnimatedMesh mesh;
    ASSERT_EQ(readInto(mesh, b), 0);
    ASSERT_EQ(mesh.GetSequence(0).frames.size(), 10u);
    // Turns a returned vertex pointer back into a frame number by comparing addresses; -1 means it
    // belongs to no frame of sequence 0.
    auto frameOf = [&](const enMeshVertices* v) {
        for (int i = 0; i < 10; ++i)
            if (&mesh.GetSequence(0).frames[i]->GetVertices() == v)
                return i;
        return -1;
    };
    const enMeshVertices *first = nullptr, *second = nullptr;
    float weight = 0;
    // With one loop left, passing the end uses it up: the count falls to 0, both pointers stay on
    // the last frame, 9, and the ten frames played are taken off fTime.
    enAnimationState once{0, 0, 0.4f, 1, 0};
    ASSERT_EQ(mesh.getVertexBuffer(&once, &first, &second, &weight), 0);
    EXPECT_EQ(frameOf(first), 9);
    EXPECT_EQ(frameOf(second), 9);
    EXPECT_EQ(once.nLoopCount, 0);
    EXPECT_NEAR(once.fTime, 0.4f - 10 * EN_FRAME_TIME, 1e-5);

    enAnimationState looping{0, 0, 0.5f, 3, 0};   // 12 frames in: the third of the next loop
    // One length of ten is taken off, leaving frame 2 with 3 as its successor, and one of the
    // three loops is spent.
    ASSERT_EQ(mesh.getVertexBuffer(&looping, &first, &second, &weight), 0);
    EXPECT_EQ(frameOf(first), 2);
    EXPECT_EQ(frameOf(second), 3);
    EXPECT_EQ(looping.nLoopCount, 2);

    // Sequence 5 was written with no frames, so there is nothing to point at and the call must
    // fail.
    enAnimationState empty{5, 0, 0.1f, 3, 0};
    EXPECT_EQ(mesh.getVertexBuffer(&empty, &first, &second, &weight), FAIL);
}

TEST(enRigidSkinnedMesh, ReadsTheGeneratedMast)
{
    Bytes b = assetgen::mastMesh();
    enRigidSkinnedMesh mesh;
    void* end = nullptr;
    ASSERT_EQ(readInto(mesh, b, &end), 0);
    EXPECT_EQ(static_cast<unsigned char*>(end), b.data() + b.size());
    EXPECT_EQ(mesh.GetBoneCount(), 3u);
    EXPECT_EQ(mesh.GetKeyCount(), unsigned(assetgen::MAST_KEYS));
    float first = 0, last = 0;
    EXPECT_EQ(mesh.getAnimationInfo(0, &first, &last), 1);
    EXPECT_EQ(last, float(assetgen::MAST_KEYS - 1));
    // For an animation the mesh does not have, the result is 0 and first is set to 1e10 instead of
    // keeping its earlier value.
    EXPECT_EQ(mesh.getAnimationInfo(4, &first, &last), 0);
    EXPECT_EQ(first, 1e10f);

    // Two of eight frames in, the head has turned a quarter and sits 8 up.
    enAnimationState state{0, 0, 2 * EN_FRAME_TIME + 1e-5f, 5, 0};
    // The extra 1e-5 puts the time just past frame 2, so that rounding cannot leave it short. With
    // null for the matrices the pose goes into the mesh's own, read below.
    ASSERT_EQ(mesh.UpdateBones(&state, nullptr), 0);
    EXPECT_NEAR(state.fCurrentFrame, 2.0f, 1e-3);
    const D3DXMATRIX& head = mesh.GetOwnMatrices()[2];
    D3DXVECTOR3 x(1, 0, 0), turned;
    D3DXVec3TransformNormal(&turned, &x, &head);
    // A quarter turn about y carries the x axis onto z; fabs accepts either direction of turn.
    EXPECT_NEAR(std::fabs(turned.z), 1.0f, 1e-3);
    EXPECT_NEAR(head._42, 8.0f, 1e-4);
}

TEST(enRigidSkinnedMesh, SamplesAndWrapsItsAnimation)
{
    SkinnedSpec s;
    // Keys 0 to 9 make animation 0 ten frames long, which is why frame 12 wraps to 2 below.
    s.keys = 10;
    s.animLast = 9;
    Bytes b = skinned(s);
    enRigidSkinnedMesh mesh;
    ASSERT_EQ(readInto(mesh, b), 0);
    struct Case {
        int animation, loops;
        float time, frame;
        int loopsAfter;
    };
    const Case cases[] = {
        {0, 5, 3.5f * EN_FRAME_TIME, 3.5f, 5},
        {0, 1, 9.5f * EN_FRAME_TIME, 9.0f, 0},    // stops on the last frame
        {0, 3, 12.0f * EN_FRAME_TIME, 2.0f, 2},   // wraps by whole lengths
        {1, 3, 0.5f * EN_FRAME_TIME, 1.5f, 3},    // animation 1 runs from frame 1
    };
    for (const Case& c : cases) {
        enAnimationState st{c.animation, 0, c.time, c.loops, 0};
        // The call also changes st: its loop count drops when the time passes the end and stays as
        // it was otherwise, which the next check relies on.
        EXPECT_NEAR(mesh.getAnimationFrame(&st), c.frame, 1e-3) << c.time;
        EXPECT_EQ(st.nLoopCount, c.loopsAfter);
    }
    // Half-way between two keys the turn is interpolated: 45 degrees at 0.5.
    D3DXMATRIX key;
    // Bone 1 is lifted by 1 in both keys, so only the turn changes between them and _42 stays 1.
    mesh.GetTransformKey(&key, 1, 0.5f);
    EXPECT_NEAR(key._11, std::cos(0.7853982f), 1e-4);
    EXPECT_NEAR(key._42, 1.0f, 1e-5);
    // A caller's matrix acts as a local transform before the key.
    std::vector<D3DXMATRIX> out(3);
    for (D3DXMATRIX& m : out)
        D3DXMatrixTranslation(&m, 0, 0, 5);
    enAnimationState st{0, 0, 0.0f, 5, 0};
    // The array is both input and output. At time 0 the key of bone 0 has no turn and no lift, so
    // the 5 along z must come back unchanged.
    ASSERT_EQ(mesh.UpdateBones(&st, out.data()), 0);
    EXPECT_NEAR(out[0]._43, 5.0f, 1e-5);
}

TEST(enRigidSkinnedMesh, ListsBonesDepthFirst)
{
    SkinnedSpec s;
    s.bones = 5;
    s.drawn = 5;
    // 0 has children 1 and 3; 1 has child 2; 3 has child 4.
    s.links = {{1, NONE, NONE}, {2, 3, 0}, {NONE, NONE, 1}, {4, NONE, 0}, {NONE, NONE, 3}};
    Bytes b = skinned(s);
    enRigidSkinnedMesh mesh;
    ASSERT_EQ(readInto(mesh, b), 0);
    // count starts at 99 so that a call that added to it, or left it alone, would show.
    unsigned long list[8] = {}, count = 99;
    mesh.FindChildBones(0, EN_ANY_BONE_TYPE, list, &count);
    ASSERT_EQ(count, 4u);
    // The starting bone is not listed. A walk level by level would give 1, 3, 2, 4, so this order
    // shows that a bone's children come before its sibling.
    EXPECT_EQ(std::vector<unsigned long>(list, list + 4), (std::vector<unsigned long>{1, 2, 3, 4}));
    mesh.FindChildBones(0, 1, list, &count);   // odd bones have type 1
    EXPECT_EQ(std::vector<unsigned long>(list, list + count), (std::vector<unsigned long>{1, 3}));
}

TEST(enRigidSkinnedMesh, RefusesWhatWouldReadOutsideItsData)
{
    struct Case {
        const char* name;
        SkinnedSpec spec;
        const char* message;
    };
    std::vector<Case> cases;
    {
        Case c{"bone links loop", {}, "loop"};
        // Bone 2 names bone 1 as its child, which closes a ring; a walk along the child links
        // would never end.
        c.spec.links = {{1, NONE, NONE}, {2, NONE, 0}, {1, NONE, 1}};
        cases.push_back(c);
    }
    {
        Case c{"vertex names an undrawn bone", {}, "not drawn"};
        // Bones 0 and 1 are drawn, while the default vertices also name bone 2.
        c.spec.drawn = 2;
        cases.push_back(c);
    }
    {
        // Its bone, 2^32, is no unsigned number.
        Case c{"vertex names a bone far past every bone", {}, "not drawn"};
        c.spec.vertexBones = {0, 1, 0xFFFFFFFFu};
        cases.push_back(c);
    }
    {
        Case c{"animation past the keys", {}, "outside the keys"};
        // The first frame number outside the four keys.
        c.spec.animLast = 4;
        cases.push_back(c);
    }
    {
        Case c{"no keys", {}, "bad key or bone count"};
        // Animation 1 still ends on frame 2, beyond zero keys, yet the message must speak of the
        // count, so the counts have to be judged before the ranges.
        c.spec.keys = 0;
        c.spec.animLast = 0;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        Bytes b = skinned(c.spec);
        LogCapture log("skinned mesh");
        enRigidSkinnedMesh mesh;
        EXPECT_EQ(readInto(mesh, b), FAIL) << c.name;
        // Only the last line is matched, so the reader may log others before it.
        ASSERT_FALSE(log.lines.empty()) << c.name;
        EXPECT_NE(log.lines.back().find(c.message), std::string::npos) << c.name << ": " << log.lines.back();
    }
    // Key and bone counts far beyond the bytes.
    Bytes b = skinned(SkinnedSpec());
    // 0x00FFFFFF keys for 3 bones at 48 bytes each would need about 2.4 GB, so the count has to be
    // measured against the bytes at hand.
    for (size_t offset : {8u, 12u}) {
        Bytes bad = b;
        const uint32_t huge = 0x00FFFFFF;
        std::memcpy(bad.data() + offset, &huge, 4);
        enRigidSkinnedMesh mesh;
        EXPECT_EQ(readInto(mesh, bad), FAIL) << offset;
    }
}

TEST(enRigidSkinnedMesh, DrawsAtMost22BonesWhateverTheFileSays)
{
    SkinnedSpec s;
    s.bones = 30;
    s.drawn = 30;
    // Bone 21 is the last of the 22 that can be drawn. Bone 22 is also below the 30 the file
    // declares, so its refusal further down shows that vertices are held to the lowered count.
    s.vertexBones = {0, 21};
    Bytes b = skinned(s);
    enRigidSkinnedMesh mesh;
    ASSERT_EQ(readInto(mesh, b), 0);
    EXPECT_EQ(mesh.GetDrawnBoneCount(), EN_MAX_DRAWN_BONES);
    s.vertexBones = {0, 22};   // the 23rd bone's registers hold the lights
    Bytes spill = skinned(s);
    enRigidSkinnedMesh refused;
    EXPECT_EQ(readInto(refused, spill), FAIL);
}

TEST(enRigidSkinnedMesh, IntersectsItsPosedTriangles)
{
    Bytes b = skinned(SkinnedSpec());
    enRigidSkinnedMesh mesh;
    ASSERT_EQ(readInto(mesh, b), 0);
    D3DXVECTOR3 from(0.2f, 1, 0.2f), to(0.2f, -1, 0.2f), hit;
    EXPECT_EQ(mesh.getIntersectionPoint(&hit, &from, &to, nullptr), 1);
    EXPECT_NEAR(hit.y, 0.0f, 1e-5);
    std::vector<D3DXMATRIX> lifted(3);
    for (D3DXMATRIX& m : lifted)
        D3DXMatrixTranslation(&m, 0, 0.5f, 0);
    // All three bones get the same lift, so whichever triangle is met lies at 0.5, and the hit
    // shows that the matrices passed in are the ones used.
    EXPECT_EQ(mesh.getIntersectionPoint(&hit, &from, &to, lifted.data()), 1);
    EXPECT_NEAR(hit.y, 0.5f, 1e-5);
}

TEST(intersect_RayTriangle, ClassifiesSegments)
{
    // Results are 1 for a hit, 0 for a miss, 2 for a segment in the triangle's plane and -1 for a
    // triangle without area. The points at 0.8 miss because 0.8 + 0.8 exceeds 1.
    const D3DXVECTOR3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 0, 1);
    struct Case {
        D3DXVECTOR3 from, to;
        int result;
    };
    const Case cases[] = {
        {{0.2f, 1, 0.2f}, {0.2f, -1, 0.2f}, 1},
        {{0.2f, 1, 0.2f}, {0.2f, 0.5f, 0.2f}, 0},   // ends short
        {{0.8f, 1, 0.8f}, {0.8f, -1, 0.8f}, 0},     // beside the triangle
        {{-1, 0, 0.1f}, {2, 0, 0.1f}, 2},           // in its plane
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 hit;
        EXPECT_EQ(intersect_RayTriangle(&c.from, &c.to, &p0, &p1, &p2, &hit), c.result);
    }
    D3DXVECTOR3 hit, a(0, 1, 0), b(0, -1, 0);
    // Giving p1 twice leaves no area, and so no plane to cross.
    EXPECT_EQ(intersect_RayTriangle(&a, &b, &p0, &p1, &p1, &hit), -1);
}

// Runs each reader over spoilt copies and then uses any mesh it accepts, since a bad count or
// index that passes reading would only show when bones are posed, frames chosen or triangles met.
// The callbacks check no results: getting through them without a crash is the test.
TEST(MeshReaders, SurviveSpoiltFiles)
{
    Bytes fm;
    assetgen::putTag(fm, "FM00");
    assetgen::put32(fm, 0);
    for (int s = 0; s < 32; ++s) {
        for (uint32_t w : {s == 0 ? 2u : 0u, 0u, 0u, 0u, 0u, 0u})
            assetgen::put32(fm, w);
        for (int f = 0; f < (s == 0 ? 2 : 0); ++f) {
            // s is 0 whenever this runs, so these frames have the SM01 header and their own
            // indices, unlike those in the frame test above.
            const Bytes frame = staticChunk(s, true);
            fm.insert(fm.end(), frame.begin(), frame.end());
        }
    }
    assetgen::putIndexChunk(fm, {0, 1, 2});
    int read = 0;
    mutations(assetgen::mastMesh(), 7, [&](Bytes bad) {
        enRigidSkinnedMesh m;
        if (readInto(m, bad) == 0) {
            ++read;
            enAnimationState st{0, 0, 1.3f, 3, 0};
            m.UpdateBones(&st, nullptr);
            D3DXVECTOR3 a(0, 10, 0), b(0, -10, 0), hit;
            // UpdateBones has just filled these matrices, so the ray meets a pose made from spoilt
            // keys.
            m.getIntersectionPoint(&hit, &a, &b, m.GetOwnMatrices());
        }
    });
    mutations(assetgen::markerMesh(), 1, [&](Bytes bad) {
        enStaticMesh m;
        if (readInto(m, bad) == 0) {
            D3DXVECTOR3 a(0, 10, 0), b(0, -10, 0), hit;
            m.getIntersectionPoint(&hit, &a, &b);
        }
    });
    mutations(fm, 5, [&](Bytes bad) {
        enFrameAnimatedMesh m;
        if (readInto(m, bad) == 0) {
            const enMeshVertices *x = nullptr, *y = nullptr;
            float w = 0;
            enAnimationState st{0, 0, 0.3f, 2, 0};
            m.getVertexBuffer(&st, &x, &y, &w);
        }
    });
    // If every spoilt mast were refused, the posing code above would never run and the test would
    // pass without proving anything.
    EXPECT_GT(read, 0);   // flips in the floats still read
}

TEST_F(AssetFolder, SkinPicksTexturesByNationalityAndDamage)
{
    // Textures are made as pictures under the listed names and other files written as they are,
    // all before start().
    for (const assetgen::NamedFile& f : assetgen::meshFiles()) {
        if (f.name.find(".tga") != std::string::npos || f.name.find(".dds") != std::string::npos)
            picture(f.name);
        else
            file(f.name, f.bytes);
    }
    start();
    enRigidSkinnedMesh* mast = get<enRigidSkinnedMesh>("mast.rmd");
    ASSERT_NE(mast, nullptr);
    enTextureSkin2* skin = mast->GetSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetNationName(EN_TSN_NATION1), "mast_red.tga");
    enTexture *texture = nullptr, *damage = nullptr;
    // Damage 4 brings the destroyed picture as second texture, beside the nation's own.
    EXPECT_EQ(skin->GetTexture(&texture, &damage, EN_TSN_NATION0, 4, 0), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::string(texture->GetName()), "mast_green.tga");
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(std::string(damage->GetName()), "destroyed.dds");
    EXPECT_EQ(skin->GetTexture(&texture, nullptr, 3, 0, 0), FAIL);
    // The parameter text lists the animation, not the file's table.
    float first = 0, last = 0;
    EXPECT_EQ(mast->getAnimationInfo(0, &first, &last), 1);
    EXPECT_EQ(last, 7.0f);
    // skin was reached through mast, so the checks that use it come before this release.
    SAFE_RELEASE(mast);
    // A skin on its own, from a ".txs" text.
    file("tank.txs", assetgen::text("[skin]\r\n[[Neutral]]\r\nNotDamaged = mast_grey.tga\r\n"));
    enTextureSkin2* alone = get<enTextureSkin2>("tank.txs");
    ASSERT_NE(alone, nullptr);
    // The text names a neutral picture only, so the neutral request succeeds, with null accepted
    // for the damage texture, and nation 0 must fail.
    EXPECT_EQ(alone->GetTexture(&texture, nullptr, EN_TSN_NEUTRAL, 0, 0), 0);
    EXPECT_EQ(alone->GetTexture(&texture, nullptr, EN_TSN_NATION0, 0, 0), FAIL);
    SAFE_RELEASE(alone);
    enStaticMesh* marker = get<enStaticMesh>("marker.smd");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetParts()[0].sets[0].nPrimCount, 6u);
    SAFE_RELEASE(marker);
}

TEST(enRigidSkinnedMesh, TheBuildsAssetPackHoldsTheMastAndTheFonts)
{
    // The pack pattern is a relative path, so the working directory is changed before the file
    // system manager is made.
    ScopedChdir cd(resourcesDir());
    enEngine engine;
    engine.pFileSystemManager = new enFileSystemManager("data\\*.dat");
    engine.pResourceManager = new enResourceManager();
    enResource* r = nullptr;
    ASSERT_EQ(engine.pResourceManager->GetResource("mast.rmd", &r, 0, true), 0);
    enRigidSkinnedMesh* mast = dynamic_cast<enRigidSkinnedMesh*>(r);
    ASSERT_NE(mast, nullptr);
    EXPECT_EQ(mast->GetBoneCount(), 3u);
    EXPECT_EQ(mast->GetSkin()->GetNationName(EN_TSN_NEUTRAL), "mast_grey.tga");
    // r and mast are the same object, obtained once, so it is released once.
    SAFE_RELEASE(r);
    for (const char* name : {"systemfont10.fnt", "systemfont24.tga", "water.fat", "waterbump07.tga"}) {
        void* data = nullptr;
        unsigned long size = 0;
        EXPECT_EQ(engine.pFileSystemManager->FindResourceA(name, &data, &size), 0) << name;
        // The caller frees the returned bytes. The cast is needed because a void pointer cannot be
        // deleted as an array, and data starts null, which delete[] accepts.
        delete[] static_cast<unsigned char*>(data);
    }
}
