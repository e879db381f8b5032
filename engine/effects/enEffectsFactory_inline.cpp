// The effect types the factory builds in code, without their record.
#include "Shared/DirectXCompat/Direct3D/D3D8Types.h"
#include "engine/core/framework/enEngine.h"
#include "engine/core/resources/enResourceManager.h"
#include "engine/core/text/enFont.h"
#include "engine/core/text/enTextString.h"
#include "engine/effects/enBoundingBox.h"
#include "engine/effects/enControlContainerEffect.h"
#include "engine/effects/enEffectsFactory.h"
#include "engine/effects/enEffectsFactory_local.h"
#include "engine/effects/enEffectsFactory_sprites.h"
#include "engine/effects/enRenderModifierEffect.h"
#include "engine/effects/enTimerEffect.h"
#include "engine/scene/enEffectParameters.h"
#include "include/XSmartLog.h"
#include "include/enVuzazuProfile.h"
#include "include/helpers.h"

namespace Windows {

using namespace factory_detail;

namespace {

// Type numbers that createInlineEffect answers for. The trajectory routines repeat 41, 56 and 64
// as constants of their own and makeLightMap tests for 118 directly, so a number changed here must
// be changed there as well.
enum : int {
    WIREFRAME_TYPE = 1,
    BEAM_TYPE = 5,
    TIMER_TYPE = 11,
    COMMAND_TIMER_TYPE = 18,
    LIGHT_MAP_TYPE = 36,
    GUN_AIM_TYPE = 40,
    GUN_TRAJECTORY_TYPE = 41,
    GUN_AIM_TILTED_TYPE = 56,
    GUN_TRAJECTORY_SECOND_TYPE = 57,
    CAMERA_FLIGHT_TYPE = 64,
    FACE_TARGET_TYPE = 65,
    AI_LABEL_TYPE = 75,
    HIT_POINTS_LABEL_TYPE = 78,
    SMALL_LIGHT_MAP_TYPE = 118,
    AIR_ICON_TYPE = 126,
    AIR_ICON_SECOND_TYPE = 224,
    SCENE_LABEL_TYPE = 228,
    SCALED_CAMERA_FLIGHT_TYPE = 385,
};

// D3DFILL_WIREFRAME, the fill mode of the render modifier of type 1.
const uint32_t FILL_WIREFRAME = 2;

} // namespace

// Builds the types that need no record lookup here, or passes them to their own routine. The
// result has three cases: an effect; null with handled true, meaning the type belongs here but
// could not be created; and null with handled false, meaning the caller must look elsewhere.
enEffect* enEffectsFactory::createInlineEffect(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params,
                                               bool& handled)
{
    handled = true;
    const enEffectParameters zero;
    // A default block stands in for a missing one, so the cases below read cells without null
    // checks. Routines that take params receive the original pointer and make the same
    // substitution themselves.
    const enEffectParameters& cells = params ? *params : zero;
    switch (type) {
    case WIREFRAME_TYPE: {
        auto* effect = new enRenderModifierEffect();
        effect->addRenderState(D3DRS_FILLMODE, FILL_WIREFRAME);
        effect->nEffectType = type;
        attach(effect, owner);
        return effect;
    }
    case TIMER_TYPE: {
        // The delay is Time plus a random share of TimeStep: with Time 2, TimeStep 1 and a
        // fraction of 0.5 it is 2.5.
        auto* effect = new enTimerEffect(cells.Time + random01() * cells.TimeStep, cells.TimerCount);
        effect->nEffectType = type;
        // A timer is not attached, so it has no owner and takes over no camera-space flag.
        effect->pOwner = nullptr;
        return effect;
    }
    case COMMAND_TIMER_TYPE: {
        // The delay is computed from the owner's command, so unlike the plain timer this one
        // cannot do without an owner.
        if (!owner) {
            XSmartLog::WriteError("Effect type %d needs an owner: nothing is created", type);
            return nullptr;
        }
        const float steps = float(unsigned(owner->CurrentCommand.HexX));
        // The delay grows by one TimeStep for each unit of HexX: Time 1, TimeStep 0.5 and HexX 4
        // give 3. The count is fixed at 1 instead of coming from the block.
        auto* effect = new enTimerEffect(cells.Time + cells.TimeStep * steps, 1);
        effect->nEffectType = type;
        effect->pOwner = nullptr;
        return effect;
    }
    case FACE_TARGET_TYPE:
        return createFacingTrajectory(type, owner);
    case CAMERA_FLIGHT_TYPE:
    case SCALED_CAMERA_FLIGHT_TYPE:
        return createCameraFlight(type, owner, params);
    case GUN_AIM_TYPE:
    case GUN_AIM_TILTED_TYPE:
        return createGunAim(type, owner, params);
    case GUN_TRAJECTORY_TYPE:
    case GUN_TRAJECTORY_SECOND_TYPE:
        return createGunTrajectory(type, owner, params);
    case BEAM_TYPE:
        return makeBeam(type, owner);
    case LIGHT_MAP_TYPE:
    case SMALL_LIGHT_MAP_TYPE:
        return makeLightMap(type, owner);
    case AI_LABEL_TYPE:
    case HIT_POINTS_LABEL_TYPE:
    case SCENE_LABEL_TYPE:
        return createLabel(type, owner, params);
    case AIR_ICON_TYPE:
    case AIR_ICON_SECOND_TYPE: {
        enControlHost* host = enControlHost::Host;
        // The icon is made before the effect, so a missing host or a failed icon returns null with
        // nothing to release.
        RefCounted* icon = host ? host->CreateTextIcon("0", "8400.tga", "Air units") : nullptr;
        if (!icon)
            return nullptr;
        auto* effect = new enControlContainerEffect();
        effect->nEffectType = type;
        attach(effect, owner);
        effect->setControl(icon);
        return effect;
    }
    default:
        handled = false;
        return nullptr;
    }
}

// Creates a text label in three variants that differ in font, alignment, colour and place. The
// font is fetched first and each early return gives back what was fetched, so the label is created
// once nothing can fail any more.
enEffect* enEffectsFactory::createLabel(EN_EFFECT_TYPE type, enTransform* owner, enEffectParameters* params)
{
    enEngine* engine = enEngine::theEngine;
    if (!engine || !engine->pResourceManager)
        return nullptr;
    const char* file = type == AI_LABEL_TYPE ? "systemfont10.fnt" : "systemfont22.fnt";
    enResource* resource = nullptr;
    // A call that reports success but leaves the pointer null counts as a failure too.
    if (engine->pResourceManager->GetResource(file, &resource, 0, true) < 0 || !resource) {
        XSmartLog::WriteWarning("Label of effect type %d: font '%s' cannot be had", type, file);
        SAFE_RELEASE(resource);
        return nullptr;
    }
    auto* font = dynamic_cast<enFont*>(resource);
    if (!font) {
        SAFE_RELEASE(resource);
        return nullptr;
    }

    auto* label = new enString();
    if (type == AI_LABEL_TYPE) {
        label->Initialize(font, 1, 3, EN_TOPLEFT);
    } else if (type == HIT_POINTS_LABEL_TYPE) {
        // Inverts the setting: a _3DHitPoints of 0 gives 1 here, and any other value gives 0.
        const int cameraSpace = engine->Params._3DHitPoints == 0 ? 1 : 0;
        label->Initialize(font, cameraSpace, 20, EN_CENTERED);
    } else {
        label->Initialize(font, 0, 20, EN_CENTERED);
    }
    label->nEffectType = type;
    // Runs after Initialize, so when there is an owner its camera-space flag is the last one set.
    attach(label, owner);
    label->SetText("");
    // The lookup's reference is held until the label has been initialized with the font, then
    // dropped.
    intrusive_ptr_release(font);

    if (type == HIT_POINTS_LABEL_TYPE) {
        const enEffectParameters zero;
        const float* c = (params ? *params : zero).Color;
        // Scales each channel to a byte and cuts off the fraction, so 0.5 becomes 127. Channels
        // must lie between 0 and 1: a larger value would spill into the neighbouring byte when the
        // colour is packed below.
        const unsigned r = unsigned(c[0] * 255.0f), g = unsigned(c[1] * 255.0f), b = unsigned(c[2] * 255.0f);
        label->SetColor(D3DCOLOR(r * 65536 + g * 256 + b));
        // Uses the rounded bytes rather than the original floats, so both colours agree: 0.5 is
        // stored as 127/255, about 0.498.
        label->ShadingGroup.MaterialColors.Diffuse = {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 0.0f};
        // Stays at the origin when there is no owner or no bounding box, which puts the label 5
        // units above the owner's own position. With a box whose top is at height 12 it sits at
        // 17.
        D3DXVECTOR3 top(0, 0, 0);
        if (owner && owner->getBoundingBox())
            owner->getBoundingBox()->getPositionByLocalPositionTypeLocal(&top, ENLOCALPOS_BBOX_TOP);
        label->setLocalPosition(top.x, top.y + 5.0f, top.z);
    } else if (type == SCENE_LABEL_TYPE) {
        label->SetColor(0);
        label->ShadingGroup.MaterialColors.Diffuse = {0.0f, 0.0f, 0.0f, 0.0f};
        label->setLocalPosition(0.0f, 0.0f, -1.0f);
    }
    return label;
}

} // namespace Windows
