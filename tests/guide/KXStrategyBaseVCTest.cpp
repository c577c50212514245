// The two moves between guide pages over screens this test registers: which
// class is made, with which id, title and template, what it is handed, and
// how it is shown; and what opens nothing.
#include "GuideNavigationProbes.h"

#include "guide/KXStrategyDataManager.h"
#include "guide/model/PLMFactionListData.h"

#include "network/KXUpdateDataManager.h"
#include "network/KXViewTempleteData.h"

#include "core/QStringPrinter.h"

#include "foundation/Bundle.h"
#include "foundation/ClassRegistry.h"
#include "support/TempSandbox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

using Template = KXViewTempleteProtocol::Template;
using Record = KXStrategyBaseVC::Record;

// Template 20 names a class the suite registers. Template 21 is found in the table but its class
// is registered nowhere, which differs from id 99 in the cases below, where the lookup of the
// template itself fails.
const QByteArray kNavTemplates = R"({"data": [
    {"id": "20", "viewTempletName": "NavTemplateScreen", "parentId": "0"},
    {"id": "21", "viewTempletName": "NoSuchScreen"}]})";
// Search entries by the screen class their template names map to.
const QByteArray kNavSearch = R"({"data": [
    {"id": "s1", "viewTempletName": "AListViewThree", "nativeView": "NavSearchScreen"},
    {"id": "s2", "viewTempletName": "AGridViewFour", "nativeView": "NavPlainScreen"},
    {"id": "s3", "viewTempletName": "AGameRingListView", "nativeView": "NavFactoryScreen"},
    {"id": "s4", "viewTempletName": "AListViewFour", "nativeView": "NoSuchScreen"}]})";

// Keys left out of the map are simply not in the dictionary, which is how the rows without a flag
// or a next template are made.
Template navTemplate(const QVariantMap &fields)
{
    return KXViewTempleteData::createWithDictionary(fields);
}

// The return type matters: std::any_cast matches the exact type, so a custom object must be stored
// as a Record, not as a pointer to the derived class, for navCustom to recognise it.
Record navRecord(const QString &id, const QString &name)
{
    auto record = PLMFactionListData::createWithDictionary(QVariantMap{{"id", id}, {"name", name}});
    return record;
}

// Keeps null apart from empty, which compare equal as QStrings. The cases without a record rely on
// it, since they expect a null id and title.
QString navText(const QString &text) { return text.isNull() ? QStringLiteral("(null)") : text; }

// Turns the delivered object into a short text: a string stands for itself, a record gives "#" and
// its id, as in "#55", and a template gives "T:" and its id, as in "T:31".
QString navCustom(const NavigationNotes &notes)
{
    // A screen that was handed nothing gives "-", while one that was handed an empty std::any
    // falls through to "(empty)".
    if (!notes.delivered)
        return QStringLiteral("-");
    // The pointer form of any_cast returns null on another type instead of throwing, so the types
    // can be tried in turn.
    if (const auto *text = std::any_cast<QString>(&notes.customData))
        return *text;
    // A null record stored in the any still counts as a record and gives a bare "#".
    if (const auto *record = std::any_cast<Record>(&notes.customData))
        return "#" + (*record ? (*record)->jsonDictionary().value("id").toString() : QString());
    if (const auto *temp = std::any_cast<Template>(&notes.customData))
        return "T:" + (*temp ? (*temp)->id : QString());
    return notes.customData.has_value() ? QStringLiteral("?") : QStringLiteral("(empty)");
}

// "class|id|title|template|custom|shown" of a screen, "-" for what it did not get.
QString navDescribe(ui::ViewController *screen, int pushes, bool animated)
{
    // Points into the screen itself, so it may be used only while the navigation still holds that
    // screen.
    const NavigationNotes *notes = nullptr;
    QString name;
    // The comma expression sets both variables in one statement. The name is the one the class was
    // registered under, which for NavTakingScreen and NavWebScreen differs from the class's own
    // name.
    if (auto *s = dynamic_cast<NavTemplateScreen *>(screen))
        notes = &s->notes, name = "NavTemplateScreen";
    else if (auto *s = dynamic_cast<NavSearchScreen *>(screen))
        notes = &s->notes, name = "NavSearchScreen";
    else if (auto *s = dynamic_cast<NavTakingScreen *>(screen))
        notes = &s->notes, name = "VZFeedDetailVC";
    else if (auto *s = dynamic_cast<NavFactoryMade *>(screen))
        notes = &s->notes, name = "NavFactoryScreen";
    else if (auto *s = dynamic_cast<NavWebScreen *>(screen))
        notes = &s->notes, name = "WebVC";
    else if (auto *s = dynamic_cast<NavPlainScreen *>(screen))
        notes = &s->notes, name = "NavPlainScreen";
    // Also reached for a null screen, since dynamic_cast of a null pointer gives null at every
    // step.
    if (!notes)
        return QStringLiteral("(nothing)");
    // Three fields in both branches, so the columns stay in place: a screen that went through no
    // initialiser shows "-|-|-", and one initialised without a template ends in "(none)".
    const QString made = notes->initialised ? navText(notes->id) + "|" + navText(notes->title) + "|" +
                                                  (notes->tempData ? notes->tempData->id : QStringLiteral("(none)"))
                                            : QStringLiteral("-|-|-");
    // Having shown itself wins over the animated flag, because such a screen is pushed by its own
    // code and not by the move under test.
    const QString shown = notes->showedItself ? QStringLiteral("itself") : animated ? "animated" : "still";
    // Five markers give seven fields, as the second one already holds id, title and template. The
    // number of pushes comes last, so a screen pushed twice ends in 2:
    // "NavTemplateScreen|9|晨曦王庭|20|D|itself|1" is a single push.
    return QStringLiteral("%1|%2|%3|%4|%5").arg(name, made, navCustom(*notes), shown).arg(pushes);
}

// Each test gets a bundle of its own with the two small configuration files, a root screen, and a
// navigation that records pushes. A case makes one move on the root and reads the result through
// opened().
class KXStrategyBaseVCTest : public ::testing::Test {
protected:
    // Done once for the suite, as the registrations belong to the process and not to a single
    // test.
    static void SetUpTestSuite()
    {
        fnd::ClassRegistry::registerClass<NavTemplateScreen, ui::ViewController>("NavTemplateScreen");
        // Registered under the name of the post detail screen, so that the activity name in a
        // template's nativeView leads to this probe.
        fnd::ClassRegistry::registerClass<NavTakingScreen, ui::ViewController>("VZFeedDetailVC");
        // "KXSearchVC" is the guide's own screen: the probe goes by a name of its own.
        fnd::ClassRegistry::registerClass<NavSearchScreen, ui::ViewController>("NavSearchScreen");
        fnd::ClassRegistry::registerClass<NavWebScreen, ui::ViewController>("WebVC");
        // Can be made by name but takes no id, title or template. The next-page move still pushes
        // it, while the search move opens nothing for it.
        fnd::ClassRegistry::registerClass<NavPlainScreen, ui::ViewController>("NavPlainScreen");
        // This name is given a factory and is not entered in the class registry above, so a screen
        // of this name proves that the factory was used.
        KXViewTempleteProtocol::registerViewControllerWithID(
            "NavFactoryScreen", [](const QString &id, const QString &title, const Template &temp) {
                auto made = std::make_unique<NavFactoryMade>();
                made->notes.init(id, title, temp);
                return made;
            });
    }
    void SetUp() override
    {
        // Has to be read before the path is replaced, as TearDown puts it back.
        m_previousBundle = fnd::Bundle::path();
        fnd::Bundle::setPath(m_bundle.path());
        write("viewTempletConfig.json", kNavTemplates);
        write("searchConfig.json", kNavSearch);
        // Runs after both files are written and the bundle path is set, since the data is loaded
        // from there. The manager is reset so that nothing from an earlier test's configuration
        // stays in use.
        KXUpdateDataManager::updateLocalData();
        KXStrategyDataManager::reset();
        // Handed to the navigation and not deleted by the fixture; the pointer is for use only
        // while m_navigation lives.
        m_root = new KXStrategyBaseVC();
        m_navigation = std::make_unique<NavRecordingNavigation>(m_root);
    }
    void TearDown() override
    {
        // The screens go first, while the configuration they were opened with is still in place.
        // The path must then be restored before the reload, or later tests would keep working with
        // this test's templates.
        m_navigation.reset();
        fnd::Bundle::setPath(m_previousBundle);
        KXUpdateDataManager::updateLocalData();
        KXStrategyDataManager::reset();
    }
    // The assertion needs a function returning void and leaves just this function. SetUp goes on
    // after a failure, but googletest then skips the test body.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(m_bundle.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope at the end of this function, so the bytes
        // are written out before SetUp loads the data.
        file.write(bytes);
    }
    // What the move pushed, then back to the root alone.
    QString opened()
    {
        // Copied first because the counter is zeroed below. Without a push the top screen would be
        // the root, so "(nothing)" is answered from the count.
        const int pushes = m_navigation->pushes;
        const QString seen = pushes ? navDescribe(m_navigation->topViewController(), pushes, m_navigation->lastAnimated)
                                    : QStringLiteral("(nothing)");
        // Comes after the description, which reads notes inside the screen that is popped here.
        // Clearing the counter afterwards lets the next case start from the root with 0 pushes.
        m_navigation->popToRootViewControllerAnimated(false);
        m_navigation->pushes = 0;
        return seen;
    }

    testsupport::TempSandbox m_sandbox;
    // Removes the directory when the fixture is destroyed, which is after TearDown has pointed the
    // bundle elsewhere.
    QTemporaryDir m_bundle;
    QString m_previousBundle;
    KXStrategyBaseVC *m_root = nullptr;
    std::unique_ptr<NavRecordingNavigation> m_navigation;
};

// The flag picks the route: 2 takes nativeView, 0 takes the template named by nextTemplet, and 1
// or no flag takes the web page. A route whose field is empty or absent falls back to the web
// page, but a name or id that is given and leads nowhere opens nothing.
TEST_F(KXStrategyBaseVCTest, TheNextPageFollowsTheFlagOfTheScreensOwnTemplate)
{
    // The record's id is appended after a slash, so record 9 gives "/guide/page/9". Without an id
    // the address stays as it is, with no trailing slash.
    const QString web = QStringLiteral("http://127.0.0.1/guide/page");
    // No class is registered under this activity name; the case expects it to be translated to
    // VZFeedDetailVC.
    const QString post = QStringLiteral("com.mirevato.module.sns.topic.activity.TopicDetailActivity");
    const Record faction = navRecord("9", "晨曦王庭");
    const struct {
        const char *desc;
        QVariantMap own; // the current screen's template
        Record record;
        // Strings are given as QString("D") because a plain literal would be stored as a const
        // char pointer, which navCustom would show as "?".
        std::any customData;
        QString opened;
    } cases[] = {
        {"flag 2: the native screen with the record's id and name, no template; it shows itself",
         {{"flag", "2"}, {"nativeView", "NavTemplateScreen"}, {"webUrl", web}}, faction, QString("D"),
         "NavTemplateScreen|9|晨曦王庭|(none)|D|itself|1"},
        {"flag 2 naming the post detail: made with the post's id, handed the post, pushed animated",
         {{"flag", "2"}, {"nativeView", post}}, faction, navRecord("55", "帖子"),
         "VZFeedDetailVC|9|晨曦王庭|(none)|#55|animated|1"},
        {"flag 2, a class that takes nothing: plain, pushed animated",
         {{"flag", "2"}, {"nativeView", "NavPlainScreen"}},
         faction, QString("D"), "NavPlainScreen|-|-|-|-|animated|1"},
        {"flag 2, a class with only the class factory", {{"flag", "2"}, {"nativeView", "NavFactoryScreen"}}, faction,
         QString("D"), "NavFactoryScreen|9|晨曦王庭|(none)|D|animated|1"},
        {"flag 0: the next template's class with that template and the record's name",
         {{"flag", "0"}, {"nextTemplet", "20"}, {"webUrl", web}}, faction, QString("D"),
         "NavTemplateScreen|9|晨曦王庭|20|D|itself|1"},
        {"flag 1: the web page of the record, the address replacing the custom object",
         {{"flag", "1"}, {"webUrl", web}, {"nativeView", "NavTemplateScreen"}}, faction, QString("D"),
         "WebVC|-|-|-|" + web + "/9|animated|1"},
        {"no flag: the web page", {{"webUrl", web}}, faction, QString("D"), "WebVC|-|-|-|" + web + "/9|animated|1"},
        {"flag 2 without nativeView: the web page", {{"flag", "2"}, {"nativeView", ""}, {"webUrl", web}}, faction,
         QString("D"), "WebVC|-|-|-|" + web + "/9|animated|1"},
        {"flag 0 without nextTemplet: the web page", {{"flag", "0"}, {"webUrl", web}}, faction, QString("D"),
         "WebVC|-|-|-|" + web + "/9|animated|1"},
        {"no record: null id and title, the custom object still delivered",
         {{"flag", "2"}, {"nativeView", "NavTemplateScreen"}}, nullptr, QString("D"),
         "NavTemplateScreen|(null)|(null)|(none)|D|itself|1"},
        {"no record, a record handed over: the address takes its id", {{"flag", "1"}, {"webUrl", web}}, nullptr,
         navRecord("77", "专辑"), "WebVC|-|-|-|" + web + "/77|animated|1"},
        {"no record and nothing with an id: the base address", {{"flag", "1"}, {"webUrl", web}}, nullptr,
         QString("D"), "WebVC|-|-|-|" + web + "|animated|1"},
        {"an unregistered native class opens nothing", {{"flag", "2"}, {"nativeView", "NoSuchScreen"}}, faction,
         QString("D"), "(nothing)"},
        {"a next template the table lacks opens nothing", {{"flag", "0"}, {"nextTemplet", "99"}}, faction,
         QString("D"), "(nothing)"},
        {"a next template naming no class opens nothing", {{"flag", "0"}, {"nextTemplet", "21"}}, faction,
         QString("D"), "(nothing)"},
    };
    for (const auto &c : cases) {
        // One root serves all the rows: its template is replaced before each move, and opened()
        // takes the pushed screen off again.
        m_root->setViewData(navTemplate(c.own));
        m_root->goToNextPage(c.record, c.customData);
        EXPECT_EQ(opened(), c.opened) << c.desc;
    }
}

// The search entry is matched by the screen class behind the template's name, not by the name
// itself: AListViewThreeWithSearch finds s1, whose entry says AListViewThree. The new screen gets
// the entry as its template and the calling template as its custom object, hence "s1|T:31".
TEST_F(KXStrategyBaseVCTest, TheSearchScreenOfTheHandedTemplateGetsThatTemplate)
{
    const Record faction = navRecord("9", "晨曦王庭");
    // Templates of the calling screens, named as the file gives them.
    const Template subjects = navTemplate({{"id", "31"}, {"viewTempletName", "AListViewThreeWithSearch"}});
    // Leads to s2, whose class is registered but has no initialiser. Unlike the next-page move,
    // the search move then pushes nothing.
    const Template grid = navTemplate({{"id", "32"}, {"viewTempletName", "AGridViewFour"}});
    const Template rings = navTemplate({{"id", "33"}, {"viewTempletName", "AGameRingListView"}});
    // Leads to s4, so an entry is found but its class cannot be made; the wallpaper template below
    // fails one step earlier, with no entry at all.
    const Template dungeons = navTemplate({{"id", "34"}, {"viewTempletName", "AListViewFour"}});
    const Template wallpapers = navTemplate({{"id", "35"}, {"viewTempletName", "AGameWallPaperGridView"}});
    const struct {
        const char *desc;
        Record record;
        // The last row stores a null Template, so the any has a value of the right type and it is
        // the null pointer inside that must be handled; the row before it stores another type.
        std::any customData;
        QString opened;
    } cases[] = {
        {"the entry naming the same screen class: its search screen with the entry as template", faction, subjects,
         "NavSearchScreen|9|晨曦王庭|s1|T:31|animated|1"},
        {"no record", nullptr, subjects, "NavSearchScreen|(null)|(null)|s1|T:31|animated|1"},
        {"a search class with only the class factory", faction, rings, "NavFactoryScreen|9|晨曦王庭|s3|T:33|animated|1"},
        {"a search class with neither initialiser opens nothing", faction, grid, "(nothing)"},
        {"an unregistered search class opens nothing", faction, dungeons, "(nothing)"},
        {"no entry for the template opens nothing", faction, wallpapers, "(nothing)"},
        {"a custom object that is no template opens nothing", faction, QString("D"), "(nothing)"},
        {"no template opens nothing", faction, Template(), "(nothing)"},
    };
    for (const auto &c : cases) {
        // The root is given no template of its own in this test, so the entry has to come from the
        // handed one.
        m_root->gotoSeach(c.record, c.customData);
        EXPECT_EQ(opened(), c.opened) << c.desc;
    }
}

// A class's factories are kept once per name: a second one, an empty name
// or an empty factory changes nothing.
TEST_F(KXStrategyBaseVCTest, ClassFactoriesAreKeptOncePerName)
{
    // Two factories making different classes, so that the cast further down can tell which of them
    // was kept.
    const auto plain = [] { return std::make_unique<NavPlainScreen>(); };
    const auto web = [] { return std::make_unique<NavWebScreen>(); };
    // The table is the process's: a fresh name for each run of the test.
    static int runs = 0;
    // The counter is raised before use, so repeated runs in one process take NavControllerScreen1,
    // NavControllerScreen2 and so on; with a fixed name the first registration would be refused
    // from the second run on.
    const QString name = QStringLiteral("NavControllerScreen%1").arg(++runs);
    EXPECT_TRUE(KXViewTempleteProtocol::registerController(name, plain));
    EXPECT_FALSE(KXViewTempleteProtocol::registerController(name, web));
    EXPECT_FALSE(KXViewTempleteProtocol::registerController("", plain));
    EXPECT_FALSE(KXViewTempleteProtocol::registerController("NavOther", KXViewTempleteProtocol::Controller()));
    const KXViewTempleteProtocol::Controller made = KXViewTempleteProtocol::controller(name);
    // Fatal because the next line calls the factory, and an empty one must not be called.
    ASSERT_TRUE(made);
    EXPECT_NE(dynamic_cast<NavPlainScreen *>(made().get()), nullptr) << "the first one stays";
    // The refused empty factory must leave no entry behind under its name.
    EXPECT_FALSE(KXViewTempleteProtocol::controller("NavOther"));
    // The name was taken in SetUpTestSuite. Were this factory accepted, it would replace the
    // working one with one that returns null, and the cases of the other tests that expect
    // NavFactoryScreen would break.
    EXPECT_FALSE(KXViewTempleteProtocol::registerViewControllerWithID(
        "NavFactoryScreen", [](const QString &, const QString &, const Template &) { return nullptr; }));
    // The name was registered as a controller above, yet the lookup for factories taking id, title
    // and template must not find it.
    EXPECT_FALSE(KXViewTempleteProtocol::viewControllerWithID(name))
        << "the two kinds are apart";
}

// The other tests see "itself" from a screen's notes; this one calls the showing directly and
// checks what reaches the navigation.
TEST_F(KXStrategyBaseVCTest, AScreenShowsItselfOnTheOpenersNavigationAnimated)
{
    auto *screen = new NavTemplateScreen();
    screen->showFromViewController(m_root);
    // Compares the pointers, so it must be this very screen on top and not another of the same
    // class.
    EXPECT_EQ(m_navigation->topViewController(), screen);
    EXPECT_EQ(m_navigation->pushes, 1);
    EXPECT_TRUE(m_navigation->lastAnimated);
}

} // namespace
