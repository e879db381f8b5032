/*
 * Collects timings between Start and End calls that carry the same name. Both go through measured,
 * which finds the point in the global profiler's table, and take their times from enTimer's
 * application clock. The totals are logged when the global profiler is destroyed.
 */
#include "engine/core/framework/enProfiler.h"

#include <cstdio>

#include "engine/core/framework/enTimer.h"
#include "include/XSmartLog.h"

namespace Windows {

enProfiler* enProfiler::Profiler = nullptr;

enProfiler::~enProfiler()
{
    if (Profiler != this)
        return;
    OutPutStatistics();
    Profiler = nullptr;
}

// Compares the text of the names, so equal names used in different places share one point. Points
// are not removed, so an index stays valid.
int enProfiler::FindPoint(const char* name)
{
    if (!name)
        return -1;
    for (unsigned i = 0; i < nPoints; ++i)
        if (Points[i].pName == name)
            return int(i);
    if (nPoints == MAX_POINTS)
        return -1;
    Points[nPoints] = Point();
    Points[nPoints].pName = name;
    return int(nPoints++);
}

enProfiler::Point* enProfiler::measured(const char* name)
{
    // While measuring is off no point is even created, and Start and End return at once.
    if (!Profiler || !Profiler->nStatus)
        return nullptr;
    const int i = Profiler->FindPoint(name);
    return i < 0 ? nullptr : &Profiler->Points[i];
}

void enProfiler::Start(const char* name)
{
    Point* started = measured(name);
    if (!started)
        return;
    Point& p = *started;
    ++p.nOpen;
    p.fStart = enTimer::TimerCommand(TIMER_GETAPPTIME);
}

void enProfiler::End(const char* name)
{
    Point* ended = measured(name);
    if (!ended)
        return;
    Point& p = *ended;
    --p.nOpen;
    ++p.nCalls;
    // In seconds of application time, which stands still while the timer is stopped.
    const float d = enTimer::TimerCommand(TIMER_GETAPPTIME) - p.fStart;
    p.fTotal += d;
    if (d >= p.fMax)
        p.fMax = d;
    if (d < p.fMin)
        p.fMin = d;
    p.fAccum += d;
    ++p.nAccum;
    p.fCurrent = p.fAccum / float(p.nAccum);
    // Emptied after every measurement, so the average above covers a single one and equals d.
    p.fAccum = 0.0f;
    p.nAccum = 0;
    // The time goes to every open point, not just the nearest. With C inside B inside A, a C of 2
    // and a B of 5 add 7 to A.
    for (unsigned j = 0; j < Profiler->nPoints; ++j)
        if (&Profiler->Points[j] != ended && Profiler->Points[j].nOpen != 0)
            Profiler->Points[j].fChildren += d;
}

void enProfiler::OutPutStatistics()
{
    for (unsigned i = 0; i < nPoints; ++i) {
        const Point& p = Points[i];
        // A point that was started but not yet ended has no calls; 1 avoids dividing by zero.
        const float calls = p.nCalls ? float(p.nCalls) : 1.0f;
        XSmartLog::WriteInfo("%s", p.pName.c_str());
        XSmartLog::WriteInfo("Maximum time:%2.2f", double(p.fMax));
        XSmartLog::WriteInfo("Minimum time:%2.2f", double(p.fMin));
        XSmartLog::WriteInfo("Average time:%2.2f", double(p.fTotal / calls));
        XSmartLog::WriteInfo("Average childrens time:%2.2f", double(p.fChildren / calls));
        XSmartLog::WriteInfo("%s", "");
    }
}

void enProfiler::DrawStaticstics(int, int)
{
    for (unsigned i = 0; i < nPoints; ++i) {
        Point& p = Points[i];
        char line[512];
        std::snprintf(line, sizeof line, "%2.3f(max); %2.3f(curr) - %s", double(p.fMax),
                      double(p.fCurrent), p.pName.c_str());
        p.sText = line;
        if (p.nOpen != 0) {
            p.nOpen = 0;
            p.sText += " warning";
        }
    }
}

} // namespace Windows
