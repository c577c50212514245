#include "video/KXVideoParserManager.h"

bool KXVideoParserManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    // Loading the script into the shared script state joins here with the
    // scripting subsystem. The answer is false either way.
    return false;
}

void KXVideoParserManager::applicationDidBecomeActive(ui::Application *)
{
    // Asking the video-script server for a newer version, and installing it,
    // joins here with the request stack.
}
