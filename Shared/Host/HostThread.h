#pragma once
// The main thread and the work it runs for other threads. Window-system
// calls happen only on the main thread; another thread hands them over with
// run() and waits. While no main loop serves the queue, run() calls the work
// on the caller's thread.

#include <functional>

namespace Quorvel::Host {

class MainThread {
public:
    // The calling thread becomes the main thread and starts serving work.
    static void beginServing();
    // Work is no longer served: later run() calls run on their caller.
    static void endServing();
    static bool isMainThread();

    // Runs `work` on the main thread and returns when it has run.
    static void run(const std::function<void()>& work);
    // Queues `work` for the main thread without waiting (runs it at once
    // when nothing serves).
    static void post(std::function<void()> work);

    // Main thread: runs the queued work; when none is waiting, first waits
    // up to waitMs for work or a wake().
    static void service(int waitMs);
    // Ends a service() wait early.
    static void wake();
};

} // namespace Quorvel::Host
