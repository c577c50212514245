#pragma once

#include "guide/items/BaseItemView.h"

namespace ui {
class ImageView;
class Label;
}

// A grid item of four columns: a small square picture with a one-line title
// under it, for a subject or a post.
class G1_Adapter03 : public BaseItemView {
    Q_OBJECT

public:
    G1_Adapter03();
    ~G1_Adapter03() override;

    // The designed view: its subviews laid out for the current screen width.
    static G1_Adapter03 *viewWithNib();

    void setData(Record record) override;

    ui::ImageView *imgView() const { return m_imgView; }
    ui::Label *titleLbl() const { return m_titleLbl; }

protected:
    void awakeFromNib();

private:
    ui::ImageView *m_imgView;
    ui::Label *m_titleLbl;
};
