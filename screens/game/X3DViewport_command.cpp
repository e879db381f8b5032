// The view's command animation: one game record becomes an engine command
// that the acting unit's node runs with its built-in script, or a change
// the view makes to the scene itself.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/device/enDevice.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/mesh/enMesh.h"
#include "engine/core/mesh/enSkin.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/render/enVertexShader.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enGeometryEffect.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enEffectParameters.h"
#include "game/rules/XGameData.h"
#include "game/rules/XRulesDisplay.h"
#include "Shared/Elements/QVAssert.h"
#include "include/XSmartLog.h"
#include "screens/game/X3DViewport.h"
#include "screens/game/XGameMain.h"

namespace Windows {

namespace {

// Record kinds the view knows beyond the rules' own.
enum : int {
    KIND_SETUP = 3,
    KIND_CAPITAL_COLOUR = 9,
    KIND_LOWER_FLAG = 11,
    KIND_LOAD = 16,
    KIND_UNLOAD = 17,
    KIND_SELECT = 128,
    KIND_CHANGE_STATE = 163,
    KIND_CAMERA_TO_UNIT = 165,
    KIND_SHOW_MONEY = 166,
    KIND_HIDE_MONEY = 167,
    KIND_UPDATE_MONEY = 168,
    KIND_HOLD = 170,
    KIND_REMOVE_ARROW = 256,
};

// Effect and instruction types the kinds run.
enum : int {
    EFFECT_REMOVE_CHILD = 30,   // the instruction that removes a child of a type
    EFFECT_SETUP_SHOWN = 38,
    EFFECT_FIRE_ARROW = 106,
    EFFECT_RAISE_FLAG = 172,
    EFFECT_PLANE_LOST = 180,
    EFFECT_MONEY = 227,
    EFFECT_MONEY_LABEL = 228,
    EFFECT_FLAG = 229,
    EFFECT_MONEY_UPDATE = 280,
    EFFECT_SELECTION = 301,
    EFFECT_PLANE_ADDED = 372,
    EFFECT_ATTACKER_MARK = 374,
    EFFECT_RESETUP = 380,
    EFFECT_LABEL = 75,
    MODEL_WITHOUT_RESETUP = 91,
    SIDE_HUMAN = 158,
    SIDE_ALIEN = 159,
    BONE_FIRE_SPOT = 5,
    // The three city bottoms keep their own shading.
    CITY_BASE_SMALL = 148,
    CITY_BASE_MEDIUM = 417,
    CITY_BASE_LARGE = 418,
};

// The unit look the "UnitsShading" setting switches on: the bump vertex
// program and its fragment program.
enum : int {
    UNIT_MATERIAL = 40,
    UNIT_VERTEX_SHADER = EN_VS_BUMP,
    UNIT_PIXEL_SHADER = EN_PS_BUMP,
};

// The label's colours: yellow for the first side's thoughts, green for the other.
constexpr D3DCOLORVALUE LABEL_FIRST{1.0f, 1.0f, 0.0f, 1.0f};
constexpr D3DCOLORVALUE LABEL_SECOND{0.0f, 1.0f, 0.0f, 1.0f};

// The camera's commands that follow the action.
enum : int {
    CAMERA_FOLLOW_SHOT = 2,
    CAMERA_FOLLOW_MOVE = 6,
};

// Gives 0 for null and for a node that is no enEffect, since dynamic_cast answers null in both
// cases; callers can compare types without a check of their own.
int EffectTypeOf(const enTransform* node)
{
    const auto* effect = dynamic_cast<const enEffect*>(node);
    return effect ? effect->nEffectType : 0;
}

// Turns a null node or a null file name into an empty string, because the log lines print the
// result through %s.
const char* NameOf(enTransform* node)
{
    const char* name = node ? node->getResFileName(0) : nullptr;
    return name ? name : "";
}

// A parameter block with the target-type word and the side word after it.
enEffectParameters Words(int targetType, int side = 0)
{
    enEffectParameters p;
    p.TargetEffectType = targetType;
    p.BoneEffectType = side;
    return p;
}

// Decides whether the camera follows the action. FancyCamera must be on; with a game screen
// present its data must also be in the GPH_SHOW_MOVEMENT phase, while without a game screen the
// setting alone decides.
bool IsFancy()
{
    const enEngine* engine = enEngine::theEngine;
    if (!engine || engine->Params.FancyCamera == 0)
        return false;
    const XGameMain* game = XGameMain::theGameMain;
    return !game || (game->pGameData && game->pGameData->game_phase == GPH_SHOW_MOVEMENT);
}

// The node's skin looked up again for the nationality (its damage and
// damage source 0) and put in its texture slots; its nationality follows.
// Nodes without a skinned mesh keep their textures.
void Recolour(enTransform* node, int nationality)
{
    if (auto* unit = dynamic_cast<enMeshInstance*>(node)) {
        enTextureSkin2* skin = unit->getMesh() ? unit->getMesh()->GetSkin() : nullptr;
        enTexture *main = nullptr, *damage = nullptr;
        // A negative result leaves both slots as they were, so a failed lookup keeps the old look.
        // On success the damage slot is written too, even when the damage texture came back null.
        if (skin && skin->GetTexture(&main, &damage, nationality, unit->DamageAmount, 0) >= 0) {
            unit->ShadingGroup.pTextures[0] = main;
            unit->ShadingGroup.pTextures[1] = damage;
        }
        // Set whether or not the lookup succeeded, so the node can carry the new nationality while
        // it still shows the old textures.
        unit->SkinNationality = nationality;
    } else if (auto* shape = dynamic_cast<enGeometryEffect*>(node)) {
        enTextureSkin2* skin = shape->GetMesh() ? shape->GetMesh()->GetSkin() : nullptr;
        enTexture* main = nullptr;
        // Stricter than the branch above: a null main texture is refused here, and the second slot
        // is left alone because no damage texture is asked for.
        if (skin && skin->GetTexture(&main, nullptr, nationality, 0, 0) >= 0 && main)
            shape->ShadingGroup.pTextures[0] = main;
        shape->SkinNationality = nationality;
    }
}

// With "UnitsShading" on and the unit program made, a new unit model but a
// city bottom takes the unit material and programs.
void ShadeUnit(enEffect* model)
{
    const enEngine* engine = enEngine::theEngine;
    // Without the setting, the device or the bump vertex program, the model keeps the shading it
    // came with. Only the vertex program is checked, not the fragment program.
    if (!engine || !engine->Params.UnitsShading || !engine->pDevice ||
        !engine->pDevice->GetShader(UNIT_VERTEX_SHADER))
        return;
    const int type = model->nEffectType;
    if (type == CITY_BASE_SMALL || type == CITY_BASE_MEDIUM || type == CITY_BASE_LARGE)
        return;
    model->ShadingGroup.Material = UNIT_MATERIAL;
    model->ShadingGroup.VertexShader = UNIT_VERTEX_SHADER;
    model->ShadingGroup.PixelShader = UNIT_PIXEL_SHADER;
}

} // namespace

// Runs the command from the view's own member copy, so the node is handed the address of Command
// and not of the caller's local. With a null node the command is still recorded, but nothing runs.
// The caller's command is left unchanged.
void X3DViewport::Execute(enTransform* node, const enCommandData& command)
{
    Command = command;
    if (node)
        node->apiExecuteCommand(&Command, 0);
    // The copy keeps the command, not the nodes: they may go at any time.
    Command.Target = nullptr;
    Command.Executor = nullptr;
    Command.Host = nullptr;
}

// Hands the main camera a changed copy of the unit's command. A camera still running a program is
// left alone, so a new action does not break into a shot under way, and the caller's command stays
// as it was for the unit.
void X3DViewport::FollowWithCamera(const enCommandData& command, int code, enTransform* actor,
                                   enTransform* target)
{
    enCamera* camera = enEngine::currentMainCamera();
    if (!camera || !camera->IsAllProgramsStopped())
        return;
    enCommandData follow = command;
    follow.Command = code;
    follow.Target = actor;
    // For a shot the camera gets both ends: the actor as Target and the unit fired at as Executor.
    // For a move the Executor copied from the command stays.
    if (code == CAMERA_FOLLOW_SHOT)
        follow.Executor = target;
    camera->apiExecuteCommand(&follow, 0);
}

// Writes the log line for a record before DoCommand has checked its nodes, so either node may be
// null here. For the kinds that ReportMissingActor passes over in silence, this is where a missing
// unit is reported. Kinds without a case log nothing.
void X3DViewport::LogCommand(const COMMAND_DATA& data, enTransform* actor, enTransform* target)
{
    auto hexOf = [this](enTransform* node) {
        // Stays (0,0) when there is no node or no map, so that pair in the log can mean an unknown
        // place as well as a real hex.
        XPOS hex(0, 0);
        if (node && pMap) {
            D3DXVECTOR3 at;
            node->getWorldPosition(&at);
            pMap->WorldToLogic(hex, at);
        }
        return hex;
    };
    const XPOS from = hexOf(actor), to = hexOf(target);
    switch (data.nCommand) {
    case CD_MOVE:
        if (!actor) {
            XSmartLog::WriteError("-------------MOVE :unit not found");
            break;
        }
        {
            // The path's last hex is the goal; an empty path logs the unit's own hex for both
            // ends. A path of (3,4), (4,4), (5,5) logs To:(5,5) and 3 points.
            const XPOS last = data.lstPath.empty() ? from : data.lstPath.back();
            XSmartLog::WriteDebug("-------------MOVE :%s(%u)    From:(%d,%d)    To:(%d,%d) points number:(%d)",
                                  NameOf(actor), data.nExecutor, from.x, from.y, last.x, last.y,
                                  (int)data.lstPath.size());
        }
        break;
    case KIND_SETUP:
        // An existing node is no error for a setup: SetupUnit then sets the unit up again instead
        // of making a model.
        if (actor)
            XSmartLog::WriteDebug("-------------SETUP :already exists :%d(%u)", data.nParam, data.nExecutor);
        else
            XSmartLog::WriteDebug("-------------SETUP :%d(%u)    Position:(%d,%d)", data.nParam, data.nExecutor,
                                  data.pos.x, data.pos.y);
        break;
    case CD_REMOVE:
        if (actor)
            XSmartLog::WriteDebug("-------------REMOVE :%s(%d)    Position:(%d,%d)", NameOf(actor), actor->nID,
                                  from.x, from.y);
        else
            XSmartLog::WriteError("-------------REMOVE :executor not found");
        break;
    // In this record pos holds no hex: its x and y are logged as the numbers at the two bases,
    // while the hexes come from the nodes' world positions.
    case CD_CHANGE_BASE:
        if (!actor)
            XSmartLog::WriteError("-------------CHANGE_BASE :executor not found");
        else if (!target)
            XSmartLog::WriteError("-------------CHANGE_BASE :target not found");
        else
            XSmartLog::WriteDebug("-------------CHANGE_BASE :%s(%u)(From:(%d,%d))(Number:%d)    "
                                  "Target:%s(%u)(To:(%d,%d))(Number:%d)",
                                  NameOf(actor), data.nExecutor, from.x, from.y, data.pos.x, NameOf(target),
                                  data.nTarget, to.x, to.y, data.pos.y);
        break;
    // A non-zero nParam is logged as a sale whatever nTarget is; with nParam 0, nTarget picks the
    // human or the alien wording. So nParam 2, which PlaneCommand turns into an explosion, is
    // logged as SELL_PLANE as well.
    case CD_PLANE:
        if (!actor)
            XSmartLog::WriteError("-------------BUY_PLANE :executor not found");
        else
            XSmartLog::WriteDebug("-------------%s :%s(%d)    Position:(%d,%d) Number:(%d)",
                                  data.nParam != 0   ? "SELL_PLANE"
                                  : data.nTarget != 0 ? "BUY_PLANE(human)"
                                                      : "BUY_PLANE(alien)",
                                  NameOf(actor), actor->nID, from.x, from.y, data.pos.x);
        break;
    case CD_SHOT:
    case CD_BOMB:
        if (!actor)
            XSmartLog::WriteError("-------------FIRE :executor not found");
        else if (!target)
            XSmartLog::WriteError("-------------FIRE :target not found");
        else
            XSmartLog::WriteDebug("-------------FIRE :%s(%u)(From:(%d,%d))    Target:%s(%u)(To:(%d,%d))",
                                  NameOf(actor), data.nExecutor, from.x, from.y, NameOf(target), data.nTarget,
                                  to.x, to.y);
        break;
    case KIND_CHANGE_STATE:
        if (!actor)
            XSmartLog::WriteError("-------------CHANGE_STATE :executor not found");
        else
            XSmartLog::WriteDebug("-------------CHANGE_STATE :%s(%d)    Position:(%d,%d)\tLife:(%2.2f) MaxLife:(%d)",
                                  NameOf(actor), actor->nID, from.x, from.y, (double)data.fParam, data.nParam2);
        break;
    default:
        break;
    }
}

// Without a node it makes the model, places it in the world and runs ENCT_SETUP on it. With a node
// it sets the same one up again and makes no second model. The command's Point was already filled
// from the record's pos by DoCommand.
void X3DViewport::SetupUnit(const COMMAND_DATA& data, enCommandData& command, enTransform* actor)
{
    command.Command = ENCT_SETUP;
    D3DXVECTOR3 facing(0, 0, 0);
    // Here pos2 gives the facing, as a world point made from a hex; without a map it stays the
    // zero vector.
    if (pMap)
        pMap->LogicToWorld(facing, data.pos2);
    if (!actor) {
        enEngine* engine = enEngine::theEngine;
        if (!pWorld || !engine || !engine->pEffectsFactory) {
            XSmartLog::WriteError("SETUP of unit %u: no world to put it in", data.nExecutor);
            return;
        }
        enEffect* model = engine->pEffectsFactory->apiAddEffect(data.nParam, nullptr, nullptr);
        if (!model) {
            XSmartLog::WriteError("SETUP of unit %u: no model of type %d", data.nExecutor, data.nParam);
            return;
        }
        // The model takes the record's executor id, the id that findNode is given when later
        // records name this unit.
        model->nID = (int)data.nExecutor;
        model->setLocalPosition(&command.Point);
        const D3DXVECTOR3 up(0, 1, 0);
        model->setLocalOrientationLandRelative(&facing, &up);
        ShadeUnit(model);
        nFocusUnit = data.nExecutor;
        // The patch tree is tried first; a model it refuses, or one made while there is no root
        // patch, becomes an outer object. RemoveUnitNode and findNode both deal with these two
        // homes.
        enWorldPatch* root = pWorld->getRoot();
        if (!root || !root->feedTree(model))
            pWorld->addOuterObject(model);
        // DoCommand found no actor, so Executor is still null here and must name the new model
        // before the command runs.
        command.Executor = model;
        Execute(model, command);
        // Gives up the reference held here, and does it last: Execute above still uses the model,
        // and nothing touches it afterwards.
        intrusive_ptr_release(model);
        return;
    }
    // A node whose current command is still a setup is left to finish it; the second record is
    // dropped with a warning.
    if (actor->CurrentCommand.Command == ENCT_SETUP) {
        XSmartLog::WriteWarning("Double setup - skipping");
        return;
    }
    command.Target = nullptr;
    command.Command = ENCT_RUN_EFFECT;
    // An fParam of zero or less takes the short way: one effect is run on the node, with no new
    // setup and no new facing.
    if (data.fParam <= 0.0f) {
        command.EffectType = EFFECT_SETUP_SHOWN;
        Execute(actor, command);
        return;
    }
    // The new setup works on its own copy, so command keeps ENCT_RUN_EFFECT for the calls that
    // follow.
    enCommandData again = command;
    again.Command = ENCT_RESETUP;
    again.Point2 = facing;
    actor->reSetup(&again);
    command.Point2 = facing;
    if (EffectTypeOf(actor) != MODEL_WITHOUT_RESETUP) {
        command.EffectType = EFFECT_RESETUP;
        actor->apiExecuteCommand(&command, 0);
    }
    Execute(actor, command);
}

namespace {

// The record kinds the view animates; any other is a fault of the caller.
bool IsViewCommandKind(int kind)
{
    // DoCommand turns away a kind that is not in this list before either handler sees it, so a new
    // kind needs an entry here as well as a case in DoUnitCommand or DoMarkCommand.
    static const int known[] = {CD_MOVE, KIND_SETUP, CD_REMOVE, CD_FIRE_ARROW, CD_END_OF_PHASE,
                                KIND_CAPITAL_COLOUR, CD_RAISE_FLAG, KIND_LOWER_FLAG, KIND_LOAD, KIND_UNLOAD,
                                CD_CHANGE_BASE, CD_PLANE, KIND_SELECT, CD_END_OF_STATE, CD_DISCLOSURE,
                                CD_SHOT, CD_BOMB, KIND_CHANGE_STATE, CD_THOUGHTS, KIND_CAMERA_TO_UNIT,
                                KIND_SHOW_MONEY, KIND_HIDE_MONEY, KIND_UPDATE_MONEY, KIND_HOLD,
                                KIND_REMOVE_ARROW};
    return std::find(std::begin(known), std::end(known), kind) != std::end(known);
}

} // namespace

// Called when a record needs an acting node and findNode gave none. No scene node is touched; what
// happens depends on whether LogCommand has already reported the kind.
void X3DViewport::ReportMissingActor(const COMMAND_DATA& data)
{
    switch (data.nCommand) {
    case CD_MOVE:
    case CD_REMOVE:
    case CD_CHANGE_BASE:
    case CD_PLANE:
    case CD_SHOT:
    case CD_BOMB:
        break;  // logged with the command
    case KIND_CAMERA_TO_UNIT:
        QV_assert_failed("!executor", __FILE__, __LINE__);
        XSmartLog::WriteError("Move camera failed.");
        break;
    case KIND_REMOVE_ARROW:
        QV_assert_failed("executor", __FILE__, __LINE__);
        break;
    // The end of a state for a unit that is already gone is no error: the focus is dropped and
    // nothing is logged.
    case CD_END_OF_STATE:
        nFocusUnit = 0;
        break;
    default:
        XSmartLog::WriteError("Command %d: unit %u not found", data.nCommand, data.nExecutor);
        break;
    }
}

// Turns the record's hexes into world points in path order, gives them to the command, lets the
// camera follow if wanted, then starts the unit. The focus is on the mover alone; an earlier
// target is cleared.
void X3DViewport::MoveAlongPath(const COMMAND_DATA& data, enCommandData& command, enTransform* actor,
                                enTransform* target, bool fancy)
{
    SetFocus(actor, nullptr);
    command.Command = ENCT_MOVE;
    std::vector<D3DXVECTOR3> points;
    for (const XPOS& hex : data.lstPath) {
        D3DXVECTOR3 p(0, 0, 0);
        if (pMap)
            pMap->LogicToWorld(p, hex);
        points.push_back(p);
    }
    // An empty path is passed as a null pointer with count 0. The points vector lives to the end
    // of this method, so it outlasts both the camera's command and the unit's.
    command.setPath(points.empty() ? nullptr : points.data(), nullptr, (int)points.size());
    // Both points become the first path point, replacing the one DoCommand made from pos. With an
    // empty path they keep their values, and front() is not called on an empty vector.
    if (!points.empty())
        command.Point = command.Point2 = points.front();
    if (fancy)
        FollowWithCamera(command, CAMERA_FOLLOW_MOVE, actor, target);
    Execute(actor, command);
}

// Takes the unit out of the focus and out of the world. The ids are compared first, while the node
// surely exists, so neither focus id goes on naming a removed unit.
void X3DViewport::RemoveUnitNode(enTransform* actor)
{
    if (nFocusUnit == (unsigned long)actor->nID)
        nFocusUnit = 0;
    if (nFocusTarget == (unsigned long)actor->nID)
        nFocusTarget = 0;
    // The node's queued commands are dropped while it is still in the scene, before the removal
    // that may end it.
    actor->flushCommandsList();
    // A unit the tree had no room for was set up as an outer object: it
    // leaves that list, else it would stay drawn. The node may go with its
    // last reference here: not used after.
    if (pWorld && pWorld->isOuterObject(actor))
        pWorld->removeOuterObject(actor);
    else if (enWorldPatch* root = pWorld ? pWorld->getRoot() : nullptr)
        root->removeTransform((unsigned long)actor->nID);
}

// Parameter 0 adds a plane to the base, 2 blows up the one on its fire
// spot, any other loses one.
void X3DViewport::PlaneCommand(const COMMAND_DATA& data, enCommandData& command, enTransform* actor)
{
    SetFocus(actor, nullptr);
    if (data.nParam == 0) {
        command.Command = ENCT_RUN_EFFECT;
        command.EffectType = EFFECT_PLANE_ADDED;
        // The side word tells the effect whose plane it is: any non-zero nTarget gives the human
        // side, 0 the alien one.
        enEffectParameters words = Words(0, data.nTarget != 0 ? SIDE_HUMAN : SIDE_ALIEN);
        command.setParams(&words);
        Execute(actor, command);
    } else if (data.nParam == 2) {
        // HexX was filled from the record's pos.x, which for planes is a number and not a map
        // column; it picks the fire spot on the base. With pos.x 2, the bone asked for is number 2
        // of that type.
        enTransform* bone = actor->lua_getBone(BONE_FIRE_SPOT, command.HexX);
        unsigned long skip = 0;
        enEffect* plane = bone ? bone->apiFindBulletEffect(&skip) : nullptr;
        // No such bone, or no plane on it, means there is nothing to blow up, and the record ends
        // without a command.
        if (!plane)
            return;
        command.Command = ENCT_EXPLODE;
        // The explosion runs on the plane, not on the base, so the Executor that DoCommand set to
        // the base is replaced first.
        command.Executor = plane;
        Execute(plane, command);
    } else {
        command.Command = ENCT_RUN_EFFECT;
        command.EffectType = EFFECT_PLANE_LOST;
        Execute(actor, command);
    }
}

void X3DViewport::ShowThoughts(const COMMAND_DATA& data, enTransform* actor)
{
    // A unit without a label effect shows no thoughts; none is made for it here.
    if (enEffect* label = actor->apiFindEffect(EFFECT_LABEL, 0)) {
        auto paint = [&data](D3DMATERIAL8& colours) {
            colours.Emissive = data.nTarget == 0 ? LABEL_FIRST : LABEL_SECOND;
            // With diffuse and ambient black, only the emissive colour tells the sides apart, so
            // the scene's light does not tint the label through them.
            colours.Diffuse = colours.Ambient = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 1.0f};
        };
        paint(label->ShadingGroup.MaterialColors);
        if (auto* words = dynamic_cast<enString*>(label)) {
            // The text first: laying it out fills the string's own shading
            // (the one it is drawn with) anew.
            char text[sizeof data.szText + 1] = {};
            // Copies the whole field, which may be full and have no terminator. The buffer is one
            // byte longer and zeroed, so the text ends in any case: a field of 64 bytes would get
            // a buffer of 65.
            std::memcpy(text, data.szText, sizeof data.szText);
            words->SetText(text);
            paint(words->ShadingGroup.MaterialColors);
        } else {
            XSmartLog::WriteError("The thoughts label of %u holds no text", data.nExecutor);
        }
    }
}

// The kinds that move, add, remove or fight with units, and those that
// hold the animation or steer the camera; false for any other kind.
bool X3DViewport::DoUnitCommand(const COMMAND_DATA& data, enCommandData& command, enTransform* actor,
                                enTransform* target, bool fancy)
{
    // True means the record is dealt with, and false hands it on to DoMarkCommand. The actor is
    // non-null here except for the kinds DoCommand exempts: setup, end of phase, hold and change
    // of state.
    const int kind = data.nCommand;
    switch (kind) {
    case CD_MOVE:
        MoveAlongPath(data, command, actor, target, fancy);
        return true;
    case KIND_SETUP:
        SetupUnit(data, command, actor);
        return true;
    case CD_REMOVE:
        RemoveUnitNode(actor);
        return true;
    case CD_END_OF_PHASE:
        removeFireArrows();
        return true;
    // Loading hides the unit's node and unloading shows it again; the node stays in the world, so
    // findNode can still reach it in between.
    case KIND_LOAD:
    case KIND_UNLOAD:
        command.Command = kind == KIND_LOAD ? ENCT_HIDE : ENCT_SHOW;
        Execute(actor, command);
        return true;
    case CD_CHANGE_BASE:
    case CD_DISCLOSURE:
        SetFocus(actor, nullptr);
        command.Command = kind == CD_CHANGE_BASE ? ENCT_TRANSFER : ENCT_DISCLOSE;
        Execute(actor, command);
        return true;
    case CD_PLANE:
        PlaneCommand(data, command, actor);
        return true;
    case CD_SHOT:
    case CD_BOMB:
        // A shot is the one action here that puts both nodes in focus. The target may be null,
        // which stores 0 as the target id.
        SetFocus(actor, target);
        command.Command = kind == CD_SHOT ? ENCT_FIRE : ENCT_FIRE_SHARED;
        // The camera gets its copy before the unit starts to fire; Execute clears the node
        // pointers only in the member copy, not in this command.
        if (fancy)
            FollowWithCamera(command, CAMERA_FOLLOW_SHOT, actor, target);
        Execute(actor, command);
        return true;
    // Only the log shows this record. It is claimed here so that it does not go on to
    // DoMarkCommand, and it may arrive without an actor.
    case KIND_CHANGE_STATE:
        return true;
    case KIND_CAMERA_TO_UNIT:
        if (enCamera* camera = enEngine::currentMainCamera()) {
            // A fresh command, so nothing of the record but the unit and its place reaches the
            // camera. Unlike FollowWithCamera, this does not wait for the camera's programs to
            // stop.
            enCommandData to;
            to.Command = ENCT_MOVE;
            to.Target = actor;
            actor->getWorldPosition(&to.Point);
            camera->apiExecuteCommand(&to, 0);
        }
        return true;
    case KIND_HOLD:
        // A hold can lengthen the wait but not shorten it: with 2.0 left, a record of 1.5 leaves
        // 2.0 and one of 3.0 makes it 3.0. isAnyAnimationActive answers 1 while the time is above
        // zero.
        fHoldTime = std::max(fHoldTime, data.fParam);
        return true;
    case KIND_REMOVE_ARROW:
        // The target goes in as the record's id and not as a node, so the arrow can be named even
        // when findNode no longer finds its target.
        if (enWorldPatch* root = pWorld ? pWorld->getRoot() : nullptr)
            root->removeTargettingEffectOfParent(EFFECT_FIRE_ARROW, actor, data.nTarget);
        return true;
    default:
        return false;
    }
}

// The kinds that put marks on a unit: fire arrows, colours and flags,
// selection, thoughts and money.
void X3DViewport::DoMarkCommand(const COMMAND_DATA& data, enCommandData& command, enTransform* actor)
{
    // Declared outside the switch because the command is given its address: the block has to last
    // until Execute has run.
    enEffectParameters words;
    switch (data.nCommand) {
    case CD_FIRE_ARROW:
    case KIND_SHOW_MONEY:
        command.Command = ENCT_RUN_EFFECT;
        command.EffectType = data.nCommand == CD_FIRE_ARROW ? EFFECT_FIRE_ARROW : EFFECT_MONEY;
        Execute(actor, command);
        break;
    // The colour is changed on the node directly; no engine command runs, and the focus stays
    // where it was.
    case KIND_CAPITAL_COLOUR:
        Recolour(actor, data.nParam);
        break;
    case CD_RAISE_FLAG:
        // A flag already up keeps its colour.
        if (!actor->apiFindEffect(EFFECT_FLAG, 0)) {
            // Two effect types take part: the raising effect is added first, and the flag is then
            // looked up under its own type. If none is found, nothing is recoloured.
            actor->apiAddEffect(EFFECT_RAISE_FLAG, nullptr);
            if (enEffect* flag = actor->apiFindEffect(EFFECT_FLAG, 0))
                Recolour(flag, data.nParam);
        }
        break;
    case KIND_LOWER_FLAG:
    case KIND_HIDE_MONEY:
        // Lowering a flag moves the focus to the unit, while hiding money leaves the focus alone.
        if (data.nCommand == KIND_LOWER_FLAG)
            SetFocus(actor, nullptr);
        command.Command = ENCT_RUN_EFFECT;
        command.EffectType = EFFECT_REMOVE_CHILD;
        // The instruction is the same for both kinds; the target-type word says which child goes,
        // the flag or the money.
        words = Words(data.nCommand == KIND_LOWER_FLAG ? EFFECT_FLAG : EFFECT_MONEY);
        command.setParams(&words);
        Execute(actor, command);
        break;
    case KIND_UPDATE_MONEY:
        command.Command = ENCT_RUN_EFFECT;
        command.EffectType = EFFECT_MONEY_UPDATE;
        // The update is aimed at the money label, a different type from the money effect that
        // KIND_HIDE_MONEY removes.
        words = Words(EFFECT_MONEY_LABEL);
        command.setParams(&words);
        Execute(actor, command);
        break;
    case KIND_SELECT:
        nFocusUnit = (unsigned long)actor->nID;
        // An nParam of 0 selects, 1 uses the second selection, and any other value, negative ones
        // included, the third.
        command.Command = data.nParam == 0 ? ENCT_SELECT : data.nParam == 1 ? ENCT_SELECT_SECOND
                                                                            : ENCT_SELECT_THIRD;
        Execute(actor, command);
        break;
    case CD_END_OF_STATE:
        nFocusUnit = 0;
        // Both marks are taken off the unit before it is told to unselect.
        actor->apiRemoveEffect(EFFECT_SELECTION, 1);
        actor->apiRemoveEffect(EFFECT_ATTACKER_MARK, 1);
        command.Command = ENCT_UNSELECT;
        if (EffectTypeOf(actor) == ENET_UNIT_AIR_ALIEN)
            QV_assert_failed("((enMeshInstance *)executor)->getType() != ENET_UNIT_AIR_ALIEN", __FILE__,
                             __LINE__);
        Execute(actor, command);
        break;
    case CD_THOUGHTS:
        ShowThoughts(data, actor);
        break;
    default:
        break;
    }
}

// Entry point for one game record. It finds both nodes by id, fills an engine command from the
// record, logs it, and turns away unknown kinds and missing actors. DoUnitCommand then gets the
// record first, and DoMarkCommand gets what that one does not claim. A null record does nothing.
void X3DViewport::DoCommand(COMMAND_DATA* data)
{
    if (!data)
        return;
    enCommandData command;
    const bool fancy = IsFancy();
    enTransform* actor = findNode(data->nExecutor);
    enTransform* target = findNode(data->nTarget);
    // The record's hex becomes the command's world point. Without a map Point keeps its initial
    // value, while HexX and HexY still carry the raw numbers.
    if (pMap)
        pMap->LogicToWorld(command.Point, data->pos);
    command.Target = target;
    command.Value = data->fParam;
    command.IntValue = data->nParam2;
    command.Executor = actor;
    command.HexX = data->pos.x;
    command.HexY = data->pos.y;
    // Logged ahead of the checks below on purpose of order: ReportMissingActor stays silent for
    // some kinds because their error is written here.
    LogCommand(*data, actor, target);

    const int kind = data->nCommand;
    if (!IsViewCommandKind(kind)) {
        QV_assert_failed("Unknown unit command!!!", __FILE__, __LINE__);
        return;
    }
    // Every kind but these needs the acting node; only SETUP makes it.
    const bool needsActor = kind != KIND_SETUP && kind != CD_END_OF_PHASE && kind != KIND_HOLD &&
                            kind != KIND_CHANGE_STATE;
    // This check is what lets the handlers use actor without testing it. A new kind that can run
    // without a unit has to be added to the exemptions above. The target is not checked.
    if (needsActor && !actor) {
        ReportMissingActor(*data);
        return;
    }
    if (!DoUnitCommand(*data, command, actor, target, fancy))
        DoMarkCommand(*data, command, actor);
}

} // namespace Windows
