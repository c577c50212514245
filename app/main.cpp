#include "app/FirstFrameMark.h"
#include "app/lib/AppDelegate.h"
#include "app/lib/CommandConsole.h"

#include "core/KXAppEngine.h"
#include "core/YJTabBarViewController.h"
#include "core/YJTableView.h"

#include "network/KXHTTPManager.h"

#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/keyboard/Keyboard.h"
#ifdef KX_WITH_WEB
#include "web/WebEngineSetup.h"
#endif
#include "ui/controllers/Application.h"
#include "ui/controllers/ApplicationEventCommand.h"
#include "push/PushCommand.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

// Start-up has settled when no animation runs, no request is on its way
// (what the screen shows may still change with the answer) and the minimum
// time has passed; a screenshot is taken then, or at the latest after the
// maximum.
constexpr int kSettleMinimumMs = 500;
constexpr int kSettleMaximumMs = 10000;

// Events named by "--app-event" options and push messages by "--push-message"
// options, then both kinds by lines on standard input, as the run command and
// scripted checks send them.
void deliverCommands(ui::Application &application, const QStringList &arguments)
{
    QStringList errors;
    for (const ui::ApplicationEventCommand &command : ui::ApplicationEventCommand::fromArguments(arguments, &errors))
        command.deliver(&application);
    for (const QString &error : errors)
        std::fprintf(stderr, "--app-event: %s\n", qPrintable(error));
    for (const push::PushCommand &message : push::PushCommand::fromArguments(arguments))
        message.deliver();
    new CommandConsole(&application, STDIN_FILENO, nullptr, &application);
}

// The main screen is up when its tab bar is painted (a splash screen
// instead has no tab bar to mark).
void markFirstFrameOfMainScreen()
{
    if (auto *tabs = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController()))
        FirstFrameMark::watch(tabs->tableBar());
}

} // namespace

int main(int argc, char **argv)
{
#ifdef KX_WITH_WEB
    // The in-application browser's engine needs its switches before the application object.
    ui::WebEngineSetup::prepare();
#endif
    QApplication app(argc, argv);
    fnd::Sandbox::initFromArguments(app.arguments());
    // A launch stores many settings, each synchronized: one write once the
    // first screen is out.
    fnd::UserDefaults::standard().holdWrites();

    // The engine builds its theme window on this host at launch.
    ui::HostWindow host(ui::HostWindow::sizeFromArguments(app.arguments()).value_or(ui::HostWindow::defaultSize()));
    // Text inputs bring the simulated keyboard up, as on the phone.
    ui::Keyboard::install();

    AppDelegate delegate;
    ui::Application &application = *ui::Application::sharedApplication();
    QStringList launchErrors;
    const QVariantMap launchOptions = ui::ApplicationEventCommand::launchOptionsFromArguments(app.arguments(), &launchErrors);
    for (const QString &error : launchErrors)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    delegate.launch(application, launchOptions);
    markFirstFrameOfMainScreen();
    host.show();
    deliverCommands(application, app.arguments());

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
            const bool settled = sinceStart.elapsed() >= kSettleMinimumMs && ui::Animation::runningCount() == 0 &&
                                 KXHTTPManager::noRequestOnItsWay();
            if (!settled && sinceStart.elapsed() < kSettleMaximumMs)
                return;
            settle.stop();
            app.exit(host.saveScreenshot(file) ? 0 : 1);
        });
        settle.start();
    }
    return app.exec();
}
