#pragma once

#include <QCoreApplication>
#include <QString>

// The development server's 3D skin (tools/modelgen) as files beside the tests.
inline QString servedSkinFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + "/devserver-data/files/skin3d/" + name;
}
