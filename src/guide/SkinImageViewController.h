#pragma once

#include "core/BaseViewController.h"

#include "ui/scroll/ScrollViewDelegate.h"

#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>

namespace ui {
class Button;
class ImageView;
class ScrollView;
}

// "高清图片": high-definition skin pictures, one a page, over a dark bar
// whose control reloads the shown page's picture. A page's picture is loaded
// when the page first shows. Opened by no screen yet; made by its class name,
// "SkinImageViewController", with the addresses under "imageArray" and the
// first page under "current".
class SkinImageViewController : public BaseViewController, public ui::ScrollViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QStringList imageArray READ picArray WRITE setPicArray)
    Q_PROPERTY(int current READ currentImage WRITE setCurrentImage)

public:
    SkinImageViewController();
    // The picture addresses, one page each, and the page shown first.
    SkinImageViewController(const QStringList &imageArray, int current);
    // The dictionary form: no pages; neither argument is kept.
    static SkinImageViewController *initWithImageDic(const QVariant &imageDic, int current);
    ~SkinImageViewController() override;

    const QStringList &picArray() const { return m_picArray; }
    void setPicArray(const QStringList &addresses) { m_picArray = addresses; }
    int currentImage() const { return m_currentImage; }
    void setCurrentImage(int index) { m_currentImage = index; }

    // Loads the shown page's address again over its picture.
    void regetPicture();
    // Saves the shown page's picture to the photo album and says how it went.
    void savePicture();

    ui::ScrollView *baseScroll() const { return m_baseScroll; }
    ui::View *bottomBar() const { return m_bottomBar; }
    ui::Button *reloadButton() const { return m_reloadButton; }
    ui::ImageView *pageImageView(int index) const;

    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView &scrollView) override;

    static bool registerByName();

    static constexpr int PageTagBase = 1400;
    static inline const QString SavedText = QStringLiteral("成功保存图片到相册");
    static inline const QString DeniedText = QStringLiteral("保存失败请开启访问权限");
    static inline const QString FailedText = QStringLiteral("保存失败");

protected:
    void viewDidLoad() override;

private:
    void loadShownPages();
    void loadPage(int index);

    QStringList m_picArray;
    int m_currentImage = 0;
    QSet<int> m_loaded;
    QPointer<ui::ScrollView> m_baseScroll;
    ui::View *m_bottomBar = nullptr;
    ui::Button *m_reloadButton = nullptr;
};
