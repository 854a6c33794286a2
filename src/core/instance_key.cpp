/*
 * Reduces a path or a display name to a fixed-length key with one shared hash, display names being
 * brought to one spelling first.
 */
#include "core/instance_key.hpp"

#include "core/display_name.hpp"

#include <cstdint>

namespace velmora {

namespace {

// 64-bit FNV-1a, as 16 hex digits.
std::string HexHash(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
    static constexpr char digits[] = "0123456789abcdef";
    std::string key(16, '0');
    // Filled from the right, lowest four bits last, so small hashes keep their leading zeros.
    for (int i = 15; i >= 0; --i, hash >>= 4)
        key[static_cast<std::size_t>(i)] = digits[hash & 0xf];
    return key;
}

} // namespace

std::string InstanceKey(std::string_view executablePath) {
    return HexHash(executablePath);
}

std::string DisplayKey(std::string_view displayName) {
    return HexHash(CanonicalDisplayName(displayName));
}

} // namespace velmora
