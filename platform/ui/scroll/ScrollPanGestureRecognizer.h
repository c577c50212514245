#pragma once

// Internal: the scroll view's pan. Besides the drag itself it reports the
// touch going down (which stops a coasting scroll) and coming up without a
// drag (which lets an interrupted bounce or page snap finish).

#include "ui/PanGestureRecognizer.h"

namespace ui {

class ScrollView;

class ScrollPanGestureRecognizer : public PanGestureRecognizer {
    Q_OBJECT

public:
    explicit ScrollPanGestureRecognizer(ScrollView *scrollView);

protected:
    void touchesBegan(const TouchSet &touches, const Event &event) override;
    void reset() override;

private:
    ScrollView *m_scrollView;
};

} // namespace ui
