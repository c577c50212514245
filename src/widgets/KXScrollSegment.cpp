#include "widgets/KXScrollSegment.h"

#include "core/kxcolor.h"

#include "ui/TapGestureRecognizer.h"

#include <limits>

namespace {

const QString kScrollSegmentCursorColor = QStringLiteral("5c9df5");

} // namespace

KXScrollSegment::KXScrollSegment(const ui::Rect &frame)
    : ui::ScrollView(frame)
{
}

KXScrollSegment::~KXScrollSegment() = default;

KXScrollSegmentDelegate *KXScrollSegment::segmentDelegate() const
{
    return m_delegate;
}

void KXScrollSegment::setSegmentDelegate(KXScrollSegmentDelegate *delegate)
{
    m_delegate = delegate;
    setDelegate(delegate);
}

void KXScrollSegment::clear()
{
    if (m_bgView)
        m_bgView->removeFromSuperview();
    m_bgView = new ui::View();
    m_bgView->setBackgroundColor(Qt::transparent);
    addSubview(m_bgView);
    m_btns.clear();
    m_widths.reset();
    if (!m_cursorView) {
        m_cursorView = std::make_unique<ui::View>();
        m_cursorView->setBackgroundColor(kxcolor::kx_colorWithHexString(kScrollSegmentCursorColor));
    }
    setSelectedIndex(0);
}

void KXScrollSegment::reloadData()
{
    const quint64 kept = m_selectedIndex;
    clear();
    if (!m_delegate)
        return;
    const quint64 count = m_delegate->numberOfSegmentInKXScrollSegment(*this);
    const double height = frame().height();
    m_widths.emplace();
    double x = 0;
    for (quint64 i = 0; i < count; ++i) {
        const double width = m_delegate->scrollSegmentWidthAtIndex(*this, i);
        if (ui::View *view = m_delegate->scrollSegmentViewAtIndex(*this, i)) {
            view->setFrame(ui::Rect(0, 0, view->frame().width(), view->frame().height()));
            view->setBackgroundColor(Qt::transparent);
            addItemBTNAtIndex(i, x, width, height, view);
        }
        m_widths->push_back(float(width));
        x += width;
    }
    m_bgView->setFrame(ui::Rect(0, 0, x, height));
    setContentSize(m_bgView->frame().size);
    setSelectedIndex(kept);
    changeItemStates();
    m_delegate->scrollSegmentDidSelectedIndex(*this, m_selectedIndex);
}

void KXScrollSegment::addItemBTNAtIndex(quint64 index, double x, double width, double height, ui::View *subView)
{
    if (!subView)
        return;
    subView->setTag(SegmentTagBase + int(index));
    for (ui::GestureRecognizer *old : std::vector<ui::GestureRecognizer *>(subView->gestureRecognizers())) {
        if (dynamic_cast<ui::TapGestureRecognizer *>(old))
            subView->removeGestureRecognizer(old);
    }
    auto *tap = new ui::TapGestureRecognizer();
    tap->addTarget(this, [this](ui::GestureRecognizer &recognizer) { onSelectedItem(recognizer.view()); });
    subView->addGestureRecognizer(tap);
    m_bgView->addSubview(subView);
    subView->setFrame(ui::Rect(x, 0, width, height));
    m_btns.push_back(subView);
}

void KXScrollSegment::setSelectedIndex(quint64 index)
{
    if (index < m_btns.size())
        onSelectedItem(m_btns[index]);
    m_selectedIndex = index;
}

void KXScrollSegment::onSelectedItem(ui::View *segment)
{
    if (!segment || quint64(segment->tag()) == m_selectedIndex + SegmentTagBase)
        return;
    const quint64 old = m_selectedIndex;
    m_selectedIndex = quint64(segment->tag() - SegmentTagBase);
    changeItemStates();
    if (m_selectedIndex > old)
        showNextItem();
    else
        showPreItem();
    if (m_delegate)
        m_delegate->scrollSegmentDidSelectedIndex(*this, m_selectedIndex);
}

void KXScrollSegment::changeItemStates()
{
    if (!m_delegate)
        return;
    for (ui::View *view : m_btns) {
        const bool selected = quint64(view->tag()) == m_selectedIndex + SegmentTagBase;
        m_delegate->scrollSegmentItemViewChangeToStates(
            *this, view, selected ? KXScrollSegmentItemStateSelected : KXScrollSegmentItemStateNormal);
    }
}

KXScrollSegment::Range KXScrollSegment::visibleItemsRange() const
{
    Range range{std::numeric_limits<quint64>::max(), 0};
    if (!m_widths)
        return range;
    const double offset = contentOffset().x;
    const double right = offset + frame().width();
    double sum = 0;
    for (size_t i = 0; i < m_widths->size(); ++i) {
        sum += (*m_widths)[i];
        if (sum > offset) {
            if (range.length == 0)
                range.location = i;
            ++range.length;
        }
        if (sum >= right)
            break;
    }
    return range;
}

void KXScrollSegment::showNextItem()
{
    const Range range = visibleItemsRange();
    const quint64 count = m_btns.size();
    if (range.length > 0 && range.location + range.length < count && m_selectedIndex != count - 1) {
        setContentOffset(ui::Point(m_btns[range.location + 1]->frame().x(), 0), true);
        return;
    }
    const double end = contentSize().width - frame().width();
    setContentOffset(ui::Point(end < 0 ? 0 : end, 0), true);
}

void KXScrollSegment::showPreItem()
{
    const Range range = visibleItemsRange();
    const qint64 before = qint64(range.location) - 1;
    if (range.length == 0 || before < 1 || m_selectedIndex == 0 || quint64(before) >= m_btns.size()) {
        setContentOffset(ui::Point(0, 0), true);
        return;
    }
    setContentOffset(ui::Point(m_btns[quint64(before)]->frame().x(), 0), true);
}
