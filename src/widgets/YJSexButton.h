#pragma once

#include "ui/controls/Button.h"

// A small badge: the sex symbol on a coloured rounded ground beside the age.
// Type 1 is male, 2 female; type 0 with no age hides it, any other type shows
// the age alone. Its width follows the age's digits (24, 28 or 32 points).
class YJSexButton : public ui::Button {
    Q_OBJECT

public:
    explicit YJSexButton(const ui::Rect &frame = ui::Rect());
    ~YJSexButton() override;

    // A new badge of 30 x 14 points showing the type and age (the class
    // function of that name elsewhere).
    static YJSexButton *initWithType(qint32 type, const QString &age);

    qint32 sexType() const { return m_sexType; }
    // Types other than 1 and 2 hide the badge and keep the pictures shown.
    void setSexType(qint32 type);
    const QString &age() const { return m_age; }
    // A negative age keeps the width.
    void setAge(const QString &age);
    void setSexTypeAge(qint32 type, const QString &age);

    static constexpr double FontSize = 11;
    static constexpr double CornerRadius = 2;

private:
    void awakeFromNib();

    qint32 m_sexType = 0;
    QString m_age;
};
