/*
 * Checks native decisions that a script may replace by name. A hook point is declared with a
 * native default; a script then hooks a function to the name, and native callers get whichever
 * answer applies. A replacement lives in the Lua state and goes with it, while the declaration
 * outlasts a stop, so the default answers again.
 */
#include "lua/Bridge.h"
#include "lua/HookPoints.h"

#include <gtest/gtest.h>

namespace {

const QString kHookPointsTestName = QStringLiteral("HookPointsTest.decide");

class HookPointsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lua::Bridge::stop();
        // Echoes its first argument with a prefix, so a result shows both that the default ran and
        // what it was given.
        lua::HookPoints::declare(kHookPointsTestName, [](const QVariantList &arguments) {
            return QVariant(QStringLiteral("native:") + arguments.value(0).toString());
        });
    }
    void TearDown() override { lua::Bridge::stop(); }
    static bool run(const QByteArray &chunk) { return lua::Bridge::runChunk(chunk, QStringLiteral("hook test")); }
};

TEST_F(HookPointsTest, AScriptReplacesTheDefaultUntilTheBridgeStops)
{
    // Called right after the stop, before a script has run: the default alone answers.
    EXPECT_EQ(lua::HookPoints::call(kHookPointsTestName, {"a"}), "native:a");
    ASSERT_TRUE(run("native.hook('HookPointsTest.decide', function(word, map) return 'script:' .. word .. map.n end)"));
    EXPECT_TRUE(lua::HookPoints::isReplaced(kHookPointsTestName));
    // Both arguments reach the script, the map as a table: "a" and n = 7 join to "script:a7".
    EXPECT_EQ(lua::HookPoints::call(kHookPointsTestName, {"a", QVariantMap{{"n", 7}}}), "script:a7");

    lua::Bridge::stop();
    EXPECT_FALSE(lua::HookPoints::isReplaced(kHookPointsTestName));
    EXPECT_EQ(lua::HookPoints::call(kHookPointsTestName, {"b"}), "native:b");
    lua::Bridge::currentState();
    EXPECT_EQ(lua::HookPoints::call(kHookPointsTestName, {"c"}), "native:c") << "a new state starts without it";
}

TEST_F(HookPointsTest, FailingOrWithdrawnReplacementsGiveTheDefault)
{
    // An error inside the replacement is not passed on to the native caller, who gets the default
    // instead. A second hook takes the place of the first, and its whole number comes back as a
    // 64-bit integer.
    const struct {
        const char *desc;
        QByteArray chunk;
        QVariant expected;
    } cases[] = {
        {"raises an error", "native.hook('HookPointsTest.decide', function() error('no') end)", "native:x"},
        {"withdrawn", "native.hook('HookPointsTest.decide', function() return 1 end) native.unhook('HookPointsTest.decide')",
         "native:x"},
        {"replaced twice, the last wins",
         "native.hook('HookPointsTest.decide', function() return 1 end) native.hook('HookPointsTest.decide', function() return 2 end)",
         qlonglong(2)},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(run(c.chunk)) << c.desc << ": " << lua::Bridge::lastError().toStdString();
        EXPECT_EQ(lua::HookPoints::call(kHookPointsTestName, {"x"}), c.expected) << c.desc;
        // Clears this row's replacement, so the next row starts from the default.
        lua::Bridge::stop();
    }
}

TEST_F(HookPointsTest, OnlyDeclaredNamesCanBeReplaced)
{
    EXPECT_FALSE(run("native.hook('Nobody.declared', function() end)"));
    EXPECT_TRUE(lua::Bridge::lastError().contains("no hook point named Nobody.declared"));
    EXPECT_FALSE(lua::HookPoints::resolve("Nobody.declared"));
    // An undeclared name has no default to fall back on, so the call gives an invalid value.
    EXPECT_FALSE(lua::HookPoints::call("Nobody.declared", {}).isValid());
    // The name is declared here, so it is the text in place of a function that is refused.
    EXPECT_FALSE(run("native.hook('HookPointsTest.decide', 'not a function')"));
}

} // namespace
