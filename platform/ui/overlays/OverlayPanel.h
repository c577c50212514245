#pragma once

#include "ui/View.h"
#include "ui/controls/Image.h"

#include <QPointer>

namespace ui {

class ActivityIndicator;
class ImageView;
class Label;

// The rounded box of the progress overlays and toasts: a spinner, a picture
// or a caller's view above a text of up to several lines, centred together.
// It sizes itself to its content (sizeToFit) within a maximum text width.
class OverlayPanel : public View {
    Q_OBJECT

public:
    enum class Content { Spinner, Image, CustomView, TextOnly };

    OverlayPanel();
    ~OverlayPanel() override;

    Content content() const { return m_content; }
    void setContent(Content content);
    // Shown in the Image content; a null image shows the text alone.
    void setImage(const Image &image);
    // Shown in the CustomView content at its own size; the panel owns it (a
    // new one replaces and deletes the old).
    View *customView() const { return m_customView; }
    void setCustomView(View *view);

    QString text() const;
    void setText(const QString &text);
    QString detailText() const;
    void setDetailText(const QString &text);

    // The text, the spinner and a template picture take this colour.
    QColor foregroundColor() const { return m_foreground; }
    void setForegroundColor(const QColor &color);
    // Room between the edge and the content.
    double margin() const { return m_margin; }
    void setMargin(double margin);
    // The panel is never smaller than this (the spinner's box).
    Size minimumSize() const { return m_minimumSize; }
    void setMinimumSize(const Size &size);

    ActivityIndicator *spinner() const { return m_spinner; }
    Label *label() const { return m_label; }
    Label *detailLabel() const { return m_detailLabel; }

    static constexpr double MaximumTextWidth = 200;
    Size sizeThatFits(const Size &size) const override;
    QString accessibleText() const override;

protected:
    void layoutSubviews() override;

private:
    struct Parts;
    Parts measure() const;
    View *top() const;
    void refresh();

    Content m_content = Content::Spinner;
    ActivityIndicator *m_spinner = nullptr;
    ImageView *m_imageView = nullptr;
    QPointer<View> m_customView;
    Label *m_label = nullptr;
    Label *m_detailLabel = nullptr;
    QColor m_foreground = Qt::white;
    double m_margin = 20;
    Size m_minimumSize{0, 0};
};

} // namespace ui
