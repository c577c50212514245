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

bool TextLengthLimit::enforce(TextField &field, int maxLength)
{
    if (!field.markedTextRange().isEmpty())
        return false;
    const QString text = field.text();
    if (text.size() <= maxLength)
        return false;
    field.setText(truncated(text, maxLength));
    return true;
}

bool TextLengthLimit::enforce(TextView &view, int maxLength)
{
    if (!view.markedTextRange().isEmpty())
        return false;
    const QString text = view.text();
    if (text.size() <= maxLength)
        return false;
    view.setText(truncated(text, maxLength));
    return true;
}

} // namespace ui
