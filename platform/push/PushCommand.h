#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace push {

class PushService;

// A transparent message written as a line of text, so that the run command
// and scripted checks can send one through the push service:
//   push-message {"type":2,"msg":"服务器维护通知"}
// The rest of the line is the message's bytes as they stand (UTF-8); whether
// they hold JSON is for the receiver to judge.
class PushCommand {
public:
    static inline const QString Name = QStringLiteral("push-message");
    static inline const QString Option = QStringLiteral("--push-message");

    // Nothing for a line that is not this command.
    static std::optional<PushCommand> parse(const QString &line);
    // The value of every "--push-message PAYLOAD" of the arguments, in order.
    static std::vector<PushCommand> fromArguments(const QStringList &arguments);
    static QString usage();

    const QByteArray &payload() const { return m_payload; }
    // Sends it through the service (the shared one when null).
    void deliver(PushService *service = nullptr) const;

private:
    explicit PushCommand(QByteArray payload) : m_payload(std::move(payload)) {}

    QByteArray m_payload;
};

} // namespace push
