// The own-advert record: how the server's JSON is mapped (leftovers, the
// header map, the renamed keys), the feed creative's look-ups, and the keyed
// archive read back from a real file, keys in the order they were written.
#include "advert/model/SelfAdvert.h"
#include "advert/model/SelfAdvertBeaconsHeader.h"
#include "advert/model/SelfAdvertBeaconsQuery_string_parameters.h"

#include "support/TempSandbox.h"

#include "foundation/KeyedArchive.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Text that is no object is reported as a failure but still yields an empty map, because a fatal
// gtest assertion cannot be used in a function that returns a value.
QVariantMap json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    EXPECT_TRUE(document.isObject()) << text;
    return document.object().toVariantMap();
}

// An advert with every part filled, leftovers at several levels.
const char *const kFullAdvert = R"({
  "int_id": "77", "unknown_top": "kept",
  "beacons": {
    "load": [{"type": "url_get", "uri": "http://127.0.0.1/l?t=${time}", "header": {"User-Agent": "ua-1"}}],
    "show": [{"type": "url_post", "uri": "http://127.0.0.1/s", "header": {},
              "query_string_parameters": {"time": "0", "microtime": "0", "params[adsId]": "77"}}],
    "click": [{"type": "url_header", "uri": "http://127.0.0.1/c", "extra": 5}],
    "download": [{"type": "url_get", "uri": "http://127.0.0.1/d", "header": {}}],
    "watch": []
  },
  "ex_info": {"meansless": "m", "nonsense": "n", "more": [1, null]},
  "expiry_date": [{"end": 2000, "start": "1000", "zone": "utc"}, {"end": "1", "start": "0"}],
  "download": [{"app_info": {"app_desc": "d", "app_name": "n", "package_name": "p", "package_size": "9",
                             "package_version": "1.2", "app_extra": "x"}, "dst_type": "store", "dl_extra": 1}],
  "materials": [{
    "video": [{"url": "v"}], "img": [{"url": "http://127.0.0.1/i.png"}], "html": ["<b>"],
    "feeds": [{"txts": [{"content": "T1", "name": "标题"}, {"content": "D1", "name": "描述"},
                        {"content": "T2", "name": "标题"}],
               "imgs": [{"width": "1", "height": "2", "name": "封面", "url": "cover-1"},
                        {"width": "3", "height": "4", "name": "封面", "url": "cover-2", "dpi": 2}],
               "feed_extra": true},
              {"txts": [{"content": "never", "name": "标题"}], "imgs": [{"name": "封面", "url": "never"}]}],
    "multi_img": [{"imgs": [{"url": "m1"}]}], "txt": [{"name": "标题", "content": "TXT"}],
    "multi_txt": [{"a": "b"}], "type": "feeds", "mat_extra": "y"
  }],
  "ad_position": "pos", "out_id": "o", "provider": "p", "target_content": "http://127.0.0.1/t",
  "target_type": "inner_url"
})";

// Readable in a failure's message; nulls and missing values alike.
std::string jsonText(const QVariantMap &tree)
{
    // JSON objects are written with sorted keys, so two trees with the same content give the same
    // text however they were built.
    return QJsonDocument(QJsonObject::fromVariantMap(tree)).toJson(QJsonDocument::Indented).toStdString();
}

// A QVariantMap sorts its keys, so the expected lists below are in alphabetical order and not in
// that of the JSON. An invalid variant gives an empty list.
QStringList keysOf(const QVariant &extrInfo) { return extrInfo.toMap().keys(); }

TEST(SelfAdvertTest, TheServersJsonMapsAsTheRecordsSay)
{
    // Each case maps its source afresh and hands the record to its check. The checks return
    // nothing, so a fatal assertion ends just that check and the remaining cases still run.
    const struct {
        const char *desc;
        const char *source;
        std::function<void(const SelfAdvert &)> check;
    } cases[] = {
        {"an empty expiry list stays among the leftovers, an empty download list does not",
         R"({"int_id": "1", "expiry_date": [], "download": [], "materials": [], "odd": 1})",
         [](const SelfAdvert &advert) {
             // The empty materials list stays behind as the expiry list does, while int_id and the
             // empty download list are gone.
             EXPECT_EQ(keysOf(advert.extrInfo()), (QStringList{"expiry_date", "materials", "odd"}));
             EXPECT_EQ(advert.int_id, "1");
         }},
        {"the mapped keys leave the leftovers, unknown ones stay", kFullAdvert,
         [](const SelfAdvert &advert) {
             // Leftovers are kept per level: "zone" turns up in its window, "more" in ex_info, and
             // neither in the advert itself.
             EXPECT_EQ(keysOf(advert.extrInfo()), QStringList{"unknown_top"});
             EXPECT_EQ(keysOf(advert.ex_info->extrInfo()), QStringList{"more"});
             const auto window = advert.firstWindow();
             ASSERT_TRUE(window);
             // The advert has two windows, ending at 2000 and 1; the first one sent counts, not
             // the earliest.
             EXPECT_EQ(window->end, "2000") << "numbers arrive as decimal text";
             EXPECT_EQ(keysOf(window->extrInfo()), QStringList{"zone"});
             EXPECT_EQ(advert.download.recordAt(0)->app_info->package_version, "1.2");
             EXPECT_EQ(advert.target_type, "inner_url");
             EXPECT_TRUE(advert.currentTime.isEmpty() && advert.type.isEmpty()) << "local fields";
         }},
        {"a report without a header has an empty map, one with a header its entries", kFullAdvert,
         [](const SelfAdvert &advert) {
             const auto click = advert.beacons->click.recordAt(0);
             ASSERT_TRUE(click);
             EXPECT_TRUE(click->header.isEmpty());
             // A report without form fields leaves this variant invalid, whereas a missing header
             // becomes an empty map. Code reading the form can so tell "not sent" from "empty".
             EXPECT_FALSE(click->query_string_parameters.isValid()) << "no form fields sent";
             EXPECT_EQ(keysOf(click->extrInfo()), QStringList{"extra"});
             const auto load = advert.beacons->load.recordAt(0);
             EXPECT_EQ(load->header.value("User-Agent").toString(), "ua-1");
             // The placeholder survives the mapping untouched; filling it in is not the record's
             // work.
             EXPECT_EQ(load->uri, "http://127.0.0.1/l?t=${time}");
             const auto show = advert.beacons->show.recordAt(0);
             // The report holds its form as a plain map, so the key is still the server's
             // "params[adsId]". The renaming to `params` belongs to the separate form record
             // tested further down.
             EXPECT_EQ(show->query_string_parameters.toMap().value("params[adsId]").toString(), "77");
         }},
        {"the raw lists hold the elements as sent", kFullAdvert,
         [](const SelfAdvert &advert) {
             // img and html stay variants holding lists and are not turned into records, so they
             // are read through toList() and toMap(), unlike feeds, which is read with recordAt().
             const auto material = advert.firstMaterial();
             ASSERT_TRUE(material);
             EXPECT_EQ(material->img.toList().value(0).toMap().value("url").toString(), "http://127.0.0.1/i.png");
             EXPECT_EQ(material->html.toList(), QVariantList{"<b>"});
             EXPECT_EQ(keysOf(material->extrInfo()), QStringList{"mat_extra"});
         }},
        {"a raw list that is no list becomes an empty one and leaves the leftovers",
         R"({"materials": [{"img": "nope", "video": {"a": 1}, "type": "img"}]})",
         [](const SelfAdvert &advert) {
             const auto material = advert.firstMaterial();
             ASSERT_TRUE(material);
             // toList() gives an empty list for an invalid variant as well, so the type is checked
             // to show that a real list took the place of the text "nope".
             EXPECT_EQ(material->img.typeId(), QMetaType::QVariantList);
             EXPECT_TRUE(material->img.toList().isEmpty());
             EXPECT_TRUE(material->video.toList().isEmpty());
             EXPECT_TRUE(keysOf(material->extrInfo()).isEmpty());
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        const auto advert = SelfAdvert::createWithDictionary(json(c.source));
        c.check(*advert);
    }
}

// None of these sources is a map; the last is text that merely looks like an object and is not
// parsed. A record comes back all the same, so callers need not check for null here but must
// expect unset members.
TEST(SelfAdvertTest, SomethingElseThanAnObjectLeavesTheRecordEmpty)
{
    for (const QVariant &source : {QVariant(), QVariant(QVariantList{1}), QVariant(QStringLiteral("{}"))}) {
        const auto advert = SelfAdvert::createWithDictionary(source);
        EXPECT_TRUE(advert->int_id.isNull());
        EXPECT_FALSE(advert->beacons);
        // Invalid, not an empty map: nothing was mapped, so there are no leftovers to speak of.
        EXPECT_FALSE(advert->extrInfo().isValid());
    }
}

TEST(SelfAdvertTest, TheHeaderAndFormRecordsTakeTheirRenamedKeys)
{
    // "User-Agent" and "params[adsId]" cannot be C++ names, so the fields are called User_Agent
    // and params. A renamed key counts as mapped and does not stay among the leftovers.
    const auto header = SelfAdvertBeaconsHeader::createWithDictionary(json(R"({"User-Agent": "agent/1", "x": 1})"));
    EXPECT_EQ(header->User_Agent, "agent/1");
    EXPECT_EQ(keysOf(header->extrInfo()), QStringList{"x"});
    const auto form = SelfAdvertBeaconsQuery_string_parameters::createWithDictionary(
        json(R"({"params[adsId]": "ad-9", "OS": "ios", "time": 5, "other": "o"})"));
    EXPECT_EQ(form->params, "ad-9");
    EXPECT_EQ(form->OS, "ios");
    // Sent as the number 5 and kept as text, as with the window's end.
    EXPECT_EQ(form->time, "5");
    EXPECT_EQ(keysOf(form->extrInfo()), QStringList{"other"});
}

// The entries are found by their name: 标题 for the title, 描述 for the text and 封面 for the cover.
TEST(SelfAdvertTest, TheFeedCreativeLooksUpItsTitleTextAndCover)
{
    const auto material = SelfAdvert::createWithDictionary(json(kFullAdvert))->firstMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->displayImgUrlStr(), "cover-2") << "the last picture named so";
    // Of T1 and T2 the later one wins, as with the covers. The second feed holds a title and a
    // cover called "never", which must not appear, because only the first feed is looked into.
    EXPECT_EQ(material->displayName(), "T2");
    EXPECT_EQ(material->displayContent(), "D1");
    // With "txt" the look-up goes to the material's own txt list instead of the feed. That list
    // holds a title and no description, so the next line gets null.
    EXPECT_EQ(material->displayNameWithType("txt"), "TXT");
    EXPECT_TRUE(material->displayContentWithType("txt").isNull()) << "no description among the texts";
    EXPECT_TRUE(material->displayNameWithType("img").isNull());
    // A name that matches no entry gives null, so callers have to check before they use the
    // result.
    EXPECT_FALSE(SelfAdvertMaterials::filterArray(material->feeds.recordAt(0)->imgs, "none"));

    // A material of type "img" that also carries a feed with a cover but without texts, to show
    // which look-ups heed the type.
    const auto picture = SelfAdvert::createWithDictionary(json(R"({"materials": [{"type": "img",
        "img": [{"url": "http://127.0.0.1/i.png"}],
        "feeds": [{"imgs": [{"name": "封面", "url": "cover"}]}]}]})"))->firstMaterial();
    EXPECT_TRUE(picture->displayImgUrlStr().isNull()) << "a picture creative has no feed cover";
    // QString treats null and empty as equal in this comparison, so the line states just that
    // there is no title text.
    EXPECT_EQ(picture->displayName(), "") << "feeds are still looked into for the title";
}

// The tree of a record without what the archive leaves out.
QVariantMap withoutUnarchived(QVariantMap dictionary)
{
    // The advert, its downloads and their app_info are archived without leftovers, so these go at
    // all three levels. The map is taken by value and the caller's tree stays as it was.
    dictionary.remove("extrInfo");
    for (const char *nested : {"download"}) {
        QVariantList list = dictionary.value(nested).toList();
        // Nested maps come out of a QVariant as copies, so each changed level is written back into
        // the one above it, from app_info up to the list.
        for (QVariant &element : list) {
            QVariantMap download = element.toMap();
            download.remove("extrInfo");
            QVariantMap app = download.value("app_info").toMap();
            app.remove("extrInfo");
            download.insert("app_info", app);
            element = download;
        }
        dictionary.insert(nested, list);
    }
    // Materials do archive their leftovers; they lose only multi_txt.
    QVariantList materials = dictionary.value("materials").toList();
    for (QVariant &element : materials) {
        QVariantMap material = element.toMap();
        material.remove("multi_txt");
        element = material;
    }
    dictionary.insert("materials", materials);
    return dictionary;
}

TEST(SelfAdvertTest, AnArchivedAdvertReadsBackWholeButForWhatIsNotArchived)
{
    testsupport::TempSandbox sandbox;
    auto advert = SelfAdvert::createWithDictionary(json(kFullAdvert));
    advert->currentTime = "1700000000";
    advert->type = "krov_app_quanping_0_1_qidong";
    // Set to true so that reading back false shows that the click state is not archived.
    advert->isClicked = true;
    const QString path = sandbox.root() + "/advert.db";
    // The root is a list with one advert in it, which is why the record is taken from value(0)
    // after reading.
    ASSERT_TRUE(fnd::KeyedArchive::writeFile(path, QVariantList{advert->encodeWithCoder()}));

    const std::optional<QVariant> root = fnd::KeyedArchive::readFile(path);
    ASSERT_TRUE(root);
    const auto back = SelfAdvert::initWithCoder(root->toList().value(0));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->isClicked);
    EXPECT_EQ(back->currentTime, "1700000000");
    EXPECT_EQ(back->type, "krov_app_quanping_0_1_qidong");
    // Accepts either form of "no leftovers", an invalid variant or an empty map.
    EXPECT_FALSE(back->extrInfo().isValid() && !back->extrInfo().toMap().isEmpty());
    // The source has one entry in multi_txt, so an empty list here means that it was left out of
    // the archive, not that it was never there.
    EXPECT_TRUE(back->firstMaterial()->multi_txt.toList().isEmpty());
    EXPECT_EQ(keysOf(back->ex_info->extrInfo()), QStringList{"more"}) << "the others keep their leftovers";
    EXPECT_EQ(keysOf(back->firstWindow()->extrInfo()), QStringList{"zone"});
    EXPECT_EQ(back->beacons->show.recordAt(0)->query_string_parameters,
              advert->beacons->show.recordAt(0)->query_string_parameters);
    // Compares everything not named above in one go, as text, so that a failure shows the
    // differing lines. The click state was true before and false after, so the trees can match
    // only if jsonDictionary() does not carry it.
    EXPECT_EQ(jsonText(withoutUnarchived(back->jsonDictionary())), jsonText(withoutUnarchived(advert->jsonDictionary())));
}

// An encoded record is a list of [key, value] pairs. A QVariantMap would sort the keys and lose
// the written order that these tests are about.
QStringList archivedKeys(const QVariant &archived)
{
    QStringList keys;
    for (const QVariant &pair : archived.toList())
        keys << pair.toList().value(0).toString();
    return keys;
}

// Returns the first match. A missing key gives an invalid variant, which passes through
// toList().value(0) unharmed and ends as an empty key list, so the comparison fails with a
// readable message.
QVariant archivedValue(const QVariant &archived, const QString &key)
{
    for (const QVariant &pair : archived.toList()) {
        if (pair.toList().value(0).toString() == key)
            return pair.toList().value(1);
    }
    return {};
}

TEST(SelfAdvertTest, TheArchiveKeepsEachClasssKeysInItsOrder)
{
    testsupport::TempSandbox sandbox;
    const auto advert = SelfAdvert::createWithDictionary(json(kFullAdvert));
    const QString path = sandbox.root() + "/order.db";
    // Here the record itself is the root, not a list around it, so its keys can be read from the
    // root directly.
    ASSERT_TRUE(fnd::KeyedArchive::writeFile(path, advert->encodeWithCoder()));
    const std::optional<QVariant> root = fnd::KeyedArchive::readFile(path);
    ASSERT_TRUE(root);

    const QVariant beacons = archivedValue(*root, "beacons");
    // A list of records is archived as a list of such pair lists, so value(0) is the first record,
    // itself a list of pairs.
    const QVariant material = archivedValue(*root, "materials").toList().value(0);
    const QVariant feed = archivedValue(material, "feeds").toList().value(0);
    const QVariant download = archivedValue(*root, "download").toList().value(0);
    // Where leftovers are archived, extrInfo comes first; SelfAdvert, its download and app_info
    // have none, and the materials lack multi_txt. withoutUnarchived() has to drop just what is
    // absent here, so the two change together. The header and form records are encoded while
    // empty, which shows that unset fields still write their keys, under the field's name
    // (User_Agent) and not the server's.
    const struct {
        const char *owner;
        QVariant archived;
        QStringList keys;
    } cases[] = {
        {"SelfAdvert", *root,
         {"int_id", "beacons", "ex_info", "expiry_date", "download", "materials", "ad_position", "out_id", "provider",
          "target_content", "target_type", "currentTime", "type"}},
        {"SelfAdvertEx_info", archivedValue(*root, "ex_info"), {"extrInfo", "meansless", "nonsense"}},
        {"SelfAdvertDownload", download, {"app_info", "dst_type"}},
        {"SelfAdvertDownloadApp_info", archivedValue(download, "app_info"),
         {"app_desc", "app_name", "package_name", "package_size", "package_version"}},
        {"SelfAdvertMaterials", material, {"extrInfo", "video", "img", "html", "feeds", "multi_img", "txt", "type"}},
        {"SelfAdvertMaterialsFeeds", feed, {"extrInfo", "txts", "imgs"}},
        {"SelfAdvertMaterialsTxt", archivedValue(feed, "txts").toList().value(0), {"extrInfo", "content", "name"}},
        {"SelfAdvertMaterialsImg", archivedValue(feed, "imgs").toList().value(0),
         {"extrInfo", "width", "height", "name", "url"}},
        {"SelfAdvertExpiry_date", archivedValue(*root, "expiry_date").toList().value(0), {"extrInfo", "end", "start"}},
        {"SelfAdvertBeacons", beacons, {"extrInfo", "load", "show", "click", "download", "watch"}},
        {"SelfAdvertBeaconsReport", archivedValue(beacons, "load").toList().value(0),
         {"extrInfo", "query_string_parameters", "header", "type", "uri"}},
        {"SelfAdvertBeaconsHeader", SelfAdvertBeaconsHeader::create()->encodeWithCoder(), {"extrInfo", "User_Agent"}},
        {"SelfAdvertBeaconsQuery_string_parameters", SelfAdvertBeaconsQuery_string_parameters::create()->encodeWithCoder(),
         {"extrInfo", "game", "params", "userId", "osVersion", "api", "platform", "platformVersion", "OS", "apiVersion",
          "microtime", "time"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.owner);
        // The lists are compared element by element, so a key in the wrong place fails just as a
        // missing one does.
        EXPECT_EQ(archivedKeys(c.archived), c.keys);
    }
}

// Unlike createWithDictionary(), which gives an empty record for unfit input, initWithCoder()
// gives null.
TEST(SelfAdvertTest, SomethingElseThanAnArchiveReadsAsNoRecord)
{
    // The map has a proper key but is not a list of pairs; the last value is a list holding the
    // pair [1, 2], whose key is a number and not text.
    for (const QVariant &archived : {QVariant(), QVariant(QVariantMap{{"int_id", "1"}}),
                                     QVariant(QVariantList{QVariantList{1, 2}})})
        EXPECT_FALSE(SelfAdvert::initWithCoder(archived));
}

} // namespace
