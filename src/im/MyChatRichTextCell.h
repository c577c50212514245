#pragma once

#include "im/MyChatBaseCell.h"

#include "ui/controls/Image.h"

#include <QUrl>

class MyMsgRichTextModel;
namespace ui {
class Label;
}

// A rich-text message of the feedback chat: an optional title, the text
// with its emoji pictures and an optional 99 x 99 picture. The feedback
// chat sets the title, the picture address and the picture itself.
class MyChatRichTextCell : public MyChatBaseCell {
    Q_OBJECT

public:
    explicit MyChatRichTextCell(const QString &reuseIdentifier = QString());

    ui::ImageView *chatPic();       // made on first use
    ui::Label *titleLbl = nullptr;  // made on first use, released when a layout finds it empty
    QUrl url;
    ui::Label *contentLbl = nullptr;
    double picHeight = 0;
    double picWidth = 0;
    double picThumbHeight = 0;
    double picThumbWidth = 0;
    ui::Image thumbImage;
    ui::ActivityIndicator *activityIndicator = nullptr;

    static double heightForModel(MyMsgRichTextModel &record);
    ui::Size heightForString(const QString &text, double fontSize, double width) const;
    void setContent(const std::shared_ptr<MyMsgBaseModel> &record) override;
    void layoutSubviews() override;
    void bubblePressed(ui::GestureRecognizer &tap) override;
    void closeKeyboard();

    int numberImagesForImageViewer() const { return 1; }
    QUrl imageURLAtIndex(int) const { return url; }
    ui::Image imageDefaultAtIndex(int index) const;

    static constexpr double PictureSide = 99;

private:
    void checkHave();
    static double titleWidth();
    ui::ImageView *m_chatPic = nullptr;
};
