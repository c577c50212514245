#pragma once

#include "core/BaseTableViewCell.h"

#include <QColor>
#include <QString>

namespace ui {
class ImageView;
}
class BaseLabel;
class LineView;

// A row of the album list: the album's cover, its name with the photo count
// and an arrow, over a separator.
class PhotoMainCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit PhotoMainCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           const QString &reuseIdentifier = QString());

    ui::ImageView *faceImage() const { return m_faceImage; }
    BaseLabel *title() const { return m_title; }
    ui::ImageView *arrowImageView() const { return m_arrow; }
    LineView *lineView() const { return m_line; }

    // Colours the title's text: the name in the content colour and, from the
    // first full-width "（" to the end, the count in the number colour. A
    // text without "（" is all content colour; a blank one becomes empty.
    void setContentColor(const QColor &contentColor, const QColor &numberColor);

    void viewSwitchTheme() override;

    static constexpr double RowHeight = 70;
    static inline const QString CountOpening = QStringLiteral("（");

private:
    void creatUI();

    ui::ImageView *m_faceImage = nullptr;
    BaseLabel *m_title = nullptr;
    ui::ImageView *m_arrow = nullptr;
    LineView *m_line = nullptr;
};
