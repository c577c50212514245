#include "ui/scroll/ScrollPanGestureRecognizer.h"

#include "ui/scroll/ScrollView.h"

namespace ui {

ScrollPanGestureRecognizer::ScrollPanGestureRecognizer(ScrollView *scrollView)
    : m_scrollView(scrollView)
{
}

void ScrollPanGestureRecognizer::touchesBegan(const TouchSet &touches, const Event &event)
{
    const bool first = numberOfTouches() == int(touches.size());
    PanGestureRecognizer::touchesBegan(touches, event);
    if (first)
        m_scrollView->touchDown();
}

void ScrollPanGestureRecognizer::reset()
{
    PanGestureRecognizer::reset();
    // Every touch sequence ends here, whether the pan ran, failed or never moved.
    m_scrollView->touchUpWithoutDrag();
}

} // namespace ui
