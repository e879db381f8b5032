// The online account pictures: the new-player registration (445 x 375),
// the profile restore (360 x 210) and the player's own profile (440 x 405)
// backgrounds, each with its title, the labels of its inputs and light
// wells under the inputs (142 x 20 at the dialogs' input positions).
#include "tools/uigen/UiCanvas.h"
#include "tools/uigen/UiPictures.h"

namespace uigen {

namespace {

const uint32_t INPUT_FILL = 0xFFE9E4D8;
const int INPUT_W = 142, INPUT_H = 20;

// One input of a dialog; y is the top of the input itself, not of the border drawn around it.
struct Row {
    int y;
    const char* label;
};

// The common base of the three backgrounds. Later calls paint over earlier ones, so the gradient
// comes first and the accent bar lies inside the bevel. A null line leaves out the subtitle.
Canvas panel(int w, int h, const char* title, const char* line)
{
    using namespace theme;
    Canvas c(w, h);
    c.gradient(0, 0, w, h, PANEL_TOP, PANEL_BOTTOM);
    c.bevel(0, 0, w, h, EDGE_LIGHT, EDGE_DARK);
    c.fillRect(3, 3, w - 3, 7, withAlpha(ACCENT, 210));
    c.text(24, 16, title, 16, ACCENT);
    if (line)
        c.text(24, 36, line, 10, TEXT_DIM);
    return c;
}

// The inputs' wells at x with their labels at labelX.
void inputs(Canvas& c, int labelX, int x, const Row* rows, int count)
{
    using namespace theme;
    // The fill reaches 2 pixels past the input and the bevel 3, so a row at y = 59 occupies 56 to
    // 82. Rows therefore need to be at least 26 apart to keep their wells from overlapping.
    for (int i = 0; i < count; ++i) {
        const int y = rows[i].y;
        c.text(labelX, y + 3, rows[i].label, 12, TEXT);
        c.fillRect(x - 2, y - 2, x + INPUT_W + 2, y + INPUT_H + 2, INPUT_FILL);
        // The edge colours are in the opposite order to the panel's bevel, so the well looks
        // sunken where the panel looks raised.
        c.bevel(x - 3, y - 3, x + INPUT_W + 3, y + INPUT_H + 3, EDGE_DARK, EDGE_LIGHT);
    }
}

Canvas registration()
{
    Canvas c = panel(445, 375, "NEW PLAYER", "Register a commander on the game server");
    const Row rows[] = {{59, "Name"}, {90, "Password"}, {120, "Alias"}, {151, "E-mail"}, {183, "Country"}};
    // The count is passed by hand because the array decays to a pointer; change it together with
    // the rows.
    inputs(c, 60, 220, rows, 5);
    c.text(98, 264, "Send a description of this machine", 11, theme::TEXT);
    c.text(98, 280, "(system, processor, video card)", 10, theme::TEXT_DIM);
    c.fillRect(20, 292, 425, 293, withAlpha(theme::EDGE_LIGHT, 120));
    // Done last, so that it acts on the finished corners, with gradient and bevel already in
    // place.
    c.roundCorners(8);
    return c;
}

Canvas restore()
{
    Canvas c = panel(360, 210, "RESTORE PROFILE", nullptr);
    const Row rows[] = {{58, "Name"}, {88, "Password"}};
    inputs(c, 36, 147, rows, 2);
    // The separator sits just under the second well, whose bevel ends at 88 + 20 + 3 = 111.
    c.fillRect(20, 113, 340, 114, withAlpha(theme::EDGE_LIGHT, 120));
    c.roundCorners(8);
    return c;
}

Canvas myProfile()
{
    Canvas c = panel(440, 405, "MY PROFILE", "What the game server keeps about you");
    const Row rows[] = {{59, "Alias"}, {90, "E-mail"}, {120, "Country"}, {151, "Password"}};
    inputs(c, 60, 220, rows, 4);
    c.text(86, 207, "First server option", 11, theme::TEXT);
    c.text(86, 241, "Second server option", 11, theme::TEXT);
    c.fillRect(20, 270, 420, 271, withAlpha(theme::EDGE_LIGHT, 120));
    c.fillRect(20, 316, 420, 317, withAlpha(theme::EDGE_LIGHT, 120));
    c.roundCorners(8);
    return c;
}

// The sources go unused, as these pictures are drawn entirely from constants and theme colours.
void drawAccounts(const Sources&, Pictures& out)
{
    out.emplace_back("Online_registration_background.tga", registration().tga());
    out.emplace_back("Restore_Profile_background.tga", restore().tga());
    out.emplace_back("My_profile_backlground.tga", myProfile().tga());
}

// Nothing in this file calls drawAccounts directly; its address is handed over here, when this
// object is constructed during static initialization.
Family accounts("online accounts", &drawAccounts);

} // namespace

} // namespace uigen
