#include "ui/overlays/UrlOpener.h"

#include "foundation/Log.h"

#include <QDesktopServices>

namespace ui {

namespace {

UrlOpener::Handler &handler()
{
    static UrlOpener::Handler h;
    return h;
}

bool isWebScheme(const QString &scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool UrlOpener::canOpenUrl(const QUrl &url)
{
    return url.isValid() && isWebScheme(url.scheme()) && !url.host().isEmpty();
}

bool UrlOpener::openUrl(const QUrl &url)
{
    if (!canOpenUrl(url)) {
        const QString scheme = url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme();
        fnd::log::warn(QStringLiteral("refused to open an address outside the application: scheme %1").arg(scheme));
        return false;
    }
    const Handler &h = handler();
    const bool opened = h ? h(url) : QDesktopServices::openUrl(url);
    if (!opened)
        fnd::log::warn(QStringLiteral("the browser could not open the address on %1").arg(url.host()));
    return opened;
}

UrlOpener::Handler UrlOpener::setHandler(Handler h)
{
    Handler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

} // namespace ui
