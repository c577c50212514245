#pragma once

#include "Reply.h"
#include "Request.h"

#include <QHash>
#include <QString>
#include <functional>

class State;

using ActionHandler = std::function<Reply(const Request &, State &)>;

// The server's actions by name. An action with a handler runs it; any other
// action is answered from the sample file actions/<action>.json of the data
// folder, holding either a whole envelope (an object with "code") or just
// its `data`; an action with neither is a business error 404.
class ActionRegistry {
public:
    explicit ActionRegistry(QString sampleFolder);

    void add(const QString &action, ActionHandler handler);
    Reply dispatch(const Request &request, State &state) const;

    // The sample file's reply (handlers may start from it), or nothing.
    std::optional<Reply> sample(const QString &action) const;
    // The sample file's JSON as stored, for handlers that adapt it.
    QJsonValue sampleJson(const QString &action) const;

    // "module.action": letters, digits and '_' in dot-separated words.
    static bool isValidName(const QString &action);

    // Each actions/<group>.cpp registers itself through KX_DEVSERVER_ACTIONS.
    using Group = void (*)(ActionRegistry &);
    static int addGroup(Group group);
    void addAllGroups();

private:
    QString m_sampleFolder;
    QHash<QString, ActionHandler> m_handlers;
};

// Defines the function that adds one group's handlers:
//     KX_DEVSERVER_ACTIONS(user) { registry.add("user.login", &login); }
#define KX_DEVSERVER_ACTIONS(group)                                                     \
    static void kxDevserverGroup_##group(ActionRegistry &registry);                     \
    [[maybe_unused]] static const int kxDevserverGroupAdded_##group =                   \
        ActionRegistry::addGroup(&kxDevserverGroup_##group);                            \
    static void kxDevserverGroup_##group(ActionRegistry &registry)
