#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

// One call of a page into the application, read from its bridge address:
// the command and the JSON argument with its callback name and parameters.
// Reading needs no web engine, so anything may be fed to it.
struct WebBridgeCall {
    // The text after the last "http://mirevato/" of the (still
    // percent-encoded) address, up to its first "?"; the whole text up to the
    // first "?" when there is no such part.
    QString command;
    // The argument object; empty when the address has no "(", does not
    // decode, or its argument is not a JSON object.
    QVariantMap argument;
    // "ParamList" when it is an object, else empty.
    QVariantMap paramDic;
    // "ParamList" when it is an array, else empty.
    QVariantList paramList;

    // "CallbackMethodName" of the argument (empty when absent or not text).
    QString callbackName() const;

    // urlText: the address as the page gave it; request: the same address,
    // whose absolute text is percent-decoded for the argument.
    static WebBridgeCall read(const QString &urlText, const QUrl &request);
    // The argument alone: the decoded address from after its first "(" up
    // to its last character, parsed as a JSON object.
    static QVariantMap readArgument(const QUrl &request);
    static QString readCommand(const QString &urlText);
};

// Answers to the page: the callback name and three arguments, the second and
// third always string literals. Page-given text goes in as escaped string
// literals, so it cannot end the literal or the script; a callback name that
// is not a dotted identifier ("a", "app.bridge.cb") gets no script at all
// (the composers answer an empty text).
namespace WebBridgeAnswer {

enum Code { Success = 0, Failure = 1, Cancelled = 2 };

// A dotted identifier: names of letters, digits, "_" and "$", not starting
// with a digit, joined by single dots.
bool isCallbackName(const QString &name);
// The text as a JavaScript string literal in the given quotes (the quote and
// "\\" escaped; control characters, line and paragraph separators and lone
// surrogates as \u escapes). In double quotes it is also a JSON string.
QString quoted(const QString &text, QChar quote = u'"');

// name + "(" + argument1 + "," + quoted(code) + "," + quoted(status) + ")",
// with ";" when withSemicolon. Empty for an unusable callback name.
QString script(const QString &callbackName, const QString &argument1, Code code, const QString &status,
               bool withSemicolon);

// The answers of the bridge's table; `name` is the command or dataType the
// status is filled with.
QString successWithData(const QString &callbackName, const QString &name, const QVariantMap &data);
QString successWithoutData(const QString &callbackName, const QString &name);
QString feature(const QString &callbackName, const QStringList &list, const QString &appVersion);
QString cancel(const QString &callbackName, const QString &name);
QString refusal(const QString &callbackName, const QString &name);
QString parameterError(const QString &callbackName, const QString &name);
QString alreadyLogin(const QString &callbackName);

// "chgUpNum('<commentId>');": the page's own counter after an up-vote, the
// id as a single-quoted literal.
QString upNumScript(const QString &commentId);

} // namespace WebBridgeAnswer
