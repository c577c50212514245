#pragma once

#include "network/KXJSONReply.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Every way a record is read: from a reply (as the request object reads it),
// from a decoded JSON value, from the dictionary tree other subsystems hand
// over, and back from the property-list file a stored record is kept in. The
// readings must agree, so each case of a table runs through all of them.
template <class R>
struct CommentRecordReader {
    const char *name;
    std::function<std::shared_ptr<R>(const QByteArray &)> read;
};

template <class R>
std::vector<CommentRecordReader<R>> commentRecordReaders()
{
    return {
        {"reply", [](const QByteArray &text) { return KXJSONReply(text).template record<R>(); }},
        {"json value", [](const QByteArray &text) { return R::createWithJSON(QJsonDocument::fromJson(text).object()); }},
        {"dictionary", [](const QByteArray &text) { return R::createWithDictionary(KXJSONReply(text).toVariant()); }},
        {"stored file",
         [](const QByteArray &text) {
             QTemporaryDir dir;
             const QString path = dir.filePath("record.plist");
             EXPECT_TRUE(R::createWithDictionary(KXJSONReply(text).toVariant())->writeToPath(path));
             return R::createWithPath(path);
         }},
    };
}
