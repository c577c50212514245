#pragma once

#include "../core/ThemeFixture.h"

#include "network/KBaseContent.h"
#include "network/KXJSONReply.h"

#include "core/QStringPrinter.h"

#include <QByteArray>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

// Records read from reply texts the way the request object reads them, in a
// sandbox with the theme loaded, so comments can render while parsing.
class NewsRecordFixture : public ThemeFixture {
protected:
    template <class R>
    static std::shared_ptr<R> fromReply(const QByteArray &text)
    {
        const KXJSONReply reply(text);
        EXPECT_TRUE(reply.isValid()) << text.toStdString();
        return reply.record<R>();
    }

    // The same text read through the dictionary tree, as cached copies and
    // other subsystems hand records over.
    template <class R>
    static std::shared_ptr<R> fromDictionary(const QByteArray &text)
    {
        const KXJSONReply reply(text);
        return R::createWithDictionary(reply.toVariant());
    }

    // True when every value the record writes back is the empty text.
    static bool allEmpty(const KBaseContent &record, QString *firstSet = nullptr)
    {
        const QVariantMap fields = record.jsonDictionary();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            if (it.value() != QVariant(QString())) {
                if (firstSet)
                    *firstSet = it.key();
                return false;
            }
        }
        return true;
    }
};
