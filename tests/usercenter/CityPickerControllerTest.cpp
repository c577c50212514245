// The profile editor's city picker on the phone: the bundle's cities under
// their upper-case letters in sorted order, the letters column, the current
// city from a scripted position and the bundle's place table, what may be
// chosen, and what leaving offline says.
#include "UserCenterScreenFixture.h"

#include "usercenter/CityPickerController.h"

#include "foundation/Bundle.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"
#include "location/LocationProvider.h"
#include "support/TempSandbox.h"
#include "ui/table/TableViewSectionIndex.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Opens the city picker over a scripted location provider and compares its sections with the
// bundle's own area.json. The provider is installed before a picker is built, and the row and tap
// helpers work on the picker opened last, so one has to be open first. Locating reports later, so
// tests poll the first row until the expected city appears. A choice shows in two places: the
// user's city changes and the picker leaves the navigation stack.
QVariantList bundleCities()
{
    QFile file(fnd::Bundle::resource("area.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).toVariant().toList();
}

class CityPickerControllerTest : public UserCenterScreenFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because the navigation used below comes from it.
        UserCenterScreenFixture::SetUp();
        forcedNetwork = fnd::Reachability::shared().forcedStatus();
        provider = std::make_shared<loc::LocationProvider>(loc::AuthorizationStatus::AuthorizedWhenInUse);
        loc::LocationProvider::setShared(provider);
        // Removes any stored position, so coordinates read later in a test were written during
        // that test.
        fnd::UserDefaults::standard().removeObjectForKey("lat");
        fnd::UserDefaults::standard().removeObjectForKey("lnt");
        navigation->topViewController()->setTitle(QStringLiteral("编辑资料"));
        user = KXUser::me();
        // A city no test chooses, so finding it unchanged proves that nothing was written.
        user->city = QStringLiteral("旧城");
    }
    void TearDown() override
    {
        // The forced status and the provider are shared by the whole process, so both are put back
        // here, even after a test that stopped early.
        fnd::Reachability::shared().setForcedStatus(forcedNetwork);
        loc::LocationProvider::setShared(nullptr);
        UserCenterScreenFixture::TearDown();
    }
    CityPickerController *openPicker()
    {
        picker = push(new CityPickerController(user));
        // Laid out at once, so that rows and section frames can be asked for right after opening.
        picker->tableView()->layoutIfNeeded();
        return picker;
    }
    QString firstRow()
    {
        picker->tableView()->layoutIfNeeded();
        ui::TableViewCell *cell = picker->tableView()->cellForRow(ui::IndexPath::forRow(0, 0));
        // A missing cell gives a text no test expects, so a polling loop goes on waiting instead
        // of dereferencing null.
        return cell ? cell->textLabel()->text() : QString("(none)");
    }
    void tapRow(const ui::IndexPath &path)
    {
        // Scrolls to the row first and then calls the selection handler directly, so no touch has
        // to land on the cell.
        picker->tableView()->scrollToRow(path, ui::TableViewScrollPosition::Top, false);
        picker->tableView()->layoutIfNeeded();
        picker->didSelectRow(*picker->tableView(), path);
    }
    // The QPointer turns null once the picker is destroyed, and the comparison holds then too,
    // since another controller is on top.
    bool popped() { return ui::test::runUntil([&] { return navigation->topViewController() != picker; }, 10000); }

    std::shared_ptr<loc::LocationProvider> provider;
    std::optional<fnd::Reachability::Status> forcedNetwork;
    std::shared_ptr<KXUser> user;
    QPointer<CityPickerController> picker;
};

} // namespace

TEST_F(CityPickerControllerTest, CitiesStandUnderUpperCaseLettersInSortedOrder)
{
    provider->setAuthorizationStatus(loc::AuthorizationStatus::Denied);
    openPicker();
    const QVariantList all = bundleCities();
    int withName = 0;
    // Counted from the raw JSON, independently of the picker, to be held against the number it
    // shows.
    for (const QVariant &c : all)
        withName += !c.toMap().value("enname").toString().isEmpty();
    // Without a well-filled list the loops below would pass with little or nothing to check.
    ASSERT_GT(withName, 200);
    int shown = 0;
    QString lastLetter;
    for (const QString &letter : picker->cityIndex()) {
        EXPECT_EQ(letter, letter.toUpper());
        const auto cities = picker->citiesOf(letter);
        shown += int(cities.size());
        for (size_t i = 0; i < cities.size(); ++i) {
            EXPECT_EQ(cities[i].value("enname").toString().left(1).toUpper(), letter);
            // The comparison is strict and case-sensitive: upper-case names come before lower-case
            // ones under a letter, and two equal neighbours would fail.
            if (i > 0)
                EXPECT_LT(cities[i - 1].value("enname").toString().compare(cities[i].value("enname").toString()), 0)
                    << "sorted order kept under " << letter.toStdString();
        }
    }
    EXPECT_EQ(shown, withName) << "cities without enname are left out";
    // A lower-case name sits under its upper-case letter.
    bool lowerSeen = false;
    for (const QString &letter : picker->cityIndex())
        for (const auto &c : picker->citiesOf(letter))
            lowerSeen |= c.value("enname").toString().at(0).isLower();
    EXPECT_TRUE(lowerSeen);

    ui::TableView *table = picker->tableView();
    // Section 0 holds the current city, so letter i of the index stands in section i + 1.
    EXPECT_EQ(table->numberOfSections(), 1 + picker->cityIndex().size());
    EXPECT_EQ(table->rectForRow(ui::IndexPath::forRow(0, 1)).height(), 45);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 47);
    EXPECT_EQ(picker->sectionIndex()->titles(), picker->cityIndex());
    EXPECT_EQ(picker->sectionIndex()->sectionIndexBackgroundColor(), QColor(Qt::transparent));
    // Letter 0 scrolls to section 1.
    ui::test::tap(picker->sectionIndex(), picker->sectionIndex()->titleRect(0).center());
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForSection(1).y());
    ASSERT_NE(table->headerViewForSection(1), nullptr);
}

TEST_F(CityPickerControllerTest, TheCurrentCityComesFromThePositionAndIsChosen)
{
    openPicker();
    EXPECT_EQ(firstRow(), "正在定位...");
    provider->setPosition(30.2741, 120.1551);
    ASSERT_TRUE(ui::test::runUntil([&] { return firstRow() == "林江"; }, 10000)) << firstRow().toStdString();
    // Stored as text with six decimals: 30.2741 becomes "30.274100".
    EXPECT_EQ(fnd::UserDefaults::standard().objectForKey("lat").toString(), "30.274100");
    EXPECT_EQ(fnd::UserDefaults::standard().objectForKey("lnt").toString(), "120.155100");

    // No sub-area: the city; only a country: the country.
    provider->setPosition(31.2304, 121.4737);
    ASSERT_TRUE(ui::test::runUntil([&] { return firstRow() == "宁沙"; }, 10000)) << firstRow().toStdString();
    provider->setPosition(0.5, -160.0);
    ASSERT_TRUE(ui::test::runUntil([&] { return firstRow() == "太平洋"; }, 10000)) << firstRow().toStdString();

    // The row now holds the last of three positions, and that is the name the user must get.
    tapRow(ui::IndexPath::forRow(0, 0));
    EXPECT_TRUE(popped());
    EXPECT_EQ(user->city, "太平洋");
}

TEST_F(CityPickerControllerTest, LocatingCannotBeChosenAndDeniedKeepsIt)
{
    provider->setAuthorizationStatus(loc::AuthorizationStatus::Denied);
    openPicker();
    provider->setPosition(30.2741, 120.1551);
    // Nothing is expected to happen, so there is no event to poll for; the test gives a wrong
    // update time to show itself.
    ui::test::runFor(100);
    EXPECT_EQ(firstRow(), "正在定位...");
    tapRow(ui::IndexPath::forRow(0, 0));
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), picker.data()) << "stays open";
    EXPECT_EQ(user->city, "旧城");

    // Letter 1 of the index is section 2 of the table, so the tap below goes to the city read
    // here.
    const QString second = picker->citiesOf(picker->cityIndex().at(1)).at(0).value("name").toString();
    tapRow(ui::IndexPath::forRow(0, 2));
    EXPECT_TRUE(popped());
    EXPECT_EQ(user->city, second);
}

TEST_F(CityPickerControllerTest, WithTheEditorGoneAChoiceChangesNothingButPops)
{
    provider->setAuthorizationStatus(loc::AuthorizationStatus::Denied);
    // The picker gets a user of its own, apart from the fixture's, so that its last owner can go
    // away while the picker is open.
    auto orphan = std::make_shared<KXUser>();
    orphan->city = "旧城";
    std::weak_ptr<KXUser> watch = orphan;
    picker = push(new CityPickerController(orphan));
    orphan.reset();
    // Holds only if the picker keeps no owning reference to the user.
    ASSERT_TRUE(watch.expired());
    tapRow(ui::IndexPath::forRow(0, 1));
    EXPECT_TRUE(popped());
    EXPECT_EQ(user->city, "旧城");
}

TEST_F(CityPickerControllerTest, WithoutTheCityListOnlyTheCurrentCityAndLeavingOfflineSaysSo)
{
    provider->setAuthorizationStatus(loc::AuthorizationStatus::Denied);
    testsupport::TempSandbox empty;
    const QString bundle = fnd::Bundle::path();
    // The bundle points to an empty folder only while the picker is constructed. The empty index
    // below therefore shows that the list is read in the constructor and not again when the view
    // loads.
    fnd::Bundle::setPath(empty.root());
    auto *bare = new CityPickerController(user);
    fnd::Bundle::setPath(bundle);
    picker = push(bare);
    EXPECT_TRUE(picker->cityIndex().isEmpty());
    EXPECT_EQ(picker->tableView()->numberOfSections(), 1);
    EXPECT_TRUE(picker->sectionIndex()->isHidden());

    // Forced before the pop, because the message comes from leaving the screen.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "网络已断开，请连接后重试"));
}

TEST_F(CityPickerControllerTest, GetCityShowsTheCityOfOneFixOrThatLocatingFailed)
{
    provider->setPosition(30.2741, 120.1551);
    openPicker();
    picker->getCity();
    // This path shows 林江市, while following the same position gave 林江 from the place table.
    ASSERT_TRUE(ui::test::runUntil([&] { return firstRow() == "林江市"; }, 10000)) << firstRow().toStdString();
    EXPECT_EQ(picker->chosenCity(), "林江市");

    provider->setAuthorizationStatus(loc::AuthorizationStatus::Denied);
    picker->getCity();
    ASSERT_TRUE(ui::test::runUntil([&] { return firstRow() == "定位失败"; }, 10000)) << firstRow().toStdString();
    // The failure text also lands in chosenCity, so a non-empty value there does not mean a city;
    // the tap below must still neither write nor close.
    EXPECT_EQ(picker->chosenCity(), "定位失败");
    tapRow(ui::IndexPath::forRow(0, 0));
    ui::test::runFor(50);
    EXPECT_EQ(navigation->topViewController(), picker.data()) << "a failed locating is no city";
}
