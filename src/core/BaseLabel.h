#pragma once

#include "ui/text/Label.h"

// The label screens and cells share: a clear background however it is made;
// its colours come from colour keys (kxconfig::setConfigText).
class BaseLabel : public ui::Label {
    Q_OBJECT

public:
    explicit BaseLabel(const ui::Rect &frame = ui::Rect());

protected:
    // Every way of making the label ends here.
    virtual void awakeFromNib();
};
