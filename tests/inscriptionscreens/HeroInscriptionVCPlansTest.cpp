// Saving and reopening plans against the sandbox's real plan file: the
// identifiers, the name alert's refusals and limit, the store's limit and a
// failed write, and how a page refills when it shows again.
#include "InscriptionFixture.h"

#include "../core/QStringPrinter.h"

#include "inscription/HeroInscriptionSaveListVC.h"
#include "inscription/HeroInscriptionVC.h"

#include "widgets/CusAlertView.h"

#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class HeroInscriptionVCPlansTest : public inscriptiontest::Screens<ThemeFixture> {
protected:
    CusAlertView *nameAlert() const { return onWindow<CusAlertView>(); }
    // Types the name into the open alert and confirms; true when the alert went.
    bool saveAs(HeroInscriptionVC *page, const QString &name)
    {
        // An alert still open after a refusal is used again, so one alert can be tried with
        // several names; only without one does the page open a new alert.
        if (!nameAlert())
            page->saveData();
        CusAlertView *alert = nameAlert();
        if (!alert)
            return false;
        alert->textField()->setText(name);
        ui::test::tap(alert->OKBtn());
        ui::test::runFor(10);
        // The alert counts as gone when the window no longer yields one, or when the one found has
        // already been taken out of its superview.
        return nameAlert() == nullptr || nameAlert()->superview() == nullptr;
    }
    static QString plansFile() { return KXCommons::getLibraryOtherFilePathByFileName("inscription"); }
    // Way 1 fills only the given slot. The index counts from 0 while the stored slot keys count
    // from 1, so blueIndex 0 is saved under "1".
    void place(HeroInscriptionVC *page, const QString &id, int blueIndex)
    {
        page->UpdataDataWithChoiceWay(1, inscriptiontest::record(id), page->blueButtons().at(blueIndex),
                                      page->blueButtons());
    }
    // Also works with no alert open, when only the clean-up runs. The wait comes before the
    // deletion so that a hidden alert has left the window by then.
    static void closeAlert()
    {
        if (CusAlertView *alert = ui::test::findViewOfType<CusAlertView>(KXThemeWindow::shareInstance()))
            alert->hide();
        ui::test::runFor(10);
        ui::View::deleteUnclaimedViews();
    }
};

} // namespace

TEST_F(HeroInscriptionVCPlansTest, IdentifiersStartAtFiftyThenTakeTheSmallestFreeNumber)
{
    auto *first = push(new HeroInscriptionVC());
    place(first, "101", 0);
    ui::test::tap(first->blueButtons().at(0)); // a tap marks the page modified
    closeAlert();
    ASSERT_TRUE(saveAs(first, "甲"));
    EXPECT_EQ(ui::Toast::status(), "保存成功");
    EXPECT_FALSE(first->isModified());
    EXPECT_EQ(first->identifier(), "50");
    EXPECT_EQ(first->firstInsription(), "101");
    // Each name is saved from a page of its own, because a page that has saved keeps its
    // identifier and would replace its plan instead of adding one.
    for (const char *name : {"乙", "丙"})
        ASSERT_TRUE(saveAs(push(new HeroInscriptionVC()), name));
    // With an empty store the first plan got 50. After that the search starts at 0: 0 is free for
    // the second plan, and 1 is the smallest left for the third.
    EXPECT_EQ(inscriptiontest::titles(store().getSaveDatas()), "甲#50,乙#0,丙#1");
    store().deleteSaveData(inscriptiontest::plan("乙", "0"));
    ASSERT_TRUE(saveAs(push(new HeroInscriptionVC()), "丁"));
    // The new plan takes over the freed number but not the old position: it is appended at the
    // end.
    EXPECT_EQ(inscriptiontest::titles(store().getSaveDatas()), "甲#50,丙#1,丁#0") << "\"0\" free again";

    const QVariantMap stored = *store().getDataWithIdentifier("50");
    EXPECT_EQ(stored.value("first").toString(), "101");
    EXPECT_EQ(stored.value("data").toMap(), (QVariantMap{{"1", "101"}}));
    const QVariantMap empty = *store().getDataWithIdentifier("1");
    EXPECT_EQ(empty.value("data").toMap(), QVariantMap()) << "an empty page saves {}";
    EXPECT_EQ(empty.value("first").toString(), "");
}

TEST_F(HeroInscriptionVCPlansTest, RefusedNamesKeepTheAlertAndTheFile)
{
    // Gives the second case a name to collide with and the file some bytes to compare against.
    store().saveData(inscriptiontest::plan("旧", "0"));
    const QByteArray before = [] {
        QFile f(plansFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    auto *page = push(new HeroInscriptionVC());
    struct Case {
        QString name, toast;
    } const cases[] = {{"", "名字不能为空"}, {"旧", "方案名称已存在"}};
    // Both cases run in one alert: the first call opens it, the refusal leaves it up, and the
    // second call types into it again.
    for (const Case &c : cases) {
        EXPECT_FALSE(saveAs(page, c.name)) << c.toast.toStdString();
        EXPECT_EQ(ui::Toast::status(), c.toast);
        // The raw bytes are compared, not the parsed plans, so a rewrite that changed only the
        // formatting would fail too.
        QFile f(plansFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << c.toast.toStdString() << ": the file unchanged";
        EXPECT_EQ(page->identifier(), "") << c.toast.toStdString();
    }
    // A 21st character goes as soon as nothing is being composed.
    CusAlertView *alert = nameAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->textField()->placeholder(), "我的方案");
    // Nineteen characters leave room for exactly one more under the limit of 20.
    alert->textField()->setText(QString(19, QChar(u'名')));
    QLineEdit *editor = alert->textField()->editor();
    // The composed text goes in at the cursor, so the cursor has to stand after the last
    // character.
    editor->setCursorPosition(19);
    // This event carries only preedit text. The field counts it, 19 + 2 = 21, but must not cut it,
    // since that would disturb the input method in mid-word.
    QInputMethodEvent composing("ab", {});
    QApplication::sendEvent(editor, &composing);
    EXPECT_EQ(alert->textField()->text().size(), 21) << "no cut while composing";
    // An empty preedit with a commit string ends the composition. The 21 characters are then cut
    // to 20, which keeps the "a" and drops the "b".
    QInputMethodEvent committed("", {});
    committed.setCommitString("ab");
    QApplication::sendEvent(editor, &committed);
    EXPECT_EQ(alert->textField()->text(), QString(19, QChar(u'名')) + "a");
    closeAlert();
}

TEST_F(HeroInscriptionVCPlansTest, WithFiftyStoredANewPageIsRefusedAndAnOpenedPlanStillSaves)
{
    QVariantList fifty;
    // The identifiers run from 0 to 49, so the store is exactly at its limit.
    for (int i = 0; i < 50; ++i)
        fifty.append(inscriptiontest::plan(QString("方案%1").arg(i), QString::number(i)));
    store().resaveAllDatasWithArray(fifty);
    auto *fresh = push(new HeroInscriptionVC());
    EXPECT_FALSE(saveAs(fresh, "新"));
    EXPECT_EQ(ui::Toast::status(), "只能保存50个铭文方案");
    EXPECT_EQ(fresh->identifier(), "") << "left without an identifier again";
    closeAlert();

    // The page takes identifier 7 from the plan it is given. Saving then replaces that entry, so
    // the limit does not apply and the count stays 50.
    auto *opened = push(new HeroInscriptionVC(fifty.at(7).toMap()));
    EXPECT_EQ(opened->identifier(), "7");
    place(opened, "102", 2);
    ASSERT_TRUE(saveAs(opened, "改名"));
    const QVariantList plans = store().getSaveDatas();
    EXPECT_EQ(plans.size(), 50);
    EXPECT_EQ(store().getDataWithIdentifier("7")->value("title").toString(), "改名") << "replaced, renamed";
    // Renaming releases the old title, so another plan could use it again.
    EXPECT_FALSE(store().isSaveTitleHasBeenUsed("方案7"));
}

// Unwritable even for the superuser: a folder where the plan file goes.
TEST_F(HeroInscriptionVCPlansTest, AnUnwritablePlanFileShowsSaveFailedAndKeepsThePage)
{
    // The directory has a child, so it can neither be opened for writing as a file nor be replaced
    // by renaming a file over it.
    ASSERT_TRUE(QDir().mkpath(plansFile() + "/blocked"));
    auto *page = push(new HeroInscriptionVC());
    place(page, "101", 0);
    EXPECT_FALSE(saveAs(page, "新")) << "the alert stays";
    EXPECT_EQ(ui::Toast::status(), "保存失败");
    // The identifier a save would assign must not stay behind after a failure, or the page would
    // pass for one whose plan is stored.
    EXPECT_EQ(page->identifier(), "") << "no identifier, as before";
    EXPECT_EQ(page->totalDegree()->text(), "5") << "the page as before";
    EXPECT_TRUE(QFileInfo(plansFile()).isDir());
    closeAlert();
}

// The sound form of two gaps the plans' rules leave: a second save from one
// screen replaces the plan its first save stored (one identifier, one plan),
// and a refill first empties the slots the stored plan does not name.
TEST_F(HeroInscriptionVCPlansTest, ASecondSaveReplacesTheFirstAndARefillEmptiesUnnamedSlots)
{
    auto *page = push(new HeroInscriptionVC());
    place(page, "101", 0);
    ASSERT_TRUE(saveAs(page, "一"));
    place(page, "103", 1);
    ASSERT_TRUE(saveAs(page, "二")) << "a new name for the same plan";
    EXPECT_EQ(inscriptiontest::titles(store().getSaveDatas()), "二#50");
    // The check for used names has to leave out the plan being saved; otherwise saving again
    // without renaming would be refused as a duplicate.
    ASSERT_TRUE(saveAs(page, "二")) << "its own name again";
    EXPECT_EQ(store().getSaveDatas().size(), 1);
    EXPECT_EQ(store().getDataWithIdentifier("50")->value("data").toMap(),
              (QVariantMap{{"1", "101"}, {"2", "103"}}));

    // Back from the list the page refills from the store: the unsaved third
    // inscription goes with its slot.
    place(page, "102", 5);
    // The levels add up: 5 for 101, 5 for 103 and 4 for 102. Once the unsaved 102 is dropped, 10
    // remain.
    EXPECT_EQ(page->totalDegree()->text(), "14");
    // Pushing and popping without animation makes the page disappear and show again, which is what
    // starts the refill.
    navigation->pushViewController(new HeroInscriptionSaveListVC(), false);
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(10);
    EXPECT_EQ(page->totalDegree()->text(), "10");
    EXPECT_EQ(HeroInscriptionVC::inscriptionOf(page->blueButtons().at(5)), nullptr) << "emptied before refilling";
    EXPECT_EQ(HeroInscriptionVC::inscriptionOf(page->blueButtons().at(1))->id, "103");
    EXPECT_EQ(page->generalAllKeys().join('\n'), "物理攻击\n暴击几率");
    // Values and names are matched by line, so both lists must keep the same order.
    EXPECT_EQ(page->generalAllValues().join('\n'), "10.6\nx1") << "the first text decides the unit";
}

TEST_F(HeroInscriptionVCPlansTest, AnOpenedPlanFillsItsSlotsSkipsUnknownIdsAndEmptiesOnceDeleted)
{
    // Slot keys run through the colours in tens: 1 to 10 blue, 11 to 20 green, 21 to 30 red. So
    // "21" is red index 0, "12" green index 1 and "4" blue index 3.
    const QVariantMap stored =
        inscriptiontest::plan("存", "3", {{"21", "301"}, {"12", "201"}, {"4", "999"}}, "201");
    store().saveData(stored);
    auto *page = push(new HeroInscriptionVC(stored));
    // The page keeps the plan as it was given, including the entry for 999 that it cannot place.
    EXPECT_EQ(page->saveDic(), stored);
    EXPECT_EQ(HeroInscriptionVC::inscriptionOf(page->redButtons().at(0))->id, "301");
    EXPECT_EQ(HeroInscriptionVC::inscriptionOf(page->greenButtons().at(1))->id, "201");
    EXPECT_EQ(HeroInscriptionVC::inscriptionOf(page->blueButtons().at(3)), nullptr) << "an id the pack lacks";
    // Only 301 and 201 count towards the total; the unknown id adds nothing.
    EXPECT_EQ(page->totalDegree()->text(), "8");
    EXPECT_TRUE(page->resetButton()->isEnabled());
    EXPECT_EQ(page->adventureAttributeNameLabel()->text(), "生命值");

    // The plan is removed from the store behind the page's back. The page notices only when it
    // shows again and finds nothing under its identifier.
    store().deleteSaveData(stored);
    navigation->pushViewController(new HeroInscriptionSaveListVC(), false);
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(10);
    EXPECT_EQ(page->totalDegree()->text(), "0") << "the plan went: an empty page";
    EXPECT_EQ(HeroInscriptionVC::inscriptionOf(page->redButtons().at(0)), nullptr);
    EXPECT_FALSE(page->resetButton()->isEnabled());
}
