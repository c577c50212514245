#include "push/PushCommand.h"

#include "push/PushService.h"

namespace push {

std::optional<PushCommand> PushCommand::parse(const QString &line)
{
    const QString text = line.trimmed();
    if (text == Name)
        return PushCommand(QByteArray());
    if (!text.startsWith(Name + QLatin1Char(' ')))
        return std::nullopt;
    return PushCommand(text.mid(Name.size() + 1).trimmed().toUtf8());
}

std::vector<PushCommand> PushCommand::fromArguments(const QStringList &arguments)
{
    std::vector<PushCommand> commands;
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == Option)
            commands.push_back(PushCommand(arguments.at(++i).toUtf8()));
    }
    return commands;
}

QString PushCommand::usage()
{
    return QStringLiteral("push-message PAYLOAD   a transparent message from the push service "
                          "(PAYLOAD as sent, e.g. {\"type\":2,\"msg\":\"hello\"})");
}

void PushCommand::deliver(PushService *service) const
{
    (service ? service : &PushService::shared())->pushMessage(m_payload);
}

} // namespace push
