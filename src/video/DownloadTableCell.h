#pragma once

#include "ui/controls/Image.h"

#include "core/BaseTableViewCell.h"

#include <QColor>
#include <QPointer>

namespace ui {
class ImageView;
class Label;
class View;
}

// A finished offline video on the offline videos screen: its picture with
// the quality badge, its title in the watched colour and its size.
class DownloadTableCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit DownloadTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());
    ~DownloadTableCell() override;

    // A finished item (a VideoItem shared pointer).
    void setData(std::any record) override;

    ui::ImageView *videoImage() const { return m_videoImage; }
    ui::Label *title() const { return m_title; }
    ui::Label *size() const { return m_size; }
    ui::Label *sourceType() const { return m_sourceType; }

    void viewSwitchTheme() override;

    static constexpr double Height = 87.5;

protected:
    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    void buildViews();
    static ui::Image preparedPlaceholder();

    QPointer<ui::ImageView> m_videoImage;
    QPointer<ui::Label> m_title;
    QPointer<ui::Label> m_size;
    QPointer<ui::Label> m_sourceType;
    QColor m_separatorColor;
    double m_separatorWidth = 0;
};
