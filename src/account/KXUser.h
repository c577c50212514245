#pragma once

#include "network/KBaseContent.h"

// A user as the server describes one, and through the class functions the
// person using the application: the one current record, kept in "user.me".
class KXUser : public KBaseContent {
public:
    QString user_id;
    // A second identifier, used when user_id is empty.
    QString userid;
    // The login token: never logged.
    QString token;

    KX_RECORD(KXUser, KBaseContent, user_id, userid, token)

    // The current record, never null. The first call (per sandbox root) reads
    // "user.me" from the user cache; with no readable file every field is the
    // empty text. Later calls return the same record. Main thread only.
    static std::shared_ptr<KXUser> me();
    // A user id (user_id, or userid when that is empty) and a token, neither
    // empty by KXCommons::judgeNil.
    static bool isLogin();
    // Writes the current record to "user.me" as a property list, atomically;
    // after a failed write the old file is whole and the record in memory unchanged.
    static bool save();
    // Caches/userCache/user.me (the folder is made when missing).
    static QString filePath();
};
