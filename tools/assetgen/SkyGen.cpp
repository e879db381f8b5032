#include <cmath>

#include "tools/assetgen/MeshGen.h"

namespace assetgen {

namespace {

// Within the reach of the outer water, so the sea meets the sky with no gap.
const float SKY_RADIUS = 4000.0f;
const int SKY_SEGMENTS = 24; // around
const int SKY_RINGS = 8;     // skirt to zenith
// The skirt below the horizon, in radians: the haze the eye meets beyond
// the end of the outer water. The map's sky picture puts its horizon at
// the matching row.
const float SKY_SKIRT = 0.25f;

struct Point {
    float x, y, z;
};

Point domePoint(int ring, int segment)
{
    const float pi = 3.14159265f;
    const float up = -SKY_SKIRT + (0.5f * pi + SKY_SKIRT) * float(ring) / SKY_RINGS, around = 2.0f * pi * float(segment) / SKY_SEGMENTS;
    return {SKY_RADIUS * std::cos(up) * std::cos(around), SKY_RADIUS * std::sin(up),
            SKY_RADIUS * std::cos(up) * std::sin(around)};
}

// Appends the triangle so that it faces the dome's centre (clockwise seen
// from inside).
void inward(std::vector<uint16_t>& idx, const std::vector<Point>& p, uint16_t a, uint16_t b, uint16_t c)
{
    const Point e1{p[b].x - p[a].x, p[b].y - p[a].y, p[b].z - p[a].z};
    const Point e2{p[c].x - p[a].x, p[c].y - p[a].y, p[c].z - p[a].z};
    const Point n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const Point m{p[a].x + p[b].x + p[c].x, p[a].y + p[b].y + p[c].y, p[a].z + p[b].z + p[c].z};
    const bool outward = n.x * m.x + n.y * m.y + n.z * m.z > 0.0f;
    for (uint16_t i : {a, outward ? c : b, outward ? b : c})
        idx.push_back(i);
}

} // namespace

// A dome around the origin reaching a little below its rim, open at the
// bottom, seen from inside; the texture's v runs from 1 at the skirt's foot
// to 0 at the zenith.
Bytes skyMesh()
{
    std::vector<Point> points;
    std::vector<float> v;
    for (int r = 0; r <= SKY_RINGS; ++r)
        for (int s = 0; s <= SKY_SEGMENTS; ++s) {
            const Point q = domePoint(r, s);
            points.push_back(q);
            for (float f : {q.x, q.y, q.z, -q.x / SKY_RADIUS, -q.y / SKY_RADIUS, -q.z / SKY_RADIUS,
                            float(s) / SKY_SEGMENTS, 1.0f - float(r) / SKY_RINGS})
                v.push_back(f);
        }
    std::vector<uint16_t> idx;
    const int row = SKY_SEGMENTS + 1;
    for (int r = 0; r < SKY_RINGS; ++r)
        for (int s = 0; s < SKY_SEGMENTS; ++s) {
            const uint16_t a = uint16_t(r * row + s), b = uint16_t(a + 1), c = uint16_t(a + row),
                           d = uint16_t(c + 1);
            inward(idx, points, a, b, c);
            if (r + 1 < SKY_RINGS)
                inward(idx, points, b, d, c);
        }
    Bytes b;
    putStaticMeshHeader(b, uint32_t(points.size()), uint32_t(idx.size() / 3));
    putVertexChunk(b, 1, uint32_t(points.size()), v);
    putIndexChunk(b, idx);
    return b;
}

} // namespace assetgen
