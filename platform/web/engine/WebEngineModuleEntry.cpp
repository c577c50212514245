// The engine module's one entry point, which the web view resolves by name
// when it loads the module (WebEngineModule). Everything else in the module
// stays hidden, so loading it binds one symbol.
#include "web/engine/WebEngineProfileBackend.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT ui::WebEngineBackend *kxWebEngineBackend()
{
    return &ui::WebEngineProfileBackend::instance();
}
