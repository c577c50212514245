/*
 * Runs small Lua scripts from a temporary folder through LuaWaxEngine and reads the results back
 * by evaluating Lua expressions on the same shared state. The bridge, the context, the collector
 * and the error reporter are process-wide singletons, so the fixture stops the bridge and cleans
 * the context before and after each test. The collector's counter outlives a test and is compared
 * as a difference, and log texts are read through a capturing formatter after a flush.
 */
#include "script/LuaGCEngine.h"
#include "script/LuaRuntimeContext.h"
#include "script/LuaWaxEngine.h"
#include "script/LuaWaxSharedEnv.h"
#include "script/WaxEngineAnalyse.h"

#include "lua/Bridge.h"
#include "lua/Convert.h"

#include "foundation/Log.h"
#include "support/TempSandbox.h"

#include <QColor>

#include <lua.hpp>

#include <gtest/gtest.h>

namespace {

// Keeps the text of each message it formats, so that a test can search what was logged; the test
// flushes the log before it reads texts.
class LuaEngineLogCapture : public fnd::log::Formatter {
public:
    QString format(const fnd::log::Message &message) override
    {
        texts << message.text;
        return message.text;
    }
    QStringList texts;
};

class LuaWaxEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done here as well as in TearDown, so a test starts from a stopped bridge whatever ran
        // before it in the process.
        LuaWaxSharedEnv::sharedWaxEnv().stopWax();
        LuaRuntimeContext::GetInstance().clean();
    }
    void TearDown() override
    {
        LuaWaxSharedEnv::sharedWaxEnv().stopWax();
        LuaRuntimeContext::GetInstance().clean();
    }
    // The value of a Lua expression on the shared state.
    static QVariant eval(const QByteArray &expression)
    {
        lua::StackGuard guard;
        // A failure to compile or run comes back as a string and not as an invalid value, so a
        // failed comparison shows the reason and an error is not mistaken for nil.
        if (luaL_loadstring(guard.state(), "return " + expression) != 0)
            return QStringLiteral("does not compile");
        if (!lua::Bridge::protectedCall(guard.state(), 0, 1, "eval"))
            return QStringLiteral("raised: ") + lua::Bridge::lastError();
        return lua::toVariant(guard.state(), -1);
    }
    testsupport::TempSandbox sandbox;
};

TEST_F(LuaWaxEngineTest, TheFirstLuaFileIsLoadedAsAModuleAndLaterFilesAddTheirFolders)
{
    const QString first = sandbox.writeFile("one/first.lua", "firstRuns = (firstRuns or 0) + 1; helper = require('helper')");
    sandbox.writeFile("one/helper.lua", "return 'helper from the first folder'");
    const QString second = sandbox.writeFile("two/second.lua", "secondRan = require('other')");
    sandbox.writeFile("two/other.lua", "return 'found through the appended folder'");
    const QString dirOne = sandbox.root() + "/one", dirTwo = sandbox.root() + "/two";

    // first.lua requires its helper while it loads, so its folder must be on package.path before
    // the file itself runs.
    LuaWaxEngine(first).run();
    EXPECT_TRUE(LuaWaxSharedEnv::sharedWaxEnv().isWaxStarted());
    EXPECT_EQ(eval("firstRuns"), qlonglong(1));
    EXPECT_EQ(eval("helper"), "helper from the first folder");
    EXPECT_EQ(eval("package.path"), QString("%1/?.lua;%1/?/init.lua;%1/?.luac;").arg(dirOne));
    EXPECT_EQ(LuaRuntimeContext::GetInstance().valueForKey("dir"), dirOne);

    LuaWaxEngine(second).run();
    EXPECT_EQ(eval("secondRan"), "found through the appended folder");
    // The start path ends in a semicolon and the appended folder brings its own, which gives the
    // double one; an appended folder adds just the ?.lua pattern.
    EXPECT_EQ(eval("package.path"), QString("%1/?.lua;%1/?/init.lua;%1/?.luac;;%2/?.lua").arg(dirOne, dirTwo));

    LuaWaxEngine again(first);
    again.run();
    // A require would answer from package.loaded and leave the count at 1, so 2 proves that the
    // file itself was executed again.
    EXPECT_EQ(eval("firstRuns"), qlonglong(2)) << "by path once started";
    EXPECT_TRUE(eval("package.path").toString().endsWith(";" + dirOne + "/?.lua")) << "appended again on every run";
}

TEST_F(LuaWaxEngineTest, APathWithoutLuaEndingOnlyStartsTheBridge)
{
    // The file holds valid Lua, so running it by mistake would set the global tested below.
    sandbox.writeFile("lua/LUA_UPDATE_DATA", "ranTheDataFile = true");
    const QString dir = sandbox.root() + "/lua";
    LuaWaxEngine(dir + "/LUA_UPDATE_DATA").run();
    EXPECT_TRUE(LuaWaxSharedEnv::sharedWaxEnv().isWaxStarted());
    // A nil global converts to an invalid QVariant, while an error text from eval would be valid
    // and fail this check.
    EXPECT_FALSE(eval("ranTheDataFile").isValid());
    EXPECT_EQ(eval("package.path"), QString("%1/?.lua;%1/?/init.lua;%1/?.luac;").arg(dir));
    EXPECT_EQ(qgetenv("LUA_PATH"), QString("%1/?.lua;%1/?/init.lua;%1/?.luac;").arg(dir).toUtf8());
}

TEST_F(LuaWaxEngineTest, TheModulesScriptsSeeAreOpenedAtTheStart)
{
    LuaWaxEngine(sandbox.root() + "/lua/data").run();
    // Each expression comes down to a boolean. The cjson row relies on Lua evaluating the left
    // side of "and" first, so package.loaded is read before require fills it; the bit row is 101
    // xor 011 = 110, which is 6.
    const struct {
        const char *desc;
        QByteArray expression;
    } cases[] = {
        {"app.Context", "type(app.Context.GetValue) == 'function' and require('app.Context') == app.Context"},
        {"luagc", "type(luagc.cleanMemory) == 'function'"},
        {"cjson on first require", "package.loaded.cjson == nil and require('cjson').encode({1}) == '[1]'"},
        {"socket.core", "type(package.preload['socket.core']) == 'function'"},
        {"mime.core", "type(package.preload['mime.core']) == 'function'"},
        {"bit", "bit.bxor(5, 3) == 6"},
        {"zlib", "type(zlib.deflate) == 'function'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(eval(c.expression), true) << c.desc;
}

TEST_F(LuaWaxEngineTest, TheContextModuleAnswersValuesWhiteAndNil)
{
    LuaWaxEngine engine(sandbox.root() + "/lua/data");
    // The path names no Lua file, so no script runs and the values come from this map, plus dir,
    // which the engine adds from the path.
    engine.runWithContext({{"name", "车"}, {"count", 3}, {"list", QVariantList{"a", "b"}}});
    const struct {
        const char *desc;
        QByteArray expression;
        QVariant expected;
    } cases[] = {
        {"text", "app.Context.GetValue('name')", "车"},
        {"number", "app.Context.GetValue('count') + 1", qlonglong(4)},
        {"list", "app.Context.GetValue('list')[2]", "b"},
        {"unknown key", "app.Context.GetValue('nothing') == nil", true},
        {"no key", "app.Context.GetValue() == nil", true},
        {"the folder", "app.Context.GetValue('dir')", sandbox.root() + "/lua"},
        {"white for 0", "app.Context.GetGlobalColor(0)", QColor(Qt::white)},
        {"white for 12", "app.Context.GetGlobalColor(12)", QColor(Qt::white)},
        {"white for text", "app.Context.GetGlobalColor('x')", QColor(Qt::white)},
        {"untranslated text", "app.Context.GetLocalizedString('确定')", "确定"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.desc;

    engine.destroy();
    // The call itself must still work after destroy: a missing module would give an error text,
    // not true.
    EXPECT_EQ(eval("app.Context.GetValue('name') == nil"), true);
}

TEST_F(LuaWaxEngineTest, CleanMemoryMakesFourPassesOnlyWhileStarted)
{
    LuaGCEngine &gc = LuaGCEngine::GetInstance();
    int before = gc.passesMade();
    LuaWaxEngine::cleanMemory();
    EXPECT_EQ(gc.passesMade() - before, 0) << "before any start";

    LuaWaxEngine(sandbox.root() + "/lua/data").run();
    before = gc.passesMade();
    LuaWaxEngine::cleanMemory();
    EXPECT_EQ(gc.passesMade() - before, 4);
    LuaWaxEngine::cleanMemory();
    EXPECT_EQ(gc.passesMade() - before, 8) << "a second call makes four more";

    before = gc.passesMade();
    EXPECT_EQ(eval("luagc.cleanMemory() == nil"), true);
    EXPECT_EQ(gc.passesMade() - before, 1) << "the script's call is one pass";
    LuaWaxEngine::cleanMemory();
    // The script's one pass and these four make 5, counted from the same starting value.
    EXPECT_EQ(gc.passesMade() - before, 5) << "and leaves the counter of four alone";

    LuaWaxSharedEnv::sharedWaxEnv().stopWax();
    before = gc.passesMade();
    LuaWaxEngine::cleanMemory();
    EXPECT_EQ(gc.passesMade() - before, 0) << "after the stop";
}

TEST_F(LuaWaxEngineTest, ErrorsAreReportedByCodeAndCodeZeroIsSilent)
{
    auto capture = std::make_shared<LuaEngineLogCapture>();
    const fnd::log::OutputId output = fnd::log::addConsoleOutput(fnd::log::Level::Verbose);
    fnd::log::setFormatter(output, capture);
    WaxEngineAnalyse &analyse = WaxEngineAnalyse::GetInstance();

    LuaWaxEngine(QString()).run();
    EXPECT_EQ(analyse.errCode(), 1) << "an empty path";
    EXPECT_FALSE(LuaWaxSharedEnv::sharedWaxEnv().isWaxStarted()) << "nothing ran";

    capture->texts.clear();
    // Code 0 must leave the earlier code 1 in place and log neither the error nor the success
    // line, both of which contain WAX.
    analyse.errorOccured(0, "ignored");
    fnd::log::flush();
    EXPECT_EQ(analyse.errCode(), 1);
    EXPECT_TRUE(capture->texts.filter("WAX").isEmpty()) << capture->texts.join("\n").toStdString();

    analyse.setLuaFilePath("/x/y.lua");
    analyse.errorOccured(7, "bad");
    fnd::log::flush();
    EXPECT_EQ(analyse.errCode(), 7);
    const QStringList reports = capture->texts.filter("WAX ERR:");
    ASSERT_EQ(reports.size(), 1);
    for (const char *part : {"\"WaxErrorCode\":7", "\"param_FailCode\":\"bad\"", "\"luaFilePath\":\"/x/y.lua\""})
        EXPECT_TRUE(reports.first().contains(part)) << part << " in " << reports.first().toStdString();

    analyse.analyseAndReport();
    fnd::log::flush();
    EXPECT_TRUE(capture->texts.filter("WAX SUCCESS").isEmpty()) << "no success after an error";
    // Beginning a new preparation makes a success report possible again although code 7 was the
    // last error.
    analyse.startPrepareForUserScript();
    analyse.viewDidAppear();
    fnd::log::flush();
    EXPECT_EQ(capture->texts.filter("WAX SUCCESS:").size(), 1);
    fnd::log::removeOutput(output);
}

TEST_F(LuaWaxEngineTest, AFailingFileIsDroppedAndTheStateStaysUsable)
{
    const QString broken = sandbox.writeFile("lua/broken.lua", "error('broken on purpose')");
    const QString fine = sandbox.writeFile("lua/fine.lua", "fineRan = true");
    // Starting the bridge with a data path first means that broken.lua runs by path and not as the
    // module of the first start.
    LuaWaxEngine(sandbox.root() + "/lua/data").run();
    LuaWaxEngine(broken).run();
    LuaWaxEngine(fine).run();
    EXPECT_EQ(eval("fineRan"), true);
}

} // namespace
