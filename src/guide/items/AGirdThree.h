#pragma once

#include "network/KBaseContent.h"

#include "ui/View.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}

// A fixed grid tile of four columns: the small framed, rounded sample picture
// over a title, on purple.
class AGirdThree : public ui::View {
    Q_OBJECT

public:
    AGirdThree();
    ~AGirdThree() override;

    // The designed view: its subviews laid out for the current screen width.
    static AGirdThree *viewWithNib();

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
