#include "RichTextFixtures.h"
#include "TextTestSupport.h"

#include "ui/richtext/CssValues.h"
#include "ui/richtext/HtmlRichTextReader.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/text/Font.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <algorithm>
#include <limits>

namespace {

QStringList readerParagraphTexts(const ui::RichText &text)
{
    QStringList out;
    for (const ui::RichTextParagraph &p : text.paragraphs())
        out << text.string().mid(p.range.location, p.range.length);
    return out;
}

const QString kReaderObject = QString(QChar(0xFFFC));

} // namespace

TEST(HtmlRichTextReaderTest, BuildersMarkupBecomesOneParagraphPerBlockEachEndingInALineEnd)
{
    struct Case {
        const char *desc;
        QString html;
        QStringList paragraphs;
    } cases[] = {
        {"hot comment with its quoted parent", richtext_test::hotCommentHtml(),
         {"好评" + kReaderObject + "\n", kReaderObject + "小明：" + kReaderObject + "\n", "原文\n"}},
        {"floor: text, picture and divider placeholders, sub-comments, the more line", richtext_test::floorHtml(),
         {"楼层正文\n", kReaderObject + "\n", kReaderObject + "\n", "甲 ：第一条 3分钟前\n",
          "乙 " + kReaderObject + " 回复 甲 ：第二条\n", kReaderObject + "\n"}},
        {"whitespace collapses and blank blocks give nothing", "<p>  a \n\t b  </p><p>   </p><div></div>", {"a b\n"}},
        {"a line break stays inside its paragraph", "<p>a<br>b</p>", {"a\u2028b\n"}},
        {"text beside blocks is a paragraph of its own", "x<p>y</p>z", {"x\n", "y\n", "z\n"}},
        {"a new block closes an open p", "<p>a<p>b", {"a\n", "b\n"}},
        {"an end tag closes what opened inside it", "<p>a<b>b</p>c", {"ab\n", "c\n"}},
        {"stray end tags and a lone < are text-safe", "</i>a < b</x>", {"a < b\n"}},
        {"comments, declarations, scripts and styles show nothing",
         "<!DOCTYPE html><!-- x --><style>p{}</style><script>if (a<b) x()</script>ok", {"ok\n"}},
        {"hidden elements and fallback content are skipped",
         "a<span style=\"display:none\">no<span>no</span></span><object width=1 height=1>no</object>b",
         {"a" + kReaderObject + "b\n"}},
        {"entities are decoded", "&lt;&amp;&gt;&nbsp;&#20013;&#x4E2D;&bogus; &", {"<&>\u00A0中中&bogus; &\n"}},
        {"an unclosed quote runs to the end", "a<span style=\"color:red>b", {"a\n"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readerParagraphTexts(ui::HtmlRichTextReader::read(c.html)), c.paragraphs) << c.desc;
}

TEST(HtmlRichTextReaderTest, TheBuildersCssSetsColoursFontsBoxesAndLineHeights)
{
    const ui::RichText text = ui::HtmlRichTextReader::read(richtext_test::hotCommentHtml().toUtf8());
    const QString s = text.string();
    auto at = [&](const QString &word) { return text.attributedString().attributesAt(int(s.indexOf(word))); };

    EXPECT_EQ(*at("好").foregroundColor, QColor(0xcc, 0, 0)) << "colour inherited from the body";
    EXPECT_DOUBLE_EQ(ui::Font::pointSize(*at("好").font), 16);
    EXPECT_EQ(*at("小明").foregroundColor, QColor(0, 0, 0xcc)) << "the link's own colour";
    EXPECT_FALSE(at("小明").underline.has_value()) << "text-decoration:none";
    EXPECT_DOUBLE_EQ(ui::Font::pointSize(*at("原文").font), 13);
    EXPECT_FALSE(at("原文").backgroundColor.has_value()) << "a block's background is its box's, not the runs'";

    const auto &paragraphs = text.paragraphs();
    ASSERT_EQ(paragraphs.size(), 3u);
    EXPECT_DOUBLE_EQ(paragraphs[0].lineHeight, 1.5 * 16) << "line-height 1.5 of the body at 16px";
    EXPECT_DOUBLE_EQ(paragraphs[2].lineHeight, 1.5 * 13);
    const auto &boxes = text.boxes();
    const ui::RichTextBox &parentText = boxes[size_t(paragraphs[2].box)];
    EXPECT_EQ(parentText.margin, ui::EdgeInsets(0, 22, 10, 0)) << "margin:0 0 10 22 without units";
    EXPECT_FALSE(parentText.background.alpha() > 0) << "transparent paints nothing";
    const ui::RichTextBox &quote = boxes[size_t(parentText.parent)];
    EXPECT_EQ(quote.padding, ui::EdgeInsets(10, 10, 10, 10));
    EXPECT_EQ(quote.background, QColor(0, 255, 0)) << "background:rgba() with alpha 1";
    EXPECT_EQ(boxes[size_t(paragraphs[1].box)].parent, parentText.parent) << "the name line sits in the same box";
}

// Sizes as markup spells them: whole numbers, with blanks, units, leading
// zeros, fractions, shares of the largest width, and what is no size.
TEST(HtmlRichTextReaderTest, AttachmentSizesReadEverySpelling)
{
    ui::HtmlRichTextOptions options;
    options.maximumImageSize = {1000, 1000};
    const struct {
        const char *width;
        double read;
    } cases[] = {
        {"40", 40},      {"0", 0},          {"007", 7},     {" 40 ", 40},         {"40px", 40},
        {"4.5", 4.5},    {"50%", 500},      {"-3", 0},      {"", 0},              {"abc", 0},
        {"4O", 0},       {"999999999", 999999999},          {"1234567890", 1234567890},
    };
    for (const auto &c : cases) {
        const QString html = QString("<object width=\"%1\" height=\"12\"></object>").arg(c.width);
        const auto attachments = ui::HtmlRichTextReader::read(html, options).attachments();
        ASSERT_EQ(attachments.size(), 1u) << c.width;
        EXPECT_EQ(attachments[0].attachment->originalSize(), ui::Size(c.read, 12)) << "width " << c.width;
    }
}

TEST(HtmlRichTextReaderTest, PicturesFramesAndObjectsKeepEveryAttributeAndTheirSize)
{
    ui::HtmlRichTextOptions options;
    options.maximumImageSize = {100, std::numeric_limits<double>::max()};
    const QString html = "<img name=\"local\" src=\"a.png\" width=\"400\" height=\"200\">"
                         + richtext_test::emojiTag(31, 20)
                         + "<iframe src=\"https://v.example/1\" width=\"50\" height=\"30\" allowfullscreen></iframe>"
                         + richtext_test::quoteObject("image1", "firstColon", 22)
                         + "<object type=\"moreInfomation\" width=300 height=1></object>";
    const auto attachments = ui::HtmlRichTextReader::read(html, options).attachments();
    ASSERT_EQ(attachments.size(), 5u);

    struct Case {
        const char *desc;
        ui::HtmlAttachment::Kind kind;
        ui::Size size;
    } cases[] = {
        {"a picture wider than the largest size is scaled down in proportion", ui::HtmlAttachment::Kind::Image, {100, 50}},
        {"an emoji keeps its size", ui::HtmlAttachment::Kind::Image, {31, 20}},
        {"a frame", ui::HtmlAttachment::Kind::Frame, {50, 30}},
        {"a quote mark object reserves its width by height", ui::HtmlAttachment::Kind::Object, {22, 12}},
        {"an object is not capped by the largest picture size", ui::HtmlAttachment::Kind::Object, {300, 1}},
    };
    for (size_t i = 0; i < attachments.size(); ++i) {
        EXPECT_EQ(attachments[i].attachment->kind(), cases[i].kind) << cases[i].desc;
        EXPECT_EQ(attachments[i].attachment->size(), cases[i].size) << cases[i].desc;
    }
    EXPECT_EQ(attachments[0].attachment->originalSize(), ui::Size(400, 200));
    EXPECT_EQ(attachments[0].attachment->attribute("name"), "local");
    EXPECT_EQ(attachments[1].attachment->attribute("name"), "emoji");
    EXPECT_EQ(attachments[1].attachment->contentUrl(), "emoji26.png");
    EXPECT_TRUE(attachments[2].attachment->hasAttribute("allowfullscreen"));
    EXPECT_EQ(attachments[2].attachment->contentUrl(), "https://v.example/1");
    const ui::HtmlAttachment::Attributes expected{{"style", "display:inline;"}, {"tag", "778"},
                                                  {"somecolorparameter", "#A6A6A6"}, {"origin", "0"},
                                                  {"count", "0"}, {"imgname", "image1"},
                                                  {"type", "firstColon"}, {"width", "22"}, {"height", "12"}};
    EXPECT_EQ(attachments[3].attachment->attributes(), expected) << "every attribute, in order";
}

TEST(HtmlRichTextReaderTest, EveryLinkElementKeepsItsHrefUnchangedAndAnIdentifierOfItsOwn)
{
    const ui::RichText text = ui::HtmlRichTextReader::read(
        QStringLiteral("<a href=\"1001\">甲</a><a href=\"1001\">乙</a> <a href=\"more\">更多</a><a>plain</a>"));
    ASSERT_EQ(text.links().size(), 3u) << "an a without href is no link";
    struct Case {
        QString url;
        ui::TextRange range;
    } cases[] = {{"1001", {0, 1}}, {"1001", {1, 1}}, {"more", {3, 2}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(text.links()[i].url, cases[i].url);
        EXPECT_EQ(text.links()[i].range, cases[i].range) << cases[i].url.toStdString();
        EXPECT_EQ(text.attributedString().attributesAt(cases[i].range.location).link, cases[i].url);
    }
    EXPECT_NE(text.links()[0].identifier, text.links()[1].identifier) << "neighbours with one address stay two links";
    EXPECT_FALSE(text.links()[0].identifier.isEmpty());
    const ui::TextAttributes plainLink = text.attributedString().attributesAt(0);
    EXPECT_EQ(plainLink.underline, ui::UnderlineStyle::Single) << "a link without its own style is underlined";
    EXPECT_EQ(plainLink.foregroundColor, QColor(0, 0, 0xEE));
    EXPECT_EQ(text.linkAt(4), &text.links()[2]);

    const ui::RichText spaced = ui::HtmlRichTextReader::read(QStringLiteral("<a href=\"x\">ab </a> c"));
    EXPECT_EQ(spaced.string(), "ab c\n");
    EXPECT_EQ(spaced.links().front().range, ui::TextRange(0, 3)) << "the blank shown is the first, inside the link";
    EXPECT_EQ(text.linkAt(2), nullptr);
}

TEST(HtmlRichTextReaderTest, CssValuesReadAsTheMarkupWritesThem)
{
    struct ColourCase {
        const char *value;
        std::optional<QColor> colour;
    } colours[] = {
        {"#abc", QColor(0xaa, 0xbb, 0xcc)},
        {"#A6A6A6", QColor(0xa6, 0xa6, 0xa6)},
        {"#ff000080", QColor(255, 0, 0, 0x80)},
        {"rgba(255.000000,0.000000,0.000000,0.500000)", QColor(255, 0, 0, 128)},
        {"rgb(100%, 0%, 50%)", QColor(255, 0, 128)},
        {"rgba(300,-4,0,2)", QColor(255, 0, 0)},
        {"transparent", QColor(0, 0, 0, 0)},
        {"Red", QColor(255, 0, 0)},
        {"#ggg", std::nullopt},
        {"rgba(1,2)", std::nullopt},
        {"rgb(a,b,c)", std::nullopt},
        {"url(x)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : colours) {
        const auto got = ui::CssValues::color(c.value);
        ASSERT_EQ(got.has_value(), c.colour.has_value()) << c.value;
        if (got) {
            EXPECT_EQ(got->rgb(), c.colour->rgb()) << c.value;
            EXPECT_NEAR(got->alpha(), c.colour->alpha(), 1) << c.value;
        }
    }
    EXPECT_EQ(ui::CssValues::backgroundColor("#fff url(a.png) no-repeat"), QColor(255, 255, 255));
    EXPECT_EQ(ui::CssValues::backgroundColor("rgba(0,0,255,1) none")->blue(), 255);

    EXPECT_EQ(ui::CssValues::length("13px", 10), 13.0);
    EXPECT_EQ(ui::CssValues::length("1.5em", 10), 15.0);
    EXPECT_EQ(ui::CssValues::length("-10px", 10), -10.0);
    EXPECT_EQ(ui::CssValues::length("10", 10), 10.0) << "a bare number is pixels";
    EXPECT_FALSE(ui::CssValues::length("wide", 10));
    // Plain decimals are read by hand, the rest by the library: both agree.
    for (const char *number : {"0.1", "-0.5", "+3", "1.", ".25", " 12.75 ", "007", "1e1", "2.5E-1", "123456789012345678",
                               "0.30000000000000004"})
        EXPECT_EQ(ui::CssValues::length(number, 10), QString(number).trimmed().toDouble()) << number;
    for (const char *bad : {"", ".", "-", "1..2", "1-2", "--1", "0x10", "1,5", "inf", "nan"})
        EXPECT_FALSE(ui::CssValues::length(bad, 10)) << bad;
    EXPECT_EQ(ui::CssValues::edges("0 0 10 22", 10), ui::EdgeInsets(0, 22, 10, 0));
    EXPECT_EQ(ui::CssValues::edges("0px 10px 3px 0px", 10), ui::EdgeInsets(0, 0, 3, 10));
    EXPECT_EQ(ui::CssValues::edges("5px 7px", 10), ui::EdgeInsets(5, 7, 5, 7));
    EXPECT_FALSE(ui::CssValues::edges("1 2 3 4 5", 10));
    EXPECT_EQ(ui::CssValues::firstFamily(" 'Helvetica Neue', sans-serif"), "Helvetica Neue");

    const auto declarations = ui::CssValues::declarations("color:#fff; FONT-SIZE : 12px !important;userA;a:b:c");
    const std::vector<std::pair<QString, QString>> expected{{"color", "#fff"}, {"font-size", "12px"}, {"a", "b:c"}};
    EXPECT_EQ(declarations, expected) << "markers without a colon are skipped";
    EXPECT_EQ(ui::CssValues::declarations("color:#fff; FONT-SIZE : 12px !important;userA;a:b:c"), expected)
        << "a style read again answers the same";
}

TEST(HtmlRichTextReaderTest, InlineStylesAndPresentationalTags)
{
    const ui::RichText text = ui::HtmlRichTextReader::read(QStringLiteral(
        "<p style=\"text-align:right;padding-top:-10px\"><b>B<i>I</i></b><span style=\"background-color:#00ff00;"
        "font-weight:700;font-style:italic;text-decoration:line-through\">S</span>"
        "<font color=\"#0000ff\">F</font><span style=\"font-size:2em;line-height:30px\">L</span></p>"
        "x<div style=\"display:inline;line-height:normal\">D</div>y"));
    const auto &a = text.attributedString();
    EXPECT_TRUE(a.attributesAt(0).font->bold());
    EXPECT_TRUE(a.attributesAt(1).font->bold() && a.attributesAt(1).font->italic()) << "i inside b";
    const ui::TextAttributes s = a.attributesAt(2);
    EXPECT_EQ(s.backgroundColor, QColor(0, 255, 0)) << "an inline element's background is its run's";
    EXPECT_TRUE(s.font->bold() && s.font->italic());
    EXPECT_EQ(s.strikethrough, ui::UnderlineStyle::Single);
    EXPECT_EQ(a.attributesAt(3).foregroundColor, QColor(0, 0, 255));
    EXPECT_DOUBLE_EQ(ui::Font::pointSize(*a.attributesAt(4).font), 24);
    EXPECT_EQ(a.attributesAt(0).paragraphStyle->alignment, ui::TextAlignment::Right);
    EXPECT_EQ(text.boxes()[0].padding.top, 0) << "negative padding is none";
    EXPECT_EQ(text.string(), "BISFL\nxDy\n") << "a div shown inline joins the text around it";
}

TEST(HtmlRichTextReaderTest, MarkupNestedBeyondAnyRealDocumentKeepsItsTextButNotItsDepth)
{
    QString html;
    for (int i = 0; i < 3000; ++i)
        html += QStringLiteral("<div style=\"padding:1px\"><span>x");
    const ui::RichText text = ui::HtmlRichTextReader::read(html);
    EXPECT_EQ(text.string().count(u'x'), 3000) << "no character is lost";
    size_t deepest = 0;
    for (const ui::RichTextParagraph &p : text.paragraphs()) {
        size_t depth = 0;
        for (int box = p.box; box >= 0; box = text.boxes()[size_t(box)].parent)
            ++depth;
        deepest = std::max(deepest, depth);
    }
    EXPECT_GT(deepest, 50u) << "ordinary nesting is kept";
    EXPECT_LE(deepest, 256u);
    EXPECT_GT(ui::RichTextLayout(text, 300).size().height, 0);
}

TEST(HtmlRichTextReaderTest, AFontFamilyIsUsedWhenInstalledAndTheSystemFontStandsInOtherwise)
{
    const QStringList system = ui::Font::systemFamilies();
    QString installed;
    for (const QString &family : QFontDatabase::families())
        if (!system.contains(family)) {
            installed = family;
            break;
        }
    if (installed.isEmpty())
        GTEST_SKIP() << "only the system faces are installed";

    auto firstFamily = [](const QString &html, const ui::HtmlRichTextOptions &options = {}) {
        return ui::HtmlRichTextReader::read(html, options).attributedString().attributesAt(0).font->families().value(0);
    };
    EXPECT_EQ(firstFamily("<p style=\"font-family: '" + installed + "', serif\">x</p>"), installed);
    EXPECT_EQ(firstFamily("<p style=\"font-family:No Such Face\">x</p>"), system.value(0));
    ui::HtmlRichTextOptions options;
    options.defaultFontFamily = installed;
    EXPECT_EQ(firstFamily("x", options), installed) << "the default face where the markup names none";
    EXPECT_EQ(firstFamily("<span style=\"font-family:No Such Face\">x</span>", options), system.value(0));
}
