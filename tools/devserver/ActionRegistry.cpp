#include "ActionRegistry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QTextStream>
#include <vector>

namespace {

std::vector<ActionRegistry::Group> &groups()
{
    static std::vector<ActionRegistry::Group> all;
    return all;
}

} // namespace

ActionRegistry::ActionRegistry(QString sampleFolder) : m_sampleFolder(std::move(sampleFolder)) {}

void ActionRegistry::add(const QString &action, ActionHandler handler)
{
    m_handlers.insert(action, std::move(handler));
}

Reply ActionRegistry::dispatch(const Request &request, State &state) const
{
    const auto handler = m_handlers.constFind(request.action);
    if (handler != m_handlers.constEnd())
        return handler.value()(request, state);
    if (auto reply = sample(request.action))
        return *reply;
    return Reply::businessError(404, QStringLiteral("unknown action: %1").arg(request.action));
}

void ActionRegistry::addAdmin(const QString &name, ActionHandler handler)
{
    m_adminHandlers.insert(name, std::move(handler));
}

std::optional<Reply> ActionRegistry::dispatchAdmin(const QString &name, const Request &request, State &state) const
{
    const auto handler = m_adminHandlers.constFind(name);
    if (handler == m_adminHandlers.constEnd())
        return std::nullopt;
    return handler.value()(request, state);
}

QJsonValue ActionRegistry::sampleJson(const QString &action) const
{
    if (!isValidName(action))
        return QJsonValue::Undefined;
    QFile file(QDir(m_sampleFolder).filePath(action + ".json"));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonValue::Undefined;
    QByteArray text = file.readAll();
    if (!m_baseUrl.isEmpty())
        text.replace(BaseToken, m_baseUrl.toUtf8());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        // A broken sample is the server's own fault: say where, answer 500.
        QTextStream(stderr) << "devserver: " << file.fileName() << ": " << error.errorString()
                            << " at offset " << error.offset << Qt::endl;
        return QJsonValue::Null;
    }
    if (document.isArray())
        return document.array();
    return document.object();
}

std::optional<Reply> ActionRegistry::sample(const QString &action) const
{
    const QJsonValue json = sampleJson(action);
    if (json.isUndefined())
        return std::nullopt;
    if (json.isNull())
        return Reply::httpError(500, QStringLiteral("the sample file of %1 is not valid JSON").arg(action));
    if (json.isObject() && json.toObject().contains("code"))
        return Reply::json(json);
    return Reply::envelope(json);
}

bool ActionRegistry::isValidName(const QString &action)
{
    static const QRegularExpression name("^[A-Za-z0-9_]+(\\.[A-Za-z0-9_]+)*$");
    return name.match(action).hasMatch();
}

int ActionRegistry::addGroup(Group group)
{
    groups().push_back(group);
    return int(groups().size());
}

void ActionRegistry::addAllGroups()
{
    for (Group group : groups())
        group(*this);
}
