/*
 * Exercises the saved-plan side of the model manager: storing, finding, deleting and re-reading a
 * list of plans kept in one property-list file. A test seeds that file through the manager or by
 * writing its bytes directly, acts through the shared manager, and then compares the answers, the
 * toast and the file itself. The manager is shared between tests while the sandbox folder is new
 * for each one, so the file carries the state. A neutral toast set beforehand makes it possible to
 * check that a step showed nothing.
 */
#include "herodb/model/ModelDataManager.h"

#include "core/KXCommons.h"
#include "core/KXSandbox.h"
#include "foundation/PropertyList.h"
#include "support/TempSandbox.h"
#include "ui/overlays/Toast.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace {

// Compared whole with the toast after a refused save, so a change of wording in the store has to
// be made here as well.
const QString kPlansTestFullToast = QStringLiteral("只能保存50个铭文方案");
const QString kPlansTestFailedToast = QStringLiteral("保存失败");
// Shown before each step, so a step that shows nothing leaves it in place.
const QString kPlansTestNoToast = QStringLiteral("no toast yet");

// The map sorts its keys as text, so "first" is not the lowest slot number: slots 3, 11 and 25
// give the value of "11".
QVariantMap plansTestPlan(const QString &title, const QString &identifier, QVariantMap data = {})
{
    // first() below needs at least one entry, so a plan built without slots gets one.
    if (data.isEmpty())
        data = {{"3", QStringLiteral("70")}};
    return {{"title", title},
            {"identifier", identifier},
            {"first", data.first()},
            {"data", data}};
}

// Numbering starts at 1, so "plan 7" with identifier "7" sits at index 6.
QVariantList plansTestNumbered(int count)
{
    QVariantList plans;
    for (int i = 1; i <= count; ++i)
        plans << plansTestPlan(QStringLiteral("plan %1").arg(i), QString::number(i));
    return plans;
}

// Every test starts on a fresh installation with no plan file, and the
// store is reached as the screens reach it.
class ModelDataManagerPlansTest : public ::testing::Test {
protected:
    // The toast is reached through static calls and outlives a single test, so it is set to a
    // known text here and dismissed afterwards.
    void SetUp() override { ui::Toast::showSuccess(kPlansTestNoToast); }
    void TearDown() override { ui::Toast::dismiss(); }

    static ModelDataManager &store() { return ModelDataManager::shareManager(); }
    QString planFile() const { return m_sandbox.root() + "/Library/Caches/userCache/inscription"; }
    // A missing or unreadable file also gives empty bytes. Two such reads compare equal, so a test
    // that relies on "unchanged" has to know first that the bytes are not empty.
    QByteArray planFileBytes() const
    {
        QFile file(planFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writePlanFile(const QByteArray &bytes) const
    {
        m_sandbox.writeFile("Library/Caches/userCache/inscription", bytes);
    }
    // Seeds the file without going through the store, in a format the caller picks. The ASSERT
    // leaves only this helper, not the calling test.
    void writePlans(const QVariantList &plans, fnd::PropertyList::Format format) const
    {
        const auto bytes = fnd::PropertyList::toData(plans, format);
        ASSERT_TRUE(bytes.has_value());
        writePlanFile(*bytes);
    }

    // GoogleTest builds a new fixture object for each test, so this member gives each one its own
    // root before SetUp runs.
    testsupport::TempSandbox m_sandbox;
};

TEST_F(ModelDataManagerPlansTest, AThreeSlotPlanRoundTripsThroughAnXmlFileInTheUserCache)
{
    // Checked before the first call to the store, so the folder that holds the file later must
    // have been made by it.
    ASSERT_FALSE(QFileInfo::exists(m_sandbox.root() + "/Library/Caches/userCache")) << "made when missing";
    EXPECT_TRUE(store().getSaveDatas().isEmpty());
    EXPECT_FALSE(store().getDataWithIdentifier("1").has_value()) << "an empty store";

    const QVariantMap plan = plansTestPlan("打野 一", "1", {{"3", "70"}, {"11", "1204"}, {"25", "3301"}});
    ASSERT_TRUE(store().saveData(plan));

    EXPECT_EQ(ui::Toast::status(), kPlansTestNoToast) << "the caller reports a success";
    EXPECT_EQ(fnd::PropertyList::detectFormat(planFileBytes()), fnd::PropertyList::Format::Xml);
    EXPECT_EQ(store().getSaveDatas(), QVariantList({plan}));
    const auto found = store().getDataWithIdentifier("1");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, plan);
    // Text order again: "11" and "25" come before "3".
    EXPECT_EQ(found->value("data").toMap().keys(), QStringList({"11", "25", "3"}));
    EXPECT_FALSE(store().getDataWithIdentifier("2").has_value());
    EXPECT_FALSE(store().getDataWithIdentifier("").has_value());
}

TEST_F(ModelDataManagerPlansTest, TheStoreTakesAFiftiethPlanAndThenOnlyAnEditedOne)
{
    // Written in one call, which leaves room for exactly one more plan.
    store().resaveAllDatasWithArray(plansTestNumbered(49));
    ASSERT_EQ(store().getSaveDatas().size(), 49);

    ASSERT_TRUE(store().saveData(plansTestPlan("plan 50", "50")));
    EXPECT_EQ(store().getSaveDatas().size(), ModelDataManager::MaxSavedPlans);
    EXPECT_EQ(ui::Toast::status(), kPlansTestNoToast);

    // Kept to show that the refusal comes before any writing, not that the same list is written
    // again.
    const QByteArray full = planFileBytes();
    EXPECT_FALSE(store().saveData(plansTestPlan("plan 51", "51")));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Info);
    EXPECT_EQ(ui::Toast::status(), kPlansTestFullToast);
    EXPECT_EQ(planFileBytes(), full) << "a full store is not written";

    // The simulator saves an edited plan by deleting its old version first.
    ui::Toast::showSuccess(kPlansTestNoToast);
    const QVariantMap edited = plansTestPlan("plan 7", "7", {{"9", "2001"}});
    // Only the title is given, and that is enough to find the plan. The count drops from 50 to 49,
    // so the save that follows fits under the limit.
    store().deleteSaveData({{"title", "plan 7"}});
    ASSERT_TRUE(store().saveData(edited));
    EXPECT_EQ(ui::Toast::status(), kPlansTestNoToast);
    const QVariantList plans = store().getSaveDatas();
    ASSERT_EQ(plans.size(), ModelDataManager::MaxSavedPlans);
    EXPECT_EQ(plans.last().toMap(), edited) << "an edited plan moves to the end";
    // Index 6 held "plan 7" until the deletion moved the later plans up by one.
    EXPECT_EQ(plans.at(6).toMap().value("title"), QVariant("plan 8"));
    EXPECT_EQ(store().getDataWithIdentifier("7"), edited);
}

TEST_F(ModelDataManagerPlansTest, ARefusedSaveLeavesTheOldFileWhole)
{
    // A property list has no null and no point type, so these two plans cannot be written: one
    // fails deep inside the slots, the other at the top level.
    QVariantMap nullSlot = plansTestPlan("b", "2");
    nullSlot["data"] = QVariantMap{{"3", "70"}, {"4", QVariant()}};
    QVariantMap pointTitle = plansTestPlan("c", "3");
    pointTitle["title"] = QPoint(1, 2);
    // An empty plan is refused without a word, while a plan that cannot be written is refused with
    // the failure toast.
    const struct {
        const char *desc;
        QVariantMap plan;
        QString toast;
    } cases[] = {
        {"none", {}, kPlansTestNoToast},
        {"a null in the slots", nullSlot, kPlansTestFailedToast},
        {"a point for a title", pointTitle, kPlansTestFailedToast},
    };
    const QVariantList before = {plansTestPlan("a", "1")};
    store().resaveAllDatasWithArray(before);
    const QByteArray bytes = planFileBytes();
    // Without this, a file that was never written would pass the byte comparison below.
    ASSERT_FALSE(bytes.isEmpty());
    for (const auto &c : cases) {
        // The toast of the previous case would otherwise still be there and could pass for the one
        // expected now.
        ui::Toast::showSuccess(kPlansTestNoToast);
        EXPECT_FALSE(store().saveData(c.plan)) << c.desc;
        EXPECT_EQ(ui::Toast::status(), c.toast) << c.desc;
        EXPECT_EQ(planFileBytes(), bytes) << c.desc;
        EXPECT_EQ(store().getSaveDatas(), before) << c.desc;
    }
}

TEST_F(ModelDataManagerPlansTest, DeletingRemovesTheLastPlanOfThatTitleAndAlwaysRewrites)
{
    // Two plans share the title "a" and differ in identifier, which shows which of them a deletion
    // takes.
    const QVariantMap a1 = plansTestPlan("a", "1"), b = plansTestPlan("b", "2"), a3 = plansTestPlan("a", "3");
    const struct {
        const char *desc;
        QString title;
        QVariantList want;
    } cases[] = {
        {"an unknown title", "z", {a1, b, a3}},
        {"a title with a trailing space", "b ", {a1, b, a3}},
        {"a title in another case", "B", {a1, b, a3}},
        {"a known title", "b", {a1, a3}},
        {"a title held twice", "a", {a1, b}},
    };
    // The three plans are written afresh for each case, so deletions do not add up.
    for (const auto &c : cases) {
        // Written in the other format, so the rewrite shows in the file.
        writePlans({a1, b, a3}, fnd::PropertyList::Format::Binary);
        // No plan has this identifier, yet the known titles are still deleted: the title alone
        // decides.
        store().deleteSaveData({{"title", c.title}, {"identifier", "ignored"}});
        EXPECT_EQ(fnd::PropertyList::detectFormat(planFileBytes()), fnd::PropertyList::Format::Xml)
            << c.desc << ": the file is rewritten";
        // For the title "a", the list a1, b, a3 becomes a1, b: the later of the two goes.
        EXPECT_EQ(store().getSaveDatas(), c.want) << c.desc;
    }

    store().resaveAllDatasWithArray({b});
    store().deleteSaveData(b);
    EXPECT_TRUE(QFileInfo::exists(planFile()));
    // The file stays and holds an empty array; it is not removed with its last plan.
    EXPECT_EQ(fnd::PropertyList::readFile(planFile()), QVariant(QVariantList())) << "the last plan leaves an empty array";
}

TEST_F(ModelDataManagerPlansTest, TitlesAreTakenExactly)
{
    EXPECT_FALSE(store().isSaveTitleHasBeenUsed("打野")) << "an empty store";
    store().resaveAllDatasWithArray({plansTestPlan("Mid", "1"), plansTestPlan("打野", "2")});
    // Blanks and letter case count, and an empty title is not in use.
    const struct {
        const char *title;
        bool used;
    } cases[] = {
        {"打野", true}, {"Mid", true}, {"打野 ", false}, {" Mid", false}, {"mid", false}, {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store().isSaveTitleHasBeenUsed(c.title), c.used) << '"' << c.title << '"';
}

TEST_F(ModelDataManagerPlansTest, AFileNoPropertyListOrNoArrayHoldsNoPlans)
{
    // The first three contents cannot be parsed; the last two are valid property lists whose root
    // is no array. Both kinds must read as an empty store and must not block the next save.
    const struct {
        const char *desc;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"not a property list", "title=plan 1"},
        {"cut off", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict><key>title"},
        {"a dictionary at the root", *fnd::PropertyList::toData(plansTestPlan("a", "1"), fnd::PropertyList::Format::Xml)},
        {"a text at the root", *fnd::PropertyList::toData(QString("a"), fnd::PropertyList::Format::Xml)},
    };
    const QVariantMap plan = plansTestPlan("a", "1");
    for (const auto &c : cases) {
        // Replaces the plan that the previous round saved, so each case starts from its own bytes.
        writePlanFile(c.bytes);
        EXPECT_TRUE(store().getSaveDatas().isEmpty()) << c.desc;
        EXPECT_FALSE(store().isSaveTitleHasBeenUsed("a")) << c.desc;
        EXPECT_FALSE(store().getDataWithIdentifier("1").has_value()) << c.desc;
        EXPECT_TRUE(store().saveData(plan)) << c.desc << ": a save starts the file over";
        EXPECT_EQ(store().getSaveDatas(), QVariantList({plan})) << c.desc;
    }
}

TEST_F(ModelDataManagerPlansTest, SavedPlansSurviveClearingTheCaches)
{
    const QVariantMap plan = plansTestPlan("a", "1");
    ASSERT_TRUE(store().saveData(plan));
    // A neighbour of the plan file in the same folder. Its disappearance at the end shows that the
    // clearing did delete something and spared the plans on purpose.
    m_sandbox.writeFile("Library/Caches/userCache/urlCache/a.data", "x");

    KXCommons::clearCache();
    EXPECT_EQ(store().getSaveDatas(), QVariantList({plan})) << "KXCommons::clearCache";
    KXSandbox::clearUserCache();
    EXPECT_EQ(store().getSaveDatas(), QVariantList({plan})) << "KXSandbox::clearUserCache";
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.root() + "/Library/Caches/userCache/urlCache"));
}

} // namespace
