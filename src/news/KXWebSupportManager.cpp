#include "news/KXWebSupportManager.h"

bool KXWebSupportManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    // openDynamicTopic, openTopic, openVideoSource and openAlbum are appended
    // to the web bridge's default command list here once the bridge exists.
    return true;
}
