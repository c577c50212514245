#pragma once

#include "core/BaseTableViewCell.h"

#include <QPointer>

#include <functional>

namespace ui {
class Button;
} // namespace ui

// The row under the match page's hot comments: one screen-wide button that
// opens the full comment list.
class GameEventMoreCommentsCell : public BaseTableViewCell {
    Q_OBJECT

public:
    GameEventMoreCommentsCell(const QString &reuseIdentifier, std::function<void()> action);
    ~GameEventMoreCommentsCell() override;

    ui::Button *moreButton() const { return m_moreButton; }

    static inline const QString ReuseIdentifier = QStringLiteral("moreCellId");
    static inline const QString Title = QStringLiteral("查看更多评论");
    static constexpr double Height = 40;

private:
    QPointer<ui::Button> m_moreButton;
    std::function<void()> m_action;
};
