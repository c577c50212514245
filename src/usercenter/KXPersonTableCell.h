#pragma once

#include "core/BSTableViewCell.h"

#include <QVariantMap>

class AvatarButton;
class BaseLabel;

// One row of the profile editor: the row's title on the left, its value on
// the right (the avatar row shows the picture instead); a locked row has no
// arrow and no highlight.
class KXPersonTableCell : public BSTableViewCell {
    Q_OBJECT

public:
    explicit KXPersonTableCell(const QString &reuseIdentifier = QStringLiteral("cell"));
    ~KXPersonTableCell() override;

    const QVariantMap &data() const { return m_data; }
    void setData(const QVariantMap &row);
    AvatarButton *avatarButton() const { return m_avatarButton; }
    BaseLabel *nameLbl() const { return m_nameLbl; }
    BaseLabel *valueLbl() const { return m_valueLbl; }
    bool isLocked() const;

    void viewSwitchTheme() override;

protected:
    void layoutSubviews() override;

private:
    QVariantMap m_data;
    AvatarButton *m_avatarButton = nullptr;
    BaseLabel *m_nameLbl = nullptr;
    BaseLabel *m_valueLbl = nullptr;
};
