/*
 * Uploads the local files of image, sound and file elements and writes the resulting URLs back
 * into those elements. Uploader::run first reads all the files into a list of copies held by a
 * shared Job. Then step asks the server for an upload slot for one copy, putCopy sends the bytes
 * there by HTTP and fills in the element, and control returns to step for the next. Copies go one
 * at a time, and the first error ends the job with its code. If the session is gone, the chain
 * stops without calling done.
 */
#include "im/Uploader.h"

#include "im/ErrorCode.h"
#include "im/HttpFiles.h"
#include "im/Iq.h"
#include "im/MediaElem.h"
#include "im/Session.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>

namespace im {
namespace {

constexpr const char *kUploadNs = "urn:xmpp:http:upload:0";
constexpr const char *kUploadServicePrefix = "upload.";
// Both limits are pixels of the longer side.
constexpr int kUploadThumbnailSide = 198;
constexpr int kUploadLargeSide = 720;

// One copy to upload, and where its result goes.
struct Copy {
    QByteArray data;
    QString fileName;
    QString contentType;
    // Writes through a plain pointer or reference into an element, so it may only run while the
    // Job holds that element in elems.
    std::function<void(const UploadedItem &)> fill;
};

struct Job {
    // Weak, so a running upload does not keep the session alive; step and putCopy lock it each
    // time they run.
    std::weak_ptr<Session> session;
    QList<ElemPtr> elems; // what the copies fill in
    QList<Copy> copies;
    // Index of the copy in progress. It moves on only after that copy is uploaded and filled in.
    int next = 0;
    std::function<void(int, const QString &)> done;
};

// The file's bytes, or a code: missing or unreadable, or over the limit.
int readFile(const QString &path, QByteArray &data)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return InvalidParameters;
    // Checked before reading, so a file over the limit is never loaded into memory. The check
    // after readAll covers a file that grew in between.
    if (info.size() > HttpFiles::kMaxBytes)
        return UploadRefused;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return InvalidParameters;
    data = file.readAll();
    return qint64(data.size()) > HttpFiles::kMaxBytes ? UploadRefused : Ok;
}

QString typeOf(const QString &name, const QByteArray &data)
{
    return QMimeDatabase().mimeTypeForFileNameAndData(name, data).name();
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The original file, then a thumbnail and a large copy scaled to fit.
int imageCopies(ImageElem &elem, QList<Copy> &copies)
{
    QByteArray original;
    if (const int code = readFile(elem.path, original); code != Ok)
        return code;
    QImageReader reader(elem.path);
    // Must be set before read. It applies the orientation stored in the file, so the recorded
    // width and height and the scaled copies match the picture as shown; the original's bytes are
    // uploaded unchanged.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return InvalidParameters;
    const QString name = QFileInfo(elem.path).fileName();
    elem.items.clear();
    auto add = [&](int type, const QImage &picture, QByteArray data, const QString &fileName) {
        // The callback keeps an index and not a pointer to the item, because later appends may
        // move the list's storage.
        const int index = int(elem.items.size());
        ImageElem::Item item;
        item.type = type;
        item.width = picture.width();
        item.height = picture.height();
        elem.items.append(item);
        ImageElem *target = &elem;
        // Worked out before data is moved into the copy, after which it would be empty.
        const QString contentType = typeOf(fileName, data);
        copies.append({std::move(data), fileName, contentType, [target, index](const UploadedItem &uploaded) {
                           // Assigns only the UploadedItem part, so the type, width and height set
                           // above stay.
                           static_cast<UploadedItem &>(target->items[index]) = uploaded;
                       }});
    };
    add(ImageElem::Original, image, original, name);
    // JPEG cannot hold transparency, so pictures with an alpha channel are scaled into PNG.
    const char *format = image.hasAlphaChannel() ? "PNG" : "JPEG";
    const QString extension = image.hasAlphaChannel() ? ".png" : ".jpg";
    for (const auto &[type, side] : {std::pair{int(ImageElem::Thumbnail), kUploadThumbnailSide},
                                     std::pair{int(ImageElem::Large), kUploadLargeSide}}) {
        // Pictures are only ever made smaller. One of 1440 by 720 gives 198 by 99 and 720 by 360;
        // one of 500 by 400 keeps its size for the large copy, though it is still encoded again.
        const QImage scaled = std::max(image.width(), image.height()) > side
                                  ? image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : image;
        add(type, scaled, encoded(scaled, format), QString::number(type) + extension);
    }
    return Ok;
}

int fileCopy(const QString &path, UploadedItem &target, QList<Copy> &copies)
{
    QByteArray data;
    if (const int code = readFile(path, data); code != Ok)
        return code;
    const QString name = QFileInfo(path).fileName();
    const QString contentType = typeOf(name, data);
    // target is a member of an element that the Job keeps alive, so the captured reference holds
    // until the upload ends.
    copies.append({std::move(data), name, contentType, [&target](const UploadedItem &uploaded) { target = uploaded; }});
    return Ok;
}

bool needsUpload(const ElemPtr &elem)
{
    if (auto image = std::dynamic_pointer_cast<ImageElem>(elem))
        return !image->path.isEmpty() && image->items.isEmpty();
    // Sounds and files with a URL are skipped, so running the same list again uploads only those
    // still without one.
    if (auto sound = std::dynamic_pointer_cast<SoundElem>(elem))
        return !sound->path.isEmpty() && sound->upload.url.isEmpty();
    if (auto file = std::dynamic_pointer_cast<FileElem>(elem))
        return !file->path.isEmpty() && file->upload.url.isEmpty();
    return false;
}

int copiesOf(const ElemPtr &elem, QList<Copy> &copies)
{
    if (auto image = std::dynamic_pointer_cast<ImageElem>(elem))
        return imageCopies(*image, copies);
    if (auto sound = std::dynamic_pointer_cast<SoundElem>(elem))
        return fileCopy(sound->path, sound->upload, copies);
    if (auto file = std::dynamic_pointer_cast<FileElem>(elem)) {
        // A name already set is kept in the element, but the upload itself uses the name from the
        // path.
        if (file->fileName.isEmpty())
            file->fileName = QFileInfo(file->path).fileName();
        return fileCopy(file->path, file->upload, copies);
    }
    return Ok;
}

xmpp_stanza_t *slotRequest(xmpp_ctx_t *ctx, const QString &service, const Copy &copy)
{
    xmpp_stanza_t *request = iq::element(ctx, "request", kUploadNs);
    xmpp_stanza_set_attribute(request, "filename", copy.fileName.toUtf8().constData());
    // The slot is granted for this exact size, so it has to be the length of the bytes that
    // putCopy sends.
    xmpp_stanza_set_attribute(request, "size", QByteArray::number(copy.data.size()).constData());
    xmpp_stanza_set_attribute(request, "content-type", copy.contentType.toUtf8().constData());
    return iq::request(ctx, "get", service, request);
}

// The headers a slot may ask the PUT to carry, and no others.
HttpFiles::Headers slotHeaders(xmpp_stanza_t *put)
{
    HttpFiles::Headers headers;
    for (xmpp_stanza_t *child = put ? xmpp_stanza_get_children(put) : nullptr; child;
         child = xmpp_stanza_get_next(child)) {
        const char *name = xmpp_stanza_get_attribute(child, "name");
        const QByteArray header = name ? QByteArray(name) : QByteArray();
        if (header == "Authorization" || header == "Cookie" || header == "Expires") {
            // The text is a fresh allocation owned by the caller and goes back through the same
            // context's allocator.
            char *value = xmpp_stanza_get_text(child);
            // simplified turns line breaks into single spaces, which keeps the value on one header
            // line.
            headers.append({header, QByteArray(value ? value : "").simplified()});
            if (value)
                xmpp_free(xmpp_stanza_get_context(child), value);
        }
    }
    return headers;
}

// Declared ahead because step and putCopy call each other.
void step(const std::shared_ptr<Job> &job);

void putCopy(const std::shared_ptr<Job> &job, const iq::Answer &answer)
{
    const std::shared_ptr<Session> session = job->session.lock();
    if (!session)
        return;
    // A lost connection keeps its own code, so the caller can tell it from a server that refused;
    // other failures become UploadRefused with the answer's text.
    if (!answer.ok())
        return job->done(answer.code == Disconnected ? Disconnected : UploadRefused, answer.text);
    const iq::Parsed slot(session->parseContext(), answer.xml);
    xmpp_stanza_t *put = slot.find({"slot", "put"});
    xmpp_stanza_t *get = slot.find({"slot", "get"});
    const char *putUrl = put ? xmpp_stanza_get_attribute(put, "url") : nullptr;
    const char *getUrl = get ? xmpp_stanza_get_attribute(get, "url") : nullptr;
    // Both URLs are needed: one to send the bytes to, the other to store in the element.
    if (!putUrl || !getUrl)
        return job->done(UploadRefused, errorText(UploadRefused));
    const Copy &copy = job->copies.at(job->next);
    // Prepared now but written into the element only once the PUT succeeds, so a failed transfer
    // leaves no URL behind.
    UploadedItem uploaded;
    uploaded.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    uploaded.url = QString::fromUtf8(getUrl);
    uploaded.size = copy.data.size();
    HttpFiles::put(QUrl(QString::fromUtf8(putUrl)), copy.data, copy.contentType, slotHeaders(put),
                   [job, uploaded](int code) {
                       if (code != Ok)
                           return job->done(code, errorText(code));
                       // The index moves on before step reads it: with three copies, the first
                       // success takes next from 0 to 1, and the third makes it 3, which ends the
                       // job.
                       job->copies[job->next++].fill(uploaded);
                       step(job);
                   });
}

void step(const std::shared_ptr<Job> &job)
{
    const std::shared_ptr<Session> session = job->session.lock();
    if (!session)
        return;
    // Also true at once when there was nothing to upload, so done is then called with Ok.
    if (job->next >= job->copies.size())
        return job->done(Ok, {});
    // The service is addressed as the session's domain behind a fixed prefix, so the server has to
    // offer uploads under that name.
    const QString service = kUploadServicePrefix + session->domain();
    // The request callback gets its own Copy and does not depend on the list; the QByteArray
    // shares its bytes, so the file is not duplicated.
    const Copy copy = job->copies.at(job->next);
    session->sendIq([service, copy](xmpp_ctx_t *ctx) { return slotRequest(ctx, service, copy); },
                    [job](const iq::Answer &answer) { putCopy(job, answer); });
}

} // namespace

bool Uploader::needed(const QList<ElemPtr> &elems)
{
    return std::any_of(elems.begin(), elems.end(), needsUpload);
}

void Uploader::run(const std::shared_ptr<Session> &session, const QList<ElemPtr> &elems,
                   std::function<void(int code, const QString &text)> done)
{
    auto job = std::make_shared<Job>();
    job->session = session;
    job->done = std::move(done);
    // Keeps the elements alive for the fill callbacks, even if the caller drops its list.
    job->elems = elems;
    for (const ElemPtr &elem : elems) {
        if (!needsUpload(elem))
            continue;
        // Every file is read before the first request, so an unreadable or oversized one fails the
        // job with nothing uploaded. In that case done is called before run returns.
        if (const int code = copiesOf(elem, job->copies); code != Ok)
            return job->done(code, errorText(code));
    }
    step(job);
}

} // namespace im
