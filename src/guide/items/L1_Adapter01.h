#pragma once

#include "guide/items/BaseItemView.h"

namespace ui {
class ImageView;
class Label;
}

// A list item as wide as the screen: a small picture, the title beside it and
// an arrow at the right edge, with a separator under the row. A post shows
// its video's picture or its first picture, never its covers.
class L1_Adapter01 : public BaseItemView {
    Q_OBJECT

public:
    L1_Adapter01();
    ~L1_Adapter01() override;

    // The designed view: its subviews laid out for the current screen width.
    static L1_Adapter01 *viewWithNib();

    void setData(Record record) override;

    ui::ImageView *imgView() const { return m_imgView; }
    ui::Label *titleLbl() const { return m_titleLbl; }
    ui::ImageView *rightArrow() const { return m_rightArrow; }

protected:
    void awakeFromNib();

private:
    ui::ImageView *m_imgView;
    ui::Label *m_titleLbl;
    ui::ImageView *m_rightArrow;
};
