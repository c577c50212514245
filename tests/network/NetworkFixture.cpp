#include "NetworkFixture.h"

#include "support/RefusingPort.h"

namespace nwtest {

QString deadAddress()
{
    return testsupport::refusingAddress(QStringLiteral("/game"));
}

void NetworkFixture::SetUp()
{
    ASSERT_TRUE(testsupport::DevServer::shared().isRunning());
    testsupport::DevServer::shared().reset();
    m_previousNetwork = fnd::Reachability::shared().forcedStatus();
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    KXRequestObject::setWebUserAgentProvider([] { return kWebAgent; });
    m_sandbox.writeFile("Library/Preferences/device.json",
                        R"({"systemVersion": "12.4", "model": "iPhone", "carrierName": "",
                            "advertisingIdentifier": "6D92078A-8246-4BA4-AE5B-76104861E7DC",
                            "identifierForVendor": "0F5A8D1C-2B3E-4F60-9A7B-C8D9E0F1A2B3",
                            "macAddress": "02:1a:2b:3c:4d:5e"})");
    fnd::Device::reload();
}

void NetworkFixture::TearDown()
{
    KXRequestObject::cancelall();
    QTest::qWait(20); // cancelled transfers end before the next test
    KXClock::setNowProvider({});
    fnd::Reachability::shared().setForcedStatus(m_previousNetwork);
}

void NetworkFixture::logIn(const QString &userId, const QString &userid, const QString &token)
{
    const std::shared_ptr<KXUser> user = KXUser::me();
    user->user_id = userId;
    user->userid = userid;
    user->token = token;
}

void NetworkFixture::pinClock(const QDateTime &now)
{
    KXClock::setNowProvider([now] { return now; });
}

void NetworkFixture::setNetwork(fnd::Reachability::Status status)
{
    fnd::Reachability::shared().setForcedStatus(status);
}

} // namespace nwtest
