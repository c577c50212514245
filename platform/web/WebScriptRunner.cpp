#include "web/WebScriptRunner.h"

#include "web/WebPageBackend.h"
#include "web/WebViewError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

namespace ui {
namespace {

Q_LOGGING_CATEGORY(lcScript, "ui.web.script")

// A promise's answer is kept in the page until a poll takes it.
constexpr int kPollIntervalMs = 20;

// The caller's script runs through an indirect eval (global scope, the
// completion value as result, as when run directly) inside a try, so an
// exception comes back as an error rather than as "no value", and a promise
// is waited for. Pages whose content policy forbids eval get the script run
// as it is, without those two.
const char kWrapper[] = R"JS((function (source, id) {
  try { (0, eval)('0'); } catch (e) { return {kxWeb: 'noeval'}; }
  var value;
  try { value = (0, eval)(source); } catch (e) { return {kxWeb: 'error', message: String(e)}; }
  try {
    if (value !== null && (typeof value === 'object' || typeof value === 'function')
        && typeof value.then === 'function') {
      var answers = window.__kxWebAnswers;
      if (!answers) {
        answers = {};
        Object.defineProperty(window, '__kxWebAnswers', {value: answers});
      }
      answers[id] = null;
      value.then(function (v) { answers[id] = {kxWeb: 'value', value: v}; },
                 function (e) { answers[id] = {kxWeb: 'error', message: String(e)}; });
      return {kxWeb: 'pending'};
    }
  } catch (e) { return {kxWeb: 'error', message: String(e)}; }
  return {kxWeb: 'value', value: value};
})(%1, %2))JS";

const char kPoll[] = R"JS((function (id) {
  var answers = window.__kxWebAnswers;
  if (!answers || !(id in answers)) return {kxWeb: 'gone'};
  var answer = answers[id];
  if (answer === null) return {kxWeb: 'pending'};
  delete answers[id];
  return answer;
})(%1))JS";

QString jsStringLiteral(const QString &text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The timer may be the one whose time-out is being delivered.
void stopTimer(QTimer *timer)
{
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
}

fnd::Error error(WebViewError::Code code, const QString &description)
{
    return fnd::Error(WebViewError::Domain, code, description);
}

} // namespace

WebScriptRunner::WebScriptRunner(WebPageBackend *page, QObject *parent)
    : QObject(parent), m_page(page)
{
}

WebScriptRunner::~WebScriptRunner()
{
    dropAll();
}

void WebScriptRunner::evaluate(const QString &script, int timeoutMs, Callback callback)
{
    const quint64 id = m_nextId++;
    Pending &pending = m_pending[id];
    pending.script = script;
    pending.callback = std::move(callback);
    if (timeoutMs > 0) {
        pending.timer = new QTimer(this);
        pending.timer->setSingleShot(true);
        connect(pending.timer, &QTimer::timeout, this, [this, id, timeoutMs] {
            finish(id, {}, error(WebViewError::ScriptTimedOut,
                                 QStringLiteral("the page gave no answer within %1 ms").arg(timeoutMs)));
        });
        pending.timer->start(timeoutMs);
    }
    // The engine may answer after this runner is gone (it calls back, with no
    // value, while the page is destroyed).
    QPointer<WebScriptRunner> self(this);
    // One arg() call: a "%2" inside the script must stay as it is.
    m_page->runJavaScript(QString::fromLatin1(kWrapper).arg(jsStringLiteral(script), QString::number(id)),
                          [self, id](const QVariant &answer) {
                              if (self)
                                  self->answered(id, answer);
                          });
}

void WebScriptRunner::dropAll()
{
    for (auto &[id, pending] : m_pending)
        stopTimer(pending.timer);
    m_pending.clear();
}

void WebScriptRunner::answered(quint64 id, const QVariant &answer)
{
    if (!m_pending.count(id))
        return;
    const QVariantMap map = answer.toMap();
    const QString kind = map.value(QStringLiteral("kxWeb")).toString();
    if (kind == QLatin1String("value"))
        finish(id, map.value(QStringLiteral("value")), std::nullopt);
    else if (kind == QLatin1String("error"))
        finish(id, {}, error(WebViewError::ScriptThrew, map.value(QStringLiteral("message")).toString()));
    else if (kind == QLatin1String("pending"))
        QTimer::singleShot(kPollIntervalMs, this, [this, id] { poll(id); });
    else if (kind == QLatin1String("noeval"))
        runUnwrapped(id);
    else if (kind == QLatin1String("gone"))
        finish(id, {}, error(WebViewError::PageReplaced,
                             QStringLiteral("the page was replaced before the script's promise settled")));
    else
        finish(id, {}, error(WebViewError::NoAnswer, QStringLiteral("the page gave no answer")));
}

void WebScriptRunner::poll(quint64 id)
{
    if (!m_pending.count(id))
        return;
    QPointer<WebScriptRunner> self(this);
    m_page->runJavaScript(QString::fromLatin1(kPoll).arg(id), [self, id](const QVariant &answer) {
        if (self)
            self->answered(id, answer);
    });
}

void WebScriptRunner::runUnwrapped(quint64 id)
{
    qCDebug(lcScript) << "the page forbids eval; running the script without exception and promise handling";
    QPointer<WebScriptRunner> self(this);
    m_page->runJavaScript(m_pending[id].script, [self, id](const QVariant &value) {
        if (self)
            self->finish(id, value, std::nullopt);
    });
}

void WebScriptRunner::finish(quint64 id, const QVariant &result, const std::optional<fnd::Error> &error)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    Callback callback = std::move(it->second.callback);
    stopTimer(it->second.timer);
    m_pending.erase(it);
    if (callback)
        callback(result, error);
}

} // namespace ui
