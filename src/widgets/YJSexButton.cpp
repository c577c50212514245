#include "widgets/YJSexButton.h"

#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxviewlayout.h"

#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kSexButtonTitleKey = QStringLiteral("T4");

struct SexButtonLook {
    const char *fill;
    const char *picture;
};

const SexButtonLook *sexButtonLook(qint32 type)
{
    static const SexButtonLook male{"2c97de", "男"};
    static const SexButtonLook female{"ee6060", "女"};
    return type == 1 ? &male : type == 2 ? &female : nullptr;
}

double sexButtonWidth(int age)
{
    return age >= 100 ? 32 : age >= 10 ? 28 : 24;
}

} // namespace

YJSexButton::YJSexButton(const ui::Rect &frame)
    : ui::Button(frame)
{
    awakeFromNib();
}

YJSexButton::~YJSexButton() = default;

YJSexButton *YJSexButton::initWithType(qint32 type, const QString &age)
{
    auto *badge = new YJSexButton(ui::Rect(0, 0, 30, 14));
    badge->setSexTypeAge(type, age);
    return badge;
}

void YJSexButton::awakeFromNib()
{
    setUserInteractionEnabled(false);
    setAdjustsImageWhenHighlighted(false);
    titleLabel()->setFont(ui::Font::systemFont(FontSize));
    kxconfig::setConfigNText(this, kSexButtonTitleKey);
    kxviewlayout::setCornered(this, float(CornerRadius));
    setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    setContentEdgeInsets(ui::EdgeInsets());
    setSexTypeAge(0, QString());
}

void YJSexButton::setSexType(qint32 type)
{
    m_sexType = type;
    const SexButtonLook *look = sexButtonLook(type);
    if (!look) {
        setHidden(true);
        return;
    }
    const QColor fill = kxcolor::kx_colorWithHexString(QString::fromLatin1(look->fill));
    setBackgroundImage(kximage::imageWithCornerRadius(CornerRadius, 0, QColor(), fill), ui::ControlStateNormal);
    setImage(ui::imageNamed(QString::fromUtf8(look->picture)), ui::ControlStateNormal);
    setHidden(false);
}

void YJSexButton::setAge(const QString &age)
{
    m_age = age;
    setTitle(age.isNull() ? QString("") : age, ui::ControlStateNormal);
    const int years = age.toInt();
    if (years < 0)
        return;
    const ui::Rect f = frame();
    setFrame(ui::Rect(f.x(), f.y(), sexButtonWidth(years), f.height()));
}

void YJSexButton::setSexTypeAge(qint32 type, const QString &age)
{
    setSexType(type);
    setAge(age);
    setHidden(type == 0 && age.isEmpty());
}
