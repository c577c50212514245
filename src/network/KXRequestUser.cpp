#include "network/KXRequestUser.h"

#include <atomic>

namespace {

// Constant-initialised, so a source registered by another file's static
// initialiser is never overwritten by this one's.
constinit std::atomic<KXRequestUser::Source> kRequestUserSource{nullptr};

} // namespace

KXRequestUser KXRequestUser::current()
{
    const Source source = kRequestUserSource.load(std::memory_order_acquire);
    return source ? source() : KXRequestUser();
}

void KXRequestUser::setSource(Source source) { kRequestUserSource.store(source, std::memory_order_release); }
