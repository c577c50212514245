#pragma once

#include "core/BaseTableViewCell.h"

#include <QPointer>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}

// A finished offline video in edit mode: the finished row moved right to
// make room for its selection mark.
class KXDownloadEditingCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit KXDownloadEditingCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                   const QString &reuseIdentifier = QString());
    ~KXDownloadEditingCell() override;

    // A finished item (a VideoItem shared pointer).
    void setData(std::any record) override;
    bool select() const { return m_select; }
    void setSelect(bool select);

    ui::View *cellBGView() const { return m_cellBGView; }
    ui::Button *editButton() const { return m_editButton; }
    ui::ImageView *videoImage() const { return m_videoImage; }
    ui::Label *title() const { return m_title; }
    ui::Label *size() const { return m_size; }
    ui::Label *sourceType() const { return m_sourceType; }

    void viewSwitchTheme() override;

    static constexpr double Height = 87.5;

private:
    void buildViews();

    QPointer<ui::View> m_cellBGView;
    QPointer<ui::Button> m_editButton;
    QPointer<ui::ImageView> m_videoImage;
    QPointer<ui::Label> m_title;
    QPointer<ui::Label> m_size;
    QPointer<ui::Label> m_sourceType;
    bool m_select = false;
};
