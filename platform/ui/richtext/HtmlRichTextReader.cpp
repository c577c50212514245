/*
 * Turns HTML into a RichText: one attributed string, with the paragraphs, boxes and links that go
 * with it. read() makes an HtmlReaderState, runs it over the tokens and takes its result. The
 * state keeps a stack of open elements, each starting from a copy of its parent's style, changed
 * first by its tag and attributes and then by its style text. Words go out in the style on top of
 * the stack, while block tags end the paragraph being written and open boxes. Fonts and style
 * effects are kept per thread, the answers about installed families for the whole process under a
 * lock.
 */
#include "ui/richtext/HtmlRichTextReader.h"

#include "ui/richtext/CssValues.h"
#include "ui/richtext/HtmlTokenizer.h"
#include "ui/text/Font.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace ui {

namespace {

constexpr char16_t kHtmlReaderObjectCharacter = 0xFFFC;
constexpr char16_t kHtmlReaderLineBreak = 0x2028;
// Markup nested deeper than this (only hostile text gets there; the
// application's own nests a few levels) is read as if the deeper elements
// were not there, so layout stays linear in the text's length.
constexpr size_t kHtmlReaderMaximumDepth = 256;
constexpr size_t kHtmlReaderReservedRuns = 256;

// What an element hands down to its children, since a new element starts with a copy of the top
// one's style. Margins and padding stay out of it, because they belong to a single box.
struct HtmlReaderStyle {
    QString family;
    double fontSize = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color;
    QColor background; // inline runs only; a block's goes to its box
    // Zero in both sets no line height; a positive absolute height wins over the multiple.
    double lineHeightMultiple = 0;
    double lineHeightAbsolute = 0;
    TextAlignment alignment = TextAlignment::Natural;
    // Index into m_links, -1 outside links.
    int link = -1;
};

struct HtmlReaderElement {
    QString name;
    HtmlReaderStyle style;
    // Decided by the tag, unless `display` in the style text says otherwise.
    bool block = false;
    // Index into m_boxes; -1 for the root and for inline elements.
    int box = -1;
};

// Asked for every tag: a set finds the name by its hash, not by comparing
// it with each entry.
bool isHtmlReaderBlock(const QString &name)
{
    static const QSet<QString> blocks{"html", "body", "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol",
                                    "li", "blockquote", "center", "section", "article", "header", "footer",
                                    "table", "tr", "pre", "dl", "dt", "dd", "form", "nav", "aside", "main"};
    return blocks.contains(name);
}

bool isHtmlReaderVoid(const QString &name)
{
    static const QSet<QString> voids{"br", "img", "hr", "input", "meta", "link", "area", "base", "col", "embed",
                                   "param", "source", "track", "wbr"};
    return voids.contains(name);
}

bool isHtmlReaderBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Asked once per face: the font database's answer is slow beside a read.
bool fontFamilyInstalled(const QString &family)
{
    // The lock stays held while the database answers, so two threads cannot both ask for one face.
    // An answer is never refreshed: a font has to be registered before the first text that names
    // it is read.
    static QMutex guard;
    static QHash<QString, bool> known;
    const QMutexLocker lock(&guard);
    const auto it = known.constFind(family);
    if (it != known.constEnd())
        return *it;
    const bool installed = QFontDatabase::hasFamily(family);
    known.insert(family, installed);
    return installed;
}

// A width or height attribute in points, or nothing when it is unreadable or negative. "50%" with
// a percentOf of 320 gives 160.
std::optional<double> htmlReaderDimension(const QString &value, double percentOf)
{
    // The application's markup sizes its pictures in whole points: those
    // read at once, without the copies a general length takes.
    constexpr qsizetype kHtmlReaderQuickDigits = 9;
    if (!value.isEmpty() && value.size() <= kHtmlReaderQuickDigits
        && std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        double whole = 0;
        for (const QChar c : value)
            whole = whole * 10 + (c.unicode() - u'0');
        return whole;
    }
    const QString v = value.trimmed();
    if (v.endsWith(u'%')) {
        bool ok = false;
        const double p = v.chopped(1).toDouble(&ok);
        // A maximum near the largest double means there is no limit, and a share of that is no
        // usable size.
        if (!ok || percentOf >= std::numeric_limits<double>::max() / 2)
            return std::nullopt;
        return std::max(0.0, p * percentOf / 100);
    }
    // With a font size of 0, "2em" gives 0, which attachment() treats like a missing size.
    const auto l = CssValues::length(v, 0);
    if (!l || *l < 0)
        return std::nullopt;
    return *l;
}

struct CachedFont {
    QString family;
    double fontSize;
    bool bold;
    bool italic;
    QFont font;
};

// Serves a single text: run() once, then result() once, which moves everything out. It only refers
// to the options, so they have to outlive it.
class HtmlReaderState {
public:
    explicit HtmlReaderState(const HtmlRichTextOptions &options) : m_options(options)
    {
        // The root carries the defaults and is never popped, so style() and innermostBlock() have
        // an element to answer with at any time. Its box stays -1, which stands for no enclosing
        // box.
        HtmlReaderElement root;
        root.style.family = options.defaultFontFamily;
        root.style.fontSize = options.defaultFontSize;
        root.style.color = options.defaultTextColor;
        m_stack.push_back(root);
    }

    void run(const QString &html)
    {
        // Runs change mostly at tags: room for one a tag is made at once
        // instead of growing step by step (bounded, for markup of any size).
        m_out.reserveRuns(std::min<size_t>(size_t(html.count(u'<')) + 2, kHtmlReaderReservedRuns));
        HtmlTokenizer tokenizer(html);
        while (const auto token = tokenizer.next()) {
            // While skipping, no token gets to the handlers, not even the end tag that stops it:
            // the skipped element was never pushed, and endTag() could close an outer element of
            // the same name instead.
            if (!m_skipName.isEmpty()) {
                skipToken(*token);
                continue;
            }
            switch (token->type) {
            case HtmlToken::Type::Text: text(token->text); break;
            case HtmlToken::Type::StartTag: startTag(*token); break;
            case HtmlToken::Type::EndTag: endTag(token->name); break;
            }
        }
        // Text after the last block tag, or in a block left open, still needs its paragraph.
        flushParagraph();
    }

    RichText result()
    {
        return RichText(std::move(m_out), std::move(m_paragraphs), std::move(m_boxes), std::move(m_links));
    }

private:
    const HtmlReaderStyle &style() const { return m_stack.back().style; }

    // Passes over the inline elements on top of the stack. A paragraph takes its alignment, line
    // height and box from the block found here, or from the root when no block is open.
    const HtmlReaderElement &innermostBlock() const
    {
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
            if (it->block)
                return *it;
        return m_stack.front();
    }

    // Fallback content of frames and objects, and hidden elements, show
    // nothing: skip to the matching end tag, counting nested ones.
    void skipToken(const HtmlToken &token)
    {
        // Tags of other names do not count. "<object><object></object></object>" takes the depth
        // through 1, 2, 1 and 0, so the outer end tag stops the skipping; without one, the rest of
        // the text is skipped.
        if (token.name != m_skipName || token.type == HtmlToken::Type::Text)
            return;
        if (token.type == HtmlToken::Type::StartTag && !token.selfClosing)
            ++m_skipDepth;
        else if (token.type == HtmlToken::Type::EndTag && --m_skipDepth == 0)
            m_skipName.clear();
    }

    void startSkipping(const QString &name)
    {
        m_skipName = name;
        m_skipDepth = 1;
    }

    // Texts have few faces and many runs: each face is built once a thread
    // (while the screen's resolution stays), and the runs of every text
    // share it, so the text engine finds its fonts already resolved.
    static QFont font(const HtmlReaderStyle &s)
    {
        thread_local std::vector<CachedFont> fonts;
        thread_local double fontsDpi = 0;
        const QScreen *screen = QGuiApplication::primaryScreen();
        const double dpi = screen ? screen->logicalDotsPerInchY() : 0;
        // Fonts resolved for another resolution no longer fit, so a change drops them all; so does
        // a list grown past 64 faces, which keeps the search below short.
        if (dpi != fontsDpi || fonts.size() > 64) {
            fonts.clear();
            fontsDpi = dpi;
        }
        for (const CachedFont &c : fonts)
            if (c.fontSize == s.fontSize && c.bold == s.bold && c.italic == s.italic && c.family == s.family)
                return c.font;
        fonts.push_back({s.family, s.fontSize, s.bold, s.italic, buildFont(s)});
        return fonts.back().font;
    }

    static QFont buildFont(const HtmlReaderStyle &s)
    {
        QFont f = Font::systemFont(s.fontSize);
        // The named family goes in front of the system ones, which still serve the characters it
        // lacks. A family that is not installed leaves the system font as it is.
        if (!s.family.isEmpty() && fontFamilyInstalled(s.family)) {
            QStringList families = Font::systemFamilies();
            families.prepend(s.family);
            f.setFamilies(families);
        }
        f.setBold(s.bold);
        f.setItalic(s.italic);
        return f;
    }

    // The link's address comes from m_links, so linkStart() must have added the entry before any
    // of the link's text is appended.
    TextAttributes attributes(const HtmlReaderStyle &s) const
    {
        TextAttributes a;
        a.font = font(s);
        a.foregroundColor = s.color;
        // A fully transparent background is left out, as if none were set.
        if (s.background.isValid() && s.background.alpha() > 0)
            a.backgroundColor = s.background;
        if (s.underline)
            a.underline = UnderlineStyle::Single;
        if (s.strike)
            a.strikethrough = UnderlineStyle::Single;
        if (s.link >= 0)
            a.link = m_links[size_t(s.link)].url;
        return a;
    }

    // All text except a paragraph's closing newline goes in here, which keeps m_hasContent,
    // m_atLineStart and the link ranges in step with m_out.
    void append(const QString &text, const HtmlReaderStyle &s, std::shared_ptr<HtmlAttachment> attachment = {})
    {
        if (text.isEmpty())
            return;
        const int at = m_out.length();
        TextAttributes a = attributes(s);
        a.attachment = std::move(attachment);
        m_out.append(text, a);
        if (s.link >= 0) {
            // The range reaches from the link's first character to the end of its latest text:
            // "ab" at 10 gives (10, 2), and "c" right after it gives (10, 3). Whatever was written
            // in between counts too.
            TextRange &range = m_links[size_t(s.link)].range;
            range = range.length == 0 ? TextRange(at, int(text.size()))
                                      : TextRange(range.location, m_out.length() - range.location);
        }
        m_hasContent = true;
        m_atLineStart = false;
    }

    void flushPendingSpace()
    {
        if (m_pendingSpace)
            append(QStringLiteral(" "), m_pendingSpaceStyle);
        m_pendingSpace = false;
    }

    // The words between blanks go in whole, not a character at a time.
    void text(const QString &text)
    {
        // For "a  b", "a" goes out, the first blank marks a pending space, the second changes
        // nothing, and "b" writes that space before itself. The mark outlives the token, so "a
        // <b>b</b>" keeps its space, while blanks at the start or end of a paragraph never show.
        qsizetype wordStart = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (isHtmlReaderBlank(text[i])) {
                if (wordStart >= 0) {
                    append(text.mid(wordStart, i - wordStart), style());
                    wordStart = -1;
                }
                // A run of blanks shows as its first one, in that one's style
                // (a blank before "</a>" stays part of the link).
                if (m_hasContent && !m_atLineStart && !m_pendingSpace) {
                    m_pendingSpace = true;
                    m_pendingSpaceStyle = style();
                }
                continue;
            }
            if (wordStart < 0) {
                if (m_pendingSpace)
                    flushPendingSpace();
                wordStart = i;
            }
        }
        // A word still open at the end goes out now; the next token may continue it without a
        // blank. A start of 0 means the text holds no blank at all, so it is passed on uncut.
        if (wordStart >= 0)
            append(wordStart == 0 ? text : text.mid(wordStart), style());
    }

    // Ends the paragraph being written. With nothing written it only resets the blank handling, so
    // empty blocks and repeated calls add no paragraph. Call it before the stack changes, while
    // the block the text belongs to is still the innermost one.
    void flushParagraph()
    {
        m_pendingSpace = false;
        m_atLineStart = true;
        if (!m_hasContent)
            return;
        m_hasContent = false;
        // The newline takes the last character's font and colour, but must not extend its link,
        // repeat its picture or carry its background past the text.
        TextAttributes end = m_out.attributesAt(m_out.length() - 1);
        end.link.reset();
        end.attachment.reset();
        end.backgroundColor.reset();
        m_out.append(QStringLiteral("\n"), end);
        // The range includes the newline, and the next paragraph starts right behind it, so the
        // paragraphs cover m_out without gaps.
        const TextRange range(m_paragraphStart, m_out.length() - m_paragraphStart);
        m_paragraphStart = m_out.length();

        const HtmlReaderElement &block = innermostBlock();
        ParagraphStyle paragraph;
        paragraph.alignment = block.style.alignment;
        m_out.modifyAttributes(range, [&](TextAttributes &a) { a.paragraphStyle = paragraph; });
        const HtmlReaderStyle &b = block.style;
        // A multiple counts from the block's own font size: 1.5 at 12 gives 18.
        const double lineHeight = b.lineHeightAbsolute > 0 ? b.lineHeightAbsolute : b.lineHeightMultiple * b.fontSize;
        m_paragraphs.push_back({range, block.box, lineHeight});
    }

    // What a style attribute does to an element, read once per attribute
    // text and the font size it starts from (its lengths count from it).
    struct CssEffect {
        // An empty optional means the style text says nothing usable about the property, so the
        // inherited or preset value stays.
        std::optional<double> fontSize;
        std::optional<QColor> color;
        std::optional<QString> family;
        std::optional<bool> bold;
        std::optional<bool> italic;
        std::optional<bool> underline;
        std::optional<bool> strike;
        std::optional<TextAlignment> alignment;
        std::optional<std::pair<double, double>> lineHeight; // multiple, absolute
        std::optional<bool> block;
        EdgeInsets margin;
        EdgeInsets padding;
        QColor background;
        bool hidden = false;
        // A link's own colour and decoration win over the link defaults.
        bool namesColor = false;
        bool namesDecoration = false;
    };

    static CssEffect readEffect(const QString &css, double parentSize)
    {
        CssEffect effect;
        const auto declarations = CssValues::declarations(css);
        for (const auto &[name, value] : declarations) {
            // The font size is read first, wherever it stands, because the other lengths count
            // from it: in "margin: 1em; font-size: 20px" the margin is 20. Sizes of zero or less
            // are ignored.
            if (name == u"font-size") {
                if (const auto l = CssValues::length(value, parentSize); l && *l > 0)
                    effect.fontSize = *l;
            }
        }
        const double fontSize = effect.fontSize.value_or(parentSize);
        for (const auto &[name, value] : declarations) {
            // Keywords compare lower-cased; colours, lengths and families read
            // the value as written.
            const QString v = takesKeyword(name) ? value.toLower() : QString();
            // Set by the property's name alone, so even an unreadable colour keeps the link
            // default away.
            effect.namesColor = effect.namesColor || name == u"color";
            effect.namesDecoration = effect.namesDecoration || name.startsWith(QLatin1String("text-decoration"));
            if (name == u"color") {
                if (const auto c = CssValues::color(value))
                    effect.color = *c;
            } else if (name == u"background-color") {
                if (const auto c = CssValues::color(value))
                    effect.background = *c;
            } else if (name == u"background") {
                if (const auto c = CssValues::backgroundColor(value))
                    effect.background = *c;
            } else if (name == u"font-family") {
                effect.family = CssValues::firstFamily(value);
            } else if (name == u"font-weight") {
                bool numeric = false;
                const int weight = v.toInt(&numeric);
                // Weights from 600 up are bold, as are the two words; any other value, "normal"
                // included, turns inherited boldness off.
                effect.bold = numeric ? weight >= 600 : (v == u"bold" || v == u"bolder");
            } else if (name == u"font-style") {
                effect.italic = v == u"italic" || v == u"oblique";
            } else if (name == u"text-decoration" || name == u"text-decoration-line") {
                // "none" contains neither word, so it switches off both lines, whether inherited
                // or preset by `u` or `s`.
                effect.underline = v.contains(QLatin1String("underline"));
                effect.strike = v.contains(QLatin1String("line-through"));
            } else if (name == u"text-align") {
                // A keyword not listed here leaves the alignment as it was.
                if (v == u"center")
                    effect.alignment = TextAlignment::Center;
                else if (v == u"right")
                    effect.alignment = TextAlignment::Right;
                else if (v == u"justify")
                    effect.alignment = TextAlignment::Justified;
                else if (v == u"left")
                    effect.alignment = TextAlignment::Left;
            } else if (name == u"line-height") {
                if (const auto l = lineHeight(v, fontSize))
                    effect.lineHeight = l;
            } else if (name.startsWith(QLatin1String("margin")) || name.startsWith(QLatin1String("padding"))) {
                // Declarations apply in order, so "margin: 4px; margin-left: 10px" ends with 10 on
                // the left and 4 elsewhere, while the reverse order gives 4 all round.
                edge(name, value, fontSize, name.startsWith(QLatin1String("margin")) ? effect.margin : effect.padding);
            } else if (name == u"display") {
                if (v == u"none")
                    effect.hidden = true;
                else if (v == u"block")
                    effect.block = true;
                else if (v.startsWith(QLatin1String("inline")))
                    effect.block = false;
            }
        }
        return effect;
    }

    // Markup made from templates gives most of its elements one of a few
    // style texts: each thread keeps what the last few hundred do.
    static const CssEffect &effectOf(const QString &css, double parentSize)
    {
        constexpr qsizetype kKeptEffects = 256;
        constexpr qsizetype kLongestKeptStyle = 512;
        // Keyed by the text and then by the size, since "1em" is 12 points in one place and 16 in
        // another. The answer is a reference that a later call on the same thread may overwrite or
        // free, so the caller has to copy what it wants to keep.
        thread_local QHash<QString, std::vector<std::pair<double, CssEffect>>> kept;
        thread_local CssEffect once;
        if (css.size() > kLongestKeptStyle) {
            once = readEffect(css, parentSize);
            return once;
        }
        auto it = kept.find(css);
        if (it == kept.end()) {
            if (kept.size() >= kKeptEffects)
                kept.clear();
            it = kept.insert(css, {});
        }
        for (const auto &[size, effect] : *it)
            if (size == parentSize)
                return effect;
        return it->emplace_back(parentSize, readEffect(css, parentSize)).second;
    }

    // Writes what the style text sets over what was inherited or preset. Margin, padding,
    // background and hiding go out separately, because startTag() decides where they belong: to a
    // box, to the runs or nowhere.
    static void applyDeclarations(HtmlReaderElement &e, const CssEffect &effect, EdgeInsets &margin,
                                  EdgeInsets &padding, QColor &background, bool &hidden)
    {
        HtmlReaderStyle &s = e.style;
        if (effect.fontSize)
            s.fontSize = *effect.fontSize;
        if (effect.color)
            s.color = *effect.color;
        if (effect.family)
            s.family = *effect.family;
        if (effect.bold)
            s.bold = *effect.bold;
        if (effect.italic)
            s.italic = *effect.italic;
        if (effect.underline)
            s.underline = *effect.underline;
        if (effect.strike)
            s.strike = *effect.strike;
        if (effect.alignment)
            s.alignment = *effect.alignment;
        if (effect.lineHeight)
            std::tie(s.lineHeightMultiple, s.lineHeightAbsolute) = *effect.lineHeight;
        if (effect.block)
            e.block = *effect.block;
        margin = effect.margin;
        padding = effect.padding;
        background = effect.background;
        hidden = effect.hidden;
    }

    // The names whose branch in readEffect() reads the lower-cased `v`. For other names `v` is
    // empty, so a new property with keywords has to be added here as well.
    static bool takesKeyword(const QString &name)
    {
        return name == u"font-weight" || name == u"font-style" || name == u"text-decoration"
               || name == u"text-decoration-line" || name == u"text-align" || name == u"line-height"
               || name == u"display";
    }

    // The line height a value sets (multiple, absolute), none when it is unreadable.
    static std::optional<std::pair<double, double>> lineHeight(const QString &v, double fontSize)
    {
        // A pair of zeros, unlike no value, cancels an inherited line height.
        if (v == u"normal")
            return std::pair(0.0, 0.0);
        bool unitless = false;
        const double n = v.toDouble(&unitless);
        if (unitless && n >= 0 && std::isfinite(n))
            return std::pair(n, 0.0);
        if (v.endsWith(u'%')) {
            // A font size of 1 turns the percentage into a multiple, so "150%" is 1.5, just like
            // the bare number.
            if (const auto l = CssValues::length(v, 1); l && *l >= 0)
                return std::pair(*l, 0.0);
        } else if (const auto l = CssValues::length(v, fontSize); l && *l >= 0) {
            // "1.5em" at 12 becomes a fixed 18, which children inherit unchanged whatever their
            // own font size; a multiple follows each block's size.
            return std::pair(0.0, *l);
        }
        return std::nullopt;
    }

    // margin, margin-top, ..., padding, padding-left, ...: negative padding
    // is no padding, as browsers take it.
    static void edge(const QString &name, const QString &value, double fontSize, EdgeInsets &insets)
    {
        const bool padding = name.startsWith(QLatin1String("padding"));
        const qsizetype dash = name.indexOf(u'-');
        auto clamp = [&](double d) { return padding ? std::max(0.0, d) : d; };
        if (dash < 0) {
            // Each side is clamped on its own: "padding: -4px 2px" gives 0 at the top and bottom
            // and 2 at the left and right. An unreadable shorthand leaves earlier sides alone.
            if (const auto all = CssValues::edges(value, fontSize))
                insets = {clamp(all->top), clamp(all->left), clamp(all->bottom), clamp(all->right)};
            return;
        }
        const auto l = CssValues::length(value, fontSize);
        if (!l)
            return;
        // Any other ending, such as "inline", matches none of the sides and changes nothing.
        const QStringView side = QStringView(name).mid(dash + 1);
        if (side == u"top")
            insets.top = clamp(*l);
        else if (side == u"left")
            insets.left = clamp(*l);
        else if (side == u"bottom")
            insets.bottom = clamp(*l);
        else if (side == u"right")
            insets.right = clamp(*l);
    }

    // Runs before the style text is applied, so that `style` overrides both the tag's look and the
    // attributes read here.
    void presetStyle(HtmlReaderElement &e, const HtmlToken &token)
    {
        HtmlReaderStyle &s = e.style;
        const QString &n = e.name;
        if (n == u"b" || n == u"strong" || n == u"th")
            s.bold = true;
        else if (n == u"i" || n == u"em" || n == u"cite")
            s.italic = true;
        else if (n == u"u" || n == u"ins")
            s.underline = true;
        else if (n == u"s" || n == u"strike" || n == u"del")
            s.strike = true;
        else if (n == u"center")
            s.alignment = TextAlignment::Center;
        else if (n.size() == 2 && n[0] == u'h' && n[1] >= u'1' && n[1] <= u'6') {
            // Indexed by the digit, from h1 at 0 to h6 at 5; the condition above keeps the index
            // in range and leaves "hr" out. The factor applies to the inherited size, so an h1 in
            // 12-point text is 24.
            static const double scales[] = {2, 1.5, 1.17, 1, 0.83, 0.67};
            s.fontSize *= scales[n[1].unicode() - u'1'];
            s.bold = true;
        }
        for (const auto &[name, value] : token.attributes) {
            if (name == u"color" && n == u"font") {
                if (const auto c = CssValues::color(value))
                    s.color = *c;
            } else if (name == u"face" && n == u"font") {
                s.family = CssValues::firstFamily(value);
            } else if (name == u"align") {
                const QString v = value.toLower();
                // An `align` value that is not recognised means left, unlike `text-align`, which
                // then changes nothing.
                s.alignment = v == u"center" ? TextAlignment::Center
                              : v == u"right" ? TextAlignment::Right
                              : v == u"justify" ? TextAlignment::Justified
                                                : TextAlignment::Left;
            }
        }
    }

    static bool hasAttribute(const HtmlToken &token, const QString &name)
    {
        return std::any_of(token.attributes.begin(), token.attributes.end(),
                           [&](const auto &a) { return a.first == name; });
    }

    // The first of repeated attributes counts; an absent one gives an empty text.
    static QString attributeOf(const HtmlToken &token, const QString &name)
    {
        for (const auto &a : token.attributes)
            if (a.first == name)
                return a.second;
        return {};
    }

    void startTag(const HtmlToken &token)
    {
        const QString &name = token.name;
        // A line break stays inside its paragraph and opens no element. Blanks before it are
        // dropped here, blanks after it by way of m_atLineStart.
        if (name == u"br") {
            m_pendingSpace = false;
            append(QString(QChar(kHtmlReaderLineBreak)), style());
            m_atLineStart = true;
            return;
        }
        HtmlReaderElement e;
        e.name = name;
        e.style = style();
        e.block = isHtmlReaderBlock(name);
        // A background inherited from an inline element around the block stops here; the block's
        // own goes to its box.
        if (e.block)
            e.style.background = QColor();
        presetStyle(e, token);
        EdgeInsets margin, padding;
        QColor background;
        bool hidden = false;
        // The size handed over already includes a heading's factor, so a margin of "1em" on an h1
        // in 12-point text is 24.
        const CssEffect effect = effectOf(attributeOf(token, QStringLiteral("style")), e.style.fontSize);
        applyDeclarations(e, effect, margin, padding, background, hidden);
        const bool isVoid = isHtmlReaderVoid(name) || token.selfClosing;
        // A void element has no end tag, so skipping towards one would swallow the rest of the
        // text.
        if (hidden) {
            if (!isVoid)
                startSkipping(name);
            return;
        }
        // Comes before the depth check, so a picture in deeply nested markup still shows.
        if (name == u"img" || name == u"iframe" || name == u"object" || name == u"embed") {
            attachment(token, e);
            if (!isVoid && name != u"img" && name != u"embed")
                startSkipping(name);
            return;
        }
        // Void tags that get this far, such as `hr`, show nothing and must not be pushed, as no
        // end tag would pop them again. The root counts towards the depth.
        if (isVoid || m_stack.size() >= kHtmlReaderMaximumDepth)
            return;
        if (e.block) {
            // A paragraph holds no blocks: a new block closes an open `p`.
            if (innermostBlock().name == u"p")
                endTag(QStringLiteral("p"));
            // Text written so far belongs to the enclosing block, so its paragraph ends before the
            // new element is pushed. Right after endTag() this finds nothing left to do.
            flushParagraph();
            e.box = int(m_boxes.size());
            // The new element is not on the stack yet, so innermostBlock() still answers its
            // parent. A parent's box is added before its children's, so the index stored here is
            // lower than the new box's own, or -1 for none.
            m_boxes.push_back({innermostBlock().box, margin, padding, background});
        } else {
            // Inline elements have no box: their background colours the runs, and their margin and
            // padding are dropped.
            if (background.isValid())
                e.style.background = background;
            if (name == u"a" && hasAttribute(token, QStringLiteral("href")))
                linkStart(e, token, effect);
        }
        m_stack.push_back(e);
    }

    // Fills in the link defaults where the style text names no colour or decoration. The entry
    // starts with an empty range that append() extends, and elements inside the link inherit its
    // index, so their text counts as part of it.
    void linkStart(HtmlReaderElement &e, const HtmlToken &token, const CssEffect &effect)
    {
        const bool colourSet = effect.namesColor, decorationSet = effect.namesDecoration;
        if (!colourSet)
            e.style.color = m_options.defaultLinkColor;
        if (!decorationSet)
            e.style.underline = true;
        e.style.link = int(m_links.size());
        m_links.push_back({{}, attributeOf(token, QStringLiteral("href")), HtmlRichTextReader::newLinkIdentifier()});
    }

    void attachment(const HtmlToken &token, const HtmlReaderElement &e)
    {
        const QString &name = token.name;
        const HtmlAttachment::Kind kind = name == u"object" ? HtmlAttachment::Kind::Object
                                          : name == u"img"  ? HtmlAttachment::Kind::Image
                                                            : HtmlAttachment::Kind::Frame;
        const Size largest = m_options.maximumImageSize;
        const double w = htmlReaderDimension(attributeOf(token, QStringLiteral("width")), largest.width).value_or(0);
        const double h = htmlReaderDimension(attributeOf(token, QStringLiteral("height")), largest.width).value_or(0);
        Size shown(w, h);
        // One factor shrinks both sides and never enlarges: 600 by 200 within 300 by 400 gives
        // min(1, 0.5, 2), so 300 by 100. With a side unknown (0) there is no shape to keep, and
        // the asked size stands. Objects are not capped.
        if (kind != HtmlAttachment::Kind::Object && w > 0 && h > 0) {
            const double scale = std::min({1.0, largest.width / w, largest.height / h});
            shown = {w * scale, h * scale};
        }
        auto a = std::make_shared<HtmlAttachment>(kind, token.attributes, shown);
        // The size before shrinking stays available to the view, with 0 for a side that was
        // missing or unreadable.
        a->setOriginalSize({w, h});
        // A blank before the picture would otherwise wait for the next word and end up behind the
        // picture.
        flushPendingSpace();
        // The element's style has inherited the index of an enclosing link, so a picture inside
        // `a` belongs to that link.
        append(QString(QChar(kHtmlReaderObjectCharacter)), e.style, std::move(a));
    }

    void endTag(const QString &name)
    {
        // The innermost open element of that name closes with everything
        // opened inside it; a stray end tag changes nothing.
        for (size_t i = m_stack.size(); i-- > 1;) {
            // The loop stops short of index 0, the root. With root, div, b and i open, "</b>"
            // passes over i, matches index 2 and leaves root and div.
            if (m_stack[i].name != name)
                continue;
            // Closing inline elements alone leaves the paragraph running. When a block closes, the
            // flush has to come before the resize, so that innermostBlock() still finds that
            // block.
            const bool closesBlock = std::any_of(m_stack.begin() + qsizetype(i), m_stack.end(),
                                                 [](const HtmlReaderElement &e) { return e.block; });
            if (closesBlock)
                flushParagraph();
            m_stack.resize(i);
            return;
        }
    }

    const HtmlRichTextOptions &m_options;
    std::vector<HtmlReaderElement> m_stack;
    AttributedString m_out;
    std::vector<RichTextParagraph> m_paragraphs;
    std::vector<RichTextBox> m_boxes;
    std::vector<RichTextLink> m_links;
    // Where in m_out the paragraph being written begins.
    int m_paragraphStart = 0;
    // Whether append() has written anything since then; a line break or a picture counts as well.
    bool m_hasContent = false;
    // True after a paragraph's end or a line break, where blanks do not show.
    bool m_atLineStart = true;
    bool m_pendingSpace = false;
    HtmlReaderStyle m_pendingSpaceStyle;
    // Not empty exactly while tokens are being skipped; run() tests it before each one.
    QString m_skipName;
    int m_skipDepth = 0;
};

} // namespace

// Unique within the process, which is all a link's identifier promises: a
// random one drew on the system's entropy for every link of every text read.
QString HtmlRichTextReader::newLinkIdentifier()
{
    static std::atomic<quint64> last{0};
    // The increment is atomic, so texts read on several threads at once never share an identifier;
    // the first one is "link-1".
    return QStringLiteral("link-") + QString::number(++last);
}

RichText HtmlRichTextReader::read(const QByteArray &utf8, const HtmlRichTextOptions &options)
{
    // Bytes that are not valid UTF-8 become replacement characters instead of failing the read.
    return read(QString::fromUtf8(utf8), options);
}

RichText HtmlRichTextReader::read(const QString &html, const HtmlRichTextOptions &options)
{
    HtmlReaderState state(options);
    state.run(html);
    return state.result();
}

} // namespace ui
