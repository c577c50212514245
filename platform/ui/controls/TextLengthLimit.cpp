#include "ui/controls/TextLengthLimit.h"

#include "ui/controls/TextField.h"
#include "ui/controls/TextView.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace ui {

int TextLengthLimit::fittingLength(const QString &text, int maxLength)
{
    if (maxLength <= 0)
        return 0;
    if (text.size() <= maxLength)
        return int(text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(maxLength);
    if (finder.isAtBoundary())
        return maxLength;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : int(previous);
}

QString TextLengthLimit::truncated(const QString &text, int maxLength)
{
    return text.left(fittingLength(text, maxLength));
}

QString TextLengthLimit::replaced(const QString &text, TextRange range, const QString &replacement, int maxLength)
{
    const TextRange r = range.clampedTo(int(text.size()));
    const QString before = text.left(r.location);
    const QString after = text.mid(r.end());
    const int room = std::max(0, maxLength - int(before.size() + after.size()));
    return before + truncated(replacement, room) + after;
}

namespace {
template <class Input>
bool enforceOn(Input &input, int maxLength)
{
    if (!input.markedTextRange().isEmpty())
        return false;
    const QString text = input.text();
    if (text.size() <= maxLength)
        return false;
    input.setText(TextLengthLimit::truncated(text, maxLength));
    return true;
}
} // namespace

bool TextLengthLimit::enforce(TextField &field, int maxLength)
{
    return enforceOn(field, maxLength);
}

bool TextLengthLimit::enforce(TextView &view, int maxLength)
{
    return enforceOn(view, maxLength);
}

} // namespace ui
