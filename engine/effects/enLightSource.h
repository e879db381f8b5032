#pragma once
// A point light carried by another effect: its range and colour, each
// driven by an interpolator over time, and the attenuation the lit models'
// vertex programs read. The light draws nothing itself; it sizes and tints
// its ground glow (a sprite child of type 361) and a light-map child of
// type 36. The game view keeps a list of live lights; a light leaves it
// when destroyed.

#include <cstdint>

#include "Shared/DirectXCompat/D3DXMath.h"
#include "engine/effects/enEffect.h"
#include "engine/effects/enInterpolatorDescription.h"

namespace Windows {

struct enLightDescription;
class enTexture;
class enMap;

class enLightSource : public enEffect {
public:
    static constexpr int LIGHT_MAP_TYPE = 36;
    static constexpr int GLOW_TYPE = 361;

    enLightSource();
    // Leaves the game view's light list.
    ~enLightSource() override;

    // Keeps copies of the description's interpolators and lifetime and
    // attaches running copies driving the range and the diffuse colour.
    // The trailing arguments have no effect.
    void Initialize(const enLightDescription* description, float = 0.0f, int = 0);

    // The quadratic attenuation of a range: half intensity at range /
    // sqrt(8); 0 for a range that is not positive (such a light reaches
    // nothing).
    static float QuadraticAttenuationFor(float range);
    // A light-map colour A8R8G8B8 from components in 0..1, each clamped
    // and scaled by 255.
    static uint32_t PackColour(float a, float r, float g, float b);

    // Node update, clock and lifetime, attenuation and the children.
    int apiUpdate(float dt) override;
    // Hands the group over unqueued: only the children are drawn.
    int Draw() override;
    int apiRenderEffect() override { return Draw(); }
    // ENIT_LIGHT_RANGE drives Range; the rest as for every node.
    float* getInterpolatorTarget(unsigned long target) override;

    enInterpolatorDescription Interpolators[4];   // range, red, green, blue
    float LightLifetime = 0.0f;                  // 0: no limit
    float LightClock = 0.0f;
    // The diffuse colour as lit models read it, refreshed every update.
    float Diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float Attenuation0 = 0.0f;   // constant
    float Attenuation1 = 0.0f;   // linear
    float Attenuation2 = 0.0f;   // quadratic
    float Range = 1.0f;
};

// A lit (or shadowed) patch of land under its owner, drawn by the land
// lighting pass from the map's list of light maps; it draws nothing
// itself.
class enLigtMapEffect : public enEffect {
public:
    static const char* const LIGHT_TEXTURE;
    static const char* const SHADOW_TEXTURE;

    // Loads the light or shadow picture and joins the current map's list.
    enLigtMapEffect(float size, unsigned long colour, unsigned long shadow);
    // Leaves that map's list.
    ~enLigtMapEffect() override;

    int apiRenderEffect() override { return 0; }

    unsigned long LightMapColour = 0;   // A8R8G8B8
    enTexture* LightMapTexture = nullptr;
    float LightMapSize = 0.0f;

private:
    enMap* pMap = nullptr;
};

} // namespace Windows
