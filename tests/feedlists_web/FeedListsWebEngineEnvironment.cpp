// The web engine's switches must be in place before the application object
// exists: set them while the binary loads, so the tests run headless (and as
// root) when started by hand as under ctest.
#include "web/WebEngineSetup.h"

namespace {

const bool kFeedListsWebEnginePrepared = [] {
    ui::WebEngineSetup::prepare();
    return true;
}();

} // namespace
