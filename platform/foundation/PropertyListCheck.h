#pragma once

#include <QByteArray>
#include <QString>

namespace fnd {

// Walks the bytes of a property list before libplist parses them. libplist
// reads damaged XML leniently (a bad integer becomes 0, a bad date 1970, a key
// without a value vanishes) and says nothing about where a list is broken; a
// forged binary list can make it expand shared objects without bound. The
// walk refuses all of that and names the place: "integer 'x' is not a number
// at root.MainFrame[3] (line 12)". Used by PropertyList only.
class PropertyListCheck {
public:
    // Empty when the list is sound, otherwise what is wrong and where.
    static QString xml(const QByteArray &data);
    static QString binary(const QByteArray &data);

    static constexpr int MaxDepth = 512;
    // Values a list may expand to; a real list has far fewer.
    static constexpr qint64 MaxValues = qint64(1) << 22;
};

} // namespace fnd
