// The segment items of the chapter and dungeon pages drawn in their two
// states, with the selected colour key holding one colour or two: pixels of
// the title say which colour and whether a gradient fills it.
#include "guide/editions/EditionSegmentItem.h"

#include "../../core/ThemeFixture.h"

#include "foundation/Bundle.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"
#include "ui/text/OutlineLabel.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Takes the largest difference over the three channels and ignores alpha, so a limit of 70 holds
// for red, green and blue each: (230, 20, 20) against (200, 30, 20) is 30.
int colorDistance(const QColor &a, const QColor &b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The mean colour of the well-inked pixels of the rows [top, bottom) of a
// rendering over a clear background; invalid when there are none.
QColor inkColor(const QImage &image, int top, int bottom)
{
    long r = 0, g = 0, b = 0, n = 0;
    // The clamping lets callers pass rows outside the picture; the band -1 to 0 that a blank
    // picture yields reads no pixel.
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Leaves out the clear background and the faint pixels at glyph edges, which would
            // blur the mean.
            if (c.alpha() < 200)
                continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    // The test on n keeps a band without ink from dividing by zero; callers can tell that case by
    // isValid().
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// The first and one past the last row holding ink.
std::pair<int, int> inkRows(const QImage &image)
{
    // A picture without ink leaves both at -1, so the result is {-1, 0}, a band in which inkColor
    // finds nothing.
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() >= 200) {
                if (first < 0)
                    first = y;
                last = y;
                // One inked pixel settles the row; this leaves the inner loop and the scan goes on
                // with the next row.
                break;
            }
    return {first, last + 1};
}

// The same colours as the hex texts the test writes to the table: e61414 is (230, 20, 20), 1414e6
// (20, 20, 230), 00a000 (0, 160, 0) and 5a5a5a (90, 90, 90).
const QColor kSegmentRed(230, 20, 20), kSegmentBlue(20, 20, 230), kSegmentGreen(0, 160, 0), kSegmentPlain(90, 90, 90);

// The bundle's day colour table with T12 and T13 replaced, as the only file
// of a bundle the test points at while it runs.
class SegmentColours {
public:
    SegmentColours(const QString &t13)
    {
        // The table is looked up while the bundle path is still the old one; after setPath the
        // lookup would go to the temporary folder.
        QFile day(fnd::Bundle::resource("KXColorConfiger.plist"));
        EXPECT_TRUE(day.open(QIODevice::ReadOnly));
        QString table = QString::fromUtf8(day.readAll());
        replace(table, "T12", "5a5a5a");
        replace(table, "T13", t13);
        QFile copy(m_dir.path() + "/KXColorConfiger.plist");
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(table.toUtf8());
        // Closing writes out what the file still buffers, so that the reload below reads the whole
        // table.
        copy.close();
        m_saved = fnd::Bundle::path();
        fnd::Bundle::setPath(m_dir.path());
        // The engine is told to read its colours again once the path has changed.
        KXAppEngine::loadColorConfigDic();
    }
    ~SegmentColours()
    {
        // The old path comes back before the reload, so later tests get the bundle's own colours.
        // The temporary folder is a member and is removed after this body has run.
        fnd::Bundle::setPath(m_saved);
        KXAppEngine::loadColorConfigDic();
    }

private:
    // Edits the plist as text: finds the key's tag, then overwrites what lies between the next
    // pair of string tags.
    static void replace(QString &table, const QString &key, const QString &value)
    {
        const QString tag = "<key>" + key + "</key>";
        const qsizetype at = table.indexOf(tag);
        // A fatal assertion needs a function returning void and leaves this helper alone; the
        // constructor goes on.
        ASSERT_GE(at, 0) << key.toStdString();
        // 8 is the length of the opening tag, so from is the first character of the value.
        const qsizetype from = table.indexOf("<string>", at) + 8;
        const qsizetype to = table.indexOf("</string>", from);
        table.replace(from, to - from, value);
    }
    QTemporaryDir m_dir;
    QString m_saved;
};

class EditionSegmentItemTest : public ThemeFixture {
protected:
    // The item's title alone, drawn large enough to read its rows.
    QImage title(ui::View *item) const
    {
        auto *label = qobject_cast<ui::OutlineLabel *>(item->viewWithTag(EditionSegmentItem::LabelTag));
        EXPECT_NE(label, nullptr);
        // Without a label the empty image has no rows, and the colours taken from it are invalid.
        return label ? ui::test::render(label, 4) : QImage();
    }
    // Measures from the ink and not from the image's edges: ink on rows 10 to 49 gives a quarter
    // of 10, so rows 10 to 19 and 40 to 49 are averaged.
    static std::pair<QColor, QColor> topAndBottomInk(const QImage &image)
    {
        const auto [top, bottom] = inkRows(image);
        // At least one row, even for ink under four rows high.
        const int quarter = std::max(1, (bottom - top) / 4);
        return {inkColor(image, top, top + quarter), inkColor(image, bottom - quarter, bottom)};
    }
};

} // namespace

TEST_F(EditionSegmentItemTest, TheSelectedTitleIsPlainInOneColourAndAGradientOverTwo)
{
    const struct {
        const char *desc;
        QString t13;
        QColor top, bottom;
        bool gradient;
    } cases[] = {
        {"one colour: plain", "00a000", kSegmentGreen, kSegmentGreen, false},
        {"two colours: top to bottom", "e61414-1414e6", kSegmentRed, kSegmentBlue, true},
        {"three colours: the first to the last", "e61414-00a000-1414e6", kSegmentRed, kSegmentBlue, true},
    };
    for (const auto &c : cases) {
        // The colours must be in place before the item is built and live until the case ends;
        // being declared first, they are destroyed after the item.
        SegmentColours colours(c.t13);
        std::unique_ptr<ui::View> item(EditionSegmentItem::make(50, QStringLiteral("雷鸣"), "动态_标签按钮_未选中"));
        auto *label = qobject_cast<ui::OutlineLabel *>(item->viewWithTag(EditionSegmentItem::LabelTag));
        ASSERT_NE(label, nullptr);
        EditionSegmentItem::changeToState(item.get(), KXScrollSegmentItemStateSelected, "动态_标签按钮_未选中");
        EXPECT_EQ(label->hasGradient(), c.gradient) << c.desc;
        if (c.gradient) {
            EXPECT_EQ(label->gradientSpan(), (ui::OutlineLabel::GradientSpan{0.2, 0.8})) << c.desc;
            EXPECT_EQ(label->textColor(), QColor(Qt::white)) << c.desc;
        }
        const auto [top, bottom] = topAndBottomInk(title(item.get()));
        ASSERT_TRUE(top.isValid() && bottom.isValid()) << c.desc;
        // Red and blue lie 210 apart, so a limit of 70 allows for blending inside the quarter but
        // can't take one end for the other.
        EXPECT_LE(colorDistance(top, c.top), 70) << c.desc << ": top";
        EXPECT_LE(colorDistance(bottom, c.bottom), 70) << c.desc << ": bottom";

        // The same item is deselected, so a gradient left over from the selected state would show
        // here.
        EditionSegmentItem::changeToState(item.get(), KXScrollSegmentItemStateNormal, "动态_标签按钮_未选中");
        EXPECT_FALSE(label->hasGradient()) << c.desc << ": deselected";
        const auto [plainTop, plainBottom] = topAndBottomInk(title(item.get()));
        EXPECT_LE(colorDistance(plainTop, kSegmentPlain), 30) << c.desc << ": T12 when not selected";
        EXPECT_LE(colorDistance(plainBottom, kSegmentPlain), 30) << c.desc;
    }
}

TEST_F(EditionSegmentItemTest, EachStateShowsItsTabPicture)
{
    std::unique_ptr<ui::View> item(EditionSegmentItem::make(40, QStringLiteral("普通"), "攻略_标签按钮_未选中"));
    auto *image = qobject_cast<ui::ImageView *>(item->viewWithTag(EditionSegmentItem::ImageTag));
    ASSERT_NE(image, nullptr);
    const QImage unselected = ui::imageNamed("攻略_标签按钮_未选中").qimage();
    const QImage selected = ui::imageNamed(EditionSegmentItem::SelectedImage).qimage();
    ASSERT_FALSE(unselected.isNull() || selected.isNull()) << "the pictures are in the bundle";
    // If the two pictures were equal, the comparisons below would pass whatever the state.
    ASSERT_NE(unselected, selected);
    EXPECT_EQ(image->image().qimage(), unselected) << "built unselected";
    EditionSegmentItem::changeToState(item.get(), KXScrollSegmentItemStateSelected, "攻略_标签按钮_未选中");
    EXPECT_EQ(image->image().qimage(), selected);
    EditionSegmentItem::changeToState(item.get(), KXScrollSegmentItemStateNormal, "攻略_标签按钮_未选中");
    EXPECT_EQ(image->image().qimage(), unselected);
}
