#pragma once

#include "foundation/Error.h"
#include "foundation/PropertyList.h"
#include "foundation/PropertyListNode.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace fnd {

// A property list parsed and checked as PropertyList reads it, kept as
// libplist's nodes: a reader that walks root() skips the QVariant tree and
// its freeing, the bulk of reading a large list. Move-only; the nodes live
// as long as the document.
class PropertyListDocument {
public:
    // Nothing, with the problem named as PropertyList names it, when the
    // data is no sound property list.
    static std::optional<PropertyListDocument> fromData(const QByteArray &data, Error *error = nullptr,
                                                        PropertyList::Format *format = nullptr);
    static std::optional<PropertyListDocument> readFile(const QString &path, Error *error = nullptr,
                                                        PropertyList::Format *format = nullptr);

    PropertyListNode root() const { return PropertyListNode(m_root.get()); }

private:
    struct Free {
        void operator()(void *node) const;
    };
    explicit PropertyListDocument(void *root) : m_root(root) {}

    std::unique_ptr<void, Free> m_root;
};

} // namespace fnd
