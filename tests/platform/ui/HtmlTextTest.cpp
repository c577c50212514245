#include "TextTestSupport.h"

#include "ui/text/HtmlText.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(HtmlTextTest, PlainTextKeepsTheCharactersTheRendererShows)
{
    struct Case {
        const char *desc;
        QString html;
        QString plain;
    } cases[] = {
        {"tags are dropped", QStringLiteral("<b>一血</b> for <i>red</i>"), QStringLiteral("一血 for red")},
        {"entities are decoded", QStringLiteral("a &amp; b &lt;c&gt; &#20013;"), QStringLiteral("a & b <c> 中")},
        {"paragraphs are lines", QStringLiteral("<p>one</p><p>two</p>"), QStringLiteral("one\ntwo")},
        {"a line break inside a paragraph", QStringLiteral("a<br>b"), QStringLiteral("a\nb")},
        {"non-breaking spaces are blanks", QStringLiteral("a&nbsp;b"), QStringLiteral("a b")},
        {"whitespace runs collapse", QStringLiteral("a  \n  b"), QStringLiteral("a b")},
        {"scripts and styles show nothing", QStringLiteral("<style>p{color:red}</style><script>x()</script>ok"),
         QStringLiteral("ok")},
        {"a picture is the replacement character", QStringLiteral("x<img src=\"a.png\">y"),
         QStringLiteral("x\uFFFCy")},
        {"text that is not HTML stays", QStringLiteral("just text"), QStringLiteral("just text")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlText::plainText(c.html), c.plain) << c.desc;
}

TEST(HtmlTextTest, AttributedTextCarriesTheMarkupsFontsColoursAndLinks)
{
    const QFont base = Font::systemFont(15);
    const AttributedString text = HtmlText::attributedString(
        QStringLiteral("<p align=\"center\">plain <b>bold</b> <i>slanted</i> "
                       "<font color=\"#ff0000\">red</font> <a href=\"kx://hero/12\">hero</a></p><p>next</p>"),
        base, QColor(Qt::darkGray));
    const QString s = text.string();
    ASSERT_EQ(s, QStringLiteral("plain bold slanted red hero\nnext"));

    auto at = [&](const QString &word) { return text.attributesAt(int(s.indexOf(word))); };
    EXPECT_FALSE(at("plain").font->bold());
    EXPECT_DOUBLE_EQ(Font::pointSize(*at("plain").font), 15) << "unstyled runs take the given font";
    EXPECT_EQ(at("plain").font->families().value(0), base.families().value(0));
    EXPECT_EQ(*at("plain").foregroundColor, QColor(Qt::darkGray)) << "and the given colour";
    EXPECT_TRUE(at("bold").font->bold());
    EXPECT_TRUE(at("slanted").font->italic());
    EXPECT_EQ(*at("red").foregroundColor, QColor(255, 0, 0));
    EXPECT_EQ(at("hero").link.value_or(QString()), QStringLiteral("kx://hero/12"));
    EXPECT_FALSE(at("red").link.has_value());
    EXPECT_EQ(at("plain").paragraphStyle->alignment, TextAlignment::Center);
    EXPECT_EQ(at("next").paragraphStyle->alignment, TextAlignment::Natural);
}
