#pragma once

#include "network/KBaseContent.h"

#include "ui/View.h"

#include <memory>

class LineView;

namespace ui {
class ImageView;
class Label;
}

// A fixed grid tile of two columns: the sample picture over a title, with a
// hairline along the bottom, on white.
class AGirdOne : public ui::View {
    Q_OBJECT

public:
    AGirdOne();
    ~AGirdOne() override;

    // The designed view: its subviews laid out for the current screen width.
    static AGirdOne *viewWithNib();

    // The content is fixed: a record changes nothing.
    void setData(const std::shared_ptr<KBaseContent> &record) {}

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
