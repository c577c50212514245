/*
 * These tests drive the share sheet through its factories, taps on its buttons and its direct
 * share calls, then read the result back from the share service, the toast, the pasteboard and
 * rendered pixels. A typical test scripts the service's answer for a target, opens a sheet, picks
 * a channel, waits for the sheet to go and inspects the last shared item. The answer has to be
 * scripted before the pick that uses it up. Toast, pasteboard and service records outlive a single
 * sheet, so tests that open several sheets clear or reseed them, or count from a remembered start.
 * Layout and pixel checks assume a 375 by 667 point screen.
 */
#include "ShareSheetFixture.h"

#include "account/ShareSheet.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "ui/Pasteboard.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/ViewFinder.h"

#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kSheetLink = QStringLiteral("http://127.0.0.1/news/7");
const QString kSheetPictureAddress = QStringLiteral("http://127.0.0.1/p.png");
// The bundle's APP_FULL_NAME in the Weibo suffix.
const QString kSheetWeiboSuffix = QStringLiteral(" (分享自#克洛夫Voxabo#)");
// The bundle's default share words.
const QString kSheetWordsTitle = QStringLiteral("克洛夫战场助手");
const QString kSheetWordsUrl = QStringLiteral("http://127.0.0.1:8765/files/web/share.html");

// Turns a platform number into the channel name that a panel button carries, so the case tables
// can list bare targets such as 22 and still pick by name.
QString sheetChannelOf(int target)
{
    switch (target) {
    case share::platform::WeChatSession:
        return QStringLiteral("微信好友");
    case share::platform::WeChatTimeline:
        return QStringLiteral("朋友圈");
    case share::platform::QQFriend:
        return QStringLiteral("QQ好友");
    case share::platform::QZone:
        return QStringLiteral("QQ空间");
    case share::platform::SinaWeibo:
        return QStringLiteral("新浪微博");
    default:
        // No button bears an empty name, so a table row with an unlisted target such as 998 has to
        // go through the builder and not through a pick.
        return QString();
    }
}

// The empty subclass gives the tests their own suite name while they inherit the fixture's state,
// such as host, root and m_sandbox.
class ShareSheetTest : public sharetest::ShareSheetFixture {};

} // namespace

TEST_F(ShareSheetTest, SixChannelsMakeTwoRowsAboveTheHairlineAndCancelInA249PointPanel)
{
    // QPointer turns null when the sheet is destroyed, so the tests can go on asking about a sheet
    // that deletes itself without holding a dangling pointer.
    QPointer<ShareSheet> sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", kSheetLink);
    ASSERT_EQ(shownSheet(), sheet.data());
    const double w = 375, h = 667;
    EXPECT_EQ(sheet->frame(), ui::Rect(0, 0, w, h));
    EXPECT_EQ(sheet->alpha(), 1);
    const QStringList channels{"微信好友", "朋友圈", "QQ好友", "QQ空间", "新浪微博", "复制链接"};
    ASSERT_EQ(sheet->typesArray(), channels);
    // The loop below indexes the buttons from 0 to 5, so a wrong count has to stop the test here.
    ASSERT_EQ(sheet->channelButtons().size(), 6);

    // Keeps the lowest label edge: the first row's labels end at 20 + 62 - 3 + 13 = 92, the second
    // row's at 174.
    double labelsEnd = 0;
    for (int i = 0; i < 6; ++i) {
        ui::Button *button = sheet->channelButtons()[i];
        // Four columns to a row. The column product is a double and keeps its fraction, while i /
        // 4 is a whole row number. For i = 5 this gives x = 93.75 and y = 82 + 20 = 102.
        const ui::Rect expected((i % 4) * w / 4, (i / 4) * 82 + 20, w / 4, 62);
        EXPECT_EQ(button->frame(), expected) << i;
        EXPECT_EQ(ShareSheet::channelOf(button), channels[i]);
        const ui::Image icon = button->image(ui::ControlStateNormal);
        EXPECT_FALSE(icon.isNull()) << channels[i].toStdString();
        EXPECT_EQ(icon, ui::imageNamed("share_" + channels[i]));
        // The cast yields null both when no view has the text and when the view found is not a
        // BaseLabel; the assertion after it catches either before the frame is read.
        auto *label = dynamic_cast<BaseLabel *>(ui::test::findViewWithText(sheet->bgView(), channels[i]));
        ASSERT_NE(label, nullptr) << channels[i].toStdString();
        // The label starts 3 points above the button's lower edge, so the two overlap. For the
        // second row that is 102 + 62 - 3 = 161, and 13 points of height bring it to 174.
        EXPECT_EQ(label->frame(), ui::Rect(expected.x(), expected.maxY() - 3, w / 4, 13));
        labelsEnd = std::max(labelsEnd, label->frame().maxY());
    }
    EXPECT_EQ(labelsEnd, 174);
    auto *line = ui::test::findViewOfType<LineView>(sheet->bgView());
    ASSERT_NE(line, nullptr);
    // The line lies 20 points under the last label: 174 + 20 = 194.
    EXPECT_EQ(line->frame(), ui::Rect(0, 194, w, 1));
    EXPECT_EQ(sheet->cancelButton()->frame(), ui::Rect(0, 195, w, 55));
    EXPECT_EQ(sheet->cancelButton()->title(ui::ControlStateNormal), "取消");
    // The panel's top edge is at 667 - 249 = 418, which the taps and pixel probes further down
    // rely on.
    EXPECT_EQ(sheet->bgView()->frame(), ui::Rect(0, h - 249, w, 249)) << "slid up to rest on the bottom";
}

TEST_F(ShareSheetTest, OnlyTheCoverAndCancelCloseThePanelsFreeAreaDoesNot)
{
    QPointer<ShareSheet> sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", kSheetLink);
    ASSERT_EQ(shownSheet(), sheet.data());
    // Row two has two channels: its right half is bare panel.
    ui::test::tap(sheet->bgView(), ui::Point(375 * 7 / 8.0, 20 + 82 + 31));
    // Closing may take a few turns of the event loop, so checking at once would pass even if the
    // tap had closed the sheet.
    ui::test::runFor(50);
    EXPECT_EQ(shownSheet(), sheet.data());
    EXPECT_TRUE(service().sharedItems().isEmpty());

    // A height of 100 is well above the panel's top edge at 418, so the tap lands on the cover.
    ui::test::tap(sheet->coverView(), ui::Point(187, 100));
    EXPECT_TRUE(gone(sheet)) << "a tap above the panel closes the sheet";
    EXPECT_EQ(shownSheet(), nullptr);

    sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", kSheetLink);
    ui::test::tap(sheet->cancelButton());
    EXPECT_TRUE(gone(sheet));
    EXPECT_EQ(service().consentPanel(), nullptr) << "nothing was shared";
}

TEST_F(ShareSheetTest, EachContentTypeAndPlatformSharesItsParameterSet)
{
    // Names the entry point a row uses. The first three open a sheet and share through the
    // service; Builder asks a bare sheet for its parameters and shares nothing.
    enum class Opened { Panel, Comment, AboutUs, Builder };
    struct Case {
        const char *desc;
        Opened opened;
        int type;
        int target;
        QVariant picture;
        QString title, content, url, comment;
        // No value means the text key must be absent from the set, which is a stricter demand than
        // an empty text.
        std::optional<QString> text;
        QVariant image;
        QString sharedTitle, sharedUrl;
    };
    const QVariant address(kSheetPictureAddress);
    // The same address as a QUrl and not a string. The panel passes both on unchanged, but the
    // about us and comment sheets replace the QUrl with logo512 and keep the string, so the rows
    // need both forms.
    const QVariant urlPicture = QVariant::fromValue(QUrl(kSheetPictureAddress));
    // Differs from both share_wf and logo512, so a row can tell whether the opener's picture was
    // kept or replaced.
    const QVariant givenImage = picture("share_新浪微博");
    const QString comment20 = QStringLiteral("0123456789abcdefghij");
    // Titles that make the Weibo text (title, link, suffix) 130 and 138 long.
    const QString title130(130 - kSheetLink.size() - kSheetWeiboSuffix.size(), QLatin1Char('x'));
    // The link is 23 characters and the suffix 17, so this title is 98 long and the one above 90.
    // With the 130-long text, 8 characters of comment and the two slashes make 140; with 138 the
    // slashes alone would reach 140, which leaves the comment no room.
    const QString title138(138 - kSheetLink.size() - kSheetWeiboSuffix.size(), QLatin1Char('y'));
    const QString weibo130 = title130 + kSheetLink + kSheetWeiboSuffix;
    const QString weibo138 = title138 + kSheetLink + kSheetWeiboSuffix;

    // Rows fill Case by position, and title, content, url and comment are all strings, so swapping
    // two of them still compiles. The last four values are the expected text, picture, title and
    // link: the first row expects T, the link and the suffix joined without spaces as its text,
    // and its picture and title as given.
    const std::vector<Case> cases = {
        {"type 1 on Weibo: title and link together, then the suffix; an address passes unchanged", Opened::Panel, 1,
         1, address, "T", "C", kSheetLink, {}, "T" + kSheetLink + kSheetWeiboSuffix, address, "T", kSheetLink},
        {"type 5 on Weibo: the content leads; no picture is logo512", Opened::Panel, 5, 1, {}, "T", "C", kSheetLink,
         {}, "C" + kSheetLink + kSheetWeiboSuffix, logo512(), "T", kSheetLink},
        {"type 1 on WeChat friend: a number is logo512", Opened::Panel, 1, 22, QVariant(7), "T", "C", kSheetLink, {},
         QString("C"), logo512(), "T", kSheetLink},
        {"type 1 on QQ friend: a URL passes unchanged", Opened::Panel, 1, 24, urlPicture, "T", "C", kSheetLink, {},
         QString("C"), urlPicture, "T", kSheetLink},
        {"type 2 on QQ zone: the fixed picture", Opened::Panel, 2, 6, givenImage, "T", "C", kSheetLink, {},
         QString("C"), picture("share_wf"), "T", kSheetLink},
        {"type 2 on WeChat friend: the fixed picture", Opened::Panel, 2, 22, givenImage, "T", "C", kSheetLink, {},
         QString("C"), picture("share_wf"), "T", kSheetLink},
        {"type 2 on Weibo: the opener's picture", Opened::Panel, 2, 1, givenImage, "T", "C", kSheetLink, {},
         "T" + kSheetLink + kSheetWeiboSuffix, givenImage, "T", kSheetLink},
        {"type 5 on moments: logo512 whatever the opener gave", Opened::Panel, 5, 23, address, "T", "C", kSheetLink,
         {}, QString("C"), logo512(), "T", kSheetLink},
        {"type 5 on QQ friend: logo512", Opened::Panel, 5, 24, givenImage, "T", "C", kSheetLink, {}, QString("C"),
         logo512(), "T", kSheetLink},
        {"type 6 on moments: logo512 and the content as title", Opened::Panel, 6, 23, address, "T", "C", kSheetLink,
         {}, QString("C"), logo512(), "C", kSheetLink},
        {"type 6 on WeChat friend: the plain set", Opened::Panel, 6, 22, address, "T", "C", kSheetLink, {},
         QString("C"), address, "T", kSheetLink},
        {"type 9 on QQ zone: a missing title and link come from the share words", Opened::Panel, 9, 6, address, "",
         "C", QString(), {}, QString("C"), address, kSheetWordsTitle, kSheetWordsUrl},
        {"type 9 on QQ zone: a given title and link stay", Opened::Panel, 9, 6, address, "T", "C", kSheetLink, {},
         QString("C"), address, "T", kSheetLink},
        {"type 9 on QQ: no text", Opened::Builder, 9, 998, address, "T", "C", kSheetLink, {}, std::nullopt, address,
         "T", kSheetLink},
        {"type 10 on QQ zone: the plain set", Opened::Panel, 10, 6, address, "T", "C", kSheetLink, {}, QString("C"),
         address, "T", kSheetLink},
        {"about us on Weibo: title, content, link and the suffix; a URL is logo512", Opened::AboutUs, 8, 1, urlPicture,
         "T", "C", kSheetLink, "M", "T C " + kSheetLink + kSheetWeiboSuffix, logo512(), "T", kSheetLink},
        {"about us on WeChat friend: title, content and comment", Opened::AboutUs, 8, 22, address, "T", "C",
         kSheetLink, "M", QString("T C M"), address, "T", kSheetLink},
        {"about us on QQ zone: title, content and comment", Opened::AboutUs, 8, 6, address, "T", "C", kSheetLink, "M",
         QString("T C M"), address, "T", kSheetLink},
        {"about us on moments: no text", Opened::AboutUs, 8, 23, address, "T", "C", kSheetLink, "M", std::nullopt,
         address, "T", kSheetLink},
        {"comment mode, a 130-long text: the comment's first 8 lead it, on any platform; a URL is logo512",
         Opened::Comment, 1, 22, urlPicture, title130, "C", kSheetLink, comment20, "01234567//" + weibo130, logo512(),
         title130, kSheetLink},
        {"comment mode, a 138-long text: the comment is dropped", Opened::Comment, 1, 6, address, title138, "C",
         kSheetLink, comment20, weibo138, address, title138, kSheetLink},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        QVariantMap content;
        if (c.opened == Opened::Builder) {
            // The setters stand in for a factory, so no panel opens and no answer needs scripting.
            // The map is assigned to the outer variable because this sheet ends with the block.
            ShareSheet sheet;
            sheet.setType(c.type);
            sheet.setShareImg(c.picture);
            sheet.setShareTitle(c.title);
            sheet.setShareContent(c.content);
            sheet.setShareURL(c.url);
            content = sheet.creatShareContent(c.target);
        } else {
            // The service's list grows from row to row, so the check counts from here and not from
            // zero.
            const int before = int(service().sharedItems().size());
            script(c.target, share::ResponseState::Success);
            QPointer<ShareSheet> sheet;
            // The two other factories take their strings in different orders: the comment one
            // wants content before comment, the about us one comment before content.
            if (c.opened == Opened::Panel)
                sheet = ShareSheet::showWithTypeImageTitleContentUrl(c.type, c.picture, c.title, c.content, c.url);
            else if (c.opened == Opened::Comment)
                sheet = ShareSheet::showCommentWithType(c.type, c.picture, c.title, c.content, c.comment, c.url);
            else
                sheet = ShareSheet::aboutUsShareWithType(c.type, c.picture, c.title, c.comment, c.content, c.url);
            ASSERT_EQ(shownSheet(), sheet.data());
            pick(sheet, sheetChannelOf(c.target));
            ASSERT_TRUE(sharedCount(before + 1));
            EXPECT_EQ(service().sharedItems().last().target, c.target);
            content = service().sharedItems().last().content;
            // Waiting for the sheet to go keeps it from still being up when the next row checks
            // which sheet is shown.
            EXPECT_TRUE(gone(sheet));
        }
        if (c.text)
            EXPECT_EQ(content.value(KXShareParameters::TextKey).toString(), *c.text);
        else
            EXPECT_FALSE(content.contains(KXShareParameters::TextKey)) << content.value("text").toString().toStdString();
        EXPECT_TRUE(samePicture(content.value(KXShareParameters::ImagesKey), c.image));
        EXPECT_EQ(content.value(KXShareParameters::TitleKey).toString(), c.sharedTitle);
        // Comparing as URLs accepts the link whether the set holds it as a string or as a QUrl.
        EXPECT_EQ(content.value(KXShareParameters::UrlKey).toUrl(), QUrl(c.sharedUrl));
        // The shared type is 0 in every row, whatever type the sheet was opened with.
        EXPECT_EQ(content.value(KXShareParameters::TypeKey), QVariant(0));
    }
}

TEST_F(ShareSheetTest, CopyLinkPutsTheLinkOnThePasteboardOrSaysThereIsNone)
{
    struct Case {
        const char *desc;
        QString url;
        ui::Toast::Kind kind;
        QString toast;
        QUrl onBoard;
    };
    // Put on the pasteboard before each case, so the case without a link can prove that a failed
    // copy leaves the old content alone.
    const QUrl earlier(QStringLiteral("http://127.0.0.1/earlier"));
    const std::vector<Case> cases = {
        {"with a link", kSheetLink, ui::Toast::Kind::Success, "复制成功", QUrl(kSheetLink)},
        {"without a link", QString(), ui::Toast::Kind::Error, "链接为空，复制失败", earlier},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        ui::Pasteboard::general().setURL(earlier);
        QPointer<ShareSheet> sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", c.url);
        pick(sheet, "复制链接");
        EXPECT_TRUE(toastShows(c.kind, c.toast));
        EXPECT_EQ(ui::Pasteboard::general().url(), c.onBoard);
        EXPECT_TRUE(gone(sheet));
    }
    // Copying is handled by the sheet itself: neither case may reach the share service.
    EXPECT_TRUE(service().sharedItems().isEmpty());
    EXPECT_EQ(service().consentPanel(), nullptr);
}

TEST_F(ShareSheetTest, OfflineThePanelClosesAndTheDirectPathLeavesTheSheetAsItIs)
{
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    QPointer<ShareSheet> sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", kSheetLink);
    pick(sheet, "微信好友");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "网络已断开，请连接后重试"));
    EXPECT_TRUE(gone(sheet));

    // Both halves expect the same message, so a toast left over from the first would let the
    // second pass without showing anything.
    clearToast();
    sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", kSheetLink);
    // T2 and C2 differ from what the sheet was opened with, which is how the title check below can
    // tell that the refused call stored nothing.
    sheet->shareDefautWebContentWithTitle("T2", "C2", {}, kSheetLink, sheet->channelButtons()[0]);
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "网络已断开，请连接后重试"));
    ui::test::runFor(50);
    EXPECT_EQ(shownSheet(), sheet.data()) << "the direct path keeps the sheet up";
    // A sheet that had begun to fade out would still be the one shown, but with a lower alpha.
    EXPECT_EQ(sheet->alpha(), 1);
    EXPECT_EQ(sheet->shareTitle(), "T") << "nothing was stored";

    EXPECT_TRUE(service().sharedItems().isEmpty());
    EXPECT_EQ(service().consentPanel(), nullptr);
}

TEST_F(ShareSheetTest, TheOutcomeShowsSuccessTheServicesMessageTheMissingQQClientOrNothing)
{
    // Panel picks a button, Direct calls the share method on an open sheet, and Item shares to one
    // target without showing a panel.
    enum class Path { Panel, Direct, Item };
    struct Case {
        const char *desc;
        Path path;
        int target;
        share::ResponseState state;
        fnd::Error error;
        ui::Toast::Kind kind;
        QString toast;
    };
    const share::ResponseState ok = share::ResponseState::Success;
    const share::ResponseState fail = share::ResponseState::Fail;
    const share::ResponseState cancel = share::ResponseState::Cancel;
    using Kind = ui::Toast::Kind;
    // Code 208 on QQ friend and QQ zone gives the missing client message even when the service
    // sends its own text, here x. Elsewhere the service's message is shown, or the general failure
    // text if it is empty. A cancel, or a failure that carries no error, shows nothing.
    const std::vector<Case> cases = {
        {"a success", Path::Panel, 22, ok, {}, Kind::Success, "分享成功"},
        {"the service's message", Path::Panel, 22, fail, shareError(301, "今日分享次数已用完"), Kind::Error,
         "今日分享次数已用完"},
        {"208 on QQ friend", Path::Panel, 24, fail, shareError(208, "x"), Kind::Error, "没有安装QQ客户端"},
        {"208 on QQ zone", Path::Panel, 6, fail, shareError(208, QString()), Kind::Error, "没有安装QQ客户端"},
        {"208 elsewhere without a message", Path::Panel, 22, fail, shareError(208, QString()), Kind::Error,
         "分享失败"},
        {"a refused picture is not retried from the panel", Path::Panel, 1, fail, shareError(-22005, QString()),
         Kind::Error, "分享失败"},
        {"a user cancel", Path::Panel, 23, cancel, {}, Kind::None, QString()},
        {"a failure without an error", Path::Panel, 22, fail, {}, Kind::None, QString()},
        {"208 on the direct path's QQ friend", Path::Direct, 24, fail, shareError(208, "x"), Kind::Error,
         "没有安装QQ客户端"},
        {"a cancel on the direct path", Path::Direct, 22, cancel, {}, Kind::None, QString()},
        {"208 on QQ zone without the panel", Path::Item, 6, fail, shareError(208, "x"), Kind::Error,
         "没有安装QQ客户端"},
        {"a success without the panel", Path::Item, 22, ok, {}, Kind::Success, "分享成功"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // Some rows expect no toast at all, and one left by the row before would fail them.
        clearToast();
        script(c.target, c.state, c.error);
        QPointer<ShareSheet> sheet;
        if (c.path == Path::Item) {
            sheet = ShareSheet::shareTypeItemWithImage({}, "T", "C", kSheetLink, c.target);
            EXPECT_EQ(shownSheet(), nullptr) << "no panel";
        } else {
            sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", kSheetLink);
            if (c.path == Path::Panel)
                pick(sheet, sheetChannelOf(c.target));
            else
                sheet->shareWithTypeTitleContentImageShareUrl(sheetChannelOf(c.target), "T", "C", {}, kSheetLink);
        }
        // The toast is read only after the sheet has gone, since by then the outcome has been
        // handled; reading it earlier could find it still unset.
        ASSERT_TRUE(gone(sheet)) << "the outcome was handled";
        EXPECT_EQ(ui::Toast::kind(), c.kind);
        // With no toast expected there is no text to compare, so only the kind is checked.
        if (c.kind != Kind::None)
            EXPECT_EQ(ui::Toast::status(), c.toast);
        EXPECT_EQ(service().consentPanel(), nullptr) << "no second attempt";
    }
}

TEST_F(ShareSheetTest, APictureRefusedOnTheDirectPathIsSharedOnceMoreWithLogo512)
{
    // Answers for one target are used in the order they are scripted: the first attempt gets the
    // refusal, the retry the success.
    script(22, share::ResponseState::Fail, shareError(-22005, "图片过大"));
    script(22, share::ResponseState::Success);
    // The sheet is opened with nothing in it, so the text, title and link found below can only
    // come from the direct call's arguments.
    QPointer<ShareSheet> sheet = ShareSheet::showWithTypeImageTitleContentUrl(0, {}, {}, {}, {});
    sheet->shareWithTypeTitleContentImageShareUrl("微信好友", "T", "C", QVariant(kSheetPictureAddress), kSheetLink);
    // Two attempts were made but only one item is listed, so refused attempts leave no record
    // here.
    ASSERT_TRUE(sharedCount(1));
    const QVariantMap content = service().sharedItems().last().content;
    EXPECT_TRUE(samePicture(content.value(KXShareParameters::ImagesKey), logo512()));
    EXPECT_EQ(content.value(KXShareParameters::TextKey), "C");
    EXPECT_EQ(content.value(KXShareParameters::TitleKey), "T");
    EXPECT_EQ(content.value(KXShareParameters::UrlKey).toUrl(), QUrl(kSheetLink));
    ASSERT_TRUE(gone(sheet));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Success) << "the first refusal showed nothing";

    clearToast();
    script(22, share::ResponseState::Fail, shareError(-22005, "图片过大"));
    script(22, share::ResponseState::Fail, shareError(-22005, "图片过大"));
    sheet = ShareSheet::showWithTypeImageTitleContentUrl(0, {}, {}, {}, {});
    sheet->shareWithTypeTitleContentImageShareUrl("微信好友", "T", "C", QVariant(kSheetPictureAddress), kSheetLink);
    ASSERT_TRUE(gone(sheet));
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "图片过大")) << "the retry's refusal is reported";
    // Still the single item from the first half: neither of these two refusals added one.
    EXPECT_EQ(service().sharedItems().size(), 1);
    EXPECT_EQ(service().consentPanel(), nullptr) << "retried once only";
}

TEST_F(ShareSheetTest, WeiboFromThePanelDropsTheStoredAuthorisationTheDirectPathKeepsIt)
{
    script(1, share::ResponseState::Success);
    QPointer<ShareSheet> sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", kSheetLink);
    pick(sheet, "新浪微博");
    // The authorisation is dropped on the way to sharing, and the list records for which target.
    EXPECT_EQ(service().cancelledTargets(), QList<int>{share::platform::SinaWeibo});
    ASSERT_TRUE(sharedCount(1));
    ASSERT_TRUE(gone(sheet));

    script(1, share::ResponseState::Success);
    sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", kSheetLink);
    sheet->shareWithTypeTitleContentImageShareUrl("新浪微博", "T", "C", {}, kSheetLink);
    ASSERT_TRUE(sharedCount(2));
    // The list still holds just the entry from the panel pick, although a second Weibo share has
    // gone through.
    EXPECT_EQ(service().cancelledTargets().size(), 1);
    EXPECT_EQ(service().sharedItems().last().target, share::platform::SinaWeibo);
}

TEST_F(ShareSheetTest, TheStartBlockRunsOnceForThePanelAndNeverForABareSheet)
{
    int started = 0;
    // A page whose share data lacks its link: the first pick fails and leaves the sheet up.
    const ShareSheet::RunJsString lacksLink = [](const QString &, ShareSheet *, ShareSheet::ScriptAnswer answer) {
        // Answers inside the call itself, and the JSON has a title and a description but no url.
        answer(R"({"title":"T","desc":"D"})");
    };
    QPointer<ShareSheet> sheet = ShareSheet::showShareSheetWithTitle("a", "b", {}, "c", lacksLink);
    // The block can only be set once the factory has returned the sheet, and here that is still
    // ahead of the first pick.
    sheet->setStartBlock([&started] { ++started; });
    pick(sheet, "微信好友");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "分享失败"));
    ui::test::runFor(50);
    EXPECT_EQ(shownSheet(), sheet.data());
    // The failed first pick must not leave the sheet marked as one without a panel, since the
    // second pick goes through the panel.
    EXPECT_FALSE(sheet->isOnlyShow());

    script(22, share::ResponseState::Success);
    pick(sheet, "微信好友");
    ASSERT_TRUE(sharedCount(1)) << "the second pick shares from the panel with what is stored";
    EXPECT_TRUE(samePicture(service().sharedItems().last().content.value(KXShareParameters::ImagesKey), logo512()));
    // Two picks were made, one failed and one shared, yet the block ran a single time.
    EXPECT_EQ(started, 1);
    ASSERT_TRUE(gone(sheet));

    // The page answers on a later turn, after the opener had its chance.
    const ShareSheet::RunJsString later = [](const QString &, ShareSheet *, ShareSheet::ScriptAnswer answer) {
        // The zero timer fires only when control is back in the event loop, so the start block
        // below is set before the share goes on. The lambda copies the answer function because it
        // runs after this call has returned.
        QTimer::singleShot(0, [answer] { answer(R"({"title":"T","desc":"D","url":"http://127.0.0.1/u"})"); });
    };
    script(22, share::ResponseState::Success);
    sheet = ShareSheet::shareSheetShareChannel("微信好友", later);
    sheet->setStartBlock([&started] { ++started; });
    ASSERT_TRUE(sharedCount(2));
    ASSERT_TRUE(gone(sheet));
    // The count is unchanged from the panel half, so the sheet without a panel did not run its
    // block.
    EXPECT_EQ(started, 1);
}

TEST_F(ShareSheetTest, AWebShareWithoutAScriptBlockFails)
{
    QPointer<ShareSheet> sheet = ShareSheet::shareSheetShareChannel("微信好友", nullptr);
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "分享失败"));
    EXPECT_TRUE(gone(sheet));
    EXPECT_TRUE(service().sharedItems().isEmpty());
}

TEST_F(ShareSheetTest, TheSilentBuilderMakesASetButNeitherShowsNorShares)
{
    // Two targets go in and one map comes out. It is the plain set: the title stays T, though type
    // 6 uses the content as title on moments, and the text has no link or suffix, though Weibo is
    // among the targets.
    const QVariantMap set = ShareSheet::shareWithTypeImageTitleContentCommentUrlWithTypes(
        6, QVariant(3), "T", "C", "M", kSheetLink, {share::platform::WeChatSession, share::platform::SinaWeibo});
    EXPECT_TRUE(samePicture(set.value(KXShareParameters::ImagesKey), logo512()));
    EXPECT_EQ(set.value(KXShareParameters::TextKey), "C");
    EXPECT_EQ(set.value(KXShareParameters::TitleKey), "T");
    EXPECT_EQ(set.value(KXShareParameters::UrlKey).toUrl(), QUrl(kSheetLink));
    // Gives a sheet or a share started by mistake time to appear before the checks that there is
    // none.
    ui::test::runFor(50);
    EXPECT_EQ(shownSheet(), nullptr);
    EXPECT_TRUE(service().sharedItems().isEmpty());
    EXPECT_EQ(service().consentPanel(), nullptr);
}

// The cover dims what the sheet opens over: the screen behind shows through it.
TEST_F(ShareSheetTest, TheCoverDimsTheScreenBehind)
{
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        openHost(night ? KXThemeTypeNight : KXThemeTypeDay);
        const QColor behind("#d74d1e");
        root->view()->setBackgroundColor(behind);
        // The colour under the cover is measured from a shot and not taken from the constant, so
        // whatever the theme does to the background on screen is already in it.
        const QColor under = saveShot(host.get(), m_sandbox.root(), "share-sheet-under").pixelColor(187, 200);
        QPointer<ShareSheet> sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", kSheetLink);
        // The same pixel as before, above the panel's top edge at 418, so only the cover has come
        // between the two shots.
        const QColor shown = saveShot(host.get(), m_sandbox.root(), "share-sheet-over").pixelColor(187, 200);
        const QColor cover = tableColor(night, "B14");
        // An opaque cover would make the blend below equal to the cover's own colour, and the test
        // would no longer show that the screen behind comes through.
        ASSERT_LT(cover.alphaF(), 1) << "a dimming colour";
        const QColor over = onScreen(cover, night);
        const double a = cover.alphaF();
        // Ordinary alpha blending for each channel: under * (1 - a) + over * a. With a black cover
        // at alpha 0.4, for example, a red of 215 would come out as 215 * 0.6 = 129.
        EXPECT_TRUE(near(shown, QColor::fromRgbF(float(under.redF() * (1 - a) + over.redF() * a),
                                                 float(under.greenF() * (1 - a) + over.greenF() * a),
                                                 float(under.blueF() * (1 - a) + over.blueF() * a))))
            << "the cover over " << under.name().toStdString();
        ui::test::tap(sheet->cancelButton());
        EXPECT_TRUE(gone(sheet));
    }
}

TEST_F(ShareSheetTest, ThePanelInDayAndNight)
{
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        openHost(night ? KXThemeTypeNight : KXThemeTypeDay);
        QPointer<ShareSheet> sheet = ShareSheet::showWithTypeImageTitleContentUrl(1, {}, "T", "C", kSheetLink);
        const QImage image = saveShot(host.get(), m_sandbox.root(), night ? "share-sheet-night" : "share-sheet-day");
        // The probes below use points as pixel positions, which holds only when the shot has one
        // pixel to a point.
        ASSERT_EQ(image.size(), QSize(375, 667));
        const double top = 667 - 249;
        // Lands 130 points down the panel, inside the second row (102 to 164), and in the fourth
        // column, which starts at 281.25 and has no channel in that row.
        EXPECT_TRUE(near(image.pixelColor(330, int(top + 130)), keyOnScreen("B2", night))) << "the panel's free area";
        EXPECT_TRUE(near(image.pixelColor(187, 200), keyOnScreen("B14", night))) << "the cover";
        // The WeChat friend icon, left of its glyph.
        const double iconLeft = (375 / 4.0 - 50) / 2;
        // The icon is taken as 50 wide and centred in a 93.75 wide button, so its left edge is at
        // 21.875 and the probe reads x = 28. The height is 418 + 20 + 25 = 463, 25 points below
        // the button's top.
        EXPECT_TRUE(near(image.pixelColor(int(iconLeft + 7), int(top + 20 + 25)),
                         onScreen(night ? QColor("#2f8a35") : QColor("#3cb043"), night)));
        // 222 points down the panel is below the cancel button's top at 195, so this reads the
        // cancel row and not the channel area.
        EXPECT_TRUE(near(image.pixelColor(20, int(top + 222)), keyOnScreen("B2", night))) << "the cancel row";
        ui::test::tap(sheet->cancelButton());
        EXPECT_TRUE(gone(sheet));
    }
}
