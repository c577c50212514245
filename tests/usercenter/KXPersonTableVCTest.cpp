/*
 * Drives the profile editor as a user would and checks the outcome in up to four places: the
 * editor's own copy of the user from data(), the rows built from that copy, the requests the
 * development server recorded, and the shared KXUser::me(). A test pushes the screen with open(),
 * calls a handler such as confirmQQ() directly, then waits for the reply or the toast. Edits land
 * in the copy first, and leaving through onBack() decides whether they are sent. Values a test
 * wants the editor to start from must be in KXUser::me() before open(). Switches, theme and forced
 * network status are shared between tests, so each is put back at the end.
 */
#include "UserCenterScreenFixture.h"
#include "ProfileAlertChecks.h"

#include "usercenter/CityPickerController.h"
#include "usercenter/KXPersonPhotoViewController.h"
#include "usercenter/KXPersonTableCell.h"
#include "usercenter/KXPersonTableVC.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/UserLoginInfoCell.h"
#include "usercenter/UserRootVC.h"
#include "usercenter/model/UserBindGameModel.h"
#include "usercenter/model/UserBindGameModelData.h"

#include "account/KXAccountRequests.h"
#include "network/KXResponse.h"
#include "core/BaseLabel.h"
#include "widgets/AvatarButton.h"

#include "foundation/ClassRegistry.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/DatePicker.h"
#include "ui/testing/TouchInput.h"

#include "image/ImageCache.h"
#include "image/ImageLoader.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Names by which the tests look up recorded requests with requestsFor(); the first also picks the
// request whose reply is replaced by a server error.
const QString kSetUserInfo = QStringLiteral("user.setuserinfo");
const QString kCardCheck = QStringLiteral("useritem.useritemcheck");
const QString kRename = QStringLiteral("useritem.changenickname");
const QString kAvatar = QStringLiteral("user.newavatar");

} // namespace

class KXPersonTableVCTest : public UserCenterScreenFixture {
protected:
    // Alerts go before the base teardown, so one left open by a test that stopped at a failed
    // ASSERT is not found by the next test.
    void TearDown() override
    {
        profilealerts::dismissAll();
        UserCenterScreenFixture::TearDown();
    }
    // Creates the editor through the class registry, so the registered name is tested along with
    // the screen. Ownership leaves the unique_ptr before the cast, and push() gets the raw
    // pointer. The check is an EXPECT because ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    KXPersonTableVC *open()
    {
        std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>("KXPersonTableVC");
        auto *editor = dynamic_cast<KXPersonTableVC *>(made.release());
        EXPECT_NE(editor, nullptr) << "made by its name";
        return push(editor);
    }
    // A row is a map that holds its title under "key" and its value under the title itself, for
    // example key = "QQ" and QQ = "424242". That is why the value is read with the same string
    // that found the row. "<missing>" keeps an absent row apart from one whose value is empty.
    static QString valueOf(const KXPersonTableVC *editor, const QString &key)
    {
        for (const auto &section : editor->dataArray())
            for (const auto &row : section)
                if (row.value("key").toString() == key)
                    return row.value(key).toString();
        return "<missing>";
    }
    // Replaces the current user by logging in with the shared test password. Both callbacks set
    // done, so a refused login ends the wait at once and is then caught by isLogin() instead of
    // running into the five second limit.
    static void logInAs(const QString &name)
    {
        bool done = false;
        KXUser::clear();
        KXAccountRequests::userLoginWithName(
            name, QStringLiteral("kx123456"),
            [&done](const KXResponse &response, int) {
                KXUser::setUserInfo(response.map().value("data"));
                done = true;
            },
            [&done](const fnd::Error &, int) { done = true; });
        ASSERT_TRUE(ui::test::runUntil([&] { return done; }, 5000));
        ASSERT_TRUE(KXUser::isLogin());
    }
};

TEST_F(KXPersonTableVCTest, SectionsRowsAndHeights)
{
    // The game switch adds a third section, so everything is checked once with two sections and
    // once with three.
    for (bool game : {false, true}) {
        SCOPED_TRACE(game);
        setSwitches(game ? QVariantMap{{"f_verify_gameBind", "1"}} : QVariantMap{});
        // Set before open(), because the rows are already built when it returns.
        KXUser::me()->birth = "0000-00-00";
        KXPersonTableVC *editor = open();
        EXPECT_EQ(editor->title(), "编辑个人资料");
        ASSERT_EQ(editor->dataArray().size(), game ? 3 : 2);
        ui::TableView *table = editor->tableView();
        EXPECT_EQ(editor->dataArray()[0].size(), 6);
        EXPECT_EQ(editor->dataArray()[1].size(), 2);
        // Row 0 holds the avatar and is taller than the text rows, 78 against 45.
        EXPECT_EQ(editor->heightForRow(*table, ui::IndexPath::forRow(0, 0)), 78);
        EXPECT_EQ(editor->heightForRow(*table, ui::IndexPath::forRow(1, 0)), 45);
        EXPECT_EQ(editor->heightForHeaderInSection(*table, 0), 34);
        EXPECT_EQ(editor->heightForHeaderInSection(*table, 1), 12);
        EXPECT_EQ(valueOf(editor, "VoxaboID"), KXUser::me()->user_id);
        // Row 2 is the ID row. The mark "1" goes with a row the user cannot edit; the arrow test
        // below looks at the same row.
        EXPECT_EQ(editor->dataArray()[0][2].value("noChange"), "1");
        EXPECT_EQ(valueOf(editor, "生日"), "") << "0000-00-00 shows empty";
        if (game)
            EXPECT_EQ(editor->heightForHeaderInSection(*table, 2), 34);
        // Pops without animation and gives pending events a turn, so the next round starts from
        // the root with a new editor built under the other switch value.
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
    // Clears the game switch, which would otherwise still add the third section for later code.
    setSwitches({});
}

TEST_F(KXPersonTableVCTest, WithoutARenameCardTheNicknameCannotChange)
{
    // This account has no rename card, unlike user 10001 in the next test.
    logInAs("u10002");
    KXPersonTableVC *editor = open();
    editor->checkUserChangeName();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "很抱歉，您没有改名卡，无法修改昵称"));
    // The check has to end at the toast; with a card it would go on to the name dialog.
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(KXPersonTableVCTest, NicknameRules)
{
    KXPersonTableVC *editor = open();
    editor->checkUserChangeName();
    ASSERT_NE(profilealerts::systemAlert("输入昵称"), nullptr) << "10001 holds rename cards";
    // The dialog is only proof that the card was found. It is cancelled because the cases below
    // hand their names straight to confirmNickname().
    profilealerts::answerSystemAlert("输入昵称", "取消");
    struct Case {
        QString name;
        QString refusal; // empty: sent
    };
    // The limit of ten counts UTF-16 units. Ten Chinese characters are ten units and pass, while
    // five emoji and a letter make 5 * 2 + 1 = 11 and are refused, though only six characters are
    // seen. Hyphen and underscore are allowed. The refusal for a symbol ends with the symbol
    // itself, so the "." and the "！" at the end of the last two texts are the refused characters
    // and not punctuation.
    const Case cases[] = {
        {"abcdefghij", ""},
        {"abcdefghijk", "用户名不能大于10个字"},
        {"一二三四五六七八九十", ""},
        {QStringLiteral("😀😀😀😀😀a"), "用户名不能大于10个字"},
        {"a-b_c", ""},
        {"a.b", "用户名不允许输入特殊符号."},
        {QStringLiteral("好！"), QStringLiteral("用户名不允许输入特殊符号！")},
    };
    // Number of renames the server should have seen so far. Refused names leave it alone, which
    // lets one running count cover both kinds of case.
    int sent = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Without this a toast left from the case before could satisfy the check for this one.
        ui::Toast::dismiss();
        editor->confirmNickname(c.name);
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, c.refusal));
            // A request sent by mistake needs a moment to reach the server; an immediate count
            // would miss it.
            ui::test::runFor(100);
            EXPECT_EQ(server().requestsFor(kRename).size(), sent);
            continue;
        }
        ++sent;
        ASSERT_TRUE(ui::test::runUntil([&] { return server().requestsFor(kRename).size() == sent; }, 5000));
        EXPECT_EQ(paramsOf(server().requestsFor(kRename).last()).value("nickname"), c.name);
        // Lets the reply reach the editor's copy before the next name is tried, so answers of two
        // cases do not overlap. The result is not asserted.
        ui::test::runUntil([&] { return editor->data()->nickname == c.name; }, 5000);
    }
}

TEST_F(KXPersonTableVCTest, TheQQNumberIsCutToFifteen)
{
    KXPersonTableVC *editor = open();
    // Twenty digits go in and the first fifteen stay, both in the copy and in the row. The empty
    // text afterwards shows that a number can be removed again.
    editor->confirmQQ("12345678901234567890");
    EXPECT_EQ(editor->data()->qq, "123456789012345");
    EXPECT_EQ(valueOf(editor, "QQ"), "123456789012345");
    editor->confirmQQ("");
    EXPECT_EQ(editor->data()->qq, "");
}

TEST_F(KXPersonTableVCTest, TheBirthdayPanelOffersFrom1900ToTodayAndStoresTheDate)
{
    KXUser::me()->birth = "1990-12-31";
    KXPersonTableVC *editor = open();
    EXPECT_EQ(editor->datePicker()->minimumDate(), QDate(1900, 1, 1));
    EXPECT_EQ(editor->datePicker()->maximumDate(), QDate::currentDate());
    editor->showDatePicker();
    // The panel opens on the user's stored birthday, not on today.
    EXPECT_EQ(editor->datePicker()->date(), QDate(1990, 12, 31));
    editor->datePicker()->setDate(QDate(1985, 2, 3));
    editor->onDoneDatePicker();
    EXPECT_EQ(editor->data()->birth, "1985-02-03");
    EXPECT_EQ(valueOf(editor, "生日"), "1985-02-03");
    // Closing takes time. The second part needs the panel gone, or showDatePicker() would be
    // called on one still on screen.
    ASSERT_TRUE(ui::test::runUntil([&] { return editor->dateView()->superview() == nullptr; }, 5000));

    // Offline: the date stays, the user hears of the network.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    editor->showDatePicker();
    editor->datePicker()->setDate(QDate(1986, 4, 5));
    editor->onDoneDatePicker();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "网络已断开，请连接后重试"));
    // The copy takes the date although the network is reported down, so the toast does not mean
    // the choice was lost.
    EXPECT_EQ(editor->data()->birth, "1986-04-05");
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
}

TEST_F(KXPersonTableVCTest, ACroppedAvatarIsUploadedAt400SquareAndNotSavedOnLeaving)
{
    KXPersonTableVC *editor = open();
    const QString oldAvatar = KXUser::me()->avatar;
    // Smaller than the 400 expected below, so the upload can only match if the editor scales the
    // picture.
    QImage cropped(240, 240, QImage::Format_RGB32);
    cropped.fill(Qt::red);
    // Plays the part of the photo screen: the editor listens for this notification and takes the
    // picture from the list under "headerImage".
    fnd::NotificationCenter::defaultCenter().post(KXPersonPhotoViewController::PersonPhotoNotification, QVariant(),
                                                  {{"headerImage", QVariantList{QVariant::fromValue(cropped)}}});
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "保存头像成功"));
    const QList<QJsonObject> uploads = server().requestsFor(kAvatar);
    ASSERT_EQ(uploads.size(), 1);
    const QJsonObject file = uploads.first().value("files").toArray().first().toObject();
    EXPECT_EQ(file.value("name").toString(), "file");
    // Fetches the stored file back from the server by the path in the recorded request, so the
    // size is that of the bytes that really arrived.
    const QByteArray jpeg = server().get(QUrl(file.value("url").toString()).path());
    QBuffer buffer;
    buffer.setData(jpeg);
    EXPECT_EQ(QImageReader(&buffer).size(), QSize(400, 400));
    EXPECT_NE(editor->data()->avatar, oldAvatar);
    // One upload yields one address, and both avatar fields of the copy get it.
    EXPECT_EQ(editor->data()->avatar, editor->data()->avatar_small);
    // The picture sent is kept under its new address: nothing to download again.
    const std::shared_ptr<img::ImageLoader> loader = img::ImageLoader::shared();
    ASSERT_NE(loader, nullptr);
    const QString key = img::ImageLoader::cacheKey(QUrl(editor->data()->avatar));
    // The disk cache writes in the background; reading before the writes are done could find
    // nothing.
    loader->cache().waitForDiskWrites();
    const std::optional<QByteArray> kept = loader->cache().diskData(key);
    ASSERT_TRUE(kept.has_value());
    QBuffer keptBuffer;
    keptBuffer.setData(*kept);
    EXPECT_EQ(QImageReader(&keptBuffer).size(), QSize(400, 400));
    // The memory cache has to hold the scaled picture too, under the same key as the disk.
    EXPECT_EQ(loader->imageFromMemory(key).qimage().size(), QSize(400, 400));
    editor->onBack();
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != editor; }, 5000));
    EXPECT_TRUE(server().requestsFor(kSetUserInfo).isEmpty()) << "the avatar alone is no change to save";
    // Only the editor's copy has the new address; the shared user still has the old one after the
    // screen is left.
    EXPECT_EQ(KXUser::me()->avatar, oldAvatar);
}

TEST_F(KXPersonTableVCTest, LeavingSavesOnlyWhenOneOfTheSixFieldsChanged)
{
    KXPersonTableVC *editor = open();
    // Nothing was edited, so leaving must not send a save.
    editor->onBack();
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != editor; }, 5000));
    EXPECT_TRUE(server().requestsFor(kSetUserInfo).isEmpty());

    // A new editor is needed, as the first one has been popped. The same steps with one changed
    // field now have to produce exactly one save.
    editor = open();
    editor->confirmQQ("424242");
    editor->onBack();
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != editor; }, 5000));
    ASSERT_EQ(server().requestsFor(kSetUserInfo).size(), 1);
    EXPECT_EQ(paramsOf(server().requestsFor(kSetUserInfo).first()).value("qq"), "424242");
    // A successful save also carries the change from the editor's copy into the shared user.
    EXPECT_EQ(KXUser::me()->qq, "424242");
}

TEST_F(KXPersonTableVCTest, AFailedSaveKeepsTheScreenUntilTheUserChoosesToLeave)
{
    // The reply is an error status with an HTML body, so there is no JSON message to show and the
    // alert falls back on the busy text.
    server().setReply(kSetUserInfo, 500, "<html>busy</html>", "text/html");
    KXPersonTableVC *editor = open();
    editor->confirmQQ("5151");
    editor->onBack();
    KXAlertView *alert = profilealerts::ownAlert(host.get(), "服务器繁忙，请稍后再试");
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->buttons().size(), 2);
    EXPECT_EQ(alert->buttons().at(0)->currentTitle(), "继续编辑");
    EXPECT_EQ(alert->buttons().at(1)->currentTitle(), "确定退出");
    alert->buttons().at(0)->sendActionsForControlEvents(ui::TouchUpInside);
    // Time enough for an unwanted pop to show itself before the stack is checked.
    ui::test::runFor(300);
    EXPECT_EQ(navigation->topViewController(), editor) << "editing goes on";
    EXPECT_EQ(editor->data()->qq, "5151") << "the copy is kept";
    // The number still differs from the shared user's, so a second attempt to leave tries the save
    // again and brings the alert back.
    editor->onBack();
    ASSERT_TRUE(profilealerts::answerOwnAlert(host.get(), "服务器繁忙，请稍后再试", "确定退出"));
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != editor; }, 5000));
    // Leaving this way drops the edit: the shared user does not get the unsaved number.
    EXPECT_NE(KXUser::me()->qq, "5151");
}

TEST_F(KXPersonTableVCTest, TheGameRowNamesTheRoleFromTheFormsShowfield)
{
    struct Case {
        QString key;
        QString name;
    };
    // Each key of a comma list is looked up here and the names are joined with a hyphen, so "A,B"
    // gives "Alpha-Beta". A blank or empty key gives an empty name.
    const QVariantMap binding{{"A", "Alpha"}, {"B", "Beta"}};
    for (const Case &c : {Case{"A", "Alpha"}, Case{"A,B", "Alpha-Beta"}, Case{" ", ""}, Case{"", ""}})
        EXPECT_EQ(KXPersonTableVC::userGameBindInfoForKey(c.key, binding), c.name) << c.key.toStdString();
    auto form = std::make_shared<UserBindGameModel>();
    // Two fields share the alias "mainrolename" on purpose: the first match counts, so "A,B" is
    // returned and "X" is not. An unknown alias gives an empty text.
    form->parse(QVariantMap{{"data", QVariantList{QVariantMap{{"alias", "server"}, {"showfield", "S"}},
                                                  QVariantMap{{"alias", "mainrolename"}, {"showfield", "A,B"}},
                                                  QVariantMap{{"alias", "mainrolename"}, {"showfield", "X"}}}}});
    EXPECT_EQ(KXPersonTableVC::userGameNameKey(form.get(), "mainrolename"), "A,B");
    EXPECT_EQ(KXPersonTableVC::userGameNameKey(form.get(), "none"), "");
}

TEST_F(KXPersonTableVCTest, TheCityRowOpensTheCityPicker)
{
    KXPersonTableVC *editor = open();
    editor->selectRow("城市");
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != editor; }, 5000));
    EXPECT_NE(dynamic_cast<CityPickerController *>(navigation->topViewController()), nullptr);
}

TEST_F(KXPersonTableVCTest, TheEditorInBothThemes)
{
    KXPersonTableVC *editor = open();
    shotsInBothThemes("profile-editor");
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        // Lets the theme change reach the views before they are drawn; the header is then fetched
        // anew for each theme.
        ui::test::runFor(0);
        ui::View *header = editor->tableView()->headerViewForSection(0);
        ASSERT_NE(header, nullptr);
        // Drawn at the fine scale because the line is thin. The sample is taken half a point above
        // the header's bottom edge, in the middle of its width, and may differ from the theme's L2
        // colour by up to 12.
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        // The section's hairline along the header's foot.
        EXPECT_TRUE(near(fineColorAt(fine, header, ui::Point(header->bounds().width() / 2, header->bounds().height() - 0.5)),
                         keyOnScreen("L2", night), 12));
    }
    theme->switchToTheme(KXThemeTypeDay);
}

TEST_F(KXPersonTableVCTest, ALockedRowHasNoArrowAndAnOpenOneHas)
{
    KXPersonTableVC *editor = open();
    ui::TableView *table = editor->tableView();
    // Cells come into being during layout, so it is forced before they are asked for.
    table->layoutIfNeeded();
    auto *id = dynamic_cast<KXPersonTableCell *>(table->cellForRow(ui::IndexPath::forRow(2, 0)));
    auto *nickname = dynamic_cast<KXPersonTableCell *>(table->cellForRow(ui::IndexPath::forRow(1, 0)));
    ASSERT_NE(id, nullptr);
    ASSERT_NE(nickname, nullptr);
    EXPECT_EQ(id->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(id->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_EQ(nickname->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_GT(id->valueLbl()->frame().maxX(), nickname->valueLbl()->frame().maxX()) << "the value takes the arrow's place";
    auto *avatar = dynamic_cast<KXPersonTableCell *>(table->cellForRow(ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(avatar->valueLbl()->isHidden());
    EXPECT_FALSE(avatar->avatarButton()->isHidden());
    // A locked sex shows the toast, opens nothing.
    editor->data()->user_ver = "100";
    // Rebuilds the rows from the changed copy; until then the sex row would still be the one made
    // when the screen opened.
    editor->changeTableData();
    editor->selectRow("性别");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "性别不可修改"));
    EXPECT_EQ(navigation->topViewController(), editor);
}

TEST_F(KXPersonTableVCTest, TheMeTabsAvatarOpensTheEditorByName)
{
    auto *root = push(new UserRootVC());
    // The header cell appears only once the table has been laid out and is usable only inside a
    // window. The pointer is tested first, since the wait asks before the cell exists.
    ASSERT_TRUE(ui::test::runUntil([&] { return root->headerCell() && root->headerCell()->window(); }, 10000));
    root->headerCell()->avatarButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != root; }, 5000));
    EXPECT_NE(dynamic_cast<KXPersonTableVC *>(navigation->topViewController()), nullptr);
}

TEST_F(KXPersonTableVCTest, TheSignatureKeyboardHoldsTwentyAndItsTextGoesIntoTheCopyEvenOffline)
{
    KXPersonTableVC *editor = open();
    ASSERT_NE(editor->keyboard(), nullptr);
    EXPECT_EQ(editor->keyboard()->maxLength(), 20);
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    editor->keyboard()->setText("新的签名");
    // Calls the keyboard's send callback by hand with the keyboard itself, from which the editor
    // reads the text.
    editor->commentKeyboard_sendButtonClickInKeyboard(editor->keyboard());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "网络已断开，请连接后重试"));
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    // As with the birthday, the text is kept in the copy even though the network is reported down.
    EXPECT_EQ(editor->data()->signature, "新的签名");
    EXPECT_EQ(valueOf(editor, "个性签名"), "新的签名");
    EXPECT_EQ(editor->keyboard()->text(), "") << "cleared";
}
