#pragma once

// Builds hot-patch packages the way the build's script packer does (a folder
// of scripts and configer.json, zipped, hashed, signed), with a key pair of
// the test's own, and publishes them on the development server.
#include "script/KXHotPatchManager.h"

#include "core/KXAppEngine.h"
#include "foundation/Crypto.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "foundation/ZipWriter.h"
#include "support/DevServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace hotpatchtest {

struct Script {
    QString file;
    QByteArray body;
    QJsonValue fileScope = QJsonValue::Undefined; // left out when undefined
};

struct Package {
    QString name;        // "fix_20240501" (the zip is name + ".zip")
    QString updateTime;  // "20240501"
    QString version;     // "3"
    QList<Script> scripts;
    QList<Script> unlisted; // scripts in the folder that configer.json does not name
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray configerJson(const Package &package)
{
    QJsonArray items;
    for (const Script &script : package.scripts) {
        QJsonObject item{{"file", script.file}};
        if (!script.fileScope.isUndefined())
            item.insert("fileScope", script.fileScope);
        items.append(item);
    }
    return QJsonDocument(QJsonObject{{"version", package.version}, {"items", items}}).toJson();
}

inline QByteArray zipOf(const Package &package)
{
    QList<fnd::ZipWriter::Entry> entries{{package.name + "/configer.json", configerJson(package)}};
    for (const Script &script : package.scripts + package.unlisted)
        entries.append({package.name + "/" + script.file, script.body});
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.zip";
    EXPECT_TRUE(fnd::ZipWriter::write(path, entries));
    return readAll(path);
}

// The package's descriptor as the remote configuration would publish it.
inline QJsonObject descriptorFor(const Package &package, const QByteArray &zip, const QByteArray &privateKey,
                                 const QString &url)
{
    return QJsonObject{
        {"md5", fnd::crypto::toHex(fnd::crypto::md5(zip))},
        {"version", package.version},
        {"patchUrl", url},
        {"updateTime", package.updateTime},
        {"packageName", package.name + ".zip"},
        {"signature", QString::fromLatin1(fnd::crypto::base64Encode(*fnd::crypto::signEd25519(privateKey, zip)))},
    };
}

inline QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Serves the bytes at /api/<action> on the development server.
inline QString publish(const QString &action, const QByteArray &zip)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    server.setReply(action, 200, zip, "application/zip");
    return server.baseUrl() + "/api/" + action;
}

inline void useRemoteConfiguration(const QVariantMap &values)
{
    fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist", values, fnd::PropertyList::Format::Xml);
    KXAppEngine::loadUCMConfigDic();
}

// The files of a folder, relative to it, each with its bytes.
inline QMap<QString, QByteArray> treeOf(const QString &folder)
{
    QMap<QString, QByteArray> tree;
    const QDir root(folder);
    std::function<void(const QString &)> walk = [&](const QString &relative) {
        const QDir dir(root.filePath(relative));
        for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QString name = relative.isEmpty() ? info.fileName() : relative + "/" + info.fileName();
            if (info.isDir())
                walk(name);
            else
                tree.insert(name, readAll(info.filePath()));
        }
    };
    walk(QString());
    return tree;
}

// What a package folder holds once installed: configer.json and its scripts.
inline QMap<QString, QByteArray> installedTreeOf(const Package &package)
{
    QMap<QString, QByteArray> tree{{"configer.json", configerJson(package)}};
    for (const Script &script : package.scripts + package.unlisted)
        tree.insert(script.file, script.body);
    return tree;
}

} // namespace hotpatchtest
