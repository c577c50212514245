#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/View.h"

#include <QString>

#include <functional>
#include <memory>

class AvatarButton;
class BaseLabel;
class KXUser;
class LineView;
class YJSexButton;

namespace ui {
class Button;
}

// Who a user is, at the foot of the profile page's header: the avatar with
// its decoration, the name with a sex-and-age badge, the follow and fan
// counts either side of a short separator, and the signature. Taps on the
// avatar and the two counts go to blocks the page sets.
class UserBasicInfoView : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    using Block = std::function<void()>;

    explicit UserBasicInfoView(const ui::Rect &frame = ui::Rect());
    ~UserBasicInfoView() override;
    // The designed view, DefaultSize large (always made here).
    static UserBasicInfoView *viewFromNib();

    // Every part from the record; a null record changes nothing.
    void setUserData(const std::shared_ptr<KXUser> &user);

    void setSeeBigHeadImage(Block block) { m_seeBigHeadImage = std::move(block); }
    void setUserAttentions(Block block) { m_userAttentions = std::move(block); }
    void setUserFans(Block block) { m_userFans = std::move(block); }

    void seeUserBigHeaderImage();
    void attentedNumBtnClicked();
    void fansNumBtnClicked();

    void viewSwitchTheme() override;

    AvatarButton *avatarButton() const { return m_avatarButton; }
    BaseLabel *userNameLabel() const { return m_userNameLabel; }
    YJSexButton *sexButton() const { return m_sexButton; }
    ui::Button *attentedNumBtn() const { return m_attentedNumBtn; }
    ui::Button *fansNumBtn() const { return m_fansNumBtn; }
    LineView *line1() const { return m_line1; }
    BaseLabel *signatureLabel() const { return m_signatureLabel; }

    // The age a "yyyy-MM-dd" birth date gives this year (calendar years
    // only); empty for an empty or unreadable date.
    static QString ageText(const QString &birth);
    static int sexType(const QString &sex);

    static constexpr ui::Size DefaultSize{320, 150};
    static inline const QString DefaultSignature = QStringLiteral("没有签名的我，是不一样的烟火~");
    static inline const QString SeparatorColor = QStringLiteral("595554");

private:
    void placeCount(ui::Button *button, const QString &text, bool leftOfLine);

    AvatarButton *m_avatarButton = nullptr;
    BaseLabel *m_userNameLabel = nullptr;
    YJSexButton *m_sexButton = nullptr;
    ui::Button *m_attentedNumBtn = nullptr;
    ui::Button *m_fansNumBtn = nullptr;
    LineView *m_line1 = nullptr;
    BaseLabel *m_signatureLabel = nullptr;
    Block m_seeBigHeadImage;
    Block m_userAttentions;
    Block m_userFans;
};
