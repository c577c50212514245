#pragma once

#include "network/KBaseContent.h"

#include "ui/View.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}

// A fixed list row as wide as the screen: the sample picture with a title
// beside it.
class AGirdFour : public ui::View {
    Q_OBJECT

public:
    AGirdFour();
    ~AGirdFour() override;

    // The designed view: its subviews laid out for the current screen width.
    static AGirdFour *viewWithNib();

    // The content is fixed: a record changes nothing.
    void setData(const std::shared_ptr<KBaseContent> &record) {}

    ui::ImageView *imgView() const { return m_imgView; }
    ui::Label *titileLbl() const { return m_titleLbl; }

protected:
    void awakeFromNib();

private:
    ui::ImageView *m_imgView;
    ui::Label *m_titleLbl;
};
