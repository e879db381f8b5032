// With "UnitsShading" on and the unit program made by the device, a unit
// model the view sets up takes the unit material and programs; the city
// bottoms keep their own.
#include <memory>

#include "engine/core/resources/enFileSystemManager.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enEffectsFactory.h"
#include "game/rules/XRulesDisplay.h"
#include "screens/game/X3DViewport.h"
#include "support/EngineGL.h"
#include "support/TestSupport.h"

using namespace Windows;
using namespace korvane_test;

namespace {

// The fixture sets up a view over the sample map on a real device, lets a test place units through
// the view's command entry, and exposes the resulting nodes so that their shading groups can be
// read. Prepare has to attach the device and fill the engine's slots before the view loads the
// map.
class UnitShading : public EngineGL {
protected:
    void Prepare() override
    {
        owner->AttachDirect3D(d3d);
        // Shader 18 serves as the probe: the vertex shaders are initialized only if it is not
        // there yet.
        if (!owner->GetShader(18))
            owner->InitializeVertexShaders();
        engine->pEffectsFactory = new enEffectsFactory();
        engine->pSecondCamera = new enCamera();
        ScopedChdir cwd(resourcesDir());
        engine->pFileSystemManager = new enFileSystemManager("data\\*.dat");
        view = std::make_unique<X3DViewport>();
        char name[] = "miravel.map";
        view->Load(name);
    }
    void CleanUp() override
    {
        // The view goes first, while the factory, camera and file manager it was loaded with still
        // exist.
        view.reset();
        if (engine) {
            SAFE_RELEASE(engine->pSecondCamera);
            SAFE_DELETE(engine->pEffectsFactory);
            SAFE_DELETE(engine->pFileSystemManager);
        }
    }

    // Passes command 3 straight to the view, then looks the node up by the same id. The result can
    // be null, so callers assert it before reading the shading group.
    enTransform* setUp(unsigned id, int type)
    {
        ScopedChdir cwd(resourcesDir());
        COMMAND_DATA setup;
        setup.nCommand = 3;
        setup.nExecutor = id;
        setup.nParam = type;
        setup.pos = XPOS(4, 4);
        setup.pos2 = XPOS(5, 4);
        view->DoCommand(&setup);
        return view->findNode(id);
    }

    std::unique_ptr<X3DViewport> view;
};

} // namespace

TEST_F(UnitShading, UnitsTakeTheUnitLookAndCityBottomsKeepTheirs)
{
    ASSERT_TRUE(view->pMap);
    ASSERT_TRUE(owner->GetShader(18)) << "the device makes the unit program";
    engine->Params.UnitsShading = 1;
    enTransform* tank = setUp(601, 84);
    enTransform* city = setUp(602, 148);
    ASSERT_TRUE(tank && city);
    EXPECT_EQ(tank->ShadingGroup.Material, 40);
    EXPECT_EQ(tank->ShadingGroup.VertexShader, EN_VS_BUMP);
    EXPECT_EQ(tank->ShadingGroup.PixelShader, EN_PS_BUMP);
    EXPECT_NE(city->ShadingGroup.Material, 40);

    // With the setting off the models keep their definitions' look.
    engine->Params.UnitsShading = 0;
    // Type 84 again, under a new id, so only the setting differs from the tank above.
    enTransform* plain = setUp(603, 84);
    ASSERT_TRUE(plain);
    EXPECT_NE(plain->ShadingGroup.Material, 40);
}
