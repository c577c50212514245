#pragma once

#include "guide/items/BaseItemView.h"

namespace ui {
class ImageView;
class Label;
}

// A grid item of three columns: a square framed picture with a one-line title
// under it, for a subject or a post. The view is narrower than its picture;
// the row places it by its own width.
class G1_Adapter02 : public BaseItemView {
    Q_OBJECT

public:
    G1_Adapter02();
    ~G1_Adapter02() override;

    // The designed view: its subviews laid out for the current screen width.
    static G1_Adapter02 *viewWithNib();

    void setData(Record record) override;

    ui::ImageView *imgView() const { return m_imgView; }
    ui::Label *titleLbl() const { return m_titleLbl; }

protected:
    void awakeFromNib();

private:
    ui::ImageView *m_imgView;
    ui::Label *m_titleLbl;
};
