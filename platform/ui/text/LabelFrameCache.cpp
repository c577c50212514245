#include "ui/text/LabelFrameCache.h"

#include <QHash>

#include <vector>

namespace ui {

namespace {

// More than the labels of a few screens of rows; each entry is one text's
// lines, a few kilobytes.
constexpr int kLabelFrameCacheCapacity = 512;

struct Slot {
    LabelFrameCache::Key key;
    LabelFrameCache::Entry entry;
};

struct Store {
    // By the key's hash; keys of equal hash share a bucket.
    QHash<size_t, std::vector<Slot>> buckets;
    int count = 0;
};

Store &store()
{
    static Store s;
    return s;
}

size_t keyHash(const LabelFrameCache::Key &key)
{
    size_t seed = qHash(key.text.string());
    seed = qHashMulti(seed, key.size.width, key.size.height, key.maximumLines, int(key.lineBreakMode),
                      key.adjustsFontSize, key.minimumScaleFactor, key.screenScale, key.text.runs().size());
    return seed;
}

} // namespace

LabelFrameCache::Entry LabelFrameCache::lookup(const Key &key, const std::function<Entry()> &make)
{
    Store &s = store();
    const size_t hash = keyHash(key);
    auto it = s.buckets.find(hash);
    if (it != s.buckets.end()) {
        for (const Slot &slot : *it)
            if (slot.key == key)
                return slot.entry;
    }
    Entry entry = make();
    // Emptied when full: the texts on screen come back at their next paint,
    // and no bookkeeping of use is paid on every hit.
    if (s.count >= kLabelFrameCacheCapacity)
        clear();
    s.buckets[hash].push_back({key, entry});
    ++s.count;
    return entry;
}

int LabelFrameCache::size() { return store().count; }

int LabelFrameCache::capacity() { return kLabelFrameCacheCapacity; }

void LabelFrameCache::clear()
{
    store().buckets.clear();
    store().count = 0;
}

} // namespace ui
