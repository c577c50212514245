#include "LayoutTestSupport.h"

#include "ui/controls/Image.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <QFont>

using namespace ui;
using layouttest::sameRect;
using layouttest::Screen;

namespace {

constexpr double kRowWidth = 375;
constexpr double kMargin = 15;
constexpr double kGap = 10;

const QString kParagraph = "A remarkably long hero description that cannot possibly fit on "
                           "one line of a phone screen, and goes on for a while longer still";
// Each fits the row alone, not both together.
const QString kLongName = "A fairly long hero name";
const QString kLongValue = "with a long value beside";

// A settings row: a name on the left and a value on the right, with a gap
// the value keeps from the name.
struct Row {
    Screen screen;
    View *row = screen.add(Rect(0, 0, kRowWidth, 44));
    Label *name = screen.addTo<Label>(row);
    Label *value = screen.addTo<Label>(row);

    Row(const QString &nameText, const QString &valueText)
    {
        name->setText(nameText);
        value->setText(valueText);
        constraints::make(name, [&](ConstraintMaker &make) {
            make.left().equalTo(row).offset(kMargin);
            make.centerY().equalTo(row);
        });
        constraints::make(value, [&](ConstraintMaker &make) {
            make.right().equalTo(row).offset(-kMargin);
            make.left().greaterThanOrEqualTo(rightOf(name)).offset(kGap);
            make.centerY().equalTo(row);
        });
    }
};

} // namespace

TEST(IntrinsicSizeTest, LabelsInARowKeepTheirTextSizeOrGiveWayByCompressionResistance)
{
    struct Case {
        const char *desc;
        QString name, value;
        float nameResistance, valueResistance;
        bool nameShrinks, valueShrinks;
    };
    const Case cases[] = {
        {"short texts both keep their size", "Name", "Value", 750, 750, false, false},
        {"the value resists less and is shortened", kLongName, kLongValue, 750, 700, false, true},
        {"the name resists less and is shortened", kLongName, kLongValue, 600, 750, true, false},
    };
    for (const Case &c : cases) {
        Row r(c.name, c.value);
        r.name->setContentCompressionResistancePriority(c.nameResistance, LayoutAxis::Horizontal);
        r.value->setContentCompressionResistancePriority(c.valueResistance, LayoutAxis::Horizontal);
        r.screen.layout();
        const Size nameSize = r.name->intrinsicContentSize();
        const Size valueSize = r.value->intrinsicContentSize();
        const double room = kRowWidth - 2 * kMargin - kGap;
        ASSERT_LT(std::max(nameSize.width, valueSize.width), room) << c.desc;
        ASSERT_EQ(nameSize.width + valueSize.width > room, c.nameShrinks || c.valueShrinks) << c.desc;
        const Rect name = r.name->frame(), value = r.value->frame();
        EXPECT_DOUBLE_EQ(name.x(), kMargin) << c.desc;
        EXPECT_DOUBLE_EQ(value.x() + value.width(), kRowWidth - kMargin) << c.desc;
        EXPECT_DOUBLE_EQ(name.height(), nameSize.height) << c.desc;
        EXPECT_DOUBLE_EQ(name.y(), (44 - nameSize.height) / 2) << c.desc;
        if (c.nameShrinks || c.valueShrinks) {
            EXPECT_DOUBLE_EQ(value.x(), name.x() + name.width() + kGap) << c.desc << ": no gap to spare";
        } else {
            EXPECT_GE(value.x(), name.x() + name.width() + kGap) << c.desc;
        }
        EXPECT_EQ(name.width() < nameSize.width, c.nameShrinks) << c.desc;
        EXPECT_EQ(value.width() < valueSize.width, c.valueShrinks) << c.desc;
        if (!c.nameShrinks) {
            EXPECT_DOUBLE_EQ(name.width(), nameSize.width) << c.desc;
        }
        if (!c.valueShrinks) {
            EXPECT_DOUBLE_EQ(value.width(), valueSize.width) << c.desc;
        }
    }
}

TEST(IntrinsicSizeTest, HuggingHoldsAgainstWeakerPullsAndGivesWayToStrongerOnes)
{
    struct Case {
        const char *desc;
        float hugging;
        float pull; // a wish for width 300
        bool stretched;
    };
    const Case cases[] = {
        {"hugging at 250 beats a wish at 200", 250, 200, false},
        {"hugging at 150 gives way to it", 150, 200, true},
        {"a required width stretches any hugging", 999, 1000, true},
    };
    for (const Case &c : cases) {
        Screen screen;
        auto *label = screen.add<Label>();
        label->setText("Hug");
        label->setContentHuggingPriority(c.hugging, LayoutAxis::Horizontal);
        constraints::make(label, [&](ConstraintMaker &make) {
            make.left().top().equalTo(screen.root.get());
            make.width().equalTo(300).priority(c.pull);
        });
        screen.layout();
        EXPECT_DOUBLE_EQ(label->frame().width(),
                         c.stretched ? 300 : label->intrinsicContentSize().width)
            << c.desc;
    }
}

TEST(IntrinsicSizeTest, ANewTextOrPictureResizesTheViewAtTheNextPass)
{
    Screen screen;
    auto *label = screen.add<Label>();
    auto *icon = screen.add<ImageView>(Image::filled(Qt::red, Size(24, 24)));
    label->setText("Short");
    constraints::make(label, [&](ConstraintMaker &make) {
        make.left().top().equalTo(screen.root.get()).offset(8);
    });
    constraints::make(icon, [&](ConstraintMaker &make) {
        make.left().equalTo(rightOf(label)).offset(4);
        make.centerY().equalTo(label);
    });
    screen.layout();
    const double shortWidth = label->frame().width();
    EXPECT_DOUBLE_EQ(shortWidth, label->intrinsicContentSize().width);
    EXPECT_TRUE(sameRect(icon->frame(), {8 + shortWidth + 4, 8 + (label->frame().height() - 24) / 2,
                                        24, 24}));

    label->setText("A much longer text");
    icon->setImage(Image::filled(Qt::red, Size(40, 30)));
    screen.layout();
    EXPECT_GT(label->frame().width(), shortWidth);
    EXPECT_DOUBLE_EQ(label->frame().width(), label->intrinsicContentSize().width);
    EXPECT_DOUBLE_EQ(icon->frame().x(), 8 + label->frame().width() + 4) << "the icon moved along";
    EXPECT_EQ(icon->frame().size, Size(40, 30));
}

TEST(IntrinsicSizeTest, AMultiLineLabelWrapsAtTheWidthItIsGiven)
{
    Screen screen;
    auto *label = screen.add<Label>();
    label->setNumberOfLines(0);
    label->setText(kParagraph);
    constraints::make(label, [&](ConstraintMaker &make) {
        make.left().right().equalTo(screen.root.get()).inset(kMargin);
        make.top().equalTo(screen.root.get()).offset(20);
    });
    screen.layout();
    const double width = kRowWidth - 2 * kMargin;
    const Size wrapped = label->sizeThatFits({width, 0});
    EXPECT_GT(wrapped.height, label->intrinsicContentSize().height) << "the text needs several lines";
    EXPECT_TRUE(sameRect(label->frame(), {kMargin, 20, width, wrapped.height}));

    // A narrower screen wraps it again, taller.
    screen.root->setFrame({0, 0, 240, 667});
    screen.layout();
    const Size narrow = label->sizeThatFits({240 - 2 * kMargin, 0});
    EXPECT_GT(narrow.height, wrapped.height);
    EXPECT_TRUE(sameRect(label->frame(), {kMargin, 20, 240 - 2 * kMargin, narrow.height}));
}

namespace {

// A list cell's content: a 40-point icon at the left and a multi-line text
// beside it, each 10 from the edges; the cell is as tall as the taller.
struct CellContent {
    std::unique_ptr<View> content = std::make_unique<View>(Rect(0, 0, 320, 44));
    ImageView *icon = new ImageView(Image::filled(Qt::blue, Size(40, 40)));
    Label *text = new Label;

    CellContent()
    {
        content->addSubview(icon);
        content->addSubview(text);
        text->setNumberOfLines(0);
        constraints::make(icon, [&](ConstraintMaker &make) {
            make.left().top().equalTo(content.get()).offset(10);
            make.bottom().lessThanOrEqualTo(content.get()).offset(-10);
        });
        constraints::make(text, [&](ConstraintMaker &make) {
            make.left().equalTo(rightOf(icon)).offset(10);
            make.top().right().equalTo(content.get()).insets({10, 0, 0, 10});
            make.bottom().lessThanOrEqualTo(content.get()).offset(-10);
        });
    }
    Size fitted(double width)
    {
        return content->systemLayoutSizeFittingSize({width, 0}, LayoutPriority::Required,
                                                    LayoutPriority::FittingSizeLevel);
    }
};

} // namespace

TEST(IntrinsicSizeTest, FittedCellHeightFollowsAWrappedTextOrTheIcon)
{
    CellContent cell;
    struct Case {
        const char *desc;
        QString text;
        double width;
    };
    const Case cases[] = {
        {"a one-line text: the icon decides", "Short", 320},
        {"a long text wraps to several lines", kParagraph, 320},
        {"the same text in a narrower cell is taller", kParagraph, 200},
    };
    for (const Case &c : cases) {
        cell.text->setText(c.text);
        const Size textSize = cell.text->sizeThatFits({c.width - 10 - 40 - 10 - 10, 0});
        const Size size = cell.fitted(c.width);
        EXPECT_DOUBLE_EQ(size.width, c.width) << c.desc;
        EXPECT_DOUBLE_EQ(size.height, std::max(40.0, textSize.height) + 20) << c.desc;
    }
    EXPECT_GT(cell.fitted(320).height, 60) << "the long text is taller than the icon";
    EXPECT_EQ(cell.content->frame(), Rect(0, 0, 320, 44)) << "fitting moves nothing";

    // A fitted width: the least the constraints allow, with the text on one line.
    cell.text->setText("Short");
    const Size compressed = cell.content->systemLayoutSizeFittingSize(
        {0, 0}, LayoutPriority::FittingSizeLevel, LayoutPriority::FittingSizeLevel);
    EXPECT_DOUBLE_EQ(compressed.width, 10 + 40 + 10 + cell.text->intrinsicContentSize().width + 10);
    EXPECT_DOUBLE_EQ(compressed.height, 60);
}
