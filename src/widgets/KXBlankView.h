#pragma once

#include "ui/View.h"
#include "ui/controls/Image.h"

#include <QString>

#include <functional>
#include <optional>

namespace ui {
class ImageView;
class Label;
}

// The picture-and-text panel over a list or page with nothing to show: an
// optional picture, title and message stacked and centred around the
// view's middle line, moved up or down by an offset. Its background stays
// clear. The picture ends at the (offset) middle line and the texts hang
// below it; without a picture the first text ends there.
class KXBlankView : public ui::View {
    Q_OBJECT

public:
    explicit KXBlankView(const ui::Rect &frame = ui::Rect());
    ~KXBlankView() override;

    // Chainable setters: each answers a block that sets one part and
    // returns the view (null once the view is gone), so calls string
    // together: blank->image()(picture)->title()(text)->offsetY()(-40).
    // A null picture or text removes that part.
    std::function<KXBlankView *(const ui::Image &)> image();
    std::function<KXBlankView *(const QString &)> title();
    std::function<KXBlankView *(const QString &)> message();
    std::function<KXBlankView *(double)> offsetY();

    // Each exists exactly while its part is shown.
    ui::ImageView *imageView() const { return m_imageView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *messageLabel() const { return m_messageLabel; }
    double topOffset() const { return m_topOffset; }

    void updateConstraints() override;
    void layoutSubviews() override;

    static constexpr double ImageToTextGap = 20;
    static constexpr double TitleToMessageGap = 8;
    static constexpr double SideInset = 20;
    static constexpr double TitleFontSize = 16;
    static constexpr double MessageFontSize = 15;

private:
    void setImage(const ui::Image &image);
    void setText(ui::Label *&label, const QString &text, double fontSize);
    ui::Label *makeLabel(double fontSize);
    // Places a label centred, its top at `top` or, without one, its bottom at `bottom`.
    double placeLabel(ui::Label *label, std::optional<double> top, double bottom);

    ui::ImageView *m_imageView = nullptr;
    ui::Label *m_titleLabel = nullptr;
    ui::Label *m_messageLabel = nullptr;
    double m_topOffset = 0;
};
