#pragma once
// The engine's frame clock.

namespace Windows {

class enTimer {
public:
    enTimer() = default;
    enTimer(const enTimer&) = delete;
    enTimer& operator=(const enTimer&) = delete;
    virtual ~enTimer() = default;

    // Application time (s) at the start of the current frame.
    static float m_lastFrameTime;
};

} // namespace Windows
