#pragma once

#include "core/BaseTableViewCell.h"

#include <QString>

#include <any>

class BaseLabel;
class LineView;

namespace ui {
class Button;
class ImageView;
}

// A row of a subject's post list: a picture or video mark before the title,
// author and age below it, the like and comment counts at the right. Shows a
// post record (VZFeedListData) or a play-guide item
// (VZSubjectDetailBlockDataBlock); built in code; follows the theme.
class VZSubjectsDetaiCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit VZSubjectsDetaiCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                 const QString &reuseIdentifier = QString());
    ~VZSubjectsDetaiCell() override;

    // Either record as its own shared pointer or as a KBaseContent one; any
    // other record leaves the row as it was.
    void setData(std::any record) override;
    // The same for every record.
    static double cellHeight(const std::any &record);

    static constexpr double RowHeight = 63.5;

    BaseLabel *titleLabel() const { return m_titleLabel; }
    BaseLabel *infoLabel() const { return m_infoLabel; }
    ui::ImageView *typeIcon() const { return m_typeIcon; }
    ui::Button *likeButton() const { return m_likeButton; }
    ui::Button *commentButton() const { return m_commentButton; }
    // The picture name the type icon shows; empty until one is set.
    const QString &typeIconName() const { return m_iconName; }

    void viewSwitchTheme() override;

private:
    void build();
    ui::Button *countButton(double x, const QString &imageName);
    // The icon at its size (or none) and the title after it, with the gap or without.
    void placeIcon(bool shown, bool gap);
    void setIconPicture(const QString &imageName);
    void applyTheme();

    BaseLabel *m_titleLabel = nullptr;
    BaseLabel *m_infoLabel = nullptr;
    ui::ImageView *m_typeIcon = nullptr;
    ui::Button *m_likeButton = nullptr;
    ui::Button *m_commentButton = nullptr;
    LineView *m_separator = nullptr;
    QString m_iconName;
};
