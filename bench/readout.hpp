/*
 * Splits a Linux clock reading, passed on as whole milliseconds, into days, hours, minutes and
 * seconds; the functions share no state.
 */
#pragma once

// What every floor makes once a second: the boot-time clock as "D/HH:MM:SS".

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace floor_readout {

// CLOCK_BOOTTIME also counts the time the system spends suspended.
inline std::uint64_t BootMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

// The part second is cut off, not rounded: 90061999 gives 90061 seconds, hence "1/01:01:01".
inline std::string Readout(std::uint64_t milliseconds) {
    const std::uint64_t seconds = milliseconds / 1000;
    char text[32];
    std::snprintf(
        text, sizeof text, "%llu/%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 86400),
        static_cast<unsigned long long>(seconds % 86400 / 3600),
        static_cast<unsigned long long>(seconds % 3600 / 60), static_cast<unsigned long long>(seconds % 60));
    return text;
}

} // namespace floor_readout
