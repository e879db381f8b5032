/*
 * Passes work from other threads to the one that called beginServing(). run() and post() put items
 * in a shared queue, and service() on the main thread takes them out and runs them in order. One
 * mutex guards the queue and its flags, and one condition variable signals new work, finished work
 * and wake-ups. When nothing serves, or on the main thread itself, work runs directly on the
 * caller.
 */
#include "Shared/Host/HostThread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Quorvel::Host {

namespace {

// Shared between the queue and a waiting run(), so the item outlives its removal from the queue
// until the waiter has seen done.
struct Work {
    std::function<void()> fn;
    bool done = false;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Work>> items;
    std::thread::id mainId;
    bool serving = false;
    bool woken = false;
};

Queue& queue()
{
    static Queue q;
    return q;
}

// Runs the queued work with the lock free, in order.
void drain(Queue& q, std::unique_lock<std::mutex>& lock)
{
    while (!q.items.empty()) {
        std::shared_ptr<Work> w = q.items.front();
        q.items.pop_front();
        // The work runs unlocked so that it can itself call run() or post() without deadlock.
        lock.unlock();
        w->fn();
        lock.lock();
        w->done = true;
        // Waiters with different conditions share this variable, so all are woken and check their
        // own.
        q.changed.notify_all();
    }
}

} // namespace

void MainThread::beginServing()
{
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.mainId = std::this_thread::get_id();
    q.serving = true;
}

void MainThread::endServing()
{
    Queue& q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    // Cleared before draining: from here new work runs on its caller, so none is stranded in the
    // queue.
    q.serving = false;
    // Work queued in the meantime still runs, here.
    drain(q, lock);
}

bool MainThread::isMainThread()
{
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return q.serving && q.mainId == std::this_thread::get_id();
}

// Queues the work for the main thread; runs it here (answering null) when
// this is the main thread or nothing serves.
static std::shared_ptr<Work> enqueue(std::function<void()> work, std::unique_lock<std::mutex>& lock)
{
    Queue& q = queue();
    if (!q.serving || q.mainId == std::this_thread::get_id()) {
        // Unlocked for the same reason as in drain(); the lock is not held when null is returned.
        lock.unlock();
        work();
        return nullptr;
    }
    auto w = std::make_shared<Work>();
    w->fn = std::move(work);
    q.items.push_back(w);
    q.changed.notify_all();
    return w;
}

void MainThread::run(const std::function<void()>& work)
{
    std::unique_lock<std::mutex> lock(queue().mutex);
    if (std::shared_ptr<Work> w = enqueue(work, lock))
        queue().changed.wait(lock, [&] { return w->done; });
}

void MainThread::post(std::function<void()> work)
{
    std::unique_lock<std::mutex> lock(queue().mutex);
    enqueue(std::move(work), lock);
}

void MainThread::service(int waitMs)
{
    Queue& q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    // A wake() made before this call is remembered in woken, so the wait is skipped rather than
    // the signal lost.
    if (q.items.empty() && waitMs > 0 && !q.woken)
        q.changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                           [&] { return !q.items.empty() || q.woken; });
    // Several wake() calls before this point count as one.
    q.woken = false;
    drain(q, lock);
}

void MainThread::wake()
{
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.woken = true;
    q.changed.notify_all();
}

} // namespace Quorvel::Host
