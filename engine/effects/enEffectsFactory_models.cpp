// The factory's unit models, the mover that drives a unit along its path,
// and the motions of gun bones.
#include <cmath>
#include <list>

#include "Shared/Elements/QVAssert.h"
#include "engine/effects/enBoneTransform.h"
#include "engine/effects/enTrajectoryEffect.h"

#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enMover.h"
#include "engine/scene/enSceneClient.h"

namespace Windows {

using namespace factory_detail;

namespace {

const EN_EFFECT_TYPE GUN_AIM_TILTED = 56;
const EN_EFFECT_TYPE GUN_TRAJECTORY = 41;

// The bone's child gun of the first type numbered n, else of the second.
enBoneTransform* gunOf(enTransform* owner, int n, int secondType)
{
    auto* bone = dynamic_cast<enBoneTransform*>(owner);
    if (!bone || n < 0)
        return nullptr;
    enBoneTransform* gun = bone->FindChildren(ENBT_GUN_FIRST, (unsigned long)n);
    return gun ? gun : bone->FindChildren(secondType, (unsigned long)n);
}

D3DXVECTOR3 turnedAboutX(const D3DXVECTOR3& v, float angle)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationX(&turn, angle);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &turn);
    return out;
}

// The gun's orientation aimed at the target: d is the aim in the frame the
// gun's local transform lives in, turned only about x.
D3DXMATRIX aimAt(enBoneTransform* gun, enTransform* target, EN_EFFECT_TYPE type, const enEffectParameters& cells)
{
    D3DXMATRIX t, g, inverse, local;
    target->getWorldTargettingTransform(&t);
    gun->getWorldTransform(&g);
    gun->getMemberLocalTransform(&local);
    D3DXMatrixInverse(&inverse, nullptr, &local);
    D3DXMatrixMultiply(&g, &inverse, &g);
    D3DXMatrixInverse(&inverse, nullptr, &g);
    const D3DXVECTOR3 aim(t._41, t._42, t._43);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, &aim, &inverse);
    D3DXVECTOR3 d(0.0f, p.y, std::fabs(p.z));
    D3DXVec3Normalize(&d, &d);
    if (type == GUN_AIM_TILTED) {
        // A lobbing gun: the higher of the two tilted aims.
        const float a = cells.Value2 != 0.0f ? 3.14f / (cells.Value2 * 0.5f) : 0.0f;
        const D3DXVECTOR3 d1 = turnedAboutX(d, a), d2 = turnedAboutX(d, -a);
        D3DXVECTOR3 w1, w2;
        D3DXVec3TransformNormal(&w1, &d1, &g);
        D3DXVec3TransformNormal(&w2, &d2, &g);
        d = w1.y > w2.y ? d1 : d2;
    }
    const D3DXVECTOR3 right(1, 0, 0);
    D3DXVECTOR3 up;
    D3DXVec3Cross(&up, &d, &right);
    D3DXVec3Normalize(&up, &up);
    D3DXMATRIX o;
    InitializeMatrix2(&o, &right, &up, &d);
    return o;
}

} // namespace

enEffect* enEffectsFactory::CreateUnitModel(EN_EFFECT_TYPE type)
{
    const enEffectsCreationParameters* record = getRecord(type);
    if (!record)
        return nullptr;
    const D3DXVECTOR3 zero(0, 0, 0);
    auto* model = new enMeshInstance(enSceneClient::currentMap(), record->ResourceName.c_str(), &zero, &zero,
                                     0xFFFFFFFFul, type);
    // The model has logged why.
    if (!model->isValid()) {
        intrusive_ptr_release(model);
        return nullptr;
    }
    return model;
}

enEffect* enEffectsFactory::CreateMover(enTransform* owner, enEffectParameters* params)
{
    auto* mover = new enMover();
    attach(mover, owner);
    auto* points = new std::list<D3DXVECTOR3>();
    if (owner && owner->CurrentCommand.Path)
        for (int i = 0; i < owner->CurrentCommand.PathCount; ++i) {
            const D3DXVECTOR3& p = owner->CurrentCommand.Path[i];
            points->push_back(D3DXVECTOR3(p.x, 0.0f, p.z));
        }
    mover->Initialize(points, params ? params->Value1 : 0.0f);
    return mover;
}

enEffect* enEffectsFactory::CreateGunBoneEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params)
{
    if (!owner)
        return nullptr;
    const enEffectParameters zero;
    const enEffectParameters& cells = params ? *params : zero;
    const bool aiming = type != GUN_TRAJECTORY && type != 57;
    if (!aiming) {
        enBoneTransform* gun = gunOf(owner, cells.BoneNumber, type == GUN_TRAJECTORY ? ENBT_GUN_THIRD : ENBT_GUN_SECOND);
        if (!gun)
            return nullptr;
        enTransform* host = gun->CurrentCommand.Host;
        gun->CurrentCommand = owner->CurrentCommand;
        gun->CurrentCommand.Host = host;
        gun->CurrentCommand.Command = ENCT_NONE;
        return CreateTrajectoryEffect(type, gun, params, nullptr);
    }

    D3DXMATRIX from;
    owner->getMemberLocalTransform(&from);
    D3DXMATRIX to = from;
    enTransform* turned = owner;
    if (enBoneTransform* gun = gunOf(owner, cells.BoneNumber, ENBT_GUN_SECOND)) {
        turned = gun;
        gun->getMemberLocalTransform(&from);
        to = from;
        // Without a target the gun keeps its aim.
        if (enTransform* target = owner->CurrentCommand.Target)
            to = aimAt(gun, target, type, cells);
    } else {
        QV_assert_failed("0 && \"No gun in BoneTransform!!!\"", "enEffectsFactory", __LINE__);
    }
    auto* effect = new enTrajectoryEffect();
    effect->nEffectType = type;
    attach(effect, turned);
    effect->Initialize(&from, &to, cells.Value1);
    return effect;
}

} // namespace Windows
