#pragma once

#include "core/BaseTableViewCell.h"

#include <QString>

#include <any>

namespace ui {
class ImageView;
class Label;
class View;
}

// A recommendation row under an article or a topic: a small dot and the
// recommended item's title, lit while the finger is on it.
class TopicRecommendCell : public BaseTableViewCell {
    Q_OBJECT

public:
    static constexpr double Height = 44;

    explicit TopicRecommendCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                const QString &reuseIdentifier = QString());
    ~TopicRecommendCell() override;

    // Shows the record's `title` (any record with a `title` field, held as a
    // std::shared_ptr<KBaseContent> or of a derived class).
    void setData(std::any record) override;
    // 44 for any record.
    static double cellHeight(const std::any &record);

    ui::ImageView *dotImageView() const { return m_dotImageView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::View *highlightView() const { return m_highlightView; }

    void viewSwitchTheme() override;
    void layoutSubviews() override;

private:
    ui::ImageView *m_dotImageView = nullptr;
    ui::Label *m_titleLabel = nullptr;
    ui::View *m_highlightView = nullptr;
};
