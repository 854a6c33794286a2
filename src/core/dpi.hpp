#pragma once

namespace velmora {

// Design values are pixels at 96 dots per inch; a screen of another density gets them scaled,
// rounded to the nearest pixel (half away from zero, so negative font heights scale alike).
constexpr int DesignDpi = 96;

constexpr int ScaleForDpi(int designValue, int dpi) {
    const long long scaled = static_cast<long long>(designValue) * dpi;
    const long long half = DesignDpi / 2;
    return static_cast<int>(scaled >= 0 ? (scaled + half) / DesignDpi : (scaled - half) / DesignDpi);
}

} // namespace velmora
