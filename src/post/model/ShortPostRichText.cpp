#include "post/model/ShortPostRichText.h"

#include "post/model/VZFeedHtmlParse.h"

#include "comment/model/KXEmoji.h"
#include "core/KXAppEngine.h"

#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/HtmlRichTextReader.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr char16_t kShortPostObjectCharacter = 0xFFFC;
// The sample the looks are read from: a character of text, then a topic.
const QString kShortPostSampleText = QStringLiteral("字");
const QString kShortPostSampleTitle = QStringLiteral("题");
const QString kShortPostSampleId = QStringLiteral("1");
const QString kShortPostTextColourKey = QStringLiteral("T3");
const QString kShortPostLinkColourKey = QStringLiteral("T18");

// What the markup reader collapses.
bool shortPostBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool shortPostHasAny(const QString &text, QStringView characters)
{
    return std::any_of(text.begin(), text.end(), [&](QChar c) { return characters.contains(c); });
}

// A topic is written into the markup as it is: as an attribute value (the
// id) and as text (the title). Only those that read back as written, and
// whose tag cannot be found inside the markup written for another topic,
// are built directly.
bool shortPostPlainTopic(const VZShortPostRecord::TopicRelation &topic)
{
    return !shortPostHasAny(topic.id, u"\"'<>&[]#") && !shortPostHasAny(topic.title, u"\"'<>&[]#");
}

// Theme colours go into a style attribute.
bool shortPostPlainColour(const QString &colour)
{
    return !colour.isEmpty()
           && std::all_of(colour.begin(), colour.end(), [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80; });
}

class ShortPostSample : public VZShortPostRecord {
public:
    ShortPostSample(QString content, std::vector<TopicRelation> relations)
        : m_content(std::move(content)), m_relations(std::move(relations))
    {
    }
    QString shortPostContent() const override { return m_content; }
    std::vector<TopicRelation> shortPostTopicRelations() const override { return m_relations; }
    void setShortPostText(const ui::RichText &, ui::Size) override {}

private:
    QString m_content;
    std::vector<TopicRelation> m_relations;
};

struct ShortPostPicture {
    bool known = false;
    ui::TextAttributes attributes; // with the sample's attachment
};

// What the markup reader gave the samples, for one theme, picture limit and
// screen resolution.
struct ShortPostLooks {
    QString textColour;
    QString linkColour;
    ui::Size largest;
    double dpi = 0;
    bool usable = false;
    ui::TextAttributes text;
    ui::TextAttributes link; // the sample's link address in it
    int box = -1;
    double lineHeight = 0;
    std::vector<ui::RichTextBox> boxes;
    QHash<QString, ShortPostPicture> pictures; // by emoji code

    bool matches(const QString &t, const QString &l, const ui::Size &s, double d) const
    {
        return dpi == d && largest == s && textColour == t && linkColour == l;
    }
};

ui::RichText shortPostSampleRead(const ShortPostLooks &looks, const QString &content,
                                 std::vector<VZShortPostRecord::TopicRelation> relations = {})
{
    ui::HtmlRichTextOptions options;
    options.maximumImageSize = looks.largest;
    return ui::HtmlRichTextReader::read(VZFeedHtmlParse::shortPostHtml(ShortPostSample(content, std::move(relations))),
                                        options);
}

void shortPostReadLooks(ShortPostLooks &looks)
{
    if (!shortPostPlainColour(looks.textColour) || !shortPostPlainColour(looks.linkColour))
        return;
    const QString tag = '#' + kShortPostSampleTitle + '#';
    const ui::RichText sample =
        shortPostSampleRead(looks, kShortPostSampleText + tag, {{kShortPostSampleId, kShortPostSampleTitle}});
    const auto &runs = sample.attributedString().runs();
    if (sample.string() != kShortPostSampleText + tag + '\n' || runs.size() != 3 || sample.paragraphs().size() != 1
        || sample.links().size() != 1 || runs[1].attributes.link != kShortPostSampleId || runs[0].attributes.link
        || runs[0].attributes.attachment || runs[1].attributes.attachment)
        return;
    looks.text = runs[0].attributes;
    looks.link = runs[1].attributes;
    looks.box = sample.paragraphs().front().box;
    looks.lineHeight = sample.paragraphs().front().lineHeight;
    looks.boxes = sample.boxes();
    looks.usable = true;
}

ShortPostLooks &shortPostLooks(const ui::Size &largest)
{
    // Per thread, as the reader keeps its faces.
    thread_local ShortPostLooks looks;
    const QString text = KXAppEngine::stringForColorKey(kShortPostTextColourKey);
    const QString link = KXAppEngine::stringForColorKey(kShortPostLinkColourKey);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 0;
    if (!looks.matches(text, link, largest, dpi)) {
        looks = ShortPostLooks();
        looks.textColour = text;
        looks.linkColour = link;
        looks.largest = largest;
        looks.dpi = dpi;
        shortPostReadLooks(looks);
    }
    return looks;
}

const ShortPostPicture &shortPostPicture(ShortPostLooks &looks, const QString &code)
{
    auto it = looks.pictures.find(code);
    if (it != looks.pictures.end())
        return *it;
    ShortPostPicture picture;
    const ui::RichText sample = shortPostSampleRead(looks, code);
    const auto &runs = sample.attributedString().runs();
    if (sample.string() == QString(QChar(kShortPostObjectCharacter)) + '\n' && runs.size() == 2
        && std::dynamic_pointer_cast<ui::HtmlAttachment>(runs[0].attributes.attachment)) {
        picture.known = true;
        picture.attributes = runs[0].attributes;
    }
    return *looks.pictures.insert(code, picture);
}

// A piece of the post's text: its own characters, or a topic's tag as a link.
struct ShortPostPiece {
    QString text;
    int topic = -1;
};

// Every tag of a topic that occurs becomes a link, topic by topic in their
// order, as the markup is written.
std::vector<ShortPostPiece> shortPostPieces(const QString &content,
                                            const std::vector<VZShortPostRecord::TopicRelation> &topics)
{
    std::vector<ShortPostPiece> pieces{{content, -1}};
    for (size_t t = 0; t < topics.size(); ++t) {
        const QString tag = '#' + topics[t].title + '#';
        std::vector<ShortPostPiece> next;
        for (ShortPostPiece &piece : pieces) {
            if (piece.topic >= 0 || !piece.text.contains(tag)) {
                next.push_back(std::move(piece));
                continue;
            }
            qsizetype from = 0;
            for (qsizetype at; (at = piece.text.indexOf(tag, from)) >= 0; from = at + tag.size()) {
                if (at > from)
                    next.push_back({piece.text.mid(from, at - from), -1});
                next.push_back({tag, int(t)});
            }
            if (from < piece.text.size())
                next.push_back({piece.text.mid(from), -1});
        }
        pieces = std::move(next);
    }
    return pieces;
}

// Where emoji codes become pictures: the bracketed runs as the markup's
// conversion finds them (a "[" to the first "]" after it, a later "["
// restarting), only among the first runs it converts, and never a run
// that reaches over a topic's link (in the markup it holds the link's tags).
struct ShortPostCode {
    qsizetype start;
    qsizetype length;
};

std::vector<ShortPostCode> shortPostCodes(const std::vector<ShortPostPiece> &pieces)
{
    std::vector<ShortPostCode> runs;
    std::vector<bool> overLink;
    qsizetype at = 0, pending = -1;
    bool pendingOverLink = false;
    for (const ShortPostPiece &piece : pieces) {
        if (piece.topic >= 0) {
            pendingOverLink = pending >= 0;
            at += piece.text.size();
            continue;
        }
        for (qsizetype i = 0; i < piece.text.size(); ++i) {
            if (piece.text[i] == u'[') {
                pending = at + i;
                pendingOverLink = false;
            } else if (piece.text[i] == u']' && pending >= 0) {
                runs.push_back({pending, at + i - pending + 1});
                overLink.push_back(pendingOverLink);
                pending = -1;
            }
        }
        at += piece.text.size();
    }
    const size_t kept = std::min(runs.size(), size_t(KXEmoji::MaxConvertedRuns));
    std::vector<ShortPostCode> codes;
    for (size_t i = 0; i < kept; ++i)
        if (!overLink[i])
            codes.push_back(runs[i]);
    return codes;
}

// The markup reader's handling of inline text, for text, links and
// pictures inside one paragraph: blanks collapse to the first one of a run
// in that one's looks, none at the start, none before the paragraph's end.
class ShortPostWriter {
public:
    ShortPostWriter(qsizetype characters, size_t pieces) { m_out.reserve(characters + 1, 2 * pieces + 1); }

    void text(QStringView text, const ui::TextAttributes &looks, int link)
    {
        qsizetype wordStart = -1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (shortPostBlank(text[i])) {
                if (wordStart >= 0) {
                    append(text.mid(wordStart, i - wordStart), looks, link);
                    wordStart = -1;
                }
                if (m_hasContent && !m_pendingSpace) {
                    m_pendingSpace = true;
                    m_pendingLooks = looks;
                    m_pendingLink = link;
                }
                continue;
            }
            if (wordStart < 0) {
                flushPendingSpace();
                wordStart = i;
            }
        }
        if (wordStart >= 0)
            append(text.mid(wordStart), looks, link);
    }

    void picture(const ui::TextAttributes &sample)
    {
        const auto &shown = static_cast<const ui::HtmlAttachment &>(*sample.attachment);
        auto attachment = std::make_shared<ui::HtmlAttachment>(shown.kind(), shown.attributes(), shown.size());
        attachment->setOriginalSize(shown.originalSize());
        attachment->setBaselineOffset(shown.baselineOffset());
        attachment->setImage(shown.image());
        ui::TextAttributes looks = sample;
        looks.attachment = std::move(attachment);
        flushPendingSpace();
        append(QStringView(&kShortPostObjectCharacter, 1), looks, -1);
    }

    int startLink(const QString &url)
    {
        m_links.push_back({{}, url, ui::HtmlRichTextReader::newLinkIdentifier()});
        return int(m_links.size()) - 1;
    }

    ui::RichText finish(int box, double lineHeight, std::vector<ui::RichTextBox> boxes)
    {
        std::vector<ui::RichTextParagraph> paragraphs;
        if (m_hasContent) {
            ui::TextAttributes end = m_out.runs().back().attributes;
            end.link.reset();
            end.attachment.reset();
            end.backgroundColor.reset();
            m_out.append(QStringLiteral("\n"), end);
            paragraphs.push_back({m_out.fullRange(), box, lineHeight});
        }
        return ui::RichText(std::move(m_out), std::move(paragraphs), std::move(boxes), std::move(m_links));
    }

private:
    void flushPendingSpace()
    {
        if (m_pendingSpace)
            append(u" ", m_pendingLooks, m_pendingLink);
        m_pendingSpace = false;
    }

    void append(QStringView text, const ui::TextAttributes &looks, int link)
    {
        const int at = m_out.length();
        m_out.append(text, looks);
        if (link >= 0) {
            ui::TextRange &range = m_links[size_t(link)].range;
            range = range.length == 0 ? ui::TextRange(at, int(text.size()))
                                      : ui::TextRange(range.location, m_out.length() - range.location);
        }
        m_hasContent = true;
    }

    ui::AttributedString m_out;
    std::vector<ui::RichTextLink> m_links;
    bool m_hasContent = false;
    bool m_pendingSpace = false;
    ui::TextAttributes m_pendingLooks;
    int m_pendingLink = -1;
};

// A text piece with its codes (positions in the whole text) as pictures;
// each picture's tag is followed by a blank in the markup.
void shortPostWriteText(ShortPostWriter &writer, ShortPostLooks &looks, const QString &text, qsizetype at,
                        const std::vector<ShortPostCode> &codes)
{
    qsizetype copied = 0;
    for (const ShortPostCode &code : codes) {
        if (code.start < at || code.start + code.length > at + text.size())
            continue;
        const qsizetype start = code.start - at;
        const QString name = text.mid(start, code.length);
        if (!KXEmoji::checkEmoji(name))
            continue;
        const ShortPostPicture &picture = shortPostPicture(looks, name);
        if (!picture.known)
            continue;
        writer.text(QStringView(text).mid(copied, start - copied), looks.text, -1);
        writer.picture(picture.attributes);
        writer.text(u" ", looks.text, -1);
        copied = start + code.length;
    }
    writer.text(QStringView(text).mid(copied), looks.text, -1);
}

} // namespace

std::optional<ui::RichText> ShortPostRichText::build(const VZShortPostRecord &record, const ui::Size &largestPicture)
{
    const QString content = record.shortPostContent();
    if (content.contains(u'<') || content.contains(u'&'))
        return std::nullopt;
    const auto topics = record.shortPostTopicRelations();
    for (size_t t = 0; t < topics.size(); ++t) {
        if (!shortPostPlainTopic(topics[t]))
            return std::nullopt;
        for (size_t u = 0; u < t; ++u)
            if (topics[u].title == topics[t].title)
                return std::nullopt;
    }
    ShortPostLooks &looks = shortPostLooks(largestPicture);
    if (!looks.usable)
        return std::nullopt;

    const std::vector<ShortPostPiece> pieces = shortPostPieces(content, topics);
    const std::vector<ShortPostCode> codes = shortPostCodes(pieces);
    // Each piece and picture a run or two: a blank and a line end more.
    ShortPostWriter writer(content.size(), pieces.size() + codes.size());
    qsizetype at = 0;
    for (const ShortPostPiece &piece : pieces) {
        if (piece.topic >= 0) {
            ui::TextAttributes link = looks.link;
            link.link = topics[size_t(piece.topic)].id;
            writer.text(piece.text, link, writer.startLink(topics[size_t(piece.topic)].id));
        } else {
            shortPostWriteText(writer, looks, piece.text, at, codes);
        }
        at += piece.text.size();
    }
    return writer.finish(looks.box, looks.lineHeight, looks.boxes);
}
