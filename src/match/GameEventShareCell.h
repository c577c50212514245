#pragma once

#include "core/BaseTableViewCell.h"

#include <QPointer>

#include <functional>

class LineView;

namespace ui {
class Button;
class ImageView;
} // namespace ui

// The match page's 40-point rows above the hot comments: the text-live row
// (picture, "文字直播" and the share button) and the hot comments' heading.
class GameEventShareCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit GameEventShareCell(const QString &reuseIdentifier);
    ~GameEventShareCell() override;

    // The text-live row; without a page address neither picture nor text shows.
    void showTextLive(bool hasPage, std::function<void()> openPage, std::function<void()> share);
    void showHotHeading();

    ui::ImageView *liveImage() const { return m_liveImage; }
    ui::Button *textButton() const { return m_textButton; }
    ui::Button *shareButton() const { return m_shareButton; }

    static inline const QString ReuseIdentifier = QStringLiteral("ShareCell");
    static inline const QString TextLiveTitle = QStringLiteral("文字直播");
    static inline const QString HotHeadingTitle = QStringLiteral("最热评论");
    static constexpr double Height = 40;

private:
    void placeText(double x);

    QPointer<ui::ImageView> m_liveImage;
    QPointer<ui::Button> m_textButton;
    QPointer<ui::Button> m_shareButton;
    std::function<void()> m_openPage;
    std::function<void()> m_share;
};
