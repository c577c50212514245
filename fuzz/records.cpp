// Server replies as both request stacks read them: the JSON text, the
// envelope's code and message, and every record class built from the reply,
// from its data and from each element of a data list. A record must hold
// exactly its declared keys and, built from a dictionary, read its own
// jsonDictionary back unchanged and come back unchanged from the file
// writeToPath leaves (the leftovers of records that keep them aside). Read
// straight from the decoded document, as the request object reads replies, a
// record must equal the reference reading through the QVariant tree; so must
// one read from the reply as KXJSONReply parses it (which must accept exactly
// the texts QJsonDocument accepts and give the same values), also from the
// text of the data and of its first elements. A guess's bets split into
// one row each, whatever its record ids; the level map fills from the data
// alike whether its integers come as numbers or as their text.
#include "support/FuzzSupport.h"

#include "network/KBaseContent.h"
#include "network/KXJSONReply.h"
#include "network/KXObjectClass.h"
#include "network/KXRequestObject.h"
#include "network/KXResponseEnvelope.h"
#include "network/KXViewTemplete.h"
#include "network/KXViewTempleteData.h"
#include "network/UpgrageModel.h"

#include "account/KXUser.h"
#include "community/model/FeedDetailDynamicTopic.h"
#include "community/model/FeedDynamicTopic.h"
#include "community/model/HotDynamicTopic.h"
#include "community/model/NewFeedList.h"
#include "community/model/VZDynamicData.h"
#include "community/model/VZFeedDetailTopic.h"
#include "community/model/VZFeedList.h"
#include "community/model/VZTopicTagList.h"
#include "usercenter/model/ServerList.h"
#include "usercenter/model/UserBindGameModel.h"
#include "usercenter/model/VZServiceList.h"
#include "guess/BetInfoV2.h"
#include "guess/BetMapModel.h"
#include "guess/BetRankList.h"
#include "guess/BetRecords.h"
#include "guide/model/KXPlayDetailList.h"
#include "guide/model/KXSubjectDetailList.h"
#include "guide/model/KXSubjectList.h"
#include "guide/model/KXSuperSubjecAliastList.h"
#include "guide/model/KXTempleteGrideList.h"
#include "guide/model/KXTempleteList.h"
#include "guide/model/KXTempleteList2.h"
#include "guide/model/PLMFactionList.h"
#include "guide/model/PaperSub.h"
#include "guide/model/PaperSubData.h"
#include "guide/model/StrategyStatusInfo.h"
#include "video/Sub.h"
#include "guide/model/VXComicList.h"
#include "guide/model/VXComicSubList.h"
#include "guide/model/VZHeroPlayDataList.h"
#include "guide/model/VZInstanceList.h"
#include "guide/model/VZMonsterList.h"
#include "guide/model/VZSubjectDetailBlock.h"
#include "im/MyFriendModelData.h"
#include "push/KXMessageStateModel.h"
#include "push/VZNotifyList.h"
#include "widgets/ServerListDataChildren.h"
#include "video/KXVideoDatas.h"
#include "video/KXVideoReparse.h"

#include "net/JSONSerialization.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <vector>

namespace {

// Field kinds the application's records do not all use yet: nested arrays,
// raw values, local numbers, a key declared again by a subclass, leftovers.
class FuzzAuthor : public KBaseContent {
public:
    QString user_id, nickname;
    KXArrayOf<QString> badges;
    KX_RECORD(FuzzAuthor, KBaseContent, user_id, nickname, badges)
};

class FuzzItem : public KBaseContent {
public:
    QString id, title, new_;
    std::shared_ptr<FuzzAuthor> author;
    KXArrayOf<FuzzAuthor> likers;
    KXArrayOf<QString> tags;
    QVariant extra;
    double cellHeight = 0;
    KX_RECORD(FuzzItem, KBaseContent, id, title, new_, author, likers, tags, extra, cellHeight)
};

class FuzzPinnedItem : public FuzzItem {
public:
    QString title, pinned;
    KX_RECORD_KEEPING_EXTRINFO(FuzzPinnedItem, FuzzItem, title, pinned)
};

class FuzzListReply : public KBaseContent {
public:
    QString code, message, list_size;
    KXArrayOf<FuzzPinnedItem> data;
    KX_RECORD_KEEPING_EXTRINFO(FuzzListReply, KBaseContent, code, message, list_size, data)
};

const std::vector<KXObjectClass> &recordClasses()
{
    static const std::vector<KXObjectClass> classes{
        KXObjectClass::of<KBaseContent>(),         KXObjectClass::of<FuzzItem>(),
        KXObjectClass::of<FuzzPinnedItem>(),       KXObjectClass::of<FuzzListReply>(),
        KXObjectClass::of<KXUser>(),               KXObjectClass::of<MyFriendModelData>(),
        KXObjectClass::of<KXMessageStateModel>(),  KXObjectClass::of<VZNotifyList>(),
        KXObjectClass::of<ServerListDataChildren>(), KXObjectClass::of<KXVideoDatas>(), KXObjectClass::of<KXVideoReparse>(),
        KXObjectClass::of<KXViewTemplete>(),       KXObjectClass::of<KXViewTempleteData>(),
        KXObjectClass::of<UpgrageModel>(),
        KXObjectClass::of<BetRecords>(),           KXObjectClass::of<BetInfoV2>(),
        KXObjectClass::of<BetRankList>(),
        // The guide's replies and data-pack files, and the members their lists hold.
        KXObjectClass::of<KXSuperSubjecAliastList>(), KXObjectClass::of<Sub>(),
        KXObjectClass::of<PaperSub>(),             KXObjectClass::of<PaperSubData>(),
        KXObjectClass::of<VZSubjectDetailBlock>(), KXObjectClass::of<KXPlayDetailList>(),
        KXObjectClass::of<KXSubjectDetailList>(),  KXObjectClass::of<KXSubjectList>(),
        KXObjectClass::of<StrategyStatusInfo>(),   KXObjectClass::of<VXComicList>(),
        KXObjectClass::of<VXComicSubList>(),       KXObjectClass::of<VZInstanceList>(),
        KXObjectClass::of<PLMFactionList>(),       KXObjectClass::of<VZHeroPlayDataList>(),
        KXObjectClass::of<VZMonsterList>(),        KXObjectClass::of<KXTempleteGrideList>(),
        KXObjectClass::of<KXTempleteList>(),       KXObjectClass::of<KXTempleteList2>(),
        // The community's post list pages, square posts, topics, counters and tags.
        KXObjectClass::of<VZFeedList>(),           KXObjectClass::of<NewFeedList>(),
        KXObjectClass::of<FeedDynamicTopic>(),     KXObjectClass::of<FeedDetailDynamicTopic>(),
        KXObjectClass::of<VZTopicTagList>(),       KXObjectClass::of<VZDynamicData>(),
        KXObjectClass::of<VZFeedDetailTopic>(),    KXObjectClass::of<HotDynamicTopic>(),
        // The user centre's binding form, server list and servers by platform.
        KXObjectClass::of<UserBindGameModel>(),    KXObjectClass::of<ServerList>(),
        KXObjectClass::of<VZServiceList>(),
    };
    return classes;
}

// What a written record says, for comparing one written and read again.
// Three differences are the record layer's rules, not faults: read again, the
// local fields and empty arrays of a record that keeps leftovers are keys it
// does not take, so they join its leftovers (leftovers are left out at every
// depth); a nested record made from a missing or non-dictionary value writes
// its own nested records as "", which read again become records of empty
// texts (a dictionary of nothing but empty texts counts as ""); and a file
// stores the nulls of raw values as "".
QVariant meaning(const QVariant &value)
{
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return QString("");
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        map.remove(QStringLiteral("extrInfo"));
        bool empty = true;
        for (auto it = map.begin(); it != map.end(); ++it) {
            it.value() = meaning(it.value());
            empty = empty && it.value().typeId() == QMetaType::QString && it.value().toString().isEmpty();
        }
        return empty ? QVariant(QString("")) : QVariant(map);
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant &element : list)
            element = meaning(element);
        return list;
    }
    return value;
}

// Every field of the chain that has no value at all.
QStringList unsetKeys(const KBaseContent &record)
{
    QStringList keys;
    for (const kxrecord::Field *field : record.recordFields().all()) {
        if (field->isUnset(record))
            keys << field->key;
    }
    return keys;
}

// A record read straight from a reply against the reference reading of the same value.
void checkSameRecord(const KXObjectClass &recordClass, const QVariant &source,
                     const std::shared_ptr<KBaseContent> &direct)
{
    const auto reference = recordClass.createWithDictionary(source);
    FUZZ_CHECK(direct, recordClass.name());
    const QVariantMap expected = reference->jsonDictionary(), got = direct->jsonDictionary();
    FUZZ_CHECK(got == expected, recordClass.name() + "\nreference: " + fuzz::describe(expected)
                                    + "\nfrom JSON: " + fuzz::describe(got));
    FUZZ_CHECK(unsetKeys(*direct) == unsetKeys(*reference), recordClass.name() + ": unset fields differ");
    FUZZ_CHECK(direct->extrInfo() == reference->extrInfo(), recordClass.name() + "\nreference: "
                   + fuzz::describe(reference->extrInfo()) + "\nfrom JSON: " + fuzz::describe(direct->extrInfo()));
}

void checkRecord(const KXObjectClass &recordClass, const QVariant &source, bool viaFile)
{
    const auto record = recordClass.createWithDictionary(source);
    FUZZ_CHECK(record, recordClass.name());
    const QVariantMap written = record->jsonDictionary();

    const QStringList &keys = record->recordFields().jsonKeys();
    FUZZ_CHECK(QSet<QString>(keys.cbegin(), keys.cend()) == QSet<QString>(written.keyBegin(), written.keyEnd()),
               recordClass.name() + ": " + fuzz::describe(written));

    // Built from anything else, a record has no field set at all, and reading
    // its dictionary back makes the nested records a parse always makes.
    const int type = source.typeId();
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantHash)
        return;
    const QVariant fields = meaning(written);
    const QVariant reread = meaning(recordClass.createWithDictionary(written)->jsonDictionary());
    FUZZ_CHECK(reread == fields, recordClass.name() + "\nwritten: " + fuzz::describe(written)
                                     + "\nreread:  " + fuzz::describe(reread));

    if (!viaFile)
        return;
    const QString path = fuzz::freshFolder() + "/record.plist";
    fnd::Error error;
    if (!record->writeToPath(path, &error)) {
        // The texts a property list cannot hold: a NUL, and half a surrogate
        // pair (no UTF-8 spelling; JSON's "\ud800" makes one).
        const QString problem = error.localizedDescription();
        const bool nul = fuzz::describe(written).contains(QChar(0)) && problem.contains("NUL");
        FUZZ_CHECK(nul || problem.contains("lone surrogate"), recordClass.name() + ": " + problem);
        return;
    }
    const QVariant loaded = meaning(recordClass.createWithPath(path)->jsonDictionary());
    FUZZ_CHECK(loaded == fields, recordClass.name() + "\nwritten: " + fuzz::describe(written)
                                     + "\nloaded:  " + fuzz::describe(loaded));
}

void checkJSONReading(const KXObjectClass &recordClass, const QVariant &source, const QJsonValue &json)
{
    checkSameRecord(recordClass, source, recordClass.createWithJSON(json));
}

// The text of a value of the document, for parsing it again on its own; empty
// for a value that is no object or array (QJsonDocument writes only those).
QByteArray textOfValue(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return {};
}

// Each bet of each guess of a records page is one row: the bet itself, the
// record id of its place or "" where the ids run out.
void checkRowsPerBet(const QVariant &reply)
{
    for (const auto &guess : BetRecords::createWithDictionary(reply)->data.records()) {
        const auto rows = guess->rowsPerBet();
        FUZZ_CHECK(qsizetype(rows.size()) == guess->bet_option.size(), fuzz::describe(reply));
        for (qsizetype i = 0; i < qsizetype(rows.size()); ++i) {
            const QString id = i < guess->bet_record_id.size() ? guess->bet_record_id.at(i).text() : QString("");
            FUZZ_CHECK(rows[size_t(i)]->option == guess->bet_option.recordAt(i)
                           && rows[size_t(i)]->bet_record_id_team == id,
                       fuzz::describe(reply));
        }
    }
}

template <class L>
QString betMapLevelText(const std::shared_ptr<L> &level)
{
    return level ? QString("{%1 %2}").arg(level->reward.isNull() ? "-" : "+" + level->reward).arg(level->level_num)
                 : QString("-");
}

QString betMapText(const BetMapModel &map)
{
    QStringList parts{betMapLevelText(map.current), betMapLevelText(map.next), betMapLevelText(map.destination)};
    for (const qint64 number : {map.level_total, map.profit, map.rank, map.level_num})
        parts << QString::number(number);
    for (const QString *text : {&map.start_time, &map.next_target, &map.reward, &map.rand_read, &map.end_time,
                                &map.start_time_stamp, &map.end_time_stamp, &map.issue_id})
        parts << (text->isNull() ? QString("-") : "+" + *text);
    return parts.join('|');
}

template <class L>
void checkBetMapLevel(const std::shared_ptr<L> &level, const QVariant &value)
{
    FUZZ_CHECK(bool(level) == (value.typeId() == QMetaType::QVariantMap)
                   && betMapLevelText(level) == betMapLevelText(L::modelWithDictionary(value)),
               fuzz::describe(value));
}

// The level map of a data object: a model only for an object, a level only
// for an object under its key (read as that object alone), and the same
// model when each integer comes as its number's text.
void checkBetMap(const QVariant &data)
{
    const auto map = BetMapModel::modelWithDictionary(data);
    FUZZ_CHECK(bool(map) == (data.typeId() == QMetaType::QVariantMap), fuzz::describe(data));
    if (!map)
        return;
    QVariantMap fields = data.toMap();
    checkBetMapLevel(map->current, fields.value(QStringLiteral("current")));
    checkBetMapLevel(map->next, fields.value(QStringLiteral("next")));
    checkBetMapLevel(map->destination, fields.value(QStringLiteral("destination")));
    for (const char *key : {"level_total", "profit", "rank", "level_num"}) {
        const auto value = fields.find(QString::fromLatin1(key));
        if (value == fields.end())
            continue;
        if (value->typeId() == QMetaType::Double)
            *value = QString::number(value->toDouble(), 'g', 17);
        else if (value->typeId() == QMetaType::LongLong || value->typeId() == QMetaType::Int)
            *value = QString::number(value->toLongLong());
    }
    const auto spelt = BetMapModel::modelWithDictionary(fields);
    FUZZ_CHECK(spelt, fuzz::describe(data));
    FUZZ_CHECK(betMapText(*spelt) == betMapText(*map),
               fuzz::describe(data) + "\nnumbers: " + betMapText(*map) + "\ntexts:   " + betMapText(*spelt));
}

} // namespace

// A square post lays its text out when it is parsed, so the faces of its
// text and emoji are looked up in Qt's font database, whose engines (Qt's
// and FreeType's memory) are dropped without being freed when the
// application goes at exit. The check at exit would report that teardown;
// libFuzzer's own check after each input that allocates more than it frees
// stays on, and catches what a reading itself leaks.
extern "C" const char *__lsan_default_options() { return "leak_check_at_exit=0"; }

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // A square post measures its text in a view when it is parsed.
    fuzz::startWithWidgets(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const std::optional<QVariant> reply = net::json::parse(input, true);
    const KXJSONReply parsed(input);
    FUZZ_CHECK(parsed.isValid() == reply.has_value(), QString::fromUtf8(input.left(200).toPercentEncoding()));
    if (!reply)
        return 0;
    FUZZ_CHECK(fuzz::describe(parsed.toVariant()) == fuzz::describe(*reply),
               "reference: " + fuzz::describe(*reply) + "\nparsed: " + fuzz::describe(parsed.toVariant()));
    FUZZ_CHECK(parsed.isObject() == (reply->typeId() == QMetaType::QVariantMap), fuzz::describe(*reply));
    FUZZ_CHECK(KXResponseEnvelope::isSuccess(parsed.envelope()) == KXResponseEnvelope::isSuccess(*reply)
                   && KXResponseEnvelope::message(parsed.envelope()) == KXResponseEnvelope::message(*reply),
               fuzz::describe(*reply));
    // The same text as the request object decodes it.
    const std::optional<QJsonValue> document = net::json::parseValue(input, true);
    if (!document)
        return 0;

    const int code = KXResponseEnvelope::code(*reply);
    const QString message = KXResponseEnvelope::message(*reply);
    FUZZ_CHECK(message.isNull() || !message.isEmpty(), fuzz::describe(*reply));
    FUZZ_CHECK(!KXRequestObject::checkResult(*reply) || code == 200, fuzz::describe(*reply));

    std::vector<QVariant> sources{*reply};
    const QVariant payload = reply->toMap().value(QStringLiteral("data"));
    checkRowsPerBet(*reply);
    checkBetMap(payload);
    sources.push_back(payload);
    const QVariantList elements = payload.toList();
    for (qsizetype i = 0; i < elements.size() && i < 4; ++i)
        sources.push_back(elements.at(i));
    // The same values in the document; elements only where the data is a JSON array.
    std::vector<QJsonValue> jsonSources{*document};
    const QJsonValue jsonPayload = document->isObject() ? document->toObject().value(QStringLiteral("data")) : QJsonValue();
    jsonSources.push_back(jsonPayload);
    const QJsonArray jsonElements = jsonPayload.toArray();
    for (qsizetype i = 0; i < jsonElements.size() && i < 4; ++i)
        jsonSources.push_back(jsonElements.at(i));

    // Every class in memory, one class through a file: files cost far more.
    const auto &classes = recordClasses();
    const size_t stored = size % classes.size();
    for (size_t c = 0; c < classes.size(); ++c) {
        for (size_t s = 0; s < sources.size(); ++s)
            checkRecord(classes[c], sources[s], c == stored && s == 0);
        for (size_t s = 0; s < jsonSources.size(); ++s)
            checkJSONReading(classes[c], sources[s], jsonSources[s]);
        checkSameRecord(classes[c], sources[0], classes[c].createWithJSON(parsed));
        for (size_t s = 1; s < jsonSources.size(); ++s) {
            const QByteArray text = textOfValue(jsonSources[s]);
            if (!text.isEmpty()) {
                const KXJSONReply part(text);
                checkSameRecord(classes[c], sources[s], classes[c].createWithJSON(part));
            }
        }
    }
    return 0;
}
