#pragma once

#include <chrono>
#include <optional>

namespace velmora {

// How long a later copy waits for the running copy to take its arguments; the running copy gives a
// later copy's call as long.
constexpr std::chrono::seconds HandOverBound{10};
// A copy that has just taken the place may not take calls yet (a socket bound but not yet listened
// on, a window record about to be filled): calls that find no one are tried again this long.
constexpr std::chrono::seconds NoOneBound{2};
// The pause between two tries.
constexpr std::chrono::milliseconds ClaimRetryPause{20};

// What one try to become the running copy came to.
enum class ClaimTry {
    Held,       // this copy took the place: it is the running copy now
    Taken,      // the running copy took this copy's call
    NoOne,      // nothing took the call where the running copy should be (one ending, or just started)
    Busy,       // the running copy did not take the call this time (its calls were full, or it let go)
    Unanswered, // the running copy is there and does not answer: calling again will not help
};

// What a later copy does next.
enum class ClaimStep {
    Run,          // as the running copy
    End,          // its arguments handed over
    TryAgain,     // after ClaimRetryPause
    NoAnswer,     // gives up: no answer within HandOverBound
    TakesNoCalls, // gives up: something holds the place that has taken no call for NoOneBound
};

// The steps of one copy's claim, from its tries and the time since the first began.
class ClaimSteps {
public:
    ClaimStep After(ClaimTry result, std::chrono::milliseconds elapsed);

private:
    std::optional<std::chrono::milliseconds> m_noOneSince;
};

} // namespace velmora
