// The main menu's load of a saved game: the controller it makes goes on
// screen with the game, the planet's music starts, and a camera record
// with the default mark leaves the camera where showing the map put it.
#include <gtest/gtest.h>

#include "engine/core/framework/enEngine.h"
#include "engine/core/sound/enSoundController.h"
#include "engine/effects/enCamera.h"
#include "include/xpacket.h"
#include "screens/frontend/XFrontEnd.h"
#include "screens/frontend/XTrainWithAIMenu.h"
#include "screens/game/XSavedGame.h"
#include "support/ScreenGameTest.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Gives the menu's static load function what it works on: an engine with a camera and a sound
// controller, and a window to put the loaded game into.
class MenuLoad : public ScreenGameTest {
protected:
    MenuLoad()
    {
        engine.pMainCamera = camera;
        engine.pSoundController = new enSoundController();
        XFrontEnd::SetGameWindow(window.get());
    }
    ~MenuLoad() override
    {
        // The static game window is cleared first, so it does not point at a window that is about
        // to go.
        XFrontEnd::SetGameWindow(nullptr);
        // A game is still here when an assertion ended a test before its own clean-up.
        if (XGameMain* loaded = onScreen()) {
            loaded->FreeGameModel();
            loaded->Remove();
        }
        window->Invalidate();
    }

    // The controller the load put into the game window, or null.
    XGameMain* onScreen() const
    {
        for (const XPtr<XWin>& child : window->win_list)
            if (auto* game = dynamic_cast<XGameMain*>(child.get()))
                return game;
        return nullptr;
    }

    D3DXMATRIX cameraNow() const
    {
        D3DXMATRIX m;
        camera->getLocalTransform(&m);
        return m;
    }

    enEngine engine;
    enCamera* camera = new enCamera();
    XPtr<XWin> window{new XWin()};
};

// Compares element by element within float tolerance and names the row and column that differ.
void ExpectSame(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(a(r, c), b(r, c)) << r << "," << c;
}

} // namespace

TEST_F(MenuLoad, TheGameComesOnScreenWithItsMusicAndTheCameraOfItsRecord)
{
    StartAgainstComputer(HUMANS);
    D3DXMATRIX saved;
    D3DXMatrixRotationYawPitchRoll(&saved, 0.3f, 0.7f, 0.0f);
    // Direct3D matrices keep the translation in the fourth row. The camera gets this transform
    // before GetSavedGame, so the record holds it.
    saved._41 = 1234.0f, saved._42 = 321.0f, saved._43 = -567.0f;
    camera->setLocalTransform(&saved);
    SAVED_GAME g;
    ASSERT_TRUE(screen.GetSavedGame(g));
    XPacket packet;
    XSavedGame::Pack(g, packet);
    ASSERT_TRUE(XSavedGame::WritePacket("savegame/plain.svg", packet));
    // The second file differs from the first in this one number, so a different camera after
    // loading comes from the mark.
    g.camera[0] = XSavedGame::DEFAULT_CAMERA_MARK;
    XPacket marked;
    XSavedGame::Pack(g, marked);
    ASSERT_TRUE(XSavedGame::WritePacket("savegame/marked.svg", marked));
    // Where showing the map puts the camera.
    screen.ShowMap(screen.pGameData, true);
    const D3DXMATRIX start = cameraNow();
    screen.FreeGameModel();

    const struct {
        const char* path;
        // These are references to the two matrices above, which outlive the loop.
        const D3DXMATRIX& expected;
    } cases[] = {{"savegame/plain.svg", saved}, {"savegame/marked.svg", start}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A transform that neither case expects, so a load that leaves the camera alone fails.
        D3DXMATRIX elsewhere;
        D3DXMatrixIdentity(&elsewhere);
        camera->setLocalTransform(&elsewhere);
        // Emptied for each case, so a size of 1 counts the music of this load.
        engine.pSoundController->flushPlayList();
        ASSERT_EQ(XTrainWithAIMenu::onLoadGame(c.path), 1);
        XGameMain* loaded = onScreen();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(XWin::focused.get(), loaded);
        ASSERT_NE(loaded->pGameData, nullptr);
        EXPECT_EQ(loaded->pGameData->player->race, HUMANS);
        EXPECT_EQ(engine.pSoundController->getPlayList().size(), 1u);
        ExpectSame(cameraNow(), c.expected);
        // The loaded game leaves the window at the end of a case, because onScreen returns the
        // first controller it finds.
        loaded->FreeGameModel();
        loaded->Remove();
    }
}

TEST_F(MenuLoad, AFileThatCannotBeLoadedPutsNothingOnScreen)
{
    EXPECT_EQ(XTrainWithAIMenu::onLoadGame("savegame/none.svg"), 0);
    // A file that exists but holds no game must fail like a missing one, with 0 and an empty
    // window.
    writeFile("savegame/junk.svg", "not a saved game");
    EXPECT_EQ(XTrainWithAIMenu::onLoadGame("savegame/junk.svg"), 0);
    EXPECT_EQ(onScreen(), nullptr);
}
