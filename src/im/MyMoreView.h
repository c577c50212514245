#pragma once

#include "ui/View.h"

class BaseLabel;
class MyMoreViewDelegate;
namespace ui {
class Button;
}

// The chat's more panel: a photo and a camera button whose taps go to the
// screen.
class MyMoreView : public ui::View {
    Q_OBJECT

public:
    MyMoreView(const ui::Rect &frame, qint64 type);

    qint64 chatType() const { return m_chatType; }
    // Weak.
    MyMoreViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MyMoreViewDelegate *delegate) { m_delegate = delegate; }
    ui::Button *photoBtn() const { return m_photoBtn; }
    ui::Button *cameraBtn() const { return m_cameraBtn; }
    BaseLabel *photoLable() const { return m_photoLable; }
    BaseLabel *cameraLable() const { return m_cameraLable; }

    void btnAction(int tag);
    // Colour keys and pictures of the current theme.
    void viewSwitchTheme();

    static constexpr int PhotoTag = 3001;
    static constexpr int CameraTag = 3002;

private:
    ui::Button *makeButton(double x, int tag, const QString &normal, const QString &highlighted);
    BaseLabel *makeCaption(const ui::Button *button, const QString &text);

    qint64 m_chatType = 1;
    MyMoreViewDelegate *m_delegate = nullptr;
    ui::Button *m_cameraBtn = nullptr;
    BaseLabel *m_cameraLable = nullptr;
    ui::Button *m_photoBtn = nullptr;
    BaseLabel *m_photoLable = nullptr;
};
