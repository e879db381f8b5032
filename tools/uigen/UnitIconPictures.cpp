// The unit icons of the panels and the purchase list: each unit type's
// silhouette, 64 x 64, on a dark plate. Human types are grey steel with a
// green mark; alien types are grown shapes in violet with red eyes.
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const int S = 64;

// The colours shared by a silhouette's parts: body for the main mass, dark for limbs, outlines and
// barrels, mark for the eye. The alien flag picks the plate's colours and, in most of the drawing
// functions, a different set of shapes.
struct Look {
    uint32_t body, dark, mark;
    bool alien;
};

const Look STEEL{0xFFC9D2DA, 0xFF59636E, 0xFF4FC060, false};
const Look FLESH{0xFFB08ACF, 0xFF553A6E, 0xFFE0443A, true};

// The corners are cut after the gradient and frame so that both are rounded together. The
// silhouette is drawn later and is not cut, so its shapes have to stay clear of the corners
// themselves.
Canvas plate(const Look& l)
{
    Canvas c(S, S);
    c.gradient(0, 0, S, S, l.alien ? 0xFF221A2E : 0xFF1A2430, l.alien ? 0xFF120E18 : 0xFF0E141B);
    c.frame(0, 0, S, S, l.alien ? 0xFF6A4A88 : 0xFF4E6278);
    // A darker foot inside the frame, rows 52 to 62, starting on the row where ground draws its
    // line.
    c.fillRect(1, S - 12, S - 1, S - 1, withAlpha(0xFF000000, 60));
    c.roundCorners(4);
    return c;
}

// The ground line under land units.
void ground(Canvas& c)
{
    c.fillRect(6, 52, 58, 53, withAlpha(0xFF8A929C, 90));
}

// Sea waves under ships.
void waves(Canvas& c)
{
    // Six crests, starting at x = 4, 14 and so on to 54. Each ends where the next begins, and the
    // last runs to the canvas edge at 64.
    for (int x = 4; x < 60; x += 10) {
        c.line(float(x), 52, float(x + 5), 49, 1.2f, 0xFF3A78B0);
        c.line(float(x + 5), 49, float(x + 10), 52, 1.2f, 0xFF3A78B0);
    }
}

// Call it after the body is drawn, or the body would cover the mark.
void eye(Canvas& c, float x, float y, const Look& l)
{
    c.disc(x, y, l.alien ? 2.2f : 1.6f, l.mark);
}

// A walking bot or drone; heavy makes it broader with a gun arm.
void walker(Canvas& c, const Look& l, bool heavy)
{
    ground(c);
    // Half the body's width around x = 32: a heavy steel walker fills columns 21 to 42, a light
    // one 25 to 38. The alien body is a disc of radius w + 4, so 15 or 11.
    const float w = heavy ? 11.0f : 7.0f;
    if (l.alien) {
        c.disc(32, 30, w + 4, l.body);
        c.disc(32, 18, heavy ? 7.0f : 5.5f, l.body);
        c.line(24, 36, 18, 51, 3.0f, l.dark);
        c.line(40, 36, 46, 51, 3.0f, l.dark);
        c.line(30, 40, 28, 51, 2.5f, l.dark);
        c.line(34, 40, 36, 51, 2.5f, l.dark);
    } else {
        c.fillRect(int(32 - w), 22, int(32 + w), 40, l.body);
        c.frame(int(32 - w), 22, int(32 + w), 40, l.dark);
        c.fillRect(27, 12, 37, 21, l.body);
        c.line(27, 40, 24, 51, 3.5f, l.dark);
        c.line(37, 40, 40, 51, 3.5f, l.dark);
    }
    eye(c, 32, l.alien ? 17 : 16, l);
    if (heavy)
        c.line(44, 28, 58, 26, 4.0f, l.dark);
    else
        c.line(40, 28, 50, 26, 2.0f, l.dark);
}

// Tracks or legs, a hull, a turret and a barrel.
void tank(Canvas& c, const Look& l)
{
    ground(c);
    if (l.alien) {
        c.disc(32, 38, 15.0f, l.body);
        // Five legs with their tops at x = 20 to 44, each foot three pixels further left.
        for (int k = 0; k < 5; ++k)
            c.line(float(20 + 6 * k), 44, float(17 + 6 * k), 52, 2.0f, l.dark);
        c.line(40, 32, 57, 26, 3.0f, l.dark);
    } else {
        c.fillRect(10, 42, 54, 51, l.dark);
        // Six wheels with centres from x = 14 to 50, on the middle height of the track block (42
        // to 51).
        for (int k = 0; k < 6; ++k)
            c.disc(float(14 + 7.2f * k), 46.5f, 3.0f, 0xFF2A3038);
        c.fillRect(12, 33, 52, 42, l.body);
        c.fillRect(22, 25, 40, 33, l.body);
        c.frame(22, 25, 40, 33, l.dark);
        c.line(40, 28, 58, 26, 3.0f, l.dark);
    }
    eye(c, 30, 30, l);
}

// A long barrel up on a carriage; a mortar is a short thick tube.
void gun(Canvas& c, const Look& l, bool longBarrel)
{
    ground(c);
    if (longBarrel) {
        // The barrel goes down first, so the carriage or alien body drawn below covers its lower
        // end.
        c.line(18, 42, 54, 14, 4.0f, l.body);
        c.line(18, 42, 54, 14, 1.2f, l.dark);
    } else {
        c.line(26, 44, 40, 22, 8.0f, l.body);
        c.disc(40, 22, 4.5f, l.dark);
    }
    if (l.alien) {
        c.disc(22, 44, 9.0f, l.body);
        c.line(16, 48, 10, 52, 2.5f, l.dark);
        c.line(28, 48, 34, 52, 2.5f, l.dark);
    } else {
        c.fillRect(12, 40, 34, 46, l.dark);
        c.disc(16, 48, 4.5f, 0xFF2A3038);
        c.disc(30, 48, 4.5f, 0xFF2A3038);
    }
    eye(c, 22, 42, l);
}

void tower(Canvas& c, const Look& l)
{
    ground(c);
    if (l.alien) {
        c.line(32, 52, 32, 16, 14.0f, l.body);
        c.disc(32, 16, 9.0f, l.body);
        c.line(26, 52, 20, 44, 3.0f, l.dark);
        c.line(38, 52, 44, 44, 3.0f, l.dark);
    } else {
        c.fillRect(20, 18, 44, 52, l.body);
        c.frame(20, 18, 44, 52, l.dark);
        // Four battlements three pixels wide with gaps of three, at x = 20, 26, 32 and 38.
        for (int x = 20; x < 44; x += 6)
            c.fillRect(x, 14, x + 3, 18, l.body);
        c.fillRect(24, 30, 40, 32, l.dark);
        c.fillRect(24, 40, 40, 42, l.dark);
    }
    c.line(40, 22, 58, 18, 3.5f, l.dark);
    eye(c, 32, 24, l);
}

void truck(Canvas& c, const Look& l)
{
    ground(c);
    if (l.alien) {
        c.disc(26, 36, 12.0f, l.body);
        c.disc(42, 38, 9.0f, l.body);
        for (int k = 0; k < 6; ++k)
            c.line(float(16 + 6 * k), 44, float(14 + 6 * k), 52, 2.0f, l.dark);
    } else {
        c.fillRect(8, 28, 40, 44, l.body);
        c.frame(8, 28, 40, 44, l.dark);
        c.fillRect(40, 33, 56, 44, l.body);
        c.fillRect(44, 35, 52, 39, 0xFF2E4860);
        // Centre 47 plus radius 5 brings the wheels down to 52, the ground line.
        c.disc(16, 47, 5.0f, 0xFF2A3038);
        c.disc(30, 47, 5.0f, 0xFF2A3038);
        c.disc(48, 47, 5.0f, 0xFF2A3038);
    }
    eye(c, 46, 34, l);
}

void amphibian(Canvas& c, const Look& l)
{
    waves(c);
    if (l.alien) {
        c.disc(32, 38, 14.0f, l.body);
        c.line(20, 44, 10, 52, 2.5f, l.dark);
        c.line(44, 44, 54, 52, 2.5f, l.dark);
    } else {
        // Line ends are round and add half the width, so this hull reaches from about x = 5 to 59.
        c.line(10, 40, 54, 40, 10.0f, l.body);
        c.line(12, 46, 52, 46, 3.0f, l.dark);
        c.fillRect(26, 28, 40, 36, l.body);
        c.line(40, 31, 54, 29, 2.5f, l.dark);
    }
    eye(c, 32, 34, l);
}

// A ship: hull length, superstructure and guns by kind.
enum ShipKind { DESTROYER, BATTLESHIP, FREIGHTER, CARRIER };

void ship(Canvas& c, const Look& l, ShipKind kind)
{
    waves(c);
    // The destroyer's hull is shorter than the others'; the hull lines below are placed from these
    // two ends.
    const float x0 = kind == DESTROYER ? 12.0f : 5.0f, x1 = kind == DESTROYER ? 54.0f : 59.0f;
    if (l.alien) {
        c.line(x0 + 4, 42, x1 - 4, 42, 10.0f, l.body);
        c.disc(x1 - 6, 40, 6.0f, l.body);
    } else {
        c.line(x0, 38, x1, 38, 3.0f, l.body);
        // The hull is inset from both ends of the deck line above it, so the deck overhangs at bow
        // and stern.
        c.line(x0 + 4, 43, x1 - 6, 43, 8.0f, l.body);
    }
    // The superstructures have the same shapes for both looks and differ only in colour. Their
    // feet end at row 36, at the top of the deck.
    switch (kind) {
    case DESTROYER:
        c.fillRect(28, 28, 40, 36, l.body);
        c.line(40, 31, 52, 29, 2.0f, l.dark);
        break;
    case BATTLESHIP:
        c.fillRect(24, 22, 40, 36, l.body);
        c.fillRect(29, 14, 35, 22, l.dark);
        c.line(14, 33, 24, 31, 3.0f, l.dark);
        c.line(40, 31, 54, 29, 3.0f, l.dark);
        break;
    case FREIGHTER:
        // Four blocks seven wide and two apart, from x = 12 to 46 in alternating colours, leaving
        // room for the bridge at 48.
        for (int k = 0; k < 4; ++k)
            c.fillRect(12 + 9 * k, 28, 19 + 9 * k, 36, k % 2 ? l.dark : l.body);
        c.fillRect(48, 24, 54, 36, l.body);
        break;
    case CARRIER:
        c.fillRect(6, 32, 58, 36, l.body);
        c.fillRect(44, 24, 50, 32, l.dark);
        c.line(14, 34, 36, 34, 1.0f, l.mark);
        break;
    }
    eye(c, 32, 40, l);
}

void flyer(Canvas& c, const Look& l)
{
    if (l.alien) {
        c.disc(32, 30, 8.0f, l.body);
        c.line(32, 30, 8, 22, 4.0f, l.body);
        c.line(32, 30, 56, 22, 4.0f, l.body);
        c.line(32, 30, 14, 40, 3.0f, l.dark);
        c.line(32, 30, 50, 40, 3.0f, l.dark);
    } else {
        c.line(32, 10, 32, 50, 5.0f, l.body);
        c.line(32, 26, 8, 38, 4.0f, l.body);
        c.line(32, 26, 56, 38, 4.0f, l.body);
        c.line(32, 46, 24, 52, 2.5f, l.body);
        c.line(32, 46, 40, 52, 2.5f, l.body);
    }
    eye(c, 32, 22, l);
    c.fillRect(4, 56, 60, 57, withAlpha(0xFF8A929C, 50));   // far below
}

void repairer(Canvas& c, const Look& l)
{
    ground(c);
    c.line(18, 46, 42, 22, 5.0f, l.body);
    c.disc(44, 20, 8.0f, l.body);
    // Blending cannot clear pixels, so the notch is painted in the steel plate's top colour. Its
    // centre is about 4.2 from the head's and its radius 4, so it just breaks through the head's
    // rim of 8.
    c.disc(47, 17, 4.0f, 0xFF1A2430);
    c.disc(18, 46, 4.0f, l.dark);
    eye(c, 30, 34, l);
}

Canvas icon(int type)
{
    // Types 13 to 25 repeat the shapes of 0 to 12 in the alien look: type 20 becomes 7, the
    // amphibian. Numbers outside 0 to 25 reach the default case in steel.
    const bool alien = type >= 13 && type <= 25;
    const Look& l = alien ? FLESH : STEEL;
    Canvas c = plate(l);
    switch (alien ? type - 13 : type) {
    case 0: walker(c, l, false); break;
    case 1: walker(c, l, true); break;
    case 2: tank(c, l); break;
    case 3: gun(c, l, true); break;
    case 4: gun(c, l, false); break;
    case 5: tower(c, l); break;
    case 6: truck(c, l); break;
    case 7: amphibian(c, l); break;
    case 8: ship(c, l, DESTROYER); break;
    case 9: ship(c, l, BATTLESHIP); break;
    case 10: ship(c, l, FREIGHTER); break;
    case 11: flyer(c, l); break;
    case 12: ship(c, l, CARRIER); break;
    default: repairer(c, l); break;
    }
    return c;
}

void drawUnitIcons(const Sources&, Pictures& out)
{
    // The icon file of each unit type, in type order; the repairer last.
    const char* const names[] = {"8F20.tga", "8F24.tga", "8F27.tga", "8F14.tga", "8F15.tga", "8F18.tga",
                                 "8F16.tga", "8F23.tga", "8F25.tga", "8F19.tga", "8F26.tga", "8F22.tga",
                                 "8F17.tga", "8F30.tga", "8F31.tga", "8F32.tga", "8F33.tga", "8F34.tga",
                                 "8F35.tga", "8F36.tga", "8F37.tga", "8F38.tga", "8F39.tga", "8F40.tga",
                                 "8F41.tga", "8F42.tga"};
    // The bound must equal the number of names above, which are indexed by type.
    for (int t = 0; t < 26; ++t)
        out.emplace_back(names[t], icon(t).tga());
    // 27 is not a type with its own case; it selects the default, the repairer.
    out.emplace_back("8F21.tga", icon(27).tga());
}

// Constructing this object registers the function; nothing calls drawUnitIcons by name.
Family unitIcons("unit icons", &drawUnitIcons);

} // namespace

} // namespace uigen
