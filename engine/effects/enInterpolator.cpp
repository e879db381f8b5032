#include "engine/effects/enInterpolator.h"

#include <algorithm>
#include <cmath>

#include "Shared/Elements/QVAssert.h"
#include "engine/scene/enEffectParameters.h"
#include "engine/scene/enTransform.h"

namespace Windows {

namespace {

// Instructions that take a node back to its parent and detach it again.
const EN_EFFECT_TYPE REJOIN_PARENT = EN_EFFECT_TYPE(164);
const EN_EFFECT_TYPE DETACH_INTO_WORLD = EN_EFFECT_TYPE(15);

// Whole periods in a clock value; a negative clock counts down from 0.
long long Cycles(float clock, float period)
{
    const double n = std::floor(double(clock) / double(period));
    return n > 9e18 ? (long long)9e18 : n < -9e18 ? (long long)-9e18 : (long long)n;
}

} // namespace

enInterpolator::~enInterpolator()
{
    if (DrivenValue)
        *DrivenValue = InitialValue;
}

bool enInterpolator::IsRunnable() const
{
    return KeyCount >= 2 && KeyCount <= MAX_KEYS && Keys[KeyCount - 1][0] > 0.0f;
}

void enInterpolator::Instantiate(float* target, enTransform* node, float start)
{
    Clock = start;
    Node = node;
    DrivenValue = target;
    InitialValue = *target;
    if (Relaunch && node)
        node->getLocalTransform(&StartTransform);
    if (KeyCount < 2 || KeyCount > MAX_KEYS) {
        QV_assert_failed("KeyCount >= 2 && KeyCount <= 10", "enInterpolator.cpp", __LINE__);
        KeyCount = 0;
        return;
    }
    // Keys out of time order are put in order (equal times keep theirs).
    for (unsigned i = 1; i < KeyCount; ++i)
        for (unsigned j = i; j > 0 && Keys[j][0] < Keys[j - 1][0]; --j) {
            std::swap(Keys[j][0], Keys[j - 1][0]);
            std::swap(Keys[j][1], Keys[j - 1][1]);
        }
    if (!(Keys[KeyCount - 1][0] > 0.0f)) {
        QV_assert_failed("Keys[KeyCount - 1].time > 0", "enInterpolator.cpp", __LINE__);
        KeyCount = 0;
    }
}

float enInterpolator::ValueAt(float u) const
{
    unsigned k = 1;
    while (k < KeyCount - 1 && Keys[k][0] < u)
        ++k;
    const float t0 = Keys[k - 1][0], t1 = Keys[k][0];
    const float v0 = Keys[k - 1][1], v1 = Keys[k][1];
    // Two keys at one time: the later one holds from that time on.
    if (!(t1 > t0))
        return v1;
    return v0 + (u - t0) / (t1 - t0) * (v1 - v0);
}

int enInterpolator::apiUpdate(float dt)
{
    // A refused curve keeps its clock but drives nothing.
    if (!DrivenValue || !IsRunnable()) {
        Clock += dt;
        return 0;
    }
    const float period = Period();
    const long long before = Cycles(Clock, period);
    Clock += dt;
    const long long after = Cycles(Clock, period);
    if (before != after && Relaunch)
        relaunchNode();
    float u = Clock - float(double(after) * double(period));
    u = std::clamp(u, 0.0f, period);
    float value = ValueAt(u);
    if (Mode == MODE_RELATIVE)
        value *= InitialValue;
    *DrivenValue = value;
    return 0;
}

void enInterpolator::relaunchNode()
{
    if (!Node)
        return;
    enEffectParameters rejoin, detach;
    Node->apiAddEffect(REJOIN_PARENT, &rejoin);
    D3DXMATRIX start = StartTransform;
    Node->setLocalTransform(&start);
    Node->apiAddEffect(DETACH_INTO_WORLD, &detach);
}

} // namespace Windows
