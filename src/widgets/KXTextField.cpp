#include "widgets/KXTextField.h"

#include "foundation/NotificationCenter.h"
#include "ui/controls/ImageView.h"

namespace {

ui::Rect insetByTextEdge(const ui::Rect &rect, const ui::EdgeInsets &edge)
{
    return {rect.x() + edge.left, rect.y() + edge.top, rect.width() - edge.left - edge.right,
            rect.height() - edge.top - edge.bottom};
}

} // namespace

KXTextField::KXTextField(const ui::Rect &frame)
    : ui::TextField(frame)
{
    KXTextField::awakeFromNib();
}

void KXTextField::awakeFromNib()
{
    setShouldReturn(this, [this] {
        resignFirstResponder();
        return true;
    });
    fnd::NotificationCenter::defaultCenter().addObserver(this, TextDidChangeNotification,
                                                         QVariant::fromValue<QObject *>(this), nullptr,
                                                         [this](const fnd::Notification &) { textDidChange(); });
}

void KXTextField::textDidChange()
{
    const QString current = text();
    if (m_maxLength == 0 || current.size() <= m_maxLength) {
        m_oldText = current;
        return;
    }
    // Text set in code was never accepted as typed: with nothing typed yet
    // the field goes back to empty.
    setText(m_oldText.value_or(QString()));
}

void KXTextField::setTextEdge(const ui::EdgeInsets &edge)
{
    m_textEdge = edge;
    setNeedsLayout();
    setNeedsDisplay();
}

void KXTextField::setLeftOffset(const ui::Point &offset)
{
    m_leftOffset = offset;
    setNeedsLayout();
    setNeedsDisplay();
}

void KXTextField::setLeftImage(const ui::Image &image)
{
    m_leftImage = image;
    if (image.isNull()) {
        setLeftViewMode(ViewMode::Never);
        return;
    }
    setLeftViewMode(ViewMode::Always);
    if (auto *imageView = qobject_cast<ui::ImageView *>(leftView())) {
        imageView->setImage(image);
        return;
    }
    setLeftView(new ui::ImageView(image));
}

ui::Rect KXTextField::textRectForBounds(const ui::Rect &bounds) const
{
    return insetByTextEdge(ui::TextField::textRectForBounds(bounds), m_textEdge);
}

ui::Rect KXTextField::editingRectForBounds(const ui::Rect &bounds) const
{
    return insetByTextEdge(ui::TextField::editingRectForBounds(bounds), m_textEdge);
}

ui::Rect KXTextField::leftViewRectForBounds(const ui::Rect &bounds) const
{
    const ui::Rect rect = ui::TextField::leftViewRectForBounds(bounds);
    return {rect.x() + m_leftOffset.x, rect.y() + m_leftOffset.y, rect.width(), rect.height()};
}
