#pragma once

#include "core/claim.hpp"
#include "platform/platform.hpp"

#include <chrono>
#include <functional>
#include <memory>

namespace velmora::platform {

// One try to become the running copy: takes the place, putting this copy's guard in `held`, or
// calls the copy that holds it, waiting for its answer no later than the deadline.
using ClaimAttempt = std::function<ClaimTry(std::chrono::steady_clock::time_point deadline,
                                            std::unique_ptr<InstanceGuard>& held)>;

// Tries until this copy holds the place (its guard) or the copy that holds it has taken the call
// (null): a copy that ends meanwhile leaves the place to the next try. Throws Error with
// UnansweredHandOver or NoCallsTaken when it gives up.
std::unique_ptr<InstanceGuard> ClaimOrHandOver(const ClaimAttempt& attempt);

} // namespace velmora::platform
