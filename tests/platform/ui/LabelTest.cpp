#include "TextTestSupport.h"

#include "ui/Screen.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/LabelFrameCache.h"
#include "ui/text/TextMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace ui;
using text_test::colorDistance;
using text_test::inkBounds;
using text_test::inkColor;

namespace {

const QString kSentence = QStringLiteral("Heroes gather at the river before the dragon fight begins");
const QChar kEllipsis(0x2026);

std::unique_ptr<Label> makeLabel(const Rect &frame, const QString &text, double fontSize = 14)
{
    auto label = std::make_unique<Label>(frame);
    label->setFont(Font::systemFont(fontSize));
    label->setText(text);
    return label;
}

double ceilToPixel(double v)
{
    return std::ceil(v * Screen::scale() - 1e-6) / Screen::scale();
}

bool isWordBoundary(const QString &full, int at)
{
    return at >= full.size() || full[at].isSpace() || (at > 0 && full[at - 1].isSpace());
}

} // namespace

TEST(LabelTest, LineBreakModesShowLeftOverTextWhereTheModeSays)
{
    struct Case {
        const char *desc;
        LineBreakMode mode;
        std::function<void(const QString &shown)> check;
    } cases[] = {
        {"tail: the start, then the ellipsis", LineBreakMode::TruncateTail,
         [](const QString &shown) {
             ASSERT_TRUE(shown.endsWith(kEllipsis)) << shown.toStdString();
             EXPECT_TRUE(kSentence.startsWith(shown.chopped(1))) << shown.toStdString();
             EXPECT_GE(shown.size(), 8);
         }},
        {"head: the ellipsis, then the end", LineBreakMode::TruncateHead,
         [](const QString &shown) {
             ASSERT_TRUE(shown.startsWith(kEllipsis)) << shown.toStdString();
             EXPECT_TRUE(kSentence.endsWith(shown.mid(1))) << shown.toStdString();
         }},
        {"middle: both ends around the ellipsis", LineBreakMode::TruncateMiddle,
         [](const QString &shown) {
             const qsizetype at = shown.indexOf(kEllipsis);
             ASSERT_GT(at, 2) << shown.toStdString();
             ASSERT_LT(at, shown.size() - 3) << shown.toStdString();
             EXPECT_TRUE(kSentence.startsWith(shown.left(at))) << shown.toStdString();
             EXPECT_TRUE(kSentence.endsWith(shown.mid(at + 1))) << shown.toStdString();
             EXPECT_LE(std::abs(int(at) - int(shown.size() - at - 1)), 6) << "about as much of each end";
         }},
        {"word wrap: whole words only, no ellipsis", LineBreakMode::WordWrap,
         [](const QString &shown) {
             EXPECT_FALSE(shown.contains(kEllipsis));
             EXPECT_TRUE(kSentence.startsWith(shown));
             EXPECT_TRUE(isWordBoundary(kSentence, int(shown.size()))) << shown.toStdString();
         }},
        {"char wrap: as many characters as fit", LineBreakMode::CharWrap,
         [](const QString &shown) {
             EXPECT_FALSE(shown.contains(kEllipsis));
             EXPECT_TRUE(kSentence.startsWith(shown));
         }},
    };
    for (const Case &c : cases) {
        auto label = makeLabel({0, 0, 150, 30}, kSentence);
        label->setLineBreakMode(c.mode);
        const TextFrame &frame = label->textFrame();
        ASSERT_EQ(frame.lineCount(), 1) << c.desc;
        EXPECT_TRUE(frame.isTruncated()) << c.desc;
        EXPECT_LE(frame.lines()[0].width, 150.01) << c.desc;
        {
            SCOPED_TRACE(c.desc);
            c.check(frame.lines()[0].text);
        }
    }
}

TEST(LabelTest, ClipModeDrawsTheWholeLineCutAtTheEdge)
{
    auto wide = makeLabel({0, 0, 600, 30}, kSentence);
    auto clipped = makeLabel({0, 0, 150, 30}, kSentence);
    clipped->setLineBreakMode(LineBreakMode::Clip);
    const TextFrameLine line = clipped->textFrame().lines().at(0);
    EXPECT_EQ(line.text, kSentence) << "the line is not shortened";
    EXPECT_GT(line.width, 150);
    // What is drawn is the left part of the full line.
    const QImage whole = test::render(wide.get()).copy(0, 0, 150, 30);
    const QImage cut = test::render(clipped.get());
    EXPECT_EQ(inkBounds(cut).right(), inkBounds(whole).right());
    EXPECT_GE(inkBounds(cut).right(), 145) << "ink reaches the edge";
}

TEST(LabelTest, MultiLineLabelsTruncateOnlyTheirLastLine)
{
    struct Case {
        const char *desc;
        int lines;
        double height;
        int expectedLines;
    } cases[] = {
        {"two lines asked", 2, 200, 2},
        {"unlimited lines in a frame three lines tall", 0, 3.5 * Font::lineHeight(Font::systemFont(14)), 3},
    };
    const QString text = kSentence + QStringLiteral("; ") + kSentence;
    for (const Case &c : cases) {
        auto label = makeLabel({0, 0, 120, c.height}, text);
        label->setNumberOfLines(c.lines);
        const auto &lines = label->textFrame().lines();
        ASSERT_EQ(int(lines.size()), c.expectedLines) << c.desc;
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_FALSE(lines[i].text.contains(kEllipsis)) << c.desc << ", line " << i;
        EXPECT_TRUE(lines.back().text.endsWith(kEllipsis)) << c.desc << ": " << lines.back().text.toStdString();
        EXPECT_LE(lines.back().width, 120.01) << c.desc;
    }
}

TEST(LabelTest, IntrinsicSizeIsTheMeasuredTextRoundedUpToPixels)
{
    struct Case {
        const char *desc;
        QString text;
        int lines;
        double preferredWidth;
    } cases[] = {
        {"one line of Latin", QStringLiteral("Ranked match"), 1, 0},
        {"one line of Chinese and emoji", QStringLiteral("排位赛 \U0001F525 开始"), 1, 0},
        {"a single line ignores the preferred width", kSentence, 1, 100},
        {"a multi-line label wraps at the preferred width", kSentence, 0, 100},
        {"three lines at most", kSentence + kSentence, 3, 90},
    };
    for (const Case &c : cases) {
        auto label = makeLabel({0, 0, 10, 10}, c.text, 15);
        label->setNumberOfLines(c.lines);
        label->setPreferredMaxLayoutWidth(c.preferredWidth);
        TextMeasureOptions options;
        options.numberOfLines = c.lines;
        options.lineBreakMode = label->lineBreakMode();
        const Size measured = TextMeasure::size(AttributedString(c.text, {.font = label->font()}),
                                                {c.lines == 1 ? 0 : c.preferredWidth, 0}, options);
        const Size intrinsic = label->intrinsicContentSize();
        EXPECT_DOUBLE_EQ(intrinsic.width, ceilToPixel(measured.width)) << c.desc;
        EXPECT_DOUBLE_EQ(intrinsic.height, ceilToPixel(measured.height)) << c.desc;
        EXPECT_GE(intrinsic.width, measured.width) << c.desc;
        EXPECT_LT(intrinsic.width - measured.width, 1.0 / Screen::scale()) << c.desc;
        if (c.lines != 1) {
            EXPECT_LE(intrinsic.width, c.preferredWidth) << c.desc;
        }
    }
}

TEST(LabelTest, ALabelSizedToItsIntrinsicSizeShowsItsWholeText)
{
    for (const QString &text : {QStringLiteral("Ranked match"), QStringLiteral("中路对线期间注意兵线位置"), kSentence}) {
        auto label = makeLabel({0, 0, 10, 10}, text, 15);
        const Size size = label->intrinsicContentSize();
        label->setFrame({0, 0, size.width, size.height});
        const TextFrame &frame = label->textFrame();
        ASSERT_EQ(frame.lineCount(), 1) << text.toStdString();
        EXPECT_FALSE(frame.isTruncated()) << text.toStdString();
        EXPECT_EQ(frame.lines()[0].text, text);
        label->setText(text + QStringLiteral(" more"));
        EXPECT_GT(label->intrinsicContentSize().width, size.width) << "a longer text asks for more room";
    }
    auto empty = makeLabel({0, 0, 10, 10}, QString());
    EXPECT_EQ(empty->intrinsicContentSize(), Size());
}

TEST(LabelTest, SizeToFitKeepsTheWidthOfAMultiLineLabelOnly)
{
    auto single = makeLabel({5, 5, 60, 10}, kSentence);
    single->sizeToFit();
    EXPECT_GT(single->frame().width(), 300) << "a single line takes its whole length";
    EXPECT_EQ(single->frame().origin, Point(5, 5));

    auto multi = makeLabel({5, 5, 120, 10}, kSentence);
    multi->setNumberOfLines(0);
    multi->sizeToFit();
    EXPECT_LE(multi->frame().width(), 120);
    EXPECT_GE(multi->textFrame().lineCount(), 3);
    EXPECT_FALSE(multi->textFrame().isTruncated()) << "the fitted height holds every line";
}

TEST(LabelTest, TextIsCentredVerticallyInTheBounds)
{
    auto inkMiddle = [](double height) {
        auto label = makeLabel({0, 0, 200, height}, QStringLiteral("中文标题"), 20);
        const QRect ink = inkBounds(test::render(label.get()));
        return (ink.top() + ink.bottom() + 1) / 2.0;
    };
    const double short_ = inkMiddle(60), tall = inkMiddle(200);
    EXPECT_NEAR(short_, 30, 2.5);
    EXPECT_NEAR(tall - short_, 70, 1.0) << "the text moves by half the extra height";
}

TEST(LabelTest, AdjustingTheFontSizeShrinksTheTextUntilItFits)
{
    auto plain = makeLabel({0, 0, 200, 30}, kSentence, 16);
    EXPECT_TRUE(plain->textFrame().isTruncated());

    auto shrinking = makeLabel({0, 0, 200, 30}, kSentence, 16);
    shrinking->setAdjustsFontSizeToFitWidth(true);
    shrinking->setMinimumScaleFactor(0.4);
    const TextFrame &fitted = shrinking->textFrame();
    EXPECT_FALSE(fitted.isTruncated());
    EXPECT_EQ(fitted.lines().at(0).text, kSentence);
    EXPECT_LE(fitted.lines().at(0).width, 200.01);
    EXPECT_LT(shrinking->actualScaleFactor(), 1.0);
    EXPECT_GE(shrinking->actualScaleFactor(), 0.4);
    EXPECT_LT(fitted.lines().at(0).ascent, plain->textFrame().lines().at(0).ascent);

    auto limited = makeLabel({0, 0, 200, 30}, kSentence, 16);
    limited->setAdjustsFontSizeToFitWidth(true);
    limited->setMinimumScaleFactor(0.9);
    EXPECT_DOUBLE_EQ(limited->actualScaleFactor(), 0.9) << "no further than the minimum";
    EXPECT_TRUE(limited->textFrame().lines().at(0).text.endsWith(kEllipsis)) << "then truncated";

    auto zero = makeLabel({0, 0, 200, 30}, kSentence, 16);
    zero->setAdjustsFontSizeToFitWidth(true);
    EXPECT_DOUBLE_EQ(zero->actualScaleFactor(), 1.0) << "a minimum of 0 keeps the size";
}

TEST(LabelTest, TextShadowIsTheGlyphsInItsColourAtItsOffset)
{
    auto label = makeLabel({0, 0, 200, 40}, QStringLiteral("中文"), 24);
    label->setTextColor(Qt::black);
    const QRect body = inkBounds(test::render(label.get()));
    label->setTextShadowColor(QColor(255, 0, 0));
    label->setTextShadowOffset({4, 3});
    const QImage image = test::render(label.get());
    // The shadow shows where the glyphs do not cover it: right of and below them.
    QRect red;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() > 200 && c.green() < 60)
                red = red.united(QRect(x, y, 1, 1));
        }
    ASSERT_FALSE(red.isEmpty());
    EXPECT_NEAR(red.right() - body.right(), 4, 1);
    EXPECT_NEAR(red.bottom() - body.bottom(), 3, 1);
}

TEST(LabelTest, HighlightedLabelsDrawEveryRunInTheHighlightedColour)
{
    AttributedString text(QStringLiteral("红色"), {.foregroundColor = QColor(255, 0, 0)});
    text.append(QStringLiteral("默认"));
    auto label = std::make_unique<Label>(Rect(0, 0, 200, 40));
    label->setFont(Font::boldSystemFont(24));
    label->setTextColor(QColor(0, 0, 255));
    label->setAttributedText(text);
    const QColor green(0, 180, 0);
    label->setHighlightedTextColor(green);

    auto colourOf = [&](int from) {
        const Rect r = label->textFrame().rectsForRange({from, 2}).at(0).offsetBy(label->textOrigin());
        return inkColor(test::render(label.get()), r.toQRectF().toAlignedRect());
    };
    EXPECT_LE(colorDistance(colourOf(0), QColor(255, 0, 0)), 40) << "a run keeps its own colour";
    EXPECT_LE(colorDistance(colourOf(2), QColor(0, 0, 255)), 40) << "a run without one takes the label's";
    label->setHighlighted(true);
    EXPECT_LE(colorDistance(colourOf(0), green), 40);
    EXPECT_LE(colorDistance(colourOf(2), green), 40);
    label->setHighlighted(false);
    EXPECT_LE(colorDistance(colourOf(0), QColor(255, 0, 0)), 40) << "back to its own colours";
}

TEST(LabelTest, LabelFontAndColourApplyToTheWholeAttributedText)
{
    AttributedString text(QStringLiteral("中文"), {.font = Font::systemFont(10), .foregroundColor = QColor(Qt::red)});
    text.append(QStringLiteral("中文"));
    auto label = std::make_unique<Label>(Rect(0, 0, 300, 60));
    label->setFont(Font::systemFont(20));
    label->setAttributedText(text);
    auto width = [&](int from) { return label->textFrame().rectsForRange({from, 2}).at(0).width(); };
    EXPECT_NEAR(width(0), 20, 0.5) << "the run keeps its own font";
    EXPECT_NEAR(width(2), 40, 0.5) << "the run without one takes the label's";
    label->setFont(Font::systemFont(30));
    EXPECT_NEAR(width(0), 60, 0.5) << "a font set afterwards applies to the whole text";
    EXPECT_NEAR(width(2), 60, 0.5);
    label->setTextColor(Qt::blue);
    EXPECT_FALSE(label->attributedText().attributesAt(0).foregroundColor.has_value());
}

// Setting the characters a label already shows as plain text must still
// drop the attributes they had; only the very same plain text changes nothing.
TEST(LabelTest, PlainTextOfTheCharactersShownDropsTheirAttributes)
{
    const QString chars = QStringLiteral("绝杀");
    AttributedString wholeRed(chars, {.foregroundColor = QColor(Qt::red)});
    AttributedString halfRed(chars.left(1), {.foregroundColor = QColor(Qt::red)});
    halfRed.append(chars.mid(1));
    AttributedString plain(chars);
    for (const AttributedString &shown : {wholeRed, halfRed, plain}) {
        auto label = makeLabel(Rect(0, 0, 100, 30), QString(), 20);
        label->setTextColor(Qt::blue);
        label->setAttributedText(AttributedString(shown));
        ASSERT_EQ(label->attributedText(), shown);
        label->setText(chars);
        EXPECT_EQ(label->attributedText(), plain) << shown.runs().size() << " runs";
        const QImage drawn = test::render(label.get());
        EXPECT_LE(colorDistance(inkColor(drawn, drawn.rect()), QColor(Qt::blue)), 40) << shown.runs().size() << " runs";
    }
}

TEST(LabelTest, ALabelInsideAnotherViewDrawsAtItsFrameAndTakesNoTouches)
{
    View parent(Rect(0, 0, 300, 100));
    parent.setBackgroundColor(Qt::white);
    auto *label = new Label(Rect(150, 50, 140, 40));
    label->setText(QStringLiteral("标题"));
    label->setTextAlignment(TextAlignment::Right);
    parent.addSubview(label);
    const QImage image = test::render(&parent);
    QRect dark;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                dark = dark.united(QRect(x, y, 1, 1));
    ASSERT_FALSE(dark.isEmpty());
    EXPECT_TRUE(QRect(150, 50, 140, 40).contains(dark));
    EXPECT_GE(dark.right(), 285) << "right-aligned";
    EXPECT_EQ(label->accessibleText(), QStringLiteral("标题"));
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(parent.hitTest({200, 70}), &parent) << "a tap on the label reaches its superview";
}

TEST(LabelTest, ASingleLineLabelEndsALineBreakWithAnEllipsis)
{
    auto label = makeLabel({0, 0, 300, 30}, QStringLiteral("第一行\n第二行"));
    const TextFrame &frame = label->textFrame();
    ASSERT_EQ(frame.lineCount(), 1);
    EXPECT_EQ(frame.lines()[0].text, QStringLiteral("第一行") + kEllipsis) << "the ellipsis says more follows";
    EXPECT_TRUE(frame.isTruncated());
    label->setNumberOfLines(0);
    label->setFrame({0, 0, 300, 100});
    EXPECT_EQ(label->textFrame().lineCount(), 2);
    EXPECT_FALSE(label->textFrame().isTruncated());
}

// Labels share laid-out texts; one must never be handed a layout made for
// other inputs.
TEST(LabelTest, LabelsOfEqualTextShareALayoutAndDifferentOnesNever)
{
    LabelFrameCache::clear();
    auto first = makeLabel(Rect(0, 0, 200, 40), QStringLiteral("Mid lane"), 20);
    auto second = makeLabel(Rect(0, 0, 200, 40), QStringLiteral("Mid lane"), 20);
    first->textFrame();
    const int kept = LabelFrameCache::size();
    EXPECT_EQ(second->textFrame().lineCount(), 1);
    EXPECT_EQ(LabelFrameCache::size(), kept) << "the second label finds the first one's layout";

    const QColor red(220, 0, 0), blue(0, 0, 220);
    first->setTextColor(red);
    second->setTextColor(blue);
    const Rect ink = first->textFrame().usedRect().offsetBy(first->textOrigin());
    EXPECT_LE(colorDistance(inkColor(test::render(first.get()), ink.toQRectF().toAlignedRect()), red), 40);
    EXPECT_LE(colorDistance(inkColor(test::render(second.get()), ink.toQRectF().toAlignedRect()), blue), 40);

    struct Case {
        const char *what;
        std::function<void(Label &)> change;
    };
    const Case cases[] = {
        {"text", [](Label &l) { l.setText(QStringLiteral("Mid lane!")); }},
        {"font", [](Label &l) { l.setFont(Font::boldSystemFont(20)); }},
        {"width", [](Label &l) { l.setFrame(Rect(0, 0, 40, 40)); }},
        {"lines", [](Label &l) {
             l.setFrame(Rect(0, 0, 40, 80));
             l.setNumberOfLines(0);
         }},
        {"break mode", [](Label &l) {
             l.setFrame(Rect(0, 0, 40, 40));
             l.setLineBreakMode(LineBreakMode::TruncateHead);
         }},
    };
    for (const Case &c : cases) {
        auto changed = makeLabel(Rect(0, 0, 200, 40), QStringLiteral("Mid lane"), 20);
        c.change(*changed);
        auto fresh = std::make_unique<Label>(changed->frame());
        fresh->setFont(changed->font());
        fresh->setNumberOfLines(changed->numberOfLines());
        fresh->setLineBreakMode(changed->lineBreakMode());
        fresh->setText(changed->text());
        LabelFrameCache::clear();
        const TextFrame expected = fresh->textFrame();
        auto shared = makeLabel(Rect(0, 0, 200, 40), QStringLiteral("Mid lane"), 20);
        shared->textFrame();
        c.change(*shared);
        ASSERT_EQ(shared->textFrame().lineCount(), expected.lineCount()) << c.what;
        for (int i = 0; i < expected.lineCount(); ++i) {
            EXPECT_EQ(shared->textFrame().lines()[size_t(i)].text, expected.lines()[size_t(i)].text) << c.what;
            EXPECT_NEAR(shared->textFrame().lines()[size_t(i)].width, expected.lines()[size_t(i)].width, 1e-6)
                << c.what;
        }
    }
}

TEST(LabelTest, ASharedLayoutKeepsTheFontFittingOfItsLabel)
{
    LabelFrameCache::clear();
    auto plain = makeLabel(Rect(0, 0, 80, 30), kSentence, 20);
    EXPECT_TRUE(plain->textFrame().isTruncated());
    EXPECT_EQ(plain->actualScaleFactor(), 1.0);
    auto fitting = makeLabel(Rect(0, 0, 80, 30), kSentence, 20);
    fitting->setAdjustsFontSizeToFitWidth(true);
    fitting->setMinimumScaleFactor(0.5);
    EXPECT_EQ(fitting->actualScaleFactor(), 0.5) << "not the unfitted label's layout";
    auto again = makeLabel(Rect(0, 0, 80, 30), kSentence, 20);
    again->setAdjustsFontSizeToFitWidth(true);
    again->setMinimumScaleFactor(0.5);
    EXPECT_EQ(again->actualScaleFactor(), 0.5) << "a shared layout brings its factor";
    EXPECT_EQ(again->textFrame().lines().at(0).text, fitting->textFrame().lines().at(0).text);
}

TEST(LabelTest, TheSharedLayoutsStayWithinTheirBound)
{
    LabelFrameCache::clear();
    auto label = makeLabel(Rect(0, 0, 200, 40), QString());
    for (int i = 0; i < LabelFrameCache::capacity() + 10; ++i) {
        label->setText(QString::number(i));
        EXPECT_EQ(label->textFrame().lines().at(0).text, QString::number(i));
        ASSERT_LE(LabelFrameCache::size(), LabelFrameCache::capacity());
    }
    label->setText(QStringLiteral("0"));
    EXPECT_EQ(label->textFrame().lines().at(0).text, QStringLiteral("0"));
}

// A marked text stands for the attributed text it names: the same runs, the
// same changes when the label's font, colour or alignment are set after it,
// and the same drawing.
TEST(LabelTest, AMarkedTextIsTheAttributedTextOfItsRange)
{
    const QString text = QStringLiteral("绝杀集锦 pentakill");
    const TextAttributes plain{.font = Font::systemFont(18), .foregroundColor = QColor(0, 0, 255)};
    const TextAttributes mark{.font = Font::systemFont(18),
                              .foregroundColor = QColor(255, 0, 0),
                              .paragraphStyle = ParagraphStyle{.alignment = TextAlignment::Left}};
    struct Case {
        const char *desc;
        TextRange range;
    };
    const Case cases[] = {{"inside", {5, 5}}, {"at the start", {0, 2}}, {"past the end", {10, 40}},
                          {"empty", {4, 0}},  {"past the text", {30, 2}}};
    for (const Case &c : cases) {
        Label marked(Rect(0, 0, 300, 30)), attributed(Rect(0, 0, 300, 30));
        marked.setMarkedText(text, plain, c.range, mark);
        AttributedString reference(text, plain);
        reference.setAttributes(mark, c.range);
        attributed.setAttributedText(reference);
        EXPECT_EQ(marked.attributedText(), attributed.attributedText()) << c.desc;
        EXPECT_EQ(marked.text(), text) << c.desc;
        const std::vector<std::function<void(Label &)>> changes = {
            [](Label &l) { l.setTextAlignment(TextAlignment::Center); },
            [](Label &l) { l.setTextColor(QColor(0, 160, 0)); },
            [](Label &l) { l.setFont(Font::systemFont(12)); },
        };
        for (size_t i = 0; i < changes.size(); ++i) {
            changes[i](marked);
            changes[i](attributed);
            EXPECT_EQ(marked.attributedText(), attributed.attributedText()) << c.desc << ", change " << i;
        }
        EXPECT_EQ(test::render(&marked), test::render(&attributed)) << c.desc;
    }
}

// Each new text replaces what was drawn and measured, whichever form it
// comes in.
TEST(LabelTest, MarkedAndPlainTextsFollowEachOtherOnALaidOutLabel)
{
    const QColor blue(0, 0, 255), red(255, 0, 0);
    const TextAttributes plain{.font = Font::boldSystemFont(24), .foregroundColor = blue};
    const TextAttributes mark{.font = Font::boldSystemFont(24), .foregroundColor = red};
    auto label = makeLabel(Rect(0, 0, 240, 40), QString(), 24);
    label->setTextColor(QColor(0, 160, 0));
    auto colourOf = [&](int from) {
        const Rect r = label->textFrame().rectsForRange({from, 2}).at(0).offsetBy(label->textOrigin());
        return inkColor(test::render(label.get()), r.toQRectF().toAlignedRect());
    };
    label->setMarkedText(QStringLiteral("绝杀集锦"), plain, {0, 2}, mark);
    EXPECT_LE(colorDistance(colourOf(0), red), 40);
    EXPECT_LE(colorDistance(colourOf(2), blue), 40);
    label->setMarkedText(QStringLiteral("绝杀集锦"), plain, {2, 2}, mark);
    EXPECT_LE(colorDistance(colourOf(0), blue), 40) << "the mark moved";
    EXPECT_LE(colorDistance(colourOf(2), red), 40);
    EXPECT_EQ(label->textFrame().text().string(), QStringLiteral("绝杀集锦"));
    label->setText(QStringLiteral("绝杀集锦"));
    EXPECT_EQ(label->attributedText(), AttributedString(QStringLiteral("绝杀集锦")));
    EXPECT_LE(colorDistance(colourOf(0), QColor(0, 160, 0)), 40) << "plain again: the label's colour";
    EXPECT_LE(colorDistance(colourOf(2), QColor(0, 160, 0)), 40);
    label->setMarkedText(QStringLiteral("团战时刻"), plain, {0, 4}, mark);
    EXPECT_EQ(label->textFrame().text().string(), QStringLiteral("团战时刻"));
    EXPECT_LE(colorDistance(colourOf(2), red), 40);
    Label reference;
    reference.setAttributedText(AttributedString(QStringLiteral("团战时刻"), mark));
    EXPECT_EQ(label->intrinsicContentSize(), reference.intrinsicContentSize());
}
