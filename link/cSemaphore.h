#pragma once

#include <condition_variable>
#include <mutex>

// A counting semaphore on the standard library's mutex and condition variable. The
// transmit queue hands work between its thread and the GUI thread with it: unlike Qt's
// own, its ordering is visible to ThreadSanitizer (Qt's libraries are not built with it).
class cSemaphore
{
public:
    // Adds one to the count and wakes one waiter.
    void Release()
    {
        {
            std::lock_guard<std::mutex> guard(iMutex);
            ++iCount;
        }
        iAvailable.notify_one();
    }

    // Waits until the count is above zero and takes one.
    void Acquire()
    {
        std::unique_lock<std::mutex> guard(iMutex);
        iAvailable.wait(guard, [this] { return iCount > 0; });
        --iCount;
    }

private:
    std::mutex iMutex;
    std::condition_variable iAvailable;
    int iCount = 0;
};
