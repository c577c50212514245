#pragma once

#include "core/BaseTableViewCell.h"

#include <any>
#include <functional>
#include <memory>

class AvatarButton;
class BaseLabel;
class KXUser;
class LineView;

namespace ui {
class Button;
}

// One user of a follows or fans list: avatar, nickname, signature and, in
// the signed-in user's own fans list, a follow button. Taps on the avatar
// and on the button reach the list through the block.
class FansTableViewCell : public BaseTableViewCell {
    Q_OBJECT

public:
    // isAttention: true for the follow button, false for the avatar.
    using Block = std::function<void(FansTableViewCell *cell, bool isAttention)>;

    explicit FansTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());
    ~FansTableViewCell() override;

    // A std::shared_ptr<KXUser>; anything else leaves the row as it was.
    void setData(std::any record) override;
    const std::shared_ptr<KXUser> &user() const { return m_user; }

    bool needAttentionBTN() const { return m_needAttentionBTN; }
    void setNeedAttentionBTN(bool need);
    const Block &block() const { return m_block; }
    void setBlock(Block block) { m_block = std::move(block); }

    ui::Button *attentionButton() const { return m_attentionButton; }
    AvatarButton *avatarButton() const { return m_avatarButton; }
    BaseLabel *nicknameLabel() const { return m_nicknameLabel; }
    BaseLabel *signatureLabel() const { return m_signatureLabel; }
    LineView *bottomLine() const { return m_bottomLine; }

    // The two looks of a follow button for buttons outside the row.
    static void creartUnSelected(ui::Button *button);
    static void creartSelected(ui::Button *button);

    static double cellHeight(const std::any &record);
    void viewSwitchTheme() override;

    static constexpr double Height = 62;
    static inline const QString FollowTitle = QStringLiteral("关注");
    static inline const QString FollowedTitle = QStringLiteral("已关注");

private:
    void build();
    void showState(const QString &state);
    void tapped(bool isAttention);

    std::shared_ptr<KXUser> m_user;
    bool m_needAttentionBTN = false;
    Block m_block;
    ui::Button *m_attentionButton = nullptr;
    AvatarButton *m_avatarButton = nullptr;
    BaseLabel *m_nicknameLabel = nullptr;
    BaseLabel *m_signatureLabel = nullptr;
    LineView *m_bottomLine = nullptr;
};
