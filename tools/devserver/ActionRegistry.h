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

    // Test controls that belong to an action group, served at /__admin/<name>
    // and never as actions (the app cannot reach them).
    void addAdmin(const QString &name, ActionHandler handler);
    // Nothing when no group serves the name.
    std::optional<Reply> dispatchAdmin(const QString &name, const Request &request, State &state) const;

    // The sample file's reply (handlers may start from it), or nothing.
    std::optional<Reply> sample(const QString &action) const;
    // The sample file's JSON, for handlers that adapt it; BaseToken in its
    // text stands for the server's own address.
    QJsonValue sampleJson(const QString &action) const;

    // Sample addresses name "{{base}}" rather than a port, so that the
    // configuration they carry points at whichever port the server took.
    static constexpr const char *BaseToken = "{{base}}";
    // "http://127.0.0.1:<port>", once the server listens.
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    const QString &baseUrl() const { return m_baseUrl; }
    // The data folder's actions/ folder; the served files lie beside it.
    const QString &sampleFolder() const { return m_sampleFolder; }

    // "module.action": letters, digits and '_' in dot-separated words.
    static bool isValidName(const QString &action);

    // Each actions/<group>.cpp registers itself through KX_DEVSERVER_ACTIONS.
    using Group = void (*)(ActionRegistry &);
    static int addGroup(Group group);
    void addAllGroups();

private:
    QString m_sampleFolder;
    QString m_baseUrl;
    QHash<QString, ActionHandler> m_handlers;
    QHash<QString, ActionHandler> m_adminHandlers;
};

// Defines the function that adds one group's handlers:
//     KX_DEVSERVER_ACTIONS(user) { registry.add("user.login", &login); }
#define KX_DEVSERVER_ACTIONS(group)                                                     \
    static void kxDevserverGroup_##group(ActionRegistry &registry);                     \
    [[maybe_unused]] static const int kxDevserverGroupAdded_##group =                   \
        ActionRegistry::addGroup(&kxDevserverGroup_##group);                            \
    static void kxDevserverGroup_##group(ActionRegistry &registry)
