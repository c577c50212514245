// The chapter list: which data file a template names for a page, its
// segment bar as the list's header and the bar's items, the segment a tap
// shows (the last list past the end, nothing without lists), and a tap on an
// entry opening its next page with the entry's id and name.
#include "EditionPageFixture.h"

#include "guide/editions/EditionSegmentItem.h"
#include "guide/editions/VZChapterListCell.h"
#include "guide/editions/VZChapterListVC.h"

#include "core/KXModelTableViewController.h"
#include "core/QStringPrinter.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/OutlineLabel.h"
#include "widgets/KXScrollSegment.h"

#include <QStringList>

namespace {

// Builds the JSON a chapter page reads: the segment titles in catalog and, in listData, one array
// of entries for each segment.
QByteArray chapterFile(const QStringList &catalog, const QList<QStringList> &lists)
{
    QJsonArray listData;
    // The counter runs on across the lists, so ids don't repeat: with lists of two and one, the
    // entry of the second list gets "3", which the tap test relies on.
    int id = 1;
    for (const QStringList &names : lists) {
        QJsonArray entries;
        for (const QString &name : names)
            entries.append(QJsonObject{{"id", QString::number(id++)}, {"name", name}});
        // Appended as one element, which keeps listData an array of arrays.
        listData.append(entries);
    }
    return QJsonDocument(QJsonObject{{"catalog", QJsonArray::fromStringList(catalog)}, {"listData", listData}})
        .toJson();
}

class VZChapterListVCTest : public EditionPageFixture {
protected:
    // Reads the names from the cells and not from the data, so it checks what the list really
    // shows. It may leave the table scrolled.
    static QStringList shownNames(VZChapterListVC *page)
    {
        QStringList names;
        ui::TableView *table = page->tableController()->tableView();
        for (int r = 0; r < table->numberOfRows(0); ++r) {
            auto *cell = dynamic_cast<VZChapterListCell *>(table->cellForRow(ui::IndexPath::forRow(r, 0)));
            if (!cell) {
                // A row out of view has no cell yet. Scrolling without animation followed by a
                // layout pass creates it at once.
                table->scrollToRow(ui::IndexPath::forRow(r, 0), ui::TableViewScrollPosition::Top, false);
                table->layoutIfNeeded();
                cell = dynamic_cast<VZChapterListCell *>(table->cellForRow(ui::IndexPath::forRow(r, 0)));
            }
            // A text takes the place of a cell that can't be had, so the result still has one
            // entry per row and the comparison shows where it failed.
            names << (cell ? cell->nameLBl()->text() : QStringLiteral("(no cell)"));
        }
        return names;
    }
    // Taps the bar's item and waits until the bar reports that index. A tap on the segment already
    // selected meets the condition from the start.
    static void tapSegment(VZChapterListVC *page, int index)
    {
        ui::test::tap(page->segment()->btnsArray().at(size_t(index)));
        // A tap inside the scrolling list reaches the bar once the list lets it through.
        EXPECT_TRUE(ui::test::runUntil([&] { return page->segment()->selectedIndex() == quint64(index); }, 4000));
        // Lays out the rows of the new segment before the caller reads or taps them.
        page->tableController()->tableView()->layoutIfNeeded();
    }
};

} // namespace

TEST(VZChapterListVCFileTest, APerPageTemplateNamesThePagesFileAndOnlySafeIdsNameOne)
{
    // The id is put in only under flag "1", as plain text and for the first %@ alone, so a %d
    // stays. An empty id, or one with a slash or made of dots, gives an empty name.
    const struct {
        const char *desc;
        QString path, flag, id, expected;
    } cases[] = {
        {"flag 1 puts the page's id in place of %@", "chapter/%@.json", "1", "12", "chapter/12.json"},
        {"another flag reads the path itself", "chapter/%@.json", "0", "12", "chapter/%@.json"},
        {"no flag reads the path itself", "chapter/%@.json", "", "12", "chapter/%@.json"},
        {"only the first placeholder is the page's", "c/%@/%@.json", "1", "7", "c/7/%@.json"},
        {"other format marks stay as they are", "c/%d-%@.json", "1", "7", "c/%d-7.json"},
        {"a path without a placeholder is the path", "chapter/all.json", "1", "12", "chapter/all.json"},
        {"an empty id names no file", "chapter/%@.json", "1", "", ""},
        {"an id leaving the folder names no file", "chapter/%@.json", "1", "../config/x", ""},
        {"an id with a slash names no file", "chapter/%@.json", "1", "a/b", ""},
        {"an id of dots names no file", "chapter/%@.json", "1", "..", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VZChapterListVC::dataFileName(c.path, c.flag, c.id), c.expected) << c.desc;
}

TEST_F(VZChapterListVCTest, TheBundlesChapterPageShowsItsGroupsOverTheFirstGroupsEntries)
{
    // No pack is written here, so the page reads the bundle's own chapter data.
    auto *page = openPage<VZChapterListVC>("30", "12", "章节");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "章节");
    ui::View *header = page->tableController()->tableView()->tableHeaderView();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->frame(), ui::Rect(0, 0, 375, 50)) << "the header scrolls with the list";
    // The bar sits inside the table's header and fills it.
    EXPECT_EQ(page->segment()->superview(), header);
    EXPECT_EQ(page->segment()->frame(), ui::Rect(0, 0, 375, 50));
    ASSERT_EQ(page->segment()->btnsArray().size(), 3u);
    QStringList titles;
    for (ui::View *item : page->segment()->btnsArray()) {
        EXPECT_DOUBLE_EQ(item->frame().width(), EditionSegmentItem::Width);
        auto *image = qobject_cast<ui::ImageView *>(item->viewWithTag(EditionSegmentItem::ImageTag));
        auto *label = qobject_cast<ui::OutlineLabel *>(item->viewWithTag(EditionSegmentItem::LabelTag));
        ASSERT_TRUE(image && label);
        // Picture and title share one frame, the text over the picture; 12 above and below 26 make
        // up the bar's height of 50.
        EXPECT_EQ(image->frame(), ui::Rect(12, 12, 52, 26));
        EXPECT_EQ(label->frame(), ui::Rect(12, 12, 52, 26));
        titles << label->text();
    }
    EXPECT_EQ(titles, QStringList({"序章", "风起", "雷鸣"}));
    EXPECT_EQ(shownNames(page), QStringList({"初入晨曦城", "城门守卫", "废弃哨塔"}));
    // Index 2 is the third title, 雷鸣, and its group has four entries where the first has three.
    tapSegment(page, 2);
    EXPECT_EQ(shownNames(page), QStringList({"雷鸣峡谷", "天穹之巅", "最终试炼", "余烬"}));
}

TEST_F(VZChapterListVCTest, ThePagesIdChoosesItsFileOnlyForAPerPageTemplate)
{
    // Both templates name the same path and differ in their flag. A file literally called %@.json
    // lets the flag 0 case find something, and config/x.json would show its entry if an id could
    // lead out of the chapter folder.
    writePack({pageTemplate("30", "AListViewTwo", "guide/chapter/%@.json", "1"),
               pageTemplate("33", "AGridViewOne", "guide/chapter/%@.json", "0")},
              {{"chapter/12.json", chapterFile({"十二"}, {{"第十二页"}})},
               {"chapter/%@.json", chapterFile({"原名"}, {{"原名的页"}})},
               {"config/x.json", chapterFile({"外面"}, {{"不该读到"}})}});
    const struct {
        const char *desc;
        QString templateId, pageId;
        QStringList names;
    } cases[] = {
        {"flag 1, page 12", "30", "12", {"第十二页"}},
        {"flag 0 reads the path itself", "33", "12", {"原名的页"}},
        {"a page without its file", "30", "13", {}},
        {"an id that leaves the folder reads nothing", "30", "../config/x", {}},
    };
    for (const auto &c : cases) {
        auto *page = openPage<VZChapterListVC>(c.templateId, c.pageId, "章节");
        ASSERT_NE(page, nullptr) << c.desc;
        // An empty list means that no file was read; the page itself must open all the same.
        EXPECT_EQ(shownNames(page), c.names) << c.desc;
    }
}

TEST_F(VZChapterListVCTest, SegmentsPastTheListsShowTheLastAndNoListsShowNothing)
{
    // Three titles over two lists, and three titles over none: the number of segments comes from
    // the titles, not from the lists.
    writePack({pageTemplate("30", "AListViewTwo", "guide/two.json"),
               pageTemplate("33", "AListViewTwo", "guide/none.json")},
              {{"two.json", chapterFile({"甲", "乙", "丙"}, {{"甲一", "甲二"}, {"乙一"}})},
               {"none.json", chapterFile({"甲", "乙", "丙"}, {})}});
    auto *page = openPage<VZChapterListVC>("30", "1", "章节");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(shownNames(page), QStringList({"甲一", "甲二"}));
    // Index 2 has no list of its own, so the last one, index 1, is used.
    tapSegment(page, 2);
    EXPECT_EQ(shownNames(page), QStringList({"乙一"})) << "the third title shows the second list";

    page = openPage<VZChapterListVC>("33", "1", "章节");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->segment()->btnsArray().size(), 3u) << "three titles, three items";
    // Segment 0 comes last, so that the taps keep moving the selection instead of starting on the
    // segment shown first.
    for (int i : {1, 2, 0}) {
        tapSegment(page, i);
        EXPECT_EQ(page->tableController()->tableView()->numberOfRows(0), 0) << "segment " << i;
    }
}

TEST_F(VZChapterListVCTest, ATappedEntryOpensItsNextPageWithItsIdAndName)
{
    writePack({pageTemplate("30", "AListViewTwo", "guide/two.json")},
              {{"two.json", chapterFile({"甲", "乙"}, {{"甲一", "甲二"}, {"乙一"}})}});
    auto *page = openPage<VZChapterListVC>("30", "1", "章节");
    ASSERT_NE(page, nullptr);
    // Goes to the second segment first, so that an entry taken from the wrong list would be
    // noticed.
    tapSegment(page, 1);
    ui::TableView *table = page->tableController()->tableView();
    ui::TableViewCell *cell = table->cellForRow(ui::IndexPath::forRow(0, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_DOUBLE_EQ(cell->frame().height(), VZChapterListCell::Height);
    ui::test::tap(cell);
    // The page the tap opened; its notes carry what the list passed on.
    NavTemplateScreen *next = nextPage();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->notes.id, "3") << "the entry's own id";
    EXPECT_EQ(next->notes.title, "乙一");
    // The pointer form of any_cast gives null if the value is empty or of another type, so the
    // check below accepts both no value and a null content.
    const auto *custom = std::any_cast<std::shared_ptr<KBaseContent>>(&next->notes.customData);
    EXPECT_FALSE(custom && *custom) << "no custom data";
}

TEST_F(VZChapterListVCTest, AMissingOrDamagedFileGivesNoSegmentsAndNoRows)
{
    // One template names a file the pack lacks, the other a file whose JSON breaks off; both must
    // give an empty page and not a failure to open.
    writePack({pageTemplate("30", "AListViewTwo", "guide/missing.json"),
               pageTemplate("33", "AListViewTwo", "guide/broken.json")},
              {{"broken.json", "[1, 2"}});
    for (const QString id : {"30", "33"}) {
        auto *page = openPage<VZChapterListVC>(id, "1", "章节");
        ASSERT_NE(page, nullptr) << id.toStdString();
        EXPECT_TRUE(page->segment()->btnsArray().empty()) << id.toStdString();
        EXPECT_EQ(page->tableController()->tableView()->numberOfRows(0), 0) << id.toStdString();
    }
}
