#pragma once

#include <QString>

namespace ui {

// The web engine's default user agent, composed as the engine composes it:
// from the engine's and its browser core's versions (read from the engine at
// build time by tools/webengineversion) and the system's name and machine.
// Asking the engine's profile instead would start the engine and its helper
// processes, and even its versions live in the engine's library, which the
// request stacks must not load at launch; the web tests hold the two equal.
class WebUserAgent {
public:
    static QString engineDefault();
};

} // namespace ui
