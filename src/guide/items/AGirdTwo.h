#pragma once

#include "network/KBaseContent.h"

#include "ui/View.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}

// A fixed grid tile of three columns: the framed, rounded sample picture over a
// title, on purple.
class AGirdTwo : public ui::View {
    Q_OBJECT

public:
    AGirdTwo();
    ~AGirdTwo() override;

    // The designed view: its subviews laid out for the current screen width.
    static AGirdTwo *viewWithNib();

    // The content is fixed: a record changes nothing.
    void setData(const std::shared_ptr<KBaseContent> &record) {}

    ui::ImageView *imgView() const { return m_imgView; }
    ui::Label *titleLbl() const { return m_titleLbl; }

protected:
    void awakeFromNib();

private:
    ui::ImageView *m_imgView;
    ui::Label *m_titleLbl;
};
