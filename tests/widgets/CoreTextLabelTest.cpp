#include "widgets/CoreTextLabel/CoreTextLabel.h"

#include "../core/LogCapture.h"

#include "foundation/ClassRegistry.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Each run kind in a look of its own, so a run's font and colour name it.
const QColor kCoreTextPlain(Qt::black);
const QColor kCoreTextBold(200, 0, 0);
const QColor kCoreTextItalic(0, 150, 0);
const QColor kCoreTextBoldItalic(0, 0, 200);
const QColor kCoreTextLinkColor(180, 0, 180);
const QString kCoreTextUrl = QStringLiteral("http://127.0.0.1/go");

class CoreTextLabelTest : public ::testing::Test {
protected:
    CoreTextLabelTest() { window.makeKeyAndVisible(); }
    ~CoreTextLabelTest() override { ui::View::deleteUnclaimedViews(); }

    // A label on the window, each run kind in its own look.
    CoreTextLabel *styledLabel(const ui::Rect &frame = ui::Rect(0, 0, 300, 200))
    {
        auto *label = new CoreTextLabel(frame);
        label->setFont(ui::Font::systemFont(16));
        label->setBoldFont(ui::Font::boldSystemFont(17));
        label->setItalicFont(ui::Font::italicSystemFont(18));
        label->setBoldItalicFont(ui::Font::boldSystemFont(19));
        label->setLinkFont(ui::Font::systemFont(20));
        label->setTextColor(kCoreTextPlain);
        label->setBoldTextColor(kCoreTextBold);
        label->setItalicTextColor(kCoreTextItalic);
        label->setBoldItalicTextColor(kCoreTextBoldItalic);
        label->setLinkTextColor(kCoreTextLinkColor);
        window.addSubview(label);
        return label;
    }

    // One letter per character: p plain, b bold, i italic, x bold-italic, l link.
    static std::string runKinds(const CoreTextLabel &label)
    {
        std::string out;
        const ui::AttributedString &text = *label.string();
        for (int i = 0; i < text.length(); ++i) {
            const ui::TextAttributes a = text.attributesAt(i);
            const QColor color = a.foregroundColor.value_or(QColor());
            const QFont font = a.font.value_or(QFont());
            auto is = [&](const QColor &c, const QFont &f) { return color == c && font == f; };
            out += is(kCoreTextPlain, label.font())                  ? 'p'
                   : is(kCoreTextBold, label.boldFont())             ? 'b'
                   : is(kCoreTextItalic, label.italicFont())         ? 'i'
                   : is(kCoreTextBoldItalic, label.boldItalicFont()) ? 'x'
                   : is(kCoreTextLinkColor, label.linkFont())        ? 'l'
                                                                     : '?';
        }
        return out;
    }

    // The middle of the first line box showing `range`.
    static ui::Point pointOn(const CoreTextLabel &label, ui::TextRange range)
    {
        const ui::TextFrame frame = label.framesetter()->frame(label.bounds());
        const std::vector<ui::Rect> rects = frame.rectsForRange(range);
        return rects.empty() ? ui::Point(-1, -1) : rects.front().center();
    }

    ui::HostWindow host;
    ui::Window window{&host};
};

bool coreTextInk(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y).alpha() > 100;
}

int coreTextInkCount(const QImage &image, int x0, int x1)
{
    int count = 0;
    for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
        for (int y = 0; y < image.height(); ++y)
            count += coreTextInk(image, x, y);
    return count;
}

} // namespace

TEST_F(CoreTextLabelTest, HtmlBecomesTextWithItsBreaksFontsColoursAndLinks)
{
    struct Case {
        const char *desc;
        QString html;
        QString text;
        std::string kinds;
        int links;
    };
    const Case cases[] = {
        {"two paragraphs: two line feeds", QStringLiteral("<p>one</p>\n <p>two</p>"), QStringLiteral("one\n\ntwo"),
         "pppppppp", 0},
        {"a division after text", QStringLiteral("one<div>two</div>"), QStringLiteral("one\n\ntwo"), "pppppppp", 0},
        {"br: one line feed, blanks after it dropped", QStringLiteral("a<br/>  b"), QStringLiteral("a\nb"), "ppp", 0},
        {"span: only the word", QStringLiteral("<span class=\"x\">word</span>"), QStringLiteral("word"), "pppp", 0},
        {"whitespace runs: one blank", QStringLiteral("a \t\n  b"), QStringLiteral("a b"), "ppp", 0},
        {"b then i", QStringLiteral("<b>bold</b> <i>it</i>"), QStringLiteral("bold it"), "bbbbpii", 0},
        {"strong and em", QStringLiteral("<strong>s</strong><em>e</em>"), QStringLiteral("se"), "bi", 0},
        {"i inside b: bold-italic", QStringLiteral("<b>x <i>y</i></b>"), QStringLiteral("x y"), "bbx", 0},
        {"b inside i: bold-italic", QStringLiteral("<i>x<b>y</b></i>"), QStringLiteral("xy"), "ix", 0},
        {"a link", QStringLiteral("see <a href=\"%1\">go</a>").arg(kCoreTextUrl), QStringLiteral("see go"),
         "ppppll", 1},
        {"entities decoded before the markup is read", QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot;"),
         QStringLiteral("x & \"q\""), "bpppppp", 0},
    };
    for (const Case &c : cases) {
        CoreTextLabel *label = styledLabel();
        label->setHtml(c.html);
        EXPECT_EQ(label->html(), c.html) << c.desc;
        ASSERT_TRUE(label->string()) << c.desc;
        EXPECT_EQ(label->string()->string(), c.text) << c.desc;
        EXPECT_EQ(runKinds(*label), c.kinds) << c.desc;
        ASSERT_EQ(int(label->linkArray().size()), c.links) << c.desc;
        if (c.links == 1) {
            EXPECT_EQ(label->linkArray()[0], (CoreTextLink{{4, 2}, QUrl(kCoreTextUrl)})) << c.desc;
            EXPECT_EQ(label->linkAtCharacterIndex(5), label->linkArray()[0]) << c.desc;
            EXPECT_FALSE(label->linkAtCharacterIndex(3)) << c.desc;
        }
    }
}

TEST_F(CoreTextLabelTest, AnImgTagStopsTheRenderingWithItsTagsLeftAsText)
{
    LogCapture log;
    CoreTextLabel *label = styledLabel();
    label->setHtml(QStringLiteral("<b>one</b> 5%2 <img src=\"p.png\"/> <b>two</b>"));
    const QString left = QStringLiteral("one 5%2 <img src=\"p.png\"/> <b>two</b>");
    EXPECT_EQ(label->string()->string(), left);
    EXPECT_EQ(runKinds(*label).substr(0, 4), "bbbp") << "what came before the picture is rendered";
    EXPECT_EQ(runKinds(*label).back(), 'p') << "the bold after it stays markup";
    EXPECT_TRUE(log.all().contains(
        QStringLiteral("NOT found: regString:<img[^>]*>(.*?)</img> match(-1,0) ") + left))
        << log.all().toStdString();
}

TEST_F(CoreTextLabelTest, LinksKeepTheirRangesInTheFinalText)
{
    const QUrl go(QStringLiteral("app:go"));
    struct Case {
        const char *desc;
        QString html;
        QString text;
        ui::TextRange range;
        std::string kinds;
    } const cases[] = {
        {"a link inside a bold element", QStringLiteral("ab <b>cd <a href=\"app:go\">go</a></b> <b>e</b>"),
         QStringLiteral("ab cd go e"), {6, 2}, "pppbbbllpb"},
        {"a link whose text held two elements", QStringLiteral("<a href=\"app:go\">go <i>y</i> <i>z</i></a> tail"),
         QStringLiteral("go y z tail"), {0, 6}, "lllllippppp"},
    };
    for (const Case &c : cases) {
        CoreTextLabel *label = styledLabel();
        label->setHtml(c.html);
        EXPECT_EQ(label->string()->string(), c.text) << c.desc;
        ASSERT_EQ(label->linkArray().size(), 1u) << c.desc;
        EXPECT_EQ(label->linkArray()[0], (CoreTextLink{c.range, go})) << c.desc;
        EXPECT_EQ(runKinds(*label), c.kinds) << c.desc;
    }
}

TEST_F(CoreTextLabelTest, ANewTextOrHtmlDropsTheLinksOfTheOneBefore)
{
    CoreTextLabel *label = styledLabel();
    int pressed = 0;
    label->setLinkPressedBlock([&](const CoreTextLink &) { ++pressed; });
    label->setHtml(QStringLiteral("<a href=\"%1\">go</a> and more").arg(kCoreTextUrl));
    ASSERT_EQ(label->linkArray().size(), 1u);

    label->setText(QStringLiteral("plain words only"));
    EXPECT_TRUE(label->linkArray().empty());
    EXPECT_FALSE(label->linkAtCharacterIndex(0));
    ui::test::tap(label, pointOn(*label, {0, 2}));
    EXPECT_EQ(pressed, 0) << "the old link's range answers no tap on the new text";

    label->setHtml(QStringLiteral("<a href=\"%1\">go</a> and more").arg(kCoreTextUrl));
    label->setHtml(QStringLiteral("no <a href=\"http://127.0.0.1/b\">b</a>"));
    ASSERT_EQ(label->linkArray().size(), 1u);
    EXPECT_EQ(label->linkArray()[0], (CoreTextLink{{3, 1}, QUrl(QStringLiteral("http://127.0.0.1/b"))}));
}

TEST_F(CoreTextLabelTest, ATapOnALinkCallsTheBlockAndANullBlockKeepsIt)
{
    CoreTextLabel *label = styledLabel();
    label->setHtml(QStringLiteral("<a href=\"%1\">go</a> and some plain words").arg(kCoreTextUrl));
    std::vector<CoreTextLink> pressed;
    label->setLinkPressedBlock([&](const CoreTextLink &link) { pressed.push_back(link); });
    label->setLinkPressedBlock(nullptr);
    const ui::Point onGo = pointOn(*label, {0, 2});
    const ui::Point onPlain = pointOn(*label, {10, 4});

    ui::test::tap(label, onGo);
    ASSERT_EQ(pressed.size(), 1u) << "the first block is still there";
    EXPECT_EQ(pressed[0], (CoreTextLink{{0, 2}, QUrl(kCoreTextUrl)}));
    EXPECT_EQ(label->activeLink(), pressed[0]) << "kept until the next touch begins";

    ui::test::tap(label, onPlain);
    EXPECT_EQ(pressed.size(), 1u) << "plain words";
    EXPECT_FALSE(label->activeLink());

    ui::test::press(label, onGo);
    ui::test::moveTo(label, onPlain);
    ui::test::release(label, onPlain);
    EXPECT_EQ(pressed.size(), 1u) << "a touch that leaves the link";
}

TEST_F(CoreTextLabelTest, AddedLinksNeedAValidAddressAndARangeInsideTheText)
{
    struct Case {
        const char *desc;
        QString url;
        ui::TextRange range;
        bool kept;
    } const cases[] = {
        {"inside", kCoreTextUrl, {0, 5}, true},
        {"to the end", kCoreTextUrl, {6, 5}, true},
        {"past the end", kCoreTextUrl, {6, 6}, false},
        {"starting at the end", kCoreTextUrl, {11, 0}, false},
        {"negative start", kCoreTextUrl, {-1, 2}, false},
        {"no address", QString(), {0, 5}, false},
        {"not an address", QStringLiteral("a b c"), {0, 5}, false},
    };
    for (const Case &c : cases) {
        CoreTextLabel *label = styledLabel();
        label->setText(QStringLiteral("hello world"));
        label->addLink(QUrl(c.url, QUrl::StrictMode), c.range);
        EXPECT_EQ(label->linkArray().size(), c.kept ? 1u : 0u) << c.desc;
        if (c.kept) {
            EXPECT_EQ(label->string()->attributesAt(c.range.location).foregroundColor, kCoreTextLinkColor) << c.desc;
        }
    }
    CoreTextLabel *label = styledLabel();
    label->setText(QStringLiteral("hello world"));
    label->addLink(QUrl(QStringLiteral("http://127.0.0.1/old")), {0, 8});
    label->addLink(QUrl(QStringLiteral("http://127.0.0.1/new")), {4, 4});
    EXPECT_EQ(label->linkAtCharacterIndex(5)->url.path(), QStringLiteral("/new")) << "the newest wins";
    EXPECT_EQ(label->linkAtCharacterIndex(2)->url.path(), QStringLiteral("/old"));
    EXPECT_FALSE(label->linkAtCharacterIndex(8));
}

TEST_F(CoreTextLabelTest, ALineCountCutsTheMeasureAndMarksTheTextTruncated)
{
    CoreTextLabel *twoLines = styledLabel();
    twoLines->setText(QStringLiteral("one\ntwo"));
    const ui::Size two = twoLines->sizeThatFits({300, 1000});

    struct Case {
        quint64 lines;
        bool truncated;
        bool measuresTwo;
    } const cases[] = {{0, false, false}, {2, true, true}, {4, false, false}, {5, false, false}};
    for (const Case &c : cases) {
        CoreTextLabel *label = styledLabel();
        label->setText(QStringLiteral("one\ntwo\nthree\nfour"));
        label->setNumberOfLines(c.lines);
        const ui::Size size = label->sizeThatFits({300, 1000});
        EXPECT_EQ(label->textIsTruncated(), c.truncated) << c.lines;
        if (c.measuresTwo) {
            EXPECT_EQ(size, two) << c.lines;
        } else {
            const double line = ui::Font::lineHeight(label->font());
            EXPECT_NEAR(size.height, 4 * line, 2) << c.lines;
            EXPECT_GT(size.width, two.width) << c.lines << ": \"three\" is the widest";
        }
    }
    const double line = ui::Font::lineHeight(twoLines->font());
    EXPECT_NEAR(two.height, 2 * line, 2);
    EXPECT_EQ(twoLines->sizeThatFits({300, 10}), ui::Size()) << "not one line fits";

    CoreTextLabel *empty = styledLabel();
    EXPECT_EQ(empty->sizeThatFits({300, 100}), ui::Size()) << "no string";
    empty->setText(QString());
    EXPECT_EQ(empty->sizeThatFits({300, 100}), ui::Size()) << "an empty string";
    empty->setText(QStringLiteral("x"));
    EXPECT_EQ(empty->sizeThatFits({0, 0}), ui::Size()) << "no room";

    CoreTextLabel *fitted = styledLabel(ui::Rect(10, 20, 300, 5));
    fitted->setText(QStringLiteral("one\ntwo"));
    fitted->sizeToFit();
    EXPECT_EQ(fitted->frame(), ui::Rect(10, 20, two.width, two.height)) << "measured at the width, not the height";
}

TEST_F(CoreTextLabelTest, ColumnsSplitTheWidthAndTakeTheMarginFromTwoOn)
{
    struct Case {
        quint64 columns;
        double width;
        double margin;
        QStringList frames;
    } const cases[] = {
        {0, 200, 5, {QStringLiteral("{{0, 0}, {200, 50}}")}},
        {1, 200, 5, {QStringLiteral("{{0, 0}, {200, 50}}")}},
        {2, 200, 5, {QStringLiteral("{{5, 0}, {90, 50}}"), QStringLiteral("{{105, 0}, {90, 50}}")}},
        {3, 300, 0,
         {QStringLiteral("{{0, 0}, {100, 50}}"), QStringLiteral("{{100, 0}, {100, 50}}"),
          QStringLiteral("{{200, 0}, {100, 50}}")}},
    };
    for (const Case &c : cases) {
        CoreTextLabel *label = styledLabel(ui::Rect(0, 0, c.width, 50));
        label->setNumberOfColumns(c.columns);
        label->setColumnMargin(c.margin);
        EXPECT_EQ(label->columnFrames(), c.frames) << c.columns;
        const std::vector<QPainterPath> paths = label->columnPaths();
        ASSERT_EQ(qsizetype(paths.size()), c.frames.size()) << c.columns;
        if (c.columns == 2) {
            EXPECT_EQ(paths[0].boundingRect(), QRectF(5, 0, 90, 50));
            EXPECT_EQ(paths[1].boundingRect(), QRectF(105, 0, 90, 50));
        }
    }
}

TEST_F(CoreTextLabelTest, TextThatFitsTheFirstOfTwoColumnsIsDrawnThereWhole)
{
    CoreTextLabel *label = styledLabel(ui::Rect(0, 0, 200, 120));
    label->setNumberOfColumns(2);
    label->setColumnMargin(5);
    label->setText(QStringLiteral("short words in the first column"));
    const QImage drawn = ui::test::render(label);

    QImage expected(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        ui::TextFrame(*label->string(), ui::Rect(5, 0, 90, 120)).draw(painter);
    }
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            differing += coreTextInk(drawn, x, y) != coreTextInk(expected, x, y);
    EXPECT_GT(coreTextInkCount(drawn, 0, 100), 100) << "the first column shows the text";
    EXPECT_EQ(differing, 0) << "every line of the first column drawn as laid out, none shortened";
    EXPECT_EQ(coreTextInkCount(drawn, 100, 200), 0) << "the second column draws nothing";
    EXPECT_FALSE(label->textIsTruncated()) << "the last column had no line";
}

TEST_F(CoreTextLabelTest, TextThatDoesNotFitEndsInAnEllipsisWhenDrawn)
{
    struct Case {
        const char *desc;
        QString text;
        bool ellipsis;
    } const cases[] = {
        {"fits", QStringLiteral("MMM"), false},
        {"too long for the one line", QString(40, QLatin1Char('M')), true},
        // The last line shows the rest of the text, paragraphs and all.
        {"a second paragraph left over", QStringLiteral("MMM\n") + QString(30, QLatin1Char('M')), true},
    };
    for (const Case &c : cases) {
        CoreTextLabel *label = styledLabel(ui::Rect(0, 0, 160, 24));
        label->setText(c.text);
        label->sizeThatFits({160, 24});
        ASSERT_FALSE(label->textIsTruncated()) << c.desc;
        const QImage drawn = ui::test::render(label);
        EXPECT_TRUE(label->textIsTruncated()) << c.desc << ": drawing marks it whenever the last column has a line";

        const ui::TextFrameLine line = label->framesetter()->frame(label->bounds()).lines().front();
        // The right end of the ink, and whether ink there rises above the
        // dots' height (a letter) or stays at the baseline (three dots).
        int right = -1;
        for (int x = drawn.width() - 1; x >= 0 && right < 0; --x)
            for (int y = 0; y < drawn.height() && right < 0; ++y)
                if (coreTextInk(drawn, x, y))
                    right = x;
        ASSERT_GE(right, 0) << c.desc;
        const int token = int(QFontMetricsF(label->font()).horizontalAdvance(QStringLiteral("\u2026")));
        const int dotsTop = int(line.origin.y - 0.35 * line.ascent);
        bool tall = false;
        int runs = 0;
        bool inRun = false;
        for (int x = right - token + 1; x <= right; ++x) {
            bool column = false;
            for (int y = 0; y < drawn.height(); ++y) {
                if (coreTextInk(drawn, x, y)) {
                    column = true;
                    tall = tall || y < dotsTop;
                }
            }
            runs += column && !inRun;
            inRun = column;
        }
        EXPECT_EQ(!tall, c.ellipsis) << c.desc;
        if (c.ellipsis) {
            EXPECT_EQ(runs, 3) << c.desc << ": three dots";
        }
    }
}

TEST_F(CoreTextLabelTest, PointsOffTheLinesHitNoCharacterAndNoLink)
{
    CoreTextLabel *label = styledLabel(ui::Rect(0, 0, 300, 200));
    label->setHtml(QStringLiteral("<a href=\"%1\">go</a> on<br>second line").arg(kCoreTextUrl));
    const ui::TextFrame frame = label->framesetter()->frame(label->bounds());
    ASSERT_EQ(frame.lineCount(), 2);
    const ui::TextFrameLine first = frame.lines()[0];
    const ui::TextFrameLine second = frame.lines()[1];
    EXPECT_EQ(label->characterIndexAtPoint(pointOn(*label, {0, 1})), 0);
    EXPECT_EQ(label->characterIndexAtPoint(pointOn(*label, {8, 1})), 8) << "the second line";

    struct Case {
        const char *desc;
        ui::Point point;
        quint64 lines;
    } const cases[] = {
        {"left of the bounds", {-1, first.origin.y}, 0},
        {"below the bounds", {2, 250}, 0},
        {"right of the bounds", {300, first.origin.y}, 0},
        {"below the last line", {2, second.bottom() + 20}, 0},
        {"right of a short line", {first.width + 30, first.origin.y}, 0},
        {"a line past the line count", {2, second.origin.y}, 1},
    };
    for (const Case &c : cases) {
        label->setNumberOfLines(c.lines);
        const int index = label->characterIndexAtPoint(c.point);
        EXPECT_EQ(index, ui::TextRange::NotFound) << c.desc;
        EXPECT_FALSE(label->linkAtCharacterIndex(index)) << c.desc;
    }
    label->setNumberOfLines(0);
    const ui::Point onGo = pointOn(*label, {0, 1});
    label->setString(std::nullopt);
    EXPECT_EQ(label->characterIndexAtPoint(onGo), ui::TextRange::NotFound) << "no string, whatever was laid out before";
}

TEST_F(CoreTextLabelTest, TheLayoutIsRemadeOnlyForAnotherString)
{
    CoreTextLabel *label = styledLabel();
    EXPECT_EQ(label->framesetter(), nullptr) << "no string yet";
    label->setText(QStringLiteral("same"));
    const CoreTextFramesetter *first = label->framesetter();
    ASSERT_NE(first, nullptr);
    label->setText(QStringLiteral("same"));
    EXPECT_EQ(label->framesetter(), first) << "an equal string";
    label->setText(QStringLiteral("other"));
    ASSERT_NE(label->framesetter(), nullptr);
    EXPECT_EQ(label->framesetter()->text().string(), QStringLiteral("other"));
}

TEST_F(CoreTextLabelTest, DefaultsAndTheAttributesTextIsSetWith)
{
    std::unique_ptr<ui::View> made = fnd::ClassRegistry::create<ui::View>(QStringLiteral("CoreTextLabel"));
    auto *label = dynamic_cast<CoreTextLabel *>(made.get());
    ASSERT_NE(label, nullptr);
    EXPECT_DOUBLE_EQ(label->defaultFontSize(), 18);
    EXPECT_DOUBLE_EQ(ui::Font::pointSize(label->font()), 18);
    EXPECT_EQ(label->boldItalicFont(), label->italicFont());
    EXPECT_EQ(label->contentMode(), ui::ContentMode::Redraw);
    EXPECT_FALSE(label->string());
    label->setTextColor(Qt::red);
    EXPECT_EQ(label->linkTextColor(), QColor(Qt::red)) << "the text colour when first read";
    label->setTextColor(Qt::blue);
    EXPECT_EQ(label->linkTextColor(), QColor(Qt::red)) << "then kept";
    EXPECT_EQ(label->boldTextColor(), QColor(Qt::blue));

    label->setLineSpacing(-3);
    const ui::TextAttributes plain = label->defaultAttributedStringAttributes();
    EXPECT_DOUBLE_EQ(plain.paragraphStyle->lineSpacing, 0);
    EXPECT_DOUBLE_EQ(label->lineSpacing(), 0) << "stored raised";
    EXPECT_EQ(plain.foregroundColor, QColor(Qt::blue));

    const std::pair<qint64, ui::TextAlignment> alignments[] = {
        {0, ui::TextAlignment::Left},      {1, ui::TextAlignment::Center},    {2, ui::TextAlignment::Right},
        {3, ui::TextAlignment::Justified}, {4, ui::TextAlignment::Natural},   {9, ui::TextAlignment::Left},
        {-1, ui::TextAlignment::Left},
    };
    for (const auto &[number, alignment] : alignments) {
        label->setTextAlignment(number);
        label->setText(QStringLiteral("x"));
        EXPECT_EQ(label->string()->attributesAt(0).paragraphStyle->alignment, alignment) << number;
    }
}
