#pragma once

#include "core/BaseTableViewCell.h"

#include <QString>

class BaseLabel;
class LineView;
class UserRootScoreCellDelegate;

namespace ui {
class Button;
class ImageView;
}

// The Me tab's currency row: "我的<name>:" with the name stored for currency
// "b" in the user default "coins", the balance on a button, a help button
// and an arrow. Row data: the balance as a QString.
class UserRootScoreCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit UserRootScoreCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = ReuseIdentifier);
    ~UserRootScoreCell() override;

    void setData(std::any record) override;
    // Not owned: the row only points at it.
    void setDelegate(UserRootScoreCellDelegate *delegate) { m_delegate = delegate; }
    UserRootScoreCellDelegate *delegate() const { return m_delegate; }

    void scoreAction();
    void playAction();

    // "我的<b name>:", "我的星豆:" when "coins" or its "b" is missing or empty.
    static QString titleText();

    BaseLabel *titleLabel() const { return m_titleLabel; }
    ui::Button *scoreButton() const { return m_scoreButton; }
    ui::Button *playButton() const { return m_playButton; }
    ui::ImageView *arrowView() const { return m_arrowView; }

    static inline const QString ReuseIdentifier = QStringLiteral("UserRootScoreCell");
    static inline const QString PlayCaption = QStringLiteral("如何获得");
    static constexpr double Height = 50;

protected:
    void layoutSubviews() override;

private:
    BaseLabel *m_titleLabel = nullptr;
    ui::Button *m_scoreButton = nullptr;
    ui::Button *m_playButton = nullptr;
    ui::ImageView *m_arrowView = nullptr;
    LineView *m_topLine = nullptr;
    LineView *m_bottomLine = nullptr;
    UserRootScoreCellDelegate *m_delegate = nullptr;
};
