#include "UpdateFixture.h"

#include "network/KXUCMManager.h"

#include "core/KXAppEngine.h"

#include "foundation/PropertyList.h"

namespace packtest {

void UpdateFixture::setRemote(const QVariantMap &values)
{
    fnd::PropertyList::writeFile(KXUCMManager::configurationPath(), values, fnd::PropertyList::Format::Xml);
    KXAppEngine::loadUCMConfigDic();
}

int UpdateFixture::archiveRequests()
{
    int count = 0;
    for (const QJsonValue &entry : testsupport::DevServer::shared().requests()) {
        const QJsonObject logged = entry.toObject();
        count += logged.value("path").toString().startsWith("/files/guide/")
                 || logged.value("action").toString() == "guide.slowzip";
    }
    return count;
}

} // namespace packtest
