// The unit model's own instructions: commands forwarded to bones, shots
// loaded on fire spots and fired, parts scattered and reassembled, spinning
// parts and the unit's life. Every other type is the node's.
#include <cstdlib>

#include "engine/core/terrain/enMap.h"
#include "engine/effects/enBoneTransform.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enSceneClient.h"
#include "include/XSmartLog.h"

namespace Windows {

namespace {

using Params = enEffectParameters*;

const EN_EFFECT_TYPE DETACH_KEEP_LIST = 16;
const EN_EFFECT_TYPE ATTACH_OUTSIDE_LIST = 165;
const EN_EFFECT_TYPE BONE_TURN = 22;
const EN_EFFECT_TYPE CARRIER_SPIN = 72;
const EN_EFFECT_TYPE PART_SPIN = 217;
const EN_EFFECT_TYPE SINK = 389;
const EN_EFFECT_TYPE REASSEMBLE = 128;

// Lets a handler read its parameters without testing the pointer: a null block reads as one
// shared, default-constructed block. The static outlives the call, so the reference stays valid,
// and it is const because every caller without a block shares it.
const enEffectParameters& cells(Params p)
{
    static const enEffectParameters zero;
    return p ? *p : zero;
}

// The model's command, executed by a bone (its own host kept).
void forward(enMeshInstance& m, enBoneTransform* bone)
{
    if (!bone)
        return;
    // The copy is taken at the moment of the call, so whatever the caller has just written into
    // CurrentCommand, such as a new HexX, travels to the bone. Swapping the host in the copy
    // leaves the model's own command as it was.
    enCommandData copy = m.CurrentCommand;
    copy.Host = bone->CurrentCommand.Host;
    bone->apiExecuteCommand(&copy, 0);
}

// A fresh command of one kind for a node; what it owns is freed afterwards.
void sendFresh(enTransform* to, int command, const D3DXVECTOR3* point = nullptr, EN_EFFECT_TYPE effect = 0,
               const enEffectParameters* params = nullptr)
{
    enCommandData record;
    record.Command = command;
    if (point)
        record.Point = *point;
    record.EffectType = effect;
    record.setParams(params);
    to->apiExecuteCommand(&record, 0);
}

// A bone type's bones, in bone order.
template <class Fn>
void eachBone(enMeshInstance& m, int type, Fn fn)
{
    // The callback gets a dereferenced bone, so getBone must yield one for each index below
    // getBoneCount. The count is read again on each pass, and the callback must not rely on a
    // fixed total.
    for (unsigned long i = 0; i < m.getBoneCount(); ++i)
        if (type == ENBT_ANY || m.getBoneType(i) == type)
            fn(*m.getBone(i));
}

// Guards the instructions that write into the caller's block, for which the shared constant block
// of cells will not do. On false the callers still report the instruction as handled, so it ends
// with a log line and no effect.
bool needsBlock(const enMeshInstance& m, int type, Params p)
{
    if (p)
        return true;
    XSmartLog::WriteError("Unit model %d: instruction %d needs a parameter block", m.nEffectType, type);
    return false;
}

// Yields 0 to modulus - 1, and 0 for a modulus of 0, where the remainder would be undefined.
int random(unsigned modulus)
{
    return modulus ? int(unsigned(std::rand()) % modulus) : 0;
}

// A point on the land near the bone, for its part to fly to.
D3DXVECTOR3 scatterPoint(enBoneTransform& bone, float radius)
{
    // A radius below 1 gives no random spread (and no modulo by zero).
    const unsigned u = radius >= 1.0f ? unsigned(radius) : 0u;
    // Centres the spread on the bone: a radius of 40 gives whole steps from -20 to 19 on each
    // axis.
    const float ox = float(random(u)) - radius * 0.5f;
    const float oz = float(random(u)) - radius * 0.5f;
    D3DXVECTOR3 p;
    bone.getWorldPosition(&p);
    D3DXVECTOR3 t(p.x + ox, p.y, p.z + oz);
    // A point less than 5 units away on the ground is pushed out along both axes by 2 plus up to
    // half the spread. With radius 40 that adds 2 to 21.5, and with radius 0 the part lands
    // exactly 2 and 2 away.
    if (ox * ox + oz * oz < 25.0f) {
        t.x += float(random(u)) * 0.5f + 2.0f;
        t.z += float(random(u)) * 0.5f + 2.0f;
    }
    // The height is looked up last because it must belong to the final x and z. With no map the
    // part keeps the bone's height.
    if (const enMap* map = enSceneClient::currentMap())
        t.y = map->getLandLevel(t.x, t.z);
    return t;
}

// The command's Value is the new life and its IntValue the new maximum. LifeAmount must still hold
// the previous life when the two are compared, so setLifeAmount comes after the test: going from 0
// to 50 reassembles the model, going from 20 to 50 does not.
void setLife(enMeshInstance& m)
{
    const float life = m.CurrentCommand.Value;
    m.setFireEffectParams(life);
    m.MaxLife = (unsigned long)m.CurrentCommand.IntValue;
    if (m.LifeAmount <= 0.0f && life > 0.0f)
        m.apiAddEffect(REASSEMBLE, nullptr);
    m.setLifeAmount(life);
    m.updateHitPointsIndicator();
}

// The command's Value is the damage, and a negative one heals. Only a crossing of zero matters:
// life 30 with damage 50 gives -20, unclamped, and explodes the model once, while a further hit on
// that dead model explodes nothing. Life 0 with damage -10 gives 10 and reassembles it.
void applyDamage(enMeshInstance& m)
{
    const float old = m.LifeAmount;
    const float life = old - m.CurrentCommand.Value;
    // From here on Value means the remaining life, no longer the damage. Running the instruction
    // twice on one command would therefore subtract the remaining life.
    m.CurrentCommand.Value = life;
    m.setFireEffectParams(life);
    if (old > 0.0f && life <= 0.0f)
        sendFresh(&m, ENCT_EXPLODE);
    if (old <= 0.0f && life > 0.0f)
        m.apiAddEffect(REASSEMBLE, nullptr);
    m.setLifeAmount(life);
    m.updateHitPointsIndicator();
}

// Bones go back first, then the skeleton is recalculated at time 0, then the model is turned the
// way it faced before.
void reassemble(enMeshInstance& m)
{
    eachBone(m, ENBT_ANY, [](enBoneTransform& b) { b.apiAddEffect(ATTACH_OUTSIDE_LIST, nullptr); });
    D3DXMATRIX world;
    m.getWorldTransform(&world);
    // Position row plus the third, local z, row of the matrix: a model at (10, 0, 5) whose z row
    // is (1, 0, 0) gets (11, 0, 5). The point is taken before recalculateSkelet, so the facing
    // does not depend on what that call changes.
    const D3DXVECTOR3 ahead(world._41 + world._31, world._42 + world._32, world._43 + world._33);
    m.recalculateSkelet(0.0f);
    m.setLocalOrientationLandRelative(&ahead, nullptr);
}

// Ascending, and the same set as the case labels of the four handlers below, with 128 appearing
// there as REASSEMBLE. Nothing ties the two together, so a type added to a switch has to be added
// here by hand.
const EN_EFFECT_TYPE OWN_TYPES[] = {12,  13,  19,  38,  42,  68,  73,  74,  104, 128, 170,
                                    172, 175, 180, 213, 214, 215, 216, 225, 244, 281, 285,
                                    295, 364, 366, 367, 368, 369, 372, 380, 381, 433};

// The assembly bones: each forwarded the model's command, in turn, or one
// by its number.
bool addAssemblyInstruction(enMeshInstance& m, EN_EFFECT_TYPE type, Params params)
{
    const enEffectParameters& c = cells(params);
    switch (type) {
    case 12:
    case 13:
        eachBone(m, type == 12 ? ENBT_ASSEMBLY_FIRST : ENBT_ASSEMBLY_SECOND,
                 [&](enBoneTransform& b) { forward(m, &b); });
        return true;
    case 366:
    case 367: {
        int k = 0;
        eachBone(m, type == 366 ? ENBT_ASSEMBLY_FIRST : ENBT_ASSEMBLY_SECOND, [&](enBoneTransform& b) {
            // Each bone learns its place in the row from HexX: three bones receive 0, 1 and 2. The
            // model's command keeps the last number afterwards.
            m.CurrentCommand.HexX = k++;
            forward(m, &b);
        });
        return true;
    }
    case 281:
        if (enBoneTransform* b = m.findBone(ENBT_ASSEMBLY_FIRST, c.BoneNumber)) {
            m.CurrentCommand.HexX = c.BoneNumber;
            forward(m, b);
        }
        return true;
    case 244:
        // Counted from 1: 0 selects none.
        if (enBoneTransform* b = c.BoneNumber >= 1 ? m.findBone(ENBT_ASSEMBLY_SECOND, c.BoneNumber - 1) : nullptr) {
            // The lookup uses one less, but HexX carries the number as given: BoneNumber 3 finds
            // bone 2 and forwards 3.
            m.CurrentCommand.HexX = c.BoneNumber;
            forward(m, b);
        }
        return true;
    case 104:
        eachBone(m, ENBT_ASSEMBLY_FIRST, [&](enBoneTransform& b) { b.apiAddEffect(BONE_TURN, params); });
        return true;
    default:
        return false;
    }
}

// The fire spots' shots: loaded, fired, dropped.
bool addFireSpotInstruction(enMeshInstance& m, EN_EFFECT_TYPE type, Params params)
{
    const enEffectParameters& c = cells(params);
    switch (type) {
    case 19:
    case 68: {
        // A fire type of 0 means there is nothing to load. The instruction still counts as
        // handled, so it does not reach the node.
        const int shot = type == 19 ? m.getGunFireType() : m.getSecondGunFireType();
        if (shot)
            eachBone(m, type == 19 ? ENBT_FIRE_SPOT_FIRST : ENBT_FIRE_SPOT_SECOND,
                     [&](enBoneTransform& b) { b.apiAddEffect(shot, params); });
        return true;
    }
    case 170:
    case 172: {
        // For 170 the block may name the shot and the model's first gun is the fallback; 172
        // ignores the block and takes the second gun.
        const int shot = type == 172 ? m.getSecondGunFireType()
                                     : (c.BoneEffectType ? c.BoneEffectType : m.getGunFireType());
        const int spot = type == 172 ? ENBT_FIRE_SPOT_SECOND : ENBT_FIRE_SPOT_FIRST;
        if (!shot)
            return true;
        // Loads one shot per call, on the first spot that does not already carry this type. With
        // the first of three spots loaded the second is filled, and with all of them loaded
        // nothing happens.
        for (unsigned long i = 0; i < m.getBoneCount(); ++i) {
            enBoneTransform* b = m.getBone(i);
            if (m.getBoneType(i) == spot && !b->apiFindEffect(shot, 0)) {
                b->apiAddEffect(shot, nullptr);
                break;
            }
        }
        return true;
    }
    case 372: {
        // The shot comes from the block or the gun, but the spot number comes from the command's
        // HexX. A missing spot is logged even when there is no shot to load.
        const int shot = c.BoneEffectType ? c.BoneEffectType : m.getGunFireType();
        enBoneTransform* b = m.findBone(ENBT_FIRE_SPOT_FIRST, m.CurrentCommand.HexX);
        if (!b)
            XSmartLog::WriteError("Unit model %d has no fire spot %d to load", m.nEffectType, m.CurrentCommand.HexX);
        else if (shot)
            b->apiAddEffect(shot, nullptr);
        return true;
    }
    case 175:
    case 364: {
        // 364 fires the spot numbered by HexX, while 175 searches for the first spot that holds a
        // bullet, so repeated calls can pass over empty spots.
        enBoneTransform* b = nullptr;
        if (type == 364) {
            b = m.findBone(ENBT_FIRE_SPOT_FIRST, m.CurrentCommand.HexX);
        } else {
            for (unsigned long i = 0; i < m.getBoneCount() && !b; ++i)
                if (m.getBoneType(i) == ENBT_FIRE_SPOT_FIRST && m.getBone(i)->apiFindBulletEffect(nullptr))
                    b = m.getBone(i);
        }
        // The bullet runs the model's command itself, not a copy as in forward, so it sees the
        // model's host.
        if (enEffect* shot = b ? b->apiFindBulletEffect(nullptr) : nullptr)
            shot->apiExecuteCommand(&m.CurrentCommand, 0);
        return true;
    }
    // Drops a single shot, from the first loaded spot; 368 and 369 below take one from each spot
    // of their row.
    case 180:
        for (unsigned long i = 0; i < m.getBoneCount(); ++i) {
            enBoneTransform* b = m.getBone(i);
            enEffect* shot = m.getBoneType(i) == ENBT_FIRE_SPOT_FIRST ? b->apiFindBulletEffect(nullptr) : nullptr;
            if (shot) {
                b->apiRemoveEffect(shot);
                break;
            }
        }
        return true;
    case 368:
    case 369:
        eachBone(m, type == 368 ? ENBT_FIRE_SPOT_FIRST : ENBT_FIRE_SPOT_SECOND, [](enBoneTransform& b) {
            if (enEffect* shot = b.apiFindBulletEffect(nullptr))
                b.apiRemoveEffect(shot);
        });
        return true;
    default:
        return false;
    }
}

// The carrier and the spinning parts.
bool addSpinInstruction(enMeshInstance& m, EN_EFFECT_TYPE type, Params params)
{
    switch (type) {
    case 73:
        if (needsBlock(m, type, params)) {
            params->Value1 = 6.0f;
            eachBone(m, ENBT_CARRIER, [&](enBoneTransform& b) { b.apiAddEffect(CARRIER_SPIN, params); });
        }
        return true;
    case 74:
        eachBone(m, ENBT_CARRIER, [](enBoneTransform& b) { b.apiRemoveEffect(CARRIER_SPIN, 0); });
        return true;
    case 213:
        if (needsBlock(m, type, params))
            eachBone(m, ENBT_SPIN_FIRST, [&](enBoneTransform& b) {
                // Each part gets its own direction and a size from 0.5 up: a rand() of 1073741824
                // gives 0.5 + 0.5 = 1. One block serves all the bones and is rewritten before each
                // call, so a bone has to take Value1 during apiAddEffect to keep its own speed.
                const float sign = std::rand() % 2 ? 1.0f : -1.0f;
                params->Value1 = sign * (0.5f + float(std::rand()) / 2147483648.0f);
                b.apiAddEffect(PART_SPIN, params);
            });
        return true;
    case 214:
    case 215:
        // Tested before anything is removed, so 214 without a block leaves the first parts
        // spinning too. 214 stops the first parts and then starts the second, while 215 only
        // starts the second.
        if (!needsBlock(m, type, params))
            return true;
        if (type == 214)
            eachBone(m, ENBT_SPIN_FIRST, [](enBoneTransform& b) { b.apiRemoveEffect(PART_SPIN, 0); });
        eachBone(m, ENBT_SPIN_SECOND, [&](enBoneTransform& b) {
            params->Value1 = 6.0f;
            b.apiAddEffect(PART_SPIN, params);
        });
        return true;
    case 216:
        eachBone(m, ENBT_SPIN_SECOND, [](enBoneTransform& b) { b.apiRemoveEffect(PART_SPIN, 0); });
        return true;
    default:
        return false;
    }
}

// The model as a whole: its host bone, breaking apart, sinking, putting
// together, placing, life and damage.
bool addBodyInstruction(enMeshInstance& m, EN_EFFECT_TYPE type, Params params)
{
    const enEffectParameters& c = cells(params);
    switch (type) {
    // Redirects the model's current command to the chosen bone as host; if no bone matches, the
    // host stays as it was.
    case 295:
        if (enBoneTransform* b = m.findBone(c.BoneType, c.BoneNumber))
            m.CurrentCommand.Host = b;
        return true;
    case 42:
        // Each bone is detached before its target is worked out, so scatterPoint measures from
        // where the bone is after the detach.
        eachBone(m, ENBT_ANY, [&](enBoneTransform& b) {
            b.apiAddEffect(DETACH_KEEP_LIST, nullptr);
            const D3DXVECTOR3 to = scatterPoint(b, c.Radius);
            sendFresh(&b, ENCT_EXPLODE, &to);
        });
        return true;
    case 433:
        eachBone(m, ENBT_ANY, [](enBoneTransform& b) {
            b.apiAddEffect(DETACH_KEEP_LIST, nullptr);
            enEffectParameters sink;
            sink.Value1 = 0.5f;
            sink.Value2 = 100.0f;
            sink.Value3 = -40.0f;
            sendFresh(&b, ENCT_RUN_EFFECT, nullptr, SINK, &sink);
        });
        return true;
    case REASSEMBLE:
        reassemble(m);
        return true;
    case 380:
        // A negative Value leaves the model where it stands. Otherwise Point is the new place and
        // Point2 the point to face, which is applied after the move because the facing is taken
        // from the new place.
        if (m.CurrentCommand.Value >= 0.0f) {
            m.setLocalPosition(&m.CurrentCommand.Point);
            const D3DXVECTOR3 towards = m.CurrentCommand.Point2;
            m.setLocalOrientationLandRelative(&towards, nullptr);
            m.relocateInWorldTreeIfNeeded();
        }
        return true;
    case 381:
        eachBone(m, ENBT_ANY, [](enBoneTransform& b) {
            D3DXMATRIX identity;
            D3DXMatrixIdentity(&identity);
            b.setLocalTransform(&identity);
        });
        return true;
    case 38:
        setLife(m);
        return true;
    case 225:
        applyDamage(m);
        return true;
    // Accepted with no action, which keeps the type from being passed on to enTransform.
    case 285:
        return true;
    default:
        return false;
    }
}

} // namespace

// The count is in elements, and the array is static, so the caller must not free it.
const EN_EFFECT_TYPE* enMeshInstance::ownInstructionTypes(unsigned* count)
{
    *count = unsigned(sizeof OWN_TYPES / sizeof OWN_TYPES[0]);
    return OWN_TYPES;
}

// The handlers share no type, so their order does not affect the result. setLife and applyDamage
// come back in here with REASSEMBLE, which must therefore stay handled by one of them.
enWait enMeshInstance::apiAddEffect(EN_EFFECT_TYPE type, enEffectParameters* params)
{
    if (addAssemblyInstruction(*this, type, params) || addFireSpotInstruction(*this, type, params) ||
        addSpinInstruction(*this, type, params) || addBodyInstruction(*this, type, params))
        return {};
    return enTransform::apiAddEffect(type, params);
}

} // namespace Windows
