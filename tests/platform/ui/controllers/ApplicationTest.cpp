/*
 * Drives an Application through text commands, direct calls and the desktop's state changes, and
 * checks what its delegate hears. A command line is parsed into an event and delivered to the
 * application, which calls the delegate; the recording delegate turns each call into a log entry,
 * and tests compare that log. Commands may also come from program arguments or from a pipe read by
 * the console. Life events are heard only after a launch, while settings, device token and fetch
 * results may come later than the call that asked for them.
 */
#include "foundation/NotificationCenter.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/ApplicationEventCommand.h"
#include "ui/controllers/ApplicationEventConsole.h"
#include "ui/testing/EventLoop.h"

#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <QGuiApplication>
#include <QSignalSpy>
#include <QStringList>

#include <unistd.h>

using namespace ui;

namespace {

// Answers every event and writes each to a log.
class RecordingDelegate : public ApplicationDelegate {
public:
    // One entry per call in order of arrival. Tests compare the whole list, so a surplus event
    // fails as much as a missing one.
    QStringList log;
    bool launchAnswer = true;
    // What all three address methods return; a test sets it to false to see the refusal reach the
    // caller.
    bool urlAnswer = true;
    // Kept and not called, so a test decides when the fetch completes, and how often.
    BackgroundFetchCompletion fetch;

    bool applicationDidFinishLaunchingWithOptions(Application *, const QVariantMap &options) override
    {
        // A launch without a notification finds no id and logs "launch " with the blank at its
        // end, which is why the expected lists carry it.
        log << "launch " + options.value(LaunchOptionsRemoteNotificationKey).toMap().value("id").toString();
        return launchAnswer;
    }
    void applicationDidBecomeActive(Application *) override { log << "active"; }
    void applicationWillResignActive(Application *) override { log << "resign"; }
    void applicationDidEnterBackground(Application *) override { log << "background"; }
    void applicationWillEnterForeground(Application *) override { log << "foreground"; }
    void applicationWillTerminate(Application *) override { log << "terminate"; }
    void applicationDidRegisterUserNotificationSettings(Application *, const QVariantMap &s) override
    {
        log << "settings " + s.value("badge").toString();
        settings = s;
    }
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application *, const QByteArray &t) override
    {
        log << "token " + QString::fromLatin1(t.toHex());
        token = t;
    }
    // Settings and token are kept whole beside their log entries. Both are empty until the answer
    // comes, which is what tests wait on.
    QVariantMap settings;
    QByteArray token;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(Application *, const fnd::Error &e) override
    {
        log << "failure " + e.localizedDescription();
    }
    void applicationDidReceiveRemoteNotification(Application *, const QVariantMap &info) override
    {
        log << "remote " + info.value("payload").toString();
    }
    void applicationDidReceiveLocalNotification(Application *, const QVariantMap &info) override
    {
        log << "local " + info.value("match").toString();
    }
    void applicationPerformFetchWithCompletionHandler(Application *, BackgroundFetchCompletion done) override
    {
        log << "fetch";
        fetch = done;
    }
    bool applicationHandleOpenURL(Application *, const QUrl &url) override
    {
        log << "handle " + url.toString();
        return urlAnswer;
    }
    bool applicationOpenURLOptions(Application *, const QUrl &url, const QVariantMap &options) override
    {
        log << "options " + url.toString() + " " + options.value("k").toString();
        return urlAnswer;
    }
    bool applicationOpenURLSourceApplicationAnnotation(Application *, const QUrl &url, const QString &source,
                                                       const QVariant &annotation) override
    {
        log << "source " + url.toString() + " " + source + " " + annotation.toMap().value("a").toString();
        return urlAnswer;
    }
};

// Answers only the plain form of an opened address.
class PlainURLDelegate : public AppHandleOpenURL {
public:
    // Full addresses without a prefix, since this delegate answers just one method.
    QStringList log;
    bool applicationHandleOpenURL(Application *, const QUrl &url) override
    {
        log << url.toString();
        return true;
    }
};

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() { app.setDelegate(&delegate); }

    // A failed assertion leaves only this function, so the test goes on with the commands before
    // the bad line delivered. Each line is delivered before the next is parsed.
    void run(const QStringList &commands)
    {
        for (const QString &line : commands) {
            QString error;
            auto command = ApplicationEventCommand::parse(line, &error);
            ASSERT_TRUE(command) << line.toStdString() << ": " << error.toStdString();
            command->deliver(&app);
        }
    }

    Application app;
    RecordingDelegate delegate;
};

TEST_F(ApplicationTest, LifeEventsKeepThePlatformsOrder)
{
    // Each case gives the commands, the complete log they must produce and the state they must end
    // in. Events that change nothing, such as a second resign, leave no entry, and after
    // termination even become-active is ignored.
    struct Case {
        const char *desc;
        QStringList commands;
        QStringList expected;
        Application::State state;
    } cases[] = {
        {"launching becomes active", {"launch"}, {"launch ", "active"}, Application::State::Active},
        {"background from active resigns first", {"launch", "background"},
         {"launch ", "active", "resign", "background"}, Application::State::Background},
        {"active from the background enters the foreground first", {"launch", "background", "become-active"},
         {"launch ", "active", "resign", "background", "foreground", "active"}, Application::State::Active},
        {"repeated events are told once", {"launch", "become-active", "resign-active", "resign-active"},
         {"launch ", "active", "resign"}, Application::State::Inactive},
        {"termination resigns first and happens once", {"launch", "terminate", "terminate", "become-active"},
         {"launch ", "active", "resign", "terminate"}, Application::State::Inactive},
        {"a second launch is ignored", {"launch", "launch"}, {"launch ", "active"}, Application::State::Active},
        {"launch options reach the delegate", {"launch {\"remoteNotification\":{\"id\":\"42\"}}"},
         {"launch 42", "active"}, Application::State::Active},
    };
    for (const Case &c : cases) {
        // A new application for each case, since a launch counts once in the life of an
        // application.
        Application fresh;
        RecordingDelegate recorder;
        fresh.setDelegate(&recorder);
        for (const QString &line : c.commands)
            ApplicationEventCommand::parse(line)->deliver(&fresh);
        EXPECT_EQ(recorder.log, c.expected) << c.desc;
        EXPECT_EQ(fresh.applicationState(), c.state) << c.desc;
    }
}

TEST_F(ApplicationTest, TheDesktopsStateDrivesTheEventsOnceFollowed)
{
    // Sent before the application follows the desktop, then again after it does but before the
    // launch. Neither may reach the delegate.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    app.followSystemState();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_TRUE(delegate.log.isEmpty()) << "nothing before the launch";
    app.finishLaunching();
    // Drops the entries of the launch, which left the application active, so the steps start from
    // there.
    delegate.log.clear();
    // The log is not cleared between steps, so each list repeats the one before and adds what its
    // own state brings. Hidden from active adds "resign" and "background"; active again adds
    // "foreground" and "active".
    const std::pair<Qt::ApplicationState, QStringList> steps[] = {
        {Qt::ApplicationInactive, {"resign"}},
        {Qt::ApplicationActive, {"resign", "active"}},
        {Qt::ApplicationHidden, {"resign", "active", "resign", "background"}},
        {Qt::ApplicationActive, {"resign", "active", "resign", "background", "foreground", "active"}},
    };
    for (const auto &[state, expected] : steps) {
        emit qGuiApp->applicationStateChanged(state);
        EXPECT_EQ(delegate.log, expected);
    }
}

TEST_F(ApplicationTest, LifeEventsArePostedWithTheApplicationAsSender)
{
    QStringList seen;
    auto &center = fnd::NotificationCenter::defaultCenter();
    QObject owner;
    // The observers name app as the sender, cast to the QObject pointer they are to match.
    for (const QString &name : {Application::DidBecomeActiveNotification, Application::WillResignActiveNotification,
                                Application::DidEnterBackgroundNotification})
        center.addObserver(&owner, name, QVariant::fromValue(static_cast<QObject *>(&app)), nullptr,
                           [&seen](const fnd::Notification &n) { seen << n.name; });
    // This one becomes active as well. Were the sender not matched, its notification would stand
    // first in the list and the name would appear twice.
    Application other;
    other.finishLaunching();
    run({"launch", "background"});
    EXPECT_EQ(seen, (QStringList{Application::DidBecomeActiveNotification, Application::WillResignActiveNotification,
                                 Application::DidEnterBackgroundNotification}))
        << "only this application's, in order";
}

TEST_F(ApplicationTest, EachEventCarriesItsValues)
{
    // The payload is a string that itself holds JSON, so its quotes are escaped within the object
    // and come out plain. The token's angle brackets and blank are dropped, leaving four bytes,
    // and everything after registration-failure is the message.
    run({"notification-settings {\"badge\":true}", "device-token <0a1b 2c3d>", "registration-failure no network",
         "remote-notification {\"payload\":\"{\\\"type\\\":4}\"}", "local-notification {\"match\":\"m7\"}"});
    EXPECT_EQ(delegate.log, (QStringList{"settings true", "token 0a1b2c3d", "failure no network",
                                         "remote {\"type\":4}", "local m7"}));
}

TEST_F(ApplicationTest, AnOpenedAddressTakesTheRichestFormTheDelegateAnswers)
{
    // A bare open-url leaves the choice of method to the application, which picks the one with
    // options, here empty. The other three commands each name their method.
    run({"open-url kx://news?id=3", "handle-open-url kx://a", "open-url-options kx://b {\"k\":\"v\"}",
         "open-url-source kx://c wechat {\"a\":\"n\"}"});
    EXPECT_EQ(delegate.log, (QStringList{"options kx://news?id=3 ", "handle kx://a", "options kx://b v",
                                         "source kx://c wechat n"}));

    PlainURLDelegate plain;
    app.setDelegate(&plain);
    // The same call that reached the options method above falls back to the plain one here, and
    // the source given with it is dropped.
    EXPECT_TRUE(app.deliverOpenURL(QUrl("kx://d"), "safari"));
    EXPECT_EQ(plain.log, QStringList{"kx://d"});
    // Asking for the options method directly does not fall back: the plain delegate hears nothing
    // and the answer is false.
    EXPECT_FALSE(app.deliverOpenURLWithOptions(QUrl("kx://e"), {})) << "a form nobody answers answers NO";
    // The delegate's own refusal has to come back through deliverOpenURL.
    delegate.urlAnswer = false;
    app.setDelegate(&delegate);
    EXPECT_FALSE(app.deliverOpenURL(QUrl("kx://f")));
}

TEST_F(ApplicationTest, AFetchCompletesOnce)
{
    QStringList results;
    // The callback gets the outcome as text, once the delegate has called the completion it was
    // given.
    ApplicationEventCommand::parse("fetch")->deliver(&app, [&](const QString &r) { results << r; });
    ASSERT_TRUE(delegate.fetch);
    EXPECT_TRUE(results.isEmpty()) << "the delegate completes it later";
    delegate.fetch(BackgroundFetchResult::NewData);
    // A second completion, with another result, must change nothing: the list keeps its single
    // "new-data".
    delegate.fetch(BackgroundFetchResult::Failed);
    EXPECT_EQ(results, QStringList{"new-data"});

    PlainURLDelegate plain;
    app.setDelegate(&plain);
    // This delegate has no fetch method, so the outcome is reported within deliver itself, with no
    // completion to wait for.
    ApplicationEventCommand::parse("fetch")->deliver(&app, [&](const QString &r) { results << r; });
    EXPECT_EQ(results, (QStringList{"new-data", "no-data"})) << "no one fetches: nothing new";
}

TEST_F(ApplicationTest, MalformedCommandsAreRefusedWithAReason)
{
    // The reason need only be part of the message. An odd number of digits such as 0a1 leaves half
    // a byte, [1,2] is valid JSON but no object, and news?id=3 is an address without a scheme.
    struct Case {
        const char *line;
        const char *reason;
    } cases[] = {
        {"", "empty command"},
        {"sleep", "unknown command: sleep"},
        {"background now", "takes no more arguments"},
        {"device-token 0a1", "expected hexadecimal bytes"},
        {"device-token zz", "expected hexadecimal bytes"},
        {"remote-notification [1,2]", "expected a JSON object"},
        {"remote-notification", "expected a JSON object"},
        {"open-url news?id=3", "expected an address with a scheme"},
        {"open-url-source kx://c", "needs a source application"},
        {"registration-failure", "needs a message"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(ApplicationEventCommand::parse(c.line, &error)) << c.line;
        EXPECT_TRUE(error.contains(c.reason)) << c.line << " -> " << error.toStdString();
    }
}

TEST_F(ApplicationTest, CommandsComeFromTheArgumentsInOrder)
{
    QStringList errors;
    // Only --app-event and its value are taken; --home and its path are passed over. The unknown
    // "bogus" and the last flag, which has no value, make the two errors, and neither stops the
    // good commands around them from being kept.
    const auto commands = ApplicationEventCommand::fromArguments(
        {"app", "--home", "/tmp/x", "--app-event", "background", "--app-event", "bogus", "--app-event",
         "open-url kx://x", "--app-event"},
        &errors);
    // An assertion, because the lines below index into the list.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].name(), "background");
    EXPECT_EQ(commands[1].name(), "open-url");
    EXPECT_EQ(errors.size(), 2) << errors.join("; ").toStdString();
    EXPECT_TRUE(ApplicationEventCommand::usage().contains("open-url-source URL SOURCE-APPLICATION"));
}

TEST_F(ApplicationTest, TheConsoleDeliversLinesAsTheyArrive)
{
    // A pipe stands in for the console's input, so the test controls where one write ends and the
    // next begins.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ApplicationEventConsole console(&app, fds[0]);
    QSignalSpy handled(&console, &ApplicationEventConsole::lineHandled);
    // Three finished lines and one without its line break. The comment is skipped without a
    // signal, so "launch" and "bogus" make the two signals awaited below.
    const QByteArray input = "launch\n# a comment\nbogus\nopen-url kx://split";
    ASSERT_EQ(::write(fds[1], input.constData(), input.size()), input.size());
    ASSERT_TRUE(test::runUntil([&] { return handled.count() == 2; }));
    EXPECT_EQ(delegate.log, (QStringList{"launch ", "active"})) << "the unfinished line waits";
    // The second signal belongs to "bogus", and its second argument says whether the line was
    // carried out.
    EXPECT_FALSE(handled.at(1).at(1).toBool());
    // The line break alone completes the address sent in the first write, so the console must have
    // kept the beginning of that line.
    ASSERT_EQ(::write(fds[1], "\n", 1), 1);
    ASSERT_TRUE(test::runUntil([&] { return handled.count() == 3; }));
    EXPECT_EQ(delegate.log.last(), "options kx://split ");
    ::close(fds[1]);
    ::close(fds[0]);
}

TEST_F(ApplicationTest, AddressesOpenElsewhereOnlyThroughTheOpener)
{
    // With no opener set, both answers are false.
    EXPECT_FALSE(app.openURL(QUrl("https://example.org")));
    EXPECT_FALSE(app.canOpenURL(QUrl("https://example.org")));
    QList<QUrl> opened;
    // The opener's result is the answer of openURL: true for https, false for ftp. Both addresses
    // reach it, so two are noted, the refused one included.
    app.setURLOpener([&](const QUrl &url) {
        opened << url;
        return url.scheme() == "https";
    });
    EXPECT_TRUE(app.openURL(QUrl("https://example.org")));
    EXPECT_FALSE(app.openURL(QUrl("ftp://example.org")));
    EXPECT_EQ(opened.size(), 2);
}

} // namespace

TEST_F(ApplicationTest, NotificationsAreGrantedAtOnceWithATokenKeptForTheInstallation)
{
    // Needed before the first registration, because the token is kept in a file under the
    // sandbox's preferences.
    testsupport::TempSandbox sandbox;
    const QVariantMap asked{{Application::NotificationTypesKey, 7}, {Application::NotificationCategoriesKey, QVariantList()}};
    app.registerUserNotificationSettings(asked);
    EXPECT_TRUE(delegate.settings.isEmpty()) << "answered at the next turn, not inside the call";
    ASSERT_TRUE(test::runUntil([&] { return !delegate.settings.isEmpty(); }, 5000));
    EXPECT_EQ(delegate.settings, asked) << "everything asked for is granted";

    EXPECT_FALSE(app.isRegisteredForRemoteNotifications());
    app.registerForRemoteNotifications();
    // The registration counts at once, though the token itself arrives only later through the
    // event loop.
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    ASSERT_TRUE(test::runUntil([&] { return !delegate.token.isEmpty(); }, 5000));
    const QByteArray first = delegate.token;
    EXPECT_EQ(first.size(), Application::DeviceTokenLength);

    // The next run of the installation: the same token.
    Application again;
    // A second application with its own delegate stands for the next run. It shares nothing with
    // the first but what was kept for the installation.
    RecordingDelegate later;
    again.setDelegate(&later);
    again.registerForRemoteNotifications();
    ASSERT_TRUE(test::runUntil([&] { return !later.token.isEmpty(); }, 5000));
    EXPECT_EQ(later.token, first);

    // A kept token that is damaged is made again, and kept in its place.
    const QString kept = QDir(fnd::Sandbox::preferences()).filePath(Application::DeviceTokenFileName);
    // Three kinds of damage: text that is not hexadecimal, valid hexadecimal for only the first 16
    // bytes of the token, and an empty file.
    for (const QByteArray &damaged : {QByteArray("not hex"), first.left(16).toHex(), QByteArray()}) {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        // QFile buffers what is written, so the file must be closed before deviceToken reads it.
        file.close();
        const QByteArray made = Application::deviceToken();
        EXPECT_EQ(made.size(), Application::DeviceTokenLength) << damaged.constData();
        // A different token shows that the file was read again and found bad; a copy held in
        // memory would have given the first one back.
        EXPECT_NE(made, first) << damaged.constData();
        // The second call finds the new token in the file, where a token merely made afresh each
        // time would differ.
        EXPECT_EQ(Application::deviceToken(), made) << damaged.constData() << ": kept";
    }
}

TEST_F(ApplicationTest, ALaunchFromANotificationIsReadFromTheArguments)
{
    // The payload is JSON text inside JSON. One reading removes the backslashes, so the payload
    // expected below has plain quotes.
    const QString userInfo = R"({"payload":"{\"type\":4,\"id\":\"n-3\"}"})";
    const struct {
        const char *desc;
        QStringList arguments;
        QString payload; // of the launching notification, empty for none
        int errors;
    } cases[] = {
        {"none", {"app", "--home", "/tmp/x"}, "", 0},
        {"a notification", {"app", "--launch-remote-notification", userInfo}, R"({"type":4,"id":"n-3"})", 0},
        {"no object", {"app", "--launch-remote-notification", "[1]"}, "", 1},
        {"no value", {"app", "--launch-remote-notification"}, "", 1},
        {"the last one wins", {"app", "--launch-remote-notification", R"({"payload":"a"})",
                               "--launch-remote-notification", R"({"payload":"b"})"}, "b", 0},
    };
    for (const auto &c : cases) {
        // A bad or missing value adds one error and leaves the options without a notification. A
        // repeated flag is no error: "b" simply replaces "a".
        QStringList errors;
        const QVariantMap options = ApplicationEventCommand::launchOptionsFromArguments(c.arguments, &errors);
        EXPECT_EQ(options.value(LaunchOptionsRemoteNotificationKey).toMap().value("payload").toString(), c.payload)
            << c.desc;
        // A missing key also reads as an empty payload above, so whether the key exists is checked
        // on its own.
        EXPECT_EQ(options.contains(LaunchOptionsRemoteNotificationKey), !c.payload.isEmpty()) << c.desc;
        EXPECT_EQ(errors.size(), c.errors) << c.desc;
    }

    // Launched with them, the delegate hears the notification with the launch.
    app.finishLaunching(ApplicationEventCommand::launchOptionsFromArguments(
        {"app", "--launch-remote-notification", R"({"payload":"x","id":"tapped"})"}));
    // The notification's id ends up in the launch entry itself. value(0) gives an empty string for
    // an empty log, so a silent delegate fails the comparison instead of stopping the test
    // program.
    EXPECT_EQ(delegate.log.value(0), "launch tapped");
}
