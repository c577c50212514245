#pragma once

#include "guide/StrategyModelCell.h"

class BaseLabel;
class LineView;

namespace ui {
class Button;
class ImageView;
}

// The compact row of one post or one play-guide item: a picture or video
// mark before the one-line title, author and age below it, the like and
// comment counts at the right. 64 points high; built in code. Follows the
// theme.
class ItemDetailCell : public StrategyModelCell {
    Q_OBJECT

public:
    explicit ItemDetailCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                            const QString &reuseIdentifier = QString());
    ~ItemDetailCell() override;

    // A VZFeedListData or a VZSubjectDetailBlockDataBlock, alone or as the
    // first of the row's Records; any other record leaves the row as it was.
    void setData(std::any record) override;

    // Under its own name, as a kind of StrategyModelCell; harmless to call again.
    static bool registerByName();
    static constexpr double RowHeight = 64;

    BaseLabel *titleLbl() const { return m_titleLbl; }
    BaseLabel *infoLbl() const { return m_infoLbl; }
    ui::ImageView *icon() const { return m_icon; }
    ui::Button *goodBtn() const { return m_goodBtn; }
    ui::Button *argumentsBtn() const { return m_argumentsBtn; }

    void viewSwitchTheme() override;

private:
    void build();
    ui::Button *countButton(double x, const QString &imageName);
    void showMark(bool shown, const QString &imageName);
    void setTitleX(double x);
    void applyTheme();

    BaseLabel *m_titleLbl = nullptr;
    BaseLabel *m_infoLbl = nullptr;
    ui::ImageView *m_icon = nullptr;
    ui::Button *m_goodBtn = nullptr;
    ui::Button *m_argumentsBtn = nullptr;
    ui::View *m_bottomFill = nullptr;
    LineView *m_bottomLine = nullptr;
    QString m_iconName;
};
