// The advert records read the same whichever way their text arrives: the
// reply parser, a value QJsonDocument decoded, the dictionary tree, or a
// property-list file of that tree. Their renamed keys, dropped leftovers and
// values brought to one form must come out alike on every path, and so must
// what they keep outside their field table (a report's header, the texts an
// ad network advert unpacks).
#include "advert/model/AdvertModel.h"
#include "advert/model/SelfAdvert.h"
#include "advert/model/SelfAdvertBeaconsHeader.h"
#include "advert/model/SelfAdvertBeaconsQuery_string_parameters.h"

#include "herodbrecords/DataPackRecordReaders.h"
#include "support/TempSandbox.h"

#include "network/KXJSONReply.h"

#include "foundation/PropertyList.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// An item of another class becomes a marker text instead of being skipped, so a path that builds
// the wrong record shows up as a difference at the right position.
QVariantList readersReportHeaders(const KXArray &reports)
{
    QVariantList headers;
    for (const KXArray::Item &item : reports) {
        const auto *report = dynamic_cast<const SelfAdvertBeaconsReport *>(item.record().get());
        headers << (report ? QVariant(report->header) : QVariant(QStringLiteral("not a report")));
    }
    return headers;
}

// What the record holds outside jsonDictionary, by class.
void readersAddUntabledParts(const KBaseContent &record, QVariantMap &reading)
{
    // The casts pick what applies to the class at hand; a record that matches none of them adds
    // nothing and is compared by its fields and leftovers alone.
    if (const auto *report = dynamic_cast<const SelfAdvertBeaconsReport *>(&record))
        reading.insert("header (as read)", report->header);
    if (const auto *advert = dynamic_cast<const AdvertModel *>(&record)) {
        reading.insert("unpacked", QVariantList{advert->title, advert->descrip, advert->url, advert->cta,
                                                advert->rating});
    }
    // Raw lists and report headers are added only when the advert has beacons. An advert without
    // them gets neither entry, not empty ones.
    if (const auto *own = dynamic_cast<const SelfAdvert *>(&record); own && own->beacons) {
        const SelfAdvertBeacons &beacons = *own->beacons;
        if (const auto material = own->firstMaterial())
            reading.insert("first material's raw lists", QVariantList{material->video, material->html});
        reading.insert("report headers", QVariantList{readersReportHeaders(beacons.load), readersReportHeaders(beacons.show),
                                                      readersReportHeaders(beacons.click), readersReportHeaders(beacons.download),
                                                      readersReportHeaders(beacons.watch)});
    }
}

// Everything reading decides: fields, which stayed unset, leftovers.
QVariantMap readersReadingOf(const KBaseContent &record)
{
    // The extra entries share one map with the record's fields, and an insert replaces an equal
    // key. Their descriptive names keep them apart from field keys such as "url" or "header".
    QVariantMap reading = record.jsonDictionary();
    reading.insert("extrInfo (as read)", record.extrInfo());
    QStringList unset;
    // Unset fields are listed by key because a field that was never set and one that was set to an
    // empty value can look the same in the dictionary.
    for (const kxrecord::Field *field : record.recordFields().all()) {
        if (field->isUnset(record))
            unset << field->key;
    }
    reading.insert("unset fields", unset);
    readersAddUntabledParts(record, reading);
    return reading;
}

std::string readersJsonText(const QVariantMap &tree)
{
    // The map keeps its keys sorted, so equal readings give equal text whatever order the keys
    // arrived in.
    return QJsonDocument::fromVariant(tree).toJson(QJsonDocument::Compact).toStdString();
}

struct ReadersCase {
    const char *desc;
    QByteArray text;
    // What the dictionary reading must show, so that all paths agreeing on
    // a wrong reading still fails.
    std::function<void(const QVariantMap &)> check;
};

// Takes the dictionary reading as the reference, lets the case check it, then holds every other
// reader against it. The stored file comes last and gets a reference of its own. R is the record
// class, and filePath is overwritten by each case.
template <class R>
void readersExpectSameOnEveryPath(const ReadersCase &c, const QString &filePath)
{
    SCOPED_TRACE(c.desc);
    const auto reference = R::createWithDictionary(KXJSONReply(c.text).toVariant());
    const QVariantMap expected = readersReadingOf(*reference);
    c.check(expected);
    for (const auto &reader : dataPackRecordReaders<R>()) {
        const QVariantMap read = readersReadingOf(*reader.read(c.text));
        // The text makes a mismatch readable in the test output; the comparison of the maps below
        // works on the values before they are turned into JSON.
        EXPECT_EQ(readersJsonText(read), readersJsonText(expected)) << reader.name;
        EXPECT_EQ(read, expected) << reader.name;
    }
    const QVariant tree = KXJSONReply(c.text).toVariant();
    fnd::Error error;
    ASSERT_TRUE(fnd::PropertyList::writeFile(filePath, tree, fnd::PropertyList::Format::Binary, &error))
        << error.localizedDescription().toStdString();
    // The tree is read back and used as the reference for the file, since a property list need not
    // return every value in the type it was given. Both sides then start from the same stored
    // values, and only createWithPath is being tested.
    const std::optional<QVariant> stored = fnd::PropertyList::readFile(filePath);
    ASSERT_TRUE(stored);
    const QVariantMap fromTree = readersReadingOf(*R::createWithDictionary(*stored));
    const QVariantMap fromFile = readersReadingOf(*R::createWithPath(filePath));
    EXPECT_EQ(readersJsonText(fromFile), readersJsonText(fromTree)) << "stored file";
    EXPECT_EQ(fromFile, fromTree) << "stored file";
}

// The keys of a QVariantMap come out sorted, so expected lists are written in alphabetical order,
// not in the order of the JSON.
QStringList readersLeftoverKeys(const QVariantMap &reading) { return reading.value("extrInfo (as read)").toMap().keys(); }

QString readersPacked(const char *json) { return QString::fromLatin1(QByteArray(json).toBase64()); }

} // namespace

TEST(AdvertRecordReadersTest, OwnAdvertsReadAlikeOnEveryPath)
{
    const ReadersCase cases[] = {
        {"an empty download list leaves no leftover, even one stored earlier",
         R"({"int_id": 7, "download": [], "expiry_date": [], "odd": "o",
             "extrInfo": {"download": "older", "kept": 1}})",
         [](const QVariantMap &reading) {
             // The empty "download" is dropped together with the older copy inside extrInfo,
             // whereas the equally empty "expiry_date" stays. The stored "kept" moves up beside
             // the new leftover "odd".
             EXPECT_EQ(readersLeftoverKeys(reading), (QStringList{"expiry_date", "kept", "odd"}));
             EXPECT_EQ(reading.value("int_id"), "7");
         }},
        {"reports with and without headers and forms, inside a whole advert",
         R"({"int_id": "1", "download": [{"dst_type": "store"}],
             "beacons": {"load": [{"type": "url_get", "uri": "u", "header": {"User-Agent": "ua", "X": 2}}],
                         "show": [{"type": "url_post", "query_string_parameters": {"params[adsId]": "9"}}],
                         "click": [{"type": "url_header", "header": "no map", "extra": 5}], "watch": []},
             "materials": [{"type": "img", "img": [{"url": "p"}], "video": "no list", "feeds": [{"txts": []}]}]})",
         [](const QVariantMap &reading) {
             // The order is load, show, click, download, watch. A report with no header and one
             // whose header is a text both read as an empty map; a group without reports is an
             // empty list. The number 2 stays a number.
             EXPECT_EQ(reading.value("report headers"),
                       (QVariantList{QVariantList{QVariantMap{{"User-Agent", "ua"}, {"X", qint64(2)}}},
                                     QVariantList{QVariantMap{}}, QVariantList{QVariantMap{}}, QVariantList{},
                                     QVariantList{}}));
             const QVariantList raw = reading.value("first material's raw lists").toList();
             ASSERT_EQ(raw.size(), 2);
             // The type is checked as well as the emptiness, because toList on a text or an
             // invalid value would also return an empty list and hide the difference.
             EXPECT_EQ(raw[0].typeId(), QMetaType::QVariantList) << "a raw list that is no list";
             EXPECT_EQ(raw[1].typeId(), QMetaType::QVariantList) << "a raw list that is missing";
             EXPECT_TRUE(raw[0].toList().isEmpty() && raw[1].toList().isEmpty());
         }},
    };
    testsupport::TempSandbox sandbox;
    for (const ReadersCase &c : cases)
        readersExpectSameOnEveryPath<SelfAdvert>(c, sandbox.root() + "/advert.plist");
}

TEST(AdvertRecordReadersTest, RenamedKeysReadAlikeOnEveryPath)
{
    const ReadersCase headers[] = {
        {"the sent name wins over the field's own, which leaves the leftovers too",
         R"({"User-Agent": "agent/1", "User_Agent": "own", "x": 1, "extrInfo": {"User-Agent": "old", "y": 2}})",
         [](const QVariantMap &reading) {
             // "agent/1" comes from the sent name. The value under the field's own name and the
             // older copy in extrInfo are both discarded, which leaves x from the top level and y
             // from the stored leftovers.
             EXPECT_EQ(reading.value("User_Agent"), "agent/1");
             EXPECT_EQ(readersLeftoverKeys(reading), (QStringList{"x", "y"}));
         }},
        {"a number, and no header name at all", R"({"User-Agent": 5})",
         [](const QVariantMap &reading) { EXPECT_EQ(reading.value("User_Agent"), "5"); }},
        {"only the field's own name", R"({"User_Agent": "own"})",
         [](const QVariantMap &reading) {
             // The field's own name is no substitute for the sent one: its value is not taken
             // over, and it is not kept as a leftover either.
             EXPECT_EQ(reading.value("User_Agent"), "");
             EXPECT_TRUE(readersLeftoverKeys(reading).isEmpty());
         }},
        {"not an object", "[1]",
         [](const QVariantMap &reading) {
             // An array at the top still gives a record, one whose single field was never set, so
             // callers have an object to work with.
             EXPECT_EQ(reading.value("unset fields"), QStringList{"User_Agent"});
         }},
    };
    const ReadersCase forms[] = {
        {"the form's key, its field's own name and a stored copy",
         R"({"params[adsId]": "ad-9", "params": "p", "OS": "ios", "time": 5,
             "extrInfo": {"params[adsId]": "old", "k": true}})",
         [](const QVariantMap &reading) {
             // The form's key supplies the value and the plain "params" loses to it. "OS" and
             // "time" belong to fields as well, so only k remains from the stored leftovers.
             EXPECT_EQ(reading.value("params"), "ad-9");
             EXPECT_EQ(reading.value("time"), "5");
             EXPECT_EQ(readersLeftoverKeys(reading), QStringList{"k"});
         }},
    };
    testsupport::TempSandbox sandbox;
    for (const ReadersCase &c : headers)
        readersExpectSameOnEveryPath<SelfAdvertBeaconsHeader>(c, sandbox.root() + "/header.plist");
    for (const ReadersCase &c : forms)
        readersExpectSameOnEveryPath<SelfAdvertBeaconsQuery_string_parameters>(c, sandbox.root() + "/form.plist");
}

TEST(AdvertRecordReadersTest, AdNetworkAdvertsUnpackAlikeOnEveryPath)
{
    // This is the inner text, packed below. The rating is a number on purpose, to see it come out
    // as the text "4.5".
    const QByteArray content = R"({"title": "T", "description": "D", "screenshots": {"url": "s"}, "cta": "install",
                                   "rating": 4.5})";
    const ReadersCase cases[] = {
        {"a packed content", QByteArray(R"({"namespace": "n", "landingPage": "l", "eventTracking": {"8": {"urls": ["t"]}},
              "pubContent": ")") + readersPacked(content).toLatin1() + "\"}",
         [](const QVariantMap &reading) {
             // The five texts are title, description, picture address, call to action and rating.
             // The picture address is taken from inside "screenshots", one level further down than
             // the others.
             EXPECT_EQ(reading.value("unpacked"), (QVariantList{"T", "D", "s", "install", "4.5"}));
             EXPECT_EQ(reading.value("namespace"), "n");
         }},
        {"a content that is no JSON", R"({"pubContent": "%%not base64%%", "landingPage": 3})",
         [](const QVariantMap &reading) {
             // Content that cannot be unpacked leaves the five texts empty without spoiling the
             // rest: landingPage is still read, and its number 3 becomes text.
             EXPECT_EQ(reading.value("unpacked"), (QVariantList{"", "", "", "", ""}));
             EXPECT_EQ(reading.value("landingPage"), "3");
         }},
    };
    testsupport::TempSandbox sandbox;
    for (const ReadersCase &c : cases)
        readersExpectSameOnEveryPath<AdvertModel>(c, sandbox.root() + "/network.plist");
}
