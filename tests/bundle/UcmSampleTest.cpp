#include "foundation/Bundle.h"
#include "foundation/PropertyList.h"
#include "support/DevServer.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The bundle's remote configuration stands in until the server's arrives, so
// its sample values must be what their readers take, and their addresses
// must name what the development server serves (on its usual port).
TEST(UcmSampleTest, TheDecorationTableMapsFrameIdsToPicturesTheServerHas)
{
    const auto ucm = fnd::PropertyList::readFile(fnd::Bundle::resource("ucm.plist"));
    ASSERT_TRUE(ucm.has_value());
    const QString value = ucm->toMap().value("g_config_icon_url").toString();
    QJsonParseError error;
    const QJsonDocument table = QJsonDocument::fromJson(value.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << "not JSON: " << value.toStdString();
    ASSERT_TRUE(table.isObject()) << value.toStdString();
    ASSERT_FALSE(table.object().isEmpty());

    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    const QJsonObject frames = table.object();
    for (auto it = frames.begin(); it != frames.end(); ++it) {
        const std::string id = it.key().toStdString();
        bool numeric = false;
        it.key().toLong(&numeric);
        EXPECT_TRUE(numeric) << "frame ids are decimal: " << id;
        ASSERT_TRUE(it.value().isString()) << id;
        const QUrl address(it.value().toString());
        EXPECT_EQ(address.host(), "127.0.0.1") << id;
        EXPECT_EQ(address.port(), 8765) << id;
        int status = 0;
        const QByteArray picture = server.get(address.path(), &status);
        EXPECT_EQ(status, 200) << id << ": " << address.path().toStdString();
        EXPECT_FALSE(QImage::fromData(picture).isNull()) << id << ": a picture";
    }
}

} // namespace
