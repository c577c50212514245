#include "ui/testing/Rendering.h"

#include "ui/HostWindow.h"
#include "ui/View.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace ui::test {
namespace {

// QImage's quality for PNG picks the deflate level: 80 gives level 1.
constexpr int kFastPngQuality = 80;

} // namespace

QImage render(View *view, double scale)
{
    return view ? view->snapshot(scale) : QImage();
}

QImage renderHost(HostWindow *host, double scale)
{
    return host ? host->renderImage(scale) : QImage();
}

QImage hostBackingStore(const HostWindow &host)
{
    return QGuiApplication::primaryScreen()->grabWindow(host.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage hostFreshPaint(HostWindow &host) { return host.grab().toImage().convertToFormat(QImage::Format_RGB32); }

bool savePng(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The pixels come back the same at any level; the fastest deflate that
    // still packs a screen's flat colours keeps a test's shots cheap.
    return image.save(path, "PNG", kFastPngQuality);
}

} // namespace ui::test
