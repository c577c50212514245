#pragma once

#include "network/KXArray.h"

#include "foundation/PropertyListNode.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class KBaseContent;

// Reads record fields straight from a stored record's property-list nodes,
// storing exactly what the QVariant readers store for the tree
// PropertyList::readFile would have made of the same file: a cached page is
// read without that tree, its copies and its freeing.
class KXPlistReader {
public:
    using ElementFactory = std::shared_ptr<KBaseContent> (*)(const fnd::PropertyListNode &);

    // Fills the record when the node is a dictionary (a chain with a parse
    // override goes through parse, as on the other paths).
    static void parseRecord(KBaseContent &record, const fnd::PropertyListNode &source);
    // KBaseContent::getDicValueForKey of the node's value.
    static QString text(const fnd::PropertyListNode &value);
    // The node's value as the QVariant tree holds it (invalid when missing).
    static QVariant variant(const fnd::PropertyListNode &value);
    // KBaseContent::addDicValues of the node's value.
    static void addValues(const fnd::PropertyListNode &source, KXArray &target, ElementFactory makeElement);

private:
    static QVariantMap leftovers(const fnd::PropertyListNode &source, const QStringList &taken);
};
