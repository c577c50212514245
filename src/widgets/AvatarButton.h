#pragma once

#include "core/KXThemeProtocol.h"
#include "ui/controls/Button.h"

#include <QColor>
#include <QString>

namespace ui {
class ImageView;
}

// A user's avatar as a round, tappable button: the picture clipped to a
// circle, a thin ring in the theme's line colour once a picture has loaded,
// and optionally a decoration frame (an avatar prop) over it. Which frame
// id shows which decoration comes from the remote configuration value
// g_config_icon_url: JSON of one object from frame ids ("3") to picture
// addresses, read once per process.
class AvatarButton : public ui::Button, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit AvatarButton(const ui::Rect &frame = ui::Rect());
    ~AvatarButton() override;

    // The normal-state picture from the address; the ring shows only once a
    // picture came.
    void setAvatarUrl(const QString &url, const ui::Image &placeholderImage);
    // The decoration of the frame id, or none when the id has no entry. An
    // empty or unreadable configuration leaves the decoration as it is.
    void setAvatarCover(qint64 frameId);
    // The ring takes the line colour of the theme now shown.
    void viewSwitchTheme() override;

    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    ui::ImageView *borderImageView() const { return m_borderImageView; }
    ui::ImageView *coverImageView() const { return m_coverImageView; }

    ui::Rect backgroundRectForBounds(const ui::Rect &bounds) const override;
    // The bounds less the ring, whatever rectangle is passed.
    ui::Rect imageRectForContentRect(const ui::Rect &contentRect) const override;

    // Forgets the parsed decoration table, as a new start of the process does.
    static void forgetCoverConfiguration();

    static inline const QString CoverConfigKey = QStringLiteral("g_config_icon_url");
    static inline const QString RingColorKey = QStringLiteral("L1");
    // The decoration reaches beyond the ring by the ring's width over this.
    static constexpr double CoverGrowthDivisor = 3.65;

protected:
    virtual void awakeFromNib();
    void layoutSubviews() override;

private:
    void applyRing();

    double m_borderWidth = 1;
    QColor m_borderColor;
    ui::ImageView *m_borderImageView = nullptr;
    ui::ImageView *m_coverImageView = nullptr;
};
