#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

// The conversions the tables below share.
namespace betmodelmapper {
qint64 integerValue(const QVariant &value);
// Null (absent) for anything but a text or a number.
QString textValue(const QVariant &value);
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
        QString key;
        std::function<void(T &, const QVariant &)> fill;
    };

    static Property integer(const char *key, qint64 T::*member)
    {
        return {QString::fromLatin1(key), [member](T &object, const QVariant &value) {
                    object.*member = betmodelmapper::integerValue(value);
                }};
    }
    static Property text(const char *key, QString T::*member)
    {
        return {QString::fromLatin1(key), [member](T &object, const QVariant &value) {
                    object.*member = betmodelmapper::textValue(value);
                }};
    }
    template <class O>
    static Property object(const char *key, std::shared_ptr<O> T::*member)
    {
        return {QString::fromLatin1(key),
                [member](T &object, const QVariant &value) { object.*member = O::modelWithDictionary(value); }};
    }

    // A new object filled from `value`, or null when it is no object.
    static std::shared_ptr<T> fill(const QVariant &value, const std::vector<Property> &table)
    {
        if (value.typeId() != QMetaType::QVariantMap && value.typeId() != QMetaType::QVariantHash)
            return nullptr;
        const QVariantMap dictionary = value.toMap();
        auto model = std::make_shared<T>();
        for (const Property &property : table) {
            const auto entry = dictionary.constFind(property.key);
            if (entry != dictionary.constEnd())
                property.fill(*model, entry.value());
        }
        return model;
    }
};
