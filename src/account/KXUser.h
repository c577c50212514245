#pragma once

#include "account/KXPersonUserMoxInfo.h"
#include "account/KXUserEmoji.h"

#include "network/KBaseContent.h"

// A user as the server describes one, and through the class functions the
// person using the application: the one current record, kept in "user.me".
// Every scalar is text; a missing value is "".
class KXUser : public KBaseContent {
public:
    QString avatar_small;
    QString smax;
    QString user_fav;
    QString notify_type;
    QString user_topic;
    QString user_reply;
    // Sent as userId in every request envelope.
    QString user_id;
    QString nickname;
    QString sex;
    QString city;
    QString signature;
    QString publishes;
    QString invited_id;
    QString birth;
    // The login token, sent as userToken: never logged.
    QString token;
    QString email;
    QString phone;
    QString fans;
    QString photos;
    QString avatar;
    QString coins;
    QString qq;
    QString thirdPartyUser;
    QString attentions;
    QString reject_stranger_msg;
    // "yyyy-MM-dd HH:mm:ss".
    QString created;
    QString privilege;
    QString gameinfo;
    QString gamecard;
    QString user_ver;
    QString attented_user;
    QString state;
    // The next three live in memory only: "user.me" stores them empty.
    QString secret;
    QString userLogoFrameId;
    QString im_id;
    QString sig;
    QString is_black;
    QString attented_me;
    // A second id mirroring user_id; either one counts for isLogin.
    QString userid;
    std::shared_ptr<KXPersonUserMoxInfo> user_mox_info;
    QString age;
    QString constellation;
    QString paid_attention;
    QString badge;
    // Always empty after parsing.
    KXArrayOf<KXUserEmoji> userEmoji;

    KX_RECORD(KXUser, KBaseContent, avatar_small, smax, user_fav, notify_type, user_topic, user_reply, user_id,
              nickname, sex, city, signature, publishes, invited_id, birth, token, email, phone, fans, photos, avatar,
              coins, qq, thirdPartyUser, attentions, reject_stranger_msg, created, privilege, gameinfo, gamecard,
              user_ver, attented_user, state, secret, userLogoFrameId, im_id, sig, is_black, attented_me, userid,
              user_mox_info, age, constellation, paid_attention, badge, userEmoji)

    // The table's parsing, then: the counts publishes, fans and attentions
    // read "0" when empty, and each id fills the other when that is empty.
    void parse(const QVariant &source) override;

    // The current record, never null. The first call (per sandbox root) reads
    // "user.me" from the user cache; with no readable file it is the record
    // of an empty dictionary. Later calls return the same record until clear
    // or setUserInfo replaces it. Main thread only.
    static std::shared_ptr<KXUser> me();
    // A login from a server user dictionary: another user than the stored one
    // is cleared first; then parsed, saved, and its id kept in Advert_UserID.
    // Anything but a dictionary changes nothing.
    static void setUserInfo(const QVariant &dictionary);
    // A newer profile of the same user: parsed over the current record, the
    // login (user_id, token) and thirdPartyUser kept where the profile lacks them.
    static void updateUserInfo(const QVariant &dictionary);
    // A user id (user_id, or userid when that is empty) and a token, neither
    // empty by KXCommons::judgeNil.
    static bool isLogin();
    // Whether setUserInfo with this would leave somebody logged in: a
    // dictionary giving a user id and a token by isLogin's rule.
    static bool signsIn(const QVariant &dictionary);
    // Calendar days from the day of `created` to today; 0 when it does not parse.
    static int getUsedDays();
    // Logs out locally: a fresh record with no field set, saved.
    static void clear();
    // Writes the current record to "user.me" as a property list, atomically
    // and readable by the owner only; the in-memory-only fields go as "".
    // After a failed write the old file is whole and the record in memory unchanged.
    static bool save();
    // Caches/userCache/user.me (the folder is made when missing).
    static QString filePath();

    // The user default holding the id of the last login; kept at logout.
    static inline const QString AdvertUserIdKey = QStringLiteral("Advert_UserID");
};
