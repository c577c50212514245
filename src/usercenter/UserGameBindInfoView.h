#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/View.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class UserBindGameModel;

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// The bound game role at a glance: picture, name, server, level and the
// career and duel-level tags, read from a binding dictionary through the
// data pack's binding form. It never asks the server; a tap goes to its
// owner through gameCardClicked.
class UserGameBindInfoView : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit UserGameBindInfoView(const ui::Rect &frame = ui::Rect());
    ~UserGameBindInfoView() override;

    // The designed card, as wide as the screen and CardHeight high.
    static UserGameBindInfoView *viewFromNib();

    // A binding dictionary; any other value leaves the card as it is.
    void setData(const QVariant &data);
    // The shown value of the field of that alias, null when the form, the
    // field or the key is missing.
    QString userGameBindInfoForKey(const QString &alias, const QVariantMap &data) const;
    // The showfield of the first field of that alias; null when there is none.
    QString userGameNameKey(const QString &alias) const;
    // Reads the form once; later calls keep the first one read.
    void getListData();
    const std::shared_ptr<UserBindGameModel> &gameModel() const { return m_gameModel; }

    using CardClicked = std::function<void()>;
    void setGameCardClicked(CardClicked block) { m_gameCardClicked = std::move(block); }
    const CardClicked &gameCardClicked() const { return m_gameCardClicked; }
    bool needClear() const { return m_needClear; }
    void setNeedClear(bool on) { m_needClear = on; }
    bool enabelHilight() const { return m_enabelHilight; }
    void setEnabelHilight(bool on);
    void btnClicked();

    ui::Label *nickName() const { return m_nickName; }
    ui::Label *serviceLabel() const { return m_serviceLabel; }
    ui::Label *roleLevel() const { return m_roleLevel; }
    ui::Button *levelImageBtn() const { return m_levelImageBtn; }
    ui::Button *professionNameBtn() const { return m_professionNameBtn; }
    ui::Button *roleId() const { return m_roleId; }
    ui::ImageView *headImageView() const { return m_headImageView; }
    ui::ImageView *arrowImageView() const { return m_arrowImageView; }
    ui::View *contentView() const { return m_contentView; }
    ui::Button *bgBtn() const { return m_bgBtn; }
    // The address the picture was last asked from ("" for none).
    const QString &headImageAddress() const { return m_headImageAddress; }

    void viewSwitchTheme() override;

    static constexpr double CardHeight = 105;
    static inline const QString CareerBorderColor = QStringLiteral("ea503c");

protected:
    void layoutSubviews() override;

private:
    void awakeFromNib();
    void showPicture(const QVariantMap &data);
    void showTag(ui::Button *tag, const QString &title);

    ui::View *m_contentView = nullptr;
    ui::ImageView *m_headImageView = nullptr;
    ui::Label *m_nickName = nullptr;
    ui::Label *m_serviceLabel = nullptr;
    ui::Label *m_roleLevel = nullptr;
    ui::Button *m_levelImageBtn = nullptr;
    ui::Button *m_professionNameBtn = nullptr;
    ui::Button *m_roleId = nullptr;
    ui::ImageView *m_arrowImageView = nullptr;
    ui::Button *m_bgBtn = nullptr;
    std::shared_ptr<UserBindGameModel> m_gameModel;
    CardClicked m_gameCardClicked;
    QString m_headImageAddress;
    bool m_needClear = false;
    bool m_enabelHilight = false;
};
