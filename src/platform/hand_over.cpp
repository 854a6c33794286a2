/*
 * Repeats a claim attempt until the step rules turn its result and the time spent into a guard,
 * null or an Error, pausing between tries.
 */
#include "platform/hand_over.hpp"

#include <string>
#include <thread>

namespace velmora::platform {

std::unique_ptr<InstanceGuard> ClaimOrHandOver(const ClaimAttempt& attempt) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    ClaimSteps steps;
    for (;;) {
        std::unique_ptr<InstanceGuard> held;
        // Counted from the first try, the deadline stays fixed, so retries share one HandOverBound
        // instead of each getting a new one.
        const ClaimTry result = attempt(start + HandOverBound, held);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        switch (steps.After(result, elapsed)) {
        case ClaimStep::Run:
            return held;
        case ClaimStep::End:
            return nullptr;
        case ClaimStep::NoAnswer:
            throw Error(std::string(UnansweredHandOver));
        case ClaimStep::TakesNoCalls:
            throw Error(std::string(NoCallsTaken));
        case ClaimStep::TryAgain:
            std::this_thread::sleep_for(ClaimRetryPause);
            break;
        }
    }
}

} // namespace velmora::platform
