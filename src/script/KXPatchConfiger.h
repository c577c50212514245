#pragma once

#include "network/KBaseContent.h"

#include <QString>

// The content of a patch package's configer.json: its version and the
// scripts it holds, each with the systems it is meant for.

// Where one script applies. Only osType is consulted; deviceType is kept as
// the package says it.
class KXPatchConfigerItemsFileScope : public KBaseContent {
public:
    KXArrayOf<QString> osType;     // "ios9", ...
    KXArrayOf<QString> deviceType;

    // A value that is not an object is kept whole in extrInfo.
    void parse(const QVariant &source) override;

    KX_RECORD(KXPatchConfigerItemsFileScope, KBaseContent, osType, deviceType)
};

class KXPatchConfigerItems : public KBaseContent {
public:
    QString file; // the script's file name in the package folder
    std::shared_ptr<KXPatchConfigerItemsFileScope> fileScope;

    // fileScope is built whatever the key holds (also when it is absent).
    void parse(const QVariant &source) override;

    KX_RECORD_KEEPING_EXTRINFO(KXPatchConfigerItems, KBaseContent, file, fileScope)
};

class KXPatchConfiger : public KBaseContent {
public:
    QString version;
    KXArrayOf<KXPatchConfigerItems> items;

    KX_RECORD_KEEPING_EXTRINFO(KXPatchConfiger, KBaseContent, version, items)
};
