#include "platform/hand_over.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct HeldGuard : InstanceGuard {};

// Tries that come to the results given, in turn, and the deadlines they were given.
struct ScriptedTries {
    std::vector<ClaimTry> results;
    std::vector<Clock::time_point> deadlines;

    ClaimAttempt Attempt() {
        return [this](Clock::time_point deadline, std::unique_ptr<InstanceGuard>& held) {
            const ClaimTry result = results.at(deadlines.size());
            deadlines.push_back(deadline);
            if (result == ClaimTry::Held)
                held = std::make_unique<HeldGuard>();
            return result;
        };
    }
};

TEST(ClaimOrHandOverTest, TriesUntilHeldOrTakenUnderOneDeadline) {
    const Clock::time_point start = Clock::now();
    ScriptedTries held{{ClaimTry::NoOne, ClaimTry::Busy, ClaimTry::Held}, {}};
    std::unique_ptr<InstanceGuard> guard = ClaimOrHandOver(held.Attempt());
    EXPECT_NE(dynamic_cast<HeldGuard*>(guard.get()), nullptr);
    ASSERT_EQ(held.deadlines.size(), 3U);
    EXPECT_GE(held.deadlines[0], start + HandOverBound);
    EXPECT_LE(held.deadlines[0], Clock::now() + HandOverBound);
    EXPECT_EQ(held.deadlines[2], held.deadlines[0]);

    ScriptedTries taken{{ClaimTry::Busy, ClaimTry::Taken}, {}};
    EXPECT_EQ(ClaimOrHandOver(taken.Attempt()), nullptr);
    EXPECT_EQ(taken.deadlines.size(), 2U);
}

TEST(ClaimOrHandOverTest, AnUnansweredCallEndsTheClaimWithItsText) {
    ScriptedTries unanswered{{ClaimTry::Busy, ClaimTry::Unanswered}, {}};
    try {
        ClaimOrHandOver(unanswered.Attempt());
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), UnansweredHandOver);
    }
    EXPECT_EQ(unanswered.deadlines.size(), 2U);
}

} // namespace
} // namespace velmora::platform
