#pragma once

#include "core/BaseTableViewCell.h"

#include <QPointer>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}

// The offline videos screen's downloading folder: every unfinished video in
// one row, with the active one's state, progress, speed and title and a badge
// counting them. Its content slides right in edit mode to show the mark.
class KXDownloadFolderCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit KXDownloadFolderCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                  const QString &reuseIdentifier = QString());
    ~KXDownloadFolderCell() override;

    // The active item (a VideoItem shared pointer); set waitingCount first.
    void setData(std::any record) override;
    int waitingCount() const { return m_waitingCount; }
    void setWaitingCount(int count) { m_waitingCount = count; }
    bool isEditing() const { return m_isEditing; }
    void setIsEditing(bool editing);
    bool select() const { return m_select; }
    void setSelect(bool select);

    ui::View *cellBGView() const { return m_cellBGView; }
    ui::Button *editButton() const { return m_editButton; }
    ui::ImageView *folderImageView() const { return m_folderImageView; }
    ui::Button *folderDownloadCountView() const { return m_folderDownloadCountView; }
    ui::Label *downloadStateLabel() const { return m_downloadStateLabel; }
    ui::View *progressBGView() const { return m_progressBGView; }
    ui::View *progressView() const { return m_progressView; }
    ui::Label *downloadSpeadLabel() const { return m_downloadSpeadLabel; }
    ui::Label *titleLabel() const { return m_titleLabel; }

    void viewSwitchTheme() override;

    static constexpr double Height = 87.5;
    static constexpr double EditShift = 42;
    static constexpr int MaxBadgeCount = 99;
    static inline const QString DownloadingText = QStringLiteral("正在下载");

private:
    void buildViews();

    QPointer<ui::View> m_cellBGView;
    QPointer<ui::Button> m_editButton;
    QPointer<ui::ImageView> m_folderImageView;
    QPointer<ui::Button> m_folderDownloadCountView;
    QPointer<ui::Label> m_downloadStateLabel;
    QPointer<ui::View> m_progressBGView;
    QPointer<ui::View> m_progressView;
    QPointer<ui::Label> m_downloadSpeadLabel;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::View> m_separator;
    int m_waitingCount = 0;
    bool m_isEditing = false;
    bool m_select = false;
};
