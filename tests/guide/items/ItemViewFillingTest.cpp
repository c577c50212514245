// What the item views show of a record: which picture of a post stands for
// it, the titles with their empty values, the album's picture, and records
// of another kind.
#include "ItemViewFixture.h"

#include "guide/items/Album_Adapter08.h"
#include "guide/items/G1_Adapter01.h"
#include "guide/items/G1_Adapter02.h"
#include "guide/items/G1_Adapter03.h"
#include "guide/items/L1_Adapter01.h"
#include "guide/items/TitleButtonItemView.h"
#include "guide/model/PLMFactionListData.h"

#include "core/BaseLabel.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"

#include <QStringList>

namespace {

// The designed views' picture and title, whichever class.
struct ItemShown {
    // Both pointers stay null when the view is not one of the designed classes.
    ui::ImageView *picture = nullptr;
    ui::Label *title = nullptr;
};

// Reaches the picture and title of a designed view through its concrete class, trying the four in
// turn. A class added to kDesignedItems needs its own branch here, otherwise the tests get null
// pointers.
ItemShown itemShown(ui::View *view)
{
    if (auto *v = dynamic_cast<G1_Adapter01 *>(view))
        return {v->imgView(), v->titleLbl()};
    if (auto *v = dynamic_cast<G1_Adapter02 *>(view))
        return {v->imgView(), v->titleLbl()};
    if (auto *v = dynamic_cast<G1_Adapter03 *>(view))
        return {v->imgView(), v->titleLbl()};
    if (auto *v = dynamic_cast<L1_Adapter01 *>(view))
        return {v->imgView(), v->titleLbl()};
    return {};
}

// The first three are judged by the grid column of the table below and L1_Adapter01 by the list
// column.
const char *const kDesignedItems[] = {"G1_Adapter01", "G1_Adapter02", "G1_Adapter03", "L1_Adapter01"};

class ItemViewFillingTest : public ItemViewFixture {
protected:
    // A post's JSON with the pictures of the named roles ("video", "cover",
    // "image", "record image": an image given as a picture record).
    QByteArray postJson(const QStringList &roles)
    {
        // Each role adds the field it stands for, with a picture address that carries the role's
        // name. The requests seen by the server then tell which field a view read. "cover2" and
        // "image2" stand second in their arrays, so a view that took the wrong element would show
        // up under another name.
        QJsonObject object{{"title", "一篇"}};
        if (roles.contains("video"))
            object.insert("videos", QJsonArray{QJsonObject{{"image_url", picture("video")}}});
        if (roles.contains("cover"))
            object.insert("recommend_covers", QJsonArray{picture("cover"), picture("cover2")});
        if (roles.contains("image"))
            object.insert("image_urls", QJsonArray{picture("image"), picture("image2")});
        // Writes the same key as "image", and insert() replaces an existing value, so a case
        // should name one of the two and not both.
        if (roles.contains("record image"))
            object.insert("image_urls", QJsonArray{QJsonObject{{"url", picture("record image")}}});
        return QJsonDocument(object).toJson();
    }
};

} // namespace

TEST_F(ItemViewFillingTest, APostShowsItsVideoElseItsCoverElseItsImage)
{
    // The rows take the sources away one at a time. With covers and images the grid items show the
    // cover and the list item the image. With covers alone the grid items still have a picture,
    // but the list item falls back to the placeholder.
    const struct {
        const char *desc;
        QStringList roles;
        const char *grid;  // what the grid items show; "" the placeholder
        const char *list;  // what the list item shows, which skips the covers
    } cases[] = {
        {"a video among covers and images", {"video", "cover", "image"}, "video", "video"},
        {"covers and images", {"cover", "image"}, "cover", "image"},
        {"images alone", {"image"}, "image", "image"},
        {"an image as a picture record", {"record image"}, "record image", "record image"},
        {"covers alone", {"cover"}, "cover", ""},
        {"no picture at all", {}, "", ""},
    };
    for (const char *className : kDesignedItems) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(className) + ": " + c.desc);
            // Starts the count of requests afresh, so that picked() below reports this view and
            // this case alone.
            forgetPicks();
            auto *view = make<BaseItemView>(className);
            ASSERT_NE(view, nullptr);
            const ItemShown shown = itemShown(view);
            ASSERT_NE(shown.picture, nullptr);
            view->setData(post(postJson(c.roles).constData()));
            const QString wanted = QString::fromUtf8(QString(className) == "L1_Adapter01" ? c.list : c.grid);
            if (wanted.isEmpty()) {
                EXPECT_TRUE(keepsPlaceholder(shown.picture));
                EXPECT_EQ(shown.picture->image(), placeholder()) << "图片-中.png";
                // Beyond what is on screen, this makes sure that no picture was even asked for.
                EXPECT_TRUE(picked().isEmpty());
            } else {
                EXPECT_TRUE(fetches(shown.picture));
                // Compares the whole set, so a view that also loaded a picture it does not show
                // would fail.
                EXPECT_EQ(picked(), QSet<QString>{wanted});
            }
            EXPECT_EQ(shown.title->text(), "一篇");
            view->removeFromSuperview();
        }
    }
}

TEST_F(ItemViewFillingTest, ASubjectShowsItsPictureAndName)
{
    for (const char *className : kDesignedItems) {
        SCOPED_TRACE(className);
        forgetPicks();
        auto *view = make<BaseItemView>(className);
        ASSERT_NE(view, nullptr);
        const ItemShown shown = itemShown(view);
        const QByteArray json = QJsonDocument(QJsonObject{{"id", "9"}, {"name", "出装"},
                                                          {"exinfo", QJsonObject{{"pic", picture("pic")}}}})
                                    .toJson();
        view->setData(subject(json.constData()));
        EXPECT_TRUE(fetches(shown.picture));
        EXPECT_EQ(picked(), QSet<QString>{"pic"});
        EXPECT_EQ(shown.title->text(), "出装");

        // Given to the same view, which still shows the first subject. The old picture must give
        // way to the placeholder and the old name to the new one, as a reused row needs.
        view->setData(subject(R"({"id": "10", "name": "无图"})"));
        EXPECT_EQ(shown.picture->image(), placeholder()) << "no exinfo: the placeholder";
        EXPECT_EQ(shown.title->text(), "无图");
    }
}

// Null from the server, a null marker in the record or blanks: the empty title.
TEST_F(ItemViewFillingTest, TitlesJudgedEmptyShowNothing)
{
    const struct {
        const char *desc;
        // Changes a parsed subject and a parsed post in place, setting the subject's name and the
        // post's title to the same text. The first case leaves both as the parser made them from a
        // JSON null.
        std::function<void(KXSuperSubjecAliastListData &, VZFeedListData &)> spoil;
    } cases[] = {
        {"null in the reply", [](auto &, auto &) {}},
        {"the text null", [](auto &s, auto &p) { s.name = p.title = "null"; }},
        {"(null)", [](auto &s, auto &p) { s.name = p.title = "(null)"; }},
        {"<null>", [](auto &s, auto &p) { s.name = p.title = "<null>"; }},
        {"blanks", [](auto &s, auto &p) { s.name = p.title = "   "; }},
    };
    const QStringList classes{"G1_Adapter01", "G1_Adapter02", "G1_Adapter03", "L1_Adapter01",
                              "G1_Adapter04", "G1_Adapter05", "G1_Adapter06"};
    // The title bars keep their text on a button and the designed views on a label, so the bar
    // class is tried first. itemShown() knows nothing of the bars and would give a null title for
    // them.
    const auto shownTitle = [](ui::View *view) {
        if (auto *bar = dynamic_cast<TitleButtonItemView *>(view))
            return bar->cellBtn()->title(ui::ControlStateNormal);
        return itemShown(view).title->text();
    };
    for (const QString &className : classes) {
        for (const auto &c : cases) {
            SCOPED_TRACE(className.toStdString() + ": " + c.desc);
            auto *view = make<BaseItemView>(className);
            ASSERT_NE(view, nullptr);
            // Made anew for each case because spoil() writes into the records. Sharing them would
            // carry one case's text into the next.
            auto s = subject(R"({"name": null})");
            auto p = post(R"({"title": null})");
            c.spoil(*s, *p);
            for (const BaseItemView::Record &record : {BaseItemView::Record(s), BaseItemView::Record(p)}) {
                // A real title goes in first, so the empty one afterwards proves that the old text
                // was cleared and not just that nothing was ever set.
                view->setData(post(R"({"title": "上一个"})"));
                ASSERT_EQ(shownTitle(view), "上一个");
                view->setData(record);
                EXPECT_EQ(shownTitle(view), "");
            }
            view->removeFromSuperview();
        }
    }
}

// The title bars show a post's title and any other record's name, not the
// other way round.
TEST_F(ItemViewFillingTest, TitleBarsShowAPostsTitleAndOtherwiseTheName)
{
    // A record that is neither a post nor a subject but does have a name, to show that the bars
    // read the name of other kinds of record too.
    auto faction = PLMFactionListData::createWithDictionary(QVariantMap{{"id", "3"}, {"name", "阵营"}});
    // The post and the subject also carry the field that must be ignored, filled with 不读, so
    // reading the wrong one gives a visible mismatch. The last two cases follow 阵营 on the same
    // bar, which therefore has to drop that name.
    const struct {
        const char *desc;
        BaseItemView::Record record;
        const char *title;
    } cases[] = {
        {"a post", post(R"({"title": "帖子", "name": "不读"})"), "帖子"},
        {"a subject", subject(R"({"name": "专题", "title": "不读"})"), "专题"},
        {"another record with a name", faction, "阵营"},
        {"a record without a name", std::make_shared<KXSuperSubjecAliastListDataExinfo>(), ""},
        {"no record", nullptr, ""},
    };
    for (const char *className : {"G1_Adapter04", "G1_Adapter05", "G1_Adapter06"}) {
        auto *bar = make<TitleButtonItemView>(className);
        ASSERT_NE(bar, nullptr);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(className) + ": " + c.desc);
            bar->setData(c.record);
            EXPECT_EQ(bar->cellBtn()->title(ui::ControlStateNormal), QString::fromUtf8(c.title));
            // Compares the shared pointers, so the bar must hold the very record it was given, or
            // null after the case without one.
            EXPECT_EQ(bar->data(), c.record);
        }
    }
}

TEST_F(ItemViewFillingTest, TheAlbumShowsAPostsLastPictureAndASubjectsOwn)
{
    auto *album = make<Album_Adapter08>("Album_Adapter08");
    ASSERT_NE(album, nullptr);
    // The last of several images counts here, unlike in the designed views, which take the first:
    // of first, second and third the album asks for "third". The video in that post must not be
    // used either, although the designed views would prefer it. The post without images comes
    // after the subject, so the album also has to drop a picture it already shows.
    const struct {
        const char *desc;
        QByteArray json;
        bool isSubject;
        const char *label;
        const char *picked; // "" the placeholder
    } cases[] = {
        {"a post with three images",
         QJsonDocument(QJsonObject{{"title", "三图"},
                                   {"image_urls", QJsonArray{picture("first"), picture("second"), picture("third")}},
                                   {"videos", QJsonArray{QJsonObject{{"image_url", picture("video")}}}}})
             .toJson(),
         false, "三图", "third"},
        {"picture records",
         QJsonDocument(QJsonObject{{"title", "两图"},
                                   {"image_urls", QJsonArray{QJsonObject{{"url", picture("one")}},
                                                             QJsonObject{{"url", picture("two")}}}}})
             .toJson(),
         false, "两图", "two"},
        {"a subject",
         QJsonDocument(QJsonObject{{"name", "专辑"}, {"exinfo", QJsonObject{{"pic", picture("pic")}}}}).toJson(), true,
         "专辑", "pic"},
        {"a post without images", QByteArray(R"({"title": "无图"})"), false, "无图", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        forgetPicks();
        // Both branches are turned into a Record by hand because the conditional operator needs
        // one common type, and the two shared pointers have different ones.
        album->setData(c.isSubject ? BaseItemView::Record(subject(c.json.constData()))
                                   : BaseItemView::Record(post(c.json.constData())));
        EXPECT_EQ(album->label()->text(), QString::fromUtf8(c.label));
        // True when the text is not empty, as it tests the first character.
        if (*c.picked) {
            EXPECT_TRUE(fetches(album->img()));
            EXPECT_EQ(picked(), QSet<QString>{c.picked});
        } else {
            EXPECT_TRUE(keepsPlaceholder(album->img()));
            EXPECT_TRUE(picked().isEmpty());
        }
    }

    // A record of neither kind has no pictures of a post: the album shows
    // its title (none here) over the placeholder.
    album->setData(PLMFactionListData::createWithDictionary(QVariantMap{{"name", "阵营"}}));
    // The album loses the title and picture of the case before. The designed views, tested next,
    // keep theirs when given the same kind of record.
    EXPECT_EQ(album->label()->text(), "");
    EXPECT_EQ(album->img()->image(), placeholder());
}

// Reused rows: a record of neither kind changes nothing the designed views
// show, though it becomes the view's record.
TEST_F(ItemViewFillingTest, ARecordOfNeitherKindLeavesTheDesignedViewsAsTheyWere)
{
    for (const char *className : kDesignedItems) {
        SCOPED_TRACE(className);
        forgetPicks();
        auto *view = make<BaseItemView>(className);
        ASSERT_NE(view, nullptr);
        const ItemShown shown = itemShown(view);
        view->setData(post(QJsonDocument(QJsonObject{{"title", "保留"}, {"image_urls", QJsonArray{picture("kept")}}})
                               .toJson()
                               .constData()));
        // The picture has to be in place before it is noted as the state to compare with. If it
        // arrived later, the change would be put down to the other record.
        ASSERT_TRUE(fetches(shown.picture));
        const ui::Image before = shown.picture->image();

        // The second record is null, which must be treated like one of an unknown kind: it is
        // stored, and the display stays.
        for (const BaseItemView::Record &other :
             {BaseItemView::Record(PLMFactionListData::createWithDictionary(QVariantMap{{"name", "阵营"}})),
              BaseItemView::Record()}) {
            view->setData(other);
            EXPECT_EQ(view->data(), other);
            EXPECT_EQ(shown.title->text(), "保留");
            EXPECT_EQ(shown.picture->image(), before);
        }
        // Still the one request from the post, so neither of the other records made the view load
        // a picture again.
        EXPECT_EQ(picked(), QSet<QString>{"kept"});
    }
}
