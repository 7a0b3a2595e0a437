#pragma once
// A bound on work that would otherwise spin: when the watched scope has not ended within its
// limit, the program ends at once, naming what did not return, so a case that would hang
// fails instead of holding the suite until CTest kills it.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog
{
public:
    Watchdog(std::string what, int limitMs)
        : m_what(std::move(what)), m_thread([this, limitMs] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_finished; })) {
                  std::fprintf(stderr, "FAILED: %s did not return within %d ms\n", m_what.c_str(), limitMs);
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          })
    {
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};
