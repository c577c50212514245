#pragma once

#include <algorithm>
#include <ostream>

namespace ui {

// A span of characters of a text, counted in UTF-16 code units as QString
// indexes them (and as the phone counts): an emoji outside the basic plane
// is two units long.
struct TextRange {
    int location = 0;
    int length = 0;

    static constexpr int NotFound = -1;

    constexpr TextRange() = default;
    constexpr TextRange(int location_, int length_) : location(location_), length(length_) {}

    constexpr int end() const { return location + length; }
    constexpr bool isEmpty() const { return length <= 0; }
    constexpr bool contains(int index) const { return index >= location && index < end(); }
    constexpr bool operator==(const TextRange &o) const = default;

    // The part of this range inside [0, textLength).
    constexpr TextRange clampedTo(int textLength) const
    {
        const int start = std::clamp(location, 0, textLength);
        const int stop = std::clamp(end(), start, textLength);
        return {start, stop - start};
    }
};

inline std::ostream &operator<<(std::ostream &os, const TextRange &r)
{
    return os << "{" << r.location << ", " << r.length << "}";
}

} // namespace ui
