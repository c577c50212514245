#pragma once

#include "core/BaseTableViewCell.h"

#include <QPointer>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}

// An unfinished offline video on the downloading screen: picture, title,
// what the download is doing (or its speed), its size and progress. The
// mark at the left follows the table's selection in edit mode.
class KXOffLineVideoCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit KXOffLineVideoCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                const QString &reuseIdentifier = QString());
    ~KXOffLineVideoCell() override;

    // How tables make the cell (it has no designed layout file to load).
    static ui::TableView::CellBuilder nib();

    // Set before setData.
    void setShowEditing(bool showEditing);
    bool showEditing() const { return m_showEditing; }
    // An unfinished item (a VideoItem shared pointer).
    void setData(std::any record) override;
    void setSelected(bool selected, bool animated = false) override;

    ui::Button *selectedBTN() const { return m_selectedBTN; }
    ui::View *bgView() const { return m_bgView; }
    ui::ImageView *headImg() const { return m_headImg; }
    ui::Label *nameLbl() const { return m_nameLbl; }
    ui::Label *speedLbl() const { return m_speedLbl; }
    ui::Label *sizeLbl() const { return m_sizeLbl; }
    ui::View *progressBGView() const { return m_progressBGView; }
    ui::View *progressView() const { return m_progressView; }
    ui::View *lineView() const { return m_lineView; }
    ui::Label *sourceType() const { return m_sourceType; }

    void viewSwitchTheme() override;

    static constexpr double Height = 77.5;
    static inline const QString ReceivedFormat = QStringLiteral("已下载 %1");

protected:
    void awakeFromNib() override;

private:
    void buildOutlets();
    void placeForMode();
    void showState(qint64 state, double speed);

    QPointer<ui::Button> m_selectedBTN;
    QPointer<ui::View> m_bgView;
    QPointer<ui::ImageView> m_headImg;
    QPointer<ui::Label> m_nameLbl;
    QPointer<ui::Label> m_speedLbl;
    QPointer<ui::Label> m_sizeLbl;
    QPointer<ui::View> m_progressBGView;
    QPointer<ui::View> m_progressView;
    QPointer<ui::View> m_lineView;
    QPointer<ui::Label> m_sourceType;
    bool m_showEditing = false;
};
