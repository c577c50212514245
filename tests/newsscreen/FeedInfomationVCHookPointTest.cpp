/*
 * Walks one callback, customJump, through its states: unset, set by the program, replaced by a Lua
 * hook, and given back when the bridge stops. The test fetches customJump() afresh for each call,
 * so it gets whichever callback is in force then. A counter in the program's own callback tells
 * which side answered.
 */
#include "news/FeedInfomationVC.h"

#include "lua/Bridge.h"
#include "lua/HookPoints.h"

#include "support/TempSandbox.h"

#include <gtest/gtest.h>

namespace {

// The screen's customJump is a hook point of the Lua bridge: a script takes
// the decision over while the bridge runs, and the stop gives it back.
class FeedInfomationVCHookPointTest : public ::testing::Test {
protected:
    void SetUp() override { lua::Bridge::stop(); }
    // The bridge is reached through static calls, so a hook left by a test that ended early would
    // still be in force for the next one.
    void TearDown() override { lua::Bridge::stop(); }
    testsupport::TempSandbox sandbox;
};

TEST_F(FeedInfomationVCHookPointTest, AScriptReplacesCustomJumpUntilTheBridgeStops)
{
    FeedInfomationVC screen;
    const QVariantMap yes{{"ParamList", QVariantMap{{"dataType", "weather"}, {"ok", "yes"}}}};
    const QVariantMap no{{"ParamList", QVariantMap{{"dataType", "weather"}, {"ok", "no"}}}};
    EXPECT_FALSE(screen.customJump()) << "unset: such calls are refused";

    int ownCalls = 0;
    screen.setCustomJump([&](const QVariantMap &, FeedInfomationWebView *) {
        ++ownCalls;
        return true;
    });
    ASSERT_TRUE(screen.customJump());
    // The program's callback accepts the map that the script will refuse, so the result also shows
    // who answered.
    EXPECT_TRUE(screen.customJump()(no, nullptr));
    EXPECT_EQ(ownCalls, 1);

    ASSERT_TRUE(lua::Bridge::runChunk(R"(
seenTypes = {}
native.hook('FeedInfomationVC.customJump', function(call, articleView)
  seenTypes[#seenTypes + 1] = call.ParamList.dataType
  return call.ParamList.ok == 'yes'
end)
)", "patch")) << lua::Bridge::lastError().toStdString();
    ASSERT_TRUE(screen.customJump());
    EXPECT_TRUE(screen.customJump()(yes, nullptr));
    EXPECT_FALSE(screen.customJump()(no, nullptr));
    EXPECT_EQ(ownCalls, 1) << "the script answers instead of the screen's own";
    // seenTypes is a Lua global, so this second chunk can read what the hook in the first one
    // stored.
    ASSERT_TRUE(lua::Bridge::runChunk("assert(#seenTypes == 2 and seenTypes[1] == 'weather')", "check"))
        << lua::Bridge::lastError().toStdString();

    // A replacement that fails refuses the call.
    ASSERT_TRUE(lua::Bridge::runChunk("native.hook('FeedInfomationVC.customJump', function() error('broken patch') end)",
                                      "patch"));
    EXPECT_FALSE(screen.customJump()(yes, nullptr));

    lua::Bridge::stop();
    EXPECT_FALSE(lua::HookPoints::isReplaced(FeedInfomationVC::CustomJumpHookPoint));
    EXPECT_TRUE(screen.customJump()(no, nullptr)) << "the stop restores the screen's own";
    // The count goes from 1 to 2: neither script answered through the program's callback.
    EXPECT_EQ(ownCalls, 2);
}

} // namespace
