#pragma once

struct SwsContext;

namespace media {

// Picture converters lent to the video decoders, kept between players:
// setting one up costs about as much as decoding a small picture, and every
// movie that starts (a room opened again, a list's next clip) would pay it
// again for the same size and format.
class ScalerPool {
public:
    struct Shape {
        int width = 0;
        int height = 0;
        int format = -1; // an AVPixelFormat
        bool operator==(const Shape &) const = default;
    };

    // An idle converter from pictures of this shape to RGB32 of their own
    // size, or a new one; null when libswscale cannot make one.
    static SwsContext *take(const Shape &shape);
    // Back for the next decoder (freed when enough are idle already).
    static void give(SwsContext *scaler, const Shape &shape);
};

} // namespace media
