#pragma once
// The parameter block of one instruction: 53 numbered 32-bit cells, each an
// integer or a float. A new block is all zero; each receiver reads only its
// own cells. Blocks are plain values and copy as such.

#include <cstddef>
#include <cstdint>

namespace Windows {

struct enEffectParameters {
    static constexpr unsigned CELLS = 53;
    static constexpr unsigned SURFACE_CHOICES = 3;

    int32_t Cell0 = 0;
    float Time = 0.0f;                  // 1: a timer's base period; extra life given by instruction 288
    int32_t Cell2 = 0;
    int32_t TimerCount = 0;             // 3: periods after which a timer dies (0 or less: never)
    int32_t Cells4to16[13] = {};
    float Color[4] = {};                // 17-20: red, green, blue, alpha in 0..1
    int32_t Cells21to22[2] = {};
    int32_t BoneNumber = 0;             // 23
    int32_t Cell24 = 0;
    int32_t SkipCount = 0;              // 25: instructions that 434 skips
    int32_t EmitterEffectType = 0;      // 26
    int32_t WaitEffectType = 0;         // 27
    int32_t TargetEffectType = 0;       // 28
    int32_t BoneEffectType = 0;         // 29: 0 = the model's gun effect
    int32_t SurfaceChoice[SURFACE_CHOICES] = {}; // 30-32: by terrain kind (0 unset, 1 land, 2 water)
    int32_t AnimationNumber = 0;        // 33
    int32_t DefaultAnimationNumber = 0; // 34
    float AnimationParameter = 0.0f;    // 35
    int32_t AnimationRepeatCount = 0;   // 36
    float Value1 = 0.0f;                // 37
    float Value2 = 0.0f;                // 38
    float Value3 = 0.0f;                // 39
    int32_t Cells40to41[2] = {};
    float Position[3] = {};             // 42-44: x, y, z
    int32_t Cell45 = 0;
    uint32_t Divisor = 0;               // 46
    int32_t CommandType = 0;            // 47
    float TimeStep = 0.0f;              // 48
    int32_t BoneType = 0;               // 49
    float Radius = 0.0f;                // 50
    float InterpolatorTime = 0.0f;      // 51
    float EmissiveAlpha = 0.0f;         // 52

    // Cells by number. A number outside 0..52 is reported through the
    // assertion handler and never touched: reads give 0, writes do nothing.
    int32_t getInt(unsigned cell) const;
    float getFloat(unsigned cell) const;
    void setInt(unsigned cell, int32_t value);
    void setFloat(unsigned cell, float value);

    // SurfaceChoice for a terrain kind; a kind outside 0..2 is reported and
    // gives 0 (nothing to do).
    int32_t surfaceChoice(int terrainKind) const;

    // Every cell back to zero.
    void clear() { *this = enEffectParameters(); }
};

static_assert(sizeof(enEffectParameters) == enEffectParameters::CELLS * 4, "53 cells of 32 bits");
static_assert(offsetof(enEffectParameters, Color) == 17 * 4);
static_assert(offsetof(enEffectParameters, BoneNumber) == 23 * 4);
static_assert(offsetof(enEffectParameters, SurfaceChoice) == 30 * 4);
static_assert(offsetof(enEffectParameters, Value1) == 37 * 4);
static_assert(offsetof(enEffectParameters, Position) == 42 * 4);
static_assert(offsetof(enEffectParameters, Divisor) == 46 * 4);
static_assert(offsetof(enEffectParameters, EmissiveAlpha) == 52 * 4);

} // namespace Windows
