/*
 * Lends out libswscale converters and keeps the idle ones in one list shared by the whole program.
 * Taking removes an entry of the same shape from the list, or makes a new converter when none
 * matches; giving puts it back, or frees it when the list is full. A converter is thus either in
 * the list or with one borrower, and a mutex lets decoders on different threads use the list.
 */
#include "media/engine/ScalerPool.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <mutex>
#include <vector>

namespace media {

namespace {

// Enough for the few picture sizes one screen plays at once; a converter of
// a small picture holds some tens of kilobytes.
constexpr size_t kScalerPoolIdleLimit = 4;

struct ScalerPoolEntry {
    ScalerPool::Shape shape;
    SwsContext *scaler = nullptr;
};

class ScalerPoolStore {
public:
    ~ScalerPoolStore()
    {
        for (const ScalerPoolEntry &entry : m_idle)
            sws_freeContext(entry.scaler);
    }

    SwsContext *take(const ScalerPool::Shape &shape)
    {
        std::lock_guard lock(m_mutex);
        const auto found = std::find_if(m_idle.begin(), m_idle.end(),
                                        [&](const ScalerPoolEntry &entry) { return entry.shape == shape; });
        if (found == m_idle.end())
            return nullptr;
        SwsContext *scaler = found->scaler;
        // Erased while the lock is held, so no second decoder can be handed a converter that is in
        // use.
        m_idle.erase(found);
        return scaler;
    }

    // False when the pool is full: the caller frees the converter.
    bool keep(SwsContext *scaler, const ScalerPool::Shape &shape)
    {
        std::lock_guard lock(m_mutex);
        if (m_idle.size() >= kScalerPoolIdleLimit)
            return false;
        m_idle.push_back({shape, scaler});
        return true;
    }

private:
    std::mutex m_mutex;
    std::vector<ScalerPoolEntry> m_idle;
};

ScalerPoolStore &scalerPoolStore()
{
    static ScalerPoolStore store;
    return store;
}

} // namespace

SwsContext *ScalerPool::take(const Shape &shape)
{
    if (SwsContext *idle = scalerPoolStore().take(shape))
        return idle;
    // Made outside the lock, so a slow setup holds up no other thread. Source and target size are
    // equal: only the pixel format changes.
    return sws_getContext(shape.width, shape.height, AVPixelFormat(shape.format), shape.width, shape.height, AV_PIX_FMT_RGB32,
                          SWS_BILINEAR, nullptr, nullptr, nullptr);
}

void ScalerPool::give(SwsContext *scaler, const Shape &shape)
{
    if (scaler && !scalerPoolStore().keep(scaler, shape))
        sws_freeContext(scaler);
}

} // namespace media
