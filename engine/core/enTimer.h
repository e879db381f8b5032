#pragma once
// The engine's frame clock.

namespace Windows {

class enTimer {
public:
    // A timer publishes the frame time for reference stamps while it lives.
    enTimer();
    enTimer(const enTimer&) = delete;
    enTimer& operator=(const enTimer&) = delete;
    virtual ~enTimer();

    // Application time (s) at the start of the current frame.
    static float m_lastFrameTime;
};

} // namespace Windows
