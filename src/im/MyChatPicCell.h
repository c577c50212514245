#pragma once

#include "im/MyChatBaseCell.h"

#include "ui/controls/Image.h"

#include <QString>
#include <QUrl>

#include <functional>

class MyMsgPicModel;

// A picture message: the picture in a bubble of its own shape, at most
// 125 x 160 points. An own picture shows from the file it was sent from; a
// received one from its cache file in userCache, fetched from the chat
// server the first time. The bytes stay in the record.
class MyChatPicCell : public MyChatBaseCell {
    Q_OBJECT

public:
    explicit MyChatPicCell(const QString &reuseIdentifier = QString());

    ui::ImageView *chatPic();                 // made on first use
    QUrl imageURL;                            // the feedback chat's full picture
    double picHeight = 0;
    double picWidth = 0;
    double picThumbHeight = 0;
    double picThumbWidth = 0;
    ui::Image thumbImage;
    ui::ActivityIndicator *activityIndicator(); // made on first use
    ui::View *picShadowLayer();                 // made on first request

    static double heightForModel(MyMsgPicModel &record);
    void setContent(const std::shared_ptr<MyMsgBaseModel> &record) override;
    void layoutSubviews() override;
    void bubblePressed(ui::GestureRecognizer &tap) override;
    void showOriginImg() {}
    void closeKeyboard();

    // The viewer's side: one picture, its address and default picture.
    int numberImagesForImageViewer() const { return 1; }
    QUrl imageURLAtIndex(int index) const;
    ui::Image imageDefaultAtIndex(int index) const;

    // Makes the picture view open the full-screen viewer over this row's
    // picture when tapped. The viewer lives in a library above this one,
    // which hands the row its attach function when it registers; without it
    // a tap on the picture opens nothing.
    using ViewerAttacher = std::function<void(ui::ImageView *picture, MyChatPicCell *cell)>;
    static void setViewerAttacher(ViewerAttacher attach);

    // The cache file of an uploaded picture; none for a uuid that could
    // name anything but a plain file name.
    static QString cacheFileFor(const QString &uuid);

private:
    void putPictureInPlace();
    bool showFromCache(const QString &path);
    void fetch(const struct PicItem &item, bool promptOnFailure);
    void searchPicture(MyMsgPicModel &record);

    ui::ImageView *m_chatPic = nullptr;
    ui::ActivityIndicator *m_activityIndicator = nullptr;
    ui::View *m_picShadowLayer = nullptr;
};
