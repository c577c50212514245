#pragma once

#include <QLatin1String>
#include <QString>

#include <initializer_list>
#include <utility>

// What getArrayItemClassWithPropretyName answers for records whose array
// fields the readers fill by element class: the class named for the property
// in the record's table, "NSString" (plain values) for any other property.
namespace KXArrayItemClass {

inline const QString PlainValues = QStringLiteral("NSString");

inline QString of(std::initializer_list<std::pair<QLatin1String, QLatin1String>> table, const QString &propertyName)
{
    for (const auto &[property, className] : table) {
        if (propertyName == property)
            return QString(className);
    }
    return PlainValues;
}

} // namespace KXArrayItemClass
