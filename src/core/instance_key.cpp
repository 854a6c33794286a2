#include "core/instance_key.hpp"

#include <cstdint>

namespace velmora {

std::string InstanceKey(std::string_view executablePath) {
    // 64-bit FNV-1a over the case-folded bytes.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : executablePath) {
        const auto byte = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        hash = (hash ^ byte) * 0x100000001b3u;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string key(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        key[static_cast<std::size_t>(i)] = digits[hash & 0xf];
    return key;
}

} // namespace velmora
