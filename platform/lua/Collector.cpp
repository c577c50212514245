/*
 * Runs a background thread that wakes at an interval and, when the bridge's lock is free, makes
 * one collection step. The thread handle and stop flag are shared under the collector's own mutex,
 * while the Lua work runs under the bridge's lock. A start while a thread is held changes nothing.
 */
#include "lua/Collector.h"

#include "lua/Bridge.h"
#include "lua/NativeObject.h"

#include <lua.hpp>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace lua {

namespace {

std::mutex g_collectorMutex;
std::condition_variable g_collectorWake;
std::thread g_collectorThread;
bool g_collectorStopping = false;
std::atomic<int> g_collectorSteps{0};

void collectorRun(std::chrono::milliseconds interval)
{
    std::unique_lock lock(g_collectorMutex);
    // The wait answers false when the interval runs out, which runs the body, and true once a stop
    // is flagged, which ends the loop.
    while (!g_collectorWake.wait_for(lock, interval, [] { return g_collectorStopping; })) {
        lock.unlock();
        std::unique_lock bridgeLock(Bridge::globalLock(), std::try_to_lock);
        if (bridgeLock.owns_lock() && Bridge::hasState()) {
            Collector::step();
            ++g_collectorSteps;
        }
        // Gives the bridge back before the next wait, which would otherwise begin with it still
        // locked.
        bridgeLock = {};
        lock.lock();
    }
}

} // namespace

void Collector::start(std::chrono::milliseconds interval)
{
    std::lock_guard lock(g_collectorMutex);
    if (g_collectorThread.joinable())
        return;
    g_collectorStopping = false;
    g_collectorSteps = 0;
    g_collectorThread = std::thread(&collectorRun, interval);
}

void Collector::stop()
{
    std::thread thread;
    {
        std::lock_guard lock(g_collectorMutex);
        g_collectorStopping = true;
        thread.swap(g_collectorThread);
    }
    g_collectorWake.notify_all();
    // Joined outside the mutex, which the thread needs to see the flag. A stop made on the
    // collector thread cannot join itself, so it detaches.
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
    else if (thread.joinable())
        thread.detach();
}

bool Collector::isRunning()
{
    std::lock_guard lock(g_collectorMutex);
    return g_collectorThread.joinable();
}

int Collector::releaseUnreferenced()
{
    std::lock_guard lock(Bridge::globalLock());
    return NativeObject::releaseUnreferenced();
}

void Collector::step()
{
    std::lock_guard lock(Bridge::globalLock());
    if (!Bridge::hasState())
        return;
    lua_gc(Bridge::currentState(), LUA_GCSTEP, 0);
    NativeObject::releaseUnreferenced();
}

int Collector::periodicSteps() { return g_collectorSteps; }

} // namespace lua
