#pragma once
// The renderer: drawables describe what they want drawn in a shading group
// and submit it; the group's material files it into one of ten render
// queues, which are drawn in order 0 to 9 once per frame.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "include/helpers.h"

namespace Windows {

class enTransform;
class enEffect;
class enTexture;
class enSurface;
class enVertexBuffer;
class enResourceManager;
class enIndexBuffer;
class enLightSource;
class enMap;
class enMapPatch;
class enDevice;
class XCountry;
class XCountryList;
class XLogicMap;
class XUnitList;

enum EN_SMALL_MAP_TEX_TYPE { EN_SMALL_MAP_TEX_MAIN = 0, EN_SMALL_MAP_TEX_COUNT = 3 };

// One drawable's request: geometry, textures, material, shaders and the
// values the shader programs read. The renderer keeps pointers to groups
// only for the frame they are submitted in.
struct enShadingGroup {
    static const int TEXTURES = 8;
    static const int MATRICES = 3;
    static const int SHADER_PARAMS = 16;
    // No fragment program.
    static const int NO_PIXEL_SHADER = 16;

    enShadingGroup();
    enShadingGroup(const enShadingGroup&) = default;
    enShadingGroup& operator=(const enShadingGroup&) = default;

    enTransform* pOwner;
    enTexture* pTextures[TEXTURES];
    enVertexBuffer* pVB;             // stream 0
    enIndexBuffer* pIB;              // null: not indexed
    int Material;                    // EN_MATERIAL_TYPE
    D3DMATERIAL8 MaterialColors;
    int VertexShader;                // EN_VERTEXSHADER_TYPE
    int PixelShader;
    std::list<enEffect*> lstEffects; // rendered when submitted with its effects
    D3DPRIMITIVETYPE PrimitiveType;
    uint32_t MinIndex;               // first vertex when not indexed
    uint32_t NumVertices;
    uint32_t StartIndex;
    uint32_t PrimCount;
    // 0: screen-to-world rows of skinned groups; 1: transposed
    // world-view-projection (back-to-world for skinned groups); 2: transposed
    // world, whose _14, _24, _34 are the group's world position.
    D3DXMATRIX Matrices[MATRICES];
    // Bone matrices of skinned groups (4 rows each, bone to clip space) and
    // their count; null and 0 otherwise.
    const float* pBones;
    uint32_t nBones;
    // Texture coordinate offsets (u, v) of stages 0 to 3, then their scales.
    float ShaderParams[SHADER_PARAMS];
    enVertexBuffer* pVB2;            // stream 1
    // Key-frame blend weights (next frame, this frame), used while the flag is set.
    float FrameWeights[2];
    uint32_t bFrameWeights;
    uint32_t nReserved0;
    float SortDepth;                 // written for queues 0, 5 and 7
    float DepthBias;
    float DisplacementScales[4];     // surf geometry
    uint32_t PatchColumn;
    uint32_t PatchRow;
    float Extra[3];

    void SetTextureTransform(int stage, float uScale, float uOffset, float vScale, float vOffset);
    // (u scale, u offset, v scale, v offset) of a stage.
    void GetTextureTransform(int stage, float out[4]) const;
};

// What the renderer asks of the layers above it: the window tree and the 3-D
// view install one. With none installed no game runs, no map is loaded and
// nothing above the engine is drawn.
class enRenderClient {
public:
    virtual ~enRenderClient() = default;
    // A game exists and the 3-D view shows a loaded map.
    virtual bool isGameRunning() = 0;
    virtual bool isMapLoaded() = 0;
    // Moves the main camera for this frame.
    virtual void updateCamera() = 0;
    // The window tree draws itself, then the progress bar or else the top
    // modal window; windows and the 3-D view submit their groups.
    virtual void drawWindows() = 0;
    // The light within range nearest to the point, with its distance; null
    // (distance 1e10) when none.
    virtual enLightSource* getNearestSource(const D3DXVECTOR3& position, float* distance) = 0;
    // The 3-D view submits the world's groups (the reflection pass).
    virtual void renderWorld() {}
};

class enRenderer {
public:
    static const int QUEUES = 10;
    // The queue the land's patches are drawn from.
    static const int LAND_QUEUE = 0;
    // Whether the reflection pass draws the queue's groups (the other
    // queues' groups are not queued while it is submitted).
    static bool ReflectionDrawsQueue(int q) { return q == 2 || q == 5 || q == 6 || q == 7; }
    // The frame's own pass sends the queue's draws to the rasteriser once it
    // has drawn them (bFlushQueues): the land, the units, the sea, the surf
    // and the particles, each followed by a millisecond or so of this
    // thread's own work on the next queue.
    static bool FlushesAfterQueue(int q) { return q == LAND_QUEUE || q == 2 || q == 3 || q == 6 || q == 7; }
    static const uint32_t InitialSGVectorsSize[QUEUES];
    static const uint32_t SGGrowsRate[QUEUES];
    // The installed client; null while none is.
    static enRenderClient* Client;

    enRenderer();
    virtual ~enRenderer();
    enRenderer(const enRenderer&) = delete;
    enRenderer& operator=(const enRenderer&) = delete;

    // Makes the three 128 x 128 small-map targets; 0.
    int Initialize();
    // Files the group into its material's queue (non-empty groups, when
    // asked) and renders its attached effects (when asked); 0.
    int apiAddShadingGroup(enShadingGroup* group, int addToQueue, int renderEffects);
    // One frame: camera, scene begin and clear, the window tree, the cursor,
    // the queues, present.
    void renderFrame();
    // Draws the queues; the reflection pass draws only those the water reflects.
    int apiDrawScene(int reflectionPass);
    // An opaque picture over the whole screen is submitted next (to queue
    // 8): queues 0 to 7 and what queue 8 holds so far are not drawn this
    // frame; queue 9 still draws over it. The world's groups are submitted
    // as in any frame, so its updates and effects run as always.
    void CoverScreen();
    // Set at the frame's start when the windows will cover the screen: the
    // reflection pass draws nothing.
    bool IsWorldHidden() const { return bWorldHidden; }
    void flushScene();
    int DrawLand() { return 0; }
    void initializeWaterSolver() {}

    // Three-way sort orders for the queue arrays; equal keys compare equal.
    // Materials and depths come out in decreasing order (farthest first),
    // textures grouped by identity.
    static int compareMaterials(const void* a, const void* b);
    static int compareTextures(const void* a, const void* b);
    static int compareZdepth(const void* a, const void* b);

    uint32_t GetQueueCount(int q) const { return nCount[q]; }
    uint32_t GetQueueCapacity(int q) const { return nCapacity[q]; }
    enShadingGroup* GetQueued(int q, uint32_t i) const { return pQueues[q][i]; }

    // Land lighting and reflection: sizes the targets (2^(10 - level),
    // halving to 64), retrying a level coarser when one cannot be made.
    void setShadowsLevel(int level, unsigned long enabled);
    void renderReflection();
    // out = in mirrored in the sea plane of the shown map.
    static void buildReflectionMatrix(D3DXMATRIX* out, const D3DXMATRIX* in);
    // Bends the main camera's projection so the near plane follows the sea.
    void setReflectionClipProjectionMatrix();
    // P x C with C's third column from the clip-space sea plane; P when the
    // plane passes through the eye (w = 0).
    static D3DXMATRIX ClipProjection(const D3DXMATRIX& view, const D3DXMATRIX& projection, const D3DXPLANE& plane);
    // World space to the reflection texture's [0, 1] square through the
    // camera mirrored in the sea: inverse(mirrored transform) x projection
    // x the clip-to-texture bias (rows up, as GL's render targets store them).
    static D3DXMATRIX ReflectionTextureMatrix(const D3DXMATRIX& cameraTransform, const D3DXMATRIX& projection);
    // The most n.h (the water's normal on its half vector between the eye
    // and the sun, as the water's program works it out) over water whose
    // points lie in the box [lo, hi] seen from eye, with the sun's direction
    // as the program takes it and normals at most acos(leastNormalY) from
    // straight up; 1 where no bound is found (the eye on the box, values
    // not finite).
    static float WaterGlintBound(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXVECTOR3& eye,
                                 const D3DXVECTOR3& sun, float leastNormalY);
    // Whether every point of the box [lo, hi] lies at most `depth` ahead of
    // the eye along the view's axis (the fog coordinate the land's vertex
    // program hands on); false for values not finite.
    static bool LandNearerThan(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, const D3DXMATRIX& view, float depth);
    // Whether the box [lo, hi] lies wholly outside the clip volume
    // (-w <= x, y, z <= w) under `rows`, a model-to-clip transform kept
    // transposed (as groups keep Matrices[1]): beyond one of its planes, or
    // the volume beyond one face of the box; false for values not finite.
    static bool BoxOutsideView(const D3DXMATRIX& rows, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi);
    // Whether every corner of the box lies beyond one plane of the view of
    // the clip rows, widened a little: pixel centres, the device's half-pixel
    // offset and rounding must not lose a triangle that shows.
    static bool BlockOutsideView(const D3DXMATRIX& rows, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi);
    void PrepareLandLightingRendering(unsigned long index);
    void FinishLandLightingRendering();
    // Draws the shadow casters filed under the patch; the texture holding them.
    enTexture* PrepareLightingForPatch(int column, int row, int forTerrain);
    // The land's: a texture of the patch's own, drawn again only when its
    // casters moved or changed; null when the patch needs none (the shared
    // clear grey will do) or none can be made.
    enTexture* PrepareOwnLandLighting(int column, int row);
    // The water's the same way, from the casters standing over the sea.
    enTexture* PrepareOwnWaterLighting(int column, int row);
    // Lighting texture of a patch d units from the camera.
    uint32_t LightingIndexForDistance(float d) const;
    uint32_t LightingIndexForPatch(enMap* map, int column, int row) const;
    // A patch's own lighting texture: at most `largest` texels across and
    // no finer than about the `pixels` the patch spans across on screen
    // (none known: 0), with rows (a power of two) for texels about as deep
    // on the ground as they are wide on a patch of sizeX by sizeZ; 64 at
    // least, `largest` at most.
    static void OwnLightingSize(unsigned long largest, float pixels, float sizeX, float sizeZ,
                                unsigned long* columns, unsigned long* rows);
    // The square of side `size` centred at (x, z) that a light map covers in
    // the lighting texture of patch (column, row), in target pixels of a
    // w x h target (left, top, right, bottom); false when it misses the
    // patch or has no size.
    static bool LightMapRect(float x, float z, float size, int column, int row, float patchX, float patchZ, float w,
                             float h, float rect[4]);
    // Emissive shade of a caster at height y over ground g with land level l;
    // false when it casts nothing.
    static bool CasterShade(float y, float geometry, float land, int forTerrain, float* shade);

    // The small map, drawn in this order into small-map texture `type`.
    void DrawOriginalSmallMap(EN_SMALL_MAP_TEX_TYPE type, enTexture* picture);
    void DrawHighlightedCountriesOnSmallMap(EN_SMALL_MAP_TEX_TYPE type, myList<XCountry*>& countries, XLogicMap* map);
    void DrawBordersOnSmallMap(EN_SMALL_MAP_TEX_TYPE type, XCountryList* countries, XLogicMap* map);
    void DrawFeaturesOnSmallMap(EN_SMALL_MAP_TEX_TYPE type, enMap* map, XUnitList* units, XCountryList* countries,
                                XLogicMap* logic);
    // Colours by border or side colour (-1 to 2); other values take the first.
    static uint32_t SmallMapBorderColour(int colour);
    static uint32_t SmallMapFeatureColour(int colour);

    // Part of the water and shadow machinery.
    int bShadowsEnabled = 0;
    // While the reflection pass's groups are submitted: the world tree
    // leaves out the leaves the water cannot show.
    bool bSubmittingReflection = false;
    // Runs of small meshes written into their buffers so far; a run drawn
    // again from the same groups is not written again.
    uint64_t nBatchWrites = 0;
    // Runs of groups differing only in their geometry written into their
    // kept buffers so far; a run drawn again from unchanged groups is not.
    uint64_t nMergedWrites = 0;
    // Patches' own lighting textures drawn so far (each draw of one).
    uint64_t nOwnLightingDraws = 0;
    // Runs of a patch's shadow casters skinned on the processor and drawn
    // as one, so far; false: each caster is drawn alone.
    uint64_t nMergedCasterDraws = 0;
    bool bMergeCasters = true;
    // Triangles of merged casters, and of casters drawn alone, left out so
    // far: wholly beside the patch's texture.
    uint64_t nCasterTrianglesBeside = 0;
    // A skinned caster every vertex of which its own palette takes beyond
    // one and the same side of the patch's texture: its draw shows nothing.
    static bool CasterBeside(const enShadingGroup& g);
    // The extent of a skinned caster's vertices in the patch texture's clip
    // space by its own palette (x0, y0, x1, y1 of x / w and y / w); false
    // where it cannot be told (no palette, a vertex at or behind the eye).
    static bool CasterExtent(const enShadingGroup& g, float extent[4]);
    // False: each particle layer is drawn alone.
    bool bMergeParticles = true;
    // Surf strips whose foam is wholly faded out (ClearSurf) are not drawn;
    // false: all are. Strips so left out so far.
    bool bLeaveClearSurf = true;
    uint64_t nClearSurfLeftOut = 0;
    // Whether the group is a surf strip blended by its colour's alpha that
    // shows nothing: the surf program's alpha (the emissive and ambient
    // part's, times the foam's share at its band's displacement) is 0 and
    // its material neither writes the depth nor blends otherwise.
    static bool ClearSurf(const enDevice& d, const enShadingGroup& g);
    // While the camera stands still the frame leaves the reflection as the
    // last frame drew it, at most one frame in two; false: drawn every frame.
    bool bReflectionAtHalfRate = true;
    // Water farther than WATER_FAR_DISTANCE from the eye is drawn by the far
    // water's programs, apart from the near; false: all by the full ones.
    bool bFarWater = true;
    // Water where no glint can show (WaterGlintBound) is drawn by the water's
    // programs without the glints; false: all with them.
    bool bDullWater = true;
    // Of water where the glints show, the blocks of cells
    // (enWaterSurface::BLOCK_CELLS) where none can are drawn apart without
    // them; false: the whole surface with them. Triangles so drawn so far.
    bool bPartedWater = true;
    uint64_t nPartedWaterTriangles = 0;
    // Land patches wholly nearer the eye than the fog's start (LandNearerThan)
    // are drawn by the land's programs without the fog; false: all with it.
    bool bUnfoggedLand = true;
    // Water surfaces of the frame's own pass that BoxOutsideView puts out of
    // sight (beyond the far plane, beside the view) are not drawn, nor the
    // cells of a drawn surface's blocks wholly out of it (BlockOutsideView);
    // false: all are. Water surfaces and triangles so left out so far.
    bool bCullWater = true;
    uint64_t nCulledWater = 0;
    uint64_t nCulledWaterTriangles = 0;
    // Land triangles in blocks of cells wholly out of the view are not
    // drawn (enMapPatch::KeepInView); false: every patch whole. Land
    // triangles so left out so far.
    bool bCullLand = true;
    uint64_t nCulledLand = 0;
    // A lit patch draws the blocks of cells its lighting texture holds only
    // the clear grey under (none of the texture's casters and light maps
    // near) by the grey-lit programs, which take the grey's value in place
    // of the read (enMapPatch::OrderByMarks); false: every lit patch reads
    // its texture throughout. Land triangles so drawn so far.
    bool bGreyLighting = true;
    uint64_t nGreyLandTriangles = 0;
    // The device's guard band for the frame's drawing by program
    // (IDirect3DDeviceImp::SetGuardBand): triangles within this many times
    // the target's size are drawn whole, not clipped at its edges; 1: none.
    unsigned nGuardBand = 4;
    // The frame's own pass hands the draws of the queues FlushesAfterQueue
    // names to the rasteriser's threads as each is drawn
    // (IDirect3DDeviceImp::Flush), so they draw them while this thread sets
    // up the next; false: they reach it together at the present.
    bool bFlushQueues = true;
    // The frame's clear waits for its first draw into the back buffer
    // (IDirect3DDeviceImp::WaitNextClear): the reflection and the lighting
    // textures drawn before it leave no pass of the clear alone to the
    // rasteriser; false: cleared at once.
    bool bWaitingClear = true;
    // Reflections the frames drew so far, and the ones they left as they were.
    uint64_t nReflectionDraws = 0;
    uint64_t nReflectionsKept = 0;
    enTexture* pLandLighting[10] = {};
    uint32_t nLandLighting = 0;
    enTexture* pReflection = nullptr;
    float fReflectionWidth = 0.0f;
    float fReflectionHeight = 0.0f;
    enSurface* pReflectionDepth = nullptr;
    // Built at the start of each main pass for the water-shading passes.
    D3DXMATRIX matReflectionTexture{};
    // Small-map targets, by EN_SMALL_MAP_TEX_TYPE.
    enTexture* pSmallMap[3] = {};
    void* pWaterSolver = nullptr;

private:
    struct Retained;

    // Keeps the current target and depth surface and draws into level 0 of
    // the texture without depth; false (nothing changed) without a device.
    bool beginOffscreen(enTexture* target);
    // Puts the kept target back; nothing when none is kept.
    void endOffscreen();
    static bool inOffscreen();

    // Queue 1's groups filed under a patch, in queue order: (key, place in
    // the queue) pairs by the patch's key, built at the first look after
    // the queue changed, so each patch's look is not a walk of the queue.
    using CasterEntry = std::pair<uint64_t, uint32_t>;
    struct CasterRange {
        const CasterEntry* first;
        const CasterEntry* last;
        const CasterEntry* begin() const { return first; }
        const CasterEntry* end() const { return last; }
    };
    CasterRange castersUnder(int column, int row) const;
    mutable std::vector<CasterEntry> casterIndex;
    mutable uint64_t nCasterIndexBuilt = 0;
    // Changes of queue 1 (filed, sorted, emptied, retained groups let go).
    uint64_t nCasterQueueChanges = 1;

    // The caster test of a queue-1 group over its ground.
    bool casterShade(const enShadingGroup& group, int forTerrain, float* shade) const;
    bool hasCasters(int column, int row, int forTerrain) const;
    // Whether a caster of the patch (not a glow) stands over the sea.
    bool hasCastersOverWater(int column, int row) const;
    // Draws the patch's casters into the current target; how many.
    int drawCasters(int column, int row, int forTerrain);
    // A kept buffer pair of merged casters and the frame that last drew it.
    struct CasterBuffers {
        enVertexBuffer* vb = nullptr;
        enIndexBuffer* ib = nullptr;
        uint32_t drawnIn = 0;
    };
    // The end of the run of the patch's casters from `first` that draw as
    // one: skinned, unlit but for their own colour, alike but for their
    // geometry and palettes.
    size_t casterRun(size_t first) const;
    // Casters [first, end) skinned into kept buffers, as one group in *out;
    // false (nothing made) when the buffers cannot be had or a vertex names
    // a bone its palette lacks.
    bool mergedCasters(size_t first, size_t end, enShadingGroup* out);
    // The camera a run's palettes take the casters to the patch's texture
    // with (identity for affine palettes), and its inverse; false when none.
    bool casterCamera(size_t first, size_t end);
    bool castersToWorld(const enShadingGroup& g);
    // The run's vertices skinned and its triangles that can reach the
    // patch's texture into the slot; *indices the indices written.
    bool writeCasters(size_t first, size_t end, CasterBuffers* slot, uint32_t* indices);
    void releaseCasterBuffers();
    // What a patch's casters draw: a digest of it all (key; 0 when some
    // caster's drawing cannot be told from its group, no bone palette), a
    // digest of all but their poses (shape), and where each stands in the
    // patch's texture (the middle of its bones, x and y from -1 to 1).
    struct Casters {
        uint64_t key = 0;
        uint64_t shape = 0;
        std::vector<float> places;
    };
    void castersOf(int column, int row, int forTerrain, Casters* out) const;
    // Whether a patch whose casters only changed pose is drawn again now.
    bool redrawPosed(uint64_t drawnFrame);
    void releaseOwnLighting(bool unusedOnly, int forTerrain);
    // The map's light maps over a patch, added into the current target;
    // how many were drawn.
    int drawLightMaps(int column, int row, enTexture* target);
    // Where the patch's casters and light maps (lit) may draw into its
    // lighting texture of the size given, as OwnLighting::marks; false
    // where a caster's extent cannot be told.
    bool lightingMarks(int column, int row, bool lit, float width, float height, std::vector<float>* marks) const;
    bool hasLightMaps(int column, int row) const;
    void markLightingBlank(uint32_t index);
    bool isLightingBlank(uint32_t index) const;

    void append(int q, enShadingGroup* group);
    void sortQueue(int q, int (*compare)(const void*, const void*));
    void drawQueue(int q, uint32_t first = 0);
    // Orders groups [first, end) of the queue: those that write the depth
    // first, then the rest by material, each kept in its order.
    void depthWritersFirst(int q, uint32_t first);
    // The end of the run of groups from `first` that draw as one: small
    // static meshes of one material, textures, colour and camera, in order
    // (or of one model-to-clip transform, for groups laid in the world).
    uint32_t batchRun(int q, uint32_t first) const;
    // Draws groups [first, end) of the queue as one group; false (nothing
    // drawn) when its buffers cannot be had.
    bool drawBatch(int q, uint32_t first, uint32_t end);
    // The kept buffers' slot for a run whose key is batchKey: one written
    // from the same key, else one not drawn this frame (*fresh set); -1
    // when none can be had.
    int batchSlot(uint32_t vertices, uint32_t indices, bool* fresh);
    // Writes groups [first, end) into the buffers in world space (`shared`:
    // their vertices as they are, placed by the run's one model-to-clip
    // transform).
    bool writeBatch(int q, uint32_t first, uint32_t end, bool shared, enVertexBuffer* vb, enIndexBuffer* ib);
    void drawBatchGroup(const enShadingGroup& head, const D3DXMATRIX& camera, enVertexBuffer* vb,
                        enIndexBuffer* ib, uint32_t vertices, uint32_t indices);
    // FNV-1a over a run's key, 64 bits.
    static uint64_t keyHash(const std::vector<unsigned char>& key);
    // A kept buffer pair of a merged run: what it was written from (its
    // key) and the frame that last drew it.
    struct Merged {
        enVertexBuffer* vb = nullptr;
        enIndexBuffer* ib = nullptr;
        std::vector<unsigned char> key;
        uint64_t hash = 0;
        uint32_t drawnIn = 0;
    };
    // The end of the run of groups from `first` that differ from it only in
    // their geometry (buffers of one vertex type, ranges), in queue order;
    // particle layers also in the world they are sorted at.
    uint32_t mergeRun(int q, uint32_t first) const;
    uint32_t mergeRun(enShadingGroup* const* groups, uint32_t count, uint32_t first) const;
    // Groups [first, end) of the queue as one group over kept buffers, in
    // *out; false (nothing made) when the buffers cannot be had.
    bool mergedGroup(int q, uint32_t first, uint32_t end, enShadingGroup* out);
    // The groups as one group over kept buffers, each group's first
    // leading[i] triangles (all without leading) before every other.
    bool mergeGroups(enShadingGroup* const* groups, const uint32_t* leading, uint32_t count, enShadingGroup* out);
    // Writes the groups into the slot's buffers in order, each group's
    // first leading[i] triangles (all without leading) before every other.
    bool writeMerged(enShadingGroup* const* groups, const uint32_t* leading, uint32_t count, uint32_t vertices,
                     uint32_t indices, uint32_t vbType, Merged* slot);
    // The kept slot written from batchKey (whose hash is given), else one
    // to write (*fresh set); null when none can be had.
    Merged* mergedSlot(uint64_t hash, bool* fresh);
    // The slot's buffers, made or grown to hold the counts; its key cleared.
    bool reserveMerged(uint32_t vertices, uint32_t indices, uint32_t vbType, Merged* slot);
    void releaseMerged();
    // *out is head drawn from the kept buffers' first vertices and indices.
    static void overKeptBuffers(const enShadingGroup& head, enVertexBuffer* vb, enIndexBuffer* ib,
                                uint32_t vertices, uint32_t indices, enShadingGroup* out);
    // Lets go of kept buffer pairs.
    template <class Kept>
    static void releaseKept(std::vector<Kept>& kept)
    {
        for (Kept& k : kept) {
            SAFE_RELEASE(k.vb);
            SAFE_RELEASE(k.ib);
        }
        kept.clear();
    }
    // Makes or grows a kept buffer pair for a run (a vertex buffer of the
    // type); false when it cannot be had.
    static bool keptBuffers(enResourceManager* rm, uint32_t vbType, uint32_t vertices, uint32_t indices,
                            enVertexBuffer** vb, enIndexBuffer** ib);
    // The group's indices moved onto its vertices at `base` of a run's
    // buffer; the end of what was written.
    static uint16_t* copyIndices(const enShadingGroup& g, uint32_t base, uint16_t* out);
    // Indices [begin, end) of the group's, moved to start at base.
    static uint16_t* copyIndices(const enShadingGroup& g, uint32_t base, uint32_t begin, uint32_t end, uint16_t* out);
    // Before the frame's world: where queue 8's screen pictures will be
    // opaque, the depth is written, so the world's pixels under them fail
    // the depth test instead of being shaded and then painted over.
    void maskUnderOpaqueWindows();
    // A land patch as it is drawn this frame: its lighting texture (lit:
    // more than the clear grey), its level triangles (they lead its list)
    // and whether it is drawn with others.
    struct LandDraw {
        enShadingGroup* g = nullptr;
        const enMapPatch* patch = nullptr;
        enTexture* lighting = nullptr;
        bool lit = false;
        bool program = false;
        bool together = false;
        // The patch reaches into the fog (false: wholly nearer than its start).
        bool fogged = true;
        uint32_t level = 0;
        // Where the lit patch's list was ordered by its lighting's marks:
        // the level and steep triangles under them, then those under the
        // clear grey alone.
        bool ordered = false;
        unsigned runs[4] = {0, 0, 0, 0};
    };
    void drawTerrain();
    void cullLand();
    // The patch's lighting texture and program, set on its group.
    LandDraw landDraw(enShadingGroup* g, enTexture* own) const;
    // Whether the patch can be drawn with the others like head (none: the
    // first); sets p.together.
    bool landMergeable(LandDraw& p, const enShadingGroup* head) const;
    static void bindLandLighting(enDevice* d, enTexture* lighting);
    void orderByLighting(LandDraw& p);
    void drawPatch(enDevice* d, const LandDraw& p);
    // The patches as a few draws; false (nothing drawn) when the buffers
    // of one run of them cannot be had.
    bool drawLandTogether(enDevice* d, const std::vector<LandDraw>& patches);
    static bool keepLandOrder(std::vector<const LandDraw*>& run, std::vector<uint32_t>& order, uint32_t* steady);
    bool landRun(const LandDraw* const* first, const LandDraw* const* end, enShadingGroup* out, uint32_t* level);
    void drawWater(int q);
    // Takes out of queues 3 and 4 the surfaces the view cannot show.
    void cullWater();
    // The water's land lighting multiplied over it; with castersOnly just
    // the map's patches with a caster over the sea (the reflective sea's
    // pass: a shadow there is worth its draw).
    void drawWaterLighting(int q, bool castersOnly);
    // The reflective sea's programs on the group.
    void prepareReflectiveWater(enShadingGroup* g);
    // The group into waterItems: whole, or as its blocks without any glint
    // (bPartedWater) and the rest, each with its program, less the blocks
    // out of the view (bCullWater).
    void partWaterByGlints(enShadingGroup* g);
    void drawReflectiveWater(enShadingGroup* g);
    void resetCount(int q, bool uiOnly);
    void syncUiOnly();
    void retainQueues();
    void releaseRetained();
    bool isRetained(const enShadingGroup* group) const;

    enShadingGroup** pQueues[QUEUES] = {};
    uint32_t nCount[QUEUES] = {};
    uint32_t nCapacity[QUEUES] = {};
    // Copies of the groups queues 0 to 8 held when the UI-only mode began,
    // with references to their resources, so that they stay valid while
    // the mode lasts whatever happens to the drawables.
    std::vector<std::unique_ptr<Retained>> retained;
    // The buffers of the runs drawn as one, kept for the next frames with
    // what each was written from (its key) and the frame that last drew it:
    // a run drawn again from the same groups, as the forest is every frame
    // and the surf in the reflection and the frame, is not written again.
    std::vector<enVertexBuffer*> batchVertices;
    std::vector<enIndexBuffer*> batchIndices;
    std::vector<std::vector<unsigned char>> batchKeys;
    std::vector<uint64_t> batchKeyHashes;
    std::vector<uint32_t> batchDrawnIn;
    std::vector<unsigned char> batchKey;
    uint32_t nBatchFrame = 1;
    std::vector<Merged> merged;
    // The casters of the patch being drawn, in queue order.
    std::vector<enShadingGroup*> patchCasters;
    std::vector<CasterBuffers> casterBuffers;
    int casterColumn = 0, casterRow = 0;
    D3DXMATRIX casterViewProjection{}, casterFromClip{}, casterPalette{};
    std::vector<D3DXMATRIX> casterToWorld;
    // The sides of the texture each vertex of a caster lies beyond.
    std::vector<uint8_t> casterSides;
    bool bHolding = false;
    bool bWorldHidden = false;
    // CoverScreen this frame, and queue 8's count then.
    bool bCovered = false;
    uint32_t nCoveredGroups = 0;
    // Land-lighting textures last left holding only the clear grey: the
    // device texture's creation number and the device's reset count then.
    struct LightingBlank {
        uint64_t texture = 0;
        int resets = 0;
    };
    LightingBlank lightingBlank[10];
    // The land patches' own lighting textures, by column and row: the
    // texture and its size, the casters' key it holds (0: none to keep),
    // the device texture's creation and the device's resets then.
    struct OwnLighting {
        enTexture* texture = nullptr;
        unsigned long columns = 0, rows = 0;
        uint64_t key = 0;
        // The casters' shape and places when drawn, and the frame.
        uint64_t shape = 0;
        std::vector<float> places;
        uint64_t drawnFrame = 0;
        uint64_t creation = 0;
        int resets = 0;
        bool used = false;
        // Where the picture may differ from the clear grey (x0, z0, x1, z1
        // in world units, widened by the read's reach), when known.
        bool bounded = false;
        std::vector<float> marks;
    };
    std::map<std::pair<int, int>, OwnLighting> ownLighting;
    std::map<std::pair<int, int>, OwnLighting> ownWaterLighting;
    // Whether this frame draws the reflection: what it was drawn from last
    // (camera, projection, viewport, texture, device resets, map), and
    // whether the frame before left it.
    bool reflectionDue();
    std::vector<unsigned char> reflectionView;
    bool bReflectionKept = false;
    enTexture* prepareOwnLighting(int column, int row, int forTerrain);
    enTexture* ownLightingTexture(OwnLighting& own, unsigned long columns, unsigned long rows);
    // Own lighting textures a patch let go of (it left the view, or needs
    // another size), kept for the next patch that needs one of their size:
    // a moving camera or ship would otherwise make one a frame.
    struct SpareLighting {
        enTexture* texture = nullptr;
        unsigned long columns = 0, rows = 0;
    };
    static const size_t MOST_SPARE_LIGHTING = 8;
    std::vector<SpareLighting> spareLighting;
    void spareOwnLighting(OwnLighting& own);
    std::vector<enTexture*> ownLightingOfPatches;
    // The sea's patches' own lighting, drawn before the land with the
    // land's: the sea's draws then need no switch of target.
    std::vector<std::pair<enShadingGroup*, enTexture*>> ownLightingOfWater;
    // The reflective water's draws of a queue and the parts made for them.
    std::vector<enShadingGroup*> waterItems;
    std::vector<enShadingGroup> waterParts;
    std::vector<uint8_t> glintBlocks;
    void prepareOwnWaterLightingAhead();
    std::vector<LandDraw> landDraws;
    // The patches of the opaque and the blended merged land in the order
    // their kept buffers were written.
    std::vector<uint32_t> landOrder[2];
    // Frames in a row each has had the same patches.
    uint32_t landSteady[2] = {0, 0};
    // The eye's distance to the patch's centre on the land.
    static float patchDistance(enMap* map, int column, int row);
    // Frames with land lighting so far, and the patches drawn again in this
    // one only because their casters changed pose.
    uint64_t nLightingFrame = 0;
    uint32_t nPosedRedraws = 0;
};

// Set by apiDrawScene while a pass draws: 1 in the reflection pass.
extern int g_isReflection;

} // namespace Windows
