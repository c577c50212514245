/*
 * Exercises the bridge between native code and one shared Lua state: values crossing both ways,
 * scripts failing, openers and the init script at start, native classes, object lifetimes and
 * threads. The tests mostly run a chunk and then read a global back as a native value to see what
 * the script did. The state is made on first use and closed by a stop, so nothing a chunk sets
 * survives into the next test. Native functions and classes have to be registered before the chunk
 * that names them runs.
 */
#include "LuaTestObject.h"

#include "lua/Bridge.h"
#include "lua/Collector.h"
#include "lua/Convert.h"
#include "lua/HookPoints.h"
#include "lua/Modules.h"
#include "lua/NativeFunctions.h"
#include "lua/NativeObject.h"

#include "support/TempSandbox.h"

#include <QColor>
#include <QCoreApplication>
#include <QPointer>

#include <lua.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Every test starts from and leaves a closed bridge.
class BridgeTest : public ::testing::Test {
protected:
    // Stopping first as well as last keeps a state made outside this fixture from leaking in.
    // Stopping a bridge that has no state is allowed.
    void SetUp() override { lua::Bridge::stop(); }
    void TearDown() override { lua::Bridge::stop(); }

    // A global of the shared state, read back as a native value.
    static QVariant global(const char *name)
    {
        // Asking for the state makes one if there is none, so reading a global after a stop starts
        // a new, empty state.
        lua::StackGuard guard;
        lua_getglobal(guard.state(), name);
        return lua::toVariant(guard.state(), -1);
    }
    static bool run(const QByteArray &chunk) { return lua::Bridge::runChunk(chunk, QStringLiteral("test")); }
};

// Openers are plain C functions that cannot capture anything, so they record their calls in this
// global. A test clears it before it starts the bridge.
std::vector<QString> g_bridgeTestOpened;
int bridgeTestOpenFirst(lua_State *)
{
    g_bridgeTestOpened.push_back("first");
    return 0;
}
int bridgeTestOpenSecond(lua_State *state)
{
    g_bridgeTestOpened.push_back("second");
    // Leaves a mark in the state itself, so the init script can tell that this opener ran before
    // it.
    lua_pushliteral(state, "from the second opener");
    lua_setglobal(state, "second");
    return 0;
}
// The error jumps out of the function and never returns normally; the return only satisfies the
// signature.
int bridgeTestOpenFailing(lua_State *state) { return luaL_error(state, "this opener fails"); }

TEST_F(BridgeTest, ValuesCrossBothWaysUnchanged)
{
    // The expected column differs where Lua keeps less than the native side knows. Whole numbers
    // come back as 64-bit integers, a null as an invalid value, and an empty list as an empty map,
    // because an empty table does not show which of the two it was. The percent signs check that
    // text is never taken for a format.
    const struct {
        const char *desc;
        QVariant value;
        QVariant expected;
    } cases[] = {
        {"text", QString("车 %d %s"), QString("车 %d %s")},
        {"empty text", QString(""), QString("")},
        {"whole number", 42, qlonglong(42)},
        {"fraction", 2.5, 2.5},
        {"flag", true, true},
        {"null", QVariant::fromValue(nullptr), QVariant()},
        {"list", QVariantList{1, "two", false}, QVariantList{qlonglong(1), "two", false}},
        {"map", QVariantMap{{"a", 1}, {"b", QVariantMap{{"c", "d"}}}},
         QVariantMap{{"a", qlonglong(1)}, {"b", QVariantMap{{"c", "d"}}}}},
        {"empty list reads as a map", QVariantList{}, QVariantMap{}},
        {"colour as a value handle", QColor(Qt::white), QColor(Qt::white)},
    };
    for (const auto &c : cases) {
        lua::StackGuard guard;
        lua::pushVariant(guard.state(), c.value);
        EXPECT_EQ(lua::toVariant(guard.state(), -1), c.expected) << c.desc;
    }
}

TEST_F(BridgeTest, JsonTextBecomesTablesAndRefusesWhatIsNoJson)
{
    // A bare number or text is accepted as a whole document, but two values in a row are not. The
    // check is a Lua expression, so it also tests how scripts see the result, such as lists
    // counting from 1.
    const struct {
        const char *desc;
        QByteArray json;
        bool accepted;
        const char *check; // a Lua expression over `v` that must be true
    } cases[] = {
        {"object", R"({"code":"0","list":[1,2,{"x":true}]})", true,
         "v.code == '0' and #v.list == 3 and v.list[3].x == true"},
        {"fragment number", "12.5", true, "v == 12.5"},
        {"fragment text", "\"车\"", true, "v == '车'"},
        {"not JSON", "{code:", false, nullptr},
        {"two values", "1, 2", false, nullptr},
        {"empty", "", false, nullptr},
    };
    for (const auto &c : cases) {
        lua::StackGuard guard;
        lua_State *state = guard.state();
        // Height of the stack before the call, so that a refusal can be shown to leave nothing
        // behind.
        const int top = lua_gettop(state);
        ASSERT_EQ(lua::pushJson(state, c.json), c.accepted) << c.desc;
        if (!c.accepted) {
            EXPECT_EQ(lua_gettop(state), top) << c.desc << ": nothing pushed";
            continue;
        }
        // Takes the pushed value off the stack and gives it the name the checks use.
        lua_setglobal(state, "v");
        EXPECT_TRUE(run(QByteArray("assert(") + c.check + ")")) << c.desc << ": " << lua::Bridge::lastError().toStdString();
    }
}

TEST_F(BridgeTest, TablesThatAreNoPlainDataReadSafely)
{
    // The first table contains itself, which would recurse without end if followed blindly. The
    // second has a hole at 2, so it is no list.
    ASSERT_TRUE(run("cyclic = {name = 'loop'}; cyclic.self = cyclic; sparse = {[1] = 'a', [3] = 'c'}"));
    const QVariantMap cyclic = global("cyclic").toMap();
    EXPECT_EQ(cyclic.value("name"), "loop");
    EXPECT_FALSE(cyclic.value("self").isValid()) << "a table met again on the way down reads as nothing";
    const QVariantMap sparse = global("sparse").toMap();
    // With the hole the table reads as a map, its number keys turned into text, and no element is
    // lost or shifted.
    EXPECT_EQ(sparse.value("1"), "a");
    EXPECT_EQ(sparse.value("3"), "c");
}

TEST_F(BridgeTest, FailuresAreReportedWithATracebackAndTheStateStaysUsable)
{
    // One failure while compiling and two while running. The fragment is only searched for, so the
    // rest of the message, such as the chunk's name, may change.
    const struct {
        const char *desc;
        QByteArray chunk;
        const char *inError;
    } cases[] = {
        {"syntax error", "x = = 1", "unexpected symbol"},
        {"runtime error", "local function f() error('boom') end f()", "stack traceback"},
        {"calling nil", "missing()", "attempt to call"},
    };
    for (const auto &c : cases) {
        const int top = lua_gettop(lua::Bridge::currentState());
        EXPECT_FALSE(run(c.chunk)) << c.desc;
        EXPECT_TRUE(lua::Bridge::lastError().contains(c.inError)) << c.desc << ": " << lua::Bridge::lastError().toStdString();
        EXPECT_EQ(lua_gettop(lua::Bridge::currentState()), top) << c.desc << ": stack as found";
        // A good chunk straight after the bad one shows that the error did not spoil the state.
        EXPECT_TRUE(run("ok = 1")) << c.desc;
    }
    EXPECT_FALSE(lua::Bridge::runFile(QStringLiteral("/nonexistent/script.lua")));
}

TEST_F(BridgeTest, StartCallsTheOpenersInOrderThenRequiresTheInitScript)
{
    testsupport::TempSandbox sandbox;
    // The script puts two facts into one global: whether the second opener ran before it, and
    // whether the native table was already there.
    sandbox.writeFile("scripts/boot.lua", "booted = (second or 'no opener') .. ' / ' .. tostring(native.log ~= nil)");
    {
        lua::StackGuard guard;
        lua_getglobal(guard.state(), "package");
        // Replaces the search path with the sandbox alone, so no other boot script can be found.
        // It is set on the state before the start, which therefore has to keep that state for the
        // script to be found.
        lua::pushString(guard.state(), (sandbox.root() + "/scripts") + "/?.lua");
        lua_setfield(guard.state(), -2, "path");
    }
    g_bridgeTestOpened.clear();
    // The failing opener sits between two good ones, and the first is listed again behind the
    // empty entry. Exactly two records show both rules: the failure is passed over, and nothing
    // after the empty entry is called.
    lua::Bridge::start(QStringLiteral("boot.lua"),
                       {&bridgeTestOpenFirst, &bridgeTestOpenFailing, &bridgeTestOpenSecond, nullptr, &bridgeTestOpenFirst});
    EXPECT_EQ(g_bridgeTestOpened, (std::vector<QString>{"first", "second"}))
        << "a failing opener does not stop the others; an empty entry ends the list";
    EXPECT_EQ(global("booted"), "from the second opener / true");

    // An init script nobody can find is reported, and the start completes.
    lua::Bridge::start((sandbox.root() + "/lua/no-such-data-file"), {});
    EXPECT_TRUE(lua::Bridge::lastError().contains("not found")) << lua::Bridge::lastError().toStdString();
    EXPECT_TRUE(run("assert(type(native.class) == 'function')")) << "the standard scripts ran";
}

TEST_F(BridgeTest, DebianModulesArePreloadedOrOpened)
{
    lua::Bridge::start(QString(), {&lua::modules::preloadCjson, &lua::modules::preloadSocketCore,
                                   &lua::modules::preloadMimeCore, &lua::modules::openBit, &lua::modules::openZlib});
    // The order matters: requiring cjson fills package.loaded, so the check that it is only
    // preloaded has to come before the one that decodes. In the others, 0xff and 0x0f share the
    // low four bits, which is 15, and zlib has to give back the hundred letters it packed.
    const struct {
        const char *desc;
        const char *check;
    } cases[] = {
        {"cjson is a preload entry", "return type(package.preload['cjson']) == 'function' and package.loaded.cjson == nil"},
        {"cjson decodes", "return require('cjson').decode('{\"a\":[1,2]}').a[2] == 2"},
        {"socket.core loads", "return type(require('socket.core').gettime) == 'function'"},
        {"mime.core loads", "return require('mime.core').b64('hi') == 'aGk='"},
        {"bit is open", "return bit.band(0xff, 0x0f) == 15 and package.loaded.bit == bit"},
        {"zlib is open", "local s = string.rep('z', 100) return zlib.inflate()(zlib.deflate()(s, 'finish')) == s"},
    };
    for (const auto &c : cases) {
        lua::StackGuard guard;
        // Compiles the check and leaves it on the stack as a function; the protected call then
        // replaces it with its one result.
        ASSERT_EQ(luaL_loadstring(guard.state(), c.check), 0) << c.desc;
        ASSERT_TRUE(lua::Bridge::protectedCall(guard.state(), 0, 1, "check")) << c.desc << ": "
                                                                             << lua::Bridge::lastError().toStdString();
        EXPECT_TRUE(lua_toboolean(guard.state(), -1)) << c.desc;
    }
}

TEST_F(BridgeTest, StopClosesTheStateSoTheNextUseStartsAfresh)
{
    lua_State *first = lua::Bridge::currentState();
    ASSERT_TRUE(run("leftover = 'from before'"));
    lua::Bridge::stop();
    EXPECT_FALSE(lua::Bridge::hasState());
    // Invalid because this read already runs in a new state, which is why the next line finds a
    // state again.
    EXPECT_FALSE(global("leftover").isValid());
    EXPECT_TRUE(lua::Bridge::hasState()) << "made again on use";
    (void)first;
}

TEST_F(BridgeTest, NativeFunctionsAndClassesAreReachableByName)
{
    // Each entry of the returned list becomes a result of its own in Lua: 17 by 5 gives 3 and 2,
    // which land in q and r.
    lua::NativeFunctions::registerFunction("BridgeTestMath", "divide", [](const QVariantList &a) -> QVariantList {
        const qlonglong n = a.value(0).toLongLong(), d = a.value(1).toLongLong();
        return {n / d, n % d};
    });
    lua::NativeFunctions::registerClass("LuaTestObject", [] { return new LuaTestObject; });
    ASSERT_TRUE(run("q, r = BridgeTestMath.divide(17, 5)")) << lua::Bridge::lastError().toStdString();
    EXPECT_EQ(global("q"), qlonglong(3));
    EXPECT_EQ(global("r"), qlonglong(2));

    // One chunk goes through a property write and two method calls. The greeting is built from the
    // title just set, so it also proves that the write reached the object.
    ASSERT_TRUE(run("o = native.new('LuaTestObject'); o.title = 'hi'; sum = o:add(2, 3); greeting = o:greet('车')"))
        << lua::Bridge::lastError().toStdString();
    EXPECT_EQ(global("sum"), qlonglong(5));
    EXPECT_EQ(global("greeting"), "hi, 车");
    // These rows use the global o left by the chunk above, so they depend on it having run. Each
    // refusal has to be a Lua error naming the cause, not a silent nil.
    const struct {
        const char *desc;
        QByteArray chunk;
        const char *inError;
    } refused[] = {
        {"unknown class", "native.new('Nothing')", "no native class named Nothing"},
        {"unknown method", "o:fly()", "has no method fly"},
        {"wrong arguments", "o:add({}, 1)", "do not fit"},
        {"unknown property", "o.colour = 1", "cannot set colour"},
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(run(c.chunk)) << c.desc;
        EXPECT_TRUE(lua::Bridge::lastError().contains(c.inError)) << c.desc << ": " << lua::Bridge::lastError().toStdString();
    }
}

TEST_F(BridgeTest, ObjectsScriptsOwnGoAtTheReleaseStepOnceUnreferenced)
{
    lua::NativeFunctions::registerClass("LuaTestObject", [] { return new LuaTestObject; });
    ASSERT_TRUE(run("kept = native.new('LuaTestObject'); dropped = native.new('LuaTestObject')"));
    // These pointers turn null when their object is deleted, so they show its lifetime without
    // extending it.
    QPointer<QObject> kept, dropped;
    {
        lua::StackGuard guard;
        lua_getglobal(guard.state(), "kept");
        kept = lua::NativeObject::toObject(guard.state(), -1);
        lua_getglobal(guard.state(), "dropped");
        dropped = lua::NativeObject::toObject(guard.state(), -1);
    }
    ASSERT_TRUE(kept && dropped);
    // Removing the last reference and forcing a collection makes Lua give the object up at once
    // instead of at some later time.
    ASSERT_TRUE(run("dropped = nil; collectgarbage('collect')"));
    EXPECT_TRUE(dropped) << "Lua's collection only parks the object";
    EXPECT_EQ(lua::NativeObject::pendingRelease(), 1);
    // The deletion happens in this step, on the caller's side, and the result is the number of
    // objects let go. The second call below finds none, as the other object is still referenced.
    EXPECT_EQ(lua::Collector::releaseUnreferenced(), 1);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(kept);
    EXPECT_EQ(lua::Collector::releaseUnreferenced(), 0);

    lua::Bridge::stop();
    EXPECT_FALSE(kept) << "the stop disposes what scripts made";
    // Counts the objects scripts own that still exist; after the stop there must be none,
    // referenced or not.
    EXPECT_EQ(lua::NativeObject::ownedAlive(), 0);
}

TEST_F(BridgeTest, BorrowedObjectsStayNativeAndReadAsGoneAfterwards)
{
    // Made here and not by a script, so the test owns it and deletes it below.
    auto *object = new LuaTestObject;
    {
        lua::StackGuard guard;
        lua::pushVariant(guard.state(), QVariant::fromValue<QObject *>(object));
        lua_setglobal(guard.state(), "borrowed");
    }
    ASSERT_TRUE(run("title = borrowed.title; borrowed = borrowed; collectgarbage('collect')"));
    EXPECT_EQ(global("title"), "hello");
    // Moves the object to another global and drops the first, so the script still holds a handle
    // when the native side deletes the object.
    ASSERT_TRUE(run("keep = borrowed; borrowed = nil; collectgarbage('collect')"));
    EXPECT_EQ(lua::Collector::releaseUnreferenced(), 0) << "a borrowed object is never let go by the bridge";
    delete object;
    // The handle outlives its object, and the call has to end in a Lua error instead of touching
    // freed memory.
    EXPECT_FALSE(run("x = keep:add(1, 2)"));
    EXPECT_TRUE(lua::Bridge::lastError().contains("gone"));
}

TEST_F(BridgeTest, APeriodicCollectorStepsUntilStopped)
{
    // Makes the state first, so the collector has something to step through.
    lua::Bridge::currentState();
    lua::Collector::start(std::chrono::milliseconds(5));
    EXPECT_TRUE(lua::Collector::isRunning());
    // Polls for up to 400 times 5 ms, about two seconds, and leaves early once two steps are
    // counted. Two steps prove that it repeats.
    for (int i = 0; i < 400 && lua::Collector::periodicSteps() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(lua::Collector::periodicSteps(), 2);
    lua::Bridge::stop();
    EXPECT_FALSE(lua::Collector::isRunning()) << "the stop ends the collector";
}

TEST_F(BridgeTest, EightThreadsRunningScriptsNeverShareTheStateAtOnce)
{
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    lua::NativeFunctions::registerFunction("BridgeTestProbe", "enter", [&](const QVariantList &) -> QVariantList {
        // The old count is anything but zero only if another thread is inside at this moment. The
        // yield below holds the window open, so an overlap has a real chance to show.
        if (inside.fetch_add(1) != 0)
            ++overlaps;
        std::this_thread::yield();
        inside.fetch_sub(1);
        return {};
    });
    // Set before the threads start, since each run reads the counter and adds to it.
    ASSERT_TRUE(run("counter = 0"));
    constexpr int kThreads = 8;
    constexpr int kRuns = 150;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRuns; ++i) {
                // Read, call out, write back: lost updates show any interleaving.
                if (!run("local v = counter; BridgeTestProbe.enter(); local t = {} for k = 1, 20 do t[k] = k end; counter = v + 1"))
                    ++failures;
            }
        });
    }
    // All threads are joined before the counts are read and before the locals they use go away.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(overlaps, 0);
    // 8 threads with 150 runs each make 1200. One run working on a stale value would leave the
    // total lower.
    EXPECT_EQ(global("counter"), qlonglong(kThreads * kRuns));
}

} // namespace
