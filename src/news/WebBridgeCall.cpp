#include "news/WebBridgeCall.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

#include <optional>

namespace {

const QString kBridgeCallPrefix = QStringLiteral("http://mirevato/");

int bridgeCallHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strict decoding: a "%" without two hexadecimal digits, or bytes that are
// not UTF-8, make the whole text undecodable (QUrl's own decoding would put
// replacement characters in and hand a damaged argument on).
std::optional<QString> bridgeCallPercentDecoded(const QString &text)
{
    const QByteArray encoded = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        if (i + 2 >= encoded.size())
            return std::nullopt;
        const int high = bridgeCallHexValue(encoded.at(i + 1));
        const int low = bridgeCallHexValue(encoded.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    // A leading byte-order mark is text of the address like any other.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

bool isBridgeCallIdentifierStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
}

bool isBridgeCallIdentifierPart(QChar c) { return isBridgeCallIdentifierStart(c) || (c >= u'0' && c <= u'9'); }

QString bridgeCallUnicodeEscape(char16_t unit)
{
    return QStringLiteral("\\u%1").arg(uint(unit), 4, 16, QLatin1Char('0'));
}

// The object's JSON text as the answers carry it: indented, without the
// final line break.
QString bridgeCallIndentedJson(const QJsonObject &object)
{
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    while (json.endsWith('\n'))
        json.chop(1);
    return QString::fromUtf8(json);
}

const QString kBridgeNoData = QStringLiteral("0");

} // namespace

QString WebBridgeCall::callbackName() const
{
    const QVariant name = argument.value(QStringLiteral("CallbackMethodName"));
    return name.typeId() == QMetaType::QString ? name.toString() : QString();
}

WebBridgeCall WebBridgeCall::read(const QString &urlText, const QUrl &request)
{
    WebBridgeCall call;
    call.command = readCommand(urlText);
    call.argument = readArgument(request);
    const QVariant params = call.argument.value(QStringLiteral("ParamList"));
    if (params.typeId() == QMetaType::QVariantMap)
        call.paramDic = params.toMap();
    else if (params.typeId() == QMetaType::QVariantList)
        call.paramList = params.toList();
    return call;
}

QVariantMap WebBridgeCall::readArgument(const QUrl &request)
{
    const std::optional<QString> decoded = bridgeCallPercentDecoded(request.toString(QUrl::FullyEncoded));
    if (!decoded)
        return {};
    const qsizetype open = decoded->indexOf(u'(');
    if (open < 0)
        return {};
    // Up to, not including, the last character: normally the closing
    // parenthesis, so parentheses inside the JSON text stay in it.
    const qsizetype length = decoded->size() - 1 - (open + 1);
    if (length <= 0)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(decoded->mid(open + 1, length).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object().toVariantMap();
}

QString WebBridgeCall::readCommand(const QString &urlText)
{
    const qsizetype prefix = urlText.lastIndexOf(kBridgeCallPrefix);
    const QString rest = prefix < 0 ? urlText : urlText.mid(prefix + kBridgeCallPrefix.size());
    const qsizetype query = rest.indexOf(u'?');
    return query < 0 ? rest : rest.left(query);
}

namespace WebBridgeAnswer {

bool isCallbackName(const QString &name)
{
    if (name.isEmpty())
        return false;
    bool atStart = true;
    for (const QChar c : name) {
        if (c == u'.') {
            if (atStart)
                return false;
            atStart = true;
            continue;
        }
        if (atStart ? !isBridgeCallIdentifierStart(c) : !isBridgeCallIdentifierPart(c))
            return false;
        atStart = false;
    }
    return !atStart;
}

QString quoted(const QString &text, QChar quote)
{
    QString literal;
    literal.reserve(text.size() + 2);
    literal += quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            literal += text.at(i);
            literal += text.at(++i);
        } else if (unit == quote.unicode() || unit == u'\\') {
            literal += u'\\';
            literal += QChar(unit);
        } else if (unit < 0x20 || unit == 0x2028 || unit == 0x2029 || QChar::isSurrogate(unit)) {
            // Line breaks would end the literal, line and paragraph separators
            // end it in older engines, and a lone surrogate cannot be handed to
            // the engine as UTF-8 unchanged.
            literal += bridgeCallUnicodeEscape(unit);
        } else {
            literal += QChar(unit);
        }
    }
    literal += quote;
    return literal;
}

QString script(const QString &callbackName, const QString &argument1, Code code, const QString &status,
               bool withSemicolon)
{
    if (!isCallbackName(callbackName))
        return {};
    QString text = callbackName + u'(' + argument1 + u',' + quoted(QString::number(int(code))) + u','
                   + quoted(status) + u')';
    if (withSemicolon)
        text += u';';
    return text;
}

QString successWithData(const QString &callbackName, const QString &name, const QVariantMap &data)
{
    const QString argument1 = data.isEmpty()
        ? QStringLiteral("{}")
        : QStringLiteral("JSON.stringify(%1)").arg(bridgeCallIndentedJson(QJsonObject::fromVariantMap(data)));
    return script(callbackName, argument1, Success, name + QStringLiteral(":ok"), true);
}

QString successWithoutData(const QString &callbackName, const QString &name)
{
    return script(callbackName, quoted(kBridgeNoData), Success, name + QStringLiteral(":ok"), true);
}

QString feature(const QString &callbackName, const QStringList &list, const QString &appVersion)
{
    QJsonObject object;
    object.insert(QStringLiteral("platfrom"), QStringLiteral("iOS"));
    object.insert(QStringLiteral("version"), appVersion);
    object.insert(QStringLiteral("supportList"), QJsonArray::fromStringList(list));
    const QString status = QStringLiteral("nativeSupportFeatures:") + (list.isEmpty() ? QString() : list.first());
    return script(callbackName, QStringLiteral("JSON.stringify(%1)").arg(bridgeCallIndentedJson(object)), Success,
                  status, true);
}

QString cancel(const QString &callbackName, const QString &name)
{
    return script(callbackName, quoted(kBridgeNoData), Cancelled, name + QStringLiteral(":user has cancled"), false);
}

QString refusal(const QString &callbackName, const QString &name)
{
    const QString status = name.isEmpty() ? QStringLiteral("unsupported methods")
                                          : name + QStringLiteral(":unsupported methods");
    return script(callbackName, quoted(kBridgeNoData), Failure, status, false);
}

QString parameterError(const QString &callbackName, const QString &name)
{
    return script(callbackName, quoted(kBridgeNoData), Failure, name + QStringLiteral(":parameter error"), false);
}

QString alreadyLogin(const QString &callbackName)
{
    return script(callbackName, quoted(kBridgeNoData), Failure, QStringLiteral("nativeLogin:user has logged"), false);
}

QString upNumScript(const QString &commentId)
{
    return QStringLiteral("chgUpNum(%1);").arg(quoted(commentId, u'\''));
}

} // namespace WebBridgeAnswer
