#pragma once
// Animates one float of a scene node between key frames. This form holds
// the driven value and restores it when destroyed; the key-frame stepping
// belongs to the interpolator's own unit.

namespace Windows {

class enTransform;

class enInterpolator {
public:
    enInterpolator() = default;
    enInterpolator(const enInterpolator&) = default;
    enInterpolator& operator=(const enInterpolator&) = default;
    virtual ~enInterpolator()
    {
        if (DrivenValue)
            *DrivenValue = InitialValue;
    }

    // Starts driving *target for the node from the clock value start.
    void Instantiate(float* target, enTransform* node, float start)
    {
        Clock = start;
        Node = node;
        DrivenValue = target;
        InitialValue = *target;
    }
    virtual int apiUpdate(float dt)
    {
        Clock += dt;
        return 0;
    }

    float InitialValue = 0.0f;
    float* DrivenValue = nullptr;
    enTransform* Node = nullptr;
    float Clock = 0.0f;
};

} // namespace Windows
