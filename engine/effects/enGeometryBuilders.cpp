/*
 * Builds vertex and index lists in memory from outlines, marker entries, river banks, box corners
 * and ring sizes. Outlines go through stripPoints, which gives each point an inner edge, an outer
 * edge and a side vector. Border strips use these as they come, while surf passes them through
 * roundedSurf and then adds surfAlong's texture run and surfEnd's end directions.
 * enBuildSurfLevels joins three such surf meshes into one, and enBuildRiver lays each of its quads
 * with generateGridFromQuad. Results are returned by value and nothing is kept between calls; the
 * engine's map is read only through fallLevelOfMap.
 */
#include "engine/effects/enGeometryBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"

namespace Windows {

namespace {

const D3DXVECTOR3 UP(0, 1, 0);

// A zero vector comes back as zero instead of dividing by zero, so two coincident outline points
// give a zero side and a strip with no width there.
D3DXVECTOR3 normalized(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? D3DXVECTOR3(v.x / length, v.y / length, v.z / length) : D3DXVECTOR3(0, 0, 0);
}

// The inner and outer edge points of one outline point.
struct StripPoint {
    D3DXVECTOR3 Inner, Outer, Side;
};

// Borders take the central difference of the neighbours, surfs the forward
// one; a missing neighbour stands at the point itself.
std::vector<StripPoint> stripPoints(const std::list<D3DXVECTOR3>& outline, float innerOffset, float width,
                                    bool followLand, float heightOffset, const enGroundLevel& ground, bool surf)
{
    const std::vector<D3DXVECTOR3> p(outline.begin(), outline.end());
    const size_t n = p.size();
    std::vector<StripPoint> out(n);
    for (size_t i = 0; i < n; ++i) {
        const D3DXVECTOR3& before = i > 0 ? p[i - 1] : p[i];
        const D3DXVECTOR3& after = i + 1 < n ? p[i + 1] : p[i];
        const D3DXVECTOR3 d = normalized(surf ? p[i] - after : before - after);
        // The side is d turned a quarter in the ground plane. A border running along +x has d =
        // (-1, 0, 0), so its side is (0, 0, -1), and a positive width extends towards -z.
        const D3DXVECTOR3 s(-d.z, 0, d.x);
        StripPoint& q = out[i];
        q.Side = s;
        q.Inner = p[i] + s * innerOffset;
        q.Outer = q.Inner + s * width;
        // Each edge asks for the ground at its own shifted x and z, so a strip can tilt across a
        // slope. Without followLand or a ground function both edges take the outline point's
        // height and the strip is level across.
        q.Inner.y = heightOffset + (followLand && ground ? ground(q.Inner.x, q.Inner.z) : p[i].y);
        q.Outer.y = heightOffset + (followLand && ground ? ground(q.Outer.x, q.Outer.z) : p[i].y);
    }
    return out;
}

// The six indices of the quad at vertex base b, as strips and markers lay them.
void stripQuadIndices(std::vector<uint32_t>& out, uint32_t b)
{
    // Expects b and b + 1 on one edge of the quad and b + 2 and b + 3 on the opposite one, in the
    // same order. Base 4 gives the triangles 5, 4, 6 and 5, 6, 7. A caller that pushes its
    // vertices in another order needs its own indices, as enBuildRing does.
    const uint32_t quad[6] = {b + 1, b, b + 2, b + 1, b + 2, b + 3};
    out.insert(out.end(), std::begin(quad), std::end(quad));
}

void setColour(enBorderMeshVertex& v, float r, float g, float b, float a)
{
    v.Colour[0] = r;
    v.Colour[1] = g;
    v.Colour[2] = b;
    v.Colour[3] = a;
}

enBorderMeshVertex borderVertex(const D3DXVECTOR3& p, float u, float v)
{
    enBorderMeshVertex out;
    out.Position = p;
    // Borders keep this colour as built. For rivers it is lost, because generateGridFromQuad
    // copies only position and texture coordinate from these vertices.
    setColour(out, 0.5f, 0.5f, 0.5f, 0.0f);
    out.u = u;
    out.v = v;
    return out;
}

// The surf band is moved off the coast along each point's side, so that
// neighbouring segments meet: at an inner point the mitre of its two
// segments' sides (lengthened to keep the band's distance from both, at
// most twice), at an end its one segment's side.
D3DXVECTOR3 surfSide(const std::vector<StripPoint>& q, size_t i)
{
    const size_t n = q.size();
    // A surf point's side belongs to the segment ahead of it. The last point has none ahead and
    // carries a zero side, so the end takes the side of point n - 2.
    if (i == 0 || i + 1 >= n)
        return q[i == 0 ? 0 : n - 2].Side;
    const D3DXVECTOR3 &before = q[i - 1].Side, &after = q[i].Side;
    const D3DXVECTOR3 mitre = normalized(before + after);
    // This is the cosine of half the turn between the two segments. For sides (0, 0, -1) and (1,
    // 0, 0) it is about 0.707, so the mitre is lengthened by 1.414 to (1, 0, -1), which still
    // reaches a distance of 1 along both sides.
    const float cosine = mitre.x * after.x + mitre.z * after.z;
    // When the outline doubles back the two sides nearly cancel and their sum has no usable
    // direction, so the following segment's side stands in.
    if (cosine < 0.01f)
        return after;
    return mitre * (1.0f / std::max(cosine, 0.5f));
}

// Only the band's two ends are drawn out along the coast; inner points
// stay where both their segments put them.
D3DXVECTOR3 surfEnd(const std::vector<StripPoint>& q, size_t i)
{
    // Needs at least two points, because it reads the neighbour of either end. Both directions
    // point away from the band, out past its ends.
    const size_t n = q.size();
    if (i == 0)
        return normalized(q[0].Inner - q[1].Inner);
    if (i + 1 == n)
        return normalized(q[n - 1].Inner - q[n - 2].Inner);
    return D3DXVECTOR3(0, 0, 0);
}

// The band's points with the corners cut `rounds` times (each segment's
// quarter points kept, the two ends where they were), each side the mitre
// its neighbours gave it: the points and sides mix alike, so wherever the
// surf program moves the band it is the rounded band of the coast's own
// corners, never folded back on a corner's inner side.
std::vector<StripPoint> roundedSurf(const std::vector<StripPoint>& line, int rounds)
{
    std::vector<StripPoint> q = line;
    // The mitres are read from the untouched input and written to the copy. Reading from q would
    // mix a mitre already stored at i - 1 with the plain segment side at i.
    for (size_t i = 0; i < q.size(); ++i)
        q[i].Side = surfSide(line, i);
    // A band of two points has no corner to cut and is returned with its points unchanged whatever
    // the number of rounds.
    for (int round = 0; round < rounds && q.size() > 2; ++round) {
        std::vector<StripPoint> cut{q.front()};
        auto mix = [](const StripPoint& a, const StripPoint& b, float t) {
            return StripPoint{a.Inner * (1 - t) + b.Inner * t, a.Outer * (1 - t) + b.Outer * t,
                              a.Side * (1 - t) + b.Side * t};
        };
        // A segment from 0 to 8 leaves points at 2 and 6, and its old corners drop out unless they
        // are the band's ends. With the two ends put back, n points become 2n: 3, then 6, then 12.
        for (size_t i = 0; i + 1 < q.size(); ++i) {
            cut.push_back(mix(q[i], q[i + 1], 0.25f));
            cut.push_back(mix(q[i], q[i + 1], 0.75f));
        }
        cut.push_back(q.back());
        q = std::move(cut);
    }
    return q;
}

// The texture's v along the whole outline, 0 to 1 by length, so that the
// foam fades at the band's ends only.
std::vector<float> surfAlong(const std::vector<StripPoint>& q)
{
    // Needs two or more points: back() must exist and the fallback divides by size - 1. Lengths
    // are measured on the inner edge and in the ground plane, so height does not stretch the
    // texture. Steps of 3 and 1 give 0, 0.75 and 1.
    std::vector<float> along(q.size(), 0.0f);
    for (size_t i = 1; i < q.size(); ++i) {
        const D3DXVECTOR3 step = q[i].Inner - q[i - 1].Inner;
        along[i] = along[i - 1] + std::sqrt(step.x * step.x + step.z * step.z);
    }
    const float total = along.back();
    // When every inner point falls on the same spot the total is zero, and v is spread evenly by
    // index instead.
    for (size_t i = 0; i < q.size(); ++i)
        along[i] = total > 0.0f ? along[i] / total : float(i) / float(q.size() - 1);
    return along;
}

// Stands in as the ground function for the generateGridFromQuad overload that takes none, and
// answers 0 when the engine has no current map.
float fallLevelOfMap(float x, float z)
{
    const enMap* map = enEngine::currentMap();
    return map ? map->getFallLevel(x, z, nullptr, nullptr) : 0.0f;
}

} // namespace

enBuiltMesh<enBorderMeshVertex> enBuildBorderStrips(const enOutlines& outlines, float innerOffset, float width,
                                                    bool followLand, float heightOffset,
                                                    const enGroundLevel& ground)
{
    enBuiltMesh<enBorderMeshVertex> mesh;
    for (const std::list<D3DXVECTOR3>& outline : outlines) {
        const std::vector<StripPoint> q =
            stripPoints(outline, innerOffset, width, followLand, heightOffset, ground, false);
        // Segments share no vertices: v runs 0 to 1 on each one, so a joint needs both v = 1 and v
        // = 0. Groups of four are also what enGeometryEffect::changeVertexMaterialColor counts on
        // when it alternates two colours. Writing k + 1 < size avoids the wrap that size - 1 would
        // give for an empty outline.
        for (size_t k = 0; k + 1 < q.size(); ++k) {
            // The indices go in before the vertices, while the vertex count still equals the base
            // of the new quad.
            stripQuadIndices(mesh.Indices, uint32_t(mesh.Vertices.size()));
            mesh.Vertices.push_back(borderVertex(q[k].Inner, 1, 0));
            mesh.Vertices.push_back(borderVertex(q[k].Outer, 0, 0));
            mesh.Vertices.push_back(borderVertex(q[k + 1].Inner, 1, 1));
            mesh.Vertices.push_back(borderVertex(q[k + 1].Outer, 0, 1));
        }
    }
    return mesh;
}

enBuiltMesh<enSurfVertex> enBuildSurfStrips(const enOutlines& outlines, float innerOffset, float width,
                                            bool followLand, float heightOffset, const enGroundLevel& ground,
                                            int rounds)
{
    enBuiltMesh<enSurfVertex> mesh;
    for (const std::list<D3DXVECTOR3>& outline : outlines) {
        const std::vector<StripPoint> q = roundedSurf(
            stripPoints(outline, innerOffset, width, followLand, heightOffset, ground, true), rounds);
        // surfAlong and surfEnd both need two points, so shorter outlines have to be dropped
        // before they are called.
        if (q.size() < 2)
            continue;
        const std::vector<float> along = surfAlong(q);
        const uint32_t first = uint32_t(mesh.Vertices.size());
        for (size_t k = 0; k < q.size(); ++k) {
            // Neighbouring quads share the two vertices of the point between them, so the base
            // advances by 2, not 4. The quad opened at point k also uses the vertices that the
            // next pass adds, which is why the last point opens none. Twelve points give 24
            // vertices and 66 indices.
            if (k + 1 < q.size())
                stripQuadIndices(mesh.Indices, first + uint32_t(2 * k));
            const struct {
                const D3DXVECTOR3& at;
                float u, edge;
            } sides[2] = {{q[k].Inner, 1, 0}, {q[k].Outer, 0, 1}};
            for (const auto& c : sides) {
                enSurfVertex v;
                v.Position = c.at;
                v.Side = q[k].Side;
                v.u = c.u;
                v.v = along[k];
                v.Edge = c.edge;
                v.EdgeDirection = surfEnd(q, k);
                mesh.Vertices.push_back(v);
            }
        }
    }
    return mesh;
}

enSurfLevels enBuildSurfLevels(const enOutlines& outlines, float innerOffset, float width, bool followLand,
                               float heightOffset, const enGroundLevel& ground)
{
    enSurfLevels out;
    for (int level = 0; level < enSurfLevels::COUNT; ++level) {
        // The rounds fall as the level rises: 2, 1, 0. An outline of three points gives bands of
        // 24, 12 and 6 vertices, so the levels start at vertices 0, 24 and 36 and at indices 0, 66
        // and 96.
        const enBuiltMesh<enSurfVertex> band = enBuildSurfStrips(
            outlines, innerOffset, width, followLand, heightOffset, ground, enSurfLevels::COUNT - 1 - level);
        enSurfLevels::Range& r = out.Levels[level];
        r.FirstVertex = uint32_t(out.Mesh.Vertices.size());
        r.Vertices = uint32_t(band.Vertices.size());
        r.FirstIndex = uint32_t(out.Mesh.Indices.size());
        r.Indices = uint32_t(band.Indices.size());
        out.Mesh.Vertices.insert(out.Mesh.Vertices.end(), band.Vertices.begin(), band.Vertices.end());
        // Each band numbers its vertices from zero, so its indices are shifted by the vertices
        // already in the joined mesh.
        for (uint32_t index : band.Indices)
            out.Mesh.Indices.push_back(r.FirstVertex + index);
    }
    // Exactly 65536 vertices still pass, since the highest index is then 65535. Past that the
    // ranges are reset along with the mesh, so no level points into vertices that are gone.
    if (out.Mesh.Vertices.size() > EN_MAX_INDEXED_VERTICES) {
        out = enSurfLevels{};
        out.Mesh.TooLarge = true;
    }
    return out;
}

enBuiltMesh<enBorderMeshVertex> enBuildTerritoryMarkers(const std::list<enSimpleEffectsContainerData>& entries,
                                                        float size, bool followLand, float heightOffset,
                                                        const enGroundLevel& ground)
{
    enBuiltMesh<enBorderMeshVertex> mesh;
    const float h = size / 2;
    for (const enSimpleEffectsContainerData& e : entries) {
        stripQuadIndices(mesh.Indices, uint32_t(mesh.Vertices.size()));
        // The corner order, both at -h and then both at +h, is the one stripQuadIndices expects.
        // Each corner takes its own ground height when followLand is set, so a marker can bend
        // over uneven land.
        const struct {
            float dx, dz, u, v;
        } corners[4] = {{-h, h, 0.05f, 0.05f}, {-h, -h, 0.05f, 0.95f}, {h, h, 0.95f, 0.05f}, {h, -h, 0.95f, 0.95f}};
        for (const auto& c : corners) {
            enBorderMeshVertex v;
            const float x = e.Position.x + c.dx, z = e.Position.z + c.dz;
            v.Position = D3DXVECTOR3(x, heightOffset + (followLand && ground ? ground(x, z) : e.Position.y), z);
            setColour(v, e.Colour[0], e.Colour[1], e.Colour[2], e.Colour[3]);
            v.u = c.u;
            v.v = c.v;
            mesh.Vertices.push_back(v);
        }
    }
    return mesh;
}

enBuiltMesh<enBorderMeshVertex> enBuildRing(float radius, float width, float segmentLength, const float colour[4])
{
    enBuiltMesh<enBorderMeshVertex> mesh;
    // A segment length of zero (or below) lays no segments rather than
    // dividing by it; a count past what 16-bit indices reach is not built.
    if (!(segmentLength > 0.0f))
        return mesh;
    // Rounding down makes segments slightly longer than asked: radius 10 and length 1 give 62
    // segments of about 1.013. The negated test below also turns away a count that is not a
    // number.
    const double count = std::floor(2.0 * M_PI * double(radius) / double(segmentLength));
    if (!(count >= 1.0))
        return mesh;
    // Checked while the count is still a double, before the conversion to unsigned, which a huge
    // value would not fit. The limit is 16384 segments.
    if (count * 4.0 > double(EN_MAX_INDEXED_VERTICES)) {
        mesh.TooLarge = true;
        return mesh;
    }
    const unsigned n = unsigned(count);
    const float outer = radius + width;
    mesh.Vertices.reserve(4 * size_t(n));
    mesh.Indices.reserve(6 * size_t(n));
    for (unsigned i = 0; i < n; ++i) {
        // The end angle of one segment is calculated just like the start of the next, so their
        // joints meet without a gap.
        const float a0 = float(i * 2.0 * M_PI / n), a1 = float((i + 1) * 2.0 * M_PI / n);
        const struct {
            float angle, r, u, v;
        } corners[4] = {{a0, radius, 0, 0}, {a0, outer, 1, 0}, {a1, outer, 1, 1}, {a1, radius, 0, 1}};
        for (const auto& c : corners) {
            enBorderMeshVertex v;
            v.Position = D3DXVECTOR3(std::cos(c.angle) * c.r, 0, std::sin(c.angle) * c.r);
            setColour(v, colour[0], colour[1], colour[2], colour[3]);
            v.u = c.u;
            v.v = c.v;
            mesh.Vertices.push_back(v);
        }
        const uint32_t b = 4 * i;
        // The corners here run round the quad, inner, outer, outer, inner, so stripQuadIndices
        // would join the wrong ones. With a positive width the triangles turn the same way as
        // those of strips and markers.
        const uint32_t quad[6] = {b, b + 2, b + 1, b, b + 3, b + 2};
        mesh.Indices.insert(mesh.Indices.end(), std::begin(quad), std::end(quad));
    }
    return mesh;
}

void enBoxCorners(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi, D3DXVECTOR3 out[8])
{
    const float x[4] = {hi.x, hi.x, lo.x, lo.x};
    const float z[4] = {hi.z, lo.z, lo.z, hi.z};
    // Corner i + 4 lies straight below corner i, and the index list in enBuildBox relies on that
    // pairing.
    for (int i = 0; i < 4; ++i) {
        out[i] = D3DXVECTOR3(x[i], hi.y, z[i]);
        out[i + 4] = D3DXVECTOR3(x[i], lo.y, z[i]);
    }
}

enBuiltMesh<enBorderMeshVertex> enBuildBox(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
{
    enBuiltMesh<enBorderMeshVertex> mesh;
    D3DXVECTOR3 corners[8];
    enBoxCorners(lo, hi, corners);
    for (const D3DXVECTOR3& c : corners) {
        enBorderMeshVertex v;
        v.Position = c;
        setColour(v, 1, 1, 1, 0.5f);
        mesh.Vertices.push_back(v);
    }
    // The order is top, four walls, bottom. The bottom runs 4, 7, 6 against the top's 0, 1, 2, so
    // that it faces down while the top faces up. Eight vertices are enough because the faces share
    // their corners.
    mesh.Indices = {0, 1, 2, 0, 2, 3, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2,
                    2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0, 4, 7, 6, 4, 6, 5};
    return mesh;
}

enBuiltMesh<enBorderMeshVertex> enBuildRiver(const std::vector<D3DXVECTOR3>& left,
                                             const std::vector<D3DXVECTOR3>& right, const enGroundLevel& ground)
{
    enBuiltMesh<enBorderMeshVertex> mesh;
    const size_t m = left.size();
    // Three points a side give two quads and so eight vertices, the fewest that the alpha loops at
    // the end can index without leaving the array.
    if (m < 3 || right.size() != m)
        return mesh;
    const size_t quads = m - 1;
    if (quads * 4 > EN_MAX_INDEXED_VERTICES) {
        mesh.TooLarge = true;
        return mesh;
    }
    // Both arrays get their full size first, because generateGridFromQuad writes through raw
    // pointers and cannot grow them.
    mesh.Vertices.resize(quads * 4);
    std::vector<uint16_t> indices(quads * 6);
    for (size_t i = 0; i < quads; ++i) {
        enBorderMeshVertex quad[4] = {borderVertex(left[i], 0, 0), borderVertex(right[i], 1, 0),
                                      borderVertex(left[i + 1], 0, 1), borderVertex(right[i + 1], 1, 1)};
        // A grid of one cell gives four vertices and six indices per quad. The banks' own heights
        // are not used: the grid puts each vertex 1.0 above the ground.
        generateGridFromQuad(quad, &mesh.Vertices[4 * i], EN_VB_TYPE(EN_VB_BORDERMESH), &indices[6 * i],
                             EN_IB_TYPE(0), (unsigned long)(4 * i), 1, 1, ground);
        for (size_t k = 4 * i; k < 4 * i + 4; ++k) {
            mesh.Vertices[k].Normal = UP;
            setColour(mesh.Vertices[k], 0.5f, 0.5f, 0.5f, 1.0f);
        }
    }
    // Fade out over the last two quads, then in over the first two; where
    // they overlap the fade-in is written last.
    const size_t count = mesh.Vertices.size();
    for (int k = 0; k < 8; ++k)
        mesh.Vertices[count - 8 + size_t(k)].Colour[3] = float(1 - k / 2);
    for (int k = 0; k < 8; ++k)
        mesh.Vertices[size_t(k)].Colour[3] = float(k / 2);
    mesh.Indices.assign(indices.begin(), indices.end());
    return mesh;
}

void generateGridFromQuad(const void* quad, void* vertices, EN_VB_TYPE vertexType, void* indices,
                          EN_IB_TYPE indexType, unsigned long baseIndex, unsigned long rows, unsigned long columns)
{
    generateGridFromQuad(quad, vertices, vertexType, indices, indexType, baseIndex, rows, columns, fallLevelOfMap);
}

void generateGridFromQuad(const void* quad, void* vertices, EN_VB_TYPE vertexType, void* indices, EN_IB_TYPE,
                          unsigned long baseIndex, unsigned long rows, unsigned long columns,
                          const enGroundLevel& ground)
{
    if (!quad || !vertices || !indices || rows == 0 || columns == 0 || vertexType >= EN_VB_TYPE_COUNT)
        return;
    // Stride and offsets come from the layout table, so one routine serves different vertex
    // layouts. Whatever else a vertex holds, such as colour or normal, is left for the caller to
    // fill.
    const enBufferUsage& layout = enVertexBuffer::UsageSpecifiers[vertexType];
    const size_t stride = layout.stride, at = layout.positionOffset, uvAt = layout.texCoordOffset;
    const auto* in = static_cast<const unsigned char*>(quad);
    auto* out = static_cast<unsigned char*>(vertices);
    float c[4][5]; // x, y, z, u, v of each corner
    for (int k = 0; k < 4; ++k) {
        std::memcpy(c[k], in + k * stride + at, 3 * sizeof(float));
        std::memcpy(c[k] + 3, in + k * stride + uvAt, 2 * sizeof(float));
    }
    for (unsigned long i = 0; i <= rows; ++i) {
        const float t = float(i) / float(rows);
        float left[5], step[5];
        for (int e = 0; e < 5; ++e) {
            // Corners 0 and 1 are the left and right of the first row, 2 and 3 those of the last.
            // Each row first finds its two ends at t, then walks between them in equal steps.
            left[e] = c[0][e] + (c[2][e] - c[0][e]) * t;
            const float right = c[1][e] + (c[3][e] - c[1][e]) * t;
            step[e] = (right - left[e]) / float(columns);
        }
        for (unsigned long j = 0; j <= columns; ++j) {
            float v[5];
            for (int e = 0; e < 5; ++e)
                v[e] = left[e] + step[e] * float(j);
            // The interpolated height is thrown away, and the ground is asked at the interpolated
            // x and z. With an empty function the grid lies flat at 1.0.
            v[1] = (ground ? ground(v[0], v[2]) : 0.0f) + 1.0f;
            unsigned char* vertex = out + (i * (columns + 1) + j) * stride;
            std::memcpy(vertex + at, v, 3 * sizeof(float));
            std::memcpy(vertex + uvAt, v + 3, 2 * sizeof(float));
        }
    }
    auto* index = static_cast<uint16_t*>(indices);
    for (unsigned long q = 0; q < rows * columns; ++q) {
        // A row holds one more vertex than it has cells, and q / columns skips that extra one for
        // each row passed. With base 0 and 2 columns, cell 2 has h = 3 and g = 5, giving 3, 6, 7
        // and 3, 7, 4.
        const unsigned long h = baseIndex + q + q / columns, g = h + columns;
        // The casts cut to 16 bits, so the caller must keep the highest index within 65535;
        // enBuildRiver checks its size before calling.
        const uint16_t cell[6] = {uint16_t(h), uint16_t(g + 1), uint16_t(g + 2),
                                  uint16_t(h), uint16_t(g + 2), uint16_t(h + 1)};
        std::memcpy(index + q * 6, cell, sizeof cell);
    }
}

void enSideColour(int side, float out[4])
{
    // Alpha stays 0 for every side, and any value other than 1 or 2 gives the grey.
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (side == 1)
        out[0] = 1.0f;
    else if (side == 2)
        out[1] = 1.0f;
    else
        out[0] = out[1] = out[2] = 0.4f;
}

} // namespace Windows
