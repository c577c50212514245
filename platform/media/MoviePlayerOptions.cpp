#include "media/MoviePlayerOptions.h"

namespace media {

MoviePlayerOptions MoviePlayerOptions::defaultOptions()
{
    // Nothing beyond libavformat's own defaults: a caller that sets nothing
    // gets exactly what an empty set gives.
    return MoviePlayerOptions();
}

} // namespace media
