#pragma once

#include "image/ImageLoader.h"

#include "net/Transfer.h"

#include <QObject>
#include <QPointer>

#include <map>

namespace img {

// The work behind the loads of one cache key: the disk cache read, else the
// download, then decoding and keeping the picture; every load waiting on it
// is told the one result. Owned by the loader while anyone waits.
class ImageLoadJob : public QObject {
    Q_OBJECT

public:
    struct Setup {
        QString key;
        QUrl url;
        LoadOptions options = LoadDefault;
        ImageLoader::Transform transform;
        double timeout = 15;
    };

    ImageLoadJob(Setup setup, ImageCache &cache, QObject *parent);
    ~ImageLoadJob() override;

    // Ids are the loader's, unique among all its loads.
    void subscribe(quint64 id, LoadProgress progress, LoadCompletion completion);
    // True when nobody waits any more.
    bool unsubscribe(quint64 id);
    // Told once, before the waiting loads, so their completions may start
    // the same address afresh.
    void setEnded(std::function<void()> ended) { m_ended = std::move(ended); }

    void start();
    // Stops the work; nobody is told.
    void abort();

    // A download is refused beyond this many bytes.
    static constexpr qint64 MaxDownloadBytes = 32ll << 20;

private:
    struct Subscriber {
        LoadProgress progress;
        LoadCompletion completion;
    };
    void readDisk();
    void download();
    void downloaded(const net::Transfer::Result &result);
    void decode(const QByteArray &data, bool keepOnDisk);
    void succeed(const WebImage &image, CacheType cacheType);
    void fail(const fnd::Error &error);
    void deliver(const LoadResult &result);
    void reportProgress(qint64 received, qint64 expected);

    Setup m_setup;
    ImageCache &m_cache;
    std::map<quint64, Subscriber> m_subscribers;
    std::function<void()> m_ended;
    QPointer<net::Transfer> m_transfer;
    bool m_tooLarge = false;
    bool m_aborted = false;
};

} // namespace img
