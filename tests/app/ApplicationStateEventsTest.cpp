#include "app/lib/ApplicationStateEvents.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Notes the life events it is given.
class LifeRecorder : public ui::ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &options) override
    {
        events << "launch";
        launchOptions = options;
        return true;
    }
    void applicationDidBecomeActive(ui::Application *) override { events << "active"; }
    void applicationWillResignActive(ui::Application *) override { events << "resign"; }
    void applicationDidEnterBackground(ui::Application *) override { events << "background"; }
    void applicationWillEnterForeground(ui::Application *) override { events << "foreground"; }
    void applicationWillTerminate(ui::Application *) override { events << "terminate"; }
    void applicationDidRegisterUserNotificationSettings(ui::Application *, const QVariantMap &) override {}
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application *, const QByteArray &) override {}
    void applicationDidFailToRegisterForRemoteNotificationsWithError(ui::Application *, const fnd::Error &) override {}
    void applicationDidReceiveRemoteNotification(ui::Application *, const QVariantMap &) override {}
    void applicationDidReceiveLocalNotification(ui::Application *, const QVariantMap &) override {}
    void applicationPerformFetchWithCompletionHandler(ui::Application *, ui::BackgroundFetchCompletion) override {}
    bool applicationHandleOpenURL(ui::Application *, const QUrl &) override { return false; }
    bool applicationOpenURLOptions(ui::Application *, const QUrl &, const QVariantMap &) override { return false; }
    bool applicationOpenURLSourceApplicationAnnotation(ui::Application *, const QUrl &, const QString &,
                                                       const QVariant &) override
    {
        return false;
    }

    QStringList events;
    QVariantMap launchOptions;
};

} // namespace

TEST(ApplicationStateEventsTest, StartLaunchesOnceThenBecomesActive)
{
    LifeRecorder delegate;
    ApplicationStateEvents events(delegate);
    events.applyState(Qt::ApplicationInactive);
    EXPECT_TRUE(delegate.events.isEmpty()) << "nothing is told before launch";

    const QVariantMap options{{"remoteNotification", QVariantMap{{"payload", "{}"}}}};
    events.start(options);
    events.start();
    EXPECT_EQ(delegate.events, QStringList({"launch", "active"}));
    EXPECT_EQ(delegate.launchOptions, options);
}

TEST(ApplicationStateEventsTest, StateChangesBecomeThePhonesLifeEvents)
{
    const struct {
        std::string desc;
        std::vector<Qt::ApplicationState> states;
        QStringList expected;
    } cases[] = {
        {"the same state again tells nothing", {Qt::ApplicationActive}, {}},
        {"a window that loses focus resigns", {Qt::ApplicationInactive}, {"resign"}},
        {"and comes back", {Qt::ApplicationInactive, Qt::ApplicationActive}, {"resign", "active"}},
        {"hidden straight from active", {Qt::ApplicationHidden}, {"resign", "background"}},
        {"suspended counts as background", {Qt::ApplicationSuspended}, {"resign", "background"}},
        {"back from the background",
         {Qt::ApplicationHidden, Qt::ApplicationActive},
         {"resign", "background", "foreground", "active"}},
        {"from the background to inactive",
         {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationInactive},
         {"resign", "background", "foreground"}},
    };
    for (const auto &c : cases) {
        LifeRecorder delegate;
        ApplicationStateEvents events(delegate);
        events.start();
        delegate.events.clear();
        for (Qt::ApplicationState state : c.states)
            events.applyState(state);
        EXPECT_EQ(delegate.events, c.expected) << c.desc;
    }
}

TEST(ApplicationStateEventsTest, TerminationIsToldOnceAndEndsTheEvents)
{
    LifeRecorder delegate;
    ApplicationStateEvents events(delegate);
    events.terminate();
    EXPECT_TRUE(delegate.events.isEmpty()) << "an application that never launched does not terminate";

    events.start();
    events.applyState(Qt::ApplicationHidden);
    delegate.events.clear();
    events.terminate();
    events.terminate();
    events.applyState(Qt::ApplicationActive);
    EXPECT_EQ(delegate.events, QStringList{"terminate"});
}
