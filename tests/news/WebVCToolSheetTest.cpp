/*
 * Opens the browser's tool sheet, picks rows by their titles and checks what each row leads to: a
 * share sheet, a reload or an address opened outside. Sharing is tested along two paths, from the
 * sheet's own row and from a call made by the page, and both end in a share sheet whose five
 * values are copied into a plain struct for comparison. The tests reuse one navigation stack
 * across their cases, so a case closes its sheet before the next begins. The sharing switch has to
 * be set before the sheet is opened.
 */
#include "BrowserScreenFixture.h"

#include "account/KXShareContentType.h"
#include "account/ShareSheet.h"
#include "news/WebVC.h"

#include "ui/controls/Image.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/testing/EventLoop.h"
#include "web/WebView.h"

#include <QJsonObject>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the share sheet was given.
struct WebVCToolSheetShare {
    // The members are filled by position in webVCToolSheetValues. Three of them are QStrings in a
    // row, so swapping two here would still compile and mix up the values.
    int type = -1;
    QVariant image;
    QString title;
    QString content;
    QString url;
};

WebVCToolSheetShare webVCToolSheetValues(const ShareSheet *sheet)
{
    return {sheet->type(), sheet->shareImg(), sheet->shareTitle(), sheet->shareContent(), sheet->shareURL()};
}

bool webVCToolSheetIsLogo(const QVariant &image)
{
    // The variant may hold an address as text instead of a picture, so its type is checked before
    // the value is taken out and compared.
    return image.metaType() == QMetaType::fromType<ui::Image>()
        && image.value<ui::Image>() == ui::imageNamed(QStringLiteral("logo512"));
}

QStringList webVCToolSheetChoices(const ui::ActionSheet *sheet)
{
    QStringList titles;
    // The cancel button is left out by its index, not its title, so the remaining titles keep the
    // order of the sheet.
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        if (i != sheet->cancelButtonIndex())
            titles << sheet->buttonTitle(i);
    return titles;
}

} // namespace

class WebVCToolSheetTest : public browsertest::BrowserScreenFixture {
protected:
    // The switch travels as the text "1" or "0", not as a bool.
    void switchSharing(bool on) { setSwitches({{"f_verify_thirdLogin", on ? "1" : "0"}}); }
    // The shown page's address as the web view has it.
    static QString shownAddress(WebVC *browser) { return browser->webView()->url().toString(QUrl::FullyEncoded); }
};

TEST_F(WebVCToolSheetTest, TheSheetOffersTheRowsOfItsCase)
{
    struct Case {
        const char *desc;
        QString title;
        bool sharing;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"the exchange hall: refresh only", "兑换大厅", true, {"刷新"}},
        {"sharing switched on", "帮助", true, {"分享", "刷新", "使用Safari打开"}},
        {"sharing switched off", "帮助", false, {"刷新", "使用Safari打开"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // Set before the browser is pushed, so the screen meets the case's switch from its start.
        switchSharing(c.sharing);
        WebVC *browser = push(served("browser.html"), c.title);
        ui::ActionSheet *sheet = openToolSheet(browser);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(webVCToolSheetChoices(sheet), c.rows);
        // A negative index would mean there is no cancel button, and the next line uses the index
        // to fetch a title.
        ASSERT_GE(sheet->cancelButtonIndex(), 0);
        EXPECT_EQ(sheet->buttonTitle(sheet->cancelButtonIndex()), "取消");
        choose(sheet, "取消");
        // Waits until the sheet is gone, so that the next case cannot find this one in place of
        // its own.
        EXPECT_TRUE(ui::test::runUntil([&] { return shownToolSheet() == nullptr; }));
        navigation->popToViewController(opener, false);
        ui::test::runFor(10);
    }
}

TEST_F(WebVCToolSheetTest, OpeningOutsideTakesTheFirstAddressWithoutTheAppMarker)
{
    // The first address carries app=1 and the second page does not, so the check on the opened
    // address covers both the choice of page and the removal of the marker.
    WebVC *browser = push(served("browser.html?app=1"), "帮助");
    followLink(browser, "next");
    waitForPage(browser, QUrl(served("browser-second.html")));

    choose(openToolSheet(browser), "使用Safari打开");
    // Guards first(), which needs a list that is not empty.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(served("browser.html"))) << "the first address, not the page shown";

    // Refresh reloads the page shown now.
    evaluate(browser->webView(), "window.beforeReload = true");
    choose(openToolSheet(browser), "刷新");
    // A property set on window lives as long as its document. Once beforeReload is undefined
    // again, a new document has replaced the marked one, which the unchanged address alone could
    // not show.
    EXPECT_TRUE(ui::test::runUntil(
        [&] { return !browser->webView()->isLoading() && evaluate(browser->webView(), "window.beforeReload === undefined").toBool(); },
        LoadTimeoutMs));
    EXPECT_EQ(browser->webView()->url(), QUrl(served("browser-second.html")));
    // Still 1 from the earlier choice: refreshing sends nothing outside.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(WebVCToolSheetTest, ShareGathersItsValuesByShareType)
{
    // With the switch off the sheet has no share row to choose.
    switchSharing(true);
    struct Case {
        const char *desc;
        int shareType;
        // getShareInfoIos's answer (a script expression).
        QString pageInfo;
        // What the share sheet must receive, as opposed to shareType, which is set on the browser.
        // In the table 0 leads to the web type, and 1 and 2 lead to the page type.
        int type;
        bool logo;
        // Empty while logo is false means that the sheet must get no picture at all, an invalid
        // variant.
        QString picture;
        QString title;
        QString content;
        // Empty: the shown page's address.
        QString url;
        bool shownAddress;
    };
    const QString content = "全是硬货，各种好玩！快来Voxabo吧~";
    const std::vector<Case> cases = {
        {"plain: the page's title and address", 0, {}, KXShareContentTypeWeb, true, {}, "Browser first page",
         content, {}, true},
        {"a link with fixed texts", 2, {}, KXShareContentTypePage, true, {}, "详情", content, {}, true},
        {"the page's information as an object", 1,
         "JSON.stringify({pic_url: 'http://127.0.0.1/p.png', title: 'T', desc: 'D', url: 'http://127.0.0.1/u'})",
         KXShareContentTypePage, false, "http://127.0.0.1/p.png", "T", "D", "http://127.0.0.1/u", false},
        {"empty members pass as none", 1, "JSON.stringify({pic_url: '', title: 'T', desc: '', url: 'http://127.0.0.1/u'})",
         KXShareContentTypePage, false, {}, "T", {}, "http://127.0.0.1/u", false},
        {"information that is no object: all none", 1, "JSON.stringify(['T', 'D'])", KXShareContentTypePage, false,
         {}, {}, {}, {}, false},
        {"no information at all", 1, "''", KXShareContentTypePage, false, {}, {}, {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        WebVC *browser = push(served("browser.html"));
        browser->setShareType(c.shareType);
        // Rows with {} leave the page without shareInfo. The last row is different: its expression
        // is two quote characters, so this text is not empty, and the script sets shareInfo to an
        // empty string.
        if (!c.pageInfo.isEmpty())
            evaluate(browser->webView(), "window.shareInfo = " + c.pageInfo);
        choose(openToolSheet(browser), "分享");
        ShareSheet *sheet = shownShareSheet();
        ASSERT_NE(sheet, nullptr);
        const WebVCToolSheetShare got = webVCToolSheetValues(sheet);
        EXPECT_EQ(got.type, c.type);
        if (c.logo)
            EXPECT_TRUE(webVCToolSheetIsLogo(got.image));
        else if (c.picture.isEmpty())
            EXPECT_FALSE(got.image.isValid()) << "no picture";
        else
            EXPECT_EQ(got.image, QVariant(c.picture));
        // QString treats null and empty as equal, so a {} in the table matches either.
        EXPECT_EQ(got.title, c.title);
        EXPECT_EQ(got.content, c.content);
        // The flag decides, not the empty url, because in the last two rows an empty url is itself
        // the expected result.
        EXPECT_EQ(got.url, c.shownAddress ? shownAddress(browser) : c.url);
        closeShareSheet();
        navigation->popToViewController(opener, false);
        ui::test::runFor(10);
    }
}

TEST_F(WebVCToolSheetTest, ThePagesShareCallSharesItsParameters)
{
    struct Case {
        const char *desc;
        QVariantMap params;
        bool logo;
        QString title;
        QString content;
        QString url;
    };
    const std::vector<Case> cases = {
        {"a picture address", {{"imgLink", "http://127.0.0.1/i.png"}, {"title", "T"}, {"desc", "D"}, {"url", "http://127.0.0.1/u"}},
         false, "T", "D", "http://127.0.0.1/u"},
        {"no picture: the logo", {{"title", "T"}, {"desc", "D"}, {"url", "http://127.0.0.1/u"}}, true, "T", "D",
         "http://127.0.0.1/u"},
        {"a picture that is no text: the logo; empty members as none",
         {{"imgLink", 5}, {"title", ""}, {"desc", "null"}, {"url", "http://127.0.0.1/u"}}, true, {}, {},
         "http://127.0.0.1/u"},
    };
    // One browser serves all the cases, since the page's call is answered without leaving the
    // page.
    WebVC *browser = push(served("browser.html"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // The false result says that the web view is not to follow the address; the share sheet is
        // the effect to look for.
        EXPECT_FALSE(ask(browser, bridgeAddress("nativeSharePage", c.params))) << "the call is not loaded";
        ShareSheet *sheet = shownShareSheet();
        ASSERT_NE(sheet, nullptr);
        const WebVCToolSheetShare got = webVCToolSheetValues(sheet);
        EXPECT_EQ(got.type, KXShareContentTypeWeb);
        if (c.logo)
            EXPECT_TRUE(webVCToolSheetIsLogo(got.image));
        else
            EXPECT_EQ(got.image, QVariant(c.params.value("imgLink")));
        // In the last row the title is "" and the description is the text "null", and both must
        // arrive as empty.
        EXPECT_EQ(got.title, c.title);
        EXPECT_EQ(got.content, c.content);
        EXPECT_EQ(got.url, c.url);
        closeShareSheet();
    }
}
