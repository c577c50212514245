#include "foundation/ClassRegistry.h"

#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>

namespace fnd {
namespace {

struct Entry {
    std::type_index type;
    void *(*factory)();
    std::vector<std::pair<std::type_index, void *(*)(void *)>> bases;
};

struct ClassTable {
    std::shared_mutex mutex;
    std::map<QString, Entry> byName;
    std::map<std::type_index, QString> nameByType;
};

ClassTable &classTable()
{
    static ClassTable r;
    return r;
}

using CastPath = std::vector<void *(*)(void *)>;

// Depth-first through the base links; the C++ hierarchy has no cycles, and a
// type maps to one name, so the walk ends.
std::optional<CastPath> pathTo(const ClassTable &r, std::type_index from, std::type_index target)
{
    if (from == target)
        return CastPath{};
    const auto name = r.nameByType.find(from);
    if (name == r.nameByType.end())
        return std::nullopt;
    const Entry &entry = r.byName.at(name->second);
    for (const auto &[baseType, upcast] : entry.bases) {
        if (auto rest = pathTo(r, baseType, target)) {
            rest->insert(rest->begin(), upcast);
            return rest;
        }
    }
    return std::nullopt;
}

} // namespace

bool ClassRegistry::add(const QString &name, std::type_index type, Factory factory, std::vector<BaseLink> bases)
{
    if (name.isEmpty())
        return false;
    ClassTable &r = classTable();
    std::unique_lock lock(r.mutex);
    const auto existing = r.byName.find(name);
    if (existing != r.byName.end())
        return existing->second.type == type;
    if (r.nameByType.count(type))
        return false;
    Entry entry{type, factory, {}};
    for (const BaseLink &link : bases)
        entry.bases.emplace_back(link.type, link.upcast);
    r.byName.emplace(name, std::move(entry));
    r.nameByType.emplace(type, name);
    return true;
}

void *ClassRegistry::createAs(const QString &name, std::type_index target)
{
    ClassTable &r = classTable();
    Factory factory = nullptr;
    CastPath path;
    {
        std::shared_lock lock(r.mutex);
        const auto entry = r.byName.find(name);
        if (entry == r.byName.end() || !entry->second.factory)
            return nullptr;
        auto found = pathTo(r, entry->second.type, target);
        if (!found)
            return nullptr;
        factory = entry->second.factory;
        path = std::move(*found);
    }
    void *object = factory();
    for (const auto upcast : path)
        object = upcast(object);
    return object;
}

bool ClassRegistry::isKindOf(const QString &className, const QString &baseName)
{
    ClassTable &r = classTable();
    std::shared_lock lock(r.mutex);
    const auto entry = r.byName.find(className);
    const auto base = r.byName.find(baseName);
    if (entry == r.byName.end() || base == r.byName.end())
        return false;
    return pathTo(r, entry->second.type, base->second.type).has_value();
}

bool ClassRegistry::contains(const QString &className)
{
    ClassTable &r = classTable();
    std::shared_lock lock(r.mutex);
    return r.byName.count(className) != 0;
}

QString ClassRegistry::nameOfType(std::type_index type)
{
    ClassTable &r = classTable();
    std::shared_lock lock(r.mutex);
    const auto it = r.nameByType.find(type);
    return it == r.nameByType.end() ? QString() : it->second;
}

} // namespace fnd
