// The briefing's stage in the running game.

#include <cstring>
#include <vector>

#include "engine/core/framework/enEngine.h"
#include "engine/core/input/enInput.h"
#include "engine/core/terrain/enMap.h"
#include "engine/effects/enCamera.h"
#include "engine/scene/enCommandData.h"
#include "engine/scene/enEffectParameters.h"
#include "game/rules/XCountry.h"
#include "game/rules/XGameData.h"
#include "game/rules/XRulesDisplay.h"
#include "game/rules/XUnit.h"
#include "screens/frontend/XMOBStage.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"

namespace Windows {

namespace {

// The camera effect of the islands' map.
const int ISLANDS_CAMERA_EFFECT = 411;

// False without a current map, and *out is then not written; callers must test the result before
// using the point.
bool HexToWorld(int x, int y, D3DXVECTOR3* out)
{
    enMap* map = enEngine::currentMap();
    if (!map)
        return false;
    XPOS hex;
    hex.x = x;
    hex.y = y;
    map->LogicToWorld(*out, hex);
    return true;
}

// Copies the 16 floats in the order of the script, so the translation sits at indexes 12 to 14,
// where FlyCamera reads it.
D3DXMATRIX ToMatrix(const float transform[16])
{
    D3DXMATRIX m;
    std::memcpy(&m, transform, sizeof(float) * 16);
    return m;
}

void RunOnCamera(enCommandData& command)
{
    if (enCamera* camera = enEngine::currentMainCamera())
        camera->apiExecuteCommand(&command, 0);
}

// Keeps no state: the camera, the view, the map and the game are looked up again at each call,
// since they can be absent or change between calls. Where one is absent, a command is dropped and
// a query gives a fixed answer.
class EngineStage : public XMOBStage {
public:
    void ResetCamera() override
    {
        enCamera* camera = enEngine::currentMainCamera();
        if (!camera)
            return;
        // The reset comes before the islands' effect is added; in the other order it would apply
        // to the new effect as well.
        camera->resetEffectsAndScripts();
        X3DViewport* view = X3DViewport::World;
        if (view && std::strcmp(view->getCurrentMapName(), "islands4.map") == 0) {
            enEffectParameters params{};
            camera->apiAddEffect(ISLANDS_CAMERA_EFFECT, &params);
        }
    }

    void BeginPlay() override
    {
        // Drops input that was buffered before the briefing, so that an earlier key press is not
        // taken for the player's "next".
        if (enEngine::theEngine && enEngine::theEngine->pInput)
            enEngine::theEngine->pInput->flushBuffers();
        SetLandFollowing(0);
        if (X3DViewport::World)
            X3DViewport::World->setCenteringMode(0);
    }

    void SetLandFollowing(int on) override
    {
        if (enCamera* camera = enEngine::currentMainCamera())
            camera->setLandFollowingMode(on);
    }

    void SetCamera(const float transform[16]) override
    {
        if (enCamera* camera = enEngine::currentMainCamera()) {
            D3DXMATRIX m = ToMatrix(transform);
            camera->setLocalTransform(&m);
        }
    }

    void MoveCameraToHex(int x, int y) override
    {
        enCommandData command;
        command.Command = ENCT_MOVE;
        // Without a map there is no target point, so the command is not sent at all.
        if (HexToWorld(x, y, &command.Point))
            RunOnCamera(command);
    }

    void FlyCamera(const float transform[16]) override
    {
        const D3DXMATRIX m = ToMatrix(transform);
        enCommandData command;
        command.Command = ENCT_RUN_EFFECT;
        // The target is split in two: Point takes the position from the matrix's translation,
        // Point2 the rotation as Euler angles.
        command.Point = D3DXVECTOR3(transform[12], transform[13], transform[14]);
        eulerFromMatrix(&m, &command.Point2);
        command.IntValue = 64;
        // The command is given the address of this local, so it has to stay in scope until
        // RunOnCamera returns.
        enEffectParameters params{};
        command.setParams(&params);
        RunOnCamera(command);
    }

    void FlyCameraPoints(const D3DXVECTOR3* points, int count) override
    {
        // A script may give a count of 0, which leaves an empty list; points[0] below needs at
        // least one point.
        if (count <= 0)
            return;
        enCommandData command;
        command.Command = ENCT_TRANSFER;
        command.setPath(points, nullptr, count);
        command.Point = points[0];
        RunOnCamera(command);
    }

    bool IsCameraIdle() override
    {
        // Without a view the camera counts as idle, so a caller that waits for the end of a move
        // is not held forever.
        return X3DViewport::World ? X3DViewport::World->isCameraStopped() : true;
    }

    bool HasHumanUnit(int id) override
    {
        XGameMain* game = XGameMain::theGameMain;
        if (!game || !game->pGameData)
            return false;
        myList<XUnit*> units;
        game->pGameData->GetMyUnits(units);
        // Compares ids over a freshly fetched list, so a unit lost or gained since the last call
        // is taken into account. Null entries are skipped.
        for (XUnit* unit : units)
            if (unit && unit->GetID() == id)
                return true;
        return false;
    }

    void UnitCommand(int command, int id, int param) override
    {
        if (!X3DViewport::World)
            return;
        COMMAND_DATA data;
        data.nCommand = command;
        data.nExecutor = static_cast<unsigned>(id);
        data.nParam = param;
        X3DViewport::World->DoCommand(&data);
    }

    void AnimateBorder(int on, int country) override
    {
        if (X3DViewport::World)
            X3DViewport::World->animateBorder(on, static_cast<unsigned long>(country));
    }

    void RefreshCountry(int country) override
    {
        if (XGameMain::theGameMain)
            XGameMain::theGameMain->RefreshColor(static_cast<unsigned>(country), true);
    }

    // An id of 0 from GetCityID is taken as "no such city".
    bool CityExists(int id) override { return XCountryList::GetCityID(static_cast<unsigned>(id)) != 0; }

    void AddArrow(int x1, int y1, int x2, int y2, float height, float value, unsigned colour,
                  unsigned long uid) override
    {
        D3DXVECTOR3 points[2];
        // Both ends must convert before anything is added, so a failed lookup never leaves an
        // arrow with one end unset.
        if (!X3DViewport::World || !HexToWorld(x1, y1, &points[0]) || !HexToWorld(x2, y2, &points[1]))
            return;
        // World y is the height here, not the hex's y. The script's height replaces the one from
        // LogicToWorld at both ends, which keeps the arrow level.
        points[0].y = points[1].y = height;
        X3DViewport::World->addStrategicArrow(points, value, colour, uid);
    }

    void RemoveEffect(unsigned long uid) override
    {
        if (X3DViewport::World)
            X3DViewport::World->removeEffect(uid);
    }

    // On false, *sx and *sy are not written, so the caller must not place anything by them.
    bool ProjectHex(int x, int y, int* sx, int* sy) override
    {
        enCamera* camera = enEngine::currentMainCamera();
        D3DXVECTOR3 world;
        if (!camera || !HexToWorld(x, y, &world))
            return false;
        D3DXMATRIX both;
        // D3DX multiplies row vectors from the left, so the view matrix comes first and the
        // projection second; swapped, the points would be wrong.
        D3DXMatrixMultiply(&both, &camera->ViewMatrix, &camera->ProjectionMatrix);
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &world, &both);
        // TransformCoord has divided by w, so the visible range is -1 to 1 on both axes. In a 1024
        // by 768 viewport, p.x = 0.5 gives 1024 * 1.5 / 2 = 768 and p.y = 0.5 gives 768 * 0.5 / 2
        // = 192; y is turned over because screen y grows downwards.
        const float w = static_cast<float>(camera->ViewPort.Width);
        const float h = static_cast<float>(camera->ViewPort.Height);
        *sx = static_cast<int>(w * (p.x + 1.0f) / 2.0f);
        *sy = static_cast<int>(h * (1.0f - p.y) / 2.0f);
        return true;
    }
};

} // namespace

// Makes a new stage at each call, and the caller has to delete it; the virtual destructor of
// XMOBStage allows that through the base pointer.
XMOBStage* CreateEngineStage() { return new EngineStage(); }

} // namespace Windows
