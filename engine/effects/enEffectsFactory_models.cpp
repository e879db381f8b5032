// The factory's unit models and the mover that drives a unit along its path.
#include <list>

#include "engine/effects/enEffectsCreationParameters.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enMeshInstance.h"
#include "engine/scene/enMover.h"
#include "engine/scene/enSceneClient.h"

namespace Windows {

using namespace factory_detail;

// Builds the bare model at zero vectors; CreateGeometryEffect does the attaching, materials and
// positioning. It also checks that a current map exists, which this method relies on.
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

// Copies the path from the owner's command into a new list and hands that list to the mover; it is
// not freed here.
enEffect* enEffectsFactory::CreateMover(enTransform* owner, enEffectParameters* params)
{
    auto* mover = new enMover();
    attach(mover, owner);
    auto* points = new std::list<D3DXVECTOR3>();
    // Without an owner or a path, or with a count of 0, the mover gets an empty list.
    if (owner && owner->CurrentCommand.Path)
        for (int i = 0; i < owner->CurrentCommand.PathCount; ++i) {
            const D3DXVECTOR3& p = owner->CurrentCommand.Path[i];
            // The height is dropped, so the point (3, 7, 5) becomes (3, 0, 5).
            points->push_back(D3DXVECTOR3(p.x, 0.0f, p.z));
        }
    mover->Initialize(points, params ? params->Value1 : 0.0f);
    return mover;
}

} // namespace Windows
