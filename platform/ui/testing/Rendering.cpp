#include "ui/testing/Rendering.h"

#include "ui/HostWindow.h"
#include "ui/View.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace ui::test {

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
    return image.save(path, "PNG");
}

} // namespace ui::test
