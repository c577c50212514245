#pragma once

#include "core/BaseTableViewCell.h"

#include <QPointer>

#include <any>
#include <functional>
#include <memory>
#include <vector>

class UserGameBindInfoView;
struct UserCenterData;

namespace ui {
class ImageView;
class Label;
} // namespace ui

// The Me tab's binding row, with two faces: unbound, an icon, a title, a
// counter and an arrow; bound, the game-role card. Made anew for every row
// (rows of this kind are not reused). Row data: a
// std::shared_ptr<UserCenterData>.
class UserGameBindCell : public BaseTableViewCell {
    Q_OBJECT

public:
    UserGameBindCell();
    ~UserGameBindCell() override;

    static double cellHeight(const std::any &record);
    // A cell of the row's face; null when the layout lacks that face.
    static UserGameBindCell *cellWithData(const std::any &record);
    // The same from the given layout objects (unbound face first, then the
    // bound face); the ones not taken are deleted.
    static UserGameBindCell *cellWithData(const std::any &record, std::vector<UserGameBindCell *> objects);
    // The objects of the cell's layout, the two faces.
    static std::vector<UserGameBindCell *> layoutObjects();

    void setData(std::any record) override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void viewSwitchTheme() override;

    using CardClicked = std::function<void()>;
    void setGameCardClicked(CardClicked block) { m_gameCardClicked = std::move(block); }
    const CardClicked &gameCardClicked() const { return m_gameCardClicked; }
    // The role name the card shows, after setData.
    const QString &nickName() const { return m_nickName; }

    UserGameBindInfoView *gameBindView() const { return m_gameBindView; }
    ui::ImageView *headImageView() const { return m_headImageView; }
    ui::Label *propmtLabel() const { return m_propmtLabel; }
    ui::Label *numberLabel() const { return m_numberLabel; }
    ui::ImageView *arrowImageView() const { return m_arrowImageView; }

    static constexpr double BoundHeight = 105;
    static constexpr double UnboundHeight = 60;

protected:
    void layoutSubviews() override;

private:
    void awakeFromNib() override;
    void embedCard();

    QPointer<UserGameBindInfoView> m_gameBindView;
    ui::View *m_body = nullptr;
    ui::ImageView *m_headImageView = nullptr;
    ui::Label *m_propmtLabel = nullptr;
    ui::Label *m_numberLabel = nullptr;
    ui::ImageView *m_arrowImageView = nullptr;
    CardClicked m_gameCardClicked;
    QString m_nickName;
};
