/*
 * Checks which command names each page type may use and which user values a page can obtain. The
 * lists live in one holder shared by the whole process, and tests that depend on their finished
 * content run the launch step first. That makes repetition and order part of what is tested: a
 * second launch must add nothing, and the first list asked for must not change the result. The
 * user tests log in through KXUser, collect values name by name into a map and compare that map,
 * for trusted and untrusted pages and for nobody logged in.
 */
#include "news/KXWebSupportManager.h"
#include "news/WebSupportList.h"

#include "account/KXUser.h"
#include "core/KXClock.h"
#include "core/KXDevice.h"
#include "core/QStringPrinter.h"
#include "support/TempSandbox.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// These 17 names open the default, match and web lists; the week-free list does not include them.
const QStringList kSupportTestCommon = {
    "login",         "getUserId",     "getToken",    "getNickname", "getPhone",  "getQq",
    "getAvatar",     "getSex",        "getOsVersion", "getAppVersion", "getClientTime", "getDeviceId",
    "copyContent",   "openInner",     "openOuter",   "openUserCenter", "showTips",
};

// Built from the list above, which is safe to read here because namespace variables in one file
// are initialised from top to bottom. The 13 added names bring it to 30.
const QStringList kSupportTestDefaultAtLaunch = kSupportTestCommon + QStringList{
    "openNews", "showImage", "playVideo", "downloadVideo", "modifyTitle", "sharePage", "upOperate", "reply",
    "openCompetitionDetail", "openDynamicTopic", "openTopic", "openVideoSource", "openAlbum",
};

// Runs the launch step with a manager that is gone on return. Its effect on the lists remains,
// because they belong to the shared holder and not to the manager.
bool supportTestLaunch()
{
    KXWebSupportManager manager;
    return manager.applicationDidFinishLaunchingWithOptions(nullptr, {});
}

} // namespace

TEST(WebSupportListTest, EachPageTypeHasItsListInOrder)
{
    ASSERT_TRUE(supportTestLaunch());
    EXPECT_EQ(WebSupportList::shared().getCommonArray(), kSupportTestCommon);
    EXPECT_EQ(WebSupportList::getList(), kSupportTestDefaultAtLaunch);
    EXPECT_EQ(WebSupportList::getMatchList(), (kSupportTestCommon + QStringList{"upOperate", "reply", "openNews"}));
    EXPECT_EQ(WebSupportList::getWebList(),
              (kSupportTestCommon + QStringList{"modifyTitle", "sharePage", "openNews", "showImage"}));
    EXPECT_EQ(WebSupportList::getWeekFreeList(), QStringList{"openHeroDetail"});
    // The sizes follow from the 17 common names: 17 + 4 for web, 17 + 3 for match and 17 + 13 for
    // the default list.
    EXPECT_EQ(WebSupportList::getWebList().size(), 21);
    EXPECT_EQ(WebSupportList::getMatchList().size(), 20);
    EXPECT_EQ(WebSupportList::getList().size(), 30);

    // The holder is still filled from the first launch, so a launch that appended without looking
    // would make the list longer than 30.
    ASSERT_TRUE(supportTestLaunch());
    EXPECT_EQ(WebSupportList::getList(), kSupportTestDefaultAtLaunch) << "a second launch adds nothing twice";
}

TEST(WebSupportListTest, TheListsAreTheLiveOnesOfThePageTypes)
{
    // Addresses are compared, not contents: a returned copy with equal names would fail, and it
    // would also miss names added to the list later.
    EXPECT_EQ(&WebSupportList::arrayWithType(0), &WebSupportList::getList());
    EXPECT_EQ(&WebSupportList::arrayWithType(1), &WebSupportList::getMatchList());
    EXPECT_EQ(&WebSupportList::arrayWithType(2), &WebSupportList::getWebList());
    EXPECT_EQ(&WebSupportList::arrayWithType(3), &WebSupportList::getWeekFreeList());
    EXPECT_EQ(&WebSupportList::arrayWithType(9), &WebSupportList::getList()) << "other types use the default list";
    EXPECT_EQ(&WebSupportList::arrayWithType(-1), &WebSupportList::getList());
}

TEST(WebSupportListTest, AppendingKeepsEachNameOnce)
{
    // The list is passed by reference and changed in place, so a local one can show the appending
    // rule without touching the shared lists. The repeated "openTopic" is ignored and keeps its
    // first position.
    QStringList list;
    WebSupportList::shared().setApisForStrategy("openTopic", list);
    EXPECT_EQ(list, QStringList{"openTopic"}) << "an empty list receives the name";
    WebSupportList::shared().setApisForStrategy("openAlbum", list);
    WebSupportList::shared().setApisForStrategy("openTopic", list);
    EXPECT_EQ(list, (QStringList{"openTopic", "openAlbum"}));
}

// Each case runs in a process of its own (the holder lives as long as the
// process), asking for one list before launch ends.
TEST(WebSupportListTest, LaunchMakesTheDefaultListThirtyWhicheverListWasAskedForFirst)
{
    // In this style the child process starts the test program anew and runs just this test, so its
    // holder begins empty. A plain fork would inherit lists that earlier tests had already filled.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char *desc;
        std::function<void()> askFirst;
    } cases[] = {
        {"nothing asked for", [] {}},
        {"the default list", [] { WebSupportList::getList(); }},
        {"the match list", [] { WebSupportList::getMatchList(); }},
        {"the web list", [] { WebSupportList::getWebList(); }},
        {"the week-free list", [] { WebSupportList::getWeekFreeList(); }},
        {"a list test on a browser page", [] { WebSupportList::getSupportApi("openAlbum", 2); }},
    };
    for (const auto &c : cases) {
        // The child can report only through its exit code: 0 needs a successful launch, the
        // complete default list and "openAlbum" admitted on type 0. getSupportApi returns true for
        // a refused name, hence the negation in the last condition.
        EXPECT_EXIT(
            {
                c.askFirst();
                const bool launched = supportTestLaunch();
                const bool whole = WebSupportList::getList() == kSupportTestDefaultAtLaunch;
                const bool admitted = !WebSupportList::getSupportApi("openAlbum", 0);
                // Without running the exit handlers: the child's work is done.
                std::_Exit(launched && whole && admitted ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.desc;
    }
}

TEST(WebSupportListTest, ANameIsRefusedUnlessItsPageTypesListHoldsIt)
{
    ASSERT_TRUE(supportTestLaunch());
    // The expected value is true for a refusal. Names are compared with their case, so "getuserid"
    // is refused where "getUserId" passes. Type 7 has no list of its own and falls back to the
    // default one, which is why "reply" is admitted there.
    const struct {
        const char *name;
        int type;
        bool refused;
    } cases[] = {
        {"getUserId", 0, false},       {"getUserId", 3, true},        {"openHeroDetail", 3, false},
        {"openHeroDetail", 2, true},   {"openHeroDetail", 0, true},   {"showImage", 2, false},
        {"showImage", 1, true},        {"upOperate", 1, false},       {"upOperate", 2, true},
        {"modifyTitle", 2, false},     {"modifyTitle", 1, true},      {"openAlbum", 0, false},
        {"openAlbum", 2, true},        {"openCompetitionDetail", 0, false}, {"openCompetitionDetail", 2, true},
        {"nativeLogin", 0, true},      {"", 0, true},                 {"getuserid", 0, true},
        {"reply", 7, false},           {"openNews", 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebSupportList::getSupportApi(c.name, c.type), c.refused) << c.name << " on type " << c.type;
}

namespace {

class WebSupportListUserTest : public ::testing::Test {
protected:
    // An empty provider removes the pinned clock, so a time fixed by one test does not reach the
    // next.
    void TearDown() override { KXClock::setNowProvider({}); }

    // ASSERT leaves only this helper when it fails; the calling test is marked as failed but
    // continues.
    static void logIn()
    {
        KXUser::setUserInfo(QVariantMap{
            {"user_id", "1001"}, {"userid", "1001"}, {"token", "tok-1001"}, {"nickname", "峡谷旅人"},
            {"phone", "13800000000"}, {"qq", "10001"}, {"avatar", "http://127.0.0.1/a.png"}, {"sex", "2"}});
        ASSERT_TRUE(KXUser::isLogin());
    }
    // Asks for the names one after another and gathers the answers in one map. Without a list it
    // asks for each name in userValueNames(); a name that yields no value leaves the map as it
    // was.
    static QVariantMap values(bool trusted, const QStringList &names = WebSupportList::userValueNames())
    {
        QVariantMap data;
        for (const QString &name : names)
            WebSupportList::getUserInfoValue(name, &data, trusted);
        return data;
    }

    // As a member it exists before the test body starts and is destroyed after TearDown.
    testsupport::TempSandbox m_sandbox;
};

} // namespace

TEST_F(WebSupportListUserTest, TheElevenValuesOfALoggedInUser)
{
    logIn();
    const QDateTime pinned = QDateTime::fromSecsSinceEpoch(1710754200);
    // The 900 ms show that clientTime is cut to whole seconds: rounding would give 1710754201
    // instead of the expected 1710754200.
    KXClock::setNowProvider([pinned] { return pinned.addMSecs(900); });
    const QVariantMap data = values(true);
    // The device id is new for each request and cannot be predicted, so the expected map borrows
    // it from the result and its form is checked separately below. The map comparison also rules
    // out extra keys.
    const QVariantMap expected{
        {"userId", "1001"},
        {"token", "tok-1001"},
        {"nickname", "峡谷旅人"},
        {"phone", "13800000000"},
        {"qq", "10001"},
        {"avatar", "http://127.0.0.1/a.png"},
        {"sex", "2"},
        {"osVersion", KXDevice::osVersion()},
        {"appVersion", KXDevice::appVersion()},
        {"clientTime", "1710754200"},
        {"deviceId", data.value("deviceId")},
    };
    EXPECT_EQ(data, expected);
    const QString deviceId = data.value("deviceId").toString();
    EXPECT_FALSE(QUuid::fromString(deviceId).isNull()) << deviceId.toStdString();
    // fromString accepts more than one spelling of an id, for example with braces. Writing the
    // parsed id out again and comparing pins the form without braces.
    EXPECT_EQ(deviceId, QUuid::fromString(deviceId).toString(QUuid::WithoutBraces)) << "the standard text form";
    for (const QVariant &value : data)
        EXPECT_EQ(value.typeId(), QMetaType::QString);
}

TEST_F(WebSupportListUserTest, AnUntrustedPageGetsNoTokenPhoneOrQq)
{
    logIn();
    const QVariantMap trusted = values(true);
    const QVariantMap untrusted = values(false);
    for (const QString key : {"token", "phone", "qq"}) {
        // This check gives the next one its meaning: the value exists for a trusted page, so the
        // empty text comes from the missing trust. The key itself must still be present, since a
        // missing key gives an invalid QVariant, not "".
        EXPECT_NE(trusted.value(key), QVariant("")) << key.toStdString();
        EXPECT_EQ(untrusted.value(key), QVariant("")) << key.toStdString();
    }
    // clientTime and deviceId are left out because they may differ between the two calls whatever
    // the trust.
    for (const QString key : {"userId", "nickname", "avatar", "sex", "osVersion", "appVersion"})
        EXPECT_EQ(untrusted.value(key), trusted.value(key)) << key.toStdString();
}

TEST_F(WebSupportListUserTest, EveryRequestGetsANewDeviceId)
{
    const QString first = values(true, {"getDeviceId"}).value("deviceId").toString();
    const QString second = values(true, {"getDeviceId"}).value("deviceId").toString();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
}

TEST_F(WebSupportListUserTest, NobodyLoggedInGivesEmptyTextsAndOtherNamesAddNothing)
{
    const QVariantMap data = values(true);
    EXPECT_EQ(data.size(), 11);
    for (const QString key : {"userId", "token", "nickname", "phone", "qq", "avatar", "sex"}) {
        EXPECT_EQ(data.value(key), QVariant("")) << key.toStdString();
        // A null QString compares equal to "", so the equality above cannot tell them apart and
        // null needs its own check.
        EXPECT_FALSE(data.value(key).toString().isNull()) << key.toStdString();
    }
    EXPECT_TRUE(values(true, {"login", "openInner", "getuserid", "nativeGetData", ""}).isEmpty());
    // A null map must be tolerated; the check is simply that the call returns.
    WebSupportList::getUserInfoValue("getUserId", nullptr);
}

TEST_F(WebSupportListUserTest, AnEmptyLookingUserValueIsAnsweredEmpty)
{
    KXUser::setUserInfo(QVariantMap{{"user_id", "1001"}, {"userid", "1001"}, {"token", "tok"}, {"nickname", "(null)"},
                                    {"avatar", " "}, {"sex", "<null>"}});
    const QVariantMap data = values(true);
    EXPECT_EQ(data.value("nickname"), QVariant(""));
    EXPECT_EQ(data.value("avatar"), QVariant(""));
    EXPECT_EQ(data.value("sex"), QVariant(""));
}

TEST(WebSupportListKeysTest, GetterNamesTurnIntoKeys)
{
    // Each lower-case "get" is removed wherever it stands, and then the first letter is lowered:
    // "getgetter" loses two and leaves "ter". "GetUserId" has no lower-case "get", so only its
    // first letter changes. The bare "get" stays as it is, while "getget" becomes empty.
    const struct {
        QString name;
        QString key;
    } cases[] = {
        {"getUserId", "userId"}, {"getQq", "qq"},     {"getOsVersion", "osVersion"}, {"getDeviceId", "deviceId"},
        {"getX", "x"},           {"get", "get"},      {"abc", "abc"},              {"", ""},
        {"forget", "for"},       {"getgetter", "ter"}, {"getget", ""},             {"Login", "login"},
        {"GetUserId", "getUserId"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebSupportList::replaceGetToSpace(c.name), c.key) << c.name.toStdString();
}

TEST(WebSupportListKeysTest, EmptyLookingValuesBecomeTheEmptyText)
{
    // Only a value that is blank as a whole becomes empty; " a " keeps its spaces. "nil" and "0"
    // count as real values.
    const struct {
        QString value;
        QString checked;
    } cases[] = {
        {"", ""}, {"abc", "abc"}, {"null", ""}, {"(null)", ""}, {"<null>", ""}, {"  ", ""}, {" a ", " a "},
        {"nil", "nil"}, {"0", "0"},
    };
    for (const auto &c : cases) {
        const QString checked = WebSupportList::checkKeysValue(c.value);
        EXPECT_EQ(checked, c.checked) << c.value.toStdString();
        EXPECT_FALSE(checked.isNull()) << c.value.toStdString();
    }
}
