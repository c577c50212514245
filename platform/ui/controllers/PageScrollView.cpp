#include "ui/controllers/PageScrollView.h"

namespace ui {

void PageScrollView::contentOffsetDidChange()
{
    ScrollView::contentOffsetDidChange();
    emit contentOffsetChanged(contentOffset());
}

void PageScrollView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    if (m_layoutHook)
        m_layoutHook();
}

} // namespace ui
