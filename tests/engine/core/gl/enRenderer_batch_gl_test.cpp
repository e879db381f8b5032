// Runs of small static meshes drawn as one group, their buffers kept from
// frame to frame while the groups they were written from stay the same.
#include <string>

#include "RendererGLFixture.h"

using namespace Windows;
using namespace korvane_test;

namespace {

class Batches : public RendererGL {
protected:
    void Prepare() override
    {
        RendererGL::Prepare();
        owner->setClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        ASSERT_EQ(engine->pResourceManager->CreateResourceVB(&mesh, 1, 3, true), 0);
        ASSERT_EQ(engine->pResourceManager->CreateResourceIB(&indices, 0, 6, true), 0);
        held.push_back(mesh);
        held.push_back(indices);
        shape(0.25f);
        uint16_t* idx = nullptr;
        indices->apiLock(reinterpret_cast<void**>(&idx));
        const uint16_t list[6] = {0, 1, 2, 0, 2, 1};
        std::memcpy(idx, list, sizeof list);
        indices->apiUnlock(1);
        white = texture(0xFFFFFFFF);
        groups.reserve(3);
        for (int i = 0; i < 3; ++i)
            tree(-0.75f + 0.6f * float(i));
    }

    // The mesh: a triangle of the given width at the origin (position,
    // normal towards the eye, texture coordinates).
    void shape(float width)
    {
        float* v = nullptr;
        mesh->apiLock(reinterpret_cast<void**>(&v));
        const float vertices[3][8] = {{0, 0, 0.5f, 0, 0, -1, 0, 0},
                                      {width, 0, 0.5f, 0, 0, -1, 1, 0},
                                      {0, width, 0.5f, 0, 0, -1, 0, 1}};
        std::memcpy(v, vertices, sizeof vertices);
        mesh->apiUnlock(1);
    }

    // A group of the mesh at x; the camera is the identity, so the group's
    // model-to-clip transform is its world transform (both kept transposed).
    enShadingGroup& tree(float x)
    {
        groups.emplace_back();
        enShadingGroup& g = groups.back();
        g.pVB = mesh;
        g.pIB = indices;
        g.pTextures[0] = white;
        g.Material = 2;
        g.VertexShader = EN_VS_STATICMESH;
        g.NumVertices = 3;
        g.PrimCount = 2;
        g.MaterialColors.Emissive = D3DCOLORVALUE{1, 1, 1, 1};
        g.MaterialColors.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
        place(g, x);
        return g;
    }

    static void place(enShadingGroup& g, float x)
    {
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, -0.1f, 0);
        D3DXMatrixTranspose(&g.Matrices[2], &world);
        g.Matrices[1] = g.Matrices[2];
    }

    void drawAll()
    {
        owner->ClearStats();
        for (enShadingGroup& g : groups)
            renderer->apiAddShadingGroup(&g, 1, 0);
        frame();
    }

    // Whether the pixel at clip-space x, y is lit.
    static bool lit(float x, float y)
    {
        const uint32_t p = pixel(int((x + 1) * SIZE / 2), int((1 - y) * SIZE / 2));
        return (p & 0xFFFFFF) != 0;
    }

    enVertexBuffer* mesh = nullptr;
    enIndexBuffer* indices = nullptr;
    enTexture* white = nullptr;
};

} // namespace

TEST_F(Batches, ARunDrawnAgainUnchangedIsNotWrittenAgain)
{
    drawAll();
    EXPECT_EQ(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 1u);
    EXPECT_EQ(renderer->nBatchWrites, 1u);
    EXPECT_TRUE(lit(-0.7f, -0.05f));
    EXPECT_TRUE(lit(0.5f, -0.05f));
    EXPECT_FALSE(lit(0.9f, 0.5f));

    drawAll();
    EXPECT_EQ(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 1u);
    EXPECT_EQ(renderer->nBatchWrites, 1u);
    EXPECT_TRUE(lit(-0.7f, -0.05f));
    EXPECT_TRUE(lit(0.5f, -0.05f));
}

TEST_F(Batches, AMovedGroupOrARewrittenMeshWritesTheRunAgain)
{
    drawAll();
    ASSERT_EQ(renderer->nBatchWrites, 1u);

    // The last tree moves to the right edge: the run is written again and
    // the picture shows it there.
    place(groups[2], 0.7f);
    drawAll();
    EXPECT_EQ(renderer->nBatchWrites, 2u);
    EXPECT_TRUE(lit(0.75f, -0.05f));
    EXPECT_FALSE(lit(0.5f, -0.05f));

    // The mesh's vertices are rewritten in place (a larger triangle).
    shape(0.5f);
    drawAll();
    EXPECT_EQ(renderer->nBatchWrites, 3u);
    EXPECT_TRUE(lit(-0.7f, 0.3f));

    // Back to the first run: a kept buffer of another key is not taken.
    shape(0.25f);
    place(groups[2], 0.45f);
    drawAll();
    EXPECT_EQ(renderer->nBatchWrites, 4u);
    EXPECT_FALSE(lit(-0.7f, 0.3f));
    EXPECT_TRUE(lit(0.5f, -0.05f));
}

namespace {

// Queue 6 (blended, no depth sort): materials 21 (blended, no depth write)
// and 20 (alpha tested, writes the depth).
const int BLENDED = 21;
const int DEPTH_WRITER = 20;

class BlendedQueue : public Batches {
protected:
    // The tree at x, depth z in clip space, of the material and texture.
    enShadingGroup& at(float x, float z, int material, enTexture* t)
    {
        enShadingGroup& g = tree(x);
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, x, -0.1f, z - 0.5f);
        D3DXMatrixTranspose(&g.Matrices[2], &world);
        g.Matrices[1] = g.Matrices[2];
        g.Material = material;
        g.pTextures[0] = t;
        return g;
    }

    static uint32_t at(float x) { return pixel(int((x + 1) * SIZE / 2), int((1 - -0.05f) * SIZE / 2)) & 0xFFFFFF; }

    // The groups just drawn together (with these triangles) drawn one by
    // one: each shows and gives the pixel it gave together, and their
    // triangles add up.
    void expectAloneAsTogether(const float* xs, int n, uint32_t triangles)
    {
        std::vector<uint32_t> together;
        for (int i = 0; i < n; ++i)
            together.push_back(at(xs[i] + 0.05f));
        const std::vector<enShadingGroup> all = groups;
        uint32_t alone = 0;
        for (int i = 0; i < n; ++i) {
            groups.assign(1, all[size_t(i)]);
            drawAll();
            alone += owner->Stats[enDevice::STAT_PRIMITIVES];
            EXPECT_NE(at(xs[i] + 0.05f), 0u) << i;
            EXPECT_EQ(together[size_t(i)], at(xs[i] + 0.05f)) << i;
        }
        EXPECT_EQ(triangles, alone);
    }
};

} // namespace

// Depth writers submitted between blended groups of one look (the labels
// among the surf strips): each material's groups are drawn as one run,
// with the pixels and triangles of each group drawn alone.
TEST_F(BlendedQueue, ABlendedRunSplitByDepthWritersIsOneDrawAndLooksTheSame)
{
    groups.clear();
    enTexture* red = texture(0xFFFF0000);
    const float xs[5] = {-0.9f, -0.55f, -0.2f, 0.15f, 0.5f};
    const int materials[5] = {BLENDED, DEPTH_WRITER, BLENDED, DEPTH_WRITER, BLENDED};
    groups.reserve(5);
    for (int i = 0; i < 5; ++i)
        at(xs[i], 0.5f, materials[i], materials[i] == BLENDED ? white : red);
    drawAll();
    EXPECT_EQ(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 2u) << "each material's groups as one run, not five";
    expectAloneAsTogether(xs, 5, owner->Stats[enDevice::STAT_PRIMITIVES]);
}

// Where they overlap the picture is the submission order's: a depth writer
// nearer than a blended group hides it, a blended group nearer than a
// depth writer blends over it, whichever came first.
TEST_F(BlendedQueue, OverlapsLookAsInTheirSubmittedOrder)
{
    groups.clear();
    enTexture* red = texture(0xFFFF0000);
    enTexture* halfWhite = texture(0x80FFFFFF);
    groups.reserve(4);
    // Left: the blended one first, the depth writer nearer after it.
    at(-0.8f, 0.6f, BLENDED, halfWhite);
    at(-0.8f, 0.4f, DEPTH_WRITER, red);
    // Right: the depth writer farther first, the blended one nearer after.
    at(0.2f, 0.6f, DEPTH_WRITER, red);
    at(0.2f, 0.4f, BLENDED, halfWhite);
    drawAll();
    EXPECT_EQ(at(-0.75f), 0xFF0000u);
    const uint32_t blend = at(0.25f);
    EXPECT_GE(blend >> 16, 0xF0u);
    EXPECT_NEAR(double((blend >> 8) & 0xFF), 128.0, 12.0) << std::hex << blend;
    EXPECT_NEAR(double(blend & 0xFF), 128.0, 12.0) << std::hex << blend;
}

namespace {

// The units' labels (the sprite program, layout 10: position, texture
// coordinates) and track marks (the border-mesh program, layout 11:
// position, colour, normal, texture coordinates).
struct SmallKind {
    const char* name;
    int vertexShader;
    uint32_t layout;
    int material;
};
const SmallKind SMALL_KINDS[2] = {{"labels", EN_VS_3DORIENTEDSPRITE, 10, DEPTH_WRITER},
                                  {"track marks", EN_VS_BORDERMESH, 11, BLENDED}};

class SmallGroups : public BlendedQueue {
protected:
    // A sun from the side, so a lit mark's colour follows its normal as
    // the program turns it (with the world's translation).
    void Prepare() override
    {
        BlendedQueue::Prepare();
        sun.Direction[0] = 0.6f, sun.Direction[1] = 0.0f, sun.Direction[2] = -0.8f;
        sun.Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        engine->pSun = &sun;
    }
    void CleanUp() override
    {
        if (engine)
            engine->pSun = nullptr;
        BlendedQueue::CleanUp();
    }

    // A triangle of `floats` floats a vertex in `layout`, its corner at
    // (x0, y0); `vertex` writes a vertex from its place and its corner's
    // texture coordinates.
    template <class Vertex>
    enVertexBuffer* newTriangle(int layout, int floats, Vertex vertex)
    {
        enVertexBuffer* vb = nullptr;
        EXPECT_EQ(engine->pResourceManager->CreateResourceVB(&vb, layout, 3, true), 0);
        if (!vb)
            return nullptr;
        held.push_back(vb);
        float* v = nullptr;
        vb->apiLock(reinterpret_cast<void**>(&v));
        const float corners[3][2] = {{0, 0}, {0.25f, 0}, {0, 0.25f}};
        for (int i = 0; i < 3; ++i)
            vertex(v + floats * i, corners[i][0], corners[i][1]);
        vb->apiUnlock(1);
        return vb;
    }

    // The tree's triangle in the kind's layout, its corner at (x, y); a
    // track mark's vertex colour is half green.
    enVertexBuffer* triangle(const SmallKind& kind, float x0, float y0)
    {
        const bool label = kind.layout == 10;
        return newTriangle(kind.layout, label ? 5 : 12, [&](float* v, float x, float y) {
            if (label) {
                const float vertex[5] = {x0 + x, y0 + y, 0.5f, x * 4, y * 4};
                std::memcpy(v, vertex, sizeof vertex);
            } else {
                const float mark[12] = {x0 + x, y0 + y, 0.5f, 1, 0.5f, 1, 1, 0, 0, -1, x * 4, y * 4};
                std::memcpy(v, mark, sizeof mark);
            }
        });
    }

    // Every group over the triangle at the origin, in the kind's program, unlit.
    void reshape(const SmallKind& kind)
    {
        enVertexBuffer* vb = triangle(kind, 0, 0);
        for (enShadingGroup& g : groups) {
            g.pVB = vb;
            g.VertexShader = kind.vertexShader;
            g.MaterialColors.Diffuse = D3DCOLORVALUE{0, 0, 0, 0};
        }
    }

    enSceneDescription sun{};
};

} // namespace

// A run of labels or track marks is one draw, each group's pixels and
// triangles those it gives drawn alone. A track mark the sun lights (the
// border-mesh program turns its normal with the world's translation) joins
// the lit marks of its diffuse colour: one lit among unlit ones is drawn
// alone, four lit alike are one draw.
TEST_F(SmallGroups, LabelsAndTrackMarksAreOneDrawAndLookAsDrawnAlone)
{
    const struct {
        const SmallKind& kind;
        int lit; // the last `lit` groups take a diffuse colour
        uint32_t draws;
    } cases[] = {{SMALL_KINDS[0], 0, 1}, {SMALL_KINDS[1], 0, 1}, {SMALL_KINDS[1], 1, 2}, {SMALL_KINDS[1], 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind.name) + ", lit " + std::to_string(c.lit));
        groups.clear();
        groups.reserve(4);
        const float xs[4] = {-0.9f, -0.5f, -0.1f, 0.3f};
        const D3DCOLORVALUE colours[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0.2f, 0.4f, 1, 1}, {1, 1, 0, 1}};
        for (int i = 0; i < 4; ++i)
            at(xs[i], 0.5f, c.kind.material, white).MaterialColors.Emissive = colours[i];
        reshape(c.kind);
        for (int i = 4 - c.lit; i < 4; ++i)
            groups[size_t(i)].MaterialColors.Diffuse = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1};
        drawAll();
        EXPECT_EQ(owner->Stats[enDevice::STAT_INDEXED_DRAWS], c.draws);
        expectAloneAsTogether(xs, 4, owner->Stats[enDevice::STAT_PRIMITIVES]);
    }
}

// Track marks laid in the world (their vertices where they show, placed by
// the camera alone) whose units' worlds differ (turning only their normals):
// one draw, lit or not, each mark's pixels and triangles as drawn alone.
TEST_F(SmallGroups, TrackMarksLaidInTheWorldAreOneDrawWhateverTheirUnits)
{
    const SmallKind& kind = SMALL_KINDS[1];
    for (const bool lit : {false, true}) {
        SCOPED_TRACE(lit ? "lit" : "unlit");
        groups.clear();
        groups.reserve(4);
        const float xs[4] = {-0.9f, -0.5f, -0.1f, 0.3f};
        for (int i = 0; i < 4; ++i)
            at(xs[i], 0.5f, kind.material, white).MaterialColors.Emissive = D3DCOLORVALUE{1, 0, 0.2f * float(i), 1};
        reshape(kind);
        for (int i = 0; i < 4; ++i) {
            enShadingGroup& g = groups[size_t(i)];
            g.pVB = triangle(kind, xs[i], -0.1f);
            D3DXMatrixIdentity(&g.Matrices[1]);
            if (lit)
                g.MaterialColors.Diffuse = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, 1};
        }
        drawAll();
        EXPECT_EQ(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 1u);
        expectAloneAsTogether(xs, 4, owner->Stats[enDevice::STAT_PRIMITIVES]);
    }
}

// Labels of two looks (their diffuse colours, one a side) submitted in
// turn, as the world tree gives them, are drawn as two runs, not four, each
// group's pixels and triangles those it gives drawn alone.
TEST_F(SmallGroups, DepthWritersOfTwoLooksInTurnAreTwoDraws)
{
    const SmallKind& kind = SMALL_KINDS[0];
    groups.clear();
    groups.reserve(4);
    const float xs[4] = {-0.9f, -0.5f, -0.1f, 0.3f};
    for (int i = 0; i < 4; ++i)
        at(xs[i], 0.5f, kind.material, white).MaterialColors.Emissive = D3DCOLORVALUE{1, float(i % 2), 0, 1};
    reshape(kind);
    for (int i = 0; i < 4; ++i)
        groups[size_t(i)].MaterialColors.Diffuse = i % 2 ? D3DCOLORVALUE{1, 0, 0, 1} : D3DCOLORVALUE{0, 1, 0, 1};
    drawAll();
    EXPECT_EQ(owner->Stats[enDevice::STAT_INDEXED_DRAWS], 2u) << "each look's labels as one run";
    expectAloneAsTogether(xs, 4, owner->Stats[enDevice::STAT_PRIMITIVES]);
}

namespace {

// Surf strips (the surf program, layout 12: position, colour, side, texture
// coordinates, edge, direction) of the blended material.
class SurfStrips : public SmallGroups {
protected:
    enVertexBuffer* strip(float x0, float y0)
    {
        return newTriangle(12, 16, [&](float* v, float x, float y) {
            const float vertex[16] = {x0 + x, y0 + y, 0.5f, 0, 0, 0, 0, 0, 0, 0, x * 4, y * 4, 0, 0, 0, 0};
            std::memcpy(v, vertex, sizeof vertex);
        });
    }

    // A strip at x, its foam's alpha and its band's displacement.
    void surf(float x, float alpha, float displacement)
    {
        enShadingGroup& g = at(x, 0.5f, BLENDED, white);
        g.pVB = strip(0, 0);
        g.VertexShader = EN_VS_SURF;
        g.MaterialColors.Diffuse = D3DCOLORVALUE{0, 0, 0, 1};
        g.MaterialColors.Ambient = D3DCOLORVALUE{0, 0, 0, 0};
        g.MaterialColors.Emissive = D3DCOLORVALUE{0.5f, 0.5f, 0.5f, alpha};
        g.DisplacementScales[0] = displacement;
    }
};

} // namespace

// A strip whose foam is faded out (its alpha 0, or its band too far out for
// any foam) is left out, alone or beside a shown one; drawn, it would leave
// every pixel as it was.
TEST_F(SurfStrips, AFadedOutStripIsNotDrawnAndWouldShowNothing)
{
    const struct {
        const char* name;
        float alpha, displacement;
    } faded[] = {{"alpha 0", 0.0f, -16.0f}, {"band far out", 0.3f, SURF_FADE_FAR - 5.0f}};
    const float xs[2] = {-0.5f, 0.3f};
    for (const auto& c : faded)
        for (const bool beside : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (beside ? ", beside a shown strip" : ", alone"));
            uint32_t pixels[2][2] = {}, draws[2] = {};
            for (const bool leave : {true, false}) {
                renderer->bLeaveClearSurf = leave;
                groups.clear();
                groups.reserve(2);
                surf(xs[0], c.alpha, c.displacement);
                if (beside)
                    surf(xs[1], 0.3f, -16.0f);
                const uint64_t leftOut = renderer->nClearSurfLeftOut;
                drawAll();
                EXPECT_EQ(renderer->nClearSurfLeftOut - leftOut, leave ? 1u : 0u);
                draws[leave] = owner->Stats[enDevice::STAT_INDEXED_DRAWS];
                for (int i = 0; i < 2; ++i)
                    pixels[leave][i] = at(xs[i] + 0.05f);
            }
            EXPECT_EQ(draws[true], beside ? 1u : 0u);
            EXPECT_EQ(draws[false], 1u);
            EXPECT_EQ(pixels[true][0], 0u);
            EXPECT_EQ(pixels[false][0], 0u) << "drawn, the strip shows nothing";
            EXPECT_EQ(pixels[true][1], pixels[false][1]);
            if (beside) {
                EXPECT_NE(pixels[true][1], 0u);
            }
        }
    renderer->bLeaveClearSurf = true;
}
