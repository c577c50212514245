#include "ui/controllers/ApplicationEventCommand.h"

#include "ui/controllers/Application.h"
#include "ui/controllers/DeviceOrientation.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace ui {

namespace {

const QString kArgumentOption = QStringLiteral("--app-event");
const QString kRegistrationErrorDomain = QStringLiteral("RemoteNotificationRegistration");
constexpr int kRegistrationErrorCode = 3010;

enum class Shape { None, OptionalJson, Json, Hex, Text, Url, UrlSource, UrlJson, UrlSourceJson, Orientation };

// The first whitespace-separated word of `text`, and what follows it.
std::pair<QString, QString> splitWord(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype space = trimmed.indexOf(QRegularExpression(QStringLiteral("\\s")));
    if (space < 0)
        return {trimmed, {}};
    return {trimmed.left(space), trimmed.mid(space + 1).trimmed()};
}

bool parseJsonObject(const QString &text, QVariantMap &out, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("expected a JSON object: %1").arg(text);
        return false;
    }
    out = doc.object().toVariantMap();
    return true;
}

bool parseUrl(const QString &text, QUrl &out, QString *error)
{
    out = QUrl(text, QUrl::StrictMode);
    if (!out.isValid() || out.scheme().isEmpty()) {
        if (error)
            *error = QStringLiteral("expected an address with a scheme: %1").arg(text);
        return false;
    }
    return true;
}

// Hex digits, optionally in the platform's "<0a1b 2c3d>" form.
bool parseHex(const QString &text, QByteArray &out, QString *error)
{
    QString digits = text;
    digits.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression hex(QStringLiteral("^([0-9a-fA-F]{2})+$"));
    if (!hex.match(digits).hasMatch()) {
        if (error)
            *error = QStringLiteral("expected hexadecimal bytes: %1").arg(text);
        return false;
    }
    out = QByteArray::fromHex(digits.toLatin1());
    return true;
}

QString fetchResultName(BackgroundFetchResult result)
{
    switch (result) {
    case BackgroundFetchResult::NewData:
        return QStringLiteral("new-data");
    case BackgroundFetchResult::NoData:
        return QStringLiteral("no-data");
    case BackgroundFetchResult::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

} // namespace

struct ApplicationEventCommand::Form {
    QString name;
    Kind kind;
    Shape shape;
    QString arguments;
};

const std::vector<ApplicationEventCommand::Form> &ApplicationEventCommand::forms()
{
    static const std::vector<Form> table = {
        {"launch", Kind::Launch, Shape::OptionalJson, "[OPTIONS-JSON]"},
        {"become-active", Kind::BecomeActive, Shape::None, ""},
        {"resign-active", Kind::ResignActive, Shape::None, ""},
        {"background", Kind::Background, Shape::None, ""},
        {"foreground", Kind::Foreground, Shape::None, ""},
        {"terminate", Kind::Terminate, Shape::None, ""},
        {"notification-settings", Kind::NotificationSettings, Shape::Json, "SETTINGS-JSON"},
        {"device-token", Kind::DeviceToken, Shape::Hex, "HEX"},
        {"registration-failure", Kind::RegistrationFailure, Shape::Text, "MESSAGE"},
        {"remote-notification", Kind::RemoteNotification, Shape::Json, "USERINFO-JSON"},
        {"local-notification", Kind::LocalNotification, Shape::Json, "USERINFO-JSON"},
        {"fetch", Kind::Fetch, Shape::None, ""},
        {"open-url", Kind::OpenURL, Shape::UrlSource, "URL [SOURCE-APPLICATION]"},
        {"handle-open-url", Kind::HandleOpenURL, Shape::Url, "URL"},
        {"open-url-options", Kind::OpenURLWithOptions, Shape::UrlJson, "URL [OPTIONS-JSON]"},
        {"open-url-source", Kind::OpenURLFromSourceApplication, Shape::UrlSourceJson,
         "URL SOURCE-APPLICATION [ANNOTATION-JSON]"},
        {"orientation", Kind::Orientation, Shape::Orientation, "N (0-6)"},
    };
    return table;
}

QString ApplicationEventCommand::usage()
{
    QStringList lines;
    for (const Form &form : forms())
        lines << (form.arguments.isEmpty() ? form.name : form.name + QLatin1Char(' ') + form.arguments);
    return lines.join(QLatin1Char('\n'));
}

QVariantMap ApplicationEventCommand::launchOptionsFromArguments(const QStringList &arguments, QStringList *errors)
{
    QVariantMap options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) != LaunchRemoteNotificationOption)
            continue;
        QString error = QStringLiteral("%1 needs the notification's user information").arg(LaunchRemoteNotificationOption);
        QVariantMap userInfo;
        if (i + 1 < arguments.size() && parseJsonObject(arguments.at(++i), userInfo, &error))
            options.insert(LaunchOptionsRemoteNotificationKey, userInfo);
        else if (errors)
            *errors << error;
    }
    return options;
}

QString ApplicationEventCommand::name() const
{
    for (const Form &form : forms())
        if (form.kind == m_kind)
            return form.name;
    return {};
}

std::optional<ApplicationEventCommand> ApplicationEventCommand::parse(const QString &line, QString *error)
{
    const auto [word, rest] = splitWord(line);
    for (const Form &form : forms()) {
        if (form.name != word)
            continue;
        ApplicationEventCommand command;
        command.m_kind = form.kind;
        if (!parseArguments(command, form, rest, error))
            return std::nullopt;
        return command;
    }
    if (error)
        *error = word.isEmpty() ? QStringLiteral("empty command") : QStringLiteral("unknown command: %1").arg(word);
    return std::nullopt;
}

bool ApplicationEventCommand::parseArguments(ApplicationEventCommand &c, const Form &form, const QString &rest,
                                             QString *error)
{
    auto refuseExtra = [&](const QString &extra) {
        if (extra.isEmpty())
            return true;
        if (error)
            *error = QStringLiteral("%1 takes no more arguments: %2").arg(form.name, extra);
        return false;
    };
    switch (form.shape) {
    case Shape::None:
        return refuseExtra(rest);
    case Shape::OptionalJson:
        return rest.isEmpty() || parseJsonObject(rest, c.m_map, error);
    case Shape::Json:
        return parseJsonObject(rest, c.m_map, error);
    case Shape::Hex:
        return parseHex(rest, c.m_bytes, error);
    case Shape::Text:
        c.m_text = rest;
        if (rest.isEmpty() && error)
            *error = QStringLiteral("%1 needs a message").arg(form.name);
        return !rest.isEmpty();
    case Shape::Url: {
        const auto [url, extra] = splitWord(rest);
        return parseUrl(url, c.m_url, error) && refuseExtra(extra);
    }
    case Shape::UrlSource: {
        const auto [url, source] = splitWord(rest);
        c.m_text = source;
        return parseUrl(url, c.m_url, error);
    }
    case Shape::UrlJson: {
        const auto [url, json] = splitWord(rest);
        return parseUrl(url, c.m_url, error) && (json.isEmpty() || parseJsonObject(json, c.m_map, error));
    }
    case Shape::Orientation: {
        bool ok = false;
        const int number = rest.toInt(&ok);
        DeviceOrientation orientation;
        if (!ok || !DeviceOrientationState::fromNumber(number, &orientation)) {
            if (error)
                *error = QStringLiteral("expected a device orientation from 0 to 6: %1").arg(rest);
            return false;
        }
        c.m_orientation = number;
        return true;
    }
    case Shape::UrlSourceJson: {
        const auto [url, more] = splitWord(rest);
        const auto [source, json] = splitWord(more);
        if (!parseUrl(url, c.m_url, error))
            return false;
        if (source.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 needs a source application").arg(form.name);
            return false;
        }
        c.m_text = source;
        if (json.isEmpty())
            return true;
        QVariantMap annotation;
        if (!parseJsonObject(json, annotation, error))
            return false;
        c.m_annotation = annotation;
        return true;
    }
    }
    return false;
}

std::vector<ApplicationEventCommand> ApplicationEventCommand::fromArguments(const QStringList &arguments,
                                                                           QStringList *errors)
{
    std::vector<ApplicationEventCommand> commands;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) != kArgumentOption)
            continue;
        if (i + 1 >= arguments.size()) {
            if (errors)
                *errors << QStringLiteral("%1 needs a command").arg(kArgumentOption);
            break;
        }
        QString error;
        if (auto command = parse(arguments.at(++i), &error))
            commands.push_back(*command);
        else if (errors)
            *errors << error;
    }
    return commands;
}

bool ApplicationEventCommand::deliver(Application *app, std::function<void(const QString &)> fetchResult) const
{
    switch (m_kind) {
    case Kind::Launch:
        return app->finishLaunching(m_map);
    case Kind::BecomeActive:
        app->becomeActive();
        return true;
    case Kind::ResignActive:
        app->resignActive();
        return true;
    case Kind::Background:
        app->enterBackground();
        return true;
    case Kind::Foreground:
        app->enterForeground();
        return true;
    case Kind::Terminate:
        app->terminate();
        return true;
    case Kind::NotificationSettings:
        app->deliverUserNotificationSettings(m_map);
        return true;
    case Kind::DeviceToken:
        app->deliverDeviceToken(m_bytes);
        return true;
    case Kind::RegistrationFailure:
        app->deliverRegistrationFailure(fnd::Error(kRegistrationErrorDomain, kRegistrationErrorCode, m_text));
        return true;
    case Kind::RemoteNotification:
        app->deliverRemoteNotification(m_map);
        return true;
    case Kind::LocalNotification:
        app->deliverLocalNotification(m_map);
        return true;
    case Kind::Fetch:
        app->performFetch([fetchResult](BackgroundFetchResult result) {
            if (fetchResult)
                fetchResult(fetchResultName(result));
        });
        return true;
    case Kind::OpenURL:
        return app->deliverOpenURL(m_url, m_text);
    case Kind::HandleOpenURL:
        return app->deliverHandleOpenURL(m_url);
    case Kind::OpenURLWithOptions:
        return app->deliverOpenURLWithOptions(m_url, m_map);
    case Kind::OpenURLFromSourceApplication:
        return app->deliverOpenURLFromSourceApplication(m_url, m_text, m_annotation);
    case Kind::Orientation:
        DeviceOrientationState::set(DeviceOrientation(m_orientation));
        return true;
    }
    return false;
}

} // namespace ui
