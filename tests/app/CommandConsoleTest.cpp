#include "app/lib/CommandConsole.h"

#include "push/PushClient.h"
#include "push/PushClientDelegate.h"
#include "push/PushService.h"

#include "support/TempSandbox.h"
#include "ui/controllers/Application.h"
#include "ui/testing/EventLoop.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class Payloads : public push::PushClientDelegate {
public:
    void pushClientDidRegisterClient(const QString &) override { registered = true; }
    void pushClientDidReceivePayload(const QByteArray &payload, const QString &, const QString &, bool,
                                     const QString &) override
    {
        received << payload;
    }
    bool registered = false;
    QList<QByteArray> received;
};

} // namespace

TEST(CommandConsoleTest, PushMessagesGoToThePushServiceAndOtherLinesAreApplicationEvents)
{
    testsupport::TempSandbox sandbox;
    push::PushService service;
    Payloads payloads;
    push::PushClient client(&service);
    client.start("app", "key", "secret", &payloads);
    ASSERT_TRUE(ui::test::runUntil([&] { return payloads.registered; }));

    ui::Application application;
    application.finishLaunching();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    CommandConsole console(&application, fds[0], &service);
    QSignalSpy handled(&console, &CommandConsole::lineHandled);
    const QByteArray input = "push-message {\"type\":2,\"msg\":\"公告\"}\n"
                             "# a comment\n"
                             "\n"
                             "background\n"
                             "no-such-command\n"
                             "push-message {\"type\":0}";
    ASSERT_EQ(::write(fds[1], input.constData(), size_t(input.size())), input.size());
    ::close(fds[1]);

    ASSERT_TRUE(ui::test::runUntil([&] { return handled.size() == 4 && payloads.received.size() == 2; }, 3000));
    EXPECT_EQ(payloads.received, QList<QByteArray>({R"({"type":2,"msg":"公告"})", R"({"type":0})"}))
        << "the last line counts without its line end";
    EXPECT_EQ(application.applicationState(), ui::Application::State::Background);
    QStringList ok;
    for (const QList<QVariant> &call : handled)
        ok << call.at(0).toString().section(' ', 0, 0) + (call.at(1).toBool() ? "+" : "-");
    EXPECT_EQ(ok, QStringList({"push-message+", "background+", "no-such-command-", "push-message+"}));
    ::close(fds[0]);
}
