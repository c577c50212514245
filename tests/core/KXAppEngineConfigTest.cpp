#include "core/KXAppEngine.h"

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "support/TempSandbox.h"

#include "LogCapture.h"
#include "QStringPrinter.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using fnd::log::Level;

const QString kAddressError = QStringLiteral("获取接口地址配置出错！");

// A theme manager that stays in the theme it was made with.
class FixedTheme : public KXThemeManagerProtocol {
public:
    explicit FixedTheme(int type) : m_type(type) {}
    int themeType() const override { return m_type; }
    void switchToTheme(int type) override { m_type = type; }
    void addThemeObserver(QObject *) override {}
    void removeThemeObserver(QObject *) override {}

private:
    int m_type;
};

// A fresh sandbox, no stored environment, no server override, and the
// managers of other tests set aside.
class KXAppEngineConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_serverBase = qgetenv("KX_SERVER_BASE");
        qunsetenv("KX_SERVER_BASE");
        m_saved = KXAppEngine::shareEngine().managerArray();
        for (const auto &manager : m_saved)
            KXAppEngine::unregisterManager(manager);
        KXAppEngine::loadColorConfigDic();
    }
    void TearDown() override
    {
        for (const auto &manager : std::vector<KXAppEngine::Manager>(KXAppEngine::shareEngine().managerArray()))
            KXAppEngine::unregisterManager(manager);
        for (const auto &manager : m_saved)
            KXAppEngine::registerManager(manager);
        if (m_serverBase.isEmpty())
            qunsetenv("KX_SERVER_BASE");
        else
            qputenv("KX_SERVER_BASE", m_serverBase);
        KXAppEngine::loadColorConfigDic();
    }

    static void storeEnvironment(const QVariant &name)
    {
        fnd::UserDefaults::standard().setObject(name, "KX_PLANTFORM_TYPE");
    }

    testsupport::TempSandbox sandbox;

private:
    QByteArray m_serverBase;
    std::vector<KXAppEngine::Manager> m_saved;
};

// The bundle pointed at a folder holding the given system configuration and
// colour table, for as long as it lives.
class FixtureBundle {
public:
    explicit FixtureBundle(const QVariantMap &system, const QVariantMap &colors = {})
        : m_previous(fnd::Bundle::path())
    {
        fnd::PropertyList::writeFile(m_dir.path() + "/SystemConfiguration.plist", system,
                                     fnd::PropertyList::Format::Xml);
        fnd::PropertyList::writeFile(m_dir.path() + "/KXColorConfiger.plist", colors, fnd::PropertyList::Format::Xml);
        fnd::Bundle::setPath(m_dir.path());
        KXAppEngine::loadColorConfigDic();
    }
    ~FixtureBundle()
    {
        fnd::Bundle::setPath(m_previous);
        KXAppEngine::loadColorConfigDic();
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// An address table with every key named after its value.
QVariantMap addressTable(const QVariant &defaultEntry)
{
    QVariantMap table;
    for (const char *service : {"game", "user", "ucm", "lua", "videoLua", "videoWork", "upLoadApi", "betApi",
                                "advertApi", "selfAdvertApi"}) {
        for (const char *environment : {"Online", "PerOnline", "RD"}) {
            const QString key = QString("%1For%2").arg(service, environment);
            table.insert(key, "http://" + key.toLower() + ".example:81/" + service);
        }
    }
    if (defaultEntry.isValid())
        table.insert("default", defaultEntry);
    return table;
}

void writeDownloadedUcm(const QVariantMap &values)
{
    fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", values, fnd::PropertyList::Format::Binary);
}

} // namespace

TEST_F(KXAppEngineConfigTest, SystemReadersAnswerOnlyValuesOfTheirTypeAndLogMissingKeys)
{
    LogCapture log;
    const auto tabs = KXAppEngine::arrayForSystemKey("MainFrame");
    ASSERT_TRUE(tabs.has_value());
    ASSERT_EQ(tabs->size(), 5);
    for (const QVariant &tab : *tabs) {
        const QVariantMap entry = tab.toMap();
        for (const char *key : {"class", "image_normal", "image_selected", "title"})
            EXPECT_FALSE(entry.value(key).toString().isEmpty()) << key;
    }
    EXPECT_EQ(tabs->at(3).toMap().value("class").toString(), "VZMessageRootVC") << "the message centre is tab 3";
    EXPECT_FALSE(KXAppEngine::stringForSystemKey("GAME").isEmpty());
    EXPECT_TRUE(KXAppEngine::dictionaryForSystemKey("个推").has_value());

    const struct {
        std::string desc;
        std::function<bool()> absent;
    } wrongType[] = {
        {"a dictionary read as text", [] { return KXAppEngine::stringForSystemKey("服务器地址").isNull(); }},
        {"a text read as a dictionary", [] { return !KXAppEngine::dictionaryForSystemKey("GAME"); }},
        {"an array read as a dictionary", [] { return !KXAppEngine::dictionaryForSystemKey("MainFrame"); }},
        {"a dictionary read as an array", [] { return !KXAppEngine::arrayForSystemKey("CacheApiTime"); }},
        {"a null key", [] { return KXAppEngine::stringForSystemKey(QString()).isNull(); }},
    };
    for (const auto &c : wrongType)
        EXPECT_TRUE(c.absent()) << c.desc;
    EXPECT_EQ(log.texts(Level::Error), QStringList()) << "neither a wrong type nor a null key is logged";

    EXPECT_TRUE(KXAppEngine::stringForSystemKey("NoSuchKey").isNull());
    EXPECT_FALSE(KXAppEngine::dictionaryForSystemKey("NoSuchKey"));
    EXPECT_EQ(log.texts(Level::Error), QStringList({"获取System配置出错：NoSuchKey", "获取System配置出错：NoSuchKey"}))
        << "once per call";
}

TEST_F(KXAppEngineConfigTest, ServiceKeysAreNeverLoggedByTheReaders)
{
    LogCapture log;
    const QVariantMap keys = KXAppEngine::dictionaryForSystemKey("个推").value_or(QVariantMap());
    ASSERT_FALSE(keys.value("kAppSecret").toString().isEmpty());
    KXAppEngine::dictionaryForSystemKey("ShareSDK");
    KXAppEngine::stringForSystemKey("个推");
    for (const QVariant &value : keys)
        EXPECT_FALSE(log.all().contains(value.toString()));
}

TEST_F(KXAppEngineConfigTest, BundleAddressesOfTheTestEnvironmentReachTheDevelopmentServer)
{
    EXPECT_EQ(KXAppEngine::plantformType(), KXPlantformTypeRD) << "the bundle's default entry";
    QStringList paths;
    for (int type = KXApiTypeGame; type <= KXApiTypeSelfAdvert; ++type) {
        const QUrl url(KXAppEngine::urlForApiType(type));
        EXPECT_EQ(url.scheme(), "http") << type;
        EXPECT_EQ(url.host(), "127.0.0.1") << type;
        EXPECT_EQ(url.port(), 8765) << type;
        paths << url.path();
    }
    paths.removeDuplicates();
    EXPECT_EQ(paths.size(), 10) << "each server has its own address";
    EXPECT_EQ(KXAppEngine::urlForBet(), KXAppEngine::urlForApiType(KXApiTypeBet));
    EXPECT_EQ(KXAppEngine::urlForSelfAdvert(), KXAppEngine::urlForApiType(KXApiTypeSelfAdvert));
}

TEST_F(KXAppEngineConfigTest, TestAddressesFollowTheServerBaseAsItChanges)
{
    const QString bundleGame = KXAppEngine::urlForGame();
    ASSERT_EQ(QUrl(bundleGame).port(), 8765);
    const struct {
        const char *base; // null: unset
        QString scheme;
        int port;
    } cases[] = {
        {"http://127.0.0.1:40001", "http", 40001}, {"http://127.0.0.1:40001", "http", 40001},
        {"https://127.0.0.1:40002", "https", 40002}, {nullptr, "http", 8765},
        {"http://127.0.0.1:40001", "http", 40001},
    };
    for (const auto &c : cases) {
        if (c.base)
            qputenv("KX_SERVER_BASE", c.base);
        else
            qunsetenv("KX_SERVER_BASE");
        const QUrl game(KXAppEngine::urlForGame());
        EXPECT_EQ(game.scheme(), c.scheme) << (c.base ? c.base : "unset");
        EXPECT_EQ(game.port(), c.port) << (c.base ? c.base : "unset");
        EXPECT_EQ(game.path(), QUrl(bundleGame).path());
        EXPECT_EQ(QUrl(KXAppEngine::urlForUser()).port(), c.port) << "another address under the same base";
    }
}

TEST_F(KXAppEngineConfigTest, EnvironmentComesFromTheStoredNameOrTheDefaultEntry)
{
    FixtureBundle bundle({{"服务器地址", addressTable("gameForPerOnline")}});
    const struct {
        std::string desc;
        QVariant stored;
        KXPlantformType expected;
        QString userAddress;
    } cases[] = {
        {"nothing stored: the default entry", QVariant(), KXPlantformTypePerOnline,
         "http://userforperonline.example:81/user"},
        {"online", "gameForOnline", KXPlantformTypeOnline, "http://userforonline.example:81/user"},
        {"pre-online", "gameForPerOnline", KXPlantformTypePerOnline, "http://userforperonline.example:81/user"},
        {"test", "gameForRD", KXPlantformTypeRD, "http://userforrd.example:81/user"},
        {"an unknown name is online", "gameForMars", KXPlantformTypeOnline, "http://userforonline.example:81/user"},
    };
    for (const auto &c : cases) {
        storeEnvironment(c.stored);
        EXPECT_EQ(KXAppEngine::plantformType(), c.expected) << c.desc;
        EXPECT_EQ(KXAppEngine::urlForUser(), c.userAddress) << c.desc;
    }
}

TEST_F(KXAppEngineConfigTest, SettingAnEnvironmentStoresItsNameAndAnyOtherNumberFallsBackToTheDefault)
{
    FixtureBundle bundle({{"服务器地址", addressTable("gameForPerOnline")}});
    const struct {
        int type;
        QString stored;
        KXPlantformType expected;
    } cases[] = {
        {0, "gameForOnline", KXPlantformTypeOnline},
        {2, "gameForRD", KXPlantformTypeRD},
        {1, "gameForPerOnline", KXPlantformTypePerOnline},
        {3, QString(), KXPlantformTypePerOnline},
        {-1, QString(), KXPlantformTypePerOnline},
    };
    for (const auto &c : cases) {
        KXAppEngine::setPlantformType(c.type);
        EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("KX_PLANTFORM_TYPE"), c.stored) << c.type;
        EXPECT_EQ(KXAppEngine::plantformType(), c.expected) << c.type;
    }
}

TEST_F(KXAppEngineConfigTest, AddressLookupsThatFindNothingLogAndAnswerNull)
{
    QVariantMap table = addressTable("gameForRD");
    table.insert("betApiForRd", "http://bet.example/rd");
    FixtureBundle bundle({{"服务器地址", table}});

    LogCapture log;
    EXPECT_EQ(KXAppEngine::urlForBet(), "http://bet.example/rd") << "the test key ends in Rd";
    EXPECT_EQ(log.texts(Level::Error), QStringList());

    table.remove("betApiForRd");
    FixtureBundle capitalOnly({{"服务器地址", table}});
    const struct {
        std::string desc;
        int type;
    } cases[] = {
        {"betApiForRD is not the key", KXApiTypeBet},
        {"type 10", 10},
        {"a negative type", -1},
    };
    for (const auto &c : cases) {
        LogCapture one;
        EXPECT_TRUE(KXAppEngine::urlForApiType(c.type).isNull()) << c.desc;
        EXPECT_EQ(one.texts(Level::Error), QStringList{kAddressError}) << c.desc;
    }
}

TEST_F(KXAppEngineConfigTest, WithoutADefaultEntryTheEnvironmentIsOnlineAndTheGapIsLogged)
{
    FixtureBundle bundle({{"服务器地址", addressTable(QVariant())}});
    LogCapture log;
    EXPECT_EQ(KXAppEngine::plantformType(), KXPlantformTypeOnline);
    EXPECT_EQ(log.texts(Level::Error), QStringList{kAddressError});
    EXPECT_EQ(KXAppEngine::urlForGame(), "http://gameforonline.example:81/game");
}

TEST_F(KXAppEngineConfigTest, ServerBaseOverrideMovesOnlyTestAddressesAndKeepsTheirPath)
{
    FixtureBundle bundle({{"服务器地址", addressTable("gameForRD")}});
    qputenv("KX_SERVER_BASE", "http://127.0.0.1:40123");
    EXPECT_EQ(KXAppEngine::urlForVideoWork(), "http://127.0.0.1:40123/videoWork");
    storeEnvironment("gameForOnline");
    EXPECT_EQ(KXAppEngine::urlForVideoWork(), "http://videoworkforonline.example:81/videoWork");
}

TEST_F(KXAppEngineConfigTest, RemoteConfigurationComesFromTheDownloadedFileElseTheBundle)
{
    KXAppEngine::loadUCMConfigDic();
    EXPECT_EQ(KXAppEngine::stringForUCMKey("version"), "1") << "the bundle's copy";
    EXPECT_EQ(KXAppEngine::ucmConfigDic().value("version"), "1");

    writeDownloadedUcm({{"version", "7"}, {"f_splash_ad", "1"}});
    EXPECT_EQ(KXAppEngine::stringForUCMKey("version"), "1") << "held until reloaded";
    KXAppEngine::loadUCMConfigDic();
    EXPECT_EQ(KXAppEngine::stringForUCMKey("version"), "7");
    EXPECT_EQ(KXAppEngine::stringForUCMKey("f_splash_ad"), "1");

    sandbox.writeFile("Library/Caches/ucm.plist", "<plist><dict><key>version</key>");
    EXPECT_TRUE(KXAppEngine::loadUCMConfigDic().isEmpty());
    EXPECT_TRUE(KXAppEngine::stringForUCMKey("version").isNull())
        << "a damaged download is not replaced by the bundle's copy";
}

TEST_F(KXAppEngineConfigTest, RemoteValuesCountOnlyAsTextAndReadAsBooleansByTheirFirstSignificantCharacter)
{
    writeDownloadedUcm({{"one", "1"}, {"true", "true"}, {"yes", "YES"}, {"padded", "  +007"}, {"t", "T"},
                        {"zero", "0"}, {"empty", ""}, {"false", "false"}, {"no", "no"}, {"negzero", "-0"},
                        {"number", 1}, {"boolean", true}, {"list", QVariantList{"1"}}});
    KXAppEngine::loadUCMConfigDic();
    LogCapture log;
    const struct {
        QString key;
        bool expected;
        bool isText;
    } cases[] = {
        {"one", true, true},     {"true", true, true},   {"yes", true, true},     {"padded", true, true},
        {"t", true, true},       {"zero", false, true},  {"empty", false, true},  {"false", false, true},
        {"no", false, true},     {"negzero", false, true}, {"number", false, false}, {"boolean", false, false},
        {"list", false, false},  {"missing", false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KXAppEngine::boolForUCMKey(c.key), c.expected) << c.key.toStdString();
        EXPECT_EQ(!KXAppEngine::stringForUCMKey(c.key).isNull(), c.isText) << c.key.toStdString();
    }
    EXPECT_TRUE(KXAppEngine::stringForUCMKey(QString()).isNull());
    EXPECT_EQ(log.all(), QString()) << "remote readers never log";
}

TEST_F(KXAppEngineConfigTest, EveryColourKeyHasADayAndANightColour)
{
    QStringList keys;
    for (int i = 1; i <= 18; ++i) {
        if (i != 16)
            keys << QString("T%1").arg(i);
    }
    for (int i = 1; i <= 19; ++i) {
        if (i != 18)
            keys << QString("B%1").arg(i);
    }
    keys << "L1" << "L2" << "L3" << "L4" << "S-BT1";
    for (const char *style : {"BT1", "BT2", "BT3", "S-BT4", "S-BT5"}) {
        for (const char *state : {"normal", "highlighted", "selected", "disabled"})
            keys << QString("%1_%2").arg(style, state);
    }
    keys << "BT4_normal" << "BT4_selected";

    auto colours = [&] {
        QList<QColor> out;
        for (const QString &key : keys) {
            out << KXAppEngine::colorForColorKey(key);
            EXPECT_TRUE(out.last().isValid()) << key.toStdString();
            EXPECT_FALSE(KXAppEngine::imageForColorKey(key).isNull()) << key.toStdString();
        }
        return out;
    };
    const QList<QColor> day = colours();
    EXPECT_FALSE(KXAppEngine::colorConfigDic().contains("T16"));
    EXPECT_FALSE(KXAppEngine::colorConfigDic().contains("BT4_highlighted")) << "BT4 has two states only";
    EXPECT_GE(KXAppEngine::arrayForColorKey("T11").size(), 2) << "T11 is a title gradient";

    KXAppEngine::registerManager(std::make_shared<FixedTheme>(1));
    KXAppEngine::loadColorConfigDic();
    const QList<QColor> night = colours();
    EXPECT_NE(day, night);
    EXPECT_LT(night[keys.indexOf("B1")].lightness(), day[keys.indexOf("B1")].lightness())
        << "the night background is darker";
}

TEST_F(KXAppEngineConfigTest, ColourValuesSplitAtDashesAndShareOneCacheEntryPerText)
{
    FixtureBundle bundle({}, {{"pair", "ffffff-000000"},
                              {"same", "ffffff"},
                              {"halfRed", "ff000050"},
                              {"brokenFirst", "zz-00ff00-12345"},
                              {"number", 255}});
    const struct {
        std::string desc;
        QString key;
        QColor first;
        QList<QColor> all;
    } cases[] = {
        {"two colours", "pair", Qt::white, {Qt::white, Qt::black}},
        {"eight digits end in a decimal alpha", "halfRed", QColor::fromRgbF(1, 0, 0, 0.5),
         {QColor::fromRgbF(1, 0, 0, 0.5)}},
        {"unparsable parts are skipped", "brokenFirst", QColor(), {QColor(0, 255, 0)}},
        {"a value that is not text", "number", QColor(), {}},
        {"a missing key", "absent", QColor(), {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KXAppEngine::colorForColorKey(c.key), c.first) << c.desc;
        EXPECT_EQ(KXAppEngine::arrayForColorKey(c.key), c.all) << c.desc;
    }
    EXPECT_TRUE(KXAppEngine::imageForColorKey("absent").isNull());
    const QImage pixel = KXAppEngine::imageForColorKey("pair");
    EXPECT_EQ(pixel.size(), QSize(1, 1));
    EXPECT_EQ(pixel.pixelColor(0, 0), QColor(Qt::white));

    KXAppEngine::colorForColorKey("same");
    const QStringList cached = KXAppEngine::colorConfigCache().keys();
    EXPECT_EQ(cached.count("ffffff"), 1) << "two keys with the same text share an entry";
    EXPECT_FALSE(cached.contains("zz")) << "a text that does not parse is not cached";

    // A key asked for again after the bundle changed, with no reload asked for.
    QTemporaryDir other;
    fnd::PropertyList::writeFile(other.path() + "/KXColorConfiger.plist", QVariantMap{{"pair", "000000"}},
                                 fnd::PropertyList::Format::Xml);
    const QString held = fnd::Bundle::path();
    fnd::Bundle::setPath(other.path());
    EXPECT_EQ(KXAppEngine::colorForColorKey("pair"), QColor(Qt::black)) << "the colours of the bundle in use";
    fnd::Bundle::setPath(held);
    EXPECT_EQ(KXAppEngine::colorForColorKey("pair"), QColor(Qt::white));

    KXAppEngine::loadColorConfigDic();
    EXPECT_TRUE(KXAppEngine::colorConfigCache().isEmpty()) << "a reload empties the cache";
}
