#include "foundation/Sandbox.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    fnd::Sandbox::initFromArguments(app.arguments());

    QLabel window("Companion");
    window.setAlignment(Qt::AlignCenter);
    window.resize(375, 667);
    window.show();

    const int shot = app.arguments().indexOf("--screenshot");
    if (shot >= 0 && shot + 1 < app.arguments().size()) {
        const QString file = app.arguments().at(shot + 1);
        QTimer::singleShot(500, [&window, &app, file] {
            window.grab().save(file);
            app.quit();
        });
    }
    return app.exec();
}
