#pragma once

#include "core/BSTableViewCell.h"

#include <QPointer>

class BaseLabel;
class KXFeedbackModel;
namespace ui {
class ImageView;
}

// One specific question of the feedback form: its check mark, then its
// name. The form sets the check picture; a tap highlights nothing.
class SpecificQuestionTableViewCell : public BSTableViewCell {
    Q_OBJECT

public:
    explicit SpecificQuestionTableViewCell(const QString &reuseIdentifier = ReuseIdentifier);
    ~SpecificQuestionTableViewCell() override;

    void setCell(const KXFeedbackModel &record);

    BaseLabel *SpecificLabel() const { return m_specificLabel; }
    ui::ImageView *selectImageView() const { return m_selectImageView; }

    void viewSwitchTheme() override;

    static inline const QString ReuseIdentifier = QStringLiteral("SpecificQuestionCell");
    static constexpr double FontSize = 16;
    static constexpr double CheckSide = 21;
    static constexpr double Margin = 15;
    static constexpr double LabelGap = 10;

protected:
    void layoutSubviews() override;

private:
    // The row's views belong to its content view; these only watch them.
    QPointer<BaseLabel> m_specificLabel;
    QPointer<ui::ImageView> m_selectImageView;
};
