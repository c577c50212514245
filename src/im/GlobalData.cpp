/*
 * Holds the signed-in account's friends, black list, groups and voice-read marks in memory, and
 * writes the marks alone to disk. The lists are hashes keyed by id: bulk setters clear and refill
 * them, and m_blackOrder separately remembers the order of the black list. Marks are read once,
 * when a store is constructed, and the whole map is written out after each new mark. Removing the
 * instance drops the rest, and the next access builds a store with a higher generation number.
 */
#include "im/GlobalData.h"

#include "im/IMSettings.h"
#include "im/MyFriendModelData.h"
#include "im/MyGroupInfoModel.h"

#include "core/KXCommons.h"

#include "foundation/PropertyList.h"

#include <QFile>

namespace {

const QString kVoiceReadFile = QStringLiteral("IM_VoiceRead");
const QString kVoiceReadMark = QStringLiteral("1");

std::unique_ptr<GlobalData> &storeInstance()
{
    static std::unique_ptr<GlobalData> store;
    return store;
}

// Null records and records with a nil id are skipped. Ids "a", "b", "a" leave two entries, with
// the third record under "a", because insert() overwrites.
template <class Record, class Key>
void replaceAll(QHash<QString, std::shared_ptr<Record>> &target, const QList<std::shared_ptr<Record>> &records, Key key)
{
    target.clear();
    for (const auto &record : records) {
        if (record && !KXCommons::judgeNil(key(*record)))
            target.insert(key(*record), record);
    }
}

} // namespace

// A reference obtained here dangles once removeInstance() has run, so fetch it again after a
// logout instead of keeping it.
GlobalData &GlobalData::shareInstance()
{
    if (!storeInstance())
        storeInstance() = std::make_unique<GlobalData>();
    return *storeInstance();
}

void GlobalData::removeInstance() { storeInstance().reset(); }

QString GlobalData::voiceReadPath() { return KXCommons::getCacheDataWithName(kVoiceReadFile); }

GlobalData::GlobalData()
    : m_accountType(QString::number(imsettings::AccountType)), m_sdkAppid(imsettings::appId())
{
    // The counter outlives the stores: the first one gets 1, the one after a removal gets 2, so a
    // number remembered from an old store never matches the current one.
    static quint64 stores = 0;
    m_generation = ++stores;
    m_friendList.reserve(20);
    m_blackList.reserve(5);
    m_groupList.reserve(10);
    loadVoiceRead();
}

void GlobalData::loadVoiceRead()
{
    const QString path = voiceReadPath();
    const std::optional<QVariant> stored = fnd::PropertyList::readFile(path);
    if (stored && stored->typeId() == QMetaType::QVariantMap) {
        m_voiceRead = stored->toMap();
        return;
    }
    // An unreadable file stays as it is until the next mark rewrites it.
    if (!QFile::exists(path)) {
        // WriteOnly would truncate a file that exists, hence the check before it; here it just
        // creates an empty one.
        QFile file(path);
        (void)file.open(QIODevice::WriteOnly);
    }
}

void GlobalData::setFriends(const QList<FriendPtr> &friends)
{
    replaceAll(m_friendList, friends, [](const MyFriendModelData &record) { return record.id; });
}

void GlobalData::setBlacks(const QList<FriendPtr> &blacks)
{
    replaceAll(m_blackList, blacks, [](const MyFriendModelData &record) { return record.id; });
    m_blackOrder.clear();
    for (const FriendPtr &record : blacks) {
        // Comparing pointers keeps an id at the place of the record that won: records a1, b, a2
        // with ids "a", "b", "a" give the order "b", "a".
        if (record && m_blackList.value(record->id) == record)
            m_blackOrder << record->id;
    }
}

void GlobalData::addBlack(const QString &userId, const FriendPtr &record)
{
    // Storing a user again moves the id to the end, so it is never queued twice by this method.
    m_blackOrder.removeAll(userId);
    m_blackOrder << userId;
    m_blackList.insert(userId, record);
}

QList<GlobalData::FriendPtr> GlobalData::blackEntries() const
{
    QList<FriendPtr> entries;
    QStringList listed;
    for (const QString &id : m_blackOrder) {
        // removeBlack() leaves its id in m_blackOrder, so ids without an entry are skipped here.
        if (m_blackList.contains(id) && !listed.contains(id)) {
            entries << m_blackList.value(id);
            listed << id;
        }
    }
    QStringList others;
    for (auto it = m_blackList.cbegin(); it != m_blackList.cend(); ++it) {
        if (!listed.contains(it.key()))
            others << it.key();
    }
    // Hash iteration order is unspecified; sorting makes the tail of the result repeatable.
    others.sort();
    for (const QString &id : others)
        entries << m_blackList.value(id);
    return entries;
}

void GlobalData::setGroups(const QList<GroupPtr> &groups)
{
    replaceAll(m_groupList, groups, [](const MyGroupInfoModel &record) { return record.groupId; });
}

void GlobalData::addGroup(const GroupPtr &group)
{
    if (group && !KXCommons::judgeNil(group->groupId))
        m_groupList.insert(group->groupId, group);
}

void GlobalData::removeGroup(const GroupPtr &group)
{
    // The match is by id, so a different object with the same groupId removes the stored one too.
    if (group)
        m_groupList.remove(group->groupId);
}

void GlobalData::setVoiceReadChatId(const QString &chatId, const QString &voicePath)
{
    if (KXCommons::judgeNil(chatId) || KXCommons::judgeNil(voicePath))
        return;
    // value() returns a copy, so the changed marks must be inserted back under the chat id. A chat
    // without marks starts from an empty map.
    QVariantMap marks = m_voiceRead.value(chatId).toMap();
    marks.insert(voicePath, kVoiceReadMark);
    m_voiceRead.insert(chatId, marks);
    // A failed write is not reported: the marks in memory stay valid.
    (void)fnd::PropertyList::writeFile(voiceReadPath(), m_voiceRead, fnd::PropertyList::Format::Xml);
}

bool GlobalData::getVoiceReadOfChatID(const QString &chatId, const QString &voicePath) const
{
    if (KXCommons::judgeNil(chatId) || KXCommons::judgeNil(voicePath))
        return true;
    return !KXCommons::judgeNil(m_voiceRead.value(chatId).toMap().value(voicePath));
}
