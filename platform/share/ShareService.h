#pragma once

#include "share/PlatformSettings.h"
#include "share/SharePlatform.h"
#include "share/SocialUser.h"

#include "foundation/Error.h"
#include "ui/overlays/AlertView.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <deque>
#include <functional>

namespace share {

// Stands in for the social sharing and login service, inside the process.
// The application registers its key and platforms once; the service then
// answers who the user is on a platform and shares content to a target.
// Each question goes, in this order, to a scripted outcome (tests and the
// run command), to a kept authorisation (login only), else to a consent
// panel in the window where the user accepts (as the platform's sample
// user) or cancels. Answers arrive on a later turn of the main loop.
// Main thread only.
class ShareService : public QObject {
    Q_OBJECT

public:
    using ConnectorStep = std::function<QStringList(int platform)>;
    using ConfigurationStep = std::function<void(int platform, PlatformSettings &settings)>;
    using UserCallback = std::function<void(ResponseState state, const SocialUser &user, const fnd::Error &error)>;
    using ShareCallback = std::function<void(ResponseState state, const fnd::Error &error)>;

    struct Outcome {
        ResponseState state = ResponseState::Success;
        // For a login: the user answered (a success without one answers the
        // platform's sample user).
        SocialUser user;
        fnd::Error error;
    };
    struct SharedItem {
        int target = 0;
        QVariantMap content;
    };

    static ShareService &shared();
    explicit ShareService(QObject *parent = nullptr);
    ~ShareService() override;

    // ---- registration --------------------------------------------------------------
    // Asks each active platform for its connectors, then for its settings.
    // A later registration replaces the earlier one.
    void registerApp(const QString &appKey, const QList<int> &activePlatforms, const ConnectorStep &connectorStep,
                     const ConfigurationStep &configurationStep);
    QString appKey() const { return m_appKey; }
    QList<int> activePlatforms() const { return m_active; }
    QStringList connectors(int platform) const { return m_connectors.value(platform); }
    QVariantMap settings(int platform) const { return m_settings.value(platform).values(); }
    // Whether a target's platform account is active, connected and configured.
    bool isUsable(int target) const;

    // ---- login ----------------------------------------------------------------------
    void getUserInfo(int platform, UserCallback callback);
    bool hasAuthorized(int platform) const;
    // Drops the authorisation the target uses (WeChat's for 22 and 23, QQ's
    // for 6 and 998).
    void cancelAuthorize(int platform);
    // The targets cancelled since the last reset, in order.
    QList<int> cancelledTargets() const { return m_cancelled; }
    bool isQQInstalled() const { return m_qqInstalled; }
    void setQQInstalled(bool installed) { m_qqInstalled = installed; }

    // ---- share ------------------------------------------------------------------------
    void share(int target, const QVariantMap &content, ShareCallback callback);
    // What was shared since the last reset, oldest first.
    QList<SharedItem> sharedItems() const { return m_shared; }

    // ---- scripting ----------------------------------------------------------------------
    // The next question about the target's platform account is answered so,
    // without a panel.
    void scriptNextOutcome(int platform, const Outcome &outcome);
    // The consent panel that is up, or null.
    ui::AlertView *consentPanel() const { return m_panel; }
    // Forgets registration, scripts, shares, cancellations and the QQ setting (not the
    // authorisations, which live in the sandbox).
    void reset();

    static SocialUser sampleUser(int platform);
    static inline const QString ErrorDomain = QStringLiteral("share.ShareService");
    static constexpr int NotConfiguredError = 1;
    // Button indexes of the consent panel.
    static constexpr int PanelCancelButton = 0;
    static constexpr int PanelAcceptButton = 1;

private:
    using Decision = std::function<void(const Outcome &outcome)>;
    // A scripted outcome, else the panel; decide gets the outcome later.
    void decide(int target, const QString &title, const QString &acceptTitle, Decision decide);
    void showPanel(const QString &title, const QString &acceptTitle, Decision decide);
    void answerUser(int account, const Outcome &outcome, const UserCallback &callback);
    void later(std::function<void()> task);
    static fnd::Error notConfigured(int target);

    QString m_appKey;
    QList<int> m_active;
    QHash<int, QStringList> m_connectors;
    QHash<int, PlatformSettings> m_settings;
    QHash<int, std::deque<Outcome>> m_scripts;
    QList<SharedItem> m_shared;
    QList<int> m_cancelled;
    QPointer<ui::AlertView> m_panel;
    bool m_qqInstalled = true;
};

} // namespace share
