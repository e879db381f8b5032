#pragma once
// Animates one float of a scene node by linear interpolation between key
// frames, looping with the period of its last key. The value is taken as it
// is (absolute) or as a factor of the float's value when the interpolator
// was attached (relative). A relaunching interpolator puts its node back
// where it started at every period wrap and sends it off again.

#include "Shared/DirectXCompat/D3DXMath.h"

namespace Windows {

class enTransform;

class enInterpolator {
public:
    static const unsigned MAX_KEYS = 10;
    static const int MODE_RELATIVE = 0;

    enInterpolator() { D3DXMatrixIdentity(&StartTransform); }
    enInterpolator(const enInterpolator&) = default;
    enInterpolator& operator=(const enInterpolator&) = default;
    // Puts the driven float back to its value at attaching.
    virtual ~enInterpolator();

    // Starts driving *target for the node from the clock value start. Keys
    // out of time order are sorted; fewer than two keys, more than ten or a
    // last key at time 0 or before are refused (reported) and leave the
    // interpolator idle.
    void Instantiate(float* target, enTransform* node, float start);
    // One step of dt seconds; 0.
    virtual int apiUpdate(float dt);

    // Whether the keys make a curve it can run.
    bool IsRunnable() const;
    // The curve at local time u (0 <= u < period).
    float ValueAt(float u) const;
    float Period() const { return KeyCount ? Keys[KeyCount - 1][0] : 0.0f; }

    float InitialValue = 0.0f;
    float* DrivenValue = nullptr;
    // 0 relative: the curve's value times InitialValue; any other absolute.
    int Mode = 2;
    float Keys[MAX_KEYS][2] = {}; // (time, value), ascending in time
    unsigned KeyCount = 0;
    enTransform* Node = nullptr;
    float Clock = 0.0f;
    int Relaunch = 0;
    D3DXMATRIX StartTransform;

private:
    void relaunchNode();
};

} // namespace Windows
