#include "ui/testing/Rendering.h"

#include "ui/HostWindow.h"
#include "ui/View.h"

#include <QDir>
#include <QFileInfo>

namespace ui::test {

QImage render(View *view, double scale)
{
    return view ? view->snapshot(scale) : QImage();
}

QImage renderHost(HostWindow *host, double scale)
{
    return host ? host->renderImage(scale) : QImage();
}

bool savePng(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

} // namespace ui::test
