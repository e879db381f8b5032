// The 46 instructions a node carries out itself: detaching and attaching,
// killing and finding children, waits, animations, commands sent to other
// nodes, the camera and skips. Every other type goes to the effects factory.
#include "engine/scene/enNodeInstructions.h"

#include <algorithm>
#include <cstdio>
#include <list>

#include "engine/core/framework/enEngine.h"
#include "engine/core/terrain/enMap.h"
#include "engine/core/text/enTextString.h"
#include "engine/core/world/enWorld.h"
#include "engine/core/world/enWorldPatch.h"
#include "engine/effects/enCamera.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enBoneTransform.h"
#include "engine/effects/enSimpleParticleSystemEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enSceneClient.h"
#include "engine/scene/enTransform.h"
#include "include/helpers.h"

namespace Windows {

namespace {

using Params = enEffectParameters*;

// Cells of an absent block read as zero.
const enEffectParameters& cells(Params p)
{
    // Sharing one zero block lets the instructions read their cells without a null check: an
    // absent block gives opSkip a count of 0 and leaves opDivideValue's value alone.
    static const enEffectParameters zero;
    return p ? *p : zero;
}

enTransform* host(enTransform& n)
{
    return n.CurrentCommand.Host ? n.CurrentCommand.Host : &n;
}

enEffect* asEffect(enTransform* n)
{
    return dynamic_cast<enEffect*>(n);
}

// The child entry that is this node, or null.
enEffect* childEntry(enTransform* owner, const enTransform* node)
{
    for (enEffect* child : owner->getChildren())
        if (static_cast<const enTransform*>(child) == node)
            return child;
    return nullptr;
}

void kill(enTransform* e)
{
    // The effect is only marked dead here and is not taken out of its owner's list. Flushing gives
    // back its command count and target references while it is still linked to its owner.
    e->bDeath = 1;
    e->flushCommandsList();
    e->removeAllEffects();
}

// A copy of the node's command with another kind, executed on `to`.
void sendCommand(enTransform& n, enTransform* to, int command, const float* value = nullptr)
{
    if (!to)
        return;
    // The copy keeps the sender's target, points and terrain kind. The command is changed on a
    // copy because the receiver may be the node itself, whose current command must stay intact.
    enCommandData copy = n.CurrentCommand;
    copy.Command = command;
    if (value)
        copy.Value = *value;
    to->apiExecuteCommand(&copy, 0);
}

// The node's world transform relative to another node's world frame.
void setRelativeTo(enTransform& n, enTransform* frame)
{
    D3DXMATRIX world, frameWorld, inverse;
    // Local times frame must give the old world matrix back, so local is world times the inverse
    // of the frame. An unrotated frame at x = 10 gives a node at x = 12 a local x of 2.
    n.getWorldTransform(&world);
    frame->getWorldTransform(&frameWorld);
    D3DXMatrixInverse(&inverse, nullptr, &frameWorld);
    D3DXMatrixMultiply(&n.LocalTransform, &world, &inverse);
}

// Rows: right (1, 0, 0), up and forward 45 degrees about x, then position.
D3DXMATRIX cameraLook(float x, float y, float z)
{
    const float s = 0.70710677f;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._21 = 0.0f, m._22 = s, m._23 = s;
    m._31 = 0.0f, m._32 = -s, m._33 = s;
    m._41 = x, m._42 = y, m._43 = z;
    return m;
}

// --- Detaching and attaching ---

// The node leaves its owner for the world tree, where it stays in place.
// Without a world there is nowhere to go and nothing happens.
void detach(enTransform& n, bool leaveOwnerList)
{
    enTransform* owner = n.pOwner;
    enWorld* world = enSceneClient::currentWorld();
    if (!owner || !world)
        return;
    // The ancestors count this node's running commands, so its share comes off before the link to
    // the owner is cut.
    owner->decActiveCommandsCountOnTree(n.nActiveCommands);
    D3DXMATRIX placed;
    n.getWorldTransform(&placed);
    n.LocalTransform = placed;
    n.pParent = owner;
    n.pOwner = nullptr;
    if (n.nPlacementType == 1) {
        // The third row of the matrix is the forward axis, so this point lies one axis length
        // ahead: at (5, 0, 5) facing (0, 0, 1) it is (5, 0, 6), which lets the node keep its
        // heading when it is oriented to the land.
        D3DXVECTOR3 ahead(placed._41 + placed._31, placed._42 + placed._32, placed._43 + placed._33);
        n.setLocalOrientationLandRelative(&ahead, nullptr);
    }
    if (!world->getRoot() || !world->getRoot()->feedTree(&n))
        world->addOuterObject(&n);
    // Leaving the list comes last, since the owner's entry may hold the last reference until the
    // world has the node.
    if (leaveOwnerList)
        if (enEffect* entry = childEntry(owner, &n))
            owner->apiRemoveEffect(entry);
}

enWait opDetach(enTransform& n, Params)
{
    detach(n, true);
    return {};
}

enWait opDetachKeepList(enTransform& n, Params)
{
    detach(n, false);
    return {};
}

void leaveWorld(enTransform& n)
{
    enWorld* world = enSceneClient::currentWorld();
    if (world && world->getRoot() && n.pWorldPatch)
        world->getRoot()->removeTransform(&n);
}

enWait opAttachToParent(enTransform& n, Params)
{
    // detach leaves the old owner in pParent, and this instruction undoes that. Equal links,
    // including two null ones, mean there is nothing to move.
    if (n.pOwner == n.pParent)
        return {};
    if (!n.pParent) {
        QV_assert_failed("Parent != NULL", "enTransform", __LINE__);
        return {};
    }
    // Leaving the world may drop the last reference to the node before its new owner takes one, so
    // the node holds itself until the end.
    intrusive_ptr_add_ref(&n);
    leaveWorld(n);
    setRelativeTo(n, n.pParent);
    enTransform* owner = n.pParent;
    // The two links trade places, so after a detach pOwner is the former owner again and pParent
    // is null.
    n.pParent = n.pOwner;
    n.pOwner = owner;
    n.setCameraSpaceFlag(owner->bCameraSpace);
    enEffect* self = asEffect(&n);
    if (self && !owner->isEffectPresent(self)) {
        owner->apiAddEffect(self);
        owner->incActiveCommandsCountOnTree(n.nActiveCommands);
    }
    intrusive_ptr_release(&n);
    return {};
}

enWait opAttachOutsideList(enTransform& n, Params)
{
    if (n.pOwner && n.pParent && n.pOwner != n.pParent) {
        QV_assert_failed("(TransformOwner != NULL && Parent != NULL) ? TransformOwner == Parent : 1", "enTransform",
                         __LINE__);
        return {};
    }
    if (n.pOwner)
        return {};
    if (!n.pParent) {
        QV_assert_failed("Parent != NULL", "enTransform", __LINE__);
        return {};
    }
    leaveWorld(n);
    setRelativeTo(n, n.pParent);
    n.pOwner = n.pParent;
    n.setCameraSpaceFlag(n.pOwner->bCameraSpace);
    // The node joins no child list here, but its running commands still count for the new owner
    // and those above it.
    n.pOwner->incActiveCommandsCountOnTree(n.nActiveCommands);
    return {};
}

enWait opHandOver(enTransform& n, Params)
{
    enTransform* target = n.CurrentCommand.Target;
    enEffect* self = asEffect(&n);
    if (!n.pParent || !target || !self)
        return {};
    // The target's reference first, so the node outlives the move.
    target->apiAddEffect(self);
    if (enEffect* entry = childEntry(n.pParent, &n))
        n.pParent->apiRemoveEffect(entry);
    n.pParent = target;
    return {};
}

// The parent becomes a fire spot of the target unit model, when it has one.
enWait opParentToFireSpot(enTransform& n, Params)
{
    auto* model = dynamic_cast<enMeshInstance*>(n.CurrentCommand.Target);
    if (enTransform* spot = model ? model->apiFindFreeFireSpot1() : nullptr)
        n.pParent = spot;
    return {};
}

enWait opParentToGunBone(enTransform& n, Params)
{
    auto* model = dynamic_cast<enMeshInstance*>(n.CurrentCommand.Target);
    const int number = n.CurrentCommand.HexY;
    // HexY carries the bone number here; a negative one is refused because the cast would turn -1
    // into a huge index.
    if (enTransform* spot = model && number >= 0 ? model->apiGetBone(ENBT_FIRE_SPOT_FIRST, (unsigned long)number)
                                                 : nullptr)
        n.pParent = spot;
    return {};
}

// --- Life, visibility, animation ---

enWait opDie(enTransform& n, Params)
{
    n.bDeath = 1;
    return {};
}

enWait opPlayAnimation(enTransform& n, Params p)
{
    const enEffectParameters& c = cells(p);
    n.nCurrentAnimation = c.AnimationNumber;
    n.nDefaultAnimation = c.DefaultAnimationNumber;
    n.fAnimationParam = c.AnimationParameter;
    n.nAnimationRepeatsLeft = c.AnimationRepeatCount;
    // The animation was set directly, past the queue. The wait takes effect only if the step has
    // its Wait flag, and updateAnimationQueue ends it once the repeats reach 0.
    return enWait(ENWAIT_ANIMATION);
}

enWait opStopAnimation(enTransform& n, Params)
{
    n.nCurrentAnimation = 0;
    n.fAnimationParam = 0.0f;
    return {};
}

// Particle systems stop emitting through their emission word; running out
// also lets the system die once its last particle is gone, and the step
// may wait for that.
enWait opStopEmitting(enTransform& n, Params p)
{
    if (auto* system = dynamic_cast<enSimpleParticleSystemEffect*>(n.apiFindEffect(cells(p).EmitterEffectType, 0)))
        system->EmitterFlags |= enSimpleParticleSystemEffect::STOP_EMISSION;
    return {};
}

enWait opRunOutEmitter(enTransform& n, Params p)
{
    enEffect* found = host(n)->apiFindEffect(cells(p).EmitterEffectType, 0);
    if (auto* system = dynamic_cast<enSimpleParticleSystemEffect*>(found))
        system->EmitterFlags |= enSimpleParticleSystemEffect::STOP_EMISSION |
                                enSimpleParticleSystemEffect::DIE_WHEN_EMPTY;
    return enWait(found);
}

enWait opHide(enTransform& n, Params)
{
    n.nFlags &= ~1ul;
    return {};
}

enWait opShow(enTransform& n, Params)
{
    n.nFlags |= 1ul;
    return {};
}

// --- Children ---

enWait opKillChild(enTransform& n, Params p)
{
    if (enEffect* child = host(n)->apiFindEffect(cells(p).TargetEffectType, 0))
        kill(child);
    // A script step gets here only while WaitState is unset, so in stepping this adds no wait.
    return n.WaitState;
}

enWait opKillAll(enTransform& n, Params p)
{
    const int type = cells(p).TargetEffectType;
    enTransform* h = host(n);
    unsigned long killed = 0, skip = 0;
    // Killed effects can still be found, since kill only marks them, so the next search is told to
    // pass over as many matches as have been killed: 0, then 1, then 2.
    while (enEffect* hit = h->apiFindEffectDepthSearch(type, skip)) {
        kill(hit);
        skip = ++killed;
    }
    return {};
}

enWait opFindWaitChild(enTransform& n, Params p)
{
    return enWait(n.apiFindEffect(cells(p).WaitEffectType, 0));
}

enWait opFindTargetChild(enTransform& n, Params p)
{
    return enWait(n.apiFindEffect(cells(p).TargetEffectType, 0));
}

enWait opWaitChildren(enTransform&, Params)
{
    return enWait(ENWAIT_CHILDREN);
}

enWait opNothing(enTransform&, Params)
{
    return {};
}

enWait opLabelHexX(enTransform& n, Params p)
{
    unsigned long skip = 0;
    if (auto* label = dynamic_cast<enString*>(n.apiFindEffectDepthSearch(cells(p).TargetEffectType, skip))) {
        // A HexX of 250 shows as $250. The longest 32-bit result, a $ with -2147483648, takes 13
        // bytes with its terminator, so 16 are enough.
        char text[16];
        std::snprintf(text, sizeof text, "$%d", n.CurrentCommand.HexX);
        label->SetText(text);
    }
    return {};
}

enWait opRunOut(enTransform& n, Params p)
{
    const enEffectParameters& c = cells(p);
    enTransform* effect = host(n)->apiFindEffect(c.TargetEffectType, 0);
    if (!effect) {
        // An effect that was detached is no longer among the host's children, so the world is
        // searched for one whose parent is this node.
        enWorld* world = enSceneClient::currentWorld();
        unsigned long skip = 0;
        if (world && world->getRoot())
            effect = world->getRoot()->findEffectOfParent(&n, c.TargetEffectType, &skip);
    }
    if (effect) {
        effect->bSuspended = 1;
        // The lifetime is compared with the age, so the time still allowed is added to it: at age
        // 3 a Time of 2 gives a lifetime of 5.
        effect->fLifetime = effect->fAge + c.Time;
    }
    return n.WaitState;
}

enWait opEmissiveAlphaOfChild(enTransform& n, Params p)
{
    if (enEffect* child = n.apiFindEffect(cells(p).TargetEffectType, 0))
        child->ShadingGroup.MaterialColors.Emissive.a = cells(p).EmissiveAlpha;
    return {};
}

enWait opEmissiveAlpha(enTransform& n, Params p)
{
    n.ShadingGroup.MaterialColors.Emissive.a = cells(p).EmissiveAlpha;
    return {};
}

enWait opDetachChild(enTransform& n, Params p)
{
    // Type 15 is opDetach, run on the child itself, so the child moves to the world and leaves its
    // owner's list.
    if (enEffect* child = host(n)->apiFindEffect(cells(p).TargetEffectType, 0))
        child->apiAddEffect(15, nullptr);
    return {};
}

enWait opRemoveDetached(enTransform& n, Params p)
{
    if (enWorld* world = enSceneClient::currentWorld())
        world->removeEffectsOfParent(n.pParent, cells(p).TargetEffectType);
    return {};
}

// --- Commands ---

enWait opRetarget(enTransform& n, Params)
{
    // Releasing must see the old target and taking a reference the new one, so the order around
    // the assignment matters. Both do nothing unless the command is a fire command.
    n.releaseOnTarget(&n.CurrentCommand);
    n.CurrentCommand.Target = n.pParent;
    n.addRefOnTarget(&n.CurrentCommand);
    return {};
}

enWait opHostIsSelf(enTransform& n, Params)
{
    n.CurrentCommand.Host = &n;
    return {};
}

enWait opSendToTarget(enTransform& n, Params p)
{
    sendCommand(n, n.CurrentCommand.Target, cells(p).CommandType);
    return {};
}

// A divisor of 0 leaves the value as it is.
enWait opDivideValue(enTransform& n, Params p)
{
    const uint32_t divisor = cells(p).Divisor;
    // Value 30 with divisor 4 becomes 7.5, and later steps and commands sent on from this one
    // carry the new value.
    if (divisor != 0)
        n.CurrentCommand.Value /= float(divisor);
    return {};
}

enWait opSplashTarget(enTransform& n, Params)
{
    const float value = n.CurrentCommand.Value + 0.0001f;
    sendCommand(n, n.CurrentCommand.Target, ENCT_HIT_SPLASH, &value);
    return {};
}

enWait opSurfaceEffect(enTransform& n, Params p)
{
    const int type = cells(p).surfaceChoice(n.CurrentCommand.TerrainKind);
    if (type != 0) {
        enEffectParameters zero;
        // The returned wait is dropped, so the script does not wait for the surface effect.
        n.apiAddEffect(type, &zero);
    }
    return {};
}

enWait opSendToChild(enTransform& n, Params p)
{
    sendCommand(n, n.apiFindEffect(cells(p).TargetEffectType, 0), cells(p).CommandType);
    return {};
}

enWait opRunCommandInstruction(enTransform& n, Params)
{
    return n.apiAddEffect(n.CurrentCommand.EffectType, n.CurrentCommand.Params);
}

enWait opTerrainKind(enTransform& n, Params)
{
    enMap* map = enSceneClient::currentMap();
    if (!map)
        return {};
    D3DXVECTOR3 p;
    n.getWorldPosition(&p);
    // Land up to 0.2 above the water level counts as kind 2. With water at 10, ground at 10.1
    // gives 2 and ground at 10.5 gives 1. opSurfaceEffect and opSurfaceCommand choose by this
    // value, so it must be set before they run.
    n.CurrentCommand.TerrainKind = map->getLandGeometryLevel(p.x, p.z) <= map->fWaterLevel + 0.2f ? 2 : 1;
    return {};
}

enWait opSurfaceCommand(enTransform& n, Params p)
{
    const int command = cells(p).surfaceChoice(n.CurrentCommand.TerrainKind);
    // The node's script is still running during a step, so the command is queued and starts after
    // the current script ends.
    if (command != 0)
        sendCommand(n, &n, command);
    return {};
}

enWait opSplashAround(enTransform& n, Params)
{
    enWorld* world = enSceneClient::currentWorld();
    if (!world)
        return {};
    std::list<enTransform*> near;
    world->findEffectsByClassIDAndMaxDistance(&near, ENCLASS_MESHINSTANCE, &n, 100.0f);
    const float value = 1.0f;
    for (enTransform* model : near)
        sendCommand(n, model, ENCT_HIT_SPLASH, &value);
    return {};
}

enWait opFacePoint(enTransform& n, Params)
{
    const D3DXVECTOR3 point = n.CurrentCommand.Point2;
    n.setLocalOrientationLandRelative(&point, nullptr);
    return {};
}

enWait opSkip(enTransform& n, Params p)
{
    // Stepping adds one more to the index after the instruction: at index 3 a count of 2 moves it
    // to 5 and then 6, so steps 4 and 5 are left out. While the menu demo runs nothing is skipped.
    enSceneClient* client = enSceneClient::Client;
    if (!client || !client->isMenuDemoRunning())
        n.nInstructionIndex += cells(p).SkipCount;
    return {};
}

// --- Camera ---

enWait opCameraOn(enTransform& n, Params)
{
    enCamera* camera = enEngine::currentMainCamera();
    if (!camera)
        return {};
    // This is an offset from the node, 10 up and 100 back, because the camera is then hung on it.
    D3DXMATRIX m = cameraLook(0.0f, 10.0f, -100.0f);
    camera->setLocalTransform(&m);
    camera->hangOn(&n);
    camera->setCameraSpaceFlag(n.bCameraSpace);
    return {};
}

enWait opCameraOff(enTransform&, Params)
{
    enCamera* camera = enEngine::currentMainCamera();
    if (!camera)
        return {};
    D3DXVECTOR3 p;
    // The world position is read before the camera is let go. From (50, 20, 30) it moves to (50,
    // 120, -70), and looking 45 degrees down it has the old position straight ahead.
    camera->getWorldPosition(&p);
    D3DXMATRIX m = cameraLook(p.x, p.y + 100.0f, p.z - 100.0f);
    camera->setLocalTransform(&m);
    camera->hangOn(nullptr);
    return {};
}

enWait opCentreOnAction(enTransform& n, Params)
{
    enSceneClient* client = enSceneClient::Client;
    if (!client || !client->isCenteringMode())
        return {};
    if (enCamera* camera = enEngine::currentMainCamera()) {
        D3DXVECTOR3 p;
        camera->getWorldPosition(&p);
        if (p.y < 400.0f)
            camera->setLocalPosition(p.x, 400.0f, p.z);
    }
    client->setFollowedUnits(n.CurrentCommand.Target, nullptr);
    return {};
}

template <int Tenths, int Amplitude>
enWait opShake(enTransform&, Params)
{
    // The template arguments are whole numbers, so the first is given in tenths: 5 passes 0.5 to
    // the camera.
    if (enCamera* camera = enEngine::currentMainCamera())
        camera->shake(float(Tenths) / 10.0f, float(Amplitude));
    return {};
}

struct Row {
    EN_EFFECT_TYPE Type;
    enTransform::NodeInstruction Run;
};

// Sorted by type.
const Row kInstructions[] = {
    {15, opDetach},
    {16, opDetachKeepList},
    {17, opDie},
    {23, opPlayAnimation},
    {24, opStopAnimation},
    {25, opStopEmitting},
    {27, opRunOutEmitter},
    {28, opHide},
    {29, opShow},
    {30, opKillChild},
    {31, opKillAll},
    {51, opFindWaitChild},
    {101, opFindTargetChild},
    {107, opWaitChildren},
    {112, opNothing},
    {163, opRetarget},
    {164, opAttachToParent},
    {165, opAttachOutsideList},
    {173, opHandOver},
    {174, opParentToFireSpot},
    {189, opHostIsSelf},
    {218, opSendToTarget},
    {219, opDivideValue},
    {220, opSplashTarget},
    {276, opSurfaceEffect},
    {279, opSendToChild},
    {280, opLabelHexX},
    {288, opRunOut},
    {370, opParentToGunBone},
    {375, opRunCommandInstruction},
    {376, opEmissiveAlphaOfChild},
    {377, opEmissiveAlpha},
    {378, opCameraOn},
    {379, opCameraOff},
    {390, opDetachChild},
    {392, opTerrainKind},
    {394, opRemoveDetached},
    {397, opSurfaceCommand},
    {414, opCentreOnAction},
    {420, opShake<10, 6>},
    {421, opShake<5, 5>},
    {422, opShake<5, 4>},
    {425, opNothing},
    {434, opSkip},
    {453, opSplashAround},
    {454, opFacePoint},
};

// The lookup and nodeInstructionTypes take the table's length from NODE_INSTRUCTION_COUNT, so a
// new row needs the count raised with it. It must also go in at its sorted place, or the binary
// search may miss it.
static_assert(sizeof kInstructions / sizeof kInstructions[0] == NODE_INSTRUCTION_COUNT);

} // namespace

enTransform::NodeInstruction findOwnNodeInstruction(EN_EFFECT_TYPE type)
{
    // The search gives the first row not below the type. Type 26 lands on the row for 27, which
    // does not match, so the result is null and apiAddEffect turns to the factory.
    const Row* end = kInstructions + NODE_INSTRUCTION_COUNT;
    const Row* row =
        std::lower_bound(kInstructions, end, type, [](const Row& r, EN_EFFECT_TYPE t) { return r.Type < t; });
    return row != end && row->Type == type ? row->Run : nullptr;
}

const EN_EFFECT_TYPE* nodeInstructionTypes()
{
    // The array is static so that the pointer outlives the call. The types are in ascending order
    // with no end mark; callers must stop at NODE_INSTRUCTION_COUNT.
    static EN_EFFECT_TYPE types[NODE_INSTRUCTION_COUNT];
    for (unsigned i = 0; i < NODE_INSTRUCTION_COUNT; ++i)
        types[i] = kInstructions[i].Type;
    return types;
}

} // namespace Windows
