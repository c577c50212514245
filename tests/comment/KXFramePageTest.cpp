/*
 * Checks how the attributes of a frame found in a comment become a small page of their own, and
 * where that page may navigate. Tables compare the exact page text, the source addresses kept and
 * the navigations allowed. One test goes the whole way: markup is read into an attachment, the
 * attachment is written out as a page, and the page is split into tokens again to see that its
 * structure and values survived.
 */
#include "comment/KXFramePage.h"

#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/HtmlRichTextReader.h"
#include "ui/richtext/HtmlTokenizer.h"
#include "ui/richtext/RichText.h"

#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using KXFramePageTestAttributes = ui::HtmlAttachment::Attributes;

// Every tag and text the engine would see in the page, in order.
std::vector<ui::HtmlToken> kxFramePageTestTokens(const QString &html)
{
    std::vector<ui::HtmlToken> tokens;
    ui::HtmlTokenizer tokenizer(html);
    while (auto token = tokenizer.next())
        tokens.push_back(*token);
    return tokens;
}

// The frame attachment of a comment's markup, as the comment cells get it.
std::shared_ptr<ui::HtmlAttachment> kxFramePageTestFrameOf(const QString &markup)
{
    // Entries without an attachment are passed over and the first frame is returned, or null if
    // there is none. The shared pointer keeps the frame alive after the text it came from is gone.
    const ui::RichText text = ui::HtmlRichTextReader::read(markup);
    for (const auto &attachment : text.attachments())
        if (attachment.attachment && attachment.attachment->kind() == ui::HtmlAttachment::Kind::Frame)
            return attachment.attachment;
    return nullptr;
}

} // namespace

TEST(KXFramePageTest, ThePageIsTheFrameFillingAnUnpaddedBody)
{
    // The frame's own width and height are dropped because the page sets both to 100%, and HTML
    // takes the first of two attributes with the same name. Values are treated as already decoded
    // text, so an "&amp;" in one becomes "&amp;amp;". Handlers are left out in upper case too.
    const struct {
        const char *desc;
        KXFramePageTestAttributes attributes;
        QString page;
    } cases[] = {
        {"the frame's own size gives way to the view's",
         {{"src", "https://v.example.com/p/1"}, {"width", "320"}, {"height", "180"}, {"allowfullscreen", "true"}},
         R"v(<body style=" margin: 0;"><iframe width=100% height=100% src="https://v.example.com/p/1" allowfullscreen="true"  /></body>)v"},
        {"no attributes", {}, R"v(<body style=" margin: 0;"><iframe width=100% height=100%  /></body>)v"},
        {"every value is escaped",
         {{"title", R"v(a" onload="x()" b='c' <i>&amp;)v"}},
         R"v(<body style=" margin: 0;"><iframe width=100% height=100% title="a&quot; onload=&quot;x()&quot; b=&#39;c&#39; &lt;i&gt;&amp;amp;"  /></body>)v"},
        {"left out: handlers, an inline document, odd names, a script address",
         {{"onload", "x()"},
          {"ONERROR", "x()"},
          {"srcdoc", "<script>x()</script>"},
          {"a\"b", "1"},
          {"x y", "1"},
          {"", "1"},
          {"src", "javascript:x()"},
          {"frameborder", "0"}},
         R"v(<body style=" margin: 0;"><iframe width=100% height=100% frameborder="0"  /></body>)v"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXFramePage::html(c.attributes), c.page) << c.desc;
}

TEST(KXFramePageTest, OnlyWebAddressesAreTheFramesSource)
{
    // Browsers remove tabs and line breaks from an address before reading its scheme, so
    // "java\tscript:" would run as a script. The split "ht\ntp" is refused as well, while outer
    // spaces and capitals are accepted. An address starting with "//" takes the scheme of its
    // page.
    const struct {
        QString src;
        bool kept;
    } cases[] = {
        {"https://v.example.com/1", true}, {"http://v.example.com/1", true},  {"//cdn.example.com/p", true},
        {"  HTTPS://v.example.com/1", true}, {"javascript:alert(1)", false}, {"java\tscript:alert(1)", false},
        {"ht\ntp://v.example.com", false},  {"data:text/html,<b>x</b>", false}, {"kx://user/7", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXFramePage::keepsAttribute("src", c.src), c.kept) << c.src.toStdString();
}

TEST(KXFramePageTest, AHostileCommentsFrameStaysOneElementWithItsValuesIntact)
{
    // What another user can write into a comment: values that close their
    // quote, open new attributes or whole elements.
    const QString hostile = QStringLiteral(R"v(a" onload="kx.bridge()" x=")v");
    // The quotes of the title are written as &quot; so that the reader takes the whole text as one
    // value; raw quotes would end the attribute in the markup already.
    const QString markup = QStringLiteral(R"v(<iframe src="https://v.example.com/p/9" width=300 height=200 )v"
                                          R"v(title="%1" name="&quot;&gt;&lt;script&gt;kx()&lt;/script&gt;" )v"
                                          R"v(onload="kx()" data-note='it&#39;s "ok"'></iframe>)v")
                               .arg(QString(hostile).replace("\"", "&quot;"));
    const auto frame = kxFramePageTestFrameOf(markup);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->attribute("title"), hostile) << "the reader decoded the value";

    const auto tokens = kxFramePageTestTokens(KXFramePage::html(*frame));
    // The frame closes itself and so adds no end tag, which leaves body, iframe and the closing
    // body. A value that broke out of its quotes would add tokens or attributes and fail here or
    // in the comparison below.
    ASSERT_EQ(tokens.size(), 3u) << KXFramePage::html(*frame).toStdString();
    EXPECT_EQ(tokens[0].type, ui::HtmlToken::Type::StartTag);
    EXPECT_EQ(tokens[0].name, "body");
    EXPECT_EQ(tokens[1].type, ui::HtmlToken::Type::StartTag);
    EXPECT_EQ(tokens[1].name, "iframe");
    EXPECT_EQ(tokens[2].type, ui::HtmlToken::Type::EndTag);
    EXPECT_EQ(tokens[2].name, "body");
    const KXFramePageTestAttributes expected{{"width", "100%"},
                                             {"height", "100%"},
                                             {"src", "https://v.example.com/p/9"},
                                             {"title", hostile},
                                             {"name", R"v("><script>kx()</script>)v"},
                                             {"data-note", R"v(it's "ok")v"}};
    EXPECT_EQ(tokens[1].attributes, expected);
}

TEST(KXFramePageTest, TheFramesPageNavigatesOnlyToItselfAndTheWeb)
{
    // Addresses arrive here as parsed URLs, and an empty one is refused. The blank page is the one
    // entry allowed without being http or https.
    const struct {
        QString url;
        bool allowed;
    } cases[] = {
        {"about:blank", true},           {"https://v.example.com/p/1", true}, {"http://v.example.com/p/1", true},
        {"kx://user?id=7", false},       {"javascript:kx()", false},          {"file:///etc/passwd", false},
        {"data:text/html,x", false},     {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXFramePage::allowsNavigation(QUrl(c.url)), c.allowed) << c.url.toStdString();
}
