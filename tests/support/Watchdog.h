#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace orvantis::test
{

/** Guards code that used to hang: while the object lives, a second thread waits; if the object is
    not gone within the time given, the watchdog reports what hung and ends the test program with a
    failure (a hung reader cannot be stopped from outside, and the run must not wait for ever).
    The time is a limit for a hang, never a measurement: it is many times what the code needs. */
class Watchdog
{
public:
    explicit Watchdog (std::string whatRuns, std::chrono::seconds limit = std::chrono::seconds (10))
        : what (std::move (whatRuns)),
          guard ([this, limit]
          {
              std::unique_lock<std::mutex> lock (mutex);
              if (! finishedInTime.wait_for (lock, limit, [this] { return finished; }))
              {
                  std::fprintf (stderr, "\n[watchdog] '%s' did not finish within %d s: it hangs\n",
                                what.c_str(), (int) limit.count());
                  std::fflush (stderr);
                  std::_Exit (EXIT_FAILURE);
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }
        finishedInTime.notify_one();
        guard.join();
    }

    Watchdog (const Watchdog&) = delete;
    Watchdog& operator= (const Watchdog&) = delete;

private:
    std::string what;
    std::mutex mutex;
    std::condition_variable finishedInTime;
    bool finished = false;
    std::thread guard;
};

} // namespace orvantis::test
