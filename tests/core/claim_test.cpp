/*
 * Feeds ClaimSteps scripted results of tries together with the time spent so far, and checks the
 * step it answers after each one. The times are plain numbers in a table, so neither a clock nor a
 * second copy of the program takes part. ClaimSteps remembers earlier tries, so the order within a
 * case matters and each case gets an object of its own.
 */
#include "core/claim.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using std::chrono::milliseconds;

struct Try {
    ClaimTry result;
    // Time since the claim began, not since the try before, so it must not fall within a case.
    milliseconds elapsed;
};

struct ClaimCase {
    const char* name;
    std::vector<Try> tries;
    std::vector<ClaimStep> steps; // after each try
};

void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.name;
}

class ClaimStepsTest : public testing::TestWithParam<ClaimCase> {};

TEST_P(ClaimStepsTest, DecidesEachStepFromTheTryAndTheTimeSpent) {
    ClaimSteps claim;
    std::vector<ClaimStep> steps;
    for (const Try& attempt : GetParam().tries)
        steps.push_back(claim.After(attempt.result, attempt.elapsed));
    // Whole lists are compared, so a case needs exactly one step for each try.
    EXPECT_EQ(steps, GetParam().steps);
}

constexpr milliseconds Bound = HandOverBound;
constexpr milliseconds NoOne = NoOneBound;
constexpr milliseconds Ms1{1};

// NoOneForItsBound first finds no one at Bound / 2 + 1 ms. At Bound / 2 + NoOne only NoOne - 1 ms
// have passed since, so it tries again; a millisecond later the bound is reached and it stops. The
// names become test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimStepsTest,
    testing::Values(
        ClaimCase{"FirstCopyRuns", {{ClaimTry::Held, {}}}, {ClaimStep::Run}},
        ClaimCase{"TakenEnds", {{ClaimTry::Taken, {}}}, {ClaimStep::End}},
        ClaimCase{"UnansweredGivesUpAtOnce", {{ClaimTry::Unanswered, Ms1}}, {ClaimStep::NoAnswer}},
        // The running copy ended between the try to hold and the call: the next try holds.
        ClaimCase{"NoOneThenHeld",
                  {{ClaimTry::NoOne, Ms1}, {ClaimTry::Held, Ms1 * 30}},
                  {ClaimStep::TryAgain, ClaimStep::Run}},
        ClaimCase{"BusyUntilTaken",
                  {{ClaimTry::Busy, Ms1}, {ClaimTry::Busy, Bound - Ms1}, {ClaimTry::Taken, Bound - Ms1}},
                  {ClaimStep::TryAgain, ClaimStep::TryAgain, ClaimStep::End}},
        ClaimCase{"BusyAtTheBound", {{ClaimTry::Busy, Bound}}, {ClaimStep::NoAnswer}},
        // Counted from the first call that found no one, not from the start.
        ClaimCase{"NoOneForItsBound",
                  {{ClaimTry::Busy, Bound / 2},
                   {ClaimTry::NoOne, Bound / 2 + Ms1},
                   {ClaimTry::NoOne, Bound / 2 + NoOne},
                   {ClaimTry::NoOne, Bound / 2 + NoOne + Ms1}},
                  {ClaimStep::TryAgain, ClaimStep::TryAgain, ClaimStep::TryAgain, ClaimStep::TakesNoCalls}},
        // Calls taken in between do not start the count again.
        ClaimCase{"NoOneAcrossBusyCalls",
                  {{ClaimTry::NoOne, Ms1}, {ClaimTry::Busy, NoOne}, {ClaimTry::NoOne, NoOne + Ms1}},
                  {ClaimStep::TryAgain, ClaimStep::TryAgain, ClaimStep::TakesNoCalls}},
        ClaimCase{"NoOneAtTheBound",
                  {{ClaimTry::NoOne, Bound - Ms1}, {ClaimTry::NoOne, Bound}},
                  {ClaimStep::TryAgain, ClaimStep::NoAnswer}}),
    [](const testing::TestParamInfo<ClaimCase>& caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace velmora
