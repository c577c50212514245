#include "comment/ChatPicViewer.h"

#include "comment/ImageViewZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewerDatasource.h"
#include "im/MyChatPicCell.h"

#include "ui/controls/ImageView.h"

#include <QObject>
#include <QPointer>

namespace {

// The row as the viewer's data source; one per row, going with it (the
// viewer then reads no source).
class ChatPicViewerSource : public QObject, public ZKFacebookImageViewerDatasource {
public:
    explicit ChatPicViewerSource(MyChatPicCell *cell) : QObject(cell), m_cell(cell) {}

    int numberImagesForImageViewer(ZKFacebookImageViewer &) override
    {
        return m_cell ? m_cell->numberImagesForImageViewer() : 0;
    }
    QUrl imageURLAtIndex(int index, ZKFacebookImageViewer &) override
    {
        return m_cell ? m_cell->imageURLAtIndex(index) : QUrl();
    }
    ui::Image imageDefaultAtIndex(int index, ZKFacebookImageViewer &) override
    {
        return m_cell ? m_cell->imageDefaultAtIndex(index) : ui::Image();
    }

private:
    QPointer<MyChatPicCell> m_cell;
};

ChatPicViewerSource *sourceOf(MyChatPicCell *cell)
{
    for (QObject *child : cell->children())
        if (auto *source = dynamic_cast<ChatPicViewerSource *>(child))
            return source;
    return new ChatPicViewerSource(cell);
}

} // namespace

void ChatPicViewer::install()
{
    MyChatPicCell::setViewerAttacher([](ui::ImageView *picture, MyChatPicCell *cell) {
        // A reused row attaches again for every picture it shows; one tap must
        // open one viewer, so the earlier attachment goes first.
        ImageViewZKFacebookImageViewer::removeImageViewer(picture);
        const QPointer<MyChatPicCell> weak(cell);
        ImageViewZKFacebookImageViewer::setupImageViewerWithDatasource(picture, sourceOf(cell), 0, [weak] {
            if (weak)
                weak->closeKeyboard();
        });
    });
}
