#pragma once

#include "network/KBaseContent.h"

#include "core/kxobject.h"

#include <QJsonDocument>
#include <QVariant>

#include <ostream>

// Record classes of the shapes the servers send, declared as every record
// class of the application is.

class SampleAuthor : public KBaseContent {
public:
    QString name;
    QString avatar;

    KX_RECORD(SampleAuthor, KBaseContent, name, avatar)
};

class SampleOption : public KBaseContent {
public:
    QString id;
    QString title;

    KX_RECORD(SampleOption, KBaseContent, id, title)
};

class SampleFeed : public KBaseContent {
public:
    QString id;
    QString is_fav;
    QString title;
    QString desc;
    QString name;
    std::shared_ptr<SampleAuthor> author;
    KXArrayOf<SampleOption> options;
    KXArrayOf<QString> tags;
    QVariant gameBindInfo;
    double cellHeight = 0;
    bool isRead = false;

    KX_RECORD(SampleFeed, KBaseContent, id, is_fav, title, desc, name, author, options, tags, gameBindInfo,
              cellHeight, isRead)
};

// A reply that keeps what it does not map.
class SampleReply : public KBaseContent {
public:
    QString code;
    KXArrayOf<SampleOption> data;

    KX_RECORD_KEEPING_EXTRINFO(SampleReply, KBaseContent, code, data)
};

// A subclass adding fields of its own to a record class.
class SampleFeedDetail : public SampleFeed {
public:
    QString content;

    KX_RECORD(SampleFeedDetail, SampleFeed, content)
};

// A key that is a C++ keyword, and a parse step the table cannot say: one key
// read into a second field, and that key taken out of the leftovers.
class SampleBadge : public KBaseContent {
public:
    QString new_;
    QString label;
    QString shortLabel;

    KX_RECORD_KEEPING_EXTRINFO(SampleBadge, KBaseContent, new_, label)

    void parse(const QVariant &source) override
    {
        KBaseContent::parse(source);
        shortLabel = getDicValueForKey(source.toMap().value("short")).left(2);
        dropLeftover("short");
    }
};

inline QVariant json(const char *text) { return QJsonDocument::fromJson(text).toVariant(); }

// Failed comparisons show values in their text form.
inline void PrintTo(const QVariant &value, std::ostream *out) { *out << kxobject::description(value).toStdString(); }
inline void PrintTo(const QVariantMap &value, std::ostream *out) { PrintTo(QVariant(value), out); }
