#pragma once

#include "core/BaseTableViewCell.h"

#include <QString>

#include <any>

namespace ui {
class ImageView;
class Label;
class View;
}

// A one-line recommendation row under an article or a match: a small dot
// and the recommended item's title, with a pressed background shown at once
// while the finger is on it.
class TopicRecommendCell : public BaseTableViewCell {
    Q_OBJECT

public:
    static constexpr double Height = 44;

    explicit TopicRecommendCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                const QString &reuseIdentifier = QString());
    ~TopicRecommendCell() override;

    // Empties the title, then shows the record's `title` (any record with a
    // `title` field, held as a std::shared_ptr<KBaseContent>, or a map).
    void setData(std::any record) override;
    // 44 for any record.
    static double cellHeight(const std::any &record);

    ui::Label *infoLabel() const { return m_infoLabel; }
    ui::ImageView *imageView() const { return m_imageView; }
    ui::View *hilightView() const { return m_hilightView; }
    // Declared for the rows that once showed it; never made.
    ui::View *pointView() const { return m_pointView; }

    // Shows or hides the pressed background, without animation.
    void setHighlighted(bool highlighted, bool animated = false) override;
    void viewSwitchTheme() override;

private:
    ui::Label *m_infoLabel = nullptr;
    ui::ImageView *m_imageView = nullptr;
    ui::View *m_hilightView = nullptr;
    ui::View *m_pointView = nullptr;
};
