// The scene's other meshes: projectiles, the selection marker and pointer,
// city meshes, vegetation, the continent, the three frame-animated meshes,
// and the track-mark pictures with their skins.
#include "tools/assetgen/SceneMeshes.h"

#include <cmath>
#include <functional>

#include "tools/assetgen/ModelKit.h"
#include "tools/texgen/TexGen.h"

namespace assetgen {

namespace {

// Builds static meshes and mark pictures in code and returns them as named files in memory. Each
// shape function issues painter calls in model space. paint() runs one such function on a fresh
// painter and hands back the finished mesh, and sceneMeshFiles() walks its tables, serialises each
// result and pairs it with a text file. Swatch and frame are painter state that lasts until
// changed, so a shape sets its swatch before drawing and puts the frame back after turning it. The
// mark functions stand apart from this: they map a picture position to an alpha, which
// markPicture() samples pixel by pixel.
const float PI = 3.14159265f;

typedef std::function<void(Painter&)> PaintFn;

// Each call starts from an empty mesh and a new painter, so no swatch or frame leaks from one
// model into the next. The function runs before paint() returns, which lets the frame builders
// pass lambdas that capture loop variables by reference.
Mesh paint(const PaintFn& fn)
{
    Mesh m;
    // This must be set before anything is painted: it selects the 8-word vertex without a bone
    // register, and vertexCount() divides by that size.
    m.skinned = false;
    Painter p(m);
    fn(p);
    return m;
}

void on(Painter& p, int swatch)
{
    p.swatch = swatch;
}

// --- projectiles (along +z) ----------------------------------------------

void rocket(Painter& p, float length, float r, bool alien)
{
    // Both variants span -length/2 to +length/2 with the nose at +z, so the length alone fixes the
    // reach along z.
    if (alien) {
        on(p, sw::A_TEAM);
        p.loft(v3(0, 0, 0), 2, {{-length * 0.5f, r * 0.6f, r * 0.6f}, {-length * 0.2f, r, r}, {length * 0.3f, r, r},
                                {length * 0.5f, 0.0f, 0.0f}},
               8, true);
        on(p, sw::BIO_GLOW);
        p.ellipsoid(v3(0, 0, -length * 0.5f), v3(r * 0.7f, r * 0.7f, r * 0.5f), 6, 3);
    } else {
        on(p, sw::WHITE);
        // The body covers three quarters of the length and the nose cone the last quarter. For
        // length 5 the body runs from -2.5 to 1.25 and the cone from there to 2.5.
        p.cylinder(v3(0, 0, -length * 0.5f), 2, r, length * 0.75f, 6);
        on(p, sw::TEAM);
        p.cone(v3(0, 0, length * 0.25f), 2, r, 0.0f, length * 0.25f, 6);
        on(p, sw::METAL_DARK);
        for (int k = 0; k < 4; ++k) {
            // Rolling the frame a quarter turn per step lets one box at +x serve as all four fins.
            // The box spans 0.7r to 1.9r from the axis, so its root is sunk into the body, and its
            // rear edge is flush with the tail at -length/2.
            p.frame(v3(0, 0, 0), 0, 0, float(k) * PI * 0.5f);
            p.box(v3(r * 1.3f, 0, -length * 0.42f), v3(r * 0.6f, 0.05f, length * 0.08f));
        }
        // Without this the last fin's roll would carry over to whatever is painted next on the
        // same painter.
        p.frame(v3(0, 0, 0));
    }
}

void torpedo(Painter& p, bool alien)
{
    on(p, alien ? sw::A_TEAM_DARK : sw::METAL_DARK);
    p.loft(v3(0, 0, 0), 2, {{-3.0f, 0.2f, 0.2f}, {-2.4f, 0.5f, 0.5f}, {2.4f, 0.5f, 0.5f}, {3.0f, 0.1f, 0.1f}},
           alien ? 8 : 6, alien);
    on(p, alien ? sw::BIO_GLOW : sw::BRASS);
    // The flat fin is centred on the tail end, reaching from z = -3.2 to -2.8, so it overlaps the
    // body instead of floating behind it.
    p.box(v3(0, 0, -3.0f), v3(0.9f, 0.05f, 0.2f));
}

void bomb(Painter& p)
{
    on(p, sw::METAL_DARK);
    p.loft(v3(0, 0, 0), 2, {{-1.4f, 0.2f, 0.2f}, {-0.8f, 0.5f, 0.5f}, {0.9f, 0.5f, 0.5f}, {1.4f, 0.0f, 0.0f}}, 8,
           true);
    on(p, sw::YELLOW);
    // Two thin plates at right angles make a cross-shaped tail. They reach forward to z = -1.2,
    // past the body's end at -1.4, and so stay joined to it.
    p.box(v3(0, 0, -1.5f), v3(0.6f, 0.05f, 0.3f));
    p.box(v3(0, 0, -1.5f), v3(0.05f, 0.6f, 0.3f));
}

// --- markers ---------------------------------------------------------------

// A downward arrow that hovers over the chosen unit.
void selectionMarker(Painter& p)
{
    on(p, sw::GREEN_LIGHT);
    // The negative length runs the cone down from its base at y = 2 to a point at the model's
    // origin; the shaft then rises from the same base to y = 4.5.
    p.cone(v3(0, 2.0f, 0), 1, 1.8f, 0.0f, -2.0f, 4);
    p.cylinder(v3(0, 2.0f, 0), 1, 0.6f, 2.5f, 4);
}

// A pointing blade standing on its tip.
void pointerBlade(Painter& p)
{
    on(p, sw::METAL_LIGHT);
    p.loft(v3(0, 0, 0), 1, {{0, 0.05f, 0.05f}, {6.0f, 0.9f, 0.15f}, {7.0f, 0.9f, 0.15f}}, 4, false, 0.125f);
    on(p, sw::BRASS);
    p.box(v3(0, 7.2f, 0), v3(1.8f, 0.2f, 0.3f));
    on(p, sw::BARK_DARK);
    p.cylinder(v3(0, 7.4f, 0), 1, 0.25f, 2.2f, 6);
}

// --- cities: blocks of houses round a tower -------------------------------

void city(Painter& p, int size)
{
    // Sizes 0, 1 and 2 give 4, 8 and 12 houses.
    const int n = 4 + 4 * size;
    for (int k = 0; k < n; ++k) {
        const float a = 2.0f * PI * float(k) / float(n) + 0.3f * float(size);
        // The remainders of k vary distance, width and height in a fixed pattern, so the output is
        // the same on every run. For size 0 the distances cycle through 6, 8.5 and 11, which
        // staggers the houses instead of setting them on one circle.
        const float d = 6.0f + float(k % 3) * 2.5f + float(size) * 2.0f;
        const float w = 1.6f + float((k * 7) % 3) * 0.4f, h = 1.5f + float((k * 5) % 4) * 0.7f + float(size);
        const V3 c = v3(d * std::cos(a), 0, d * std::sin(a));
        p.frame(c, a);
        on(p, k % 2 ? sw::WALL : sw::WALL_BEIGE);
        // Here h is half the height: centring the box at y = h puts its foot on the ground and its
        // top at 2h, where the roof wedge begins.
        p.box(v3(0, h, 0), v3(w, h, w * 1.2f));
        on(p, k % 3 ? sw::ROOF : sw::ROOF_DARK);
        // Narrowing the top to 0.05 of its width but keeping its full length turns the wedge into
        // a gabled roof with a ridge along the house's z.
        p.wedge(v3(0, 2.0f * h + 0.6f, 0), v3(w * 1.1f, 0.6f, w * 1.3f), 0.05f, 1.0f);
    }
    p.frame(v3(0, 0, 0));
    on(p, sw::CONCRETE_LIGHT);
    p.box(v3(0, 4.0f + 2.0f * float(size), 0), v3(2.0f, 4.0f + 2.0f * float(size), 2.0f));
    on(p, sw::WINDOW);
    // The band is 0.1 wider than the tower on each side, so it stands proud of the walls; at equal
    // size the faces would coincide.
    p.box(v3(0, 5.0f + 3.0f * float(size), 0), v3(2.1f, 0.5f, 2.1f));
}

// --- vegetation ------------------------------------------------------------

void trunk(Painter& p, float height, float r, int swatch = sw::BARK)
{
    on(p, swatch);
    p.cone(v3(0, 0, 0), 1, r, r * 0.6f, height, 6);
}

// Three cones of shrinking radius start at 0.2, 0.45 and 0.7 of the height, each 0.4 of it tall.
// They overlap, and the top one ends at 1.1 times the given height: 12.1 for a height of 11.
void conifer(Painter& p, float height, int needle, bool snow)
{
    trunk(p, height * 0.3f, 0.5f, sw::BARK_DARK);
    for (int k = 0; k < 3; ++k) {
        const float y = height * (0.2f + 0.25f * float(k)), r = height * (0.3f - 0.07f * float(k));
        on(p, needle);
        p.cone(v3(0, y, 0), 1, r, 0.0f, height * 0.4f, 7);
        if (snow) {
            on(p, sw::SNOW);
            // The cap shares the needle cone's tip, since 0.25 + 0.15 = 0.4 of the height. At its
            // foot the needle cone has narrowed to 0.375r, so 0.38r keeps the snow just outside
            // it; a smaller factor would bury the cap.
            p.cone(v3(0, y + height * 0.25f, 0), 1, r * 0.38f, 0.0f, height * 0.15f, 7);
        }
    }
}

void leafy(Painter& p, float height, float crown, int leaf, float squash = 1.0f)
{
    trunk(p, height * 0.6f, 0.5f);
    on(p, leaf);
    p.ellipsoid(v3(0, height * 0.65f, 0), v3(crown, crown * 0.8f * squash, crown), 8, 5);
    p.ellipsoid(v3(crown * 0.5f, height * 0.55f, crown * 0.3f), v3(crown * 0.6f, crown * 0.5f, crown * 0.6f), 7, 4);
}

void acacia(Painter& p, float height, float spread)
{
    trunk(p, height * 0.7f, 0.45f);
    on(p, sw::LEAF);
    // The flat crown spans 0.68 to 0.92 of the height, so the trunk's end at 0.7 is hidden just
    // inside it.
    p.ellipsoid(v3(0, height * 0.8f, 0), v3(spread, height * 0.12f, spread * 0.8f), 10, 4);
}

void palm(Painter& p, float height, int leaves, int swatch, float droop)
{
    on(p, sw::BARK);
    // The last number of each ring shifts it sideways, which bows the trunk at mid-height. The top
    // is shifted by only 0.2, less than its 0.3 radius, so leaves that start on the axis still
    // meet it.
    p.loft(v3(0, 0, 0), 1, {{0, 0.5f, 0.5f, 0}, {height * 0.5f, 0.4f, 0.4f, 0.6f}, {height, 0.3f, 0.3f, 0.2f}}, 6,
           false);
    on(p, swatch);
    for (int k = 0; k < leaves; ++k) {
        // The frame applies the pitch before the yaw, so each leaf droops by the same angle and is
        // then swung round the trunk. The wedge begins at the frame's origin, which acts as the
        // hinge at the trunk's top.
        p.frame(v3(0, height, 0), 2.0f * PI * float(k) / float(leaves), droop);
        p.wedge(v3(0, 0, height * 0.3f), v3(height * 0.08f, 0.05f, height * 0.3f), 0.9f, 1.0f);
    }
    p.frame(v3(0, 0, 0));
}

void cactus(Painter& p, float height, int arms)
{
    on(p, sw::CACTUS);
    p.cylinder(v3(0, 0, 0), 1, 0.6f, height, 8, true);
    for (int k = 0; k < arms; ++k) {
        // Arms alternate sides, starting at -x, and each leaves the trunk 0.15 of the height above
        // the last. The third reaches 0.65 + 0.3 = 0.95 of the height; a fourth would rise above
        // the trunk.
        const float side = k % 2 ? 1.0f : -1.0f, y = height * (0.35f + 0.15f * float(k));
        // The signed length sends the stub towards either side, and the upright part starts where
        // it ends, at x = side * 1.6.
        p.cylinder(v3(0, y, 0), 0, 0.4f, side * 1.6f, 6, true);
        p.cylinder(v3(side * 1.6f, y, 0), 1, 0.4f, height * 0.3f, 6, true);
    }
}

void rocks(Painter& p, int count)
{
    on(p, sw::STONE);
    for (int k = 0; k < count; ++k) {
        const float a = float(k) * 2.4f, d = float(k) * 1.4f;
        p.frame(v3(d * std::cos(a), 0, d * std::sin(a)), a * 1.7f);
        // Each rock is 0.2 narrower in half width than the one before, so the count must stay
        // below 9, where the width reaches zero. The centre lies 0.1 lower than the half height,
        // which sinks the foot slightly into the ground.
        p.wedge(v3(0, 0.8f + 0.3f * float(k % 2), 0), v3(1.6f - 0.2f * float(k), 0.9f + 0.3f * float(k % 2), 1.2f),
                0.55f, 0.6f);
    }
    p.frame(v3(0, 0, 0));
}

void bush(Painter& p, int swatch, float size)
{
    on(p, swatch);
    for (int k = 0; k < 3; ++k)
        p.ellipsoid(v3(float(k - 1) * size * 0.6f, size * 0.5f, float(k % 2) * size * 0.4f),
                    v3(size * 0.7f, size * 0.55f, size * 0.7f), 7, 4);
}

void dryBush(Painter& p)
{
    on(p, sw::DRY);
    for (int k = 0; k < 6; ++k) {
        // Six steps of 1.05 radians make about one full turn, so the tilted twigs spread evenly
        // from a common root.
        p.frame(v3(0, 0, 0), float(k) * 1.05f, 0.5f);
        p.cone(v3(0, 0, 0), 1, 0.15f, 0.02f, 2.5f, 4);
    }
    p.frame(v3(0, 0, 0));
}

void deadTree(Painter& p)
{
    trunk(p, 7.0f, 0.5f, sw::BARK_DARK);
    on(p, sw::BARK_DARK);
    for (int k = 0; k < 3; ++k) {
        // The branches leave the trunk at y = 4, 5.2 and 6.4, all below its top at 7, about a
        // third of a turn apart.
        p.frame(v3(0, 4.0f + float(k) * 1.2f, 0), float(k) * 2.1f, 0.8f);
        p.cone(v3(0, 0, 0), 1, 0.25f, 0.05f, 3.0f, 4);
    }
    p.frame(v3(0, 0, 0));
}

void bamboo(Painter& p)
{
    for (int k = 0; k < 5; ++k) {
        // Integer division and remainder lay the five canes out in two rows: three at z = -0.4 and
        // two at z = 0.5. Heights alternate between 7 and 9.
        const float x = float(k % 3 - 1) * 0.8f, z = float(k / 3) * 0.9f - 0.4f, h = 7.0f + float(k % 2) * 2.0f;
        on(p, sw::BAMBOO);
        p.cylinder(v3(x, 0, z), 1, 0.22f, h, 5);
        on(p, sw::LEAF_LIGHT);
        p.ellipsoid(v3(x, h, z), v3(0.9f, 0.4f, 0.9f), 6, 3);
    }
}

void flowers(Painter& p, int swatch)
{
    for (int k = 0; k < 7; ++k) {
        // Stems follow a widening spiral from 0.4 to 2.2 off the centre, so neighbours in the
        // sequence do not line up.
        const float a = float(k) * 2.2f, d = 0.4f + float(k) * 0.3f;
        const V3 c = v3(d * std::cos(a), 0, d * std::sin(a));
        on(p, sw::GRASS);
        p.cylinder(c, 1, 0.06f, 0.9f, 4);
        on(p, swatch);
        p.ellipsoid(v3(c.x, 1.0f, c.z), v3(0.35f, 0.15f, 0.35f), 6, 3);
    }
}

// A flat landmass: the continent seen on the map table.
void continent(Painter& p)
{
    on(p, sw::GRASS);
    p.loft(v3(0, 0, 0), 1, {{0, 60.0f, 40.0f}, {3.0f, 55.0f, 36.0f}}, 9, false, 0.07f);
    on(p, sw::STONE);
    // The ellipsoid is centred on the plate's top at y = 3, so from above only its upper half
    // shows, as a ridge rising to y = 7.
    p.ellipsoid(v3(-10.0f, 3.0f, 5.0f), v3(14.0f, 4.0f, 6.0f), 8, 4);
}

// --- frame-animated meshes -------------------------------------------------

// A small walking drone unfolding its arms and lifting its sensor: the
// vertices move, the triangles stay.
std::vector<Mesh> unfoldFrames()
{
    std::vector<Mesh> frames;
    for (int f = 0; f < 12; ++f) {
        // Dividing by the frame count less one makes the last frame reach exactly t = 1, the fully
        // unfolded pose. Every frame must make the same painter calls with the same side counts,
        // because the file keeps only the first frame's indices.
        const float t = float(f) / 11.0f;
        frames.push_back(paint([&](Painter& p) {
            on(p, sw::TEAM);
            p.wedge(v3(0, 2.0f + t, 0), v3(2.0f, 1.2f, 2.5f), 0.8f, 0.7f);
            on(p, sw::METAL);
            for (float side : {-1.0f, 1.0f}) {
                // The frame's origin is the shoulder and the box starts there, so the roll swings
                // the arm about its inner end. It goes from 1.4 radians at t = 0 to level at t =
                // 1.
                p.frame(v3(side * 2.0f, 2.5f + t, 0), 0, 0, side * (1.4f - 1.4f * t));
                p.box(v3(side * 1.5f, 0, 0), v3(1.5f, 0.3f, 0.4f));
            }
            p.frame(v3(0, 0, 0));
            on(p, sw::GLASS);
            p.box(v3(0, 3.4f + 2.0f * t, 0), v3(0.5f, 0.3f + 0.7f * t, 0.5f));
        }));
    }
    return frames;
}

// A rising cloud of fire: a stem and a cap that swell and climb.
std::vector<Mesh> mushroomFrames()
{
    std::vector<Mesh> frames;
    for (int f = 0; f < 16; ++f) {
        const float t = float(f) / 15.0f;
        frames.push_back(paint([&](Painter& p) {
            on(p, sw::GLOW);
            p.loft(v3(0, 0, 0), 1, {{0, 6.0f, 6.0f}, {10.0f + 20.0f * t, 2.0f + 2.0f * t, 2.0f + 2.0f * t}}, 10,
                   true);
            // The swatch changes from frame 8 on, where t is 8/15. This recolours the cap without
            // touching the number or order of its vertices.
            on(p, t < 0.5f ? sw::GLOW : sw::RUST);
            // The cap's underside, at 9 + 18t, stays below the stem's top at 10 + 20t, so the two
            // remain joined as they climb.
            p.ellipsoid(v3(0, 12.0f + 22.0f * t, 0), v3(5.0f + 9.0f * t, 3.0f + 4.0f * t, 5.0f + 9.0f * t), 10, 6);
        }));
    }
    return frames;
}

// A rocket whose wings fold out after launch.
std::vector<Mesh> wingedRocketFrames()
{
    std::vector<Mesh> frames;
    for (int f = 0; f < 8; ++f) {
        const float t = float(f) / 7.0f;
        frames.push_back(paint([&](Painter& p) {
            rocket(p, 7.0f, 0.45f, false);
            on(p, sw::TEAM_DARK);
            for (float side : {-1.0f, 1.0f}) {
                // The yaw starts at 1.5 radians, close to a right angle, which lays the wings
                // along the body, and falls to zero as they open. Its sign mirrors the two sides.
                p.frame(v3(0, 0, 0.5f), side * (1.5f - 1.5f * t));
                p.box(v3(side * 1.4f, 0, 0), v3(1.4f, 0.05f, 0.6f));
            }
            p.frame(v3(0, 0, 0));
        }));
    }
    return frames;
}

// --- track marks: white pictures whose alpha is the mark ------------------

typedef float (*MarkFn)(float u, float v);

float treads(float u, float v)
{
    // A whole number of bars along v means the pattern meets itself where the picture repeats.
    // Gaps keep an alpha of 0.7 * 0.35 = 0.245 rather than vanishing.
    const float bar = std::fmod(v * 8.0f, 1.0f) < 0.55f ? 1.0f : 0.35f;
    return (u > 0.08f && u < 0.92f) ? 0.7f * bar : 0.0f;
}

float smallTreads(float u, float v)
{
    const float bar = std::fmod(v * 5.0f, 1.0f) < 0.5f ? 1.0f : 0.3f;
    return (u > 0.15f && u < 0.85f) ? 0.6f * bar : 0.0f;
}

// A foot: an oval heel and three toes.
float footprint(float u, float v, int toes)
{
    // The heel's centre is moved to v = 0.6 to leave room for toes at y = -0.75, which is v =
    // 0.225.
    const float x = (u - 0.5f) * 2.0f, y = (v - 0.6f) * 2.0f;
    float a = (x * x / 0.3f + y * y / 0.45f) < 1.0f ? 0.75f : 0.0f;
    for (int k = 0; k < toes; ++k) {
        // Toes are spaced 0.45 apart and centred for any count: three stand at -0.45, 0 and 0.45,
        // four at ±0.225 and ±0.675.
        const float tx = (float(k) - float(toes - 1) * 0.5f) * 0.45f, ty = -0.75f;
        if ((x - tx) * (x - tx) / 0.03f + (y - ty) * (y - ty) / 0.12f < 1.0f)
            a = 0.75f;
    }
    return a;
}

float bootprint(float u, float v)
{
    return footprint(u, v, 3);
}

float clawprint(float u, float v)
{
    // The sine ripples the alpha between 0.6 and 1 times the footprint's, so 0.45 to 0.75 inside
    // the mark and still 0 outside.
    return footprint(u, v, 4) * (0.8f + 0.2f * std::sin(v * 20.0f));
}

float scorch(float u, float v)
{
    const float x = (u - 0.5f) * 2.0f, y = (v - 0.5f) * 2.0f;
    const float d = std::sqrt(x * x + y * y);
    // Nine rays vary the burn's radius between 0.7 and 1. The alpha fades from 0.9 at the centre
    // to 0 at that radius, and the max() holds it at 0 in the corners, where d exceeds 1.
    const float rays = 0.85f + 0.15f * std::sin(std::atan2(y, x) * 9.0f);
    return std::max(0.0f, 1.0f - d / rays) * 0.9f;
}

Bytes markPicture(MarkFn f, bool dark)
{
    return texgen::tga(32, 32, 32, false, [&](int, int x, int y, int w, int h) {
        // Sampling at pixel centres keeps the mark symmetrical, and the clamp keeps the alpha
        // within the one byte it is shifted into.
        const float a = std::min(1.0f, std::max(0.0f, f((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h))));
        const uint32_t grey = dark ? 0x202020u : 0x6A5A48u;
        // Alpha goes in the top byte, rounded to nearest; the lower three bytes hold the same
        // colour in every pixel, including fully transparent ones.
        return uint32_t(a * 255.0f + 0.5f) << 24 | grey;
    });
}

std::string skinText(const std::string& picture)
{
    std::string t = "[skin]\r\n";
    // All three sections name the same picture, so a mark looks alike whoever leaves it.
    for (const char* nation : {"Nation0", "Nation1", "Neutral"})
        t += std::string("[[") + nation + "]]\r\nNotDamaged = " + picture + "\r\n";
    return t;
}

// The pointers refer to string literals, so the entry owns no text. The palette serves both
// nations; the neutral skin is fixed to the grey one where the parameter text is made.
struct StaticEntry {
    const char* file;
    const char* palette;
    PaintFn paint;
};

} // namespace

std::vector<NamedFile> sceneMeshFiles()
{
    const StaticEntry statics[] = {
        {"rocket.smd", "palette_green.tga", [](Painter& p) { rocket(p, 5.0f, 0.35f, false); }},
        {"human_artillery_rocket.smd", "palette_green.tga", [](Painter& p) { rocket(p, 8.0f, 0.55f, false); }},
        {"alien_artillery_rocket.smd", "palette_red.tga", [](Painter& p) { rocket(p, 8.0f, 0.6f, true); }},
        {"alien_heavybot_rocket.smd", "palette_red.tga", [](Painter& p) { rocket(p, 5.0f, 0.4f, true); }},
        {"human_torpedo.smd", "palette_green.tga", [](Painter& p) { torpedo(p, false); }},
        {"alien_torpedo.smd", "palette_red.tga", [](Painter& p) { torpedo(p, true); }},
        {"bomb.smd", "palette_grey.tga", bomb},
        {"selection_marker.smd", "palette_grey.tga", selectionMarker},
        {"pointer_blade.smd", "palette_grey.tga", pointerBlade},
        {"city_small.smd", "palette_grey.tga", [](Painter& p) { city(p, 0); }},
        {"city_medium.smd", "palette_grey.tga", [](Painter& p) { city(p, 1); }},
        {"city_large.smd", "palette_grey.tga", [](Painter& p) { city(p, 2); }},
        {"continent.smd", "palette_grey.tga", continent},
        {"tree_pine_snow.smd", "palette_grey.tga", [](Painter& p) { conifer(p, 11.0f, sw::NEEDLE, true); }},
        {"tree_spruce_snow.smd", "palette_grey.tga", [](Painter& p) { conifer(p, 13.0f, sw::NEEDLE, true); }},
        {"tree_acacia.smd", "palette_grey.tga", [](Painter& p) { acacia(p, 9.0f, 5.0f); }},
        {"tree_acacia_2.smd", "palette_grey.tga", [](Painter& p) { acacia(p, 7.0f, 4.0f); }},
        {"bush_acacia.smd", "palette_grey.tga", [](Painter& p) { bush(p, sw::LEAF, 1.6f); }},
        {"cactus_1.smd", "palette_grey.tga", [](Painter& p) { cactus(p, 5.0f, 2); }},
        {"cactus_2.smd", "palette_grey.tga", [](Painter& p) { cactus(p, 3.5f, 1); }},
        {"cactus_3.smd", "palette_grey.tga", [](Painter& p) { cactus(p, 6.0f, 3); }},
        {"tree_linden.smd", "palette_grey.tga", [](Painter& p) { leafy(p, 10.0f, 4.0f, sw::LEAF); }},
        {"palm_1.smd", "palette_grey.tga", [](Painter& p) { palm(p, 10.0f, 7, sw::PALM, 0.5f); }},
        {"palm_2.smd", "palette_grey.tga", [](Painter& p) { palm(p, 8.0f, 6, sw::PALM, 0.7f); }},
        {"palm_small.smd", "palette_grey.tga", [](Painter& p) { palm(p, 4.5f, 5, sw::PALM, 0.6f); }},
        {"tree_pine.smd", "palette_grey.tga", [](Painter& p) { conifer(p, 12.0f, sw::NEEDLE, false); }},
        {"tree_poplar.smd", "palette_grey.tga", [](Painter& p) { leafy(p, 12.0f, 2.2f, sw::LEAF_LIGHT, 2.2f); }},
        {"tree_spruce.smd", "palette_grey.tga", [](Painter& p) { conifer(p, 14.0f, sw::NEEDLE, false); }},
        {"rocks_1.smd", "palette_grey.tga", [](Painter& p) { rocks(p, 3); }},
        {"rocks_2.smd", "palette_grey.tga", [](Painter& p) { rocks(p, 5); }},
        {"tree_dead.smd", "palette_grey.tga", deadTree},
        {"bush_dry.smd", "palette_grey.tga", dryBush},
        {"bamboo.smd", "palette_grey.tga", bamboo},
        {"palm_fan.smd", "palette_grey.tga", [](Painter& p) { palm(p, 3.0f, 9, sw::PALM, 1.1f); }},
        {"palm_ficus.smd", "palette_grey.tga", [](Painter& p) { leafy(p, 5.0f, 2.4f, sw::LEAF_LIGHT); }},
        {"palm_broadleaf.smd", "palette_grey.tga", [](Painter& p) { palm(p, 5.0f, 5, sw::LEAF_LIGHT, 0.9f); }},
        {"flowers_1.smd", "palette_grey.tga", [](Painter& p) { flowers(p, sw::FLOWER_RED); }},
        {"flowers_2.smd", "palette_grey.tga", [](Painter& p) { flowers(p, sw::FLOWER_YELLOW); }},
        {"flowers_3.smd", "palette_grey.tga", [](Painter& p) { flowers(p, sw::FLOWER_VIOLET); }},
    };
    std::vector<NamedFile> out;
    for (const StaticEntry& e : statics) {
        out.push_back({e.file, staticMeshFile(paint(e.paint))});
        // The parameter file keeps the mesh's full name, as in "bomb.smd.ini". The null skeleton
        // is passed because these meshes have no bones.
        out.push_back({std::string(e.file) + ".ini", text(meshParameters(e.palette, e.palette, "palette_grey.tga", nullptr))});
    }
    const struct {
        const char* file;
        const char* palette;
        std::vector<Mesh> frames;
    } animated[] = {{"human_heavybot_unfold.fmd", "palette_green.tga", unfoldFrames()},
                    {"mushroom_cloud.fmd", "palette_grey.tga", mushroomFrames()},
                    {"winged_rocket.fmd", "palette_green.tga", wingedRocketFrames()}};
    // The frames were already painted when the table was initialised; this loop only serialises
    // them and adds their parameter text.
    for (const auto& a : animated) {
        out.push_back({a.file, frameMeshFile(a.frames)});
        out.push_back({std::string(a.file) + ".ini", text(meshParameters(a.palette, a.palette, "palette_grey.tga", nullptr))});
    }
    const struct {
        const char* name;
        MarkFn f;
        bool dark;
    } marks[] = {{"tank_tracks", treads, false},
                 {"lightbot_tracks", smallTreads, false},
                 {"heavybot_footprints", bootprint, false},
                 {"alien_heavybot_footprints", clawprint, false},
                 {"blast_scorch", scorch, true}};
    for (const auto& m : marks) {
        const std::string picture = std::string(m.name) + ".tga";
        out.push_back({picture, markPicture(m.f, m.dark)});
        // Unlike the mesh parameters, the skin drops the picture's extension: "tank_tracks.tga"
        // goes with "tank_tracks.txs", whose text names the picture in full.
        out.push_back({std::string(m.name) + ".txs", text(skinText(picture))});
    }
    return out;
}

} // namespace assetgen
