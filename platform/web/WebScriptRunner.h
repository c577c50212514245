#pragma once

#include "foundation/Error.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>

class QTimer;

namespace ui {

class WebPageBackend;

// Evaluates scripts in a page for the web view and brings each answer back
// exactly once: the script's value (a promise's settled value when the script
// gives a promise), its exception as an error, or a time-out error when the
// caller set a limit and the answer is late. Callbacks still pending when the
// runner goes are dropped, never called.
class WebScriptRunner : public QObject {
    Q_OBJECT

public:
    using Callback = std::function<void(const QVariant &result, const std::optional<fnd::Error> &error)>;

    explicit WebScriptRunner(WebPageBackend *page, QObject *parent = nullptr);
    ~WebScriptRunner() override;

    // timeoutMs <= 0 waits for as long as the page takes.
    void evaluate(const QString &script, int timeoutMs, Callback callback);
    // Forgets every pending evaluation without calling it back.
    void dropAll();

private:
    struct Pending {
        QString script;
        Callback callback;
        QTimer *timer = nullptr;
    };

    void answered(quint64 id, const QVariant &answer);
    void poll(quint64 id);
    void finish(quint64 id, const QVariant &result, const std::optional<fnd::Error> &error);
    void runUnwrapped(quint64 id);

    WebPageBackend *m_page;
    std::map<quint64, Pending> m_pending;
    quint64 m_nextId = 1;
};

} // namespace ui
