// The location service as its clients see it: what each environment value
// grants, the delegate's news of answers, fixes past the distance filter,
// stops and failures, and the older fix message for a delegate that answers
// only that one.
#include "location/LocationManager.h"
#include "location/LocationProvider.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using loc::AuthorizationStatus;
using loc::Location;
using loc::LocationManager;
using loc::LocationProvider;

namespace {

// Upper bound in milliseconds for each wait on news. A wait ends as soon as its condition holds,
// so only a failing test takes this long.
constexpr int kWait = 20000;

// Records what a manager tells its delegate. Each message is an interface of its own, and this
// class takes the three current ones but not the older fix message. The tests declare it before
// the manager, so it is destroyed after the manager that points at it.
class Listener : public loc::LocationManagerDelegate,
                 public loc::LocationDidUpdateLocations,
                 public loc::LocationDidFailWithError,
                 public loc::LocationDidChangeAuthorizationStatus {
public:
    void locationManagerDidUpdateLocations(LocationManager &, const std::vector<Location> &locations) override
    {
        // One message may carry several fixes. They are appended flat, so the size counts fixes
        // and not messages.
        fixes.insert(fixes.end(), locations.begin(), locations.end());
    }
    void locationManagerDidFailWithError(LocationManager &, const fnd::Error &error) override { failures << error.code(); }
    void locationManagerDidChangeAuthorizationStatus(LocationManager &, AuthorizationStatus status) override
    {
        // Kept as numbers so that a test can compare the whole history at once: 0 is not
        // determined, 1 restricted, 2 denied, 3 always, 4 when in use.
        statuses << int(status);
    }
    std::vector<Location> fixes;
    QList<int> failures;
    QList<int> statuses;
};

// Takes only the older message and none of the three that Listener takes, so whatever lands here
// came by the fallback.
class OlderListener : public loc::LocationManagerDelegate, public loc::LocationDidUpdateToLocation {
public:
    void locationManagerDidUpdateToLocationFromLocation(LocationManager &, const Location &now,
                                                       const Location &before) override
    {
        // The new fix goes first and the one before it second, in the order of the message's
        // arguments.
        pairs.push_back({now, before});
    }
    std::vector<std::pair<Location, Location>> pairs;
};

// Queued news arrives once the main loop has run what is queued now.
void drain()
{
    // Several passes, so that news queued by a handler in one pass still gets its turn in a later
    // one. Tests that expect silence use this, because there is no condition to wait for.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A provider with a position whose user has not answered yet but will say yes when asked. Tests
// that need permission from the start set the status themselves instead of asking.
std::shared_ptr<LocationProvider> granting(double lat, double lon)
{
    auto provider = std::make_shared<LocationProvider>(AuthorizationStatus::NotDetermined);
    provider->setGrantsRequests(true);
    provider->setPosition(lat, lon);
    return provider;
}

} // namespace

TEST(LocationProviderTest, EnvironmentValuesGiveTheirStatusAndAnswers)
{
    // The last two columns are the status after each kind of request. A readable pair starts at 0
    // and becomes 4 or 3, while the word notDetermined stays at 0 because nothing grants the
    // request. Blanks around the numbers are accepted. A latitude of 91 is past the pole and
    // "1,2,3" has one part too many, so both read as denied, with no position.
    const struct {
        const char *value;
        int status;
        bool position;
        int afterWhenInUse;
        int afterAlways;
    } cases[] = {
        {"31.230416,121.473701", 0, true, 4, 3},
        {" -33.5 , 151.25 ", 0, true, 4, 3},
        {"denied", 2, false, 2, 2},
        {"restricted", 1, false, 1, 1},
        {"notDetermined", 0, false, 0, 0},
        {"", 2, false, 2, 2},
        {"somewhere", 2, false, 2, 2},
        {"91,0", 2, false, 2, 2},
        {"1,2,3", 2, false, 2, 2},
    };
    for (const auto &c : cases) {
        const auto inUse = LocationProvider::fromEnvironmentValue(c.value);
        EXPECT_EQ(int(inUse->authorizationStatus()), c.status) << c.value;
        EXPECT_EQ(inUse->position().has_value(), c.position) << c.value;
        // The manager is a temporary that is gone at the end of this statement, so the answer has
        // to be in the provider as soon as the call returns.
        LocationManager(inUse).requestWhenInUseAuthorization();
        EXPECT_EQ(int(inUse->authorizationStatus()), c.afterWhenInUse) << c.value;
        // A fresh provider, since the one above has already been answered and would not show what
        // this request does on its own.
        const auto always = LocationProvider::fromEnvironmentValue(c.value);
        LocationManager(always).requestAlwaysAuthorization();
        EXPECT_EQ(int(always->authorizationStatus()), c.afterAlways) << c.value;
        // The request is recorded whatever came of it: a provider that began as denied lists it
        // too.
        EXPECT_EQ(always->requests(), QStringList{LocationProvider::AlwaysRequest}) << c.value;
    }
    const auto exact = LocationProvider::fromEnvironmentValue("31.230416,121.473701");
    EXPECT_DOUBLE_EQ(exact->position()->latitude, 31.230416);
    EXPECT_DOUBLE_EQ(exact->position()->longitude, 121.473701);
}

TEST(LocationProviderTest, TheSharedProviderReadsTheEnvironment)
{
    qputenv("KX_LOCATION", "48.8566,2.3522");
    // Dropping the shared provider makes the next use build one from the environment, so the
    // variable has to be set before that use.
    LocationProvider::setShared(nullptr);
    // Without a provider of its own the manager works on the shared one, which the static call on
    // the next line reads as well.
    LocationManager manager;
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::NotDetermined);
    manager.requestAlwaysAuthorization();
    EXPECT_EQ(manager.status(), AuthorizationStatus::AuthorizedAlways);
    qunsetenv("KX_LOCATION");
    // The provider built from the coordinates would go on answering, so it is dropped again before
    // the missing variable can show as denied.
    LocationProvider::setShared(nullptr);
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::Denied);
    // Leaves no provider made under this test's environment to the tests that follow.
    LocationProvider::setShared(nullptr);
}

TEST(LocationManagerTest, UpdatesWaitForTheAnswerThenFollowTheDistanceFilter)
{
    const auto provider = granting(31.0, 121.0);
    Listener listener;
    LocationManager manager(provider);
    manager.setDelegate(&listener);
    manager.setDistanceFilter(1000);
    manager.startUpdatingLocation();
    drain();
    // An open question is neither a fix nor a failure: the start just waits.
    EXPECT_TRUE(listener.fixes.empty()) << "no fix before the user answered";
    EXPECT_TRUE(listener.failures.isEmpty());

    manager.requestWhenInUseAuthorization();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.fixes.empty(); }, kWait));
    // The whole list is compared, so a second report of the same answer would fail here.
    EXPECT_EQ(listener.statuses, QList<int>{4});
    EXPECT_DOUBLE_EQ(listener.fixes.back().latitude, 31.0);

    // About 550 m north: inside the filter. About 2.2 km: past it.
    provider->setPosition(31.005, 121.0);
    drain();
    // The move of 0.005 degrees is under the 1000 m filter, so the count stays at the first fix.
    EXPECT_EQ(listener.fixes.size(), 1u);
    provider->setPosition(31.02, 121.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.fixes.size() == 2; }, kWait));
    EXPECT_DOUBLE_EQ(listener.fixes.back().latitude, 31.02);
    // One degree of latitude is about 111.2 km, so 0.02 degrees give about 2224 m. The 5 m leave
    // room for rounding in the distance formula.
    EXPECT_NEAR(listener.fixes[0].distanceFrom(listener.fixes[1]), 2224, 5);

    manager.stopUpdatingLocation();
    // A move of about 109 km would pass the filter easily, so only the stop can keep this fix
    // away. The failure after it must stay silent for the same reason.
    provider->setPosition(32.0, 121.0);
    provider->failUpdates(fnd::Error("test", 7));
    drain();
    EXPECT_EQ(listener.fixes.size(), 2u);
    EXPECT_TRUE(listener.failures.isEmpty());
}

TEST(LocationManagerTest, AStopBeforeTheQueuedFixTellsNothing)
{
    const auto provider = granting(10, 20);
    // Permission is there before the start, so the first fix needs no request and is queued
    // straight away.
    provider->setAuthorizationStatus(AuthorizationStatus::AuthorizedAlways);
    Listener listener;
    LocationManager manager(provider);
    manager.setDelegate(&listener);
    manager.startUpdatingLocation();
    // No event has run since the start, so its fix is still waiting in the queue when the stop
    // comes.
    manager.stopUpdatingLocation();
    drain();
    EXPECT_TRUE(listener.fixes.empty());
    manager.startUpdatingLocation();
    // A restart delivers again, which shows that the stop only cancelled the earlier fix and did
    // not disable the manager.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.fixes.size() == 1; }, kWait));
}

TEST(LocationManagerTest, RefusedLocationFailsAtStartAndFailuresReachUpdatingManagers)
{
    for (const auto status : {AuthorizationStatus::Denied, AuthorizationStatus::Restricted}) {
        auto provider = std::make_shared<LocationProvider>(status);
        Listener listener;
        LocationManager manager(provider);
        manager.setDelegate(&listener);
        manager.startUpdatingLocation();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !listener.failures.isEmpty(); }, kWait)) << int(status);
        // Both refusals give the same code, and it comes exactly once.
        EXPECT_EQ(listener.failures, QList<int>{LocationManager::ErrorDenied});
        EXPECT_TRUE(listener.fixes.empty());
    }
    const auto provider = granting(1, 2);
    provider->setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    Listener updating, idle;
    // Two managers share one provider and only the first is started, so the difference in what
    // they hear comes from updating alone.
    LocationManager first(provider), second(provider);
    first.setDelegate(&updating);
    second.setDelegate(&idle);
    first.startUpdatingLocation();
    provider->failUpdates(fnd::Error("kCLErrorDomain", 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !updating.failures.isEmpty(); }, kWait));
    // The provider's own code arrives unchanged: 0 here, not the code for a refusal.
    EXPECT_EQ(updating.failures, QList<int>{0});
    EXPECT_TRUE(idle.failures.isEmpty());
    // Every manager hears a change of the answer, updating or not.
    provider->setAuthorizationStatus(AuthorizationStatus::Denied);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !idle.statuses.isEmpty() && !updating.statuses.isEmpty(); }, kWait));
    // Only the refusal is listed. The earlier permission was set before the managers existed, so
    // they never heard of it.
    EXPECT_EQ(idle.statuses, QList<int>{2});
}

TEST(LocationManagerTest, ADelegateOfTheOlderMessageGetsEachFixWithTheOneBefore)
{
    const auto provider = granting(5, 5);
    provider->setAuthorizationStatus(AuthorizationStatus::AuthorizedAlways);
    OlderListener listener;
    LocationManager manager(provider);
    manager.setDelegate(&listener);
    manager.startUpdatingLocation();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.pairs.size() == 1; }, kWait));
    // No distance filter is set in this test, so a move of one degree is reported.
    provider->setPosition(6, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.pairs.size() == 2; }, kWait));
    EXPECT_DOUBLE_EQ(listener.pairs[0].first.latitude, 5);
    // The first fix has none before it, and the message then carries a location whose latitude is
    // 0.
    EXPECT_DOUBLE_EQ(listener.pairs[0].second.latitude, 0);
    EXPECT_DOUBLE_EQ(listener.pairs[1].first.latitude, 6);
    // The fix delivered last becomes the earlier half of the next pair.
    EXPECT_DOUBLE_EQ(listener.pairs[1].second.latitude, 5);
}

TEST(LocationManagerTest, AManagerGoneBeforeItsNewsIsSkipped)
{
    const auto provider = granting(5, 5);
    provider->setAuthorizationStatus(AuthorizationStatus::AuthorizedAlways);
    Listener listener;
    {
        // The manager dies at the end of this block while its first fix is still queued, since no
        // event has run yet.
        LocationManager manager(provider);
        manager.setDelegate(&listener);
        manager.startUpdatingLocation();
    }
    // The provider outlives the manager, so this change must not reach it either, nor the listener
    // through it.
    provider->setPosition(7, 7);
    drain();
    EXPECT_TRUE(listener.fixes.empty());
}
