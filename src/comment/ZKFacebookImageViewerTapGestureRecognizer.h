#pragma once

#include "comment/ZKFacebookImageViewerDatasource.h"
#include "foundation/WeakDelegate.h"
#include "ui/TapGestureRecognizer.h"

#include <QUrl>

#include <functional>

// The tap an image view opens the viewer with, carrying what to open. It owns
// the opening and closing blocks; the viewer only refers to them.
class ZKFacebookImageViewerTapGestureRecognizer : public ui::TapGestureRecognizer {
    Q_OBJECT

public:
    using Block = std::function<void()>;

    explicit ZKFacebookImageViewerTapGestureRecognizer(Action action = {});
    ~ZKFacebookImageViewerTapGestureRecognizer() override;

    QUrl imageURL() const { return m_imageURL; }
    void setImageURL(const QUrl &url) { m_imageURL = url; }
    Block openingBlock() const { return m_openingBlock; }
    void setOpeningBlock(Block block) { m_openingBlock = std::move(block); }
    Block closingBlock() const { return m_closingBlock; }
    void setClosingBlock(Block block) { m_closingBlock = std::move(block); }
    // Not owned; followed weakly when it is a QObject.
    ZKFacebookImageViewerDatasource *imageDatasource() const;
    void setImageDatasource(ZKFacebookImageViewerDatasource *datasource);
    int initialIndex() const { return m_initialIndex; }
    void setInitialIndex(int index) { m_initialIndex = index; }

private:
    QUrl m_imageURL;
    Block m_openingBlock;
    Block m_closingBlock;
    fnd::WeakDelegate<ZKFacebookImageViewerDatasource> m_datasource;
    int m_initialIndex = 0;
};
