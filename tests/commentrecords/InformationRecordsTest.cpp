// The news-list records (a page, its rows and a row's competition) and the
// keyed-archive form of a row.
#include "CommentRecordReaders.h"

#include "news/model/KXInformationCompParam.h"
#include "news/model/KXInformationData.h"
#include "news/model/KXInformationList.h"

#include "advert/model/AdvertModel.h"
#include "advert/model/SelfAdvert.h"

#include "foundation/KeyedArchive.h"

#include "core/QStringPrinter.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The first row fills the keys that the records know; the second holds just a text id and a list
// with one blank team, so one page covers present, absent and blank values. Numbers and texts are
// mixed: "id" is the number 12 in one row and the text "13" in the other. The "advert" and "isAd"
// of the first row are there to be ignored, which the page test checks.
const QByteArray kInformationPage = R"j({"time": 1700000000, "data": [
  {"desc": "简介", "id": 12, "pic_url": "http://127.0.0.1/p.png", "published": "1", "recommend": "0",
   "title": "赛事快讯", "video_url": "http://127.0.0.1/v.mp4", "weight_new": 9, "created": "1699999999",
   "live_url": "", "web_url": "http://127.0.0.1/w.html", "match_id": "300", "type": "2", "team_name": "红队",
   "team": ["1", "", "2"], "max_id": "40", "comp_param": {"compid": 8, "words": "春季赛"},
   "advert": {"landingPage": "http://127.0.0.1/ad"}, "isAd": true},
  {"id": "13", "team": [""]}
]})j";

// A row with every field set, an advertisement of each kind placed in it.
std::shared_ptr<KXInformationData> informationRecordsAdRow()
{
    // Only the first of the two rows is taken. Reading it leaves the advertisements null and the
    // flag false, so the lines below must place them by hand before the row is archived.
    auto row = KXInformationData::createWithDictionary(KXJSONReply(kInformationPage).toVariant().toMap()
                                                           .value("data").toList().value(0));
    // The advert's call to action arrives inside its "pubContent"; its load time is the loader's.
    row->advert = AdvertModel::createWithDictionary(QVariantMap{
        {"landingPage", "http://127.0.0.1/ad"},
        {"pubContent", QString::fromLatin1(QByteArray(R"({"cta": "install"})").toBase64())}});
    // Set after creation, because the dictionary above has no such value. The archive test expects
    // this text back.
    row->advert->currentTime = "1700000500";
    row->selfAdvert = SelfAdvert::createWithDictionary(QVariantMap{{"type", "feeds"}, {"target_content", "x"}});
    row->isAd = true;
    return row;
}

// The array is taken by value, so the caller's archive stays whole. Flipping the lowest bit makes
// the byte differ whatever it was (0x41 becomes 0x40) while the length stays the same. The
// position must lie inside the array.
QByteArray informationRecordsFlipped(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

} // namespace

// The same page goes through each reader that commentRecordReaders() offers, and the reader's name
// is added to the messages because the checks are shared by them.
TEST(InformationRecordsTest, APageReadsItsRowsWithTheirCompetitionAndTeams)
{
    for (const auto &reader : commentRecordReaders<KXInformationList>()) {
        const auto page = reader.read(kInformationPage);
        EXPECT_EQ(page->time, "1700000000") << reader.name;
        const auto rows = page->data.records();
        // Fatal, because rows[0] and rows[1] are indexed below.
        ASSERT_EQ(rows.size(), 2u) << reader.name;
        const KXInformationData &row = *rows[0];
        // Joined into one list, the fields are compared by position, so a field added here needs
        // its value at the same place in the expected list. The numbers of the reply arrive as
        // texts: 12 as "12" and 9 as "9".
        EXPECT_EQ(QStringList({row.desc, row.id, row.pic_url, row.published, row.recommend, row.title,
                               row.video_url, row.weight_new, row.created, row.live_url, row.web_url, row.match_id,
                               row.type, row.team_name, row.max_id}),
                  QStringList({"简介", "12", "http://127.0.0.1/p.png", "1", "0", "赛事快讯", "http://127.0.0.1/v.mp4",
                               "9", "1699999999", "", "http://127.0.0.1/w.html", "300", "2", "红队", "40"}))
            << reader.name;
        EXPECT_EQ(row.team.texts(), QStringList({"1", "2"})) << reader.name << ": the empty item is dropped";
        ASSERT_TRUE(row.comp_param) << reader.name;
        EXPECT_EQ(row.comp_param->compid, "8") << reader.name;
        EXPECT_EQ(row.comp_param->words, "春季赛") << reader.name;
        // The advertisements and the flag belong to whoever places an advertisement, never to the reply.
        EXPECT_FALSE(row.advert) << reader.name;
        EXPECT_FALSE(row.selfAdvert) << reader.name;
        EXPECT_FALSE(row.isAd) << reader.name;

        // Screens can follow comp_param without a null check: a reply without the key still gives
        // the row a competition, with empty texts.
        const KXInformationData &bare = *rows[1];
        ASSERT_TRUE(bare.comp_param) << reader.name << ": a row without one still has one";
        EXPECT_TRUE(bare.comp_param->compid.isEmpty()) << reader.name;
        EXPECT_TRUE(bare.comp_param->words.isEmpty()) << reader.name;
        // The reply held [""], so dropping the blank item leaves no team at all.
        EXPECT_TRUE(bare.team.isEmpty()) << reader.name;
    }
    for (const auto &reader : commentRecordReaders<KXInformationList>()) {
        const auto empty = reader.read(R"({"time": "1"})");
        // Not null but empty: a missing "data" key still gives a list that can be asked for its
        // rows.
        EXPECT_FALSE(empty->data.isNull()) << reader.name;
        EXPECT_TRUE(empty->data.isEmpty()) << reader.name << ": a page without rows";
    }
}

// The archive is checked twice, first as the plain dictionary it holds and then as the row made
// from it. A second archive follows, from the same row without its advert.
TEST(InformationRecordsTest, AnArchivedRowKeepsItsFourTextsAndItsNetworkAdvertOnly)
{
    const auto row = informationRecordsAdRow();
    fnd::Error error;
    const std::optional<QByteArray> archive = row->archivedData(&error);
    ASSERT_TRUE(archive) << error.localizedDescription().toStdString();
    // Decoding without the row class shows what was really written, including a key that the row's
    // own reader would pass over.
    const std::optional<QVariant> root = fnd::KeyedArchive::decode(*archive);
    ASSERT_TRUE(root);
    // QVariantMap hands out its keys in ascending order, so the expected names must be listed
    // alphabetically.
    EXPECT_EQ(QStringList(root->toMap().keys()), QStringList({"advert", "desc", "pic_url", "title", "web_url"}));

    const auto back = KXInformationData::createWithArchive(*archive);
    ASSERT_TRUE(back);
    EXPECT_EQ(QStringList({back->desc, back->pic_url, back->title, back->web_url}),
              QStringList({"简介", "http://127.0.0.1/p.png", "赛事快讯", "http://127.0.0.1/w.html"}));
    ASSERT_TRUE(back->advert);
    // "install" was set only through the encoded "pubContent", so the call to action survives as a
    // value of the restored advert, together with the load time set by hand.
    EXPECT_EQ(QStringList({back->advert->landingPage, back->advert->cta, back->advert->currentTime}),
              QStringList({"http://127.0.0.1/ad", "install", "1700000500"}));
    // The source row had the flag and a self advert set, so both are lost in the archive and have
    // to be placed anew after restoring.
    EXPECT_FALSE(back->isAd);
    EXPECT_FALSE(back->selfAdvert);
    for (const QString &other : {back->id, back->published, back->recommend, back->video_url, back->weight_new,
                                 back->created, back->live_url, back->match_id, back->type, back->team_name,
                                 back->max_id})
        EXPECT_TRUE(other.isEmpty()) << other.toStdString();
    EXPECT_TRUE(back->team.isEmpty());
    ASSERT_TRUE(back->comp_param) << "a restored row has one too";
    EXPECT_TRUE(back->comp_param->compid.isEmpty());

    row->advert.reset();
    // A failed archive becomes an empty array here, which createWithArchive() answers with null,
    // so the check below catches that failure too.
    const auto withoutAdvert = KXInformationData::createWithArchive(row->archivedData().value_or(QByteArray()));
    ASSERT_TRUE(withoutAdvert);
    EXPECT_EQ(withoutAdvert->title, "赛事快讯");
    EXPECT_FALSE(withoutAdvert->advert);
}

// The cases come in two kinds: damaged bytes (cut short or changed) and well-formed archives whose
// root is a text or a list instead of a row's dictionary. Both must give null, not a half-filled
// row.
TEST(InformationRecordsTest, AnythingButAWholeArchiveOfARowReadsAsNothing)
{
    const QByteArray archive = informationRecordsAdRow()->archivedData().value_or(QByteArray());
    // If archiving failed, the array would be empty and the damaged cases would pass without
    // testing anything. The length also makes left(20) a real cut and keeps the index size - 3 in
    // range.
    ASSERT_GT(archive.size(), 40);
    const struct {
        const char *desc;
        QByteArray bytes;
    } cases[] = {
        {"nothing", {}},
        {"the header only", archive.left(20)},
        {"cut in the middle", archive.left(archive.size() / 2)},
        {"the last byte missing", archive.chopped(1)},
        {"a byte changed", informationRecordsFlipped(archive, archive.size() - 3)},
        {"an archive of a text", fnd::KeyedArchive::encode(QString("简介")).value_or(QByteArray())},
        {"an archive of a list", fnd::KeyedArchive::encode(QVariantList{QVariantMap{{"title", "x"}}})
                                     .value_or(QByteArray())},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(KXInformationData::createWithArchive(c.bytes)) << c.desc;
}
