/*
 * Tests the luaMain facade, which loads Lua scripts, calls their functions with a handle and
 * delivers the answers on the main queue. A call gets its handle at once; its answer comes later,
 * from the returned text, an error or a script's lhc call, so the tests collect answers and run
 * the event loop until they arrive. The fixture points the process-wide bundle path at its own
 * folder before the facade is created, because creation reads versions and scripts from there.
 * Encrypted files, XPath templates, cancelling and memory cleaning are covered as well.
 */
#include "script/luaMain.h"

#include "lua/Bridge.h"

#include "core/KXAppEngine.h"
#include "foundation/Bundle.h"
#include "foundation/Crypto.h"
#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QSet>
#include <QThread>
#include <QFile>

#include <openssl/evp.h>

#include <lua.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A reply record for the script calls.
class LuaMainTestReply : public KBaseContent {
public:
    // The JSON members of the same names fill these; a null code shows that the answer's text was
    // no JSON.
    QString code, message;
    KX_RECORD(LuaMainTestReply, KBaseContent, code, message)
};

namespace {

class LuaMainLogCapture : public fnd::log::Formatter {
public:
    QString format(const fnd::log::Message &message) override
    {
        texts << message.text;
        return message.text;
    }
    QStringList texts;
};

// Produces the form of an encrypted script file: AES-256 in CBC mode with OpenSSL's default
// padding, then Base64. The key must have 32 bytes and the iv 16, because OpenSSL reads that many
// through the raw pointers without knowing the arrays' sizes.
QByteArray luaMainTestEncrypt(const QByteArray &key, const QByteArray &iv, const QByteArray &plain)
{
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    // Padding adds 1 to 16 bytes, so 32 spare bytes are enough. A plain text of 21 bytes gives 32:
    // the update writes one full block, length 16, and the final step the padded rest, tail 16.
    QByteArray out(plain.size() + 32, '\0');
    int length = 0, tail = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(key.constData()),
                       reinterpret_cast<const unsigned char *>(iv.constData()));
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(out.data()), &length,
                      reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char *>(out.data()) + length, &tail);
    EVP_CIPHER_CTX_free(context);
    out.resize(length + tail);
    return out.toBase64();
}

// Fixed key material, so a wrong key fails the same way on every run (a
// random one would pass the padding check now and then).
QByteArray luaMainTestBytes(int size, int seed)
{
    // The mask wraps the sum to one byte: with seed 1, i = 0 gives 22, i = 1 gives 53 and i = 8
    // gives 270, which becomes 14. Another seed shifts every byte by the same amount, so the keys
    // of seeds 1 and 3 differ in each byte.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 17 + 5) & 0xff);
    return bytes;
}

// A fresh facade over a fresh sandbox and a bundle of the test's own: its
// system configuration holds the test's key pair and versions, and its
// LuaResource one script.
class LuaMainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        key = luaMainTestBytes(32, 1);
        iv = luaMainTestBytes(16, 2);
        previousBundle = fnd::Bundle::path();
        bundle = sandbox.root() + "/bundle";
        QDir().mkpath(bundle + "/LuaResource");
        QFile::copy(previousBundle + "/SystemConfiguration.plist", bundle + "/SystemConfiguration.plist");
        QVariantMap system = fnd::PropertyList::readFile(bundle + "/SystemConfiguration.plist")->toMap();
        system.insert("ScriptCipherKey", QString::fromLatin1(key.toHex()));
        system.insert("ScriptCipherIV", QString::fromLatin1(iv.toHex()));
        system.insert("本地lua版本", "5");
        system.insert("本地VideoLua版本", "9");
        // A copy takes over the permissions of its source and might be read-only, so it is removed
        // and written anew.
        QFile::remove(bundle + "/SystemConfiguration.plist");
        fnd::PropertyList::writeFile(bundle + "/SystemConfiguration.plist", system, fnd::PropertyList::Format::Xml);
        QFile main(bundle + "/LuaResource/main.lua");
        main.open(QIODevice::WriteOnly);
        main.write("bundled = true");
        main.close();
        fnd::Bundle::setPath(bundle);
        // Dropping the instance last lets the next shareInstance build one from the bundle set
        // above.
        luaMain::resetSharedInstanceForTests();
    }
    void TearDown() override
    {
        // The facade goes while the test's bundle is still in place; the path is process-wide and
        // is put back for the tests that follow.
        luaMain::resetSharedInstanceForTests();
        fnd::Bundle::setPath(previousBundle);
    }

    // The counter rises before use, so the files are s1.lua, s2.lua and so on, and a later script
    // does not overwrite an earlier one.
    QString script(const QByteArray &text) { return sandbox.writeFile(QString("scripts/s%1.lua").arg(++scripts), text); }

    // Shared with the callback, so an answer that arrives after the test body has moved on still
    // finds a live record. onMainThread stays false once one answer has come on another thread.
    struct Answers {
        QList<KXResponse> received;
        bool onMainThread = true;
    };
    luaMain::Callback collect(const std::shared_ptr<Answers> &answers)
    {
        return [answers](const KXResponse &answer) {
            answers->onMainThread = answers->onMainThread && QThread::currentThread() == qApp->thread();
            answers->received << answer;
        };
    }
    // Runs the main queue a little so late or extra answers would arrive.
    static void settle() { ui::test::runUntil([] { return false; }, 50); }
    // The error answer is a plain map with code 800 and not a record, even where the call named a
    // class.
    static bool isError(const KXResponse &answer)
    {
        return !answer.isRecord() && answer.object().toMap() == QVariantMap{{"code", "800"}};
    }

    testsupport::TempSandbox sandbox;
    QString previousBundle, bundle;
    QByteArray key, iv;
    int scripts = 0;
};

TEST_F(LuaMainTest, CreationCopiesTheBundledScriptsAndTakesTheConfiguredVersions)
{
    luaMain &facade = luaMain::shareInstance();
    EXPECT_TRUE(QFile::exists(sandbox.root() + "/Documents/lua/LuaResource/main.lua"));
    EXPECT_EQ(facade.updateData()->version, "5");
    EXPECT_EQ(facade.videoLuaUpdateDictionary().value("ver"), "9");
    EXPECT_EQ(facade.errDict(), (QVariantMap{{"code", "800"}}));
    EXPECT_TRUE(lua::Bridge::hasState());

    // The new version must differ from the configured 5, or the second instance could not show
    // that it prefers the archive to the bundle.
    auto update = LuaUpdateData::create();
    update->version = "6";
    update->md5 = "abc";
    update->updateTime = "20240101";
    facade.setUpdateData(update);
    luaMain::resetSharedInstanceForTests();
    EXPECT_EQ(luaMain::shareInstance().updateData()->version, "6") << "read back from its archive";
    EXPECT_EQ(luaMain::shareInstance().updateData()->updateTime, "20240101");
}

TEST_F(LuaMainTest, HandlesCountFromZeroAcrossFailedCalls)
{
    luaMain &facade = luaMain::shareInstance();
    // The handle is passed behind the parameters, so with an empty list it is the only argument.
    facade.loadLuaWithPath(script("function ok(h) return '{\"code\":\"0\"}' end"));
    auto answers = std::make_shared<Answers>();
    EXPECT_EQ(facade.callFunction("ok", {}, collect(answers)), 0);
    EXPECT_EQ(facade.callFunction("undefinedFunction", {}, collect(answers)), 1);
    EXPECT_EQ(facade.callFunction("ok", {}, collect(answers)), 2);
    EXPECT_TRUE(answers->received.isEmpty()) << "answers come on a later turn of the main queue";
    // The failed call also takes a handle, and answers arrive in the order of the calls, which
    // puts its answer at index 1.
    ASSERT_TRUE(ui::test::runUntil([&] { return answers->received.size() == 3; }));
    EXPECT_TRUE(isError(answers->received.at(1))) << "an undefined function gives the error answer";
    EXPECT_TRUE(facade.pendingCalls().isEmpty());
}

TEST_F(LuaMainTest, ReturnedTextBecomesTheAnswerOnTheMainQueue)
{
    luaMain &facade = luaMain::shareInstance();
    facade.loadLuaWithPath(script(R"(
function reply(h) return '{"code":"0","message":"好"}' end
function echo(p, q, h) return p .. '|' .. q end
function notJson(h) return 'plain words' end
function raises(h) error('on purpose') end
function nothing(h) end
function blank(h) return '  ' end
function number(h) return 12 end
)"));
    // Each check gets the one answer of its call. The format row would come out changed if the
    // text passed through a printf-style format on its way.
    const struct {
        const char *desc;
        const char *function;
        QStringList params;
        bool withClass;
        std::function<bool(const KXResponse &)> check;
    } cases[] = {
        {"JSON to the class's record", "reply", {}, true,
         [](const KXResponse &a) { return a.as<LuaMainTestReply>() && a.as<LuaMainTestReply>()->message == "好"; }},
        {"raw text without a class", "reply", {}, false,
         [](const KXResponse &a) { return a.object().toString() == R"({"code":"0","message":"好"})"; }},
        {"format characters unchanged", "echo", {"%d %s", "100%"}, false,
         [](const KXResponse &a) { return a.object().toString() == "%d %s|100%"; }},
        {"no JSON gives an empty record", "notJson", {}, true,
         [](const KXResponse &a) { return a.as<LuaMainTestReply>() && a.as<LuaMainTestReply>()->code.isNull(); }},
        {"a number is text", "number", {}, false, [](const KXResponse &a) { return a.object().toString() == "12"; }},
        {"a script error gives the error answer", "raises", {}, true, &LuaMainTest::isError},
    };
    for (const auto &c : cases) {
        auto answers = std::make_shared<Answers>();
        // A default KXObjectClass asks for the raw text; a class makes the facade build a record
        // from it.
        const KXObjectClass modelClass = c.withClass ? KXObjectClass::of<LuaMainTestReply>() : KXObjectClass();
        facade.callFunction(c.function, c.params, collect(answers), modelClass);
        ASSERT_TRUE(ui::test::runUntil([&] { return !answers->received.isEmpty(); })) << c.desc;
        // Runs on after the first answer, so that a second one would show in the count below.
        settle();
        ASSERT_EQ(answers->received.size(), 1) << c.desc;
        EXPECT_TRUE(answers->onMainThread) << c.desc;
        EXPECT_TRUE(c.check(answers->received.first())) << c.desc;
    }
    // Nothing or blank text: the script is to answer later, so the call waits.
    auto waiting = std::make_shared<Answers>();
    const qint64 a = facade.callFunction("nothing", {}, collect(waiting));
    const qint64 b = facade.callFunction("blank", {}, collect(waiting));
    settle();
    EXPECT_TRUE(waiting->received.isEmpty());
    // Both calls stay listed by handle, as decimal text and in the order they were made.
    EXPECT_EQ(facade.pendingCalls(), (QStringList{QString::number(a), QString::number(b)}));
}

TEST_F(LuaMainTest, LhcAnswersAPendingCallExactlyOnce)
{
    luaMain &facade = luaMain::shareInstance();
    facade.loadLuaWithPath(script(R"(
function later(h) savedHandle = h end
function answerNow() lhc('{"code":"0","message":"later"}', savedHandle) end
function answerAll() lhc() end
)"));
    auto answers = std::make_shared<Answers>();
    // The function returns nothing, so the call stays open and its handle survives in the global
    // savedHandle for the scripts loaded afterwards.
    facade.callFunction("later", {}, collect(answers), KXObjectClass::of<LuaMainTestReply>());
    settle();
    ASSERT_TRUE(answers->received.isEmpty());
    facade.loadLuaWithPath(script("answerNow()"));
    facade.loadLuaWithPath(script("answerNow()"));
    ASSERT_TRUE(ui::test::runUntil([&] { return !answers->received.isEmpty(); }));
    settle();
    ASSERT_EQ(answers->received.size(), 1) << "a second lhc with the same handle delivers nothing";
    ASSERT_TRUE(answers->received.first().as<LuaMainTestReply>());
    EXPECT_EQ(answers->received.first().as<LuaMainTestReply>()->message, "later");
    EXPECT_TRUE(facade.pendingCalls().isEmpty());

    // lhc without arguments: every pending call gets the error answer once.
    std::shared_ptr<Answers> pending[3] = {std::make_shared<Answers>(), std::make_shared<Answers>(),
                                           std::make_shared<Answers>()};
    for (auto &p : pending)
        facade.callFunction("later", {}, collect(p));
    EXPECT_EQ(facade.pendingCalls().size(), 3);
    // The second lhc finds no call left to answer. The list is empty as soon as the script
    // returns, before the main queue has delivered a single answer.
    facade.loadLuaWithPath(script("answerAll() answerAll()"));
    EXPECT_TRUE(facade.pendingCalls().isEmpty());
    ASSERT_TRUE(ui::test::runUntil([&] { return !pending[2]->received.isEmpty(); }));
    settle();
    for (auto &p : pending) {
        ASSERT_EQ(p->received.size(), 1);
        EXPECT_TRUE(isError(p->received.first()));
    }
}

TEST_F(LuaMainTest, CallsFromEightThreadsAreEachAnsweredOnce)
{
    luaMain &facade = luaMain::shareInstance();
    // bump reads and writes count in separate steps, so two calls inside the state at once could
    // lose an increment. It returns its text in quotes, which stay in the raw answer.
    facade.loadLuaWithPath(script("count = 0\nfunction bump(p, h) local v = count; count = v + 1; return '\"' .. p .. '\"' end"));
    constexpr int kThreads = 8, kCalls = 40;
    std::atomic<int> answered{0};
    std::mutex seenMutex;
    QSet<qint64> handles;
    QSet<QString> texts;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i) {
                const QString text = QString("%1-%2").arg(t).arg(i);
                // The callback refers to locals of the test, so the wait below must see every
                // answer before they go out of scope.
                const qint64 handle = facade.callFunction("bump", {text}, [&](const KXResponse &answer) {
                    std::lock_guard lock(seenMutex);
                    texts.insert(answer.object().toString());
                    ++answered;
                });
                // Taken only after callFunction has returned, so the call never runs under the
                // mutex its callback needs.
                std::lock_guard lock(seenMutex);
                handles.insert(handle);
            }
        });
    }
    // The main thread is blocked in these joins, so callFunction has to return without waiting for
    // a turn of the main queue.
    for (std::thread &thread : threads)
        thread.join();
    ASSERT_TRUE(ui::test::runUntil([&] { return answered == kThreads * kCalls; }, 10000));
    settle();
    // 8 threads of 40 calls make 320; a repeated handle or text would make its set smaller.
    EXPECT_EQ(answered, kThreads * kCalls);
    EXPECT_EQ(handles.size(), kThreads * kCalls) << "every handle once";
    EXPECT_EQ(texts.size(), kThreads * kCalls);
    auto total = std::make_shared<Answers>();
    facade.loadLuaWithPath(script("function total(h) return tostring(count) end"));
    facade.callFunction("total", {}, collect(total));
    ASSERT_TRUE(ui::test::runUntil([&] { return !total->received.isEmpty(); }));
    EXPECT_EQ(total->received.first().object().toString(), QString::number(kThreads * kCalls)) << "no lost update";
}

TEST_F(LuaMainTest, EncryptedScriptsRunAndUnreadableOnesAreSkippedAndLogged)
{
    luaMain &facade = luaMain::shareInstance();
    auto capture = std::make_shared<LuaMainLogCapture>();
    const fnd::log::OutputId output = fnd::log::addConsoleOutput(fnd::log::Level::Verbose);
    fnd::log::setFormatter(output, capture);
    const QByteArray otherKey = luaMainTestBytes(32, 3);
    // The runs field tells whether the script must take effect, and logged is a part of the
    // expected message, or null where no text is checked. The cut case places two bytes of a
    // three-byte character in a Lua comment, so Lua itself would accept the chunk and only the
    // UTF-8 check refuses it.
    const struct {
        const char *desc;
        QByteArray file;
        bool runs;
        const char *logged;
    } cases[] = {
        {"the configured key", luaMainTestEncrypt(key, iv, "secret = 'opened 车'"), true, nullptr},
        {"a trailing line break", luaMainTestEncrypt(key, iv, "secret = 'opened 车'") + "\n", true, nullptr},
        {"another key", luaMainTestEncrypt(otherKey, iv, "secret = 'opened 车'"), false, "does not decrypt"},
        {"not Base64", "this is *not* base64", false, "not Base64"},
        {"not UTF-8 inside", luaMainTestEncrypt(key, iv, "secret = '\xff\xfe'"), false, "not UTF-8"},
        {"cut inside its last character", luaMainTestEncrypt(key, iv, "secret = 'opened 车' --\xe8\xbd"), false, "not UTF-8"},
    };
    for (const auto &c : cases) {
        capture->texts.clear();
        // Cleared for each case, or a file that is skipped would show the value of the case
        // before.
        ASSERT_TRUE(lua::Bridge::runChunk("secret = nil", "reset"));
        facade.loadLuaWithPathUseEncrypt(sandbox.writeFile("patch/s.lua", c.file), true);
        fnd::log::flush();
        auto answers = std::make_shared<Answers>();
        facade.loadLuaWithPath(script("function readSecret(h) return secret or 'none' end"));
        facade.callFunction("readSecret", {}, collect(answers));
        ASSERT_TRUE(ui::test::runUntil([&] { return !answers->received.isEmpty(); })) << c.desc;
        EXPECT_EQ(answers->received.first().object().toString(), c.runs ? "opened 车" : "none") << c.desc;
        if (c.logged)
            EXPECT_FALSE(capture->texts.filter(c.logged).isEmpty()) << c.desc << ": " << capture->texts.join("\n").toStdString();
    }
    fnd::log::removeOutput(output);
}

TEST_F(LuaMainTest, XPathTemplatesExtractTrimmedTexts)
{
    // The heading has spaces and a line break to trim, the second list item lacks the span, and
    // the last block holds quotes, a backslash, a tab, no-break spaces and a character outside the
    // basic plane.
    const QString page = R"(<html><body>
<h1>  Title
</h1>
<ul><li class="v"><a href="/1">One</a><span>1:00</span></li><li class="v"><a href="/2">Two</a></li></ul>
<p class="e"></p>
<div><b> say "hi" \ now </b><i>a&#9;b
c</i><u>&nbsp;车 😀&nbsp;</u></div></body></html>)";
    // One match gives a string, several a list and none an empty string. A template with xpath
    // gives a list with one map for each node: //li finds two, and a/@href read from each gives /1
    // and /2. Nested, an xpath without nodes gives an empty string, but at the top with unparsed
    // HTML an empty list.
    const struct {
        const char *desc;
        QString templ;
        QString html;
        QVariant expected;
    } cases[] = {
        {"an array template", "[1,2]", page, "xpath format error"},
        {"not JSON", "{", page, "xpath format error"},
        {"one element", R"({"title":"//h1"})", page, QVariantMap{{"title", "Title"}}},
        {"nothing found", R"({"title":"//h2"})", page, QVariantMap{{"title", ""}}},
        {"several elements", R"({"names":"//li/a"})", page, QVariantMap{{"names", QVariantList{"One", "Two"}}}},
        {"an element without text", R"({"empty":"//p[@class='e']"})", page, QVariantMap{{"empty", ""}}},
        {"entries relative to each node", R"({"xpath":"//li","name":"a","href":"a/@href","time":"span"})", page,
         QVariantList{QVariantMap{{"name", "One"}, {"href", "/1"}, {"time", "1:00"}},
                      QVariantMap{{"name", "Two"}, {"href", "/2"}, {"time", ""}}}},
        {"a nested template", R"({"list":{"xpath":"//li","name":"a"},"none":{"xpath":"//table"}})", page,
         QVariantMap{{"list", QVariantList{QVariantMap{{"name", "One"}}, QVariantMap{{"name", "Two"}}}}, {"none", ""}}},
        {"HTML that does not parse, keys", R"({"title":"//h1","x":{"y":"//z"}})", "",
         QVariantMap{{"title", ""}, {"x", QVariantMap{{"y", ""}}}}},
        {"HTML that does not parse, xpath", R"({"xpath":"//li","name":"a"})", "", QVariantList{}},
        {"a query that is no XPath", R"({"bad":"//li[@"})", page, QVariantMap{{"bad", ""}}},
        {"texts and keys that need escapes", R"({"q":"//b","ws":"//i","wide":"//u","名\"\\":"//h1","\u0001\ud800":"//h1"})",
         page,
         QVariantMap{{"q", R"(say "hi" \ now)"},
                     {"ws", "a\tb\nc"},
                     {"wide", "车 😀"},
                     {"名\"\\", "Title"},
                     {QString(QChar(0x01)) + QChar(0xd800), "Title"}}},
        {"an empty template", "{}", page, QVariantMap{}},
        {"entries of no key", R"({"xpath":"//li"})", page, QVariantList{QVariantMap{}, QVariantMap{}}},
    };
    for (const auto &c : cases) {
        const QString out = luaMain::xpathWithJsonStr(c.templ, c.html);
        // A string stands for the plain error text, which is no JSON and is compared as it is.
        if (c.expected.typeId() == QMetaType::QString) {
            EXPECT_EQ(out, c.expected.toString()) << c.desc;
            continue;
        }
        const QJsonDocument document = QJsonDocument::fromJson(out.toUtf8());
        EXPECT_EQ(document.toVariant(), c.expected) << c.desc << ": " << out.toStdString();
        EXPECT_TRUE(out.contains("\n")) << c.desc << ": pretty-printed";
        // Readers may compare the text itself: the layout and escapes are QJsonDocument's.
        EXPECT_EQ(out.toUtf8(), document.toJson(QJsonDocument::Indented)) << c.desc;
    }
    // Scripts reach it as luaMain.xpathWithJsonStr.
    luaMain &facade = luaMain::shareInstance();
    facade.loadLuaWithPath(script("function extract(t, h, handle) return luaMain.xpathWithJsonStr(t, h) end"));
    auto answers = std::make_shared<Answers>();
    facade.callFunction("extract", {R"({"title":"//h1"})", page}, collect(answers));
    ASSERT_TRUE(ui::test::runUntil([&] { return !answers->received.isEmpty(); }));
    EXPECT_EQ(QJsonDocument::fromJson(answers->received.first().object().toString().toUtf8()).toVariant(),
              QVariant(QVariantMap{{"title", "Title"}}));
}

// Counts its cancels, so a test can tell a connection left alone from one cancelled once or twice.
class LuaMainTestConnection : public LuaScriptConnection {
public:
    explicit LuaMainTestConnection(QString identity) : m_identity(std::move(identity)) {}
    void cancel() override { ++cancelled; }
    QString identify() const override { return m_identity; }
    int cancelled = 0;

private:
    QString m_identity;
};

TEST_F(LuaMainTest, CancellingStopsTheNamedIdentitiesOrAll)
{
    // Two of the three connections share an identity, so requestDic holds two keys.
    auto a1 = std::make_shared<LuaMainTestConnection>("a"), a2 = std::make_shared<LuaMainTestConnection>("a");
    auto b = std::make_shared<LuaMainTestConnection>("b");
    for (const auto &c : {a1, a2, b})
        luaMain::addRequest(c);

    luaMain::cancelRequest({"nobody"});
    EXPECT_EQ(luaMain::requestDic().size(), 2) << "an identity without connections changes nothing";
    EXPECT_EQ(a1->cancelled + a2->cancelled + b->cancelled, 0);

    luaMain::cancelRequest({"a"});
    EXPECT_EQ(a1->cancelled, 1);
    EXPECT_EQ(a2->cancelled, 1);
    EXPECT_EQ(b->cancelled, 0);
    EXPECT_EQ(luaMain::requestDic().keys(), QStringList{"b"});

    luaMain::cancelAll();
    EXPECT_EQ(b->cancelled, 1);
    EXPECT_TRUE(luaMain::requestDic().isEmpty());
}

TEST_F(LuaMainTest, CleanMemoryRunsThroughTheEngine)
{
    luaMain &facade = luaMain::shareInstance();
    // Setting made to nil leaves the 1000 inner tables unreachable, so a collection has something
    // to free. LUA_GCCOUNT answers in kilobytes.
    facade.loadLuaWithPath(script("made = {} for i = 1, 1000 do made[i] = {i} end made = nil"));
    const int before = lua_gc(facade.curState(), LUA_GCCOUNT, 0);
    luaMain::cleanMemory();
    EXPECT_LT(lua_gc(facade.curState(), LUA_GCCOUNT, 0), before);
}

} // namespace
