/*
 * Hands web and store addresses to a handler kept for the whole process, or to the desktop's
 * browser when none is set. openUrl() asks canOpenUrl() first, so a handler sees accepted
 * addresses only. Nothing locks that handler, so install it and open addresses from one thread.
 */
#include "ui/overlays/UrlOpener.h"

#include "foundation/Log.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace ui {

namespace {

UrlOpener::Handler &handler()
{
    // Local to the function, so it is built at its first use, whatever order the program's statics
    // start in.
    static UrlOpener::Handler h;
    return h;
}

// The desktop's browser, except on the offscreen platform (tests, headless
// runs), which has no desktop to show it on.
bool openInBrowser(const QUrl &url)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        fnd::log::warn(QStringLiteral("no desktop to open the address on %1 in").arg(url.host()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool isWebScheme(const QString &scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
           || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// The application store's pages (a rating page) leave the application too.
bool isStoreScheme(const QString &scheme)
{
    return scheme.compare(QLatin1String("itms-apps"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool UrlOpener::canOpenUrl(const QUrl &url)
{
    return url.isValid() && (isWebScheme(url.scheme()) || isStoreScheme(url.scheme())) && !url.host().isEmpty();
}

bool UrlOpener::openUrl(const QUrl &url)
{
    if (!canOpenUrl(url)) {
        const QString scheme = url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme();
        fnd::log::warn(QStringLiteral("refused to open an address outside the application: scheme %1").arg(scheme));
        return false;
    }
    const Handler &h = handler();
    const bool opened = h ? h(url) : openInBrowser(url);
    if (!opened)
        fnd::log::warn(QStringLiteral("the browser could not open the address on %1").arg(url.host()));
    return opened;
}

UrlOpener::Handler UrlOpener::setHandler(Handler h)
{
    // The move leaves the stored handler in an unspecified state, so the next line has to assign
    // it, even when the new one is empty.
    Handler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

} // namespace ui
