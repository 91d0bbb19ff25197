#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <thread>

namespace vimbo::test
{

/** Does a job on the tests' own thread, which is the message thread, or on another, and waits for it. */
inline void callAsHost (bool onMessageThread, const std::function<void()>& job)
{
    std::async (onMessageThread ? std::launch::deferred : std::launch::async, job).get();
}

/** Does a job over and over on a thread of its own, until it is destroyed. */
class Repeater
{
public:
    explicit Repeater (std::function<void (int round)> job)
        : thread (
            [this, job] (std::stop_token stop)
            {
                for (; ! stop.stop_requested(); ++rounds)
                {
                    job (rounds);
                    std::this_thread::yield();
                }
            })
    {
    }

    bool hasDone (int numRounds) const { return rounds >= numRounds; }

private:
    std::atomic<int> rounds { 0 };
    std::jthread thread;
};

} // namespace vimbo::test
