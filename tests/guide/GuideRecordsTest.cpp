// The guide's records from reply and data-pack texts, each case read the
// three ways a record is read (the reply parser, a decoded JSON value, the
// dictionary tree): texts, nested records, lists and their member classes,
// and that nothing unmapped is kept.
#include "../herodbrecords/DataPackRecordReaders.h"

#include "guide/model/KXPlayDetailList.h"
#include "guide/model/KXSubjectDetailList.h"
#include "guide/model/KXSubjectList.h"
#include "guide/model/KXSuperSubjecAliastList.h"
#include "guide/model/KXTempleteGrideList.h"
#include "guide/model/KXTempleteList.h"
#include "guide/model/KXTempleteList2.h"
#include "guide/model/PLMFactionList.h"
#include "guide/model/PaperSub.h"
#include "guide/model/StrategyStatusInfo.h"
#include "video/Sub.h"
#include "guide/model/VXComicList.h"
#include "guide/model/VXComicSubList.h"
#include "guide/model/VZHeroPlayDataList.h"
#include "guide/model/VZInstanceList.h"
#include "guide/model/VZMonsterList.h"
#include "guide/model/VZSubjectDetailBlock.h"

#include "core/QStringPrinter.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Keeps a null text apart from an empty one: null prints as (unset) without quotes, empty as ''.
// The expected strings rely on this, since a missing key leaves some fields empty and others null.
QString guideText(const QString &text) { return text.isNull() ? QStringLiteral("(unset)") : "'" + text + "'"; }

// A list's items: a record by its class and what `describe` says of it, a
// nested list in brackets, a text quoted.
QString guideItems(const KXArray &array,
                   const std::function<QString(const KBaseContent &)> &describe = [](const KBaseContent &r) {
                       // Without a describer of its own, a case sees only the class name, so a
                       // list holding one SubData prints as [SubData].
                       return r.recordFields().className();
                   })
{
    // A null list and an empty one are different results: the first prints (unset), the second [].
    if (array.isNull())
        return QStringLiteral("(unset)");
    QStringList items;
    for (const KXArray::Item &item : array) {
        // The item's kind decides how it is printed, and nested lists recurse with the same
        // describer. A list holding a text 7 and an inner list with one record described as
        // '2'/'1' prints as ['7', ['2'/'1']].
        if (item.isRecord())
            items << describe(*item.record());
        else if (item.isArray())
            items << guideItems(item.array(), describe);
        else
            items << guideText(item.text());
    }
    return "[" + items.join(", ") + "]";
}

// Reads one text field through a pointer to member after checking the record's class. A record of
// another class gives "(not a ...)" in the compared string, so the case fails with a readable
// message instead of reading a field that is not there.
template <class R>
QString guideField(const KBaseContent &record, QString R::*member)
{
    const auto *r = dynamic_cast<const R *>(&record);
    return r ? guideText(r->*member) : QStringLiteral("(not a %1)").arg(R::fields().className());
}

// Tells a missing exinfo record, printed as (none), from one that exists with unset fields,
// printed as pic=(unset) desc=(unset).
QString guideExinfo(const std::shared_ptr<KXSuperSubjecAliastListDataExinfo> &e)
{
    return e ? "pic=" + guideText(e->pic) + " desc=" + guideText(e->desc) : QStringLiteral("(none)");
}

// One case: the text and what each reading must say of the record.
struct GuideRecordCase {
    const char *desc;
    // Runs the readings and returns one line for each reader, as the reader's name, then ": ",
    // then the description.
    std::function<std::vector<QString>()> read;
    QString expected;
};

// Wraps a case for record class R in a plain GuideRecordCase, so that cases for different classes
// fit in one vector. Nothing is read here: the lambda does the reading when the test calls it, and
// it holds the text and the describer by value because both parameters are gone by then.
template <class R>
GuideRecordCase guideCase(const char *desc, QByteArray text, std::function<QString(const R &)> describe,
                          QString expected)
{
    return {desc,
            [text, describe] {
                std::vector<QString> seen;
                // Each reader gets the same text and builds its own record, so no reading can lean
                // on the result of another.
                for (const auto &reader : dataPackRecordReaders<R>()) {
                    const std::shared_ptr<R> record = reader.read(text);
                    QString said = describe(*record);
                    // A record that kept unmapped keys gets a suffix that no expected string
                    // contains. That is how a case with a key such as "extra" fails if the key is
                    // held on to, without the case having to check for it.
                    if (record->extrInfo().isValid())
                        said += " +leftovers";
                    // The separator matters: the test splits the line at the first ": " to get the
                    // reader's name back.
                    seen.push_back(QString::fromLatin1(reader.name) + ": " + said);
                }
                return seen;
            },
            expected};
}

// Builds a table of cases and compares what each reader says with a single expected string, so a
// difference between readers shows up as a failure of the reader that strays. The describers used
// by several cases come first; the others are written inside their case.
TEST(GuideRecordsTest, EachRecordReadsItsKeysTheSameThreeWays)
{
    // Prints code, message and list size, then id/is_parent for each record in the list. Texts in
    // the list are quoted as they are, since the describer is called for records only.
    const auto subjectList = [](const KXSuperSubjecAliastList &r) {
        return guideText(r.code) + " " + guideText(r.message) + " " + guideText(r.list_size) + " " +
               guideItems(r.data, [](const KBaseContent &m) {
                   return guideField(m, &KXSuperSubjecAliastListData::id) + "/" +
                          guideField(m, &KXSuperSubjecAliastListData::is_parent);
               });
    };
    // Prints the exinfo through guideExinfo, so the cases show that the record exists even when
    // the key is missing or holds a list: both end in pic=(unset) desc=(unset), not in (none).
    const auto subject = [](const KXSuperSubjecAliastListData &r) {
        return guideText(r.id) + " " + guideText(r.is_parent) + " " + guideText(r.name) + " " +
               guideExinfo(r.exinfo);
    };
    // The catalog uses the default describer, so a text prints quoted while an object would show
    // its class name. The rows of listData are nested lists: [[{"id": 1}, 5, null], [{"id": 2}]]
    // prints as [['1', '5'], ['2']].
    const auto templateList2 = [](const KXTempleteList2 &r) {
        return guideItems(r.catalog) + " " + guideItems(r.listData, [](const KBaseContent &m) {
                   return guideField(m, &KXTempleteItemData::id);
               });
    };
    // Checks the data and catalog pointers before following them, so a reply without them still
    // yields a text to compare.
    const auto gridList = [](const KXTempleteGrideList &r) {
        if (!r.data)
            return QStringLiteral("(no data)");
        // The two catalog lists are joined without a space: one type1 entry and an empty type2
        // give ['攻击'][]. A missing catalog record gives (unset) in place of both.
        const QString catalog = !r.data->catalog ? QStringLiteral("(unset)")
                                                 : guideItems(r.data->catalog->type1, [](const KBaseContent &m) {
                                                       return guideField(m, &KXTempleteTypeData::tabName);
                                                   }) + guideItems(r.data->catalog->type2);
        return guideText(r.code) + " catalog=" + catalog + " listData=" + guideItems(r.data->listData);
    };
    // Each expected string is the describer's exact output, spaces included. The first case shows
    // the defaults of a top-level record: {"code": 200} gives '200' '' '' [], so a number becomes
    // its text, a missing text is empty rather than unset, and a missing list is empty rather than
    // null.
    const std::vector<GuideRecordCase> cases = {
        guideCase<KXSuperSubjecAliastList>("a subject list without data: an empty list", R"({"code": 200})",
                                           subjectList, "'200' '' '' []"),
        guideCase<KXSuperSubjecAliastList>(
            "list members: an object a record, a number its text, \"\" and null dropped, a nested list kept",
            R"({"code": 200, "message": "ok", "list_size": 10, "data": [{"id": 1, "is_parent": 0}, 7, "", null,
                [{"id": 2, "is_parent": "1"}], "x"]})",
            subjectList, "'200' 'ok' '10' ['1'/'0', '7', ['2'/'1'], 'x']"),
        guideCase<KXSuperSubjecAliastListData>("no exinfo still answers an empty picture",
                                               R"({"id": 12, "is_parent": 0})",
                                               subject, "'12' '0' '' pic=(unset) desc=(unset)"),
        guideCase<KXSuperSubjecAliastListData>(
            "exinfo that is no object; an unmapped key is not kept",
            R"({"id": "3", "is_parent": 1, "name": "攻略", "exinfo": [1], "extra": "x"})", subject,
            "'3' '1' '攻略' pic=(unset) desc=(unset)"),
        guideCase<KXSuperSubjecAliastListData>(
            "exinfo read into its record", R"({"id": "3", "exinfo": {"pic": "p.jpg", "desc": 5, "other": 1}})", subject,
            "'3' '' '' pic='p.jpg' desc='5'"),
        guideCase<Sub>("the second subject list names SubData members",
                       R"({"data": [{"id": 4, "exinfo": {"pic": "a"}}]})",
                       [](const Sub &r) {
                           return guideItems(r.data, [](const KBaseContent &m) {
                               // The cast is to a reference, so a member of another class throws
                               // std::bad_cast and does not pass unnoticed.
                               const auto &d = dynamic_cast<const SubData &>(m);
                               // Prints the class of the member and of its exinfo as well as the
                               // values, because the point of the case is which classes are made:
                               // id 4 with picture "a" gives SubData:4:SubDataExinfo=a.
                               return m.recordFields().className() + ":" + d.id + ":" +
                                      (d.exinfo ? d.exinfo->recordFields().className() + "=" + d.exinfo->pic : "");
                           });
                       },
                       "[SubData:4:SubDataExinfo=a]"),
        guideCase<PaperSub>("wallpaper albums are SubData members",
                            R"({"code": "200", "list_size": 2, "data": [{"id": 8, "name": "壁纸"}]})",
                            [](const PaperSub &r) { return guideText(r.list_size) + " " + guideItems(r.data); },
                            "'2' [SubData]"),
        guideCase<VZSubjectDetailBlock>(
            "play blocks: remain as text, block items as records",
            R"({"code": 200, "data": {"remain": 3, "block": [{"id": 9, "media_type": 2, "good_count": 0}, null]}})",
            [](const VZSubjectDetailBlock &r) {
                // The null in the block list leaves no item behind, and a good_count of 0 stays
                // the text '0' instead of becoming empty, which gives '2''0' for the one block.
                return guideText(r.data->remain) + " " + guideItems(r.data->block, [](const KBaseContent &m) {
                           return guideField(m, &VZSubjectDetailBlockDataBlock::media_type) +
                                  guideField(m, &VZSubjectDetailBlockDataBlock::good_count);
                       });
            },
            "'3' ['2''0']"),
        guideCase<VZSubjectDetailBlock>("play blocks whose data is a list: an empty data record",
                                        R"({"code": 200, "data": [1, 2]})",
                                        [](const VZSubjectDetailBlock &r) {
                                            // A list in place of the data object still yields a
                                            // data record, but one whose text and list are both
                                            // null. The expected (unset) (unset) therefore differs
                                            // from the '' and [] that a top-level record gives for
                                            // missing keys.
                                            return r.data ? guideText(r.data->remain) + " " + guideItems(r.data->block)
                                                          : QStringLiteral("(no data)");
                                        },
                                        "(unset) (unset)"),
        guideCase<KXPlayDetailList>("a play list holds its item records",
                                    R"({"data": [{"id": "1", "username": "甲", "create_time": 1700000000}]})",
                                    [](const KXPlayDetailList &r) {
                                        return guideItems(r.data, [](const KBaseContent &m) {
                                            // The field is read through the subject detail's item
                                            // class, so the case also proves that a play list
                                            // shares that class; with another one the output would
                                            // begin "(not a".
                                            return guideField(m, &KXSubjectDetailListDataList::create_time);
                                        });
                                    },
                                    "['1700000000']"),
        guideCase<KXSubjectDetailList>("a subject detail with its item list",
                                       R"({"data": {"id": 5, "image_url": "u", "list": [{"id": 6}, "t"]}})",
                                       [](const KXSubjectDetailList &r) {
                                           // A list may mix records and texts: the object shows
                                           // its class name and "t" stays a quoted text in its
                                           // place.
                                           return guideText(r.data->id) + guideText(r.data->image_url) +
                                                  guideItems(r.data->list);
                                       },
                                       "'5''u'[KXSubjectDetailListDataList, 't']"),
        guideCase<KXSubjectList>("a subject list with its remainder", R"({"remain": 0, "data": [{"title": "题"}]})",
                                 [](const KXSubjectList &r) {
                                     // A remainder of 0 has to come out as '0', which keeps it
                                     // apart from the '' of a missing one.
                                     return guideText(r.remain) + guideItems(r.data, [](const KBaseContent &m) {
                                                return guideField(m, &KXSubjectListData::title);
                                            });
                                 },
                                 "'0'['题']"),
        guideCase<StrategyStatusInfo>("marks without data: an empty list", R"({"code": 200, "message": "ok"})",
                                      [](const StrategyStatusInfo &r) { return guideItems(r.data); }, "[]"),
        guideCase<StrategyStatusInfo>("a numeric version is its decimal text",
                                      R"({"data": [{"guide_id": 5, "tagtype": 2, "version": 7, "icon_ossdata": ""}]})",
                                      [](const StrategyStatusInfo &r) {
                                          // The four fields are joined without a separator, so the
                                          // quotes mark the borders: 5, 2, 7 and an empty icon
                                          // give '5''2''7'''.
                                          return guideItems(r.data, [](const KBaseContent &m) {
                                              return guideField(m, &StrategyStatusData::guide_id) +
                                                     guideField(m, &StrategyStatusData::tagtype) +
                                                     guideField(m, &StrategyStatusData::version) +
                                                     guideField(m, &StrategyStatusData::icon_ossdata);
                                          });
                                      },
                                      "['5''2''7''']"),
        guideCase<VXComicList>("a comic list whose data is null", R"({"code": 200, "message": "成功", "data": null})",
                               [](const VXComicList &r) {
                                   // A null data ends as an empty list, the same result as a reply
                                   // that has no data key at all.
                                   return guideText(r.code) + guideText(r.message) + guideItems(r.data);
                               },
                               "'200''成功'[]"),
        guideCase<VXComicList>("a series holds its exinfo and type",
                               R"({"data": [{"id": 3, "type": 2, "exinfo": {"pic": "c.jpg"}}]})",
                               [](const VXComicList &r) {
                                   return guideItems(r.data, [](const KBaseContent &m) {
                                       const auto &s = dynamic_cast<const VXComicListData &>(m);
                                       // Joins the bare texts without quotes: id 3, type 2 and
                                       // picture c.jpg read as 32c.jpg.
                                       return s.id + s.type + s.exinfo->pic;
                                   });
                               },
                               "[32c.jpg]"),
        guideCase<VXComicSubListData>(
            "a chapter: numbers as text, a null title empty, a video object as its JSON text, empty addresses dropped",
            R"({"good_count": 12, "title": null, "videos": [{"url": "v.mp4", "duration": 63}, "w.mp4"],
                "image_urls": ["a.jpg", "", null]})",
            [](const VXComicSubListData &r) {
                // The video object becomes compact JSON text with its keys in alphabetical order,
                // so duration stands before url although the source has them the other way round.
                // A reader that kept the source order would fail here. The empty and null
                // addresses are dropped, leaving only 'a.jpg'.
                return guideText(r.good_count) + guideText(r.title) + guideItems(r.videos) + guideItems(r.image_urls);
            },
            R"('12'''['{"duration":63,"url":"v.mp4"}', 'w.mp4']['a.jpg'])"),
        guideCase<VZInstanceList>(
            "a dungeon file: numeric titles as text, objects among them left out, an empty segment, a null level "
            "dropped",
            R"({"data": {"catalog": [1, {"x": 1}, 2, [3, {"y": 2}]],
                "listData": [[{"id": 1, "gridData": [{"expand_id": 4},
                null, {"expand_name": "二"}]}], []]}})",
            [](const VZInstanceList &r) {
                // The catalog keeps numbers as texts and leaves objects out, also inside its
                // nested list: [1, {"x": 1}, 2, [3, {"y": 2}]] becomes ['1', '2', ['3']].
                return guideItems(r.data->catalog) + " " + guideItems(r.data->listData, [](const KBaseContent &m) {
                           // Three levels of brackets come from here: listData holds segments, a
                           // segment holds rows, and a row's gridData holds levels. The outer call
                           // recurses through the segments and calls this describer for each row,
                           // which prints its own list. An empty segment stays as [].
                           return guideItems(dynamic_cast<const VZInstanceListDataListData &>(m).gridData,
                                             [](const KBaseContent &g) {
                                                 // A level missing one of the two fields shows '' in
                                                 // that place: an id of 4 alone gives '4''' and a
                                                 // name alone gives '''二'. The null between them
                                                 // leaves no item.
                                                 return guideField(g, &VZInstanceListDataListDataGridData::expand_id) +
                                                        guideField(g, &VZInstanceListDataListDataGridData::expand_name);
                                             });
                       });
            },
            "['1', '2', ['3']] [[['4''', '''二']], []]"),
        guideCase<PLMFactionList>("a faction file",
                                  R"({"code": 200, "data": [{"id": 1, "name": "晨曦", "point_recom": 5}]})",
                                  [](const PLMFactionList &r) {
                                      return guideItems(r.data, [](const KBaseContent &m) {
                                          // The numeric point_recom of 5 is read as text like the
                                          // name, giving '晨曦''5'.
                                          return guideField(m, &PLMFactionListData::name) +
                                                 guideField(m, &PLMFactionListData::point_recom);
                                      });
                                  },
                                  "['晨曦''5']"),
        guideCase<PLMFactionList>("a faction file with no factions", R"({"data": []})",
                                  [](const PLMFactionList &r) { return guideItems(r.data); }, "[]"),
        guideCase<VZMonsterList>("a lower-case id leaves ID empty", R"({"data": [{"id": 3, "name": "龙"}, {"ID": 4}]})",
                                 [](const VZMonsterList &r) {
                                     return guideItems(r.data, [](const KBaseContent &m) {
                                         // Keys are matched with their case: {"id": 3} leaves ID
                                         // empty and gives '''龙', while {"ID": 4} fills it and
                                         // gives '4'''. The unmatched lower-case id must not be
                                         // kept either, or the suffix for leftovers would appear.
                                         return guideField(m, &VZMonsterListData::ID) +
                                                guideField(m, &VZMonsterListData::name);
                                     });
                                 },
                                 "['''龙', '4''']"),
        guideCase<VZHeroPlayDataList>("hero play entries", R"({"data": [{"id": 1, "media_type": 1}]})",
                                      [](const VZHeroPlayDataList &r) {
                                          return guideItems(r.data, [](const KBaseContent &m) {
                                              // Reading the field through VZHeroPlayData also
                                              // checks the class made for the entries.
                                              return guideField(m, &VZHeroPlayData::media_type);
                                          });
                                      },
                                      "['1']"),
        guideCase<KXTempleteItemData>("an item without type2; a numeric id", R"({"id": 12, "type1": "3"})",
                                      [](const KXTempleteItemData &r) {
                                          // The missing type2 reads as an empty text, not an unset
                                          // one, so the output ends in ''.
                                          return guideText(r.id) + guideText(r.type1) + guideText(r.type2);
                                      },
                                      "'12''3'''"),
        guideCase<KXTempleteList2>("catalog texts stay texts; list members as items, a number as text, null dropped",
                                   R"({"catalog": ["第一章", "第二章"], "listData": [[{"id": 1}, 5, null], [{"id": 2}]]})",
                                   templateList2, "['第一章', '第二章'] [['1', '5'], ['2']]"),
        guideCase<KXTempleteList2>("catalog objects become items, not types",
                                   R"({"catalog": [{"id": 7, "name": "章"}]})",
                                   [](const KXTempleteList2 &r) { return guideItems(r.catalog); },
                                   "[KXTempleteItemData]"),
        guideCase<KXTempleteGrideList>("a grid list whose data is an array holds an empty data record",
                                       R"({"code": 200, "data": [1]})", gridList,
                                       "'200' catalog=(unset) listData=(unset)"),
        guideCase<KXTempleteGrideList>(
            "a grid list with its catalog and items",
            R"({"code": 200, "data": {"catalog": {"type1": [{"id": 1, "tabName": "攻击"}], "type2": []},
                "listData": [{"id": 9}]}})",
            gridList, "'200' catalog=['攻击'][] listData=[KXTempleteItemData]"),
        guideCase<KXTempleteList>("the template list reply",
                                  R"({"code": 200, "message": "", "data": [{"id": 1}, "x"]})",
                                  [](const KXTempleteList &r) { return guideText(r.code) + guideItems(r.data); },
                                  "'200'[KXTempleteItemData, 'x']"),
    };
    // The checks are EXPECTs, so one failing reading does not hide the others or the cases after
    // it.
    for (const GuideRecordCase &c : cases) {
        for (const QString &seen : c.read()) {
            const QString reading = seen.section(": ", 0, 0);
            // Takes everything after the first ": ", so a described value that contains the
            // separator itself is compared whole. The reader's name goes into the message only,
            // since the expected string is the same for each reader.
            EXPECT_EQ(seen.section(": ", 1), c.expected) << c.desc << " (" << reading.toStdString() << ")";
        }
    }
}

// Asks default-constructed records which class the items of a named list have, so the answers
// depend on the record's class and the name alone, not on any content. Names that hold no records
// answer "NSString", with one exception: VZHeroPlayDataList gives its entry class even for a
// made-up name.
TEST(GuideRecordsTest, ArrayPropertiesNameTheirElementClasses)
{
    const struct {
        const char *desc;
        // Filled in while the table is built, before the loop compares anything.
        QString answer;
        QString expected;
    } cases[] = {
        {"play list data", KXPlayDetailList().getArrayItemClassWithPropretyName("data"), "KXSubjectDetailListDataList"},
        {"play list, another name", KXPlayDetailList().getArrayItemClassWithPropretyName("list"), "NSString"},
        {"subject detail list", KXSubjectDetailListData().getArrayItemClassWithPropretyName("list"),
         "KXSubjectDetailListDataList"},
        {"subject list data", KXSubjectList().getArrayItemClassWithPropretyName("data"), "KXSubjectListData"},
        {"dungeon rows", VZInstanceListData().getArrayItemClassWithPropretyName("listData"),
         "VZInstanceListDataListData"},
        {"dungeon titles", VZInstanceListData().getArrayItemClassWithPropretyName("catalog"), "NSString"},
        {"dungeon levels", VZInstanceListDataListData().getArrayItemClassWithPropretyName("gridData"),
         "VZInstanceListDataListDataGridData"},
        {"monsters", VZMonsterList().getArrayItemClassWithPropretyName("data"), "VZMonsterListData"},
        {"monsters, another name", VZMonsterList().getArrayItemClassWithPropretyName("code"), "NSString"},
        {"hero play entries, any name", VZHeroPlayDataList().getArrayItemClassWithPropretyName("anything"),
         "VZHeroPlayData"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.desc;
}

} // namespace
