#pragma once

#include "network/KBaseContent.h"

#include <QString>

#include <memory>

// Records read from a file of the game data pack in use, as the guide
// screens read their template configuration.
namespace KBaseContentStrategy {

// Reads the file named relative to the pack's table root
// (KXUpdateDataManager::xmlDocPath), decodes it as JSON (a top-level
// fragment allowed) and parses the record when the top level is a
// dictionary. A missing or damaged file, or another top level, leaves every
// field unset; the answer says whether the record was parsed.
bool readViewDataFile(KBaseContent &record, const QString &fileName);

template <class T>
std::shared_ptr<T> initWithViewDataFileName(const QString &fileName)
{
    std::shared_ptr<T> record = T::create();
    readViewDataFile(*record, fileName);
    return record;
}

} // namespace KBaseContentStrategy
