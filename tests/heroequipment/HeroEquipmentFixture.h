#pragma once

// The equipment page's tests over a small pack of their own, written into the
// sandbox's update folder (with a version above the bundle's, so the reader
// takes it): items and inscriptions whose pictures are the development
// server's, and heroes made in the test.

#include "herodb/model/EquipmentInfoData.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/model/ModelDataManager.h"

#include "../core/ThemeFixture.h"

#include "core/kxviewlayout.h"
#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"
#include "support/DevServer.h"
#include "ui/View.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <any>
#include <memory>

namespace heroequipment {

// Items 1 to 9; item 9's picture address carries a query and an escape, as
// raw addresses of the pack may.
inline QString itemPicture(int id)
{
    const QString base = testsupport::DevServer::shared().baseUrl();
    if (id == 9)
        return base + "/files/images/green%20.jpg?v=1";
    return base + (id % 2 ? "/files/images/halves.png" : "/files/images/green.jpg");
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray table(const QJsonArray &rows)
{
    return QJsonDocument(QJsonObject{{"data", rows}, {"version", 1}}).toJson(QJsonDocument::Compact);
}

// Installs the pack as a launch that finds it would, and starts the reader anew.
inline void installPack()
{
    QJsonArray items;
    for (int id = 1; id <= 9; ++id)
        items.append(QJsonObject{{"id", QString::number(id)}, {"name", QString("装备%1").arg(id)},
                                 {"icon_ossdata", itemPicture(id)}, {"gold", "100"}});
    const QString base = testsupport::DevServer::shared().baseUrl();
    const QJsonArray inscriptions{
        QJsonObject{{"id", "501"}, {"ins_name", "鹰眼"}, {"ins_type", "3"}, {"degree", "5"},
                    {"image_url_ossdata", base + "/files/images/green.jpg"}, {"phisical_attack", "0.9"},
                    {"phisical_penetrate", "6.4"}, {"risk_phisical_attack", "5"}, {"max_life", " "}},
        QJsonObject{{"id", "502"}, {"ins_name", "狩猎"}, {"ins_type", "2"}, {"degree", "5"},
                    {"attack_speed", "1%"}, {"move_speed", "0"}, {"magic_attack", "null"}},
        QJsonObject{{"id", "401"}, {"ins_name", "宿命"}, {"ins_type", "1"}, {"degree", "4"},
                    {"max_life", "33.7"}},
        QJsonObject{{"id", "402"}, {"ins_name", "调和"}, {"ins_type", "1"}, {"degree", "4"}},
        QJsonObject{{"id", "403"}, {"ins_name", "心眼"}, {"ins_type", "1"}, {"degree", "4"}},
    };
    const QString folder = KXDataPackInstaller::packFolder() + "/" + KXDataPackInstaller::TableFolderName;
    writeFile(folder + "/tblequipment/total/total.json", table(items));
    writeFile(folder + "/tblinscription/total/total.json", table(inscriptions));
    writeFile(KXDataPackInstaller::packFolder() + "/" + KXDataPackInstaller::VersionFileName,
              "\"packdata_version\": 99,");
    KXUpdateDataManager::updateLocalData();
    ModelDataManager::resetSharedManagerForTests();
}

// The development server reset and the test pack installed; call under
// ASSERT_NO_FATAL_FAILURE.
inline void startPack()
{
    ASSERT_TRUE(testsupport::DevServer::shared().isRunning());
    testsupport::DevServer::shared().reset();
    installPack();
}

// The theme fixture over the test pack; the views nobody claimed and the
// reader's records go before the theme is put back.
class HeroEquipmentPackFixture : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(startPack());
    }
    void TearDown() override
    {
        ui::View::deleteUnclaimedViews();
        ModelDataManager::resetSharedManagerForTests();
        ThemeFixture::TearDown();
    }
};

// The record a button or view carries; none when it carries none.
inline std::shared_ptr<EquipmentInfoData> recordOn(const ui::View *view)
{
    const std::any *attached = kxviewlayout::customObj(view);
    const auto *record = attached ? std::any_cast<std::shared_ptr<EquipmentInfoData>>(attached) : nullptr;
    return record ? *record : nullptr;
}

// "id" of each button's record, "-" for a hidden button.
template <class Buttons>
QString shownIds(const Buttons &buttons)
{
    QStringList ids;
    for (const ui::View *button : buttons) {
        const auto record = recordOn(button);
        ids << (button->isHidden() ? QStringLiteral("-") : record ? record->id : QStringLiteral("?"));
    }
    return ids.join(',');
}

// How often the development server was asked for the path (as it decodes it).
inline int requestsForPath(const QString &path)
{
    int count = 0;
    for (const QJsonValue &request : testsupport::DevServer::shared().requests())
        count += request.toObject().value("path").toString() == path;
    return count;
}

} // namespace heroequipment
