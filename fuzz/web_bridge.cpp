// Bridge addresses as pages build them, or anything else a page can navigate
// to. The command and argument read from an address agree with a plain
// reading of the address rules; every answer composed with what was read is
// either no script (an unusable callback name) or the callback name called
// with literals that read back as exactly the text put in, so no page-given
// text can end its literal or the script.
#include "support/FuzzSupport.h"

#include "news/WebBridgeCall.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <optional>

namespace {

const QString kFuzzBridgePrefix = QStringLiteral("http://mirevato/");

QString fuzzBridgeReferenceCommand(const QString &text)
{
    const QStringList parts = text.split(kFuzzBridgePrefix);
    return parts.last().section(u'?', 0, 0);
}

QVariantMap fuzzBridgeReferenceArgument(const QUrl &url)
{
    const QByteArray encoded = url.toString(QUrl::FullyEncoded).toLatin1();
    // Escapes other than "%" and two hexadecimal digits are not decodable.
    static const QRegularExpression strayPercent(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (QString::fromLatin1(encoded).contains(strayPercent))
        return {};
    const QByteArray bytes = QByteArray::fromPercentEncoding(encoded);
    const QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() != bytes)
        return {};
    const qsizetype open = decoded.indexOf(u'(');
    if (open < 0 || decoded.size() - open - 2 <= 0)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(decoded.mid(open + 1, decoded.size() - open - 2).toUtf8());
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

bool fuzzBridgeReferenceIsCallbackName(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*")));
    return pattern.match(name).hasMatch();
}

// A double-quoted literal as JSON reads it; nothing when it is not one
// whole string.
std::optional<QString> fuzzBridgeJsonString(const QString &literal)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(("[" + literal + "]").toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1 || !document.array().at(0).isString())
        return std::nullopt;
    return document.array().at(0).toString();
}

// A single-quoted literal as a script engine reads it: \\ \' and \uXXXX are
// the only escapes it may hold, and no quote or line break goes unescaped.
std::optional<QString> fuzzBridgeSingleQuoted(const QString &literal)
{
    if (literal.size() < 2 || !literal.startsWith(u'\'') || !literal.endsWith(u'\''))
        return std::nullopt;
    QString text;
    for (qsizetype i = 1; i < literal.size() - 1; ++i) {
        const QChar c = literal.at(i);
        if (c == u'\'' || c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029))
            return std::nullopt;
        if (c != u'\\') {
            text += c;
            continue;
        }
        if (i + 1 >= literal.size() - 1)
            return std::nullopt;
        const QChar next = literal.at(++i);
        if (next == u'\\' || next == u'\'') {
            text += next;
        } else if (next == u'u' && i + 4 < literal.size() - 1) {
            bool ok = false;
            const uint unit = literal.mid(i + 1, 4).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            text += QChar(char16_t(unit));
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return text;
}

// The script of an answer whose first argument is the given text: the
// callback name, "(", the first argument, the code literal, the status
// literal, ")" and, for some, ";".
void fuzzBridgeCheckAnswer(const QString &script, const QString &callback, const QString &argument1,
                           WebBridgeAnswer::Code code, const QString &status, bool semicolon, const QString &what)
{
    const bool usable = fuzzBridgeReferenceIsCallbackName(callback);
    FUZZ_CHECK(WebBridgeAnswer::isCallbackName(callback) == usable, what + "\n" + callback);
    if (!usable) {
        FUZZ_CHECK(script.isEmpty(), what + "\n" + script);
        return;
    }
    const QString head = callback + "(" + argument1 + ",\"" + QString::number(int(code)) + "\",";
    const QString tail = semicolon ? QStringLiteral(");") : QStringLiteral(")");
    FUZZ_CHECK(script.startsWith(head) && script.endsWith(tail), what + "\n" + script);
    const QString statusLiteral = script.mid(head.size(), script.size() - head.size() - tail.size());
    FUZZ_CHECK(statusLiteral.isValidUtf16(), what + "\n" + script);
    for (const QChar c : statusLiteral)
        FUZZ_CHECK(c >= u' ' && c != QChar(0x2028) && c != QChar(0x2029), what + "\n" + script);
    if (status.isValidUtf16()) {
        const std::optional<QString> read = fuzzBridgeJsonString(statusLiteral);
        FUZZ_CHECK(read.has_value() && *read == status, what + "\n" + script + "\n" + status);
    }
}

// The data object's JSON text inside JSON.stringify(...) reads back as the
// data put in (texts only, as the user values are).
void fuzzBridgeCheckData(const QString &callback, const QString &name, const QVariantMap &data)
{
    const QString script = WebBridgeAnswer::successWithData(callback, name, data);
    if (!fuzzBridgeReferenceIsCallbackName(callback) || data.isEmpty()) {
        fuzzBridgeCheckAnswer(script, callback, QStringLiteral("{}"), WebBridgeAnswer::Success, name + ":ok", true,
                              QStringLiteral("success with no data"));
        return;
    }
    const QString head = callback + "(JSON.stringify(";
    const qsizetype end = script.lastIndexOf(QStringLiteral("),\"0\","));
    FUZZ_CHECK(script.startsWith(head) && end > head.size(), script);
    const QString json = script.mid(head.size(), end - head.size());
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    FUZZ_CHECK(document.isObject(), script);
    FUZZ_CHECK(document.object() == QJsonObject::fromVariantMap(data), script);
    fuzzBridgeCheckAnswer(script, callback, "JSON.stringify(" + json + ")", WebBridgeAnswer::Success, name + ":ok",
                          true, QStringLiteral("success with data"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QUrl url(text);
    const WebBridgeCall call = WebBridgeCall::read(text, url);

    FUZZ_CHECK(call.command == fuzzBridgeReferenceCommand(text), text + "\n" + call.command);
    FUZZ_CHECK(!call.command.contains(u'?'), call.command);
    const QVariantMap reference = fuzzBridgeReferenceArgument(url);
    FUZZ_CHECK(call.argument == reference, fuzz::describe(call.argument) + "\n" + fuzz::describe(reference));
    const QVariant params = call.argument.value(QStringLiteral("ParamList"));
    FUZZ_CHECK(call.paramDic == (params.typeId() == QMetaType::QVariantMap ? params.toMap() : QVariantMap()),
               fuzz::describe(params));
    FUZZ_CHECK(call.paramList == (params.typeId() == QMetaType::QVariantList ? params.toList() : QVariantList()),
               fuzz::describe(params));
    const QString callback = call.callbackName();
    FUZZ_CHECK(callback.isEmpty() || call.argument.value(QStringLiteral("CallbackMethodName")).toString() == callback,
               callback);

    // The names the bridge puts into its statuses come from the page: the
    // command, the parameters' texts, the requested names.
    QStringList names{call.command, QString()};
    for (auto it = call.paramDic.cbegin(); it != call.paramDic.cend(); ++it)
        names << it.key() << it.value().toString();
    for (const QVariant &entry : call.paramList)
        names << entry.toString();
    // Every name takes each composer once per callback: a few are enough
    // to reach every escape, and keep the runs quick.
    names = names.mid(0, 8);
    // A page's own name for its callback, whatever its reading gave.
    const QStringList callbacks{callback, call.command, QStringLiteral("cb")};

    const QString noData = QStringLiteral("\"0\"");
    for (const QString &cb : callbacks) {
        for (const QString &name : names) {
            fuzzBridgeCheckAnswer(WebBridgeAnswer::successWithoutData(cb, name), cb, noData, WebBridgeAnswer::Success,
                                  name + ":ok", true, QStringLiteral("success"));
            fuzzBridgeCheckAnswer(WebBridgeAnswer::cancel(cb, name), cb, noData, WebBridgeAnswer::Cancelled,
                                  name + ":user has cancled", false, QStringLiteral("cancel"));
            const QString refused = name.isEmpty() ? QStringLiteral("unsupported methods")
                                                   : name + QStringLiteral(":unsupported methods");
            fuzzBridgeCheckAnswer(WebBridgeAnswer::refusal(cb, name), cb, noData, WebBridgeAnswer::Failure, refused,
                                  false, QStringLiteral("refusal"));
            fuzzBridgeCheckAnswer(WebBridgeAnswer::parameterError(cb, name), cb, noData, WebBridgeAnswer::Failure,
                                  name + ":parameter error", false, QStringLiteral("parameter error"));

            const QString counter = WebBridgeAnswer::upNumScript(name);
            FUZZ_CHECK(counter.startsWith(QStringLiteral("chgUpNum(")) && counter.endsWith(QStringLiteral(");")),
                       counter);
            const std::optional<QString> id = fuzzBridgeSingleQuoted(counter.mid(9, counter.size() - 11));
            FUZZ_CHECK(id.has_value(), counter);
            if (name.isValidUtf16())
                FUZZ_CHECK(*id == name, counter + "\n" + name);
        }
        fuzzBridgeCheckAnswer(WebBridgeAnswer::alreadyLogin(cb), cb, noData, WebBridgeAnswer::Failure,
                              QStringLiteral("nativeLogin:user has logged"), false, QStringLiteral("already logged"));
        QVariantMap values;
        for (const QString &name : names) {
            if (name.isValidUtf16())
                values.insert(name, name);
        }
        fuzzBridgeCheckData(cb, call.command, values);
        fuzzBridgeCheckData(cb, call.command, {});
    }
    return 0;
}
