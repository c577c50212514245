#pragma once

#include "ui/GestureRecognizer.h"
#include "ui/View.h"
#include "ui/controllers/ViewController.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QString>

namespace ui {
class ImageView;
class OutlineLabel;
}

class YJTabBarButtonDelegate;

// One tab of the main screen's bar: a 32 by 27 picture above a 10-point
// title, each in the selected or the unselected look, and a red unread
// point at the picture's top right. A tap on a tab that is not current
// tells the delegate; a tap on the current tab does nothing.
class YJTabBarButton : public ui::View, public ui::GestureRecognizerDelegate {
    Q_OBJECT

public:
    explicit YJTabBarButton(const ui::Rect &frame = ui::Rect());
    ~YJTabBarButton() override;

    bool select() const { return m_select; }
    // Shows the state's picture (by name, so the theme's variant), background and title colour.
    void setSelect(bool select);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString selectImage() const { return m_selectImage; }
    void setSelectImage(const QString &name) { m_selectImage = name; }
    QString unSelectImage() const { return m_unSelectImage; }
    // Sizes the picture to the named one and centres it 6 points above the
    // middle; the red point stays where it was made.
    void setUnSelectImage(const QString &name);

    // One colour is plain; two or more make a gradient from the second to the first.
    QList<QColor> selectTextColor() const { return m_selectTextColor; }
    void setSelectTextColor(const QList<QColor> &colors) { m_selectTextColor = colors; }
    QList<QColor> unSelectTextColor() const { return m_unSelectTextColor; }
    void setUnSelectTextColor(const QList<QColor> &colors) { m_unSelectTextColor = colors; }
    // Kept only: the title keeps the 10-point system font it was made with.
    QFont textFont() const { return m_textFont; }
    void setTextFont(const QFont &font) { m_textFont = font; }
    QColor selectBtnColor() const { return m_selectBtnColor; }
    void setSelectBtnColor(const QColor &color) { m_selectBtnColor = color; }
    QColor unSelectBtnColor() const { return m_unSelectBtnColor; }
    void setUnSelectBtnColor(const QColor &color) { m_unSelectBtnColor = color; }

    ui::ViewController *viewController() const { return m_viewController; }
    void setViewController(ui::ViewController *controller) { m_viewController = controller; }
    YJTabBarButtonDelegate *delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(YJTabBarButtonDelegate *delegate) { m_delegate = delegate; }

    ui::ImageView *redPoint() const { return m_redPoint; }
    ui::ImageView *btnImage() const { return m_btnImage; }
    ui::OutlineLabel *btnText() const { return m_btnText; }

    static constexpr double ImageWidth = 32;
    static constexpr double ImageHeight = 27;
    static constexpr double ImageTop = 8;
    static constexpr double TextTop = 38;
    static constexpr double TextHeight = 12;
    static constexpr double RedPointSide = 8;

protected:
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(ui::GestureRecognizer &recognizer,
                                                                           ui::GestureRecognizer &other) override
    {
        return true;
    }

private:
    void initSubViews();
    void tapped();
    void applyTitleColor(const QList<QColor> &colors);

    bool m_select = false;
    QString m_text;
    QString m_selectImage;
    QString m_unSelectImage;
    QList<QColor> m_selectTextColor;
    QList<QColor> m_unSelectTextColor;
    QFont m_textFont;
    QColor m_selectBtnColor;
    QColor m_unSelectBtnColor;
    QPointer<ui::ViewController> m_viewController;
    YJTabBarButtonDelegate *m_delegate = nullptr;
    ui::ImageView *m_redPoint = nullptr;
    ui::ImageView *m_btnImage = nullptr;
    ui::OutlineLabel *m_btnText = nullptr;
};
