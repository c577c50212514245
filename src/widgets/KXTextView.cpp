#include "widgets/KXTextView.h"

#include "foundation/NotificationCenter.h"

KXTextView::KXTextView(const ui::Rect &frame)
    : ui::TextView(frame)
{
    KXTextView::awakeFromNib();
}

void KXTextView::awakeFromNib()
{
    fnd::NotificationCenter::defaultCenter().addObserver(this, TextDidChangeNotification,
                                                         QVariant::fromValue<QObject *>(this), nullptr,
                                                         [this](const fnd::Notification &) { textDidChange(); });
}

void KXTextView::textDidChange()
{
    const QString current = text();
    if (m_maxLength == 0 || current.size() <= m_maxLength) {
        m_oldText = current;
        return;
    }
    setText(m_oldText.value_or(QString()));
}
