// The unit card in its dialog form and the small map of a sample scenario
// with two countries highlighted, drawn through the engine's renderer at
// 800 x 600, downscaled by two and compared with reference pictures. Run
// with KORVANE_UPDATE_REFERENCE=1 to write the pictures again.
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Shared/DirectXCompat/Direct3D/IDirect3DDeviceImp.h"
#include "Shared/DirectXCompat/Direct3D/IDirect3DImp.h"
#include "Shared/Host/HostPicture.h"
#include "engine/core/device/enDevice.h"
#include "engine/core/device/enSurface.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/framework/enTimer.h"
#include "engine/core/input/enInput.h"
#include "engine/core/render/enRenderer.h"
#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/texture/enTexture.h"
#include "include/helpers.h"
#include "engine/core/gl/ReferenceFrame.h"
#include "tests/ui/gl/UiGLFixture.h"
#include "support/GLTestContext.h"
#include "support/TestSupport.h"
#include "tools/mapgen/PngImage.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "screens/game/XGameMain.h"
#include "screens/game/XSmallMap.h"
#include "screens/game/XUnitCardCtrl.h"
#include "support/ScriptSide.h"
#include "ui/XLocalButton.h"
#include "ui/XMultiLineCtrl.h"
#include "ui/XScrData.h"
#include "ui/XWin.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// Absolute, taken before the test moves into the resources folder.
std::string referenceDir()
{
    static const std::string dir =
        std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path() / "data").string();
    return dir;
}

std::string referencePath(const char* name)
{
    return referenceDir() + "/" + name;
}

class CardsGL : public UiGLFixture {
protected:
    CardsGL() : UiGLFixture(800, 600, 2)
    {
        // Taken before the test moves into the resources folder.
        referenceDir();
    }
    void AfterRenderer() override { engine->pRenderer->Initialize(); }
    void BeforeToolkit() override
    {
        XScrData::SetResolution(W, H);
        XWin::BaseInit();
    }
};

} // namespace

TEST_F(CardsGL, UnitCardWithItsNumbersDescriptionAndButtons)
{
    XUnitCardCtrl* card = new XUnitCardCtrl(U_BSHIP, true);
    root->Add(card);
    const std::vector<uint32_t> frame = drawFrame();
    const int w = W / SCALE, h = H / SCALE;
    auto at = [&](int x, int y) { return frame[size_t(y / SCALE) * w + x / SCALE]; };
    auto brightness = [&](int x, int y) {
        const uint32_t p = at(x, y);
        return channel(p, 0) + channel(p, 1) + channel(p, 2);
    };
    const int left = card->rect.left, top = card->rect.top;
    // The paper under the description and the numbers, the dark window
    // where the model floats, the screen outside the card.
    EXPECT_GT(brightness(left + 370, top + 350), 500);
    EXPECT_GT(brightness(left + 375, top + 70), 500);
    EXPECT_LT(brightness(left + 60, top + 50), 200);
    EXPECT_LT(brightness(20, 20), 200);
    std::set<uint32_t> colours(frame.begin(), frame.end());
    EXPECT_GT(colours.size(), 40u);
    expectPixelsMatchReference(frame, w, h, referencePath("unit_card.png"), 64, 4);
    card->Remove();
}

TEST_F(CardsGL, SmallMapOfASampleScenarioWithHighlightedCountries)
{
    XGameMain* main = new XGameMain();
    XSmallMap* small = main->pSmallMap;    // the controller's own, shown alone
    small->Remove();
    std::unique_ptr<XGameData> data =
        ScriptSide("scenarios/train/miravel_drill.scn", 0, GT_SCENARIO, PT_HUMAN);
    ASSERT_NE(small->pMap, nullptr);
    main->pGameData = data.get();
    myList<XCountry*> countries;
    data->country_list->GetCountries(countries);
    ASSERT_GE(countries.size(), 2u);
    countries.resize(2);
    small->HighlightCountries(countries);
    root->Add(small);
    small->onResize();
    XSmallMap::disable = 1;
    drawFrame();  // the first frame paints the map's texture
    const std::vector<uint32_t> frame = drawFrame();
    const int w = W / SCALE, h = H / SCALE;
    const XRect r = small->rect;
    EXPECT_EQ(r.right - r.left, XSmallMap::SIZE);
    // Inside the map the picture differs from the screen's clear colour.
    std::set<uint32_t> inside;
    for (int y = r.top + 8; y < r.bottom - 8; y += SCALE)
        for (int x = r.left + 8; x < r.right - 8; x += SCALE)
            inside.insert(frame[size_t(y / SCALE) * w + x / SCALE]);
    EXPECT_GT(inside.size(), 10u);
    expectPixelsMatchReference(frame, w, h, referencePath("small_map.png"), 64, 4);

    // With the card setting off nothing is drawn, not even the frame.
    XSmallMap::disable = -1;
    const std::vector<uint32_t> off = drawFrame();
    std::set<uint32_t> offInside;
    for (int y = r.top - 4; y < r.bottom + 4; y += SCALE)
        for (int x = r.left - 4; x < r.right; x += SCALE)
            offInside.insert(off[size_t(y / SCALE) * w + x / SCALE]);
    EXPECT_EQ(offInside.size(), 1u);
    XSmallMap::disable = 0;
    main->pGameData = nullptr;
    main->pSmallMap = nullptr;
    small->Remove();
    data.reset();
    main->Invalidate();
}
