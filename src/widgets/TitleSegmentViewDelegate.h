#pragma once

#include "ui/table/IndexPath.h"

class TitleSegmentView;

// Hears the taps on a title segment bar.
class TitleSegmentViewDelegate {
public:
    virtual ~TitleSegmentViewDelegate() = default;
    // The tapped title: section 0, item = the title's index.
    virtual void titleSegmentView(TitleSegmentView *bar, const ui::IndexPath &didSelectedIndex) = 0;
};
