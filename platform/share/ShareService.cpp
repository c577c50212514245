#include "share/ShareService.h"

#include "share/AuthorisationStore.h"

#include "foundation/Dispatch.h"
#include "ui/overlays/AlertView.h"

#include <QRandomGenerator>

namespace {

const QString kShareConsentCancel = QStringLiteral("取消");
const QString kShareConsentAuthorise = QStringLiteral("授权");
const QString kShareConsentSend = QStringLiteral("发送");

// A platform issues a new token every time the application is let in.
QString freshShareToken()
{
    const quint64 value = QRandomGenerator::global()->generate64();
    return QStringLiteral("tok-") + QString::number(value, 16).rightJustified(16, QLatin1Char('0'));
}

} // namespace

share::ShareService &share::ShareService::shared()
{
    static ShareService *service = new ShareService;
    return *service;
}

share::ShareService::ShareService(QObject *parent)
    : QObject(parent)
{
}

share::ShareService::~ShareService() = default;

void share::ShareService::registerApp(const QString &appKey, const QList<int> &activePlatforms,
                                      const ConnectorStep &connectorStep, const ConfigurationStep &configurationStep)
{
    m_appKey = appKey;
    m_active = activePlatforms;
    m_connectors.clear();
    m_settings.clear();
    for (int platform : activePlatforms) {
        if (connectorStep)
            m_connectors.insert(platform, connectorStep(platform));
        PlatformSettings settings;
        if (configurationStep)
            configurationStep(platform, settings);
        m_settings.insert(platform, settings);
    }
}

bool share::ShareService::isUsable(int target) const
{
    const int account = platform::accountOf(target);
    return !m_appKey.isEmpty() && m_active.contains(account) && !m_connectors.value(account).isEmpty()
        && m_settings.value(account).isComplete();
}

void share::ShareService::getUserInfo(int target, UserCallback callback)
{
    const int account = platform::accountOf(target);
    if (!isUsable(account)) {
        later([callback, account] {
            if (callback)
                callback(ResponseState::Fail, {}, notConfigured(account));
        });
        return;
    }
    if (m_scripts.value(account).empty()) {
        if (auto kept = AuthorisationStore::find(account)) {
            Outcome reused{ResponseState::Success, *kept, {}};
            later([this, account, reused, callback] { answerUser(account, reused, callback); });
            return;
        }
    }
    decide(account, platform::displayName(account) + kShareConsentAuthorise, kShareConsentAuthorise,
           [this, account, callback](const Outcome &outcome) { answerUser(account, outcome, callback); });
}

bool share::ShareService::hasAuthorized(int platform) const
{
    return AuthorisationStore::find(platform::accountOf(platform)).has_value();
}

void share::ShareService::cancelAuthorize(int platform)
{
    m_cancelled.append(platform);
    AuthorisationStore::remove(platform::accountOf(platform));
}

void share::ShareService::share(int target, const QVariantMap &content, ShareCallback callback)
{
    if (!isUsable(target)) {
        later([callback, target] {
            if (callback)
                callback(ResponseState::Fail, notConfigured(target));
        });
        return;
    }
    decide(target, QStringLiteral("分享到") + platform::displayName(target), kShareConsentSend,
           [this, target, content, callback](const Outcome &outcome) {
               if (outcome.state == ResponseState::Success)
                   m_shared.append({target, content});
               if (callback)
                   callback(outcome.state, outcome.error);
           });
}

void share::ShareService::scriptNextOutcome(int platform, const Outcome &outcome)
{
    m_scripts[platform::accountOf(platform)].push_back(outcome);
}

void share::ShareService::reset()
{
    if (m_panel)
        m_panel->dismissWithClickedButtonIndex(PanelCancelButton, false);
    m_appKey.clear();
    m_active.clear();
    m_connectors.clear();
    m_settings.clear();
    m_scripts.clear();
    m_shared.clear();
    m_cancelled.clear();
    m_qqInstalled = true;
}

share::SocialUser share::ShareService::sampleUser(int target)
{
    const int account = platform::accountOf(target);
    const QString icon = QStringLiteral("http://127.0.0.1/share/%1/avatar.png").arg(account);
    switch (account) {
    case platform::SinaWeibo:
        return {QStringLiteral("5866000001"), QStringLiteral("微博样例玩家"), icon, {}};
    case platform::WeChat:
        return {QStringLiteral("oWx7sample0001"), QStringLiteral("微信样例玩家"), icon, {}};
    case platform::QQ:
        return {QStringLiteral("QQ7SAMPLE0001"), QStringLiteral("QQ样例玩家"), icon, {}};
    default:
        return {QStringLiteral("sample-%1").arg(account), QStringLiteral("样例玩家"), icon, {}};
    }
}

void share::ShareService::decide(int target, const QString &title, const QString &acceptTitle, Decision decide)
{
    auto &script = m_scripts[platform::accountOf(target)];
    if (!script.empty()) {
        const Outcome outcome = script.front();
        script.pop_front();
        later([decide, outcome] { decide(outcome); });
        return;
    }
    showPanel(title, acceptTitle, std::move(decide));
}

void share::ShareService::showPanel(const QString &title, const QString &acceptTitle, Decision decide)
{
    auto *panel = new ui::AlertView(title, QStringLiteral("允许后将使用你在该平台的昵称和头像"),
                                    kShareConsentCancel, {acceptTitle});
    panel->setClicked(this, [decide](ui::AlertView &, int index) {
        decide(index == PanelAcceptButton ? Outcome{ResponseState::Success, {}, {}}
                                          : Outcome{ResponseState::Cancel, {}, {}});
    });
    m_panel = panel;
    panel->show();
}

void share::ShareService::answerUser(int account, const Outcome &outcome, const UserCallback &callback)
{
    SocialUser user;
    if (outcome.state == ResponseState::Success) {
        user = outcome.user.isNull() ? sampleUser(account) : outcome.user;
        if (user.token.isEmpty())
            user.token = freshShareToken();
        AuthorisationStore::save(account, user);
    }
    if (callback)
        callback(outcome.state, user, outcome.error);
}

void share::ShareService::later(std::function<void()> task)
{
    fnd::Dispatch::main(std::move(task), this);
}

fnd::Error share::ShareService::notConfigured(int target)
{
    return fnd::Error(ErrorDomain, NotConfiguredError,
                      QStringLiteral("%1未注册或未配置").arg(platform::displayName(target)));
}
