// The media module's one entry point, which the player resolves by name
// when it loads the module (MediaModule). Everything else in the module
// stays hidden, so loading it binds one symbol.
#include "media/engine/MediaEngine.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT media::MediaBackend *kxMediaBackend()
{
    return &media::MediaEngine::instance();
}
