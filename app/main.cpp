#include "app/lib/AppDelegate.h"
#include "app/lib/ApplicationStateEvents.h"

#include "foundation/Sandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/overlays/OverlayWindow.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <cstdio>

namespace {

// Shown until the application's own screens fill the window.
class StartView : public ui::View {
protected:
    void drawRect(QPainter &painter, const ui::Rect &) override
    {
        painter.setPen(Qt::black);
        painter.drawText(bounds().toQRectF(), Qt::AlignCenter, "Companion");
    }
};

// Start-up has settled when no animation runs and the minimum time has
// passed; a screenshot is taken then, or at the latest after the maximum.
constexpr int kSettleMinimumMs = 500;
constexpr int kSettleMaximumMs = 10000;

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    fnd::Sandbox::initFromArguments(app.arguments());

    ui::HostWindow host(ui::HostWindow::sizeFromArguments(app.arguments()).value_or(ui::HostWindow::defaultSize()));
    ui::Window window(&host);
    window.setBackgroundColor(Qt::white);
    auto *start = new StartView;
    start->setFrame(window.bounds());
    start->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    window.addSubview(start);
    window.makeKeyAndVisible();
    // Text inputs bring the simulated keyboard up, as on the phone.
    ui::Keyboard::install();

    // The managers are registered before the first event and hear launch
    // before the window shows, as on the phone.
    AppDelegate::initialize();
    AppDelegate delegate;
    ApplicationStateEvents events(delegate);
    events.start();
    host.show();

    const int shot = app.arguments().indexOf("--screenshot");
    QTimer settle;
    QElapsedTimer sinceStart;
    if (shot >= 0) {
        if (shot + 1 >= app.arguments().size()) {
            std::fprintf(stderr, "--screenshot needs a file name\n");
            return 2;
        }
        const QString file = app.arguments().at(shot + 1);
        sinceStart.start();
        settle.setInterval(50);
        QObject::connect(&settle, &QTimer::timeout, &app, [&settle, &sinceStart, &host, &app, file] {
            const bool settled = sinceStart.elapsed() >= kSettleMinimumMs && ui::Animation::runningCount() == 0;
            if (!settled && sinceStart.elapsed() < kSettleMaximumMs)
                return;
            settle.stop();
            app.exit(host.saveScreenshot(file) ? 0 : 1);
        });
        settle.start();
    }
    return app.exec();
}
