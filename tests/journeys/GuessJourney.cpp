// The my-guesses screen reached in the running application: the Me tab's
// "我的竞猜" row, signed in, pushes the screen registered as "KXGuess", which
// then shows the user's guesses and reward map from the server.
#include "journeys/JourneyFixture.h"
#include "../account/SampleLogin.h"

#include "guess/screens/KXGuessListVC.h"

#include "core/KXAppEngine.h"
#include "core/YJTabBarViewController.h"

#include "ui/scroll/ScrollView.h"
#include "ui/testing/ViewFinder.h"

namespace {

constexpr size_t kGuessJourneyMeTab = 4;
constexpr int kGuessJourneyWaitMs = 20000;
const QString kGuessJourneyRow = QStringLiteral("我的竞猜");

class GuessJourney : public JourneyFixture {};

TEST_F(GuessJourney, TheMeRowOpensTheGuessesWithTheirRecordsAndMap)
{
    ASSERT_NO_FATAL_FAILURE(testsupport::logInSample());
    ASSERT_TRUE(openFromTab(kGuessJourneyMeTab, kGuessJourneyRow, kGuessJourneyWaitMs,
                            [] { return dynamic_cast<KXGuessListVC *>(topViewController()) != nullptr; }));
    auto *guesses = waitForScreen<KXGuessListVC>(kGuessJourneyWaitMs);
    ASSERT_NE(guesses, nullptr) << "the row pushes the screen registered under its name";
    ASSERT_TRUE(waitUntil([guesses] { return !guesses->dataSource().empty() && guesses->betMapModel(); },
                          kGuessJourneyWaitMs))
        << "the screen asks the server for the records and the map";
    EXPECT_NE(find(kGuessJourneyRow), nullptr) << "the screen's title";
}

} // namespace
