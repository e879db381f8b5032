/*
 * Models low-detail solids, thins them and writes them as mesh files. Painter holds the current
 * frame, scale, swatch and bone, which must be set before a shape is drawn; the shapes come down
 * to loft, quad and tri, which append vertices and 16-bit indices to its mesh. The finished mesh
 * can go through clustered or reduced, with strayBetween telling how far the result moved, and
 * then to one of the file writers. A vertex carries no colour, just a uv into one swatch of the
 * picture paletteTexture paints, so the two must agree on the swatch layout.
 */
#include "tools/assetgen/ModelKit.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "tools/assetgen/MeshGen.h"
#include "tools/texgen/TexGen.h"

namespace assetgen {

namespace {

const float PI = 3.14159265f;
const uint32_t NONE = 0xFFFFFFFFu;
const unsigned MAX_DRAWN = 22;
// The palette is 64 texels square in swatches of 8, which makes 8 rows of 8 swatches.
const int PALETTE = 64, SWATCH = 8;

V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator*(V3 a, float k)
{
    return {a.x * k, a.y * k, a.z * k};
}
float dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A vector of almost no length comes back as straight up, so flat triangles and unset axes give a
// usable direction instead of a division by zero.
V3 normalized(V3 a)
{
    const float l = std::sqrt(dot(a, a));
    return l > 1e-6f ? a * (1.0f / l) : V3{0, 1, 0};
}

// A point of a loft ring: the axis frame's across and up directions.
void axisFrame(int axis, V3& along, V3& across, V3& up)
{
    if (axis == 0) {
        along = {1, 0, 0}, across = {0, 0, 1}, up = {0, 1, 0};
    } else if (axis == 1) {
        along = {0, 1, 0}, across = {1, 0, 0}, up = {0, 0, 1};
    } else {
        along = {0, 0, 1}, across = {1, 0, 0}, up = {0, 1, 0};
    }
}

} // namespace

// Replaces the frame rather than adding to the last one. Roll acts first, then pitch, then yaw: a
// yaw of 90 degrees takes +z to +x, and a positive pitch tips +z downwards.
void Painter::frame(V3 origin, float yaw, float pitch, float roll)
{
    o = origin;
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch),
                cr = std::cos(roll), sr = std::sin(roll);
    // R = Ry(yaw) * Rx(pitch) * Rz(roll), applied to column vectors.
    const float rz[9] = {cr, -sr, 0, sr, cr, 0, 0, 0, 1};
    const float rx[9] = {1, 0, 0, 0, cp, -sp, 0, sp, cp};
    const float ry[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
    float t[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[i * 3 + j] = rx[i * 3 + 0] * rz[0 * 3 + j] + rx[i * 3 + 1] * rz[1 * 3 + j] + rx[i * 3 + 2] * rz[2 * 3 + j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = ry[i * 3 + 0] * t[0 * 3 + j] + ry[i * 3 + 1] * t[1 * 3 + j] + ry[i * 3 + 2] * t[2 * 3 + j];
}

V3 Painter::turn(V3 n) const
{
    return {r[0] * n.x + r[1] * n.y + r[2] * n.z, r[3] * n.x + r[4] * n.y + r[5] * n.z,
            r[6] * n.x + r[7] * n.y + r[8] * n.z};
}

V3 Painter::place(V3 p) const
{
    // The scale comes last, so it stretches the frame's origin as well as the shape. Directions go
    // through turn alone.
    return (turn(p) + o) * scale;
}

// Takes a point already placed and a normal already turned; calling it with local values would
// skip the frame.
void Painter::vertex(V3 p, V3 n, float u, float v)
{
    const int sx = swatch % 8, sy = swatch / 8;
    // The uv keeps one texel clear of the swatch's border, so filtering does not pick up the
    // neighbour's colour. Swatch 9 covers texels 8 to 16, and u from 0 to 1 runs from 9 / 64 to 15
    // / 64.
    const float uu = (float(sx * SWATCH) + 1.0f + u * float(SWATCH - 2)) / float(PALETTE);
    const float vv = (float(sy * SWATCH) + 1.0f + v * float(SWATCH - 2)) / float(PALETTE);
    for (float f : {p.x, p.y, p.z, n.x, n.y, n.z, uu, vv})
        m.words.push_back(f);
    // The extra word makes a vertex 9 floats long instead of 8; the functions below choose their
    // stride by the same flag.
    if (m.skinned)
        m.words.push_back(float(4 * bone));
}

void Painter::tri(V3 a, V3 b, V3 c, V3 outward)
{
    a = place(a), b = place(b), c = place(c);
    V3 n = cross(b - a, c - a);
    // Callers may give the corners in either order: outward decides. It is turned but not moved,
    // since the edges are already in placed space, and swapping two corners reverses the winding
    // along with the normal.
    if (dot(n, turn(outward)) < 0.0f) {
        std::swap(b, c);
        n = n * -1.0f;
    }
    n = normalized(n);
    // Indices are 16 bits wide, so a mesh must stay within 65536 vertices or base wraps round to
    // the first ones.
    const uint16_t base = uint16_t(m.vertexCount());
    vertex(a, n, 0, 0);
    vertex(b, n, 1, 0);
    vertex(c, n, 0.5f, 1);
    for (int k = 0; k < 3; ++k)
        m.indices.push_back(uint16_t(base + k));
}

void Painter::quad(V3 a, V3 b, V3 c, V3 d, V3 outward)
{
    a = place(a), b = place(b), c = place(c), d = place(d);
    V3 n = cross(b - a, c - a);
    // Where a ring shrinks to a point, a and b coincide and the first triangle has no area; the
    // second half then supplies the normal.
    if (dot(n, n) < 1e-10f)
        n = cross(c - a, d - a);
    const bool flip = dot(n, turn(outward)) < 0.0f;
    n = normalized(flip ? n * -1.0f : n);
    const uint16_t base = uint16_t(m.vertexCount());
    vertex(a, n, 0, 0);
    vertex(b, n, 1, 0);
    vertex(c, n, 1, 1);
    vertex(d, n, 0, 1);
    // Both orders split the quad along the diagonal from a to c; the second just runs each
    // triangle the other way.
    const int order[2][6] = {{0, 1, 2, 0, 2, 3}, {0, 2, 1, 0, 3, 2}};
    for (int k : order[flip ? 1 : 0])
        m.indices.push_back(uint16_t(base + k));
}

// Joins rings of points into a skin and closes its ends. In a ring, t is the place along the axis,
// w and h the half sizes, and dy a shift along up. Sides are cut to maxSides first; fewer than 3
// sides or 2 rings draw nothing.
void Painter::loft(V3 at, int axis, const std::vector<Ring>& rings, int sides, bool smooth, float phase)
{
    if (sides > maxSides)
        sides = maxSides;
    if (rings.size() < 2 || sides < 3)
        return;
    V3 along, across, up;
    axisFrame(axis, along, across, up);
    // Pushes the corners out so that the middle of a side, not its corner, lies at the ring's
    // size. With 4 sides the factor is 1.414, and a corner at 45 degrees lands on exactly w and h.
    const float corner = 1.0f / std::cos(PI / float(sides));
    auto point = [&](const Ring& ring, int s) {
        const float a = 2.0f * PI * (float(s) / float(sides) + phase);
        return at + along * ring.t + up * ring.dy + across * (ring.w * corner * std::cos(a)) +
               up * (ring.h * corner * std::sin(a));
    };
    auto centre = [&](const Ring& ring) { return at + along * ring.t + up * ring.dy; };
    // Rings may run towards smaller t; dir keeps the caps facing outwards then too.
    const float dir = rings.back().t >= rings.front().t ? 1.0f : -1.0f;
    if (!smooth) {
        for (size_t i = 0; i + 1 < rings.size(); ++i)
            for (int s = 0; s < sides; ++s) {
                const V3 a = point(rings[i], s), b = point(rings[i], s + 1), c = point(rings[i + 1], s + 1),
                         d = point(rings[i + 1], s);
                const V3 mid = (a + b + c + d) * 0.25f;
                // Outward is taken from the middle of the two rings to the middle of the face,
                // which holds for rings that differ in size or dy.
                quad(a, b, c, d, mid - (centre(rings[i]) + centre(rings[i + 1])) * 0.5f);
            }
    } else {
        // A grid of shared vertices; normals summed from the faces round them.
        const size_t n = rings.size();
        std::vector<V3> p(n * size_t(sides)), nn(n * size_t(sides), V3{});
        // Points are placed here, once, because the smooth branch calls vertex directly and does
        // not pass through quad.
        for (size_t i = 0; i < n; ++i)
            for (int s = 0; s < sides; ++s)
                p[i * size_t(sides) + size_t(s)] = place(point(rings[i], s));
        std::vector<int> tris;
        for (size_t i = 0; i + 1 < n; ++i)
            for (int s = 0; s < sides; ++s) {
                const int a = int(i * size_t(sides)) + s, b = int(i * size_t(sides)) + (s + 1) % sides,
                          c = int((i + 1) * size_t(sides)) + (s + 1) % sides, d = int((i + 1) * size_t(sides)) + s;
                // Both ends of this difference are placed, so the frame's origin cancels out and a
                // direction remains.
                const V3 out = (p[size_t(a)] + p[size_t(c)]) * 0.5f -
                               place((centre(rings[i]) + centre(rings[i + 1])) * 0.5f);
                for (int t : {a, b, c, a, c, d})
                    tris.push_back(t);
                V3 fn = cross(p[size_t(b)] - p[size_t(a)], p[size_t(c)] - p[size_t(a)]);
                if (dot(fn, fn) < 1e-10f)
                    fn = cross(p[size_t(c)] - p[size_t(a)], p[size_t(d)] - p[size_t(a)]);
                if (dot(fn, out) < 0.0f) {
                    fn = fn * -1.0f;
                    // The last six entries are a, b, c, a, c, d; swapping b with c and c with d
                    // turns both triangles over.
                    std::swap(tris[tris.size() - 5], tris[tris.size() - 4]);
                    std::swap(tris[tris.size() - 2], tris[tris.size() - 1]);
                }
                // The face normal is normalized before it is added, so a large face weighs no more
                // than a small one at a shared corner.
                for (int t : {a, b, c, d})
                    nn[size_t(t)] = nn[size_t(t)] + normalized(fn);
            }
        const uint16_t base = uint16_t(m.vertexCount());
        for (size_t i = 0; i < n; ++i)
            for (int s = 0; s < sides; ++s) {
                const size_t k = i * size_t(sides) + size_t(s);
                // The uv swings between the swatch's two edges from point to point, so the ring
                // can close on its first vertex without a doubled seam.
                vertex(p[k], normalized(nn[k]), float(s % 2), float(i % 2));
            }
        for (int t : tris)
            m.indices.push_back(uint16_t(base + t));
    }
    // Caps at both ends.
    for (int end = 0; end < 2; ++end) {
        const Ring& ring = end ? rings.back() : rings.front();
        // A ring that has closed to a point or a line needs no cap.
        if (ring.w < 1e-4f || ring.h < 1e-4f)
            continue;
        const V3 c = centre(ring), out = along * (end ? dir : -dir);
        for (int s = 0; s < sides; ++s)
            tri(c, point(ring, s), point(ring, s + 1), out);
    }
}

void Painter::box(V3 c, V3 h)
{
    loft(v3(c.x, c.y, c.z), 2, {{-h.z, h.x, h.y}, {h.z, h.x, h.y}}, 4, false, 0.125f);
}

void Painter::wedge(V3 c, V3 h, float topWidth, float topLength)
{
    const V3 b[4] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}};
    const float tx = h.x * topWidth, tz = h.z * topLength;
    const V3 t[4] = {{-tx, h.y, -tz}, {tx, h.y, -tz}, {tx, h.y, tz}, {-tx, h.y, tz}};
    auto at = [&](V3 p) { return p + c; };
    quad(at(t[0]), at(t[1]), at(t[2]), at(t[3]), v3(0, 1, 0));
    quad(at(b[0]), at(b[1]), at(b[2]), at(b[3]), v3(0, -1, 0));
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        // Taken before c is added, so it points from the wedge's own middle to the side whatever
        // its place.
        const V3 mid = (b[i] + b[j] + t[i] + t[j]) * 0.25f;
        quad(at(b[i]), at(b[j]), at(t[j]), at(t[i]), v3(mid.x, 0, mid.z));
    }
}

void Painter::cylinder(V3 base, int axis, float radius, float length, int sides, bool smooth)
{
    // The base is the centre of one end, not the middle. Half a step of phase turns a flat side,
    // instead of an edge, towards the across direction.
    loft(base, axis, {{0, radius, radius}, {length, radius, radius}}, sides, smooth, 0.5f / float(sides));
}

void Painter::cone(V3 base, int axis, float r0, float r1, float length, int sides, bool smooth)
{
    // Either radius may be 0: that end gets no cap, and quad takes its normal from the half that
    // still has an area.
    loft(base, axis, {{0, r0, r0}, {length, r1, r1}}, sides, smooth, 0.5f / float(sides));
}

void Painter::ellipsoid(V3 c, V3 radii, int sides, int rings)
{
    std::vector<Ring> rs;
    // Runs pole to pole, so rings is the number of bands; fewer than 2 leaves nothing between the
    // poles. With 4 bands the second ring sits at -0.707 of radii.z with 0.707 of the other radii.
    for (int i = 0; i <= rings; ++i) {
        const float a = PI * float(i) / float(rings);
        const float k = std::sin(a);
        // The sine of a rounded PI can fall just below 0; the clamp keeps the pole's radius from
        // turning negative.
        rs.push_back({-std::cos(a) * radii.z, std::max(k, 0.0f) * radii.x, std::max(k, 0.0f) * radii.y});
    }
    loft(c, 2, rs, sides, true);
}

void Painter::hull(float length, float beam, float deck, float keel, bool rounded)
{
    const float L = length * 0.5f;
    std::vector<Ring> rs;
    const int n = rounded ? 8 : 5;
    for (int i = 0; i <= n; ++i) {
        const float f = float(i) / float(n);     // stern to bow
        const float t = -L + f * length;
        float w = beam;
        // Past 0.55 of the length the hull narrows: rounded along a quarter ellipse that reaches 0
        // at the bow (0.2025 is 0.45 squared), otherwise in a straight line to 3 percent of the
        // beam.
        if (f > 0.55f)
            w = beam * (rounded ? std::sqrt(std::max(0.0f, 1.0f - (f - 0.55f) * (f - 0.55f) / 0.2025f))
                                : 1.0f - (f - 0.55f) / 0.45f * 0.97f);
        else if (f < 0.1f)
            w = beam * (0.8f + 2.0f * f);
        const float hh = (deck - keel) * 0.5f;
        // The bow ring is taller and lifted by the same amount, so the deck rises while the keel
        // stays level. With deck 2 and keel -1, hh is 1.5: the bow's h is 1.725 and dy 0.725, so
        // it spans -1 to 2.45.
        rs.push_back({t, std::max(w, 0.05f), hh * (f > 0.9f ? 1.0f + (f - 0.9f) * 1.5f : 1.0f),
                      (deck + keel) * 0.5f + (f > 0.9f ? hh * (f - 0.9f) * 1.5f : 0.0f)});
    }
    // With 6 or 10 sides a phase of 0 gives a flat deck and a flat bottom at the heights asked
    // for, while the widest points reach a little past the beam.
    loft(v3(0, 0, 0), 2, rs, rounded ? 10 : 6, rounded, rounded ? 0.0f : 0.0f);
}

// Merges the vertices of one bone that share a cube of side cell, which must be above 0, whatever
// their normals or swatches; hard edges therefore soften and colours may run together. Where that
// matters, reduced keeps them apart.
Mesh clustered(const Mesh& mesh, float cell)
{
    const unsigned stride = mesh.skinned ? 9 : 8;
    const unsigned count = mesh.vertexCount();
    Mesh out;
    out.skinned = mesh.skinned;
    std::map<std::tuple<float, long, long, long>, unsigned> cells;
    std::vector<unsigned> to(count);
    std::vector<unsigned> members;
    for (unsigned i = 0; i < count; ++i) {
        const float* w = &mesh.words[size_t(i) * stride];
        // floor, not a cast, so the cells on both sides of 0 stay separate: with cell 0.5, 0.2
        // falls in cell 0 and -0.2 in cell -1.
        const auto key = std::make_tuple(mesh.skinned ? w[8] : 0.0f, std::lround(std::floor(w[0] / cell)),
                                         std::lround(std::floor(w[1] / cell)), std::lround(std::floor(w[2] / cell)));
        const auto [at, made] = cells.emplace(key, unsigned(members.size()));
        if (made) {
            out.words.insert(out.words.end(), w, w + stride);
            members.push_back(1);
        } else {
            // The running mean of the position; the first vertex's normal, uv and bone.
            float* o = &out.words[size_t(at->second) * stride];
            const float n = float(++members[at->second]);
            for (int k = 0; k < 3; ++k)
                o[k] += (w[k] - o[k]) / n;
        }
        to[i] = at->second;
    }
    std::set<std::array<unsigned, 3>> seen;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::array<unsigned, 3> tri{to[mesh.indices[t]], to[mesh.indices[t + 1]], to[mesh.indices[t + 2]]};
        if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2])
            continue;
        // The same triangle, whichever corner it starts from, once.
        std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
        if (!seen.insert(tri).second)
            continue;
        for (unsigned i : tri)
            out.indices.push_back(uint16_t(i));
    }
    // Points left only by folded triangles are dropped.
    std::vector<int> kept(members.size(), -1);
    Mesh used;
    used.skinned = mesh.skinned;
    // Vertices are copied over at their first use, so the new numbers follow the triangles.
    for (uint16_t& i : out.indices) {
        if (kept[i] < 0) {
            kept[i] = int(used.vertexCount());
            used.words.insert(used.words.end(), out.words.begin() + long(i) * stride,
                              out.words.begin() + long(i + 1) * stride);
        }
        used.indices.push_back(uint16_t(kept[i]));
    }
    return used;
}

// Works in three passes: a mean place for each bone and cell, then the distinct corners at each
// place, then the triangles between them. Corners at one place share its exact position, so faces
// of different colour or facing still meet without a gap.
Mesh reduced(const Mesh& mesh, float cell)
{
    const unsigned stride = mesh.skinned ? 9 : 8;
    const unsigned count = mesh.vertexCount();
    // Places: the mean of every corner of a bone in a cell.
    std::map<std::tuple<float, long, long, long>, unsigned> places;
    std::vector<unsigned> placeOf(count);
    std::vector<std::array<double, 4>> sums;
    for (unsigned i = 0; i < count; ++i) {
        const float* w = &mesh.words[size_t(i) * stride];
        const auto key = std::make_tuple(mesh.skinned ? w[8] : 0.0f, std::lround(std::floor(w[0] / cell)),
                                         std::lround(std::floor(w[1] / cell)), std::lround(std::floor(w[2] / cell)));
        const auto [at, made] = places.emplace(key, unsigned(sums.size()));
        if (made)
            sums.push_back({0, 0, 0, 0});
        // Summed in double, with the count in the fourth entry; the mean is taken once the first
        // pass is through.
        std::array<double, 4>& s = sums[at->second];
        s[0] += w[0], s[1] += w[1], s[2] += w[2], s[3] += 1;
        placeOf[i] = at->second;
    }
    // Corners: a place, a swatch and a facing (each axis in fifths); the
    // first corner's normal and uv.
    std::map<std::tuple<unsigned, long, long, long, long>, unsigned> corners;
    std::vector<unsigned> to(count);
    Mesh out;
    out.skinned = mesh.skinned;
    for (unsigned i = 0; i < count; ++i) {
        const float* w = &mesh.words[size_t(i) * stride];
        // Gets the swatch back from the uv: 9 / 64 and 15 / 64, times 8, are 1.125 and 1.875, so
        // both floor to 1. This rests on the inset that Painter::vertex leaves.
        const long swatch = std::lround(std::floor(w[6] * 8.0f)) + 8 * std::lround(std::floor(w[7] * 8.0f));
        // Doubling and rounding sorts each axis of the normal into -2 to 2: 0.2 becomes 0, 0.3
        // becomes 1 and 0.8 becomes 2.
        const auto key = std::make_tuple(placeOf[i], swatch, std::lround(w[3] * 2.0f), std::lround(w[4] * 2.0f),
                                         std::lround(w[5] * 2.0f));
        const auto [at, made] = corners.emplace(key, out.vertexCount());
        if (made) {
            const std::array<double, 4>& s = sums[placeOf[i]];
            out.words.insert(out.words.end(), w, w + stride);
            // Taken after the insert, which may move the whole buffer.
            float* o = &out.words[out.words.size() - stride];
            for (int k = 0; k < 3; ++k)
                o[k] = float(s[size_t(k)] / s[3]);
        }
        to[i] = at->second;
    }
    std::set<std::array<unsigned, 3>> seen;
    std::vector<bool> used(out.vertexCount(), false);
    std::vector<uint16_t> indices;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const unsigned a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // A triangle with two corners in one place folds flat.
        if (placeOf[a] == placeOf[b] || placeOf[b] == placeOf[c] || placeOf[a] == placeOf[c])
            continue;
        std::array<unsigned, 3> tri{to[a], to[b], to[c]};
        std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
        if (!seen.insert(tri).second)
            continue;
        for (unsigned i : tri) {
            indices.push_back(uint16_t(i));
            used[i] = true;
        }
    }
    // Corners left only by folded triangles are dropped.
    Mesh kept;
    kept.skinned = mesh.skinned;
    std::vector<uint16_t> renumber(out.vertexCount(), 0);
    // The surviving corners keep their order, and renumber holds the new index of each.
    for (unsigned i = 0; i < out.vertexCount(); ++i)
        if (used[i]) {
            renumber[i] = uint16_t(kept.vertexCount());
            kept.words.insert(kept.words.end(), out.words.begin() + long(i) * stride,
                              out.words.begin() + long(i + 1) * stride);
        }
    for (uint16_t i : indices)
        kept.indices.push_back(renumber[i]);
    return kept;
}

namespace {

V3 cornerOf(const Mesh& m, unsigned i)
{
    const float* w = &m.words[size_t(i) * (m.skinned ? 9 : 8)];
    return v3(w[0], w[1], w[2]);
}

// Gives the stored register, 4 * bone, and not the bone's number; a mesh without bones counts as
// bone 0.
float boneOf(const Mesh& m, unsigned i)
{
    return m.skinned ? m.words[size_t(i) * 9 + 8] : 0.0f;
}

// The distance from p to the triangle abc.
float distanceToTriangle(V3 p, V3 a, V3 b, V3 c)
{
    const V3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = dot(ab, ap), d2 = dot(ac, ap);
    auto length = [](V3 v) { return std::sqrt(dot(v, v)); };
    if (d1 <= 0 && d2 <= 0)
        return length(ap);
    const V3 bp = p - b;
    const float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return length(bp);
    const float vc = d1 * d4 - d3 * d2;
    // vc at or below 0 puts p beyond the edge ab. For p = (1,-2,0) and the same triangle, d1 / (d1
    // - d3) is 4 / 16, so the foot is (1,0,0) and the distance 2.
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return length(p - (a + ab * (d1 / (d1 - d3))));
    const V3 cp = p - c;
    const float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return length(cp);
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return length(p - (a + ac * (d2 / (d2 - d6))));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return length(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    const float den = va + vb + vc;
    // A triangle without area has no face to project on, so the nearest corner stands in; the
    // negated test also catches a NaN.
    if (!(std::fabs(den) > 0.0f))
        return std::min({length(ap), length(bp), length(cp)});
    return length(p - (a + ab * (vb / den) + ac * (vc / den)));
}

// The farthest a corner of `from` lies from the triangles of its bone in `to`.
float farthestCorner(const Mesh& from, const Mesh& to)
{
    float most = 0.0f;
    for (unsigned i = 0; i < from.vertexCount(); ++i) {
        const V3 p = cornerOf(from, i);
        // If the other mesh has no triangle of this bone the distance stays infinite, so a part
        // that vanished altogether shows up in the result.
        float least = INFINITY;
        for (size_t t = 0; t + 2 < to.indices.size(); t += 3)
            if (boneOf(to, to.indices[t]) == boneOf(from, i))
                least = std::min(least, distanceToTriangle(p, cornerOf(to, to.indices[t]),
                                                           cornerOf(to, to.indices[t + 1]),
                                                           cornerOf(to, to.indices[t + 2])));
        most = std::max(most, least);
    }
    return most;
}

} // namespace

// Measured both ways, because a missing piece shows from one side alone: what is left of b can lie
// right on a while the corners a lost are far from b. The points measured are corners, not the
// insides of faces.
float strayBetween(const Mesh& a, const Mesh& b)
{
    return std::max(farthestCorner(a, b), farthestCorner(b, a));
}

// rest is in the model's space, not the parent's. The returned index is what children pass as
// parent; a root has a negative one.
int Skeleton::add(int parent, int type, V3 rest)
{
    bones.push_back({parent, type, rest});
    return int(bones.size()) - 1;
}

int Skeleton::count(int type) const
{
    int n = 0;
    for (const Bone& b : bones)
        n += b.type == type;
    return n;
}

// The mesh must be skinned, with its vertices in the model's space, and each entry of keys needs a
// pose for every bone. Bones, keys and links are written in bone order, which is how they refer to
// each other.
Bytes rigidMeshFile(const Skeleton& s, const Mesh& mesh)
{
    const unsigned nb = unsigned(s.bones.size());
    const unsigned nk = unsigned(s.keys.empty() ? 1 : s.keys.size());
    Bytes b;
    putTag(b, "RM00");
    // This first count stops at MAX_DRAWN while the third is the full one: 30 bones write 22 here
    // and 30 there, and keys and links still follow for all 30.
    put32(b, nb < MAX_DRAWN ? nb : MAX_DRAWN);
    put32(b, nk);
    put32(b, nb);
    for (int a = 0; a < 32; ++a) {
        Skeleton::Animation e{a, 0, 0};
        // Slot 0 is marked present even without animations, as key 0 alone. If two animations
        // share a number the later one wins, and a number outside 0 to 31 is not written.
        bool present = a == 0;
        for (const Skeleton::Animation& x : s.animations)
            if (x.number == a)
                e = x, present = true;
        put32(b, present ? uint32_t(e.first) : 0);
        put32(b, present ? uint32_t(e.last) : 0);
        put32(b, present ? 1 : 0);
    }
    for (unsigned k = 0; k < nk; ++k)
        for (unsigned i = 0; i < nb; ++i) {
            const Bone& bone = s.bones[i];
            const V3 parent = bone.parent >= 0 ? s.bones[size_t(bone.parent)].rest : V3{};
            BoneKey key;
            // Without keys one frame of default poses is written.
            if (k < s.keys.size())
                key = s.keys[k][i];
            const V3 axis = normalized(key.axis);
            const float sn = std::sin(key.angle * 0.5f), cs = std::cos(key.angle * 0.5f);
            // The file keeps w with the opposite sign.
            for (float f : {axis.x * sn, axis.y * sn, axis.z * sn, -cs, 0.0f, 0.0f, 0.0f, 0.0f,
                            bone.rest.x - parent.x + key.move.x, bone.rest.y - parent.y + key.move.y,
                            bone.rest.z - parent.z + key.move.z, 0.0f})
                putFloat(b, f);
        }
    for (unsigned i = 0; i < nb; ++i) {
        // Child is the first bone that names this one as parent, and sibling the next later bone
        // with the same parent, so the chain reaches each child: for children 1 and 4 of bone 0,
        // child is 1 and the sibling of 1 is 4. Roots get no sibling.
        uint32_t child = NONE, sibling = NONE;
        for (unsigned j = 0; j < nb && child == NONE; ++j)
            if (s.bones[j].parent == int(i))
                child = j;
        for (unsigned j = i + 1; j < nb && sibling == NONE; ++j)
            if (s.bones[j].parent == s.bones[i].parent && s.bones[i].parent >= 0)
                sibling = j;
        put32(b, child);
        put32(b, sibling);
        put32(b, s.bones[i].parent >= 0 ? uint32_t(s.bones[i].parent) : NONE);
        for (int m = 0; m < 16; ++m)
            putFloat(b, m % 5 == 0 ? 1.0f : 0.0f);
        // The inverse rest matrix: back from the bone's rest place.
        const V3 r = s.bones[i].rest;
        // Entries 12 to 14 hold the translation. Rest poses have no turn, so negating the place is
        // the whole inverse.
        for (int m = 0; m < 16; ++m)
            putFloat(b, m == 12 ? -r.x : m == 13 ? -r.y : m == 14 ? -r.z : (m % 5 == 0 ? 1.0f : 0.0f));
        put32(b, uint32_t(s.bones[i].type));
    }
    putVertexChunk(b, 3, mesh.vertexCount(), mesh.words);
    putIndexChunk(b, mesh.indices);
    return b;
}

std::string meshParameters(const std::string& nation0, const std::string& nation1, const std::string& neutral,
                           const Skeleton* s)
{
    std::string t = "[skin]\r\n[[Nation0]]\r\nNotDamaged = " + nation0 + "\r\n[[Nation1]]\r\nNotDamaged = " + nation1 +
                    "\r\n[[Neutral]]\r\nNotDamaged = " + neutral + "\r\n";
    if (s) {
        t += "[animations]\r\n";
        // Names the one-key animation that rigidMeshFile puts in slot 0 when the skeleton has
        // none. A null s leaves the section out.
        if (s->animations.empty())
            t += "addAnimation = 0 0 0\r\n";
        for (const Skeleton::Animation& a : s->animations)
            t += "addAnimation = " + std::to_string(a.number) + " " + std::to_string(a.first) + " " +
                 std::to_string(a.last) + "\r\n";
    }
    return t;
}

Bytes staticMeshFile(const Mesh& mesh)
{
    // Type 1 vertices are 8 floats; a skinned mesh has 9, and each vertex after the first would be
    // read out of step.
    assert(!mesh.skinned);
    Bytes b;
    putStaticMeshHeader(b, mesh.vertexCount(), mesh.triangleCount());
    putVertexChunk(b, 1, mesh.vertexCount(), mesh.words);
    putIndexChunk(b, mesh.indices);
    return b;
}

// The frames' vertices follow slot 0 directly, before slots 1 to 31. One index list, the first
// frame's, serves every frame, so frames must be unskinned and share vertex order and triangles.
Bytes frameMeshFile(const std::vector<Mesh>& frames)
{
    Bytes b;
    putTag(b, "FM00");
    put32(b, 0);
    for (int a = 0; a < 32; ++a) {
        put32(b, a == 0 ? uint32_t(frames.size()) : 0);
        for (int k = 0; k < 5; ++k)
            put32(b, 0);
        if (a != 0)
            continue;
        for (const Mesh& f : frames) {
            putStaticMeshHeader(b, f.vertexCount(), f.triangleCount());
            putVertexChunk(b, 1, f.vertexCount(), f.words);
        }
    }
    putIndexChunk(b, frames.empty() ? std::vector<uint16_t>{} : frames.front().indices);
    return b;
}

namespace {

struct Swatch {
    // A colour of 0 stands for the team's colour, so a black swatch has to be written as a near
    // black.
    uint32_t colour;
    int pattern;   // 0 flat, 1 plates, 2 cells, 3 grain, 4 glow
};

uint32_t shade(uint32_t c, float k)
{
    auto ch = [&](int s) {
        const float v = float((c >> s) & 0xFF) * k;
        // Clamped before the shift so that a bright channel cannot spill into the next: 200 * 1.5
        // = 300 becomes 255.
        return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v) << s;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

uint32_t hash(int x, int y)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

} // namespace

Bytes paletteTexture(uint32_t team, bool)
{
    const Swatch fixed[64] = {
        {0, 1}, {0, 1}, {0, 1}, {0xE8C020, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},
        {0xB8BCC0, 1}, {0x80868C, 1}, {0x4A4E54, 1}, {0x26272A, 3}, {0x3A3F48, 0}, {0x8A4A2A, 2}, {0xB89040, 0}, {0xF0F0EC, 1},
        {0x60C8E8, 4}, {0xFF9A30, 4}, {0xFF3020, 4}, {0x40FF60, 4}, {0x3050C0, 1}, {0xF0D020, 0}, {0x8A2E22, 1}, {0x9A7A50, 3},
        {0x7A3A8A, 2}, {0xE6DCC0, 2}, {0x2E2436, 2}, {0xA02040, 2}, {0x60FFB0, 4}, {0xC090C0, 2}, {0x2A9A90, 2}, {0xE07090, 2},
        {0x3E7A2E, 2}, {0x1E4A2A, 2}, {0x6AA040, 2}, {0x6A4A2A, 3}, {0x3E2A1A, 3}, {0xF4F8FF, 2}, {0x8A8A84, 2}, {0xD8C088, 2},
        {0x4A8A3A, 3}, {0xD83030, 2}, {0xF0D030, 2}, {0x9040C0, 2}, {0xA89A5A, 3}, {0x5A9A30, 3}, {0xB0B050, 3}, {0xA8A8A0, 1},
        {0xB04A30, 1}, {0x5A3A30, 1}, {0xE8E4DA, 1}, {0xD8C8A0, 1}, {0x6090C0, 4}, {0x3A3A3E, 3}, {0xC8C8C0, 1}, {0x5A8A3A, 2},
        {0, 2}, {0, 2}, {0, 2}, {0xFFD040, 4}, {0, 2}, {0, 2}, {0, 2}, {0, 2},
    };
    return texgen::tga(PALETTE, PALETTE, 24, false, [&](int, int x, int y, int, int) {
        // Numbers the swatches row by row, the way Painter::vertex splits its swatch into sx and
        // sy.
        const int s = (y / SWATCH) * 8 + x / SWATCH, lx = x % SWATCH, ly = y % SWATCH;
        Swatch w = fixed[s];
        if (w.colour == 0) {
            const int shadeIndex = s % 8;
            // The team colour comes in steps by column: 1.25 in column 0, plain in 1, 0.6 in 2 and
            // 0.8 from 4 on. Column 3 has fixed colours in both team rows.
            w.colour = shade(team, shadeIndex == 0 ? 1.25f : shadeIndex == 2 ? 0.6f : shadeIndex >= 4 ? 0.8f : 1.0f);
        }
        const uint32_t n = hash(x, y) & 0xFF;
        // A speckle of 0.94 to 1.06 per texel; the patterns multiply it further.
        float k = 0.94f + float(n) / 255.0f * 0.12f;
        switch (w.pattern) {
        case 1:   // plates: dark seams and a light upper edge
            // The seam lies on texel 1, not 0, because the uvs start one texel inside the swatch
            // and the outer row would hardly show.
            if (lx == 1 || ly == 1)
                k *= 0.7f;
            else if (ly == 2)
                k *= 1.12f;
            break;
        case 2:   // cells
            // Blocks of 3 texels share one brightness; adding s gives each swatch its own
            // arrangement.
            k *= 0.82f + 0.3f * float((hash(lx / 3, ly / 3 + s) & 0xFF)) / 255.0f;
            break;
        case 3:   // grain
            // The hash leaves ly out, so each column has one brightness and the grain runs as
            // streaks down the swatch.
            k *= 0.8f + 0.35f * float((hash(lx, 7 * s) & 0xFF)) / 255.0f;
            break;
        case 4:   // glow
            // Drops the speckle too, so a glowing swatch is one even colour.
            k = 1.0f;
            break;
        default: break;
        }
        return shade(w.colour, k);
    });
}

} // namespace assetgen
