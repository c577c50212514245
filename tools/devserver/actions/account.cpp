// The account actions of the user server, stateful until reset: accounts by
// name and phone with an MD5 password digest, nickname, sex and a token
// issued at each login; verification codes per phone and purpose; social
// platform accounts tied by "openId" + "platformName"; taken nicknames.
//
// The sample accounts are always there (AccountState.h lists them): name
// "sample", phone 13800000001, password "kx123456" (its profile is the
// sample file of user.login), and "u10002" ... "u10030" with the same password.
// Codes are never delivered anywhere: devserver.lastcode (phone) answers the
// last one sent to a phone, as a tester would read it off the phone.
//
// Codes by purpose: user.getregistcode sends a registration code (also good
// for logging in with the code), user.applyverifycode4thirdpartinfo one for
// tying a social account to a phone, user.findmypsw one for a password reset,
// user.getbindphonecode one for binding a phone to the logged-in account.
#include "AccountState.h"
#include "ActionRegistry.h"
#include "State.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// Each key holds one whole value in State: the account list, codes under "purpose/phone", the
// newest code under the bare phone, and account ids under "platform/openId". Writers read the
// whole value, change it and put it back.
const QString kAccountsKey = QStringLiteral("account.accounts");
const QString kCodesKey = QStringLiteral("account.codes");
const QString kLastCodesKey = QStringLiteral("account.lastcodes");
const QString kTiesKey = QStringLiteral("account.ties");

const QString kSampleName = QStringLiteral("sample");
const QString kSamplePassword = QStringLiteral("kx123456");
// Nicknames the server keeps for itself.
const QStringList kReservedNicknames = {QStringLiteral("管理员"), QStringLiteral("官方客服")};
// Sent as the message beside a false answer of user.checknicknameenable.
const QString kNicknameUnavailable = QStringLiteral("昵称不可用");

// A purpose is the first half of a code's key, so codes for different purposes can wait side by
// side for the same phone, and one purpose's code does not pass for another unless the handler
// lists both.
const QString kPurposeRegist = QStringLiteral("regist");
const QString kPurposeThird = QStringLiteral("third");
const QString kPurposeFindPassword = QStringLiteral("findpwd");
const QString kPurposeBind = QStringLiteral("bind");

// One account: its login name, password digest and the user dictionary the
// replies carry (token included once logged in).
struct DevAccount {
    // The field order matters: accounts are built with brace lists in the order name, pwd, user,
    // and two swapped strings would still compile.
    QString name;
    QString pwd;
    // Holds the id, phone, nickname and token as well. There is no second copy of them, so a
    // change to this map changes what lookups find and what replies show.
    QVariantMap user;

    // Lookups read "user_id". The records also carry the same number as "userid", which clients
    // may read but which is not consulted here.
    QString id() const { return user.value("user_id").toString(); }
    QString phone() const { return user.value("phone").toString(); }
    // The three keys must stay the same as those in from(). A key renamed on one side only would
    // come back as an empty field on the next load.
    QVariantMap stored() const { return {{"name", name}, {"pwd", pwd}, {"user", user}}; }
    static DevAccount from(const QVariant &value)
    {
        const QVariantMap map = value.toMap();
        return {map.value("name").toString(), map.value("pwd").toString(), map.value("user").toMap()};
    }
};

// Gives 32 lower-case hex digits, the form isPasswordDigest accepts, so digests can be compared as
// plain strings.
QString accountDigestOf(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The sample users beside the sample account: their ids, nicknames and sexes.
struct SampleUser {
    // Ids run from 10002 to 10008 here and go on at 10010 in the loop of sampleAccounts, so
    // neither source supplies 10009.
    int id;
    const char *nickname;
    const char *sex;
};
const SampleUser kSampleUsers[] = {
    {10002, "夜行猫", "2"},   {10003, "北岸守望", "1"}, {10004, "草丛伏兵", "1"}, {10005, "无声雨", "2"},
    {10006, "逆风翻盘", "1"}, {10007, "峡谷管理员", "1"}, {10008, "半糖微笑", "2"},
};
constexpr int kFirstNumberedUser = 10010;
constexpr int kLastNumberedUser = 10030;
// The one sample user without a chat identity, and the one with privileges.
const QString kUserWithoutIm = QStringLiteral("10005");
const QString kPrivilegedUser = QStringLiteral("10007");

// The phone is "1380001" followed by the last four digits of the id: 10002 gives 13800010002. That
// makes eleven digits starting with 1, which isAccountPhone accepts, so sample users can ask for
// codes too.
QVariantMap sampleUserRecord(int id, const QString &nickname, const QString &sex)
{
    const QString text = QString::number(id);
    QVariantMap user{{"user_id", text},
                     {"userid", text},
                     {"nickname", nickname},
                     {"sex", sex},
                     {"city", QStringLiteral("深圳")},
                     {"signature", QStringLiteral("%1的签名").arg(nickname)},
                     {"phone", QStringLiteral("1380001%1").arg(text.right(4))},
                     {"avatar", QStringLiteral("/files/avatars/%1.png").arg(text)},
                     {"avatar_small", QStringLiteral("/files/avatars/%1_s.png").arg(text)},
                     {"created", QStringLiteral("2024-05-01 10:00:00")},
                     {"publishes", "0"},
                     {"privilege", text == kPrivilegedUser ? "1" : "0"},
                     {"user_ver", "1"},
                     {"thirdPartyUser", "0"}};
    // The key is left out altogether for this user rather than set to an empty string, so readers
    // meet a record with no "im_id".
    if (text != kUserWithoutIm)
        user.insert("im_id", text);
    return user;
}

// Builds the starting list from nothing but the sample file and the tables above, so repeated
// calls give the same accounts. No token is issued here and nothing is stored.
QList<DevAccount> sampleAccounts(const ActionRegistry &registry)
{
    QVariantMap sample = registry.sampleJson("user.login").toObject().toVariantMap();
    // The sample file's own record is taken as it is. Its chat identity is set to its user id, as
    // sampleUserRecord does for the others.
    sample.insert("im_id", sample.value("user_id"));
    const QString password = accountDigestOf(kSamplePassword);
    QList<DevAccount> accounts{{kSampleName, password, sample}};
    for (const SampleUser &user : kSampleUsers) {
        accounts.append({"u" + QString::number(user.id), password,
                         sampleUserRecord(user.id, QString::fromUtf8(user.nickname), QString::fromLatin1(user.sex))});
    }
    // Sex alternates with the id: 10010 gets "1", 10011 gets "2". Both ends of the range are
    // included, which makes 21 users.
    for (int id = kFirstNumberedUser; id <= kLastNumberedUser; ++id) {
        accounts.append({"u" + QString::number(id), password,
                         sampleUserRecord(id, QStringLiteral("玩家%1").arg(id), id % 2 ? "2" : "1")});
    }
    return accounts;
}

// Until something is stored, each call rebuilds the sample accounts. The result is a copy: changes
// to it are lost unless storeAccounts is called.
QList<DevAccount> loadAccounts(const ActionRegistry &registry, const State &state)
{
    const QVariant stored = state.value(kAccountsKey);
    QList<DevAccount> accounts;
    // An invalid value means the key was never written. A stored list that is empty is still valid
    // and comes back empty, without the samples.
    if (!stored.isValid())
        return sampleAccounts(registry);
    for (const QVariant &value : stored.toList())
        accounts.append(DevAccount::from(value));
    return accounts;
}

// Writes the complete list, samples included, so from the first store on loadAccounts reads State
// and no longer the sample file. Passing a partial list would drop the other accounts.
void storeAccounts(State &state, const QList<DevAccount> &accounts)
{
    QVariantList list;
    for (const DevAccount &account : accounts)
        list.append(account.stored());
    state.setValue(kAccountsKey, list);
}

// Returns the first match in list order, or -1. Samples come first and new accounts are appended,
// so on a tie the older account wins.
qsizetype indexWhere(const QList<DevAccount> &accounts, const std::function<bool(const DevAccount &)> &match)
{
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (match(accounts.at(i)))
            return i;
    }
    return -1;
}

// An empty phone finds nobody. Accounts registered through a social platform may have no phone,
// and without this guard a request lacking one would match the first of them.
qsizetype indexOfPhone(const QList<DevAccount> &accounts, const QString &phone)
{
    if (phone.isEmpty())
        return -1;
    return indexWhere(accounts, [&](const DevAccount &a) { return a.phone() == phone; });
}

// The empty-id guard lets callers pass on the empty string that socialTiedId gives for an unknown
// tie and simply get -1.
qsizetype indexOfId(const QList<DevAccount> &accounts, const QString &id)
{
    if (id.isEmpty())
        return -1;
    return indexWhere(accounts, [&](const DevAccount &a) { return a.id() == id; });
}

// The comparison is exact and covers the whole nickname. "峡谷管理员" contains a reserved name but is
// not reserved itself; it counts as taken because sample user 10007 has it.
bool nicknameTaken(const QList<DevAccount> &accounts, const QString &nickname)
{
    if (kReservedNicknames.contains(nickname))
        return true;
    return indexWhere(accounts, [&](const DevAccount &a) { return a.user.value("nickname") == nickname; }) >= 0;
}

QString accountParam(const Request &request, const char *name) { return request.param(name).toString(); }

// Exactly eleven digits starting with 1, with no spaces, country prefix or dashes. The handlers
// that send codes check this first, so a phone with a matching code is known to have this form.
bool isAccountPhone(const QString &phone)
{
    static const QRegularExpression mobile(QStringLiteral("^1\\d{10}$"));
    return mobile.match(phone).hasMatch();
}

// Upper-case hex is refused because stored digests are compared letter by letter. An empty string
// fails as well, so a caller with an optional password must test for empty first.
bool isPasswordDigest(const QString &text)
{
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{32}$"));
    return digest.match(text).hasMatch();
}

// A new token for every login, as the server hands out one per session.
QString issueToken(State &state, DevAccount &account)
{
    // The counter makes the seed differ at each login of the same account. For id 10002 and
    // counter value 5 the digest is taken of "100025".
    const QString seed = account.id() + QString::number(state.nextId("account.token"));
    // Always 26 characters: "tk" and the first 24 hex digits of the digest.
    const QString token = "tk" + accountDigestOf(seed).left(24);
    // This replaces the account's earlier token, so a session opened before stops being
    // recognised. Only the passed object changes; the caller has to store the list.
    account.user.insert("token", token);
    return token;
}

// Carries the user dictionary alone. The login name and the password digest stay outside it and so
// do not reach the reply.
QJsonObject accountUserJson(const DevAccount &account) { return QJsonObject::fromVariantMap(account.user); }

// A logged-in reply: the account gets a fresh token, kept until reset.
Reply accountLoginReply(State &state, QList<DevAccount> &accounts, qsizetype index)
{
    // The order counts: the token goes into the list first, then the list is stored, then the
    // reply is built from it. Storing earlier would hand out a token that loggedInAccount cannot
    // find. The index must be valid, since it is not checked here.
    issueToken(state, accounts[index]);
    // Stores the whole list, which is also how the registration handlers save the account they
    // have just appended.
    storeAccounts(state, accounts);
    return Reply::envelope(accountUserJson(accounts.at(index)));
}

// ---- codes ------------------------------------------------------------------------

QString sendAccountCode(State &state, const QString &phone, const QString &purpose)
{
    const qint64 n = state.nextId("account.code");
    // The remainder lies between 0 and 899999, so the code has six digits and no leading zero.
    // Counter value 1 gives 7919 + 3571 = 11490 and the code 111490; value 2 gives 119409. As 7919
    // shares no factor with 900000, codes repeat only after 900000 sends.
    const QString code = QString::number(100000 + (n * 7919 + 3571) % 900000);
    QVariantMap codes = state.value(kCodesKey).toMap();
    // A second code for the same phone and purpose replaces the first, which then no longer
    // matches.
    codes.insert(purpose + "/" + phone, code);
    state.setValue(kCodesKey, codes);
    QVariantMap last = state.value(kLastCodesKey).toMap();
    // Keyed by phone alone, so this entry follows the latest send whatever its purpose, while
    // older codes for other purposes remain valid in the map above.
    last.insert(phone, code);
    state.setValue(kLastCodesKey, last);
    return code;
}

// Accepts the code if it was sent to this phone for one of the listed purposes. A match does not
// use the code up, so a client can call a verify action first and then send the same code with the
// action that needs it.
bool accountCodeMatches(const State &state, const QString &phone, const QString &code, const QStringList &purposes)
{
    // A phone without a code reads as an empty string from the map, so an empty code would
    // otherwise match it.
    if (code.isEmpty())
        return false;
    const QVariantMap codes = state.value(kCodesKey).toMap();
    for (const QString &purpose : purposes) {
        if (codes.value(purpose + "/" + phone).toString() == code)
            return true;
    }
    return false;
}

Reply badAccountPhone() { return Reply::businessError(400, QStringLiteral("手机号格式不正确")); }
Reply badAccountCode() { return Reply::businessError(403, QStringLiteral("验证码错误")); }
Reply noAccountForPhone() { return Reply::businessError(404, QStringLiteral("该手机号未注册")); }
Reply notLoggedIn() { return Reply::businessError(401, QStringLiteral("登录已失效，请重新登录")); }

// The short form shown for a phone before anyone has logged in: nickname and avatars only, without
// id, phone or token.
QJsonObject accountSimplyInfo(const DevAccount &account)
{
    return QJsonObject{{"nickname", account.user.value("nickname").toString()},
                       {"avatar_small", account.user.value("avatar_small").toString()},
                       {"avatar", account.user.value("avatar").toString()}};
}

// The envelope with further keys beside code and data, as the code actions send.
Reply accountEnvelopeWith(const QJsonObject &extra)
{
    // The further keys go at the top level, not inside "data", and are inserted last, so one named
    // like a standard key would replace it.
    QJsonObject object{{"code", 200}, {"message", ""}, {"data", QJsonObject()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return Reply::json(object);
}

// The account a userid/token pair (the request's own parameters, else the
// envelope's userId/userToken) belongs to, or -1.
qsizetype loggedInAccount(const Request &request, const QList<DevAccount> &accounts)
{
    QString id = accountParam(request, "userid");
    QString token = accountParam(request, "token");
    // The envelope is used only when both parameters are missing. A request with just one of them
    // is judged on that one and fails; the two sources are not mixed.
    if (id.isEmpty() && token.isEmpty()) {
        id = request.field("userId");
        token = request.field("userToken");
    }
    const qsizetype index = indexOfId(accounts, id);
    // An account with no token reads as an empty string, so an empty token is refused before the
    // comparison. Otherwise knowing an id would be enough.
    if (index < 0 || token.isEmpty() || accounts.at(index).user.value("token").toString() != token)
        return -1;
    return index;
}

// ---- social ties --------------------------------------------------------------------

QString socialTieKey(const Request &request)
{
    // Both parts are required, and the empty result means "no usable social account". Platform
    // "abc" with openId "42" gives "abc/42", so equal openIds on two platforms stay apart.
    const QString openId = accountParam(request, "openId");
    const QString platform = accountParam(request, "platformName");
    return openId.isEmpty() || platform.isEmpty() ? QString() : platform + "/" + openId;
}

// Returns an empty string both for an empty key and for a key without a tie. Callers that must
// tell the two apart test the key first.
QString socialTiedId(const State &state, const QString &key)
{
    return key.isEmpty() ? QString() : state.value(kTiesKey).toMap().value(key).toString();
}

// Overwrites an earlier tie of the same key. A key leads to one account, but an account may have
// several keys. The caller makes sure the key is not empty.
void tieSocialAccount(State &state, const QString &key, const QString &id)
{
    QVariantMap ties = state.value(kTiesKey).toMap();
    ties.insert(key, id);
    state.setValue(kTiesKey, ties);
}

// ---- new accounts ---------------------------------------------------------------------

DevAccount newDevAccount(State &state, const QString &phone, const QString &nickname, const QString &sex,
                      const QString &pwd)
{
    // New ids start above 20000, clear of the numbered sample users: counter value 1 gives 20001.
    const QString id = QString::number(20000 + state.nextId("account.user"));
    QVariantMap user{{"user_id", id},
                     {"userid", id},
                     {"nickname", nickname},
                     {"sex", sex},
                     {"phone", phone},
                     {"created", QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss")},
                     {"publishes", "0"},
                     {"fans", "0"},
                     {"attentions", "0"},
                     {"privilege", "0"},
                     {"thirdPartyUser", "0"}};
    // The phone serves as login name; without one it is "u" and the id, such as "u20001". The
    // account is neither stored nor logged in yet, which is left to accountLoginReply.
    return {phone.isEmpty() ? "u" + id : phone, pwd, user};
}

// Why a nickname cannot be had, or nothing when it can.
std::optional<Reply> nicknameProblem(const QList<DevAccount> &accounts, const QString &nickname)
{
    // The size counts UTF-16 units: "夜行猫" has 3 and passes, while a character outside the basic
    // plane, such as most emoji, counts as 2.
    if (nickname.size() < 3 || nickname.size() > 10)
        return Reply::businessError(400, QStringLiteral("昵称须为3到10个字符"));
    if (nicknameTaken(accounts, nickname))
        return Reply::businessError(409, QStringLiteral("昵称已被占用"));
    return std::nullopt;
}

// ---- handlers ---------------------------------------------------------------------------

class AccountActions {
public:
    explicit AccountActions(const ActionRegistry &registry) : m_registry(registry) {}

    Reply login(const Request &request, State &state) const
    {
        const QString name = accountParam(request, "name");
        const QString pwd = accountParam(request, "pwd");
        if (name.isEmpty() || pwd.isEmpty())
            return Reply::businessError(400, QStringLiteral("请输入用户名和密码"));
        QList<DevAccount> accounts = loadAccounts(m_registry, state);
        // One field serves for both login name and phone. The password arrives already digested
        // and is compared as it stands.
        const qsizetype index =
            indexWhere(accounts, [&](const DevAccount &a) { return a.name == name || a.phone() == name; });
        // An unknown name and a wrong password get the same answer.
        if (index < 0 || accounts.at(index).pwd != pwd)
            return Reply::businessError(401, QStringLiteral("用户名或密码错误"));
        return accountLoginReply(state, accounts, index);
    }

    Reply findMyPassword(const Request &request, State &state) const
    {
        const QString phone = accountParam(request, "phone");
        if (!isAccountPhone(phone))
            return badAccountPhone();
        // Unlike a registration code, a reset code goes only to a phone that has an account.
        if (indexOfPhone(loadAccounts(m_registry, state), phone) < 0)
            return noAccountForPhone();
        sendAccountCode(state, phone, kPurposeFindPassword);
        return Reply::envelope(QJsonObject());
    }

    Reply registCode(const Request &request, State &state) const
    {
        const QString phone = accountParam(request, "phone");
        if (!isAccountPhone(phone))
            return badAccountPhone();
        const QList<DevAccount> accounts = loadAccounts(m_registry, state);
        const qsizetype index = indexOfPhone(accounts, phone);
        // The code is sent whether or not the phone is registered. "can_login" tells the client
        // which way to go on: codeLogin for "1", registerAccount for "0".
        sendAccountCode(state, phone, kPurposeRegist);
        return accountEnvelopeWith({{"can_login", index >= 0 ? "1" : "0"},
                             {"user_simply_info_of_phone", index >= 0 ? accountSimplyInfo(accounts.at(index)) : QJsonObject()}});
    }

    Reply thirdRegistCode(const Request &request, State &state) const
    {
        const QString phone = accountParam(request, "phone");
        if (!isAccountPhone(phone))
            return badAccountPhone();
        const QList<DevAccount> accounts = loadAccounts(m_registry, state);
        const qsizetype index = indexOfPhone(accounts, phone);
        // Here too the code goes to known and unknown phones alike. An empty info object is the
        // sign that no account has the phone.
        sendAccountCode(state, phone, kPurposeThird);
        return accountEnvelopeWith({{"user_simply_info_of_phone", index >= 0 ? accountSimplyInfo(accounts.at(index)) : QJsonObject()}});
    }

    Reply bindPhoneCode(const Request &request, State &state) const
    {
        const QString phone = accountParam(request, "phone");
        const QList<DevAccount> accounts = loadAccounts(m_registry, state);
        // The login is checked before the phone, so an expired session is reported as such even
        // when the number is malformed.
        if (loggedInAccount(request, accounts) < 0)
            return notLoggedIn();
        if (!isAccountPhone(phone))
            return badAccountPhone();
        // This covers the caller's own number as well: binding the phone one already has is
        // refused.
        if (indexOfPhone(accounts, phone) >= 0)
            return Reply::businessError(409, QStringLiteral("该手机号已绑定其他账号"));
        sendAccountCode(state, phone, kPurposeBind);
        return Reply::envelope(QJsonObject());
    }

    Reply bindPhone(const Request &request, State &state) const
    {
        const QString phone = accountParam(request, "phone");
        QList<DevAccount> accounts = loadAccounts(m_registry, state);
        const qsizetype index = loggedInAccount(request, accounts);
        if (index < 0)
            return notLoggedIn();
        if (!accountCodeMatches(state, phone, accountParam(request, "code"), {kPurposeBind}))
            return badAccountCode();
        // Checked again although bindPhoneCode did so, because another account may have registered
        // or bound the number since the code was sent.
        if (indexOfPhone(accounts, phone) >= 0)
            return Reply::businessError(409, QStringLiteral("该手机号已绑定其他账号"));
        // Only the phone in the user dictionary changes. The login name stays, so an account
        // created by phone keeps the number it registered with as its name.
        accounts[index].user.insert("phone", phone);
        storeAccounts(state, accounts);
        return Reply::envelope(QJsonObject());
    }

    Reply resetPassword(const Request &request, State &state) const
    {
        const QString phone = accountParam(request, "phone");
        const QString pwd = accountParam(request, "newPsw");
        if (!accountCodeMatches(state, phone, accountParam(request, "code"), {kPurposeFindPassword}))
            return badAccountCode();
        if (!isPasswordDigest(pwd))
            return Reply::businessError(400, QStringLiteral("密码格式不正确"));
        QList<DevAccount> accounts = loadAccounts(m_registry, state);
        const qsizetype index = indexOfPhone(accounts, phone);
        // Possible despite a matching code: the account may have been bound to another phone after
        // the code was sent.
        if (index < 0)
            return noAccountForPhone();
        accounts[index].pwd = pwd;
        storeAccounts(state, accounts);
        return Reply::envelope(QJsonObject());
    }

    // A wrong code is not an error here: the reply is a normal envelope whose data is false.
    // Nothing is changed, and the code still has to be sent again with the action that follows.
    static Reply verify(const Request &request, const State &state, const QStringList &purposes)
    {
        const bool right =
            accountCodeMatches(state, accountParam(request, "phone"), accountParam(request, "code"), purposes);
        return Reply::envelope(right);
    }

    Reply registerAccount(const Request &request, State &state) const
    {
        const QString phone = accountParam(request, "phone");
        const QString nickname = accountParam(request, "nickname");
        const QString pwd = accountParam(request, "pwd");
        // The phone's form needs no check of its own, because registration codes are sent only to
        // well-formed numbers.
        if (!accountCodeMatches(state, phone, accountParam(request, "code"), {kPurposeRegist}))
            return badAccountCode();
        QList<DevAccount> accounts = loadAccounts(m_registry, state);
        if (indexOfPhone(accounts, phone) >= 0)
            return Reply::businessError(409, QStringLiteral("该手机号已注册"));
        if (const auto problem = nicknameProblem(accounts, nickname))
            return *problem;
        if (!isPasswordDigest(pwd))
            return Reply::businessError(400, QStringLiteral("密码格式不正确"));
        // The account is created after all checks, so a refused request does not use up an id.
        DevAccount account = newDevAccount(state, phone, nickname, accountParam(request, "sex"), pwd);
        account.user.insert("invited_id", accountParam(request, "invitedId"));
        accounts.append(account);
        // The new account is the last in the list. Registering also logs it in, and this call
        // stores it.
        return accountLoginReply(state, accounts, accounts.size() - 1);
    }

    static Reply thirdPartyExists(const Request &request, State &state)
    {
        // A request lacking openId or platformName simply gets false.
        return Reply::envelope(!socialTiedId(state, socialTieKey(request)).isEmpty());
    }

    Reply thirdPartyLogin(const Request &request, State &state) const
    {
        QList<DevAccount> accounts = loadAccounts(m_registry, state);
        // A missing parameter, an unknown tie and an id without an account all end as index -1,
        // and so in the same 404.
        const qsizetype index = indexOfId(accounts, socialTiedId(state, socialTieKey(request)));
        if (index < 0)
            return Reply::businessError(404, QStringLiteral("该第三方账号尚未绑定"));
        return accountLoginReply(state, accounts, index);
    }

    Reply thirdPartyRegister(const Request &request, State &state) const
    {
        const QString key = socialTieKey(request);
        if (key.isEmpty())
            return Reply::businessError(400, QStringLiteral("缺少第三方账号信息"));
        // A tied social account cannot register again; thirdPartyTie, by contrast, moves an
        // existing tie to another account.
        if (!socialTiedId(state, key).isEmpty())
            return Reply::businessError(409, QStringLiteral("该第三方账号已注册"));
        QList<DevAccount> accounts = loadAccounts(m_registry, state);
        const QString nickname = accountParam(request, "nickname");
        if (const auto problem = nicknameProblem(accounts, nickname))
            return *problem;
        // The completion screen sends the optional password's digest as "password".
        const QString pwd = accountParam(request, accountParam(request, "password").isEmpty() ? "pwd" : "password");
        // The password may be left out. The stored digest is then empty, and login refuses empty
        // passwords, so such an account gets in through its tie or, if it has a phone, by code.
        if (!pwd.isEmpty() && !isPasswordDigest(pwd))
            return Reply::businessError(400, QStringLiteral("密码格式不正确"));
        DevAccount account = newDevAccount(state, accountParam(request, "phone"), nickname,
                                        accountParam(request, "sex"), pwd);
        account.user.insert("thirdPartyUser", "1");
        account.user.insert("avatar", accountParam(request, "avatar"));
        accounts.append(account);
        // Ties and accounts are stored under separate keys, so both writes are needed: without the
        // tie the next thirdPartyLogin would not find the new account.
        tieSocialAccount(state, key, account.id());
        return accountLoginReply(state, accounts, accounts.size() - 1);
    }

    Reply nicknameEnable(const Request &request, State &state) const
    {
        const QString nickname = accountParam(request, "applyNickname");
        // An empty nickname counts as unavailable. Length is not looked at here; nicknameProblem
        // does that on registration.
        const bool free = !nickname.isEmpty() && !nicknameTaken(loadAccounts(m_registry, state), nickname);
        // The server says why, as the registration screens show its message.
        return Reply::envelope(free, -1, 200, free ? QString() : kNicknameUnavailable);
    }

    Reply codeLogin(const Request &request, State &state) const
    {
        const QString phone = accountParam(request, "phone");
        // Either kind of code will do, as both are sent to a phone whether it is registered or
        // not. That is also why the account is looked up separately below.
        if (!accountCodeMatches(state, phone, accountParam(request, "code"), {kPurposeRegist, kPurposeThird}))
            return badAccountCode();
        QList<DevAccount> accounts = loadAccounts(m_registry, state);
        const qsizetype index = indexOfPhone(accounts, phone);
        if (index < 0)
            return noAccountForPhone();
        return accountLoginReply(state, accounts, index);
    }

    Reply thirdPartyTie(const Request &request, State &state) const
    {
        const QString phone = accountParam(request, "phone");
        const QString key = socialTieKey(request);
        if (key.isEmpty())
            return Reply::businessError(400, QStringLiteral("缺少第三方账号信息"));
        if (!accountCodeMatches(state, phone, accountParam(request, "code"), {kPurposeThird}))
            return badAccountCode();
        const QList<DevAccount> accounts = loadAccounts(m_registry, state);
        const qsizetype index = indexOfPhone(accounts, phone);
        if (index < 0)
            return noAccountForPhone();
        // Only the tie is stored. The reply carries no user and no token; a following
        // thirdPartyLogin provides them.
        tieSocialAccount(state, key, accounts.at(index).id());
        return Reply::envelope(true);
    }

    static Reply lastCode(const Request &request, State &state)
    {
        const QString phone = accountParam(request, "phone");
        // If a registration code and then a binding code went to the phone, this gives the binding
        // code, though the first one still matches.
        const QString code = state.value(kLastCodesKey).toMap().value(phone).toString();
        if (code.isEmpty())
            return Reply::businessError(404, QStringLiteral("no code was sent to this phone"));
        return Reply::envelope(QJsonObject{{"phone", phone}, {"code", code}});
    }

private:
    // A reference, so the registry must outlive this object. The handlers that keep the object
    // alive are themselves handed to that registry.
    const ActionRegistry &m_registry;
};

} // namespace

QString accountstate::nickname(const ActionRegistry &registry, const State &state, const QString &userId)
{
    const QList<DevAccount> accounts = loadAccounts(registry, state);
    const qsizetype index = indexOfId(accounts, userId);
    return index < 0 ? QString() : accounts.at(index).user.value("nickname").toString();
}

// Hands out a copy of the full record, including the token if there is one. An unknown id gives an
// empty map.
QVariantMap accountstate::user(const ActionRegistry &registry, const State &state, const QString &userId)
{
    const QList<DevAccount> accounts = loadAccounts(registry, state);
    const qsizetype index = indexOfId(accounts, userId);
    return index < 0 ? QVariantMap() : accounts.at(index).user;
}

// Looks only at the envelope's userId and userToken. signedInId differs in preferring the
// request's own "userid" and "token" when either is present.
QString accountstate::envelopeSignedInId(const ActionRegistry &registry, const State &state, const Request &request)
{
    const QList<DevAccount> accounts = loadAccounts(registry, state);
    const qsizetype index = indexOfId(accounts, request.field("userId"));
    const QString token = request.field("userToken");
    if (index < 0 || token.isEmpty() || accounts.at(index).user.value("token").toString() != token)
        return QString();
    return accounts.at(index).id();
}

// Merges the changes into the record: named keys are replaced or added, the others stay. Values
// are not checked, so a caller changing a nickname asks nicknameTakenByOther first. For an unknown
// id nothing is written.
bool accountstate::updateUser(const ActionRegistry &registry, State &state, const QString &userId,
                              const QVariantMap &changes)
{
    QList<DevAccount> accounts = loadAccounts(registry, state);
    const qsizetype index = indexOfId(accounts, userId);
    if (index < 0)
        return false;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        accounts[index].user.insert(it.key(), it.value());
    storeAccounts(state, accounts);
    return true;
}

// Leaves the user's own account out, so keeping one's present nickname is allowed. Reserved names
// are refused for everyone.
bool accountstate::nicknameTakenByOther(const ActionRegistry &registry, const State &state, const QString &userId,
                                        const QString &nickname)
{
    if (kReservedNicknames.contains(nickname))
        return true;
    const QList<DevAccount> accounts = loadAccounts(registry, state);
    return indexWhere(accounts, [&](const DevAccount &a) {
               return a.id() != userId && a.user.value("nickname") == nickname;
           }) >= 0;
}

// The same test as login, but without issuing a token, so the account's running session is not
// disturbed.
QString accountstate::idWithPassword(const ActionRegistry &registry, const State &state, const QString &name,
                                    const QString &passwordDigest)
{
    // An account registered without a password has an empty digest, which an empty argument would
    // otherwise match.
    if (name.isEmpty() || passwordDigest.isEmpty())
        return QString();
    const QList<DevAccount> accounts = loadAccounts(registry, state);
    const qsizetype index =
        indexWhere(accounts, [&](const DevAccount &a) { return a.name == name || a.phone() == name; });
    return index < 0 || accounts.at(index).pwd != passwordDigest ? QString() : accounts.at(index).id();
}

QString accountstate::signedInId(const ActionRegistry &registry, const State &state, const Request &request)
{
    const QList<DevAccount> accounts = loadAccounts(registry, state);
    const qsizetype index = loggedInAccount(request, accounts);
    return index < 0 ? QString() : accounts.at(index).id();
}

KX_DEVSERVER_ACTIONS(account)
{
    // Each handler below holds a copy of this pointer, which keeps the object alive after the
    // function returns.
    const auto actions = std::make_shared<AccountActions>(registry);
    // Wraps the non-static handlers, which need the object. The static ones with the same two
    // parameters are registered directly.
    const auto add = [&](const char *name, Reply (AccountActions::*handler)(const Request &, State &) const) {
        registry.add(name, [actions, handler](const Request &r, State &s) { return ((*actions).*handler)(r, s); });
    };
    // Fixes the list of purposes for one action, since verify takes a third argument that a
    // registered handler does not get.
    const auto verifyWith = [](QStringList purposes) {
        return [purposes](const Request &r, State &s) { return AccountActions::verify(r, s, purposes); };
    };
    add("user.login", &AccountActions::login);
    add("user.findmypsw", &AccountActions::findMyPassword);
    add("user.getregistcode", &AccountActions::registCode);
    add("user.applyverifycode4thirdpartinfo", &AccountActions::thirdRegistCode);
    add("user.getbindphonecode", &AccountActions::bindPhoneCode);
    add("user.bindphone", &AccountActions::bindPhone);
    add("user.resetpswbycode", &AccountActions::resetPassword);
    registry.add("user.verifyfindpwdcode", verifyWith({kPurposeFindPassword}));
    registry.add("user.verifycode4thirdpartinfo", verifyWith({kPurposeThird}));
    registry.add("user.verifycode4regist", verifyWith({kPurposeRegist}));
    // Login by code uses the registration code, so this action checks the same purpose as the one
    // before it.
    registry.add("user.verifycode4login", verifyWith({kPurposeRegist}));
    add("user.register", &AccountActions::registerAccount);
    registry.add("user.existthirdpartinfo4login", &AccountActions::thirdPartyExists);
    add("user.loginwiththirdpartinfo", &AccountActions::thirdPartyLogin);
    add("user.registwiththirdpartinfo", &AccountActions::thirdPartyRegister);
    add("user.checknicknameenable", &AccountActions::nicknameEnable);
    add("user.loginwithcode", &AccountActions::codeLogin);
    add("user.registthirdpartinfo", &AccountActions::thirdPartyTie);
    registry.add("devserver.lastcode", &AccountActions::lastCode);
}
