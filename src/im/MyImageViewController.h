#pragma once

#include "core/BaseViewController.h"

#include <QImage>
#include <QPointer>

class MyImageViewDelegate;
namespace ui {
class Button;
class ImageView;
class Label;
}

// A picked picture full screen, with a full-size switch that shows the
// picture's size and a send button. No screen opens it yet.
class MyImageViewController : public BaseViewController {
    Q_OBJECT

public:
    explicit MyImageViewController(const QImage &picture);

    // Weak.
    void setDelegate(MyImageViewDelegate *delegate) { m_delegate = delegate; }
    bool isSendOriPic() const { return m_isSendOriPic; }
    ui::ImageView *imageView() const { return m_imageView; }
    ui::Button *selectButton() const { return m_selectButton; }
    ui::Button *sendButton() const { return m_sendButton; }
    ui::Label *sizeLabel() const { return m_sizeLabel; }

    // "原图(%.2f%@)" of the picture as JPEG at full quality.
    static QString sizeText(const QImage &picture);
    // The same of a byte count: below 1024 in "B", else divided by 1024
    // until below it: "KB", "MB", "GB", then no unit.
    static QString sizeTextForBytes(qint64 bytes);

    void selectAction();
    void sendAction();
    void pictureTapped();

    bool prefersStatusBarHidden() const override { return true; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildBottomBar();

    QImage m_picture;
    QPointer<ui::ImageView> m_imageView;
    bool m_isSendOriPic = false;
    MyImageViewDelegate *m_delegate = nullptr;
    QPointer<ui::Button> m_selectButton;
    QPointer<ui::Button> m_sendButton;
    QPointer<ui::Label> m_sizeLabel;
};
