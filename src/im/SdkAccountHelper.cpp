/*
 * Registers and logs in chat accounts by password or SMS code and reports each outcome to a
 * completion. Both kinds of login check their proof first and then meet in signIn, which logs in
 * to the chat manager; both kinds of registration meet in registerPhone. Registration and password
 * login leave a signature in m_signatures, where signIn looks it up. Every login or registration
 * takes a new request number, by which late answers to an earlier one are recognised.
 * initWithAppid has to run first, or the requests end with the "not set up" text.
 */
#include "im/SdkAccountHelper.h"

#include "im/ErrorCode.h"
#include "im/Manager.h"

#include "foundation/Log.h"

#include <QRandomGenerator>

namespace {

constexpr int kKickedCode = 6208;
// The result of asking for a code without a service; a code that was sent gives CodeDuration
// instead.
constexpr int kAskFailed = -1;
// What a login answers when the login part holds no signature for the account.
const QString kPlaceholderSignature = QStringLiteral("sig-placeholder");
const QString kNotSetUp = QStringLiteral("account service not set up");
const QString kWrongCode = QStringLiteral("wrong code");

// Stands in where smsRegister has no password from the user: 64 random bits written in base 36, at
// most 13 characters.
QString randomPassword()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

} // namespace

SdkAccountHelper &SdkAccountHelper::sharedInstance()
{
    static SdkAccountHelper helper;
    return helper;
}

void SdkAccountHelper::initWithAppid(int appId, int accountType, const QString &, const QString &, int, int, int)
{
    // The host address and port are not used: the account service is the chat client's server.
    m_appId = appId;
    m_accountType = accountType;
    m_service = std::make_unique<im::AccountService>(im::Manager::shared().server());
}

// The stored login parameters go only when they belong to this identifier, so forgetting one
// account leaves another's login in place.
bool SdkAccountHelper::clearUserInfo(const QString &identifier)
{
    if (!m_service)
        return false;
    m_signatures.remove(identifier);
    if (m_loginParam && m_loginParam->identifier == identifier)
        m_loginParam.reset();
    return true;
}

// Without a service the completion is called before login returns, so a caller must be ready for
// it by then.
void SdkAccountHelper::login(const QString &user, const QString &password, LoginCompletion completion)
{
    m_loginCompletion = std::move(completion);
    const quint64 request = ++m_loginRequest;
    if (!m_service) {
        endLogin(request, std::nullopt, kNotSetUp);
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    m_service->checkPassword(user, password, [this, alive, request, user, password](int code, const QString &text) {
        // The order matters: m_loginRequest is a member and may be read only once `alive` shows
        // that the helper still exists.
        if (alive.expired() || request != m_loginRequest)
            return;
        if (code != im::Ok) {
            endLogin(request, std::nullopt, text.isEmpty() ? im::errorText(code) : text);
            return;
        }
        // Must come before signIn, which reads the signature back under the same identifier.
        m_signatures.insert(user, password);
        signIn(user, request);
    });
}

// The last step of login and smsLogin. The latter stores no signature, so it signs in with one
// kept from an earlier login or registration, or else with the placeholder.
void SdkAccountHelper::signIn(const QString &identifier, quint64 request)
{
    const QString sig = m_signatures.value(identifier, kPlaceholderSignature);
    const im::LoginParam param{QString::number(m_accountType), identifier, sig, QString::number(m_appId), m_appId};
    const QVariantMap result{{"Identifier", identifier}, {"userSig", sig}};
    const std::weak_ptr<bool> alive = m_alive;
    im::Manager::shared().login(
        param,
        [this, alive, request, param, result] {
            if (alive.expired())
                return;
            fnd::log::error(QStringLiteral("login sucess"));
            storeLoginParam(param);
            endLogin(request, result, QString());
        },
        [this, alive, request, identifier](int code, const QString &text) {
            if (alive.expired())
                return;
            fnd::log::error(QStringLiteral("login failed: code=%1 err=%2").arg(code).arg(text));
            const QString error = QStringLiteral("%1->%2").arg(code).arg(text);
            // This failure also forgets the account and hands over a result map with ErrType next
            // to the error, so a completion cannot take the presence of a result for success.
            if (code == kKickedCode) {
                clearUserInfo(identifier);
                endLogin(request, QVariantMap{{"ErrType", kKickedCode}}, error);
            } else {
                endLogin(request, std::nullopt, error);
            }
        });
}

// Ends a login at most once: if request 2 began while 1 was pending, the answer to 1 finds
// m_loginRequest at 2 and is dropped.
void SdkAccountHelper::endLogin(quint64 request, const std::optional<QVariantMap> &result, const QString &error)
{
    if (request != m_loginRequest || !m_loginCompletion)
        return;
    // Emptied before the call, because the completion may start another login, which stores its
    // own completion in the same member.
    const LoginCompletion completion = std::exchange(m_loginCompletion, nullptr);
    completion(result, error);
}

void SdkAccountHelper::answerCode(const QString &phone, CodeCompletion completion)
{
    if (!m_service) {
        if (completion)
            completion(kAskFailed, kNotSetUp);
        return;
    }
    im::AccountService::sendCode(phone);
    if (completion)
        completion(CodeDuration, QString());
}

// The phone is kept for regReaskCode and for the registration itself, which takes no phone of its
// own; asking for another phone changes which one gets registered.
void SdkAccountHelper::regAskCode(const QString &phone, CodeCompletion completion)
{
    m_registerPhone = phone;
    answerCode(phone, std::move(completion));
}

void SdkAccountHelper::regReaskCode(CodeCompletion completion) { answerCode(m_registerPhone, std::move(completion)); }

void SdkAccountHelper::smsRegAskCode(const QString &phone, CodeCompletion completion)
{
    regAskCode(phone, std::move(completion));
}

void SdkAccountHelper::smsRegReaskCode(CodeCompletion completion) { regReaskCode(std::move(completion)); }

void SdkAccountHelper::registerWithCode(const QString &code, const QString &password, CodeCompletion completion)
{
    m_keptPassword = password;
    registerPhone(code, password, std::move(completion));
}

void SdkAccountHelper::smsRegister(const QString &code, CodeCompletion completion)
{
    registerPhone(code, randomPassword(), std::move(completion));
}

// Checks the code against the phone last asked for and creates the account only if it fits. A
// second call replaces the completion of a pending one, which is then never called.
void SdkAccountHelper::registerPhone(const QString &code, const QString &password, CodeCompletion completion)
{
    m_registerCompletion = std::move(completion);
    const quint64 request = ++m_registerRequest;
    if (!m_service) {
        completeRegistration(kNotSetUp);
        return;
    }
    if (!im::AccountService::checkCode(m_registerPhone, code)) {
        completeRegistration(kWrongCode);
        return;
    }
    // Copied because a later regAskCode may change the member before the answer comes, and the
    // signature must be filed under the phone that was registered.
    const QString phone = m_registerPhone;
    const std::weak_ptr<bool> alive = m_alive;
    m_service->registerAccount(phone, password, [this, alive, request, phone, password](int result, const QString &text) {
        if (alive.expired() || request != m_registerRequest)
            return;
        m_keptPassword.clear();
        if (result != im::Ok) {
            completeRegistration(text);
            return;
        }
        m_signatures.insert(phone, password);
        // Success gives the same result 0 as completeRegistration does, with an empty text.
        if (const CodeCompletion done = std::exchange(m_registerCompletion, nullptr))
            done(0, QString());
    });
}

// A failed registration: the registering operation gets 0 and the text, as
// the account service reports it.
void SdkAccountHelper::completeRegistration(const QString &text)
{
    m_keptPassword.clear();
    if (const CodeCompletion done = std::exchange(m_registerCompletion, nullptr))
        done(0, text);
}

void SdkAccountHelper::smsLoginAskCode(const QString &phone, CodeCompletion completion)
{
    m_smsLoginPhone = phone;
    answerCode(phone, std::move(completion));
}

void SdkAccountHelper::smsLoginReaskCode(const QString &phone, CodeCompletion completion)
{
    smsLoginAskCode(phone, std::move(completion));
}

// The code takes the place of the password check and is checked against the phone given here, not
// the one remembered by smsLoginAskCode.
void SdkAccountHelper::smsLogin(const QString &phone, const QString &code, LoginCompletion completion)
{
    m_loginCompletion = std::move(completion);
    const quint64 request = ++m_loginRequest;
    if (!m_service) {
        endLogin(request, std::nullopt, kNotSetUp);
        return;
    }
    if (!im::AccountService::checkCode(phone, code)) {
        m_smsLoginPhone.clear();
        endLogin(request, std::nullopt, kWrongCode);
        return;
    }
    m_smsLoginPhone.clear();
    signIn(phone, request);
}
