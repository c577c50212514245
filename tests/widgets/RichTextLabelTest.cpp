#include "widgets/RichTextLabel.h"

#include "ui/text/Font.h"
#include "ui/testing/Rendering.h"

#include <gtest/gtest.h>

#include <QVariantList>

#include <functional>

namespace {

const QColor kText(20, 20, 20);
const QColor kHighlight(0, 0, 255);

ui::Image squareImage(const QColor &color, double side)
{
    return ui::Image::filled(color, {side, side});
}

// The colours of the drawn text, one letter per character: "t" text
// colour, "h" highlight colour, "?" anything else.
std::string colours(const ui::TextFrame &frame)
{
    std::string out;
    const ui::AttributedString &text = frame.text();
    for (int i = 0; i < text.length(); ++i) {
        const auto color = text.attributesAt(i).foregroundColor;
        out += color == kText ? 't' : color == kHighlight ? 'h' : '?';
    }
    return out;
}

bool isBlue(const QColor &c)
{
    return c.blue() > 150 && c.red() < 120 && c.green() < 120;
}

} // namespace

TEST(RichTextLabelTest, OnlyTheFirstOccurrenceOfTheHighlightTakesItsColour)
{
    struct Case {
        const char *desc;
        QString text;
        QString highlight;
        std::string expected;
    } const cases[] = {
        {"empty highlight never matches", "abcab", "", "ttttt"},
        {"first of two occurrences", "abcab", "ab", "hhttt"},
        {"in the middle", "xxabyy", "ab", "tthhtt"},
        {"at the end", "xxab", "ab", "tthh"},
        {"not in the text", "abc", "zz", "ttt"},
    };
    for (const Case &c : cases) {
        RichTextLabel label(ui::Rect(0, 0, 200, 40));
        label.setText(ui::AttributedString(c.text));
        label.setTextColor(kText);
        label.setHighlightString(c.highlight);
        label.setHighlightStringColor(kHighlight);
        EXPECT_EQ(colours(label.drawnTextFrame()), c.expected) << c.desc;
    }
}

TEST(RichTextLabelTest, TheLabelsFontAndBreakModeReplaceTheTextsWhileItsOtherAttributesStay)
{
    RichTextLabel label(ui::Rect(0, 0, 200, 40));
    EXPECT_EQ(label.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(label.textColor(), QColor(Qt::black));
    EXPECT_EQ(label.highlightStringColor(), QColor(Qt::yellow));
    EXPECT_EQ(label.linkBreakMode(), 4);
    EXPECT_DOUBLE_EQ(ui::Font::pointSize(label.font()), 14);
    label.setTextColor(QColor());
    EXPECT_EQ(label.textColor(), QColor(Qt::black)) << "no colour is black";

    ui::AttributedString text("linked", {.font = ui::Font::systemFont(30), .underline = ui::UnderlineStyle::Single});
    label.setText(text);
    label.setFont(ui::Font::systemFont(11));
    const ui::TextAttributes drawn = label.drawnTextFrame().text().attributesAt(2);
    EXPECT_DOUBLE_EQ(ui::Font::pointSize(*drawn.font), 11);
    EXPECT_EQ(drawn.underline, ui::UnderlineStyle::Single);
    EXPECT_EQ(drawn.paragraphStyle->lineBreakMode, ui::LineBreakMode::TruncateTail);
    EXPECT_DOUBLE_EQ(drawn.paragraphStyle->lineSpacing, 0);
    EXPECT_EQ(label.text(), text) << "the label's own text is left as set";
}

TEST(RichTextLabelTest, TextFlowsAroundTheStripThePicturesTakeInFrontOfTheFirstLine)
{
    RichTextLabel label(ui::Rect(0, 0, 150, 80));
    label.setLinkBreakMode(quint8(ui::LineBreakMode::WordWrap));
    label.setText(ui::AttributedString("one two three four five six seven eight nine ten eleven"));
    label.setImagesArray({squareImage(Qt::red, 30), squareImage(Qt::green, 30), ui::Image::filled(Qt::blue, {20, 10})});

    const ui::TextFrame frame = label.drawnTextFrame();
    ASSERT_GE(frame.lineCount(), 2);
    EXPECT_DOUBLE_EQ(frame.lines()[0].origin.x, 60) << "three pictures of a 14-point font take 60 points";
    EXPECT_DOUBLE_EQ(frame.lines()[1].origin.x, 0) << "below the strip the lines start at the edge";

    EXPECT_EQ(label.imageRect(0), ui::Rect(0, 2.5, 15, 15)) << "squareImage pictures are drawn one point larger";
    EXPECT_EQ(label.imageRect(1), ui::Rect(20, 2.5, 15, 15));
    EXPECT_EQ(label.imageRect(2), ui::Rect(40, 5, 20, 10)) << "others keep their size, standing on the line";
    EXPECT_EQ(label.imageRect(3), ui::Rect());

    const QImage image = ui::test::render(&label, 2);
    EXPECT_EQ(image.pixelColor(15, 20), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(55, 20), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(100, 25), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(15, 2), QColor(Qt::white)) << "white behind everything";

    label.setLinkBreakMode(quint8(ui::LineBreakMode::TruncateTail));
    EXPECT_EQ(label.drawnTextFrame().lineCount(), 1) << "a truncating mode keeps a paragraph to one line";
}

TEST(RichTextLabelTest, TheHighlightIsDrawnInItsColour)
{
    RichTextLabel label(ui::Rect(0, 0, 240, 30));
    label.setFont(ui::Font::boldSystemFont(20));
    label.setText(ui::AttributedString(QString::fromUtf8("普通 高亮 普通 高亮")));
    label.setHighlightString(QString::fromUtf8("高亮"));
    label.setHighlightStringColor(kHighlight);
    label.setTextColor(Qt::black);
    const QImage image = ui::test::render(&label, 2);
    const std::vector<ui::Rect> first = label.drawnTextFrame().rectsForRange({3, 2});
    const std::vector<ui::Rect> second = label.drawnTextFrame().rectsForRange({9, 2});
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    auto blueIn = [&](const ui::Rect &r) {
        int count = 0;
        for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x)
                count += isBlue(image.pixelColor(x, y));
        return count;
    };
    EXPECT_GT(blueIn(first[0]), 20) << "the first occurrence";
    EXPECT_EQ(blueIn(second[0]), 0) << "not the second";
}

TEST(RichTextLabelTest, TheMeasureWrapsByWordsWithFourPointsBetweenLines)
{
    const QFont font = ui::Font::systemFont(14);
    EXPECT_DOUBLE_EQ(RichTextLabel::labelHeightWithText(QVariant(), font, 200), 20) << "nothing is no lines";
    EXPECT_DOUBLE_EQ(RichTextLabel::labelHeightWithText(QVariant::fromValue(nullptr), font, 200), 20);
    EXPECT_DOUBLE_EQ(RichTextLabel::labelHeightWithText(QVariantList(), font, 200), 20);

    const double line = ui::Font::lineHeight(font);
    const double one = RichTextLabel::labelHeightWithText("word", font, 200);
    EXPECT_GE(one, line);
    EXPECT_LE(one, line + 3) << "one line and two points";
    const double two = RichTextLabel::labelHeightWithText("word\nword", font, 200);
    EXPECT_NEAR(two - one, line + 4, 1.01) << "a second line and the spacing";

    // A text that just fits one line needs a second once pictures stand in front.
    const QString fits = "abc abc abc";
    const double width = ui::TextFrame(ui::AttributedString(fits, {.font = font}), ui::Rect(0, 0, 1000, 100))
                             .lines()[0]
                             .width + 2;
    EXPECT_DOUBLE_EQ(RichTextLabel::labelHeightWithText(fits, font, qint64(width) + 1), one);
    EXPECT_GT(RichTextLabel::labelHeightWithText(fits, font, qint64(width) + 1, 2), one);
    EXPECT_GT(RichTextLabel::labelHeightWithText(42, font, 200), 20) << "any value measures as its text";
}

namespace {

const QString kKeptText = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa");

// Two lines of words after one picture, "beta" highlighted.
void keptLabelSetUp(RichTextLabel &label)
{
    label.setFrame(ui::Rect(0, 0, 160, 44));
    label.setLinkBreakMode(quint8(ui::LineBreakMode::WordWrap));
    label.setText(ui::AttributedString(kKeptText));
    label.setTextColor(kText);
    label.setHighlightString("beta");
    label.setHighlightStringColor(kHighlight);
    label.setImagesArray({squareImage(Qt::red, 14)});
}

// Copies of one laid-out frame share its lines; a copy held keeps them from
// being freed and their place taken by a new layout's.
bool sameLayout(const ui::TextFrame &a, const ui::TextFrame &b)
{
    return &a.lines() == &b.lines();
}

} // namespace

TEST(RichTextLabelTest, AfterEachChangeALabelDrawnBeforeDrawsWhatAFreshLabelDraws)
{
    struct Case {
        const char *desc;
        std::function<void(RichTextLabel &)> change;
    } const cases[] = {
        {"other text", [](RichTextLabel &l) { l.setText(ui::AttributedString("omega psi chi phi upsilon tau")); }},
        {"same words, underlined",
         [](RichTextLabel &l) {
             l.setText(ui::AttributedString(kKeptText, {.underline = ui::UnderlineStyle::Single}));
         }},
        {"larger font", [](RichTextLabel &l) { l.setFont(ui::Font::systemFont(18)); }},
        {"narrower", [](RichTextLabel &l) { l.setFrame(ui::Rect(0, 0, 110, 44)); }},
        {"room for one line only", [](RichTextLabel &l) { l.setFrame(ui::Rect(0, 0, 160, 22)); }},
        {"room for a third line", [](RichTextLabel &l) { l.setFrame(ui::Rect(0, 0, 160, 66)); }},
        {"truncating break mode", [](RichTextLabel &l) { l.setLinkBreakMode(quint8(ui::LineBreakMode::TruncateTail)); }},
        {"a second picture", [](RichTextLabel &l) { l.setImagesArray({squareImage(Qt::red, 14), squareImage(Qt::green, 14)}); }},
        {"no pictures", [](RichTextLabel &l) { l.setImagesArray({}); }},
        {"another picture in the same place", [](RichTextLabel &l) { l.setImagesArray({squareImage(Qt::green, 14)}); }},
        {"other highlight", [](RichTextLabel &l) { l.setHighlightString("gamma"); }},
        {"highlight removed", [](RichTextLabel &l) { l.setHighlightString(QString()); }},
        {"text colour", [](RichTextLabel &l) { l.setTextColor(QColor(200, 0, 0)); }},
        {"highlight colour", [](RichTextLabel &l) { l.setHighlightStringColor(QColor(0, 160, 0)); }},
    };
    for (const Case &c : cases) {
        RichTextLabel drawn;
        keptLabelSetUp(drawn);
        const QImage before = ui::test::render(&drawn, 2);
        ASSERT_TRUE(ui::test::render(&drawn, 2) == before) << c.desc << ": a second paint draws the same";
        c.change(drawn);
        const QImage after = ui::test::render(&drawn, 2);

        RichTextLabel fresh;
        keptLabelSetUp(fresh);
        c.change(fresh);
        EXPECT_FALSE(after == before) << c.desc << ": the change shows";
        EXPECT_TRUE(after == ui::test::render(&fresh, 2)) << c.desc << ": drawn as by a fresh label";
    }
}

TEST(RichTextLabelTest, TheLaidOutTextIsKeptWhileNothingItIsMadeFromChanges)
{
    struct Case {
        const char *desc;
        std::function<void(RichTextLabel &)> change;
        bool laidOutAgain;
    } const cases[] = {
        {"nothing", [](RichTextLabel &) {}, false},
        {"the same text again", [](RichTextLabel &l) { l.setText(ui::AttributedString(kKeptText)); }, false},
        {"the same font again", [](RichTextLabel &l) { l.setFont(l.font()); }, false},
        {"the same colours again",
         [](RichTextLabel &l) {
             l.setTextColor(kText);
             l.setHighlightStringColor(kHighlight);
             l.setHighlightString("beta");
         },
         false},
        {"other pictures, as many", [](RichTextLabel &l) { l.setImagesArray({squareImage(Qt::blue, 14)}); }, false},
        {"moved, same size", [](RichTextLabel &l) { l.setFrame(ui::Rect(30, 50, 160, 44)); }, false},
        {"other text", [](RichTextLabel &l) { l.setText(ui::AttributedString("omega")); }, true},
        {"taller", [](RichTextLabel &l) { l.setFrame(ui::Rect(0, 0, 160, 45)); }, true},
        {"one more picture",
         [](RichTextLabel &l) { l.setImagesArray({squareImage(Qt::blue, 14), squareImage(Qt::blue, 14)}); }, true},
    };
    for (const Case &c : cases) {
        RichTextLabel label;
        keptLabelSetUp(label);
        ui::test::render(&label, 2);
        const ui::TextFrame first = label.drawnTextFrame();
        c.change(label);
        ui::test::render(&label, 2);
        EXPECT_EQ(!sameLayout(label.drawnTextFrame(), first), c.laidOutAgain) << c.desc;
    }
}
