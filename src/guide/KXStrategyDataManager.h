#pragma once

#include "network/KXViewTempleteData.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// The guide's view templates, read from the data pack in use on first
// lookup and kept for the process: the template table (by id, the "first"
// template with parentId "0", all in file order) and the bundle's search
// table (by id). A newer data pack drops the template table (cleanViewTemp)
// so the next lookup reads the new pack's file; the search table is read
// once per process. A missing or malformed file is an empty table until it
// is dropped. One mutex guards both tables, so the drop, which comes with
// the new-pack notice from any thread, never meets a lookup half-way.
// Records handed out stay valid after a drop.
class KXStrategyDataManager {
public:
    using Template = std::shared_ptr<KXViewTempleteData>;

    static KXStrategyDataManager &shareInstance();

    // Every template in file order (later duplicates of an id included).
    static QList<Template> getViewTempletConfig();
    static Template getViewTempletConfigWithID(const QString &templateId);
    // The last template of the file whose parentId is "0"; null when none is.
    static Template getfirstViewTempletConfig();
    // Loads the search table; hands nothing back.
    static void getSearchConfig();
    static Template getSeachConfigWithID(const QString &entryId);
    // The first search entry, in file order, naming the template's screen class.
    static Template matchSearchWithTempInfo(const Template &tempInfo);
    // Local data paths are relative to the pack root: "guide/" goes wherever it stands.
    static void checkViewTempleteData(KXViewTempleteData &record);
    static void cleanViewTemp();

    // Both tables dropped, as a new process starts (tests).
    static void reset();

private:
    struct Table {
        QHash<QString, Template> byId;
        QList<Template> dataArray;
        Template first;
    };

    KXStrategyDataManager() = default;

    // The loaded table, reading it first when absent; call with the mutex held.
    const Table &viewTempleteDic();
    const Table &viewSearchDic();
    static Table readTable(const QString &path);

    std::mutex m_mutex;
    std::optional<Table> m_viewTempleteDic;
    std::optional<Table> m_viewSearchDic;
};
