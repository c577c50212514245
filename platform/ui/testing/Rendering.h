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
// What the host's backing store holds now (the pixels painted so far, moved
// by scrolls), and a fresh paint of the whole host to compare it with; both
// in RGB32.
QImage hostBackingStore(const HostWindow &host);
QImage hostFreshPaint(HostWindow &host);
bool savePng(const QImage &image, const QString &path);

} // namespace ui::test
