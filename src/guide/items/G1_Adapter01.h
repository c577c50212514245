#pragma once

#include "guide/items/BaseItemView.h"

class LineView;

namespace ui {
class ImageView;
class Label;
}

// A grid item of two columns: a wide picture with the title under it and a
// hairline along the bottom, for a subject or a post.
class G1_Adapter01 : public BaseItemView {
    Q_OBJECT

public:
    G1_Adapter01();
    ~G1_Adapter01() override;

    // The designed view: its subviews laid out for the current screen width.
    static G1_Adapter01 *viewWithNib();

    void setData(Record record) override;

    ui::ImageView *imgView() const { return m_imgView; }
    ui::Label *titleLbl() const { return m_titleLbl; }
    LineView *lineView() const { return m_lineView; }

protected:
    void awakeFromNib();

private:
    ui::ImageView *m_imgView;
    ui::Label *m_titleLbl;
    LineView *m_lineView;
};
