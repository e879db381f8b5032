#pragma once
// Measures named stretches of a frame while switched on (nStatus non-zero).
// One object, in enProfiler::Profiler; at most MAX_POINTS distinct names.

#include <string>

namespace Windows {

class enProfiler {
public:
    static const unsigned MAX_POINTS = 100;

    struct Point {
        std::string pName;
        float fMin = 1e10f;
        float fMax = 0.0f;
        unsigned nCalls = 0;      // completed measurements
        float fTotal = 0.0f;
        float fChildren = 0.0f;   // time of other points closed while this one was open
        int nOpen = 0;
        float fStart = 0.0f;
        float fAccum = 0.0f;
        float fCurrent = 0.0f;    // the last measured time
        unsigned nAccum = 0;
        std::string sText;        // its overlay line
    };

    enProfiler() = default;
    // Logs the statistics when this is the global profiler, and clears it.
    virtual ~enProfiler();
    enProfiler(const enProfiler&) = delete;
    enProfiler& operator=(const enProfiler&) = delete;

    static void Start(const char* name);
    static void End(const char* name);
    // The point of the name, made when new; -1 when the table is full.
    int FindPoint(const char* name);
    void OutPutStatistics();
    // Composes each point's overlay line; a point still open is reported
    // with " warning" and its count cleared.
    void DrawStaticstics(int x, int y);

    unsigned GetPointCount() const { return nPoints; }
    const Point& GetPoint(unsigned i) const { return Points[i]; }

    static enProfiler* Profiler;

    int nStatus = 0;

private:
    // The global profiler's point of the name while it measures, else null.
    static Point* measured(const char* name);

    Point Points[MAX_POINTS];
    unsigned nPoints = 0;
};

} // namespace Windows
