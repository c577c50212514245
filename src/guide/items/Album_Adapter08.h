#pragma once

#include "guide/items/BaseItemView.h"

class BaseLabel;

namespace ui {
class ImageView;
}

// An album item as wide as the screen: a coloured strip on top, the title
// under it and one wide picture (a subject's picture, or a post's last one).
class Album_Adapter08 : public BaseItemView {
    Q_OBJECT

public:
    Album_Adapter08();
    ~Album_Adapter08() override;

    void setData(Record record) override;

    ui::View *headerView() const { return m_headerView; }
    BaseLabel *label() const { return m_label; }
    ui::ImageView *img() const { return m_img; }

private:
    ui::View *m_headerView;
    BaseLabel *m_label;
    ui::ImageView *m_img;
};
