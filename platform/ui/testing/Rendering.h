#pragma once

#include <QImage>
#include <QString>

namespace ui {
class HostWindow;
class View;
}

namespace ui::test {

// The view and its subviews, as View::snapshot (pending layout first).
QImage render(View *view, double scale = 1.0);
// Every window of the host, as the screen shows them.
QImage renderHost(HostWindow *host, double scale = 1.0);
bool savePng(const QImage &image, const QString &path);

} // namespace ui::test
