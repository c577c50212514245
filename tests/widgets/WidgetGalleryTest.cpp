// Every widget of the shared-widgets set on the phone screen, in the day and
// in the night theme, rendered to PNG files under the test's sandbox (and
// copied to $WIDGET_SHOTS when set, for a look); each test checks the
// pixels where the widget's geometry puts something, or must not.

#include "ThemeShotFixture.h"

#include "widgets/AvatarButton.h"
#include "core/BaseLabel.h"
#include "widgets/CusAlertView.h"
#include "widgets/CusAlertViewNib.h"
#include "widgets/CustomSheet.h"
#include "widgets/FlowDetailCell.h"
#include "widgets/FlowDetailVC.h"
#include "widgets/GPLoadingButton.h"
#include "widgets/GPLoadingView.h"
#include "widgets/KXAlertView.h"
#include "core/KXFadeColorButton.h"
#include "widgets/KXNormalCell.h"
#include "widgets/KXPopupMenu.h"
#include "widgets/OneNoPicItemCell.h"
#include "widgets/RichTextLabel.h"
#include "widgets/SingleTableCell.h"
#include "widgets/SingleTableView.h"
#include "widgets/StarLevelView.h"
#include "widgets/ThreeNoPicItemCell.h"
#include "widgets/TipsViewController.h"
#include "widgets/TitleSegmentView.h"
#include "widgets/TwoNoPicItemCell.h"
#include "widgets/kxalertblocks.h"

#include "core/KXAppDelegateWindow.h"
#include "core/KXThemeWindow.h"
#include "core/kxcolor.h"
#include "core/kxthemecolor.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "image/ImageLoader.h"
#include "support/DevServer.h"
#include "ui/Screen.h"
#include "ui/controllers/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Font.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QUrl>
#include <QVariantList>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// One pixel a point: the view layer draws rounded, clipping views wrongly
// into pictures of more pixels than points.
constexpr double kScale = 1;
// Besides filling stars and the sheet's items, this picture is where the checks read the accent
// colour from.
const QString kFilledStar = QStringLiteral("tab_guide_selected"); // an accent disc, 32 x 27
const QString kEmptyStar = QStringLiteral("active_page_image");
// Names the reply stored on the development server and ends the address in the cover
// configuration; the two must match or the avatar's decoration never arrives.
const QString kDecorationAction = QStringLiteral("gallery.decoration");

// Where each widget sits on the 375 x 667 gallery screen.
const ui::Rect kSegmentsFrame(0, 20, 375, 40);
const ui::Rect kListFrame(0, 64, 375, 147);
const ui::Rect kStarsFrame(0, 214, 375, 40);
const ui::Point kOneTileOrigin(15, 258);
const ui::Rect kTwoTileFrame(15, 314, 160, 43);
const ui::Rect kThreeTileFrame(190, 314, 107, 43);
const ui::Rect kRichTextFrame(15, 364, 345, 40);
const ui::Rect kAvatarFrame(30, 430, 60, 60);
const ui::Rect kRingFrame(130, 430, 60, 60);
const ui::Rect kDotsFrame(230, 430, 60, 60);
const ui::Rect kCellFrame(0, 520, 375, 60);

using widgetshots::mix;

// Takes points and cuts them down to a whole pixel, so 418.2 reads row 418. Only for pictures
// drawn at kScale; those drawn at two or four pixels a point have their own readers further down.
QColor at(const QImage &image, double x, double y)
{
    return image.pixelColor(int(x * kScale), int(y * kScale));
}

int countPixels(const QImage &image, const ui::Rect &area, const std::function<bool(const QColor &)> &matches)
{
    return widgetshots::countPixels(image, area, kScale, matches);
}

// A decoration frame: an orange band near the edge of a clear square.
QByteArray decorationPng()
{
    QImage pixels(80, 80, QImage::Format_ARGB32);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::Antialiasing);
    // Four pixels wide around a radius of 36, the band runs from 34 to 38 pixels off the centre
    // and leaves two clear pixels at each side of the square.
    painter.setPen(QPen(QColor(255, 140, 0), 4));
    painter.drawEllipse(QPointF(40, 40), 36, 36);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "PNG");
    return bytes;
}

ui::Image square(const QColor &color, double side)
{
    return ui::Image::filled(color, {side, side});
}


// Runs each test once in each theme, the parameter being the theme constant. The window is a
// shared instance that outlives the test, so whatever a test adds to it or sets on it has to be
// undone in TearDown.
class WidgetGalleryTest : public ThemeFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        // A failed assertion leaves SetUp at once, so without a server no loader or window is set
        // up and the test body is not run.
        ASSERT_TRUE(server().isRunning());
        server().reset();
        loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath());
        // Installed before any widget is built, so that the pictures a test asks for go through a
        // loader of its own.
        img::ImageLoader::setShared(loader);
        // Done at both ends of a test, so that cover settings read in one test don't decide what
        // the next one shows.
        AvatarButton::forgetCoverConfiguration();
        window = KXThemeWindow::shareInstance();
        window->makeKeyAndVisible();
        manager->switchToTheme(GetParam());
        folder = sandbox.root() + "/gallery";
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        // Walks over a copy, because removing a child changes the window's own list. The night
        // cover stays, since the next test gets the same window and needs it for the night theme.
        for (ui::View *child : std::vector<ui::View *>(window->subviews()))
            if (child != window->nightCoverView())
                child->removeFromSuperview();
        ui::Toast::dismiss();
        ui::Toast::resetDefaults();
        manager->switchToTheme(KXThemeTypeDay);
        // The shared slot and the member both hold the loader, so both have to let go before it
        // can be destroyed.
        img::ImageLoader::setShared(nullptr);
        loader.reset();
        AvatarButton::forgetCoverConfiguration();
        // Comes after the children have left the window, when nothing holds them any more; before
        // that they would still be claimed.
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
        // The widget screen test loads a ucm.plist of its own into the engine. Reading the
        // configuration again after the base teardown keeps those entries out of later tests.
        KXAppEngine::loadUCMConfigDic();
    }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    bool night() const { return GetParam() == KXThemeTypeNight; }
    QColor color(const QString &key) const { return tableColor(night(), key); }
    // A colour as the screen shows it, under the night cover when it is on.
    QColor onScreen(const QColor &c) const { return night() ? mix(c, Qt::black, 0.5) : c; }

    // Saves the picture as <name>-<theme>.png and hands it back.
    QImage keep(const QImage &image, const QString &name) { return widgetshots::keepShot(image, folder, name, night()); }
    QImage shot(ui::View *view, const QString &name) { return keep(ui::test::render(view, kScale), name); }
    QImage screen(const QString &name) { return keep(ui::test::renderHost(&host, kScale), name); }

    template <class T>
    T *place(T *view, const ui::Rect &frame)
    {
        view->setFrame(frame);
        window->addSubview(view);
        return view;
    }

    std::shared_ptr<img::ImageLoader> loader;
    KXThemeWindow *window = nullptr;
    QString folder;
};

// Sets both pictures on the model itself, so the star row draws known images whose colours the
// test can look up.
std::shared_ptr<StarModel> stars(qint64 count)
{
    auto model = StarModel::starModelWithStarNum(count);
    model->allStarImgName = kFilledStar;
    model->noStarImgName = kEmptyStar;
    return model;
}

} // namespace

// The constants are cast because the suite's parameter is a plain int; themeName turns each into
// the test's suffix.
INSTANTIATE_TEST_SUITE_P(Themes, WidgetGalleryTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(WidgetGalleryTest, TheWidgetScreen)
{
    auto *segments = place(new TitleSegmentView(kSegmentsFrame), kSegmentsFrame);
    segments->setTitleArr({"推荐", "视频", "赛事", "攻略", "娱乐"});
    auto *list = place(new SingleTableView(kListFrame), kListFrame);
    // The middle row is chosen so that the picture can show a tick in row 1 and none in the rows
    // above and below it.
    list->setIndex(1);
    list->setDataSource(QVariantList{QVariantMap{{"title", "综合排序"}}, QVariantMap{{"title", "最新发布"}},
                                     QVariantMap{{"title", "最多回复"}}});
    auto *starRow = place(new StarLevelView(kStarsFrame, stars(3), {}), kStarsFrame);
    auto *one = new OneNoPicItemCell();
    // The only tile that takes its size from the widget's default frame, which the size check
    // further down then pins to 345 x 50.
    place(one, ui::Rect(kOneTileOrigin, one->frame().size));
    auto *two = place(new TwoNoPicItemCell(kTwoTileFrame), kTwoTileFrame);
    auto *three = place(new ThreeNoPicItemCell(kThreeTileFrame), kThreeTileFrame);
    auto *rich = place(new RichTextLabel(kRichTextFrame), kRichTextFrame);
    // One mark is larger than a line's mark and one is smaller: the first is to be scaled down to
    // 15 points, the second to keep its 14 x 10.
    rich->setImagesArray({square(Qt::red, 20), ui::Image::filled(Qt::blue, {14, 10})});
    rich->setText(ui::AttributedString(QString::fromUtf8("置顶 精华 新版本英雄平衡调整说明")));
    rich->setHighlightString(QString::fromUtf8("英雄"));
    rich->setHighlightStringColor(kxcolor::kx_colorWithHexString("d74d1e"));
    rich->setTextColor(color("T1"));
    rich->setBackgroundColor(color("B2"));
    auto *ring = place(new GPLoadingView(kRingFrame), kRingFrame);
    auto *dots = place(new GPLoadingButton(kDotsFrame), kDotsFrame);
    dots->setTitle("GO", ui::ControlStateNormal);
    dots->setBackgroundColor(color("B2"));
    dots->startActivity();
    auto *cell = place(new FlowDetailCell(kCellFrame), kCellFrame);

    // The avatar with a picture and a decoration from the development server.
    // Picture bytes go base64-encoded: the plain reply field carries text only.
    const auto field = [](const char *name, const QByteArray &value) {
        // Base64 can hold '+', '/' and '='. A form body reads a bare '+' as a space, so the value
        // is percent-encoded to arrive unchanged.
        return QByteArray(name) + "=" + QUrl::toPercentEncoding(QString::fromLatin1(value));
    };
    // The reply has to be in place before the avatar is given its cover, since that starts the
    // request for it.
    server().post("/__admin/reply", field("action", kDecorationAction.toUtf8()) + "&" + field("status", "200") + "&"
                                        + field("contentType", "image/png") + "&"
                                        + field("bodyBase64", decorationPng().toBase64()));
    QDir().mkpath(fnd::Sandbox::caches());
    // The entry is JSON text that maps a cover number to an address: cover 5 leads to the server's
    // /api/ path followed by the action name above. The file must be written before the
    // configuration is loaded, and loaded before the avatar asks for cover 5.
    ASSERT_TRUE(fnd::PropertyList::writeFile(
        fnd::Sandbox::caches() + "/ucm.plist",
        QVariantMap{{AvatarButton::CoverConfigKey,
                     QString(R"({"5": "%1/api/%2"})").arg(server().baseUrl(), kDecorationAction)}},
        fnd::PropertyList::Format::Xml));
    KXAppEngine::loadUCMConfigDic();
    auto *avatar = place(new AvatarButton(kAvatarFrame), kAvatarFrame);
    // The grey square stands in until the picture arrives, and its colour is none of those checked
    // below, so a picture that failed to load can't pass for the real one.
    avatar->setAvatarUrl(server().baseUrl() + "/files/images/halves.png", square(Qt::gray, 10));
    avatar->setAvatarCover(5);
    // Both pictures come in through the event loop, so the loop is run until they show. The screen
    // must not be drawn earlier, and giving up here is clearer than a row of failed pixel checks.
    ASSERT_TRUE(ui::test::runUntil([&] { return !avatar->borderImageView()->isHidden(); }, 5000)) << "the picture";
    ASSERT_TRUE(ui::test::runUntil([&] { return !avatar->coverImageView()->image().isNull(); }, 5000))
        << "the decoration";

    // Drawn once with everything in place; the loading button and the avatar are checked in this
    // picture, the other widgets in pictures of their own.
    const QImage gallery = screen("gallery");
    const auto onGallery = [&](const ui::Rect &frame, double x, double y) {
        return at(gallery, frame.x() + x, frame.y() + y);
    };

    // Title segments: the bar's colour, the half-point hairline along its
    // bottom, the selected first title in the highlight colour within its 78 points.
    const QImage bar = shot(segments, "title-segments");
    EXPECT_TRUE(widgetshots::drawnAs(at(bar, 370, 5), color("B15")));
    // The line covers 39.5 to 40, half of pixel row 39, so that row shows an even mixture of line
    // and bar. The row above it must be the plain bar.
    EXPECT_TRUE(widgetshots::drawnAs(at(bar, 370, 39), mix(color("L1"), color("B15"), 0.5), 8));
    EXPECT_TRUE(widgetshots::drawnAs(at(bar, 370, 38), color("B15")));
    const auto ink = [](const QColor &expected, int tolerance = 40) {
        // Captures by value, because the predicate is used after this call has returned. The wide
        // default tolerance takes in the smoothed edges of letters.
        return [expected, tolerance](const QColor &c) { return widgetshots::isDrawnAs(c, expected, tolerance); };
    };
    // The area is 39 rows high, one less than the bar, to leave the hairline's row out of the
    // count.
    EXPECT_GT(countPixels(bar, {0, 0, 78, 39}, ink(color("T7"))), 20) << "the selected title";
    // The others in T3, which the chosen one's smoothed edges never reach.
    EXPECT_GT(countPixels(bar, {78, 0, 78, 39}, ink(color("T3"), 10)), 10) << "the next one is plain";
    EXPECT_EQ(countPixels(bar, {0, 0, 78, 39}, ink(color("T3"), 10)), 0) << "the selected one is not";

    // The option list: 49-point rows, the tick only at the chosen row's end.
    const QImage rows = shot(list, "single-choice");
    // The tick is expected in the star picture's accent colour, so the sample comes from the image
    // itself and not from the colour table.
    const QColor accent = ui::imageNamed(kFilledStar).qimage().pixelColor(16, 27);
    // The tick's box runs from x 348 to 367, leaving 8 points at the right. It is 11 high with 19
    // above and below, which makes up the 49 of a row; row 1 starts at 49 and row 2 at 98.
    EXPECT_GT(countPixels(rows, {375 - 27, 49 + 19, 19, 11}, ink(accent, 30)), 30) << "the tick of row 1";
    EXPECT_EQ(countPixels(rows, {375 - 27, 19, 19, 11}, ink(accent, 30)), 0) << "none in row 0";
    EXPECT_EQ(countPixels(rows, {375 - 27, 98 + 19, 19, 11}, ink(accent, 30)), 0) << "none in row 2";
    EXPECT_GT(countPixels(rows, {8, 49, 100, 49}, ink(color("T7"))), 20) << "the chosen title";

    // Stars: three filled of five, centred at 8 % + 16 % steps of the stars' width.
    const QImage starShot = shot(starRow, "star-level");
    for (int i = 0; i < 5; ++i) {
        // The stars take the 300 points from x 75 on: 8 % is 24 and a step of 16 % is 48. The
        // third star is centred at 75 + 24 + 96 = 195 and read at 186.
        const double x = 75 + 0.08 * 300 + i * 48;
        EXPECT_EQ(widgetshots::drawnAs(at(starShot, x - 9, 20), accent, 30), i < 3) << "star " << i + 1;
    }

    // Tiles: rounded yellow buttons with a red edge, exactly their design size.
    const QColor yellow(Qt::yellow), red(Qt::red);
    const QImage oneShot = shot(one, "tile-one");
    // At one pixel a point the picture's size is the tile's own size, and the last column of 345
    // is 344.
    EXPECT_EQ(oneShot.size(), QSize(345, 50));
    EXPECT_TRUE(widgetshots::drawnAs(at(oneShot, 20, 25), yellow));
    EXPECT_TRUE(widgetshots::drawnAs(at(oneShot, 0, 25), red, 40));
    EXPECT_TRUE(widgetshots::drawnAs(at(oneShot, 344, 25), red, 40)) << "the right edge at 345";
    EXPECT_EQ(at(oneShot, 0, 0).alpha(), 0) << "the corners are rounded";
    const QImage twoShot = shot(two, "tile-two");
    // The last row of a 43-point tile is 42. Row 41 must be yellow again, so the red edge is one
    // pixel thick here.
    EXPECT_TRUE(widgetshots::drawnAs(at(twoShot, 100, 42), red, 40)) << "the bottom edge at 43";
    EXPECT_TRUE(widgetshots::drawnAs(at(twoShot, 100, 41), yellow));
    const QImage threeShot = shot(three, "tile-three");
    EXPECT_TRUE(widgetshots::drawnAs(at(threeShot, 106, 20), red, 40)) << "the right edge at 107";
    const auto notYellow = [&](const QColor &c) { return !widgetshots::isDrawnAs(c, yellow, 40); };
    // The title is found as anything that isn't yellow. The second area starts at x 3 to keep
    // clear of the red edge, which would count as well, and ends at 29, just before the title.
    EXPECT_GT(countPixels(threeShot, {30, 8, 60, 27}, notYellow), 20) << "the title from 30 points in";
    EXPECT_EQ(countPixels(threeShot, {3, 8, 26, 27}, notYellow), 0);

    // Rich text: the marks in front of the first line, the text after them,
    // the first "英雄" in the highlight colour.
    const QImage richShot = shot(rich, "rich-text");
    EXPECT_TRUE(widgetshots::drawnAs(at(richShot, 7, 10), red)) << "a square mark: 15 points at y 2.5";
    EXPECT_TRUE(widgetshots::drawnAs(at(richShot, 27, 10), QColor(Qt::blue))) << "another mark at its own size, on the line";
    // Anything that differs from the label's background counts, whether it is a mark, plain text
    // or highlighted text.
    const auto text = [&](const QColor &c) { return !widgetshots::isDrawnAs(c, color("B2"), 30); };
    EXPECT_EQ(countPixels(richShot, {35, 0, 4, 40}, text), 0) << "nothing between the marks and the text";
    EXPECT_GT(countPixels(richShot, {40, 0, 100, 20}, text), 20);
    // The two marks' names and their spaces take characters 0 to 5 and \"新版本\" takes 6 to 8, so
    // \"英雄\" is at 9 and 10. A single rectangle means the word isn't broken across lines.
    const std::vector<ui::Rect> hero = rich->drawnTextFrame().rectsForRange({9, 2});
    ASSERT_EQ(hero.size(), 1u);
    EXPECT_GT(countPixels(richShot, hero.front(), ink(kxcolor::kx_colorWithHexString("d74d1e"), 60)), 10);

    // The loading ring: almost clear where it starts, solid red where it ends.
    const QImage ringShot = shot(ring, "loading-ring");
    // Reads the ring 29.3 points from its centre, just inside the rim at 30. As y grows downwards,
    // angles run clockwise from the right: 300 degrees is at about (44.6, 4.6), in the upper
    // right.
    const auto band = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return at(ringShot, 30 + std::cos(a) * 29.3, 30 + std::sin(a) * 29.3);
    };
    EXPECT_LT(band(20).alpha(), band(300).alpha() - 60) << "fading in along the arc";
    EXPECT_GT(band(310).alpha(), 200);
    EXPECT_GT(band(310).red(), 100);
    EXPECT_EQ(band(310).green(), 0) << "red only";
    EXPECT_EQ(band(340).alpha(), 0) << "the gap";
    EXPECT_EQ(at(ringShot, 30, 30).alpha(), 0);

    // The loading button: the darkest dot at the top of the rim, the trail
    // fading behind it (the dots move on screen only, so the screen shows them).
    EXPECT_TRUE(widgetshots::drawnAs(onGallery(kDotsFrame, 30, 1), onScreen(mix(dots->rotatorColor(), color("B2"), 0.667)), 30));
    EXPECT_TRUE(widgetshots::drawnAs(onGallery(kDotsFrame, 6, 30), onScreen(color("B2")), 20))
        << "a quarter turn behind, the trail has faded";
    EXPECT_EQ(dots->activityViewArray().size(), 899u);
    // Saved for looking at only; the dots were checked in the gallery picture.
    shot(dots, "loading-button");

    // The avatar: the picture inside the circle, the ring around it, nothing
    // in the corners, the decoration reaching beyond the button.
    shot(avatar, "avatar");
    // The avatar is checked on the screen because its decoration lies partly above the button, at
    // y -11.8, where a picture of the button alone has no pixels. Left and right samples tell the
    // two halves of the test picture apart.
    EXPECT_TRUE(widgetshots::drawnAs(onGallery(kAvatarFrame, 15, 30), onScreen(red), 20));
    EXPECT_TRUE(widgetshots::drawnAs(onGallery(kAvatarFrame, 45, 30), onScreen(QColor(Qt::blue)), 20));
    EXPECT_TRUE(widgetshots::drawnAs(onGallery(kAvatarFrame, 30, 0), onScreen(color("L1")), 20)) << "the ring";
    // This point is about 36.8 from the centre at (30, 30), beyond the radius of 30, so the window
    // must show through.
    EXPECT_TRUE(widgetshots::drawnAs(onGallery(kAvatarFrame, 4, 4), onScreen(window->backgroundColor()), 6))
        << "the corner is outside the circle";
    EXPECT_TRUE(widgetshots::drawnAs(onGallery(kAvatarFrame, 30, -11.8), onScreen(QColor(255, 140, 0)), 40)) << "the decoration";

    // The sample cell: the corner picture at its top right.
    const QImage cellShot = shot(cell, "flow-detail-cell");
    const QColor picture = ui::imageNamed(FlowDetailCell::PictureName).qimage().pixelColor(10, 40);
    // Found 35 points from the right edge and gone at 45, the picture must have its left side
    // between the two.
    EXPECT_TRUE(widgetshots::drawnAs(at(cellShot, 375 - 35, 20), picture, 10));
    EXPECT_FALSE(widgetshots::drawnAs(at(cellShot, 375 - 45, 20), picture, 10));
}

TEST_P(WidgetGalleryTest, TheTextEntryAlertsInTheirThreeLayouts)
{
    const QColor card(0xf5, 0xf5, 0xf5);
    const QString titles[] = {"方案名称", "绑定账号", "修改密码"};
    const QString nibs[] = {CusAlertViewNib::OneField, CusAlertViewNib::TwoFields, CusAlertViewNib::ChangePassword};
    for (int n = 0; n < 3; ++n) {
        // One alert for each layout, checked against the same rules and hidden before the next is
        // shown, so that they don't dim the screen on top of each other.
        auto *alert = new CusAlertView(ui::Screen::bounds(), nibs[n]);
        alert->titleLbl()->setText(titles[n]);
        alert->textField()->setText("我的方案");
        alert->cancelBtn()->setTitle("取消", ui::ControlStateNormal);
        alert->OKBtn()->setTitle("确定", ui::ControlStateNormal);
        alert->show();
        const std::string name = nibs[n].toStdString();
        screen(nibs[n]);

        // The alert covers the whole screen, so the card's frame can be used directly in its
        // picture. Without the night cover the card has one grey for both themes.
        const QImage shotOfAlert = shot(alert, nibs[n] + "-card");
        const ui::Rect c = alert->contentView()->frame();
        EXPECT_TRUE(widgetshots::drawnAs(at(shotOfAlert, c.x() + 4, c.y() + 4), card)) << name;
        // An alpha of 102 is 0.4 of 255. It can be read because the alert is rendered with nothing
        // behind it.
        EXPECT_NEAR(at(shotOfAlert, c.x() - 10, c.y()).alpha(), 102, 3) << name << ": the screen dimmed around it";
        EXPECT_LT(at(shotOfAlert, c.x() + 0.6, c.y() + 0.7).lightness(), 200) << name << ": a rounded corner";
        const double split = alert->longSplite()->frame().y();
        // At one pixel a point a half-point line is blended with the card, so the check asks for a
        // pixel that is clearly darker and not for the line's exact colour.
        EXPECT_LT(at(shotOfAlert, c.x() + 20, c.y() + split).lightness(), card.lightness() - 15)
            << name << ": the half-point line above the buttons";
        EXPECT_TRUE(widgetshots::drawnAs(at(shotOfAlert, c.x() + 20, c.y() + split - 2), card)) << name;
        EXPECT_LT(at(shotOfAlert, c.x() + 135, c.y() + split + 30).lightness(), card.lightness() - 15)
            << name << ": the line between the buttons";
        const ui::Rect input = alert->inputBg()->frame();
        const QColor frameFill = ui::imageNamed("iOS7AlertInputFrame").qimage().pixelColor(12, 12);
        // The input's frame is relative to the card, hence the card's origin is added. The sample
        // is taken near the right end, which the short text doesn't reach.
        EXPECT_TRUE(widgetshots::drawnAs(at(shotOfAlert, c.x() + input.maxX() - 8, c.y() + input.midY()), frameFill, 10))
            << name << ": the input frame, in the theme's picture";
        alert->hide();
    }
}

TEST_P(WidgetGalleryTest, TheSheetTheBlockAlertAndTheTips)
{
    auto *sheet = new CustomSheet({kFilledStar, kFilledStar, kFilledStar, kFilledStar, kFilledStar},
                                  {"分享", "收藏", "举报", "复制", "删除"}, {});
    sheet->show();
    const QImage sheetShot = screen("custom-sheet");
    // Five items at four to a row make two rows of 80, and the cancel row adds 50: the panel is
    // 210 high and starts at 457.
    const double panelTop = 667 - (2 * 80 + 50);
    EXPECT_TRUE(widgetshots::drawnAs(at(sheetShot, 10, panelTop - 10), onScreen(kxthemecolor::coverBgColor()), 6))
        << "the dimmed screen above the panel";
    EXPECT_TRUE(widgetshots::drawnAs(at(sheetShot, 10, panelTop + 2), onScreen(kxcolor::kx_colorWithHexString("ededed")), 6))
        << "the panel, two rows and the cancel row high";
    // The panel by itself has no night cover over it, so from here on its plain colour is expected
    // in both themes.
    const QImage panel = shot(sheet->contentView(), "custom-sheet-panel");
    const QColor panelColor = kxcolor::kx_colorWithHexString("ededed");
    EXPECT_TRUE(widgetshots::drawnAs(at(panel, 2, 2), panelColor));
    EXPECT_LT(at(panel, 2, 160).lightness(), panelColor.lightness() - 5) << "the separator at 160";
    EXPECT_TRUE(widgetshots::drawnAs(at(panel, 2, 162), panelColor));
    const QColor accent = ui::imageNamed(kFilledStar).qimage().pixelColor(16, 27);
    for (int i = 0; i < 5; ++i) {
        // Four columns share 375 points, 93.75 each, and a 32-point picture is centred in its
        // column. Item 4 falls in column 0 of row 1: left is 30.875 and top is 80 + 15 = 95. The
        // integer division of i picks the row.
        const double left = 93.75 * (i % 4) + (93.75 - 32) / 2, top = (i / 4) * 80 + (80 - 50) / 2.0;
        EXPECT_TRUE(widgetshots::drawnAs(at(panel, left + 8, top + 13), accent, 30)) << "item " << i << "'s picture, centred";
        EXPECT_TRUE(widgetshots::drawnAs(at(panel, left - 3, top + 13), panelColor)) << "item " << i;
    }
    sheet->dismiss();

    ui::AlertView *alert =
        kxalertblocks::displayAlertWithTitleMessageLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
            "提示", "确定要删除这条动态吗？", "取消", nullptr, "删除", [](ui::AlertView *) {});
    const QImage alertShot = screen("block-alert");
    // Turned from the alert's own coordinates into the screen's, which the picture of the whole
    // screen uses.
    const ui::Rect card = alert->convertRectToView(alert->bounds(), nullptr);
    EXPECT_GT(card.width(), 100);
    // The limit of 200 holds at night as well. Under the night cover even white would fall to
    // about 127, so this also shows that the alert lies above the cover. More than half of the
    // card must be bright, which leaves room for its text.
    EXPECT_GT(countPixels(alertShot, card.insetBy(10, 10), [](const QColor &c) { return c.lightness() > 200; }),
              int(card.width() * card.height() / 2))
        << "the alert's card";
    alert->dismissWithClickedButtonIndex(0, false);

    auto *tips = new TipsViewController;
    window->setRootViewController(tips);
    // The result isn't used; the call makes sure that the controller has its view before it is
    // asked to show a tip.
    tips->view();
    tips->showTips("保存成功");
    const QImage tipsShot = screen("tips");
    ASSERT_NE(ui::Toast::panel(), nullptr);
    const ui::Rect toast = ui::Toast::panel()->convertRectToView(ui::Toast::panel()->bounds(), nullptr);
    EXPECT_NEAR(toast.midX(), 187.5, 1) << "in the middle of the screen";
    // The toast is under the night cover: white falls to about 127 there, so the night limit has
    // to be lower than the day's 200.
    const int bright = night() ? 110 : 200;
    EXPECT_GT(countPixels(tipsShot, toast, [bright](const QColor &c) { return c.lightness() > bright; }), 20)
        << "the success text";
    // Takes the controller off the shared window, so that its view isn't still there for the next
    // test.
    window->setRootViewController(nullptr);
}

TEST_P(WidgetGalleryTest, TheSampleScreen)
{
    auto *sample = new FlowDetailVC;
    window->setRootViewController(sample);
    window->layoutIfNeeded();
    const QColor listColor = kxcolor::kx_colorWithHexString("f1f1f2");
    const QImage shotOfScreen = screen("flow-detail");
    EXPECT_TRUE(widgetshots::drawnAs(at(shotOfScreen, 375 - 20, 20), onScreen(listColor), 6)) << "the list in the top right corner";
    const QImage view = shot(sample->view(), "flow-detail-view");
    // The list fills columns 335 to 374 and rows 0 to 39. This is its bottom left pixel; the next
    // two checks step one pixel out of it, to the left and below.
    EXPECT_TRUE(widgetshots::drawnAs(at(view, 375 - 40, 39), listColor));
    EXPECT_FALSE(widgetshots::drawnAs(at(view, 375 - 41, 20), listColor, 2)) << "40 points wide";
    EXPECT_FALSE(widgetshots::drawnAs(at(view, 375 - 20, 40), listColor, 2)) << "40 points high";
    window->setRootViewController(nullptr);
}

namespace {

// The theme window as the application delegate's window, where the shared
// alert goes, for as long as it lives.
class GalleryDelegateWindow : public ui::ApplicationEventTarget, public KXAppDelegateWindow {
public:
    // The delegate in place is noted by the initialiser before the body replaces it. The
    // destructor puts it back, also when a failed assertion ends the test early.
    explicit GalleryDelegateWindow(ui::Window *window)
        : m_window(window), m_previous(ui::Application::sharedApplication()->delegate())
    {
        ui::Application::sharedApplication()->setDelegate(this);
    }
    ~GalleryDelegateWindow() override { ui::Application::sharedApplication()->setDelegate(m_previous); }
    ui::Window *window() const override { return m_window; }
    void setWindow(ui::Window *window) override { m_window = window; }

private:
    ui::Window *m_window;
    ui::ApplicationEventTarget *m_previous;
};

// Two pixels a point.
QColor atDouble(const QImage &image, double x, double y) { return image.pixelColor(int(x * 2), int(y * 2)); }
// Four pixels a point: the pixel at the middle of a half-point hairline lies
// wholly inside it, wherever the line starts.
QColor atQuad(const QImage &image, double x, double y) { return image.pixelColor(int(x * 4), int(y * 4)); }

} // namespace

TEST_P(WidgetGalleryTest, TheSharedAlertThePopupMenuTheNormalCellAndTheGradientButton)
{
    // Must exist before the alert is shown, which looks for its window through the application's
    // delegate.
    GalleryDelegateWindow delegate(window);
    const QColor area = QColor::fromRgbF(1, 1, 1, 0.96);

    // The alert: a rounded near-white panel on the dimmed screen, the
    // buttons under a hairline with a hairline between them.
    KXAlertView *alert = KXAlertView::alertTitle("确认删除这条动态？", {});
    alert->addButton("取消", {});
    alert->addButton("确定", [](KXAlertView *, ui::Button *) {});
    alert->show();
    // Settles the frames first: the hairline's place is read from the bottom view below.
    window->layoutIfNeeded();
    const QImage alertScreen = screen("kx-alert");
    EXPECT_TRUE(widgetshots::drawnAs(at(alertScreen, 5, 5), onScreen(mix(Qt::black, window->backgroundColor(), 0.4)), 8))
        << "the cover dims the screen";
    const QImage panel = keep(ui::test::render(alert, 2), "kx-alert-panel");
    // With a radius of 14 the corner's circle is centred at (14, 14). The point (2.5, 2.5) is 16.3
    // away from it and so outside, while (13, 2.5) is 11.5 away and inside.
    EXPECT_LT(atDouble(panel, 2.5, 2.5).alpha(), 40) << "outside the corner of radius 14";
    EXPECT_GT(atDouble(panel, 13, 2.5).alpha(), 200) << "inside it";
    EXPECT_GT(atDouble(panel, 2.5, 13).alpha(), 200);
    EXPECT_TRUE(widgetshots::drawnAs(atDouble(panel, 30, 8), area, 4));
    // At four pixels a point a half-point hairline is two pixels thick, so its colour can be
    // compared closely instead of only being darker.
    const QImage fine = ui::test::render(alert, 4);
    const double lineY = alert->bottomView()->frame().y();
    const QColor l2 = color("L2");
    EXPECT_TRUE(widgetshots::drawnAs(atQuad(fine, 30, lineY + 0.25), l2, 6)) << "the hairline above the buttons";
    EXPECT_TRUE(widgetshots::drawnAs(atQuad(fine, 30, lineY - 1), area, 4));
    EXPECT_TRUE(widgetshots::drawnAs(atQuad(fine, 135, lineY + 30), l2, 6)) << "the hairline between the buttons";
    EXPECT_TRUE(widgetshots::drawnAs(atQuad(fine, 130, lineY + 30), area, 4)) << "the button's own background";
    // Taken down before the menu is shown, or its cover would dim the menu's picture too.
    alert->dismiss();

    // The popup menu: the frame picture's box under the point, rows inside,
    // nothing drawn elsewhere over the screen.
    auto *menu = new KXPopupMenu();
    menu->setDataSources([](KXPopupMenu *, const KXPopupMenu::AddItem &add) {
        add("收藏", "", "", 0);
        add("分享", "", "", 1);
        add("刷新", "", "", 2);
    });
    menu->showFromPoint(ui::Point(375 - 30, 72));
    window->layoutIfNeeded();
    const QImage menuScreen = screen("kx-popup-menu");
    // Far from the box, the window's own colour must be unchanged, unlike under the alert's cover.
    EXPECT_TRUE(widgetshots::drawnAs(at(menuScreen, 20, 400), onScreen(window->backgroundColor()), 4)) << "the menu is clear";
    const ui::Rect box = menu->bgView()->frame();
    const QImage boxShot = keep(ui::test::render(menu->bgView(), 2), "kx-popup-box");
    // Read from the picture as the current theme gives it, so the same check serves day and night.
    const QColor frameFill = ui::imageNamed("动态-回复背景-下").qimage().pixelColor(20, 40);
    EXPECT_TRUE(widgetshots::drawnAs(atDouble(boxShot, 112, 30), frameFill, 6)) << "the frame picture, stretched over the box";
    EXPECT_TRUE(widgetshots::drawnAs(atDouble(boxShot, 112, box.height() - 8), frameFill, 6)) << "down to the last row";
    EXPECT_LT(atDouble(boxShot, 20, 1).alpha(), 40) << "above the frame's body, left of its pointer";
    EXPECT_GT(atDouble(boxShot, 96, 5).alpha(), 150) << "the pointer, 24 points left of the box's right edge";
    const QColor t10 = color("T10");
    // The counting helper works at one pixel a point, so for this double-size picture the area is
    // given in pixels: it covers the points from (5, 5) to (35, 23).
    EXPECT_GT(countPixels(boxShot, ui::Rect(10, 10, 60, 36), [&](const QColor &c) { return widgetshots::drawnAs(c, t10, 60); }), 5)
        << "the first row's title";
    menu->dismiss();

    // The normal cell: its line along the bottom in L3, its arrow at the right.
    auto *cell = place(new KXNormalCell(ui::TableViewCellStyle::Default, "KXNormalCell"), ui::Rect(0, 300, 375, 50));
    cell->titleLabel()->setText("清除缓存");
    cell->detailLabel()->setText("12.5M");
    cell->updateConstraintsIfNeeded();
    window->layoutIfNeeded();
    const QImage cellShot = keep(ui::test::render(cell, 2), "kx-normal-cell");
    // The line takes the last half point, 49.5 to 50, which at two pixels a point is exactly pixel
    // row 99. Here 49.7 is cut down to that row, so no blending is expected.
    EXPECT_TRUE(widgetshots::drawnAs(atDouble(cellShot, 100, 49.7), color("L3"), 10)) << "the hairline";
    EXPECT_TRUE(widgetshots::drawnAs(atDouble(cellShot, 100, 20), color("B2"), 6)) << "the background";
    const ui::Rect arrow = cell->arrowImageView()->frame();
    EXPECT_NEAR(375 - arrow.maxX(), 15, 0.01);
    // The arrow's frame is in points and is doubled to match the picture. Anything other than the
    // background counts, so the arrow's own colour doesn't matter.
    EXPECT_GT(countPixels(cellShot, ui::Rect(arrow.x() * 2, arrow.y() * 2, arrow.width() * 2, arrow.height() * 2),
                          [&](const QColor &c) { return !widgetshots::isDrawnAs(c, color("B2"), 10); }),
              10)
        << "the arrow is drawn";

    // The gradient title of a navigation-bar button, with its soft shadow.
    auto *button = place(new KXFadeColorButton(), ui::Rect(20, 380, 80, 44));
    button->setTitleColor(KXAppEngine::arrayForColorKey("T11"), ui::ControlStateNormal);
    button->setTitle("提交", ui::ControlStateNormal);
    button->setBackgroundColor(kxcolor::kx_colorWithHexString("d74d1e"));
    window->layoutIfNeeded();
    const QImage buttonShot = keep(ui::test::render(button, 2), "kx-fade-button");
    const QList<QColor> t11 = KXAppEngine::arrayForColorKey("T11");
    // Checked before the first colour is taken, since an empty list has none to index.
    ASSERT_EQ(t11.size(), 2);
    // The area is the whole button, 80 x 44 points at two pixels each. Only the gradient's first
    // colour is looked for.
    EXPECT_GT(countPixels(buttonShot, ui::Rect(0, 0, 160, 88), [&](const QColor &c) { return widgetshots::drawnAs(c, t11[0], 25); }),
              10)
        << "the title in the gradient's colours";
}
