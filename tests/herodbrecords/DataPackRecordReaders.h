#pragma once

#include "network/KXJSONReply.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <functional>
#include <ostream>
#include <memory>
#include <vector>

// The ways a pack's table text becomes a record: the reply parser the
// request stack uses, a value QJsonDocument decoded, and the dictionary tree.
// A table reader may take any of them, so each case runs through all three.
// Failed comparisons of fields and leftovers show them as JSON text.
inline void PrintTo(const QJsonValue &value, std::ostream *out)
{
    // Inside an array, since a document holds no bare scalar; the brackets go.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    *out << text.mid(1, text.size() - 2).toStdString();
}

inline void PrintTo(const QJsonObject &object, std::ostream *out) { PrintTo(QJsonValue(object), out); }

template <class R>
struct DataPackRecordReader {
    const char *name;
    std::function<std::shared_ptr<R>(const QByteArray &)> read;
};

template <class R>
std::vector<DataPackRecordReader<R>> dataPackRecordReaders()
{
    return {
        {"parsed text", [](const QByteArray &text) { return KXJSONReply(text).template record<R>(); }},
        {"json value",
         [](const QByteArray &text) {
             // Wrapped, since QJsonDocument takes no bare scalar at the top.
             const QJsonDocument wrapped = QJsonDocument::fromJson("[" + text + "]");
             return R::createWithJSON(wrapped.array().at(0));
         }},
        {"dictionary", [](const QByteArray &text) { return R::createWithDictionary(KXJSONReply(text).toVariant()); }},
    };
}
