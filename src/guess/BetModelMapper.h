#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

// The conversions the tables below share.
namespace betmodelmapper {
qint64 integerValue(const QVariant &value);
// Null (absent) for anything but a text or a number.
QString textValue(const QVariant &value);
// A number or numeric text, else 0 (NaN and infinities included).
double doubleValue(const QVariant &value);
// A non-zero number, numeric text or true.
bool boolValue(const QVariant &value);
// A JSON array or object as it arrived, else empty.
QVariantList listValue(const QVariant &value);
QVariantMap mapValue(const QVariant &value);
bool isObject(const QVariant &value);
} // namespace betmodelmapper

// Fills plain objects from a decoded JSON object by a table of property names,
// the way the newer guess requests read their payloads (not KBaseContent
// records): each key fills the property of its name, keys no entry names are
// ignored. An integer takes a number (truncated) or numeric text, else 0; a
// text takes a text or a number's text, else stays absent; a nested object
// property takes an object, else stays absent.
template <class T>
class BetModelMapper {
public:
    struct Property {
        Property(const char *name, std::function<void(T &, const QVariant &)> filler)
            : key(QString::fromLatin1(name)), latinKey(name), cborKey(latinKey), fill(std::move(filler))
        {
        }
        QString key;
        QLatin1String latinKey; // the same key, for lookups in a parsed document (names are literals)
        QCborValue cborKey;     // and for comparing with a parsed document's key in place
        std::function<void(T &, const QVariant &)> fill;
    };

    static Property integer(const char *key, qint64 T::*member)
    {
        return {key, [member](T &object, const QVariant &value) {
                    object.*member = betmodelmapper::integerValue(value);
                }};
    }
    static Property text(const char *key, QString T::*member)
    {
        return {key, [member](T &object, const QVariant &value) {
                    object.*member = betmodelmapper::textValue(value);
                }};
    }
    static Property real(const char *key, double T::*member)
    {
        return {key, [member](T &object, const QVariant &value) {
                    object.*member = betmodelmapper::doubleValue(value);
                }};
    }
    static Property boolean(const char *key, bool T::*member)
    {
        return {key, [member](T &object, const QVariant &value) {
                    object.*member = betmodelmapper::boolValue(value);
                }};
    }
    // A list or dictionary kept as the JSON values arrived.
    static Property list(const char *key, QVariantList T::*member)
    {
        return {key, [member](T &object, const QVariant &value) {
                    object.*member = betmodelmapper::listValue(value);
                }};
    }
    static Property dictionary(const char *key, QVariantMap T::*member)
    {
        return {key, [member](T &object, const QVariant &value) {
                    object.*member = betmodelmapper::mapValue(value);
                }};
    }
    // A list of records of class O, one for each element that is an object.
    template <class O>
    static Property records(const char *key, std::vector<std::shared_ptr<O>> T::*member)
    {
        return {key, [member](T &object, const QVariant &value) {
                    object.*member = BetModelMapper<O>::rows(value);
                }};
    }
    // A list of texts, a number as its decimal text; other elements dropped.
    static Property texts(const char *key, QStringList T::*member)
    {
        return {key, [member](T &object, const QVariant &value) {
                    QStringList texts;
                    for (const QVariant &element : betmodelmapper::listValue(value)) {
                        const QString text = betmodelmapper::textValue(element);
                        if (!text.isNull())
                            texts << text;
                    }
                    object.*member = texts;
                }};
    }
    // A nested record always there: filled from an object, else left empty.
    template <class O>
    static Property nested(const char *key, std::shared_ptr<O> T::*member)
    {
        return {key, [member](T &object, const QVariant &value) {
                    auto model = O::modelWithDictionary(value);
                    object.*member = model ? std::move(model) : std::make_shared<O>();
                }};
    }
    template <class O>
    static Property object(const char *key, std::shared_ptr<O> T::*member)
    {
        return {key,
                [member](T &object, const QVariant &value) { object.*member = O::modelWithDictionary(value); }};
    }

    // A new object filled from `value`, or null when it is no object. A
    // null value counts as missing. `present`, when given, gets the keys of
    // the table that came with a value.
    static std::shared_ptr<T> fill(const QVariant &value, const std::vector<Property> &table,
                                   QSet<QString> *present = nullptr)
    {
        if (!betmodelmapper::isObject(value))
            return nullptr;
        const QVariantMap dictionary = value.toMap();
        auto model = std::make_shared<T>();
        for (const Property &property : table) {
            const auto entry = dictionary.constFind(property.key);
            if (entry == dictionary.constEnd() || entry.value().isNull())
                continue;
            property.fill(*model, entry.value());
            if (present)
                present->insert(property.key);
        }
        return model;
    }

    // fill() reading the parsed document itself: each value the table names
    // is converted on its own, so no whole tree of variants is built. Rows
    // of a reply mostly share one shape, so each key is first looked for
    // where it was in the last object this thread read (a key compared in
    // place), and searched for only when it is not there.
    static std::shared_ptr<T> fillJson(const QJsonValue &value, const std::vector<Property> &table,
                                       QSet<QString> *present = nullptr)
    {
        if (!value.isObject())
            return nullptr;
        // Shares the document's storage: no copy of the object.
        const QCborMap object = QCborMap::fromJsonObject(value.toObject());
        thread_local std::vector<qsizetype> lastPlace;
        if (lastPlace.size() != table.size())
            lastPlace.assign(table.size(), -1);
        auto model = std::make_shared<T>();
        for (std::size_t i = 0; i < table.size(); ++i) {
            const Property &property = table[i];
            const auto entry = placeOf(object, property, lastPlace[i]);
            if (entry == object.constEnd() || entry.value().isNull() || entry.value().isUndefined())
                continue;
            property.fill(*model, entry.value().toVariant());
            if (present)
                present->insert(property.key);
        }
        return model;
    }

    static std::vector<std::shared_ptr<T>> rowsJson(const QJsonValue &array)
    {
        std::vector<std::shared_ptr<T>> rows;
        for (const QJsonValue element : array.toArray()) {
            if (auto row = T::modelWithJSON(element))
                rows.push_back(std::move(row));
        }
        return rows;
    }

    // One record for each element of a JSON array that is an object, in order.
    static std::vector<std::shared_ptr<T>> rows(const QVariant &array)
    {
        std::vector<std::shared_ptr<T>> rows;
        for (const QVariant &element : betmodelmapper::listValue(array)) {
            if (auto row = T::modelWithDictionary(element))
                rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    static QCborMap::ConstIterator placeOf(const QCborMap &object, const Property &property, qsizetype &last)
    {
        if (last >= 0 && last < object.size()) {
            const auto guess = object.constBegin() + last;
            if (guess.key() == property.cborKey)
                return guess;
        }
        const auto found = object.constFind(property.latinKey);
        last = found == object.constEnd() ? -1 : found - object.constBegin();
        return found;
    }
};
