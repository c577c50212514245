#pragma once

#include "core/KXDatabase.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class KXMessageStateModel;
class KXVideoDatas;
class MyFriendModelData;
class VZNotifyListData;

// Small local state in one SQLite file, "kx_message_and_video.db" in the
// caches folder: each user's friends and message-centre groups, the message
// marks per user, and the play position of each video. Every table is made
// from a record class: one TEXT column per jsonDictionary key (extrInfo
// included) and an integer key SQLite assigns, so rows come back in insertion
// order and a replaced row counts as new. Each operation opens the file, runs
// its statements and closes it; nothing is kept in memory. Main queue only.
//
// The records it stores live in their subsystems (im, push, video), above
// this library: each subsystem defines its group of operations below
// (im/KXDBManager+IM.cpp, push/KXDBManager+SocialLib.cpp,
// video/KXDBManager+Video.cpp) on the table helpers here, which see a record
// only as its jsonDictionary.
class KXDBManager {
public:
    // Copies the bundle's seed file first when the caches folder has none (a
    // failed copy is logged and the database starts empty).
    KXDBManager();
    ~KXDBManager();
    KXDBManager(const KXDBManager &) = delete;
    KXDBManager &operator=(const KXDBManager &) = delete;

    static QString databasePath();

    // ---- core: each call opens, runs one statement with bound values, closes
    // Rows in order; empty when the file does not open or the query fails.
    QList<QVariantMap> getDataBySQL(const QString &sql, const QVariantList &values = {});
    // True when the statement ran without error.
    bool insertDataWithSQL(const QString &sql, const QVariantList &values = {});
    bool deleteDataBySQL(const QString &sql, const QVariantList &values = {});
    bool isExistTable(const QString &tableName);
    // The user part of table names: the id, or "DefultUser" for an empty one.
    static QString getUserId(const QString &userId);

    // ---- friends (per user)
    bool existFriendTableWithUserId(const QString &userId);
    bool createFriendListTableWithTableName(const QString &tableName);
    // Replaces the row with the same id (the friend moves to the end).
    bool insertFriendList(const MyFriendModelData &friendData, const QString &userId);
    bool deleteFriendList(const MyFriendModelData &friendData, const QString &userId);
    QList<std::shared_ptr<MyFriendModelData>> friendListByUserId(const QString &userId);

    // ---- message-centre groups (per user) and message marks
    // Replaces the row with the same title.
    bool insertMessageListWith(const VZNotifyListData &group, const QString &userId);
    bool deleteMessageListWith(const VZNotifyListData &group, const QString &userId);
    // Every group of the user; false when the user has no group table.
    bool deleteMessageListWithUserId(const QString &userId);
    QList<std::shared_ptr<VZNotifyListData>> getMessageListWithUserId(const QString &userId);
    bool createMessageStatTable();
    // One row per user: replaces that user's earlier marks.
    bool insertMessageStat(const KXMessageStateModel &state, const QString &userId);
    // Null when nothing is stored for the user.
    std::shared_ptr<KXMessageStateModel> getMessageStatByUserId(const QString &userId);

    // ---- video play positions (all users)
    // The caller has set playbackTime (whole seconds, as text).
    bool insertVideoPlayinfoWith(const KXVideoDatas &video);
    bool deleteVideoPlayinfoWith(const KXVideoDatas &video);
    // The stored position in seconds; 0 when none is stored.
    qint64 getPlayBackTimeWith(const KXVideoDatas &video);

private:
    // One table as the statements name it.
    struct Table {
        QString name;          // as sqlite_master lists it
        QString uniqueColumn;  // the record key that identifies a row
        QString keyColumn;     // the integer key SQLite assigns
        QString createdLog;    // logged once it has been created
        bool perUserRow = false; // the marks table: one row per "UserId"
    };
    static Table friendTable(const QString &userId);
    static Table groupTable(const QString &userId);
    static Table messageStatTable();
    static Table videoTable();

    bool ensureTable(const Table &table, const QStringList &columns);
    // "insert OR replace" of a record's values (its jsonDictionary) under
    // `columns`, then the user part under "UserId" for the marks table.
    bool insertOrReplace(const Table &table, const QStringList &columns, const QVariantMap &values,
                         const QString &userPart = {});
    // Rows in key order; every row when `column` is empty.
    QList<QVariantMap> rowsWhere(const Table &table, const QString &column, const QString &value);
    // Deletes the rows whose `column` equals `value`; every row when `column` is empty.
    bool deleteWhere(const Table &table, const QString &column, const QString &value);
    std::optional<QList<QVariantMap>> query(const char *method, const QString &sql, const QVariantList &values);
    bool update(const char *method, const QString &sql, const QVariantList &values);

    KXDatabase m_db;
};
