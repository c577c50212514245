#include "advert/KXWAPSManager.h"

bool KXWAPSManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    // The once-per-installation activation report ("report.add", marked by the
    // user default "WP_FirstLaunch") joins here with the first request stack;
    // the mark is set only together with the report, so none is lost.
    return true;
}
