#pragma once

#include "im/Callbacks.h"
#include "im/Elem.h"

#include <QList>
#include <QString>

namespace im {

// What a picture, sound or file element carries on the wire: the uploaded
// copy's uuid, address and size. A received one is kept only with a uuid of
// [0-9A-Za-z-]{1,64} and an address under the chat server's upload base; a
// local path never travels (a peer must not name a file on this device).
struct UploadedItem {
    QString uuid;
    QString url;
    qint64 size = 0;
    bool isSafe(const QString &uploadBase) const;
};

class ImageElem : public Elem {
public:
    enum ItemType { Original = 1, Thumbnail = 2, Large = 3 };
    struct Item : UploadedItem {
        int type = Original;
        int width = 0;
        int height = 0;
        // The uploaded copy into the file at path; only from the chat server.
        void getImage(const QString &path, Succ ok, Fail fail) const;
    };
    QString path; // the sender's own file; never sent
    QList<Item> items;

    ElemType type() const override { return ElemType::Image; }
    const char *wireName() const override { return "image"; }
    QMap<QString, QString> attributes() const override;
    void read(const QMap<QString, QString> &attributes, const QString &content) override;
    bool keepOnly(const QString &uploadBase) override;
};

class SoundElem : public Elem {
public:
    QString path; // the sender's own file; never sent
    UploadedItem upload;
    int second = 0;
    // The uploaded recording into the file at path; only from the chat server.
    void getSound(const QString &path, Succ ok, Fail fail) const;

    ElemType type() const override { return ElemType::Sound; }
    const char *wireName() const override { return "sound"; }
    QMap<QString, QString> attributes() const override;
    void read(const QMap<QString, QString> &attributes, const QString &content) override;
    bool keepOnly(const QString &uploadBase) override { return upload.isSafe(uploadBase); }
};

class FileElem : public Elem {
public:
    QString path; // the sender's own file; never sent
    QString fileName;
    UploadedItem upload;

    ElemType type() const override { return ElemType::File; }
    const char *wireName() const override { return "file"; }
    QMap<QString, QString> attributes() const override;
    void read(const QMap<QString, QString> &attributes, const QString &content) override;
    bool keepOnly(const QString &uploadBase) override { return upload.isSafe(uploadBase); }
};

} // namespace im
