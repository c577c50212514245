/*
 * Turns two JSON files of template records into in-memory tables and answers lookups from them.
 * Each static lookup takes the mutex and gets its table through viewTempleteDic or viewSearchDic,
 * which call readTable on first need. What leaves the lock is a shared pointer or a copy of the
 * list, not a reference into a table, so a later drop can't pull it away from the caller.
 * matchSearchWithTempInfo joins the two sides: it takes a template and looks for the search entry
 * with the same viewTempletName.
 */
#include "guide/KXStrategyDataManager.h"

#include "network/KXJSONReply.h"
#include "network/KXUpdateDataManager.h"
#include "network/KXViewTemplete.h"

#include <QFile>

namespace {

const QString kFirstParentId = QStringLiteral("0");
const QString kPackPrefix = QStringLiteral("guide/");

} // namespace

KXStrategyDataManager &KXStrategyDataManager::shareInstance()
{
    static KXStrategyDataManager instance;
    return instance;
}

KXStrategyDataManager::Table KXStrategyDataManager::readTable(const QString &path)
{
    Table table;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return table;
    const auto config = KXJSONReply(file.readAll()).record<KXViewTemplete>();
    for (const KXArray::Item &item : config->data) {
        // An element that is no object has no id to be found by: skipped.
        auto record = std::dynamic_pointer_cast<KXViewTempleteData>(item.record());
        if (!record)
            continue;
        checkViewTempleteData(*record);
        // insert replaces an earlier record with the same id, so the last duplicate is the one
        // found by id, while dataArray keeps both.
        table.byId.insert(record->id, record);
        table.dataArray.append(record);
        if (record->parentId == kFirstParentId)
            table.first = record;
    }
    return table;
}

const KXStrategyDataManager::Table &KXStrategyDataManager::viewTempleteDic()
{
    // An unset optional means "not read yet", which differs from a table that was read and came
    // out empty; without that difference a missing file would be opened again on every lookup. The
    // mutex is not recursive, so this must not lock it itself.
    if (!m_viewTempleteDic)
        m_viewTempleteDic = readTable(KXUpdateDataManager::viewTempPath());
    return *m_viewTempleteDic;
}

const KXStrategyDataManager::Table &KXStrategyDataManager::viewSearchDic()
{
    if (!m_viewSearchDic) {
        m_viewSearchDic = readTable(KXUpdateDataManager::searchConfigPath());
        // Entries are found by id only; the list stays for a walk in file order.
        m_viewSearchDic->first.reset();
    }
    return *m_viewSearchDic;
}

QList<KXStrategyDataManager::Template> KXStrategyDataManager::getViewTempletConfig()
{
    KXStrategyDataManager &store = shareInstance();
    std::lock_guard lock(store.m_mutex);
    return store.viewTempleteDic().dataArray;
}

KXStrategyDataManager::Template KXStrategyDataManager::getViewTempletConfigWithID(const QString &templateId)
{
    KXStrategyDataManager &store = shareInstance();
    std::lock_guard lock(store.m_mutex);
    // An unknown id gives a null pointer, the default value of the hash.
    return store.viewTempleteDic().byId.value(templateId);
}

KXStrategyDataManager::Template KXStrategyDataManager::getfirstViewTempletConfig()
{
    KXStrategyDataManager &store = shareInstance();
    std::lock_guard lock(store.m_mutex);
    return store.viewTempleteDic().first;
}

void KXStrategyDataManager::getSearchConfig()
{
    KXStrategyDataManager &store = shareInstance();
    std::lock_guard lock(store.m_mutex);
    store.viewSearchDic();
}

KXStrategyDataManager::Template KXStrategyDataManager::getSeachConfigWithID(const QString &entryId)
{
    KXStrategyDataManager &store = shareInstance();
    std::lock_guard lock(store.m_mutex);
    return store.viewSearchDic().byId.value(entryId);
}

KXStrategyDataManager::Template KXStrategyDataManager::matchSearchWithTempInfo(const Template &tempInfo)
{
    KXStrategyDataManager &store = shareInstance();
    std::lock_guard lock(store.m_mutex);
    const Table &search = store.viewSearchDic();
    if (!tempInfo)
        return nullptr;
    // Walked in file order over the entries their ids hold, so the same one
    // wins on every run.
    for (const Template &entry : search.dataArray) {
        // With entries A and B both of id "7", byId holds B, so A is passed over here even when
        // its name matches.
        if (entry->viewTempletName == tempInfo->viewTempletName && search.byId.value(entry->id) == entry)
            return entry;
    }
    return nullptr;
}

void KXStrategyDataManager::checkViewTempleteData(KXViewTempleteData &record)
{
    // remove takes out every occurrence: "guide/a/guide/b.json" becomes "a/b.json".
    if (record.localDataPath.contains(kPackPrefix))
        record.localDataPath.remove(kPackPrefix);
}

void KXStrategyDataManager::cleanViewTemp()
{
    KXStrategyDataManager &store = shareInstance();
    std::lock_guard lock(store.m_mutex);
    // Only the table's own references go; a record still held by a caller lives on through its
    // shared pointer.
    store.m_viewTempleteDic.reset();
}

void KXStrategyDataManager::reset()
{
    KXStrategyDataManager &store = shareInstance();
    std::lock_guard lock(store.m_mutex);
    store.m_viewTempleteDic.reset();
    store.m_viewSearchDic.reset();
}
