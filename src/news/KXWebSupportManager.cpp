#include "news/KXWebSupportManager.h"

#include "news/WebSupportList.h"

bool KXWebSupportManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    // Asking for the default list builds it first, so these come after its
    // own entries whichever list a page asked for before launch ended.
    WebSupportList &holder = WebSupportList::shared();
    for (const char *name : {"openDynamicTopic", "openTopic", "openVideoSource", "openAlbum"})
        holder.setApisForStrategy(QString::fromLatin1(name), WebSupportList::getList());
    return true;
}
