#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The readout: days, a slash, then hours, minutes and seconds of two digits each ("1/02:03:04").
// The count is 64-bit, so the readout never wraps.
std::string UptimeText(std::uint64_t milliseconds);

} // namespace velmora
