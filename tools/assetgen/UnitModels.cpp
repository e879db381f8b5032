// The unit models. Humans build in plates: boxes, wedges and few-sided
// prisms, flat shaded, in green. Aliens grow: ellipsoids and smooth lofts,
// cells and membranes, in red. Each model stands in its hex (about 40
// units across) facing +z.
//
// Bone types the scripts use: 2 and 12 spinning parts, 3 and 4 turrets and
// other sub-assemblies, 5 and 6 fire spots of the first and second weapon,
// 7 a loose part (the shadow's margin), 8 the gun under a turret, 11 wheels,
// 13 and 14 contact points (13 the rear ones: dust, tracks, trails).
#include "tools/assetgen/UnitModels.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "tools/texgen/TexGen.h"

namespace assetgen {

namespace {

const float PI = 3.14159265f;

// Bones get these numbers through Skeleton::add unchanged, so renumbering one here changes the
// type that the scripts look for.
enum BoneType { BODY = 0, SPIN = 2, TURRET = 3, SECOND = 4, SPOT1 = 5, SPOT2 = 6, LOOSE = 7, GUN = 8,
                WHEEL = 11, SPIN2 = 12, REAR = 13, FRONT = 14 };

// One build function serves both species and runs more than once for a shadowed unit, each time
// with a fresh skeleton and painter. The shadow and far meshes are written with the skeleton of
// the first run, so a build must add the same bones in the same order whatever the painter's
// settings. It may branch on `alien`, which stays the same between those runs, but not on
// maxSides. The struct holds references, so the skeleton and painter must outlive it.
struct Build {
    Skeleton& s;
    Painter& p;
    bool alien;

    // Positions are in model coordinates, even for a child bone: callers pass the place in the
    // unit, not an offset from the parent. They are multiplied by the painter's scale, but the
    // painter's frame has no effect here, so a bone on a tilted part needs its place worked out by
    // hand, as in mortar and artillery.
    int bone(int parent, int type, V3 at) { return s.add(parent, type, v3(at.x * p.scale, at.y * p.scale, at.z * p.scale)); }
    // The choice holds for every shape drawn until the next call. Adding a bone does not select
    // it, so a new bone gets no geometry until on() names it.
    void on(int b, int swatch)
    {
        p.bone = b;
        p.swatch = swatch;
    }
    int team() const { return alien ? sw::A_TEAM : sw::TEAM; }
    int teamLight() const { return alien ? sw::A_TEAM_LIGHT : sw::TEAM_LIGHT; }
    int teamDark() const { return alien ? sw::A_TEAM_DARK : sw::TEAM_DARK; }
    int trim() const { return alien ? sw::FLESH : sw::METAL; }
    int dark() const { return alien ? sw::CHITIN : sw::METAL_DARK; }
    int glow() const { return alien ? sw::BIO_GLOW : sw::GLASS; }

    // A body part: a plated box or a grown ellipsoid of the same extent.
    void part(V3 c, V3 h)
    {
        // An ellipsoid fills about 52% of the box around it. Grown by 1.15 on each axis it reaches
        // about 80% of the plated box's volume, so the two species keep a similar bulk from the
        // same numbers.
        if (alien)
            p.ellipsoid(c, v3(h.x * 1.15f, h.y * 1.15f, h.z * 1.15f), 10, 6);
        else
            p.box(c, h);
    }
    // A sloped hull: a wedge for humans, a flattened egg for aliens.
    void body(V3 c, V3 h)
    {
        // The alien hull grows most in height. The tank's half height of 1.4 becomes 1.82, so
        // about y = 4 it reaches 5.82 where the human hull stops at 5.4, and parts set on the
        // human roof start slightly inside the alien body.
        if (alien)
            p.ellipsoid(c, v3(h.x * 1.1f, h.y * 1.3f, h.z * 1.1f), 12, 7);
        else
            p.wedge(c, h, 0.8f, 0.7f);
    }
    // A barrel along +z from `at`.
    void barrel(V3 at, float r, float length)
    {
        if (alien) {
            // Each ring gives its distance along the axis and then its two radii: thick at the
            // root, thinnest near 0.8 of the length and flared again at the muzzle.
            p.loft(at, 2, {{0, r * 1.6f, r * 1.6f}, {length * 0.3f, r * 1.1f, r * 1.1f}, {length * 0.8f, r, r},
                           {length, r * 1.5f, r * 1.5f}},
                   8, true);
        } else {
            p.cylinder(at, 2, r, length, 6);
            // The muzzle ring starts its own length before the end, so both cylinders finish
            // flush. For the tank, with radius 0.45 and length 9, the ring runs from 7.875 to 9.
            p.cylinder(v3(at.x, at.y, at.z + length - r * 2.5f), 2, r * 1.4f, r * 2.5f, 6);
        }
    }
    // The four contact points: two rear (type 13, left first), two front.
    void contacts(int root, float halfWidth, float rear, float front, float y = 0.0f)
    {
        // Both rear bones share one type, and so do both front ones, so the order of adding them
        // is what tells left from right besides their position. The default height of 0 is the
        // ground for land units and the waterline for ships.
        bone(root, REAR, v3(-halfWidth, y, rear));
        bone(root, REAR, v3(halfWidth, y, rear));
        bone(root, FRONT, v3(-halfWidth, y, front));
        bone(root, FRONT, v3(halfWidth, y, front));
    }
    // A loose part: an antenna or a fin that flies off.
    void loose(int root, V3 at, float height)
    {
        // The part gets a bone of its own so that it can leave the body. This also leaves the
        // painter on that bone: anything drawn after loose() would fly off with it unless on() is
        // called first.
        const int b = bone(root, LOOSE, at);
        on(b, alien ? sw::BIO_GLOW : sw::METAL_LIGHT);
        if (alien)
            p.cone(at, 1, 0.7f, 0.1f, height, 6, true);
        else {
            p.cylinder(at, 1, 0.25f, height, 4);
            p.box(v3(at.x, at.y + height, at.z), v3(0.4f, 0.4f, 0.4f));
        }
    }
    // A turret with a gun and a fire spot at the muzzle; the turret's type,
    // the spot's type.
    int turret(int parent, int type, V3 at, V3 size, float gunR, float gunLength, int spotType = SPOT1)
    {
        // `at` is the middle of the turret's base and `size` holds half extents, so the body is
        // centred at at.y + size.y and stands on `at`. The bones form a chain of turret, gun and
        // spot: turning the turret carries all three, while raising the gun carries the muzzle.
        // The turret bone is returned so that callers can hang more on it, as tank does with its
        // radar.
        const int t = bone(parent, type, at);
        on(t, team());
        if (alien)
            p.ellipsoid(v3(at.x, at.y + size.y, at.z), v3(size.x, size.y, size.z), 10, 6);
        else {
            p.wedge(v3(at.x, at.y + size.y, at.z), size, 0.75f, 0.65f);
            on(t, sw::STRIPE);
            // The stripe's centre is 0.1 above the roof and its half height is 0.15, so it sinks
            // 0.05 into the turret. This leaves no gap and keeps its underside off the roof's
            // plane.
            p.box(v3(at.x, at.y + size.y * 2.0f + 0.1f, at.z - size.z * 0.3f), v3(size.x * 0.3f, 0.15f, size.z * 0.2f));
        }
        // The gun pivots at mid height, 0.7 of the way to the front. For the tank, at (0, 5.3, -1)
        // with size (3.2, 1.2, 3.6), that is y = 6.5 and z = 1.52. A barrel of 9 then puts the
        // fire spot at z = 11.02, half a unit clear of the muzzle.
        const V3 g = v3(at.x, at.y + size.y, at.z + size.z * 0.7f);
        const int gun = bone(t, GUN, g);
        on(gun, alien ? sw::IVORY : sw::GUNMETAL);
        barrel(g, gunR, gunLength);
        bone(gun, spotType, v3(g.x, g.y, g.z + gunLength + 0.5f));
        return t;
    }
    // A wheel on its own bone, its axle along x.
    void wheel(int root, V3 at, float r, float width)
    {
        // The bone sits at the wheel's centre, so that a turn about x spins it in place.
        const int w = bone(root, WHEEL, at);
        if (alien) {
            // A rolling pod with a glowing hub.
            on(w, sw::CHITIN);
            p.ellipsoid(at, v3(width * 0.6f, r, r), 10, 6);
            on(w, sw::BIO_GLOW);
            // The hub is 1.3 widths long against the pod's 1.2, so it shows by 0.05 of a width on
            // each side. The human hub below stands out from its tyre by the same share.
            p.cylinder(v3(at.x - width * 0.65f, at.y, at.z), 0, r * 0.35f, width * 1.3f, 6, true);
            return;
        }
        on(w, sw::TREAD);
        p.cylinder(v3(at.x - width * 0.5f, at.y, at.z), 0, r, width, 8);
        on(w, sw::METAL_LIGHT);
        p.cylinder(v3(at.x - width * 0.55f, at.y, at.z), 0, r * 0.45f, width * 1.1f, 6);
    }
    // Tracks (humans) or clawed skirts (aliens) along both sides.
    void runningGear(int root, float halfWidth, float length, float height, float trackWidth)
    {
        // Tracks and skirts are drawn on the root and do not move by themselves; turning wheels
        // are separate bones which the caller adds.
        for (float side : {-1.0f, 1.0f}) {
            // halfWidth is measured to the outer edge, so the track's centre lies half a track
            // inside it. For the tank that is 6.5 - 1.5 = 5.0, the x at which tank() places its
            // wheels.
            const float x = side * (halfWidth - trackWidth * 0.5f);
            on(root, alien ? sw::CHITIN : sw::TREAD);
            if (alien) {
                p.loft(v3(x, height * 0.5f, -length * 0.5f), 2,
                       {{0, trackWidth * 0.3f, height * 0.2f}, {length * 0.2f, trackWidth * 0.5f, height * 0.5f},
                        {length * 0.8f, trackWidth * 0.5f, height * 0.5f}, {length, trackWidth * 0.2f, height * 0.2f}},
                       8, true);
                on(root, sw::IVORY);
                // The negative height points the claws down. They start at 0.4 of the height and
                // are just as long, so their tips end at y = 0. Their places are -0.3, 0 and 0.3
                // of the length.
                for (int k = 0; k < 3; ++k)
                    p.cone(v3(x, height * 0.4f, -length * 0.3f + float(k) * length * 0.3f), 1, trackWidth * 0.25f,
                           0.05f, -height * 0.4f, 5, true);
            } else {
                p.loft(v3(x, 0, 0), 2,
                       {{-length * 0.5f, trackWidth * 0.5f, height * 0.3f, height * 0.45f},
                        {-length * 0.42f, trackWidth * 0.5f, height * 0.5f, height * 0.5f},
                        {length * 0.42f, trackWidth * 0.5f, height * 0.5f, height * 0.5f},
                        {length * 0.5f, trackWidth * 0.5f, height * 0.3f, height * 0.55f}},
                       4, false, 0.125f);
            }
        }
    }
};

// std::function lets plain build functions and the lambdas that fix a city's size share one table.
typedef std::function<void(Build&)> BuildFn;

// --- ground units --------------------------------------------------------

void tank(Build& b)
{
    // Parent -1 marks the root. Each build adds it first, so it is bone 0 and the other bones can
    // hang from it.
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    b.runningGear(root, 6.5f, 17.0f, 3.6f, 3.0f);
    b.on(root, b.team());
    b.body(v3(0, 4.0f, 0), v3(4.2f, 1.4f, 8.0f));
    b.on(root, b.teamDark());
    if (!b.alien)
        b.p.box(v3(0, 4.2f, -7.6f), v3(3.5f, 0.9f, 0.6f));
    const int t = b.turret(root, TURRET, v3(0, 5.3f, -1.0f), v3(3.2f, 1.2f, 3.6f), 0.45f, 9.0f);
    // The radar hangs on the turret, so it is carried round with it while spinning about its own
    // bone. Its height of 7.7 is the turret's roof: 5.3 plus twice the half height of 1.2.
    const int radar = b.bone(t, SPIN, v3(-1.8f, 7.7f, -2.5f));
    b.on(radar, b.glow());
    if (b.alien)
        b.p.ellipsoid(v3(-1.8f, 8.3f, -2.5f), v3(0.9f, 0.3f, 0.9f), 8, 4);
    else {
        b.p.cylinder(v3(-1.8f, 7.7f, -2.5f), 1, 0.15f, 0.8f, 4);
        b.p.box(v3(-1.8f, 8.6f, -2.5f), v3(1.0f, 0.15f, 0.3f));
    }
    // The wheels share the tracks' centre line but are 3.1 wide against 3.0, so 0.05 shows on each
    // side and their turning can be seen. Their lowest point is at y = 0.1, just above the foot of
    // the track.
    for (float side : {-1.0f, 1.0f})
        for (float z : {-6.8f, 6.8f})
            b.wheel(root, v3(side * 5.0f, 1.6f, z), 1.5f, 3.1f);
    b.loose(root, v3(2.6f, 5.4f, -6.0f), 3.0f);
    b.contacts(root, 5.0f, -7.5f, 7.5f);
}

void mortar(Build& b)
{
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    b.runningGear(root, 6.0f, 15.0f, 3.2f, 2.6f);
    b.on(root, b.team());
    b.body(v3(0, 3.6f, 0), v3(3.8f, 1.2f, 7.0f));
    // A squat turret with a thick, short tube raised steeply.
    const int t = b.bone(root, TURRET, v3(0, 4.8f, -1.5f));
    b.on(t, b.teamLight());
    b.part(v3(0, 5.8f, -1.5f), v3(2.8f, 1.0f, 2.8f));
    // This point is both the gun's pivot and the origin of the tilted frame below. The two must
    // agree, or the tube would swing about a point off its root.
    const V3 g = v3(0, 6.6f, -0.5f);
    const int gun = b.bone(t, GUN, g);
    b.on(gun, b.alien ? sw::IVORY : sw::GUNMETAL);
    // The frame moves the origin to the pivot and tilts by 0.9 radians, about 52 degrees. The tube
    // can then be drawn straight along +z from zero and still comes out raised.
    b.p.frame(g, 0, -0.9f);
    if (b.alien)
        b.p.loft(v3(0, 0, 0), 2, {{0, 1.3f, 1.3f}, {3.0f, 1.0f, 1.0f}, {5.5f, 1.5f, 1.5f}}, 10, true);
    else
        b.p.cylinder(v3(0, 0, 0), 2, 1.0f, 5.5f, 8);
    // The frame stays set until it is replaced. Without this reset the wheels and the loose part
    // would be drawn tilted and shifted along with the tube.
    b.p.frame(v3(0, 0, 0));
    // Bones ignore the frame, so the end of the 5.5 long tube is turned by hand with the same 0.9:
    // y = 6.6 + 5.5 * sin(0.9), about 10.91, and z = -0.5 + 5.5 * cos(0.9), about 2.92. A change
    // of the angle or the length must be made here too.
    b.bone(gun, SPOT1, v3(0, g.y + 5.5f * std::sin(0.9f), g.z + 5.5f * std::cos(0.9f)));
    for (float side : {-1.0f, 1.0f})
        for (float z : {-5.8f, 5.8f})
            b.wheel(root, v3(side * 4.7f, 1.4f, z), 1.3f, 2.7f);
    b.loose(root, v3(-2.4f, 4.8f, -5.5f), 2.5f);
    b.contacts(root, 4.7f, -6.5f, 6.5f);
}

void artillery(Build& b)
{
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    b.runningGear(root, 7.0f, 20.0f, 3.6f, 3.0f);
    b.on(root, b.team());
    b.body(v3(0, 4.0f, 3.0f), v3(4.4f, 1.4f, 6.0f));
    b.on(root, b.glow());
    if (!b.alien)
        b.p.box(v3(0, 5.6f, 7.5f), v3(3.0f, 0.6f, 1.2f));
    b.on(root, b.teamDark());
    b.part(v3(0, 3.6f, -6.0f), v3(4.0f, 1.0f, 3.5f));
    // The launcher: a raised frame with rails; rockets ride the rails.
    const int t = b.bone(root, TURRET, v3(0, 4.8f, -6.0f));
    b.on(t, b.trim());
    b.part(v3(0, 5.3f, -6.0f), v3(2.0f, 0.6f, 2.0f));
    const V3 g = v3(0, 6.0f, -6.0f);
    const int gun = b.bone(t, GUN, g);
    b.on(gun, b.alien ? sw::MEMBRANE : sw::METAL_DARK);
    // Same method as the mortar's tube: draw the rack level about its pivot while the frame tilts
    // it by 0.5 radians, then restore the frame before anything else is drawn.
    b.p.frame(g, 0, -0.5f);
    if (b.alien)
        b.p.ellipsoid(v3(0, 0.6f, 4.0f), v3(3.2f, 0.8f, 6.0f), 10, 6);
    else
        b.p.box(v3(0, 0.5f, 4.0f), v3(3.2f, 0.5f, 6.0f));
    b.p.frame(v3(0, 0, 0));
    // These must use the angle of the frame above. In the rack's own frame the rocket spots are at
    // y = 1.6 and z = 4, which is 0.6 over the top of the human rack. Turned by 0.5 and added to
    // the pivot they come to y = 9.32 and z = -3.26, about. They are type 6, and this unit has no
    // type 5 spot.
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    for (float x : {-1.6f, 1.6f})
        b.bone(gun, SPOT2, v3(x, g.y + 1.6f * c + 4.0f * s, g.z + 4.0f * c - 1.6f * s));
    b.loose(root, v3(3.2f, 5.4f, 0.0f), 3.0f);
    b.contacts(root, 5.5f, -9.0f, 9.0f);
}

void amphibian(Build& b)
{
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    b.on(root, b.teamDark());
    // A boat-shaped hull on wheels.
    if (b.alien)
        b.p.ellipsoid(v3(0, 3.4f, 0), v3(5.4f, 2.4f, 9.5f), 12, 7);
    else {
        // The raised frame lifts the hull off the ground to make room for the wheels, and has to
        // be put back before the upper body is drawn.
        b.p.frame(v3(0, 1.6f, 0));
        b.p.hull(18.0f, 5.2f, 3.2f, 0.0f, false);
        b.p.frame(v3(0, 0, 0));
    }
    b.on(root, b.team());
    b.body(v3(0, 5.4f, -1.0f), v3(3.6f, 1.0f, 5.0f));
    b.turret(root, TURRET, v3(0, 6.4f, 0.5f), v3(2.2f, 0.9f, 2.4f), 0.35f, 6.5f);
    // Radius and centre height are both 1.4, so the wheels just touch the ground. The tracked
    // units keep theirs slightly higher, inside the tracks.
    for (float side : {-1.0f, 1.0f})
        for (float z : {-5.5f, 0.0f, 5.0f})
            b.wheel(root, v3(side * 5.0f, 1.4f, z), 1.4f, 1.6f);
    b.loose(root, v3(-2.6f, 6.4f, -4.5f), 2.5f);
    b.contacts(root, 4.8f, -7.0f, 7.0f);
}

void landTransport(Build& b)
{
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    b.on(root, b.team());
    // A cab in front, a long cargo box behind.
    b.body(v3(0, 4.2f, 6.5f), v3(3.8f, 2.0f, 3.0f));
    b.on(root, b.glow());
    if (!b.alien)
        b.p.box(v3(0, 5.3f, 9.3f), v3(3.0f, 0.8f, 0.3f));
    b.on(root, b.teamLight());
    b.part(v3(0, 5.0f, -3.0f), v3(4.2f, 3.0f, 6.0f));
    b.on(root, b.dark());
    // The low chassis runs the whole length beneath both cab and cargo box, which otherwise stand
    // apart: the human cab begins at z = 3.5 and the box ends at z = 3.
    b.part(v3(0, 2.0f, 0.0f), v3(3.6f, 0.6f, 9.5f));
    for (float side : {-1.0f, 1.0f})
        for (float z : {-6.5f, -2.5f, 6.5f})
            b.wheel(root, v3(side * 4.4f, 1.6f, z), 1.6f, 1.8f);
    b.loose(root, v3(2.0f, 8.0f, -6.0f), 2.0f);
    b.contacts(root, 4.4f, -7.5f, 7.5f);
}

void tower(Build& b)
{
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    b.on(root, b.dark());
    if (b.alien) {
        b.p.loft(v3(0, 0, 0), 1, {{0, 7.0f, 7.0f}, {3.0f, 5.0f, 5.0f}, {9.0f, 2.6f, 2.6f}, {13.0f, 3.4f, 3.4f}}, 12,
                 true);
        b.on(root, b.team());
        b.p.ellipsoid(v3(0, 13.5f, 0), v3(4.0f, 1.5f, 4.0f), 12, 6);
    } else {
        // The human tower is three stacked lofts, each starting where the one below ends: the foot
        // from 0 to 2, the shaft from 2 to 12 and the platform from 12 to 13.2. The turret stands
        // on that last height, so a change to one of them shifts the rest. The alien cap spans y =
        // 12 to 15 and takes in the turret's base instead.
        b.p.loft(v3(0, 0, 0), 1, {{0, 7.0f, 7.0f}, {2.0f, 6.0f, 6.0f}}, 6, false);
        b.on(root, b.team());
        b.p.loft(v3(0, 2.0f, 0), 1, {{0, 3.5f, 3.5f}, {10.0f, 3.0f, 3.0f}}, 6, false);
        b.on(root, b.teamDark());
        b.p.loft(v3(0, 12.0f, 0), 1, {{0, 4.4f, 4.4f}, {1.2f, 4.4f, 4.4f}}, 6, false);
    }
    b.turret(root, TURRET, v3(0, 13.2f, 0), v3(2.6f, 1.1f, 2.8f), 0.4f, 7.5f);
    b.loose(root, v3(3.0f, 13.0f, -2.0f), 3.0f);
    b.contacts(root, 5.0f, -5.0f, 5.0f);
}

// A walking robot: two legs swinging from the hips, a body on top.
// Returns the body bone.
int walker(Build& b, float scale, int& leftLeg, int& rightLeg)
{
    // The root stays on the ground while the pelvis, at hip height, carries both legs and whatever
    // the caller puts on top. Moving the pelvis therefore bobs the whole body and leaves the root
    // still.
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    const float hip = 9.0f * scale, half = 3.2f * scale;
    const int pelvis = b.bone(root, BODY, v3(0, hip, 0));
    b.on(pelvis, b.dark());
    b.part(v3(0, hip, 0), v3(half, 1.0f * scale, 1.8f * scale));
    int legs[2];
    for (int i = 0; i < 2; ++i) {
        // The leg stands 0.9 outside the pelvis, which is also the half width of the human thigh,
        // so the two just touch. At scale 1 the legs are at x = -4.1 and 4.1, and index 0,
        // returned as the left one, is on the negative side.
        const float x = (i ? half : -half) + (i ? 0.9f : -0.9f) * scale;
        // The leg's bone is at the hip and not at its middle, since that is the point it swings
        // about. The whole leg is one bone without a knee.
        legs[i] = b.bone(pelvis, BODY, v3(x, hip, 0));
        b.on(legs[i], b.team());
        if (b.alien) {
            b.p.loft(v3(x, hip, 0), 1, {{0, 1.2f * scale, 1.4f * scale}, {-hip * 0.5f, 0.8f * scale, 0.9f * scale, 1.2f * scale},
                                        {-hip + 0.8f * scale, 0.7f * scale, 0.8f * scale}}, 8, true);
            b.on(legs[i], sw::IVORY);
            b.p.ellipsoid(v3(x, 0.6f * scale, 0.8f * scale), v3(1.6f * scale, 0.6f * scale, 2.6f * scale), 8, 4);
        } else {
            // The thigh spans 0.46 to 0.98 of the hip height and the shin below spans 0.06 to
            // 0.50, so they overlap at the knee and show no gap.
            b.p.box(v3(x, hip * 0.72f, 0), v3(0.9f * scale, hip * 0.26f, 1.1f * scale));
            b.on(legs[i], b.dark());
            b.p.box(v3(x, hip * 0.28f, 0.3f * scale), v3(0.8f * scale, hip * 0.22f, 0.9f * scale));
            b.on(legs[i], sw::TREAD);
            b.p.wedge(v3(x, 0.5f * scale, 0.8f * scale), v3(1.5f * scale, 0.5f * scale, 2.6f * scale), 0.8f, 0.7f);
        }
        // The rear contacts hang on the feet and travel with each step, unlike the front pair
        // below, which is fixed to the root.
        b.bone(legs[i], REAR, v3(x, 0, 0.8f * scale));
    }
    leftLeg = legs[0];
    rightLeg = legs[1];
    for (float side : {-1.0f, 1.0f})
        b.bone(root, FRONT, v3(side * half, 0, 2.0f * scale));
    return pelvis;
}

// Keys of a walk: legs swing opposite, the body bobs; `frames` keys, then
// a key of the still stance (animation 0), the walk as animation 1.
void walkKeys(Skeleton& s, int frames, int pelvis, int left, int right)
{
    // Each row needs one entry per bone, so all bones must exist before this is called. The loop
    // goes one past the walk to add an untouched row, the still stance. With 16 frames the walk is
    // keys 0 to 15 and the stance is key 16.
    for (int k = 0; k <= frames; ++k) {
        std::vector<BoneKey> row(s.bones.size());
        if (k < frames) {
            // A full cycle is split into `frames` steps. Its end would repeat key 0, so it is left
            // out and the walk closes when it wraps round.
            const float a = 2.0f * PI * float(k) / float(frames);
            row[size_t(left)].angle = 0.45f * std::cos(a);
            row[size_t(right)].angle = -0.45f * std::cos(a);
            // The body is lowest with the legs apart and highest as they pass, hence two bobs to a
            // cycle. With 16 frames, key 0 has the legs at 0.45 and -0.45 with no lift, and key 4
            // has both at 0 with a lift of 0.5.
            row[size_t(pelvis)].move = v3(0, 0.5f * std::fabs(std::sin(a)), 0);
        }
        s.keys.push_back(row);
    }
    // Each entry holds the animation's number, its first key and its last key, both included.
    s.animations = {{0, frames, frames}, {1, 0, frames - 1}};
}

void heavybot(Build& b)
{
    int left = 0, right = 0;
    const float k = b.alien ? 1.15f : 1.0f;
    const int pelvis = walker(b, k, left, right);
    // Must equal the hip height that walker() works out from the same scale, 9 or 10.35, or the
    // torso would come loose from the pelvis.
    const float top = 9.0f * k;
    const int torso = b.bone(pelvis, BODY, v3(0, top + 1.0f, 0));
    b.on(torso, b.team());
    b.body(v3(0, top + 3.5f, 0), v3(4.5f * k, 2.4f * k, 3.4f * k));
    b.on(torso, b.glow());
    b.part(v3(0, top + 4.2f, 3.0f * k), v3(1.6f, 0.6f, 0.8f));
    // The first weapon: a cannon arm on the right (type 3 for humans; the
    // aliens carry both weapons in one type-4 pod).
    if (!b.alien) {
        const int arm = b.turret(torso, TURRET, v3(5.6f, top + 2.2f, 0), v3(1.4f, 1.2f, 2.0f), 0.5f, 8.0f);
        (void)arm;
        const int pod = b.bone(torso, SECOND, v3(-5.6f, top + 3.0f, 0));
        b.on(pod, b.teamDark());
        b.p.box(v3(-5.6f, top + 4.0f, 0), v3(1.6f, 1.4f, 2.4f));
        const int rails = b.bone(pod, GUN, v3(-5.6f, top + 4.0f, 2.4f));
        b.on(rails, sw::METAL_DARK);
        b.p.box(v3(-5.6f, top + 4.0f, 2.8f), v3(1.2f, 1.0f, 0.4f));
        for (float y : {-0.5f, 0.5f})
            b.bone(rails, SPOT2, v3(-5.6f, top + 4.0f + y, 3.6f));
    } else {
        // For the aliens the gun and both kinds of fire spot hang under this one pod, so turning
        // it aims both weapons together. The human version splits them between the arm and the box
        // on the other side.
        const int pod = b.bone(torso, SECOND, v3(0, top + 6.0f, -0.5f));
        b.on(pod, b.trim());
        b.p.ellipsoid(v3(0, top + 6.5f, -0.5f), v3(3.0f, 1.2f, 2.6f), 10, 6);
        const V3 g = v3(0, top + 6.8f, 1.5f);
        const int gun = b.bone(pod, GUN, g);
        b.on(gun, sw::IVORY);
        b.barrel(g, 0.5f, 7.0f);
        b.bone(gun, SPOT1, v3(g.x, g.y, g.z + 7.5f));
        for (float x : {-2.6f, 2.6f}) {
            b.on(pod, sw::MEMBRANE);
            b.p.ellipsoid(v3(x, top + 6.0f, 0.5f), v3(0.9f, 0.9f, 1.8f), 8, 5);
            b.bone(pod, SPOT2, v3(x, top + 6.0f, 2.5f));
        }
    }
    b.loose(torso, v3(-1.8f, top + 5.6f, -2.4f), 3.0f);
    // This has to stay last, because the rows are sized by the number of bones added so far.
    walkKeys(b.s, b.alien ? 18 : 16, pelvis, left, right);
}

void lightbot(Build& b)
{
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    b.runningGear(root, 4.6f, 9.0f, 2.6f, 2.0f);
    b.on(root, b.dark());
    b.part(v3(0, 3.0f, 0), v3(2.6f, 0.7f, 3.5f));
    // The torso has its own bone, so it can turn with its guns and loose part while the tracks
    // stay in line with the root.
    const int torso = b.bone(root, BODY, v3(0, 3.6f, 0));
    b.on(torso, b.team());
    b.body(v3(0, 5.8f, 0), v3(2.6f, 2.0f, 2.2f));
    b.on(torso, b.glow());
    b.part(v3(0, 7.0f, 1.8f), v3(1.2f, 0.5f, 0.5f));
    // Arm guns: humans carry one on each side (types 3 and 4), aliens one
    // grown lance (type 4).
    if (!b.alien) {
        b.turret(torso, TURRET, v3(3.6f, 5.0f, 0), v3(0.9f, 0.8f, 1.3f), 0.3f, 4.5f);
        // No spot type is passed, so both arms fire from type 5 spots and differ just in the type
        // of their turret bone.
        b.turret(torso, SECOND, v3(-3.6f, 5.0f, 0), v3(0.9f, 0.8f, 1.3f), 0.3f, 4.5f);
    } else {
        b.turret(torso, SECOND, v3(0, 7.6f, -0.3f), v3(1.4f, 0.8f, 1.4f), 0.35f, 5.0f);
    }
    b.loose(torso, v3(-1.2f, 7.6f, -1.5f), 2.0f);
    b.contacts(root, 3.4f, -4.0f, 4.0f);
}

// --- ships ---------------------------------------------------------------

// The hull of a ship floating with its waterline at y = 0.
int ship(Build& b, float length, float beam, float deck)
{
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    b.on(root, b.alien ? sw::CHITIN : sw::HULL_RED);
    // The hull is drawn twice with the same length and beam: first the part under water, from -2.5
    // up to 0.2, in its own colour, then the team-coloured side above it.
    b.p.hull(length, beam, 0.2f, -2.5f, b.alien);
    b.on(root, b.team());
    // Lifting the frame by 0.2 starts the upper hull where the lower one stops. The deck therefore
    // ends 0.2 above the given value: 2.4 for the destroyer's 2.2, just under its turret at 2.5.
    b.p.frame(v3(0, 0.2f, 0));
    b.p.hull(length, beam, deck, 0.0f, b.alien);
    b.p.frame(v3(0, 0, 0));
    return root;
}

void shipContacts(Build& b, int root, float length, float beam)
{
    b.contacts(root, beam * 0.7f, -length * 0.4f, length * 0.3f);
}

void bridge(Build& b, int root, V3 at, V3 h)
{
    b.on(root, b.teamLight());
    b.part(at, h);
    b.on(root, b.glow());
    b.part(v3(at.x, at.y + h.y * 0.5f, at.z + h.z * 0.9f), v3(h.x * 0.8f, h.y * 0.25f, 0.3f));
}

void destroyer(Build& b)
{
    const float L = 26.0f, B = 4.2f;
    const int root = ship(b, L, B, 2.2f);
    bridge(b, root, v3(0, 4.4f, -1.0f), v3(2.4f, 1.8f, 2.6f));
    b.turret(root, TURRET, v3(0, 2.5f, 6.5f), v3(1.8f, 0.8f, 2.0f), 0.35f, 5.5f);
    // Torpedo tubes amidships on the second mount.
    const int mount = b.bone(root, SECOND, v3(0, 2.5f, -7.0f));
    b.on(mount, b.trim());
    b.part(v3(0, 3.0f, -7.0f), v3(1.8f, 0.6f, 1.8f));
    const int tubes = b.bone(mount, GUN, v3(0, 3.6f, -7.0f));
    // Both tubes share one gun bone and lie along +z from -9.5 to -4.5. Each gets its own type 6
    // spot 0.3 beyond its mouth.
    for (float x : {-0.9f, 0.9f}) {
        b.on(tubes, b.alien ? sw::MEMBRANE : sw::METAL_DARK);
        b.p.cylinder(v3(x, 3.6f, -9.5f), 2, 0.5f, 5.0f, b.alien ? 8 : 6, b.alien);
        b.bone(tubes, SPOT2, v3(x, 3.6f, -4.2f));
    }
    b.loose(root, v3(0, 6.2f, -2.0f), 3.5f);
    shipContacts(b, root, L, B);
}

void battleship(Build& b)
{
    const float L = 34.0f, B = 5.6f;
    const int root = ship(b, L, B, 2.6f);
    bridge(b, root, v3(0, 5.6f, -2.0f), v3(3.0f, 2.8f, 3.4f));
    // The species choose a different bone type for the same three turrets. All three share that
    // type and fire from type 5 spots, so the turrets differ in order and position alone.
    const int type = b.alien ? SECOND : TURRET;
    b.turret(root, type, v3(0, 2.9f, 9.0f), v3(2.3f, 1.0f, 2.5f), 0.45f, 7.0f);
    b.turret(root, type, v3(0, 2.9f, 3.4f), v3(2.3f, 1.0f, 2.5f), 0.45f, 7.0f);
    b.turret(root, type, v3(0, 4.4f, -9.5f), v3(2.0f, 1.0f, 2.2f), 0.4f, 6.0f);
    const int radar = b.bone(root, SPIN, v3(0, 9.6f, -2.5f));
    b.on(radar, b.glow());
    b.p.box(v3(0, 10.0f, -2.5f), v3(2.0f, 0.3f, 0.3f));
    b.loose(root, v3(1.6f, 8.4f, -4.5f), 3.5f);
    shipContacts(b, root, L, B);
}

void seaTransport(Build& b)
{
    const float L = 28.0f, B = 5.2f;
    const int root = ship(b, L, B, 2.4f);
    bridge(b, root, v3(0, 5.0f, -9.0f), v3(3.4f, 2.4f, 2.4f));
    b.on(root, b.alien ? sw::MEMBRANE : sw::RUST);
    // The human holds are 5.2 long and 6 apart, which leaves a gap of 0.8 between them. This ship
    // has no turret or fire spot bones.
    for (float z : {-2.5f, 3.5f})
        b.part(v3(0, 3.8f, z), v3(3.4f, 1.4f, 2.6f));
    b.loose(root, v3(0, 7.6f, -9.0f), 3.0f);
    shipContacts(b, root, L, B);
}

void carrier(Build& b)
{
    // In this model the type 5 bones mark parking places and not muzzles. They lie at y = 3.7,
    // just over the human deck's top at 3.6, and off centre at x = -2, away from the island.
    const float L = 38.0f, B = 6.4f;
    const int root = ship(b, L, B, 2.6f);
    // The flight deck over the hull.
    b.on(root, b.alien ? sw::CHITIN : sw::DECK);
    if (b.alien)
        b.p.ellipsoid(v3(0, 3.2f, 0), v3(7.6f, 0.6f, 19.0f), 12, 8);
    else
        b.p.box(v3(0, 3.2f, 0), v3(7.6f, 0.4f, 19.0f));
    // The island is the type-4 part.
    const int island = b.bone(root, SECOND, v3(5.6f, 3.6f, -3.0f));
    b.on(island, b.teamLight());
    b.part(v3(5.6f, 6.0f, -3.0f), v3(1.4f, 2.4f, 3.6f));
    const int radar = b.bone(island, SPIN, v3(5.6f, 8.6f, -3.0f));
    b.on(radar, b.glow());
    b.p.box(v3(5.6f, 9.0f, -3.0f), v3(1.6f, 0.25f, 0.3f));
    // Four parking strips for aircraft, numbered from the bow.
    for (float z : {13.0f, 4.5f, -4.0f, -12.5f})
        b.bone(root, SPOT1, v3(-2.0f, 3.7f, z));
    b.loose(root, v3(5.6f, 8.4f, -5.5f), 2.5f);
    shipContacts(b, root, L, B);
}

// --- aircraft ------------------------------------------------------------

void bomber(Build& b)
{
    // Small enough that four park on a carrier's deck.
    b.p.scale = 0.55f;
    // The scale must be set before this first bone, as bone() multiplies by it: the bay's y of
    // -1.2 becomes -0.66. Each run gets a new painter, so the setting does not reach other units.
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    b.on(root, b.team());
    if (b.alien) {
        // A manta: one smooth lifting body with a glowing spine.
        b.p.ellipsoid(v3(0, 0, 0), v3(11.0f, 1.2f, 7.0f), 14, 8);
        b.on(root, sw::BIO_GLOW);
        b.p.ellipsoid(v3(0, 0.9f, 1.0f), v3(1.2f, 0.8f, 5.5f), 8, 5);
        b.on(root, b.teamDark());
        // The negative length makes the cones trail backwards, from z = -3 to z = -8.
        for (float side : {-1.0f, 1.0f})
            b.p.cone(v3(side * 8.0f, 0, -3.0f), 2, 1.0f, 0.1f, -5.0f, 8, true);
    } else {
        // Fuselage, straight wings, a tail with fins.
        b.p.loft(v3(0, 0, 0), 2, {{-9.0f, 0.4f, 0.5f}, {-6.0f, 1.2f, 1.3f}, {5.0f, 1.4f, 1.5f}, {9.0f, 0.3f, 0.4f}},
                 6, false);
        b.on(root, b.teamLight());
        b.p.box(v3(0, 0.2f, 0.5f), v3(13.0f, 0.25f, 2.4f));
        b.p.box(v3(0, 0.4f, -8.0f), v3(4.5f, 0.2f, 1.2f));
        b.on(root, b.teamDark());
        b.p.wedge(v3(0, 1.8f, -8.0f), v3(0.2f, 1.6f, 1.4f), 1.0f, 0.5f);
        b.on(root, sw::GLASS);
        b.p.box(v3(0, 1.2f, 6.0f), v3(0.8f, 0.5f, 1.4f));
        for (float side : {-1.0f, 1.0f}) {
            b.on(root, sw::METAL_DARK);
            b.p.cylinder(v3(side * 5.0f, -0.3f, -1.5f), 2, 0.8f, 5.0f, 6);
            // Lift fans on the nacelles: rotors turning about y.
            const int fan = b.bone(root, SPIN2, v3(side * 5.0f, 0.8f, 1.0f));
            b.on(fan, sw::METAL_LIGHT);
            b.p.cylinder(v3(side * 5.0f, 0.4f, 1.0f), 1, 0.3f, 0.5f, 6);
            b.p.box(v3(side * 5.0f, 0.9f, 1.0f), v3(2.6f, 0.06f, 0.3f));
            // Crosses the bar above at a right angle to make four blades. Both are centred on the
            // fan bone's axis, so the rotor turns without wobbling.
            b.p.box(v3(side * 5.0f, 0.9f, 1.0f), v3(0.3f, 0.06f, 2.6f));
        }
    }
    // The bomb bay (type 4) with its racks; bombs hang on the spots.
    const int bay = b.bone(root, SECOND, v3(0, -1.2f, 0));
    b.on(bay, b.alien ? sw::MEMBRANE : sw::METAL);
    b.part(v3(0, -1.3f, 0.5f), v3(1.0f, 0.3f, 2.4f));
    const int rack = b.bone(bay, GUN, v3(0, -1.6f, 0.5f));
    for (float z : {1.6f, -0.6f})
        b.bone(rack, SPOT1, v3(0, -1.9f, z));
    b.loose(root, v3(0, 1.0f, 3.0f), 1.2f);
    // The trails start near the back of the nacelles. The bones are added directly because
    // contacts() would add a front pair as well.
    b.bone(root, REAR, v3(-5.0f, -0.3f, -2.0f));
    b.bone(root, REAR, v3(5.0f, -0.3f, -2.0f));
}

// --- cities --------------------------------------------------------------

void cityBase(Build& b, int size)
{
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    // Sizes 0, 1 and 2 give radii of 10, 13 and 16. The strips, the post's place and the contacts
    // are set as shares of this radius, so they spread with it.
    const float r = 10.0f + 3.0f * float(size);
    b.on(root, sw::CONCRETE);
    b.p.loft(v3(0, 0, 0), 1, {{-1.0f, r, r}, {1.2f, r * 0.95f, r * 0.95f}}, 6, false);
    b.on(root, sw::ASPHALT);
    // The capital's three air strips; planes park on their spots.
    for (int k = 0; k < 3; ++k) {
        // The strips lie at half the radius behind the centre, on it and in front of it. Their
        // spots are at y = 1.5, which is 0.1 over the surface.
        const float z = (float(k) - 1.0f) * r * 0.5f;
        b.p.box(v3(-r * 0.25f, 1.3f, z), v3(r * 0.4f, 0.1f, 1.4f));
        b.bone(root, SPOT1, v3(-r * 0.25f, 1.5f, z));
    }
    // The command post (type 4) with the flag on top.
    const int post = b.bone(root, SECOND, v3(r * 0.45f, 1.2f, 0));
    b.on(post, sw::WALL);
    // Centre and half height grow together, so the base stays at y = 1.2 while the roof rises by 2
    // for each size: 5.2, 7.2 and 9.2. The mast bone below follows the same sum and sits 0.1 above
    // the roof.
    b.p.box(v3(r * 0.45f, 3.2f + float(size), 0), v3(2.4f, 2.0f + float(size), 2.4f));
    b.on(post, sw::WINDOW);
    b.p.box(v3(r * 0.45f, 4.0f + float(size), 0), v3(2.5f, 0.5f, 2.5f));
    const int mast = b.bone(post, GUN, v3(r * 0.45f, 5.3f + 2.0f * float(size), 0));
    b.bone(mast, SPOT2, v3(r * 0.45f, 5.3f + 2.0f * float(size), 0));
    b.loose(root, v3(-r * 0.6f, 1.2f, -r * 0.5f), 3.0f);
    b.contacts(root, r * 0.6f, -r * 0.6f, r * 0.6f);
}

void cityFlag(Build& b)
{
    const int root = b.bone(-1, BODY, v3(0, 0, 0));
    b.on(root, sw::METAL_LIGHT);
    b.p.cylinder(v3(0, 0, 0), 1, 0.2f, 9.0f, 6);
    b.p.box(v3(0, 9.1f, 0), v3(0.35f, 0.2f, 0.35f));
    // The cloth waves on its own bone.
    const int cloth = b.bone(root, BODY, v3(0, 8.5f, 0));
    b.on(cloth, sw::TEAM);
    // The cloth hangs behind the pole, from z = -0.1 to -5.1, while its bone is on the pole's
    // axis, so a turn about y swings it like a hinge.
    b.p.box(v3(0, 7.2f, -2.6f), v3(0.05f, 1.3f, 2.5f));
    b.on(cloth, sw::STRIPE);
    // Slightly thicker than the cloth, 0.08 against 0.05, so the stripe shows on both faces.
    b.p.box(v3(0, 7.2f, -2.6f), v3(0.08f, 0.35f, 2.5f));
    const int frames = 12;
    for (int k = 0; k < frames; ++k) {
        // Sized by the bones so far, so the cloth's bone has to exist already.
        std::vector<BoneKey> row(b.s.bones.size());
        // The swing is about the upright pole, so the axis is set here; walkKeys leaves it at its
        // default. The sine runs one full cycle in 12 keys, reaching 0.35 at key 3 and -0.35 at
        // key 9, and key 12 is left out because it would repeat key 0.
        row[size_t(cloth)].axis = v3(0, 1, 0);
        row[size_t(cloth)].angle = 0.35f * std::sin(2.0f * PI * float(k) / float(frames));
        b.s.keys.push_back(row);
    }
    b.s.animations = {{0, 0, frames - 1}};
}

struct Entry {
    const char* name;
    bool alien;
    BuildFn build;
    // A null here also leaves out the far model, because unitModels() builds both under the same
    // test.
    const char* shadow;   // suffix of the shadow file, or none
};

// The names become file names and carry meaning elsewhere: STATIC_SHADOWS looks units up by them,
// and unitModelFiles() picks the grey palette by the "city_base" prefix. Species comes from the
// flag, not from the name.
const Entry ENTRIES[] = {
    {"human_lightbot", false, lightbot, "_shadow.rmd"},
    {"human_heavybot", false, heavybot, "_shadow.rmd"},
    {"human_mortar", false, mortar, "_shadow.rmd"},
    {"human_tank", false, tank, "_shadow.rmd"},
    {"human_artillery", false, artillery, "_shadow.rmd"},
    {"human_amphibian", false, amphibian, "_shadow.rmd"},
    {"human_tower", false, tower, "_shadow.rmd"},
    {"human_land_transport", false, landTransport, "_shadow.rmd"},
    {"human_destroyer", false, destroyer, "_shadow.rmd"},
    {"human_bomber", false, bomber, "_shadow.rmd"},
    {"human_sea_transport", false, seaTransport, "_shadow.rmd"},
    {"human_battleship", false, battleship, "_shadow.rmd"},
    {"human_carrier", false, carrier, "_shadow.rmd"},
    {"alien_lightbot", true, lightbot, "_shadow.rmd"},
    {"alien_heavybot", true, heavybot, "_shadow.rmd"},
    {"alien_mortar", true, mortar, "_shadow.rmd"},
    {"alien_tank", true, tank, "_shadow.rmd"},
    {"alien_artillery", true, artillery, "_shadow.rmd"},
    {"alien_amphibian", true, amphibian, "_shadow.rmd"},
    {"alien_tower", true, tower, "_shadow.rmd"},
    {"alien_land_transport", true, landTransport, "_shadow.rmd"},
    {"alien_destroyer", true, destroyer, "_shadow.rmd"},
    {"alien_bomber", true, bomber, "_shadow.rmd"},
    {"alien_sea_transport", true, seaTransport, "_shadow.rmd"},
    {"alien_battleship", true, battleship, "_shadow.rmd"},
    {"alien_carrier", true, carrier, "_shadow.rmd"},
    {"city_base_small", false, [](Build& b) { cityBase(b, 0); }, nullptr},
    {"city_base_medium", false, [](Build& b) { cityBase(b, 1); }, nullptr},
    {"city_base_large", false, [](Build& b) { cityBase(b, 2); }, nullptr},
    {"city_flag", false, cityFlag, nullptr},
};

// Shadows are drawn into the land's lighting textures at about a unit a
// texel near the eye and coarser farther: their shapes are merged to cubes
// of this side: an outline moves by about a texel of the nearest level.
const float SHADOW_CELL = 2.0f;
// A unit's image in the water, and the unit where its stray shows under a
// pixel, is drawn from a model built with lofts of at most this many sides
// and merged to cubes of this side.
const int FAR_SIDES = 8;
const float FAR_CELL = 0.5f;

// The static shadows of the bomber and the artillery (their flat
// silhouettes, for the effects that draw them as meshes).
const char* const STATIC_SHADOWS[][2] = {{"human_bomber", "human_bomber_shadow.smd"},
                                         {"human_artillery", "human_artillery_shadow.smd"}};

const uint32_t GREEN = 0x3C8C46, RED = 0xB0382E, GREY = 0x8A9098;

// The far model's name and its stray, rounded up to a thousandth of a unit
// (none where a bone's part is lost: the far model then stands in only in
// the reflection).
std::string farDetail(const UnitModel& m)
{
    if (!std::isfinite(m.farStray))
        return "[detail]\r\nFar = " + m.far + "\r\n";
    char stray[32];
    // Rounding up keeps the written value from falling below the measured one: 0.1234 becomes
    // 123.4, then 124, and is written as 0.124. Plain formatting would give 0.123.
    std::snprintf(stray, sizeof stray, "%.3f", double(std::ceil(m.farStray * 1000.0f) / 1000.0f));
    return "[detail]\r\nFar = " + m.far + "\r\nFarStray = " + stray + "\r\n";
}

} // namespace

std::vector<UnitModel> unitModels()
{
    std::vector<UnitModel> out;
    for (const Entry& e : ENTRIES) {
        UnitModel m;
        m.file = std::string(e.name) + ".rmd";
        m.alien = e.alien;
        Painter p(m.mesh);
        Build b{m.skeleton, p, e.alien};
        e.build(b);
        // A model without keys of its own still gets animation 0, so that there is one to ask for.
        if (m.skeleton.keys.empty())
            m.skeleton.animations = {{0, 0, 0}};
        if (e.shadow) {
            // The same skeleton, coarser and flat.
            m.shadow = std::string(e.name) + e.shadow;
            // This skeleton is thrown away. It is here because the build needs one to number its
            // bones, and those numbers match m.skeleton, with which the shadow mesh is written.
            Skeleton again;
            Mesh fine;
            Painter sp(fine);
            // The limit must be set before the build runs, since it acts while the shapes are
            // drawn.
            sp.maxSides = 6;
            Build sb{again, sp, e.alien};
            e.build(sb);
            m.shadowMesh = clustered(fine, SHADOW_CELL);
            m.far = std::string(e.name) + "_far.rmd";
            Skeleton same;
            Mesh sparse;
            Painter fp(sparse);
            fp.maxSides = FAR_SIDES;
            Build fb{same, fp, e.alien};
            e.build(fb);
            m.farMesh = reduced(sparse, FAR_CELL);
            // Compares the full mesh with the finished far mesh, so it has to come after both.
            // farDetail() writes the result, or leaves it out when it is not finite.
            m.farStray = strayBetween(m.mesh, m.farMesh);
        }
        out.push_back(std::move(m));
    }
    for (const auto& s : STATIC_SHADOWS)
        for (UnitModel& m : out)
            if (m.file == std::string(s[0]) + ".rmd") {
                UnitModel flat;
                flat.file = s[1];
                flat.alien = m.alien;
                flat.mesh.skinned = false;
                Mesh fine;
                fine.skinned = false;
                Painter p(fine);
                p.maxSides = 6;
                Skeleton ignored;
                Build b{ignored, p, m.alien};
                for (const Entry& e : ENTRIES)
                    if (e.name == std::string(s[0]))
                        e.build(b);
                flat.mesh = clustered(fine, SHADOW_CELL);
                out.push_back(std::move(flat));
            }
    return out;
}

std::vector<NamedFile> unitModelFiles()
{
    std::vector<NamedFile> out;
    for (const UnitModel& m : unitModels()) {
        // Unskinned models are the static shadows. They take another mesh format, have no skeleton
        // to pass on and are grey throughout, so they are finished here and skip the rest.
        if (!m.mesh.skinned) {
            out.push_back({m.file, staticMeshFile(m.mesh)});
            out.push_back({m.file + ".ini", text(meshParameters("palette_grey.tga", "palette_grey.tga",
                                                                "palette_grey.tga", nullptr))});
            continue;
        }
        // rfind with position 0 tests for a prefix. The flag starts with "city_flag", so it does
        // not count as neutral and takes the green palette as its own and red as the other.
        const bool neutral = m.file.rfind("city_base", 0) == 0;
        const std::string own = neutral ? "palette_grey.tga" : m.alien ? "palette_red.tga" : "palette_green.tga";
        const std::string other = m.alien ? "palette_green.tga" : "palette_red.tga";
        const std::string parameters = meshParameters(own, other, "palette_grey.tga", &m.skeleton);
        out.push_back({m.file, rigidMeshFile(m.skeleton, m.mesh)});
        // The section naming the far model goes into the main model's parameters alone. The far
        // file gets the same parameters without it, so it does not refer to a further one.
        out.push_back({m.file + ".ini", text(parameters + (m.far.empty() ? "" : farDetail(m)))});
        if (!m.far.empty()) {
            // Far and shadow meshes are written with the main skeleton, which works because each
            // run of the build numbers the bones alike.
            out.push_back({m.far, rigidMeshFile(m.skeleton, m.farMesh)});
            out.push_back({m.far + ".ini", text(parameters)});
        }
        if (!m.shadow.empty()) {
            out.push_back({m.shadow, rigidMeshFile(m.skeleton, m.shadowMesh)});
            out.push_back({m.shadow + ".ini",
                           text(meshParameters("palette_grey.tga", "palette_grey.tga", "palette_grey.tga", &m.skeleton))});
        }
    }
    // These names must match the palette names put into the parameters above, or the models would
    // point at textures that are not written.
    out.push_back({"palette_green.tga", paletteTexture(GREEN, false)});
    out.push_back({"palette_red.tga", paletteTexture(RED, true)});
    out.push_back({"palette_grey.tga", paletteTexture(GREY, false)});
    // The environment map: a sky over a horizon over dark ground.
    out.push_back({"environment_map.dds", texgen::ddsRGB(32, 32, 1, [](int, int, int y, int, int) {
                       // t runs from 0 in the first row to 1 in the last. The colour jumps between
                       // rows 15 and 16, from about (178, 198, 239) to (89, 84, 69), which makes
                       // the horizon a sharp line. Each channel stays between 0 and 255, so
                       // packing them by shifts cannot spill into a neighbour.
                       const float t = float(y) / 31.0f;
                       const int r = t < 0.5f ? int(120 + 120 * t) : int(90 - 60 * (t - 0.5f));
                       const int g = t < 0.5f ? int(160 + 80 * t) : int(85 - 50 * (t - 0.5f));
                       const int b = t < 0.5f ? int(230 + 20 * t) : int(70 - 40 * (t - 0.5f));
                       return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
                   })});
    return out;
}

} // namespace assetgen
