#pragma once

#include "ui/View.h"
#include "ui/controls/Image.h"
#include "ui/richtext/RichText.h"
#include "ui/richtext/RichTextLayout.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace ui {

class RichTextViewDelegate;

// The laid-out text inside a rich-text view: it lays the text out for its
// width whenever the text, the width or the line limit changes, draws it,
// and holds the views its delegate gives for attachments and link runs
// (dropping the previous layout's ones). Its height follows the text.
class RichTextContentView : public View {
    Q_OBJECT

public:
    explicit RichTextContentView(const Rect &frame = Rect());
    ~RichTextContentView() override;

    const RichText &richText() const { return m_text; }
    void setRichText(const RichText &text);
    // With the text's layout made beforehand (a record keeps the one it was
    // measured with): used as it is when it is of this text at the view's
    // width and line limit, else the text is laid out again.
    void setRichText(const RichText &text, const RichTextLayout &laidOut);
    // 0: no limit.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    // Not owned; clear it before the delegate dies.
    RichTextViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(RichTextViewDelegate *delegate) { m_delegate = delegate; }

    const RichTextLayout &layoutFrame() const { return m_layout; }
    // The size the whole text needs at `width` under the line limit.
    Size suggestedSizeForWidth(double width) const;
    Size sizeThatFits(const Size &size) const override;
    // The views the delegate gave for the current layout, in text order.
    const std::vector<QPointer<View>> &customViews() const { return m_customViews; }

    // A part of the view's own drawing as a picture of `scale` pixels per
    // point: the glyphs and their runs' backgrounds, without the boxes'
    // backgrounds and the subviews, so that a link button showing it over
    // the text hides nothing beneath (an emoji inside the link).
    Image imageForFrame(const Rect &frame, const RichTextDrawingOptions &options = {},
                        double scale = 2.0) const;

    // Runs after every new layout (the height may have changed).
    void setLayoutChanged(std::function<void()> callback) { m_layoutChanged = std::move(callback); }
    // Lays the text out again now when the width changed since the last time.
    void relayoutIfNeeded();

    QString accessibleText() const override { return m_text.string(); }

protected:
    void drawRect(QPainter &painter, const Rect &rect) override;
    void layoutSubviews() override;

private:
    void relayout(const RichTextLayout *laidOut = nullptr);

    RichText m_text;
    int m_numberOfLines = 0;
    RichTextViewDelegate *m_delegate = nullptr;
    RichTextLayout m_layout;
    double m_laidOutWidth = -1;
    std::vector<QPointer<View>> m_customViews;
    std::function<void()> m_layoutChanged;
};

} // namespace ui
