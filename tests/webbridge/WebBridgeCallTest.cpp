/*
 * Checks both directions of the text exchange between a web page and the app. One half reads
 * bridge addresses into a command, an argument map and the ParamList containers, and compares them
 * with what WebSupportList takes from the same address. The other half compares the JavaScript
 * that WebBridgeAnswer builds with exact expected text. The two halves meet at the callback name:
 * it is read from the argument, and a script is built only when that name is a dotted identifier.
 * Nothing runs in a browser here; the scripts are compared as strings.
 */
#include "news/WebBridgeCall.h"
#include "news/WebSupportList.h"

#include "core/QStringPrinter.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A bridge address as the page's script builds it: the JSON argument in
// parentheses after the command, percent-encoded.
QString bridgeCallAddress(const QString &command, const QByteArray &json)
{
    // The encoding also covers parentheses, so those inside the JSON become %28 and %29 and only
    // the outer pair stays raw. The command is inserted unencoded, which lets a row place a raw (
    // or a percent escape in it.
    return "http://mirevato/" + command + "?(" + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json)))
           + ")";
}

// The text and the URL passed to read come from the same string, so they cannot disagree within a
// test.
WebBridgeCall bridgeCallRead(const QString &address) { return WebBridgeCall::read(address, QUrl(address)); }

struct BridgeReadCase {
    const char *desc;
    QString address;
    QString command;
    QString callback;
    // An object under ParamList is expected here and an array in paramList; a ParamList of another
    // kind, such as text, leaves both empty.
    QVariantMap paramDic;
    QVariantList paramList;
    // True when the argument map has at least one member. An address that carries the empty object
    // {} counts as false, as in the row without the prefix.
    bool hasArgument;
};

} // namespace

TEST(WebBridgeCallTest, ReadsTheCommandAndTheArgumentOfAnAddress)
{
    // The mid() calls cut the first 17 characters, the prefix and the "?", and leave only the
    // parenthesised argument. The argument runs from after the first ( to one character before the
    // end. With an "x" added behind the closing parenthesis, it is the "x" that is dropped; the
    // text left is {...}) and does not parse. Likewise native(Login yields text starting at
    // "Login?(", which is no JSON. In rows without an argument the callback name is empty too.
    const BridgeReadCase cases[] = {
        {"an ordinary call", bridgeCallAddress("nativeGetData", R"({"CallbackMethodName":"cb","ParamList":["getUserId"]})"),
         "nativeGetData", "cb", {}, {"getUserId"}, true},
        {"the command follows the last bridge prefix",
         "http://127.0.0.1/page?next=http://mirevato/x/http://mirevato/nativeLogin?"
             + bridgeCallAddress("", R"({"CallbackMethodName":"cb"})").mid(QString("http://mirevato/?").size()),
         "nativeLogin", "cb", {}, {}, true},
        {"without the prefix the whole text up to the first ? is the command",
         "http://127.0.0.1/nativeLogin?(%7B%7D)", "http://127.0.0.1/nativeLogin", "", {}, {}, false},
        {"without ? the command runs to the end and there is no argument", "http://mirevato/nativeLogin",
         "nativeLogin", "", {}, {}, false},
        {"a percent-encoded command stays encoded", bridgeCallAddress("native%4Cogin", R"({"CallbackMethodName":"cb"})"),
         "native%4Cogin", "cb", {}, {}, true},
        {"parentheses inside the JSON belong to it",
         bridgeCallAddress("nativeModifyTitle",
                           R"json({"CallbackMethodName":"cb","ParamList":{"title":"a (b) c)"}})json"),
         "nativeModifyTitle", "cb", {{"title", "a (b) c)"}}, {}, true},
        {"a ( in the command moves the start of the argument",
         bridgeCallAddress("native(Login", R"({"CallbackMethodName":"cb"})"), "native(Login", "", {}, {}, false},
        {"a ( earlier in the query moves the start of the argument",
         "http://mirevato/nativeLogin?x=(1&" + bridgeCallAddress("", R"({"CallbackMethodName":"cb"})").mid(17),
         "nativeLogin", "", {}, {}, false},
        {"text that is not JSON gives no argument", "http://mirevato/nativeLogin?(not%20json)", "nativeLogin", "",
         {}, {}, false},
        {"a JSON array is not an argument", "http://mirevato/nativeLogin?(%5B1%2C2%5D)", "nativeLogin", "", {}, {}, false},
        {"bytes that are not UTF-8 give no argument",
         "http://mirevato/nativeLogin?(%7B%22CallbackMethodName%22%3A%22cb%FF%22%7D)", "nativeLogin", "", {}, {}, false},
        {"the argument ends one character before the end",
         bridgeCallAddress("nativeLogin", R"({"CallbackMethodName":"cb"})") + "x", "nativeLogin", "", {}, {}, false},
        {"an empty argument", "http://mirevato/nativeLogin?()", "nativeLogin", "", {}, {}, false},
        {"a ( as the last character", "http://mirevato/nativeLogin?(", "nativeLogin", "", {}, {}, false},
        {"UTF-8 text decodes",
         bridgeCallAddress("nativeModifyTitle", R"({"CallbackMethodName":"cb","ParamList":{"title":"峡谷 新闻"}})"),
         "nativeModifyTitle", "cb", {{"title", "峡谷 新闻"}}, {}, true},
        {"a callback name that is not text is none", bridgeCallAddress("nativeLogin", R"({"CallbackMethodName":7})"),
         "nativeLogin", "", {}, {}, true},
        {"ParamList as text fills neither container",
         bridgeCallAddress("nativeGetData", R"({"CallbackMethodName":"cb","ParamList":"getUserId"})"),
         "nativeGetData", "cb", {}, {}, true},
    };
    // The checks do not stop at the first mismatch, so one run reports each wrong field of each
    // row together with its description.
    for (const BridgeReadCase &c : cases) {
        const WebBridgeCall call = bridgeCallRead(c.address);
        EXPECT_EQ(call.command, c.command) << c.desc;
        EXPECT_EQ(call.callbackName(), c.callback) << c.desc;
        EXPECT_EQ(call.paramDic, c.paramDic) << c.desc;
        EXPECT_EQ(call.paramList, c.paramList) << c.desc;
        EXPECT_EQ(!call.argument.isEmpty(), c.hasArgument) << c.desc;
    }
}

TEST(WebBridgeCallTest, TheArgumentKeepsEveryMemberAndGivesTheSameThreeContainersToTheBridge)
{
    const QString address = bridgeCallAddress(
        "nativeOnItemClick",
        R"({"CallbackMethodName":"app.cb","ParamList":{"dataType":"reply","toUserId":7,"deep":{"a":[1]}},"extra":true})");
    const WebBridgeCall call = bridgeCallRead(address);
    // A member outside CallbackMethodName and ParamList is reachable only through the whole
    // argument map, not through the two ParamList containers.
    EXPECT_EQ(call.argument.value("extra"), QVariant(true));
    EXPECT_EQ(call.paramDic.value("dataType"), QVariant("reply"));
    EXPECT_EQ(call.paramDic.value("toUserId").toInt(), 7);
    EXPECT_EQ(call.paramDic.value("deep").toMap().value("a").toList().size(), 1);

    // The containers start with old content to prove that the call replaces it. An implementation
    // that merged into them would leave "stale" behind and fail the equality checks.
    QVariantMap paramDic{{"stale", 1}}, dic{{"stale", 1}};
    QVariantList paramList{1};
    WebSupportList::getJSSDKParam(QUrl(address), paramDic, paramList, dic);
    EXPECT_EQ(dic, call.argument);
    EXPECT_EQ(paramDic, call.paramDic);
    EXPECT_TRUE(paramList.isEmpty()) << "ParamList is an object here";
}

TEST(WebBridgeAnswerTest, EachAnswerHasItsExactText)
{
    // This is the indented JSON form, with line breaks and four spaces, and the scripts carry it
    // in just this layout.
    const QString json = "{\n    \"userId\": \"1001\"\n}";
    // The callback receives data, a code and a status. The code is "0" for success, "1" for a
    // refusal or an error and "2" for a cancel. Data travels inside JSON.stringify, so the page
    // gets text, except that an empty data object becomes the literal {}. The feature answer's
    // status ends in the first listed name instead of "ok", and a refusal without a name also
    // drops the colon. Spelling, spacing and the final semicolon are compared as they stand, since
    // a page may depend on them.
    const struct {
        const char *desc;
        QString script;
        QString expected;
    } cases[] = {
        {"success with data", WebBridgeAnswer::successWithData("cb", "getUserId", {{"userId", "1001"}}),
         "cb(JSON.stringify(" + json + "),\"0\",\"getUserId:ok\");"},
        {"success with an empty data object", WebBridgeAnswer::successWithData("cb", "login", {}),
         R"(cb({},"0","login:ok");)"},
        {"success without data", WebBridgeAnswer::successWithoutData("cb", "nativeModifyTitle"),
         R"(cb("0","0","nativeModifyTitle:ok");)"},
        {"feature answer", WebBridgeAnswer::feature("app.bridge.cb", {"login", "getUserId"}, "2.1.0"),
         "app.bridge.cb(JSON.stringify({\n    \"platfrom\": \"iOS\",\n    \"supportList\": [\n        \"login\",\n"
         "        \"getUserId\"\n    ],\n    \"version\": \"2.1.0\"\n}),\"0\",\"nativeSupportFeatures:login\");"},
        {"cancel", WebBridgeAnswer::cancel("cb", "login"), R"(cb("0","2","login:user has cancled"))"},
        {"refusal", WebBridgeAnswer::refusal("cb", "nativeGetData"), R"(cb("0","1","nativeGetData:unsupported methods"))"},
        {"bare refusal", WebBridgeAnswer::refusal("cb", ""), R"(cb("0","1","unsupported methods"))"},
        {"parameter error", WebBridgeAnswer::parameterError("cb", "reply"), R"(cb("0","1","reply:parameter error"))"},
        {"already logged in", WebBridgeAnswer::alreadyLogin("$cb_2"), R"($cb_2("0","1","nativeLogin:user has logged"))"},
        {"the page's counter", WebBridgeAnswer::upNumScript("c-42"), "chgUpNum('c-42');"},
        {"an ordinary Chinese name comes out unchanged", WebBridgeAnswer::refusal("cb", "打开"),
         R"(cb("0","1","打开:unsupported methods"))"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.script, c.expected) << c.desc;
}

TEST(WebBridgeAnswerTest, PageGivenTextCannotLeaveItsLiteral)
{
    const struct {
        const char *desc;
        QString script;
        QString expected;
    } cases[] = {
        {"a quote and a comment", WebBridgeAnswer::refusal("cb", "x\");alert(1);//"),
         R"(cb("0","1","x\");alert(1);//:unsupported methods"))"},
        {"a backslash before the quote", WebBridgeAnswer::parameterError("cb", "x\\\");alert(1)//"),
         R"(cb("0","1","x\\\");alert(1)//:parameter error"))"},
        {"line breaks and separators", WebBridgeAnswer::refusal("cb", QString("a\nb\rc") + QChar(0x2028) + "d"),
         R"(cb("0","1","a\u000ab\u000dc\u2028d:unsupported methods"))"},
        {"a single quote in the counter's id", WebBridgeAnswer::upNumScript("1');alert(1);('"),
         R"(chgUpNum('1\');alert(1);(\'');)"},
        {"a backslash in the counter's id", WebBridgeAnswer::upNumScript("1\\"), R"(chgUpNum('1\\');)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.script, c.expected) << c.desc;
}

TEST(WebBridgeAnswerTest, AQuotedLiteralReadsBackAsTheSameTextInJson)
{
    // The NUL is appended as a QChar because a NUL inside the char literal would end its
    // conversion to QString.
    const QString texts[] = {
        "", "login", "打开 新闻", "\"\\/", QString("tab\tnul") + QChar(0) + "bell" + QChar(7), QString(QChar(0x2029)),
        QString::fromUtf8("emoji 😀 pair"), "</script><script>alert(1)</script>",
    };
    for (const QString &text : texts) {
        const QString literal = WebBridgeAnswer::quoted(text);
        QJsonParseError error;
        // The literal is wrapped in an array because a QJsonDocument holds an array or an object,
        // not a bare string.
        const QJsonDocument document = QJsonDocument::fromJson(("[" + literal + "]").toUtf8(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << literal.toStdString();
        EXPECT_EQ(document.array().at(0).toString(), text) << literal.toStdString();
    }
    // This text is compared directly instead of being parsed back: UTF-8 cannot encode half of a
    // surrogate pair, so toUtf8 would replace it if it were not escaped.
    const QString loneSurrogate = QString("a") + QChar(0xD800) + "b";
    EXPECT_EQ(WebBridgeAnswer::quoted(loneSurrogate), R"("a\ud800b")") << "a lone surrogate travels escaped";
}

TEST(WebBridgeAnswerTest, UnusableCallbackNamesGetNoScript)
{
    // Each part between dots has to be a non-empty identifier, so "a..b" fails on its empty part
    // and "a.1b" on its leading digit. The name with a trailing newline guards against a pattern
    // ending in $, which also matches just before a final newline.
    const QString unusable[] = {
        "", "1cb", "cb()", "alert(1);cb", "cb;", "a b", "a-b", ".cb", "cb.", "a..b", "a.1b", "名字", "cb\n",
        "window['cb']",
    };
    for (const QString &name : unusable) {
        EXPECT_FALSE(WebBridgeAnswer::isCallbackName(name)) << name.toStdString();
        // Each builder is tried separately because each has to apply the name rule itself. An
        // empty result means that there is no script to run.
        EXPECT_EQ(WebBridgeAnswer::successWithData(name, "login", {{"userId", "1"}}), "") << name.toStdString();
        EXPECT_EQ(WebBridgeAnswer::successWithoutData(name, "login"), "") << name.toStdString();
        EXPECT_EQ(WebBridgeAnswer::feature(name, {"login"}, "1"), "") << name.toStdString();
        EXPECT_EQ(WebBridgeAnswer::cancel(name, "login"), "") << name.toStdString();
        EXPECT_EQ(WebBridgeAnswer::refusal(name, "login"), "") << name.toStdString();
        EXPECT_EQ(WebBridgeAnswer::parameterError(name, "login"), "") << name.toStdString();
        EXPECT_EQ(WebBridgeAnswer::alreadyLogin(name), "") << name.toStdString();
    }
    for (const QString name : {"cb", "_cb", "$", "app.bridge.cb2", "a.$b._c"})
        EXPECT_TRUE(WebBridgeAnswer::isCallbackName(name)) << name.toStdString();
}
