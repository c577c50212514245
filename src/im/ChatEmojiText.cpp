/*
 * Turns chat text into attributed text with pictures and measures it. The text is scanned once for
 * codes, then rebuilt from the plain stretches between them and one attachment per code. Measuring
 * converts, applies the font and lays the result out, and keeps the size in a process-wide table,
 * so a repeated measure skips both conversion and layout.
 */
#include "im/ChatEmojiText.h"

#include "comment/model/KXEmoji.h"
#include "core/KXCommons.h"

#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"
#include "ui/text/TextAttachment.h"
#include "ui/text/TextMeasure.h"

#include <QHash>
#include <QFontMetricsF>

#include <memory>
#include <vector>

namespace {

constexpr double kEmojiFontSize = 16;
// Sizes remembered, one per text, width and font: a few long chats' worth.
constexpr int kMeasuredSizeCacheEntries = 4096;

struct Code {
    int start;
    int length;
    QString code;
};

// Every "[" moves the mark, so a candidate starts at the nearest "[" before its "]": in "[[a]" the
// text tested is "[a]", start 1, length 3. A match clears the mark, so the codes come out in text
// order and never overlap, which convert() relies on.
std::vector<Code> findCodes(const QString &text)
{
    std::vector<Code> codes;
    int mark = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('[')) {
            mark = i;
        } else if (text[i] == QLatin1Char(']') && mark >= 0) {
            const QString candidate = text.mid(mark, i - mark + 1);
            if (KXEmoji::checkEmoji(candidate)) {
                codes.push_back({mark, i - mark + 1, candidate});
                mark = -1;
            }
        }
    }
    return codes;
}

// Centred on the line: the box's middle at the middle of ascent and descent.
double attachmentOffset()
{
    const QFontMetricsF metrics(ui::Font::systemFont(kEmojiFontSize));
    // With an ascent of 15 and a descent of 4, the line's middle is 5.5 above the baseline and the
    // box begins 12.5 below that: an offset of -7.
    return (metrics.ascent() - metrics.descent()) / 2 - chatemoji::AttachmentSide / 2;
}

std::shared_ptr<ui::TextAttachment> attachmentFor(const QString &code, double offset)
{
    const ui::Image picture = ui::imageNamed(KXEmoji::emojiDic().value(code));
    if (picture.isNull())
        return nullptr;
    const double side = chatemoji::AttachmentSide;
    return std::make_shared<ui::TextAttachment>(picture.qimage(), ui::Size(side, side), offset);
}

} // namespace

namespace chatemoji {

ui::AttributedString convert(const QString &text)
{
    ui::AttributedString result;
    if (KXCommons::judgeNil(text))
        return result;
    const std::vector<Code> codes = findCodes(text);
    // The font's metrics are the same for every picture of the text.
    const double offset = codes.empty() ? 0 : attachmentOffset();
    int from = 0;
    for (const Code &code : codes) {
        // False for a code at the very start or right behind another one, where there is no plain
        // text to add.
        if (code.start > from)
            result.append(text.mid(from, code.start - from));
        if (const auto attachment = attachmentFor(code.code, offset))
            result.append(ui::AttributedString::fromAttachment(attachment));
        // Moves on even when no attachment was made; otherwise the code's letters would come out
        // with the next plain stretch.
        from = code.start + code.length;
    }
    if (from < text.size())
        result.append(text.mid(from));
    return result;
}

QSizeF laidOutSize(ui::AttributedString text, double width)
{
    ui::TextAttributes font;
    font.font = ui::Font::systemFont(kEmojiFontSize);
    // `text` is a copy, so the font set here does not reach the caller's string.
    text.addAttributes(font, text.fullRange());
    const ui::Size size = ui::TextMeasure::size(text, ui::Size(width, 0));
    return {size.width, size.height};
}

QSizeF measuredSize(const QString &text, double width, ui::AttributedString *converted)
{
    // Rows are measured on the main thread only.
    static QHash<QString, QSizeF> sizes;
    // The text stands last, so a "|" inside it cannot be mistaken for a separator.
    const QString key = QString::number(width) + QLatin1Char('|') + ui::Font::systemFont(kEmojiFontSize).key()
                        + QLatin1Char('|') + text;
    // A hit leaves `converted` untouched: a caller that needs the text has to convert it itself
    // then.
    if (const auto known = sizes.constFind(key); known != sizes.constEnd())
        return *known;
    ui::AttributedString result = convert(text);
    const QSizeF size = laidOutSize(result, width);
    // Full, it starts over: the chats open now fill it again.
    if (sizes.size() >= kMeasuredSizeCacheEntries)
        sizes.clear();
    sizes.insert(key, size);
    if (converted)
        *converted = std::move(result);
    return size;
}

ui::AttributedString convertCaching(const QString &text, QSizeF &contentSize, double width)
{
    ui::AttributedString result = convert(text);
    // A height already there is kept whatever the text or width, so a caller reusing `contentSize`
    // for another text must clear it first.
    if (!result.isEmpty() && contentSize.height() <= 0)
        contentSize = measuredSize(text, width);
    return result;
}

} // namespace chatemoji
