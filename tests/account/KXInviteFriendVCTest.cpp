/*
 * Drives the invite-friends screen from a tap on its button to the content that reaches the share
 * service, and compares rendered pixels in both themes. The tests put the screen at the root of a
 * navigation controller, tap the button, pick a platform on the sheet that opens and read the last
 * item the service recorded. Two cases leave the usual path: nobody logged in, and share words of
 * the wrong type in the system configuration. The latter swaps the process-wide bundle path, so
 * the swap has to be undone before another test reads the bundle.
 */
#include "ShareSheetFixture.h"

#include "account/KXInviteFriendVC.h"
#include "account/KXUser.h"

#include "core/BZInteractiveNavigationController.h"

#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kInviteWordsTitle = QStringLiteral("克洛夫战场助手");
const QString kInviteWordsUrl = QStringLiteral("http://127.0.0.1:8765/files/web/share.html");
const QString kInviteWordsComment = QStringLiteral("注册时填写我的邀请码，一起上分吧！");

// The bundle with its system configuration's "分享话术" replaced, for as long
// as it lives: every other file is the real bundle's.
class InviteWordsBundle {
public:
    // Links the real bundle's entries into a temporary directory and writes one changed copy of
    // the system configuration beside them. The path is switched last, once the directory is
    // complete, so a reader does not meet a half-built bundle.
    explicit InviteWordsBundle(const QVariant &words) : m_previous(fnd::Bundle::path())
    {
        const QDir real(m_previous);
        // The configuration file is skipped here because a link to it would make the later write
        // go through to the real bundle.
        for (const QString &entry : real.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != "SystemConfiguration.plist")
                QFile::link(real.filePath(entry), m_dir.filePath(entry));
        QVariantMap system = fnd::PropertyList::readFile(real.filePath("SystemConfiguration.plist"))->toMap();
        // Inserting under an existing key replaces its value, so the other keys keep what the real
        // file holds.
        system.insert("分享话术", words);
        fnd::PropertyList::writeFile(m_dir.filePath("SystemConfiguration.plist"), system,
                                     fnd::PropertyList::Format::Xml);
        fnd::Bundle::setPath(m_dir.path());
    }
    // The destructor body runs before the members are destroyed, so the path points back to the
    // real bundle by the time the temporary directory is removed.
    ~InviteWordsBundle() { fnd::Bundle::setPath(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

class KXInviteFriendVCTest : public sharetest::ShareSheetFixture {
protected:
    // The screen at the root of its navigation on the delegate's window.
    KXInviteFriendVC *showScreen()
    {
        auto *screen = new KXInviteFriendVC;
        window->setRootViewController(new BZInteractiveNavigationController(screen));
        // The button is waited for as well as the view, since the tests tap it straight after this
        // returns.
        ui::test::runUntil([&] { return screen->isViewLoaded() && screen->inviteButton(); });
        return screen;
    }
    static QString invitation(const QString &userId)
    {
        // For the id 10086 this starts with 邀请码：10086 and ends with the comment of the
        // configuration; for an empty id nothing stands between the colon and the comma.
        return QStringLiteral("邀请码：%1,快来下载克洛夫Voxabo，%2").arg(userId, kInviteWordsComment);
    }
};

} // namespace

TEST_F(KXInviteFriendVCTest, TheInvitationCarriesTheUsersIdAndSharesAsContentType5)
{
    KXUser::setUserInfo(QVariantMap{{"user_id", "10086"}, {"token", "tok-invite"}});
    KXInviteFriendVC *screen = showScreen();
    EXPECT_EQ(screen->title(), "邀请好友");
    EXPECT_EQ(screen->bgImageView()->image(), ui::imageNamed("邀请好友_背景"));

    struct Case {
        const char *desc;
        int target;
        QString text;
    };
    // Weibo is the case whose text differs: the link and the source tag follow the invitation. The
    // other two carry the bare invitation, and in all three the link is also passed under its own
    // key.
    const std::vector<Case> cases = {
        {"Weibo: the invitation leads the text", share::platform::SinaWeibo,
         invitation("10086") + kInviteWordsUrl + " (分享自#克洛夫Voxabo#)"},
        {"WeChat friend: the invitation as text", share::platform::WeChatSession, invitation("10086")},
        {"QQ zone: the invitation as text", share::platform::QZone, invitation("10086")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // The service keeps the items of earlier cases, so the wait below is for one more than
        // were there before this tap: 1, then 2, then 3.
        const int before = int(service().sharedItems().size());
        script(c.target, share::ResponseState::Success);
        ui::test::tap(screen->inviteButton());
        QPointer<ShareSheet> sheet = shownSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->type(), 5);
        pick(sheet, c.target == share::platform::SinaWeibo  ? "新浪微博"
                    : c.target == share::platform::QZone ? "QQ空间"
                                                             : "微信好友");
        ASSERT_TRUE(sharedCount(before + 1));
        const QVariantMap content = service().sharedItems().last().content;
        EXPECT_EQ(content.value(KXShareParameters::TextKey).toString(), c.text);
        EXPECT_EQ(content.value(KXShareParameters::TitleKey).toString(), kInviteWordsTitle);
        EXPECT_EQ(content.value(KXShareParameters::UrlKey).toUrl(), QUrl(kInviteWordsUrl));
        EXPECT_TRUE(samePicture(content.value(KXShareParameters::ImagesKey), logo512()));
        EXPECT_TRUE(gone(sheet));
    }
}

TEST_F(KXInviteFriendVCTest, NobodyLoggedInStillInvitesWithWhateverIdTheRecordHolds)
{
    ASSERT_FALSE(KXUser::isLogin());
    KXInviteFriendVC *screen = showScreen();
    script(share::platform::WeChatSession, share::ResponseState::Success);
    ui::test::tap(screen->inviteButton());
    QPointer<ShareSheet> sheet = shownSheet();
    ASSERT_NE(sheet, nullptr) << "no login is asked for";
    pick(sheet, "微信好友");
    ASSERT_TRUE(sharedCount(1));
    // With no user set, the invitation is built around an empty id and is still shared.
    EXPECT_EQ(service().sharedItems().last().content.value(KXShareParameters::TextKey).toString(), invitation(""));
}

TEST_F(KXInviteFriendVCTest, ShareWordsThatAreNoDictionaryMakeTheButtonDoNothing)
{
    // One value is a text and the other a list, so neither converts to a dictionary; the type name
    // tells the two apart in a failure.
    for (const QVariant &words : {QVariant("分享话术"), QVariant(QVariantList{"title", "url"})}) {
        SCOPED_TRACE(words.typeName());
        InviteWordsBundle bundle(words);
        ASSERT_FALSE(KXAppEngine::dictionaryForSystemKey("分享话术").has_value());
        ASSERT_TRUE(KXAppEngine::systemConfigDic().contains("MainFrame")) << "the rest of the configuration is read";
        KXInviteFriendVC *screen = showScreen();
        // A toast left from before would make the check for no toast fail, so it is cleared ahead
        // of the tap.
        clearToast();
        ui::test::tap(screen->inviteButton());
        // Nothing is expected to happen, so there is no condition to wait on; the short run gives
        // a late sheet or toast the time to appear.
        ui::test::runFor(50);
        EXPECT_EQ(shownSheet(), nullptr);
        EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None);
    }
    EXPECT_TRUE(service().sharedItems().isEmpty());
}

TEST_F(KXInviteFriendVCTest, TheScreenInDayAndNight)
{
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "night" : "day");
        openHost(night ? KXThemeTypeNight : KXThemeTypeDay);
        KXInviteFriendVC *screen = showScreen();
        const QImage image = saveShot(host.get(), m_sandbox.root(), night ? "invite-friend-night" : "invite-friend-day");
        ASSERT_EQ(image.size(), QSize(375, 667));
        const ui::Button *button = screen->inviteButton();
        // Samples 8 points in from the left edge at half height, on the button's ground and not in
        // the middle where a title would be. The null target converts to window coordinates, which
        // match the image's pixels as it is 375 by 667.
        const ui::Point inButton = button->convertPointToView(ui::Point(8, button->bounds().height() / 2), nullptr);
        EXPECT_TRUE(near(image.pixelColor(int(inButton.x), int(inButton.y)), keyOnScreen("BT1_normal", night)))
            << "the button's colour";
        const ui::Point inPicture = screen->bgImageView()->convertPointToView(ui::Point(4, 4), nullptr);
        EXPECT_TRUE(near(image.pixelColor(int(inPicture.x), int(inPicture.y)),
                         onScreen(night ? QColor("#8a3314") : QColor("#d74d1e"), night)))
            << "the picture's top";
        EXPECT_EQ(screen->infoLabel1()->textColor(), tableColor(night, "T3"));
        EXPECT_EQ(screen->infoLabel3()->textColor(), tableColor(night, "T1"));
        EXPECT_EQ(screen->inviteButton()->titleColor(ui::ControlStateDisabled), tableColor(night, "T4"));
    }
}
