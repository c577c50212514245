/*
 * Checks a scrolling list that lays out option records as a grid of buttons, with optional frames
 * and icons, and reports taps. setSelectList does the layout from the row count, line height and
 * border set beforehand, so makeList applies those first. A tap on an option arrives in choices,
 * and a touch elsewhere in the list arrives in cancels. The helpers find buttons, frames and icons
 * among the subviews by type and size, and rely on their order matching the records. The last test
 * compares rendered pixels in both themes.
 */
#include "../core/LogCapture.h"
#include "ThemeShotFixture.h"
#include "ThemedWindowFixture.h"

#include "core/BaseLabel.h"
#include "widgets/CustomButton.h"
#include "core/LineView.h"
#include "widgets/YJSelectListView.h"

#include "core/KXThemeWindow.h"
#include "core/kxcolor.h"
#include "core/kxviewlayout.h"
#include "image/ImageLoader.h"
#include "support/DevServer.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"

#include <QDir>
#include <QFile>

#include <vector>

namespace {

// The text colour expected on a selected option as long as setSelectButtonColor has not been
// called.
const QColor kSelectListTestSelected = kxcolor::kx_colorWithHexString("5B9FF4");

// The number i is used in the title, key and object alike, so a reported choice shows which record
// it came from. The image entry is left out when no value is given; an empty string is a valid
// value and is put in.
QVariantMap selectListOption(int i, const QVariant &image = {})
{
    QVariantMap record{{"value", QString("选项%1").arg(i)}, {"key", i}, {"object", QVariantMap{{"id", i}}}};
    if (image.isValid())
        record.insert("image", image);
    return record;
}

QVariantList selectListOptions(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << selectListOption(i);
    return list;
}

// Keeps the order of the subviews, so buttons[i] stands for record i. The pointers belong to the
// current layout and have to be fetched again after another setSelectList.
std::vector<CustomButton *> selectListButtons(YJSelectListView *list)
{
    std::vector<CustomButton *> buttons;
    for (ui::View *child : list->subviews())
        if (auto *button = qobject_cast<CustomButton *>(child))
            buttons.push_back(button);
    return buttons;
}

// The option frames: whatever else the list holds besides its options, its
// backing view, its line and the scroll indicators' image views.
std::vector<ui::View *> selectListFrames(YJSelectListView *list)
{
    std::vector<ui::View *> frames;
    // The height test sorts out the scroll indicators, which are neither options nor one of the
    // two named views. Subview order is kept, so frames[i] belongs to buttons[i].
    for (ui::View *child : list->subviews())
        if (!qobject_cast<CustomButton *>(child) && child != list->selectBgView() && child != list->line()
            && child->frame().height() == YJSelectListView::FrameHeight)
            frames.push_back(child);
    return frames;
}

// The icon the list put into an option (the button has image views of its own).
ui::ImageView *selectListIcon(CustomButton *button)
{
    // The size tells the icon from the button's own image views. Null means that the option has no
    // icon.
    for (ui::View *child : button->subviews())
        if (auto *image = qobject_cast<ui::ImageView *>(child))
            if (image->frame().size == ui::Size(YJSelectListView::IconSize, YJSelectListView::IconSize))
                return image;
    return nullptr;
}

// One report from the list's selection callback, kept whole so that title, key and object can be
// checked together.
struct SelectListChoice {
    QString title;
    QVariant key;
    QVariant object;
};

class YJSelectListViewTest : public ThemedWindowFixture {
protected:
    // A line height of 0 stands for the default height, and an invalid colour, the default here,
    // for options without frames.
    YJSelectListView *makeList(qint64 rowCount, double lineHeight = 0, const QColor &border = QColor())
    {
        auto *list = new YJSelectListView(ui::Rect(0, 64, 320, 300));
        list->setRowCount(rowCount);
        list->setLineHeight(lineHeight);
        list->setBorderColor(border);
        list->setListSelected([this](const QString &title, const QVariant &key, const QVariant &object) {
            choices.push_back({title, key, object});
        });
        list->setCancelSelect([this](YJSelectListView &l) { cancels.push_back(&l); });
        window->addSubview(list);
        return list;
    }
    // Columns are measured from the screen and not from the 320 passed to makeList, because the
    // list takes the screen's width.
    static double screenWidth() { return ui::Screen::bounds().width(); }

    std::vector<SelectListChoice> choices;
    std::vector<YJSelectListView *> cancels;
};

} // namespace

TEST_F(YJSelectListViewTest, OptionsFillRowsOfTheColumnsAndTheContentEndsUnderTheLastRow)
{
    struct Case {
        const char *desc;
        int options;
        double lineHeight;
        bool framed;
        double height;
    };
    // Seven options in four columns need two rows, 2 * 44 = 88. Without frames the content is 4
    // points higher, 92, and with frames it ends right at the last row.
    const Case cases[] = {
        {"seven, 44 high", 7, 44, false, 92},
        {"seven, 44 high, framed", 7, 44, true, 88},
        {"eight, default height", 8, 0, false, 64},
    };
    for (const Case &c : cases) {
        YJSelectListView *list = makeList(4, c.lineHeight, c.framed ? QColor(Qt::gray) : QColor());
        list->setSelectList(selectListOptions(c.options));
        const double column = screenWidth() / 4;
        const double row = c.lineHeight == 0 ? YJSelectListView::DefaultLineHeight : c.lineHeight;
        EXPECT_DOUBLE_EQ(list->frame().width(), screenWidth()) << c.desc;
        const std::vector<CustomButton *> buttons = selectListButtons(list);
        ASSERT_EQ(buttons.size(), size_t(c.options)) << c.desc;
        // Option 5 sits in column 5 % 4 = 1 of row 5 / 4 = 1, so its origin is one column across
        // and one row down.
        EXPECT_EQ(buttons[5]->frame(), ui::Rect(column, row, column, row)) << c.desc;
        EXPECT_EQ(buttons[5]->tag(), 5) << c.desc;
        EXPECT_EQ(list->contentSize(), ui::Size(screenWidth(), c.height)) << c.desc;
        EXPECT_DOUBLE_EQ(list->selectBgView()->frame().height(), c.height) << c.desc;
        // The line is 1 high and takes the last point of the content, for example 91 to 92.
        EXPECT_EQ(list->line()->frame(), ui::Rect(0, c.height - 1, screenWidth(), 1)) << c.desc;
        EXPECT_EQ(list->selectList().size(), c.options) << c.desc;

        const std::vector<ui::View *> frames = selectListFrames(list);
        ASSERT_EQ(frames.size(), c.framed ? size_t(c.options) : 0u) << c.desc;
        for (size_t i = 0; i < frames.size(); ++i) {
            const ui::Rect frame = frames[i]->frame();
            // 4 points are free on either side, as frame and option share the same centre.
            EXPECT_DOUBLE_EQ(frame.width(), column - 8) << c.desc;
            EXPECT_DOUBLE_EQ(frame.midX(), buttons[i]->frame().midX()) << c.desc;
            EXPECT_DOUBLE_EQ(frame.midY(), buttons[i]->frame().midY()) << c.desc;
            EXPECT_DOUBLE_EQ(frames[i]->borderWidth(), 0.5) << c.desc;
            EXPECT_DOUBLE_EQ(frames[i]->cornerRadius(), 3) << c.desc;
            EXPECT_FALSE(frames[i]->isUserInteractionEnabled()) << c.desc;
            const auto &order = list->subviews();
            const auto at = std::find(order.begin(), order.end(), frames[i]);
            // Guards the step back below: a frame at the very front would have no view before it.
            ASSERT_NE(at, order.begin());
            // Later subviews lie above earlier ones, so the frame must follow its option directly
            // to be drawn over it.
            EXPECT_EQ(*(at - 1), buttons[i]) << c.desc << ": just above its option";
        }
        delete list;
    }
}

TEST_F(YJSelectListViewTest, TheFirstOptionShowsSelectedAndATapSelectsAndReportsAnother)
{
    YJSelectListView *list = makeList(4, 44);
    list->setSelectList(selectListOptions(7));
    std::vector<CustomButton *> buttons = selectListButtons(list);
    // The layout selects option 0 by itself and without a report, so an owner that needs the
    // initial choice has to know it without the callback.
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_EQ(buttons[0]->label()->textColor(), kSelectListTestSelected);
    EXPECT_EQ(buttons[0]->label()->text(), "选项0");
    EXPECT_EQ(buttons[1]->label()->textColor(), tableColor(false, "T1"));
    EXPECT_TRUE(choices.empty()) << "the layout reports nothing";

    ui::test::tap(buttons[2]);
    // The size is asserted before choices[0] is read, as indexing an empty vector would be
    // undefined.
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].title, "选项2");
    EXPECT_EQ(choices[0].key, QVariant(2));
    EXPECT_EQ(choices[0].object, QVariant(QVariantMap{{"id", 2}}));
    EXPECT_TRUE(buttons[2]->isSelected());
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_EQ(buttons[0]->label()->textColor(), tableColor(false, "T1"));

    // Moves the selection as a tap does, the old option being released, but leaves the callback
    // out. The count of choices therefore stays at 1.
    list->setSelectViewIndex(4);
    EXPECT_TRUE(buttons[4]->isSelected());
    EXPECT_FALSE(buttons[2]->isSelected());
    EXPECT_EQ(choices.size(), 1u) << "selecting from code reports nothing";
    // Applies to the option already selected, with no new layout needed.
    list->setSelectButtonColor(Qt::green);
    EXPECT_EQ(buttons[4]->label()->textColor(), QColor(Qt::green));
    EXPECT_TRUE(cancels.empty());
}

TEST_F(YJSelectListViewTest, OnlyATouchOutsideTheOptionsAsksToClose)
{
    YJSelectListView *list = makeList(4, 44, Qt::gray);
    list->setSelectList(selectListOptions(7));
    const std::vector<CustomButton *> buttons = selectListButtons(list);
    // The frame around option 1. It takes no touches itself, so a tap near its corner has to reach
    // the button beneath.
    ui::View *frame = selectListFrames(list).at(1);
    ui::test::tap(frame, ui::Point(1, 1));
    ui::test::tap(buttons[6]);
    EXPECT_TRUE(cancels.empty()) << "options and their frames keep their touches";
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0].title, "选项1") << "the frame lets the touch through to its option";

    // y 200 is below the 88 points of content but still within the list's height of 300, so it
    // hits the list and none of its options.
    ui::test::tap(list, ui::Point(100, 200));
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0], list);
    EXPECT_EQ(choices.size(), 2u);
}

TEST_F(YJSelectListViewTest, ANewListReplacesEveryOptionIconAndFrame)
{
    YJSelectListView *list = makeList(4, 44, Qt::gray);
    QVariantList seven = selectListOptions(7);
    // Gives one option an icon, so the second list has a button, a frame and an icon of the first
    // to get rid of.
    seven[3] = selectListOption(3, 42);
    list->setSelectList(seven);
    const auto icons = [&] {
        int n = 0;
        // The comparison adds 1 for an option with an icon and 0 for one without.
        for (CustomButton *button : selectListButtons(list))
            n += selectListIcon(button) != nullptr;
        return n;
    };
    EXPECT_EQ(icons(), 1);

    list->setSelectList(selectListOptions(3));
    const std::vector<CustomButton *> buttons = selectListButtons(list);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(selectListFrames(list).size(), 3u);
    EXPECT_EQ(icons(), 0);
    // Tags start from 0 again. Leftover or continued tags would make a tap pick the wrong record.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(buttons[size_t(i)]->tag(), i);
    EXPECT_TRUE(buttons[0]->isSelected());
    // Three options fit in one row, so the framed content is one row of 44 high.
    EXPECT_EQ(list->contentSize().height, 44);
}

TEST_F(YJSelectListViewTest, NothingToLayOutOnlyLogsAndKeepsTheOptions)
{
    YJSelectListView *list = makeList(4, 44);
    list->setSelectList(selectListOptions(7));
    // Moves the selection off option 0, so the final check can tell a kept selection from a fresh
    // layout, which would select the first option again.
    list->setSelectViewIndex(2);
    // Created after the good list, so it holds the messages of the two refused calls.
    LogCapture log;
    list->setSelectList({});
    // The column width is the screen's width divided by this count, so 0 leaves nothing to lay
    // out. The list refuses even though it is given three good records.
    list->setRowCount(0);
    list->setSelectList(selectListOptions(3));
    EXPECT_EQ(log.texts(fnd::log::Level::Warning), QStringList({"没得数据或列数未设置", "没得数据或列数未设置"}));
    EXPECT_EQ(selectListButtons(list).size(), 7u);
    // The stored records stay in step with the buttons: a refused call replaces neither.
    EXPECT_EQ(list->selectList().size(), 7);
    EXPECT_TRUE(selectListButtons(list)[2]->isSelected());
    EXPECT_EQ(list->contentSize().height, 92);
}

TEST_F(YJSelectListViewTest, ARecordThatIsNoDictionaryIsLoggedAndShownAsAnEmptyOption)
{
    YJSelectListView *list = makeList(4, 44);
    LogCapture log;
    // The bad records are at 1 and 2 and give one warning apiece. They keep their places in the
    // grid, so the last record is still button 3.
    list->setSelectList({selectListOption(0), QString("坏的"), 42, selectListOption(3)});
    EXPECT_EQ(log.texts(fnd::log::Level::Warning), QStringList({"参数格式不对", "参数格式不对"}));
    const std::vector<CustomButton *> buttons = selectListButtons(list);
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[1]->label()->text(), "");
    EXPECT_EQ(buttons[3]->label()->text(), "选项3");
    // An empty option can still be tapped and selected. It reports an empty title with an invalid
    // key and object, so an owner has to be ready for both.
    ui::test::tap(buttons[2]);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].title, "");
    EXPECT_FALSE(choices[0].key.isValid());
    EXPECT_FALSE(choices[0].object.isValid());
    EXPECT_TRUE(buttons[2]->isSelected());
}

TEST_F(YJSelectListViewTest, AnIconMovesTheTitleBesideItAndLoadsFromTheImageTextForm)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    // The shared loader is installed before the list asks for its pictures and is removed again at
    // the end of the test.
    auto loader = std::make_shared<img::ImageLoader>(img::ImageLoader::defaultDiskCachePath());
    img::ImageLoader::setShared(loader);
    YJSelectListView *list = makeList(2, 44);
    // Three forms of image: a number, which still gets an icon; an empty string, which gets none;
    // and an address the server can answer.
    list->setSelectList({selectListOption(0, 42), selectListOption(1, ""),
                         selectListOption(2, server.baseUrl() + "/files/images/halves.png")});
    const std::vector<CustomButton *> buttons = selectListButtons(list);
    ASSERT_EQ(buttons.size(), 3u);

    ui::ImageView *numberIcon = selectListIcon(buttons[0]);
    ASSERT_NE(numberIcon, nullptr) << "a number is an address too";
    // The icon is centred in the row: (44 - 26) / 2 = 9.
    EXPECT_EQ(numberIcon->frame(), ui::Rect(15, 9, 26, 26));
    EXPECT_FLOAT_EQ(kxviewlayout::cornered(numberIcon), 2);
    EXPECT_EQ(buttons[0]->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Left);
    // The title starts 10 points after the icon: 15 + 26 + 10 = 51.
    EXPECT_DOUBLE_EQ(buttons[0]->titleEdgeInsets().left, 51);
    EXPECT_DOUBLE_EQ(buttons[0]->label()->frame().x(), 51);
    EXPECT_EQ(buttons[0]->label()->textAlignment(), ui::TextAlignment::Left);

    EXPECT_EQ(selectListIcon(buttons[1]), nullptr);
    EXPECT_EQ(buttons[1]->label()->textAlignment(), ui::TextAlignment::Center);

    ui::ImageView *loaded = selectListIcon(buttons[2]);
    ASSERT_NE(loaded, nullptr);
    // The number leads to no picture, so its icon still holds the placeholder. The third icon has
    // finished loading when it shows something else.
    const ui::Image placeholder = numberIcon->image();
    EXPECT_FALSE(placeholder.isNull()) << "the placeholder while nothing loads";
    EXPECT_TRUE(ui::test::runUntil([&] { return !loaded->image().isNull() && loaded->image() != placeholder; }));
    img::ImageLoader::setShared(nullptr);
}

TEST_F(YJSelectListViewTest, TitlesFollowTheThemeUnlessTheScreenGaveTheirColour)
{
    YJSelectListView *keyed = makeList(4, 44);
    keyed->setSelectList(selectListOptions(4));
    YJSelectListView *coloured = makeList(4, 44);
    // Set before the layout. From then on the titles keep this colour through a theme change
    // instead of taking the theme's T1.
    coloured->setButtonColor(Qt::darkCyan);
    coloured->setSelectList(selectListOptions(4));
    manager->switchToTheme(KXThemeTypeNight);
    // Option 1 is read because option 0 is selected, and a selected title has its own colour that
    // does not follow the theme.
    EXPECT_EQ(selectListButtons(keyed)[1]->label()->textColor(), tableColor(true, "T1"));
    EXPECT_EQ(selectListButtons(keyed)[0]->label()->textColor(), kSelectListTestSelected);
    EXPECT_EQ(selectListButtons(coloured)[1]->label()->textColor(), QColor(Qt::darkCyan));
    EXPECT_EQ(kxconfig::configBackground(keyed->line()), "L2");
    manager->switchToTheme(KXThemeTypeDay);
}

TEST_F(YJSelectListViewTest, AFramePictureStretchesBetweenItsEnds)
{
    YJSelectListView *list = makeList(4, 44, Qt::gray);
    // Has to be set before setSelectList creates the frames. The border colour is still given, as
    // it is what turns frames on in makeList.
    list->setUseBorderImage(true);
    list->setSelectList(selectListOptions(2));
    const std::vector<ui::View *> frames = selectListFrames(list);
    ASSERT_EQ(frames.size(), 2u);
    auto *picture = qobject_cast<ui::ImageView *>(frames[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->image().isNull());
    EXPECT_EQ(picture->image(), ui::imageNamed("下拉-选择内容背景").stretchable(ui::EdgeInsets(13.5, 15, 13.5, 15)));
    // The picture takes the place of the drawn outline, so no border line may be left around it.
    EXPECT_DOUBLE_EQ(picture->borderWidth(), 0);
}

namespace {

class YJSelectListViewShotTest : public ThemeShotFixture {};

} // namespace

// One run per theme, the theme's number being the parameter.
INSTANTIATE_TEST_SUITE_P(Themes, YJSelectListViewShotTest, ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)),
                         widgetshots::themeName);

TEST_P(YJSelectListViewShotTest, FramedOptionsOverTheBackingViewInBothThemes)
{
    auto *list = new YJSelectListView(ui::Rect(0, 100, 320, 200));
    list->setRowCount(4);
    list->setLineHeight(44);
    list->setBorderColor(QColor(40, 160, 60));
    list->setSelectBgViewColor(tableColor(night(), "B2"));
    window->addSubview(list);
    list->setSelectList(selectListOptions(7));
    // The whole host is rendered, so the coordinates below count from its top and the list begins
    // at y 100.
    const QImage image = keep(ui::test::renderHost(&host), "YJSelectListView");
    ASSERT_FALSE(image.isNull());

    // Relative checks: the night cover darkens everything under it alike.
    const double column = ui::Screen::bounds().width() / 4;
    // Seven options leave the eighth slot, column 3 of row 1, without a button. Its middle is at
    // 100 + 44 + 22 = 166 and shows the bare backing view, the reference for the other samples.
    const QColor backing = image.pixelColor(int(column * 3 + column / 2), 100 + 44 + 22); // the empty slot
    // x is 4 points inside the frame's left edge and y is 110, 12 above the middle of the first
    // row.
    const QColor frameInside = image.pixelColor(int(column + 8), 100 + 22 - 12);
    EXPECT_EQ(frameInside, backing) << "frames are outlines over the backing view";
    const QColor edge = image.pixelColor(int(column + 4), 100 + 22);
    EXPECT_NE(edge, backing) << "the frame's left edge, 4 points into the column";
    // The border colour has far more green than red, 160 against 40, and a cover that darkens
    // evenly keeps that order.
    EXPECT_GT(edge.green(), edge.red());
    // A frame in this slot would have its left edge here, 4 points into the column.
    EXPECT_EQ(image.pixelColor(int(column * 3 + 4), 100 + 44 + 22), backing) << "no frame in the empty slot";
    // y 208 is 20 points below the content, which ends at 100 + 88 = 188.
    const QColor below = image.pixelColor(10, 100 + 88 + 20);
    EXPECT_NE(below, backing) << "the backing view ends with the content, 88 high";
    EXPECT_NE(image.pixelColor(10, 100 + 87), backing) << "the line, at H - 1";
    // The exact colour is compared by day, as the night cover changes the rendered value.
    if (!night()) {
        EXPECT_EQ(backing, tableColor(false, "B2"));
    }
}
