#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

class Application;

// One application event written as a line of text, so that the run command
// and tests can deliver any of them: "background", "open-url kx://news?id=3",
// "remote-notification {\"payload\":\"...\"}", "orientation 3" (the device
// turned, DeviceOrientation's numbers). usage() lists the commands.
class ApplicationEventCommand {
public:
    // Nullopt (and the reason in `error`) for a line that is no command.
    static std::optional<ApplicationEventCommand> parse(const QString &line, QString *error = nullptr);
    // Every "--app-event COMMAND" of the arguments, in order; lines that do
    // not parse are left out and their reasons added to `errors`.
    static std::vector<ApplicationEventCommand> fromArguments(const QStringList &arguments,
                                                             QStringList *errors = nullptr);
    static QString usage();

    // The launch options the arguments ask for: "--launch-remote-notification
    // USERINFO-JSON" starts the application as if that notification had been
    // tapped (LaunchOptionsRemoteNotificationKey). A value that is no JSON
    // object is left out and its reason added to `errors`; the last one given wins.
    static QVariantMap launchOptionsFromArguments(const QStringList &arguments, QStringList *errors = nullptr);
    static inline const QString LaunchRemoteNotificationOption = QStringLiteral("--launch-remote-notification");

    QString name() const;
    // Answers the event's answer (launch and opened addresses), else true.
    // A fetch reports its result ("new-data", "no-data", "failed") to
    // `fetchResult` when the delegate completes it, maybe later.
    bool deliver(Application *application, std::function<void(const QString &)> fetchResult = {}) const;

private:
    enum class Kind {
        Launch, BecomeActive, ResignActive, Background, Foreground, Terminate,
        NotificationSettings, DeviceToken, RegistrationFailure, RemoteNotification, LocalNotification,
        Fetch, OpenURL, HandleOpenURL, OpenURLWithOptions, OpenURLFromSourceApplication, Orientation,
    };
    struct Form;
    static const std::vector<Form> &forms();
    // Fills the command's arguments from `rest` as the form reads them.
    static bool parseArguments(ApplicationEventCommand &command, const Form &form, const QString &rest,
                               QString *error);

    Kind m_kind = Kind::BecomeActive;
    QUrl m_url;
    QString m_text;
    QVariantMap m_map;
    QVariant m_annotation;
    QByteArray m_bytes;
    int m_orientation = 0;
};

} // namespace ui
