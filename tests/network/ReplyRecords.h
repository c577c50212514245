#pragma once

#include "network/KBaseContent.h"

// Reply records shaped as the servers' envelopes are, for the request tests.

class NewsItem : public KBaseContent {
public:
    QString id;
    QString title;
    QString comment_count;

    KX_RECORD(NewsItem, KBaseContent, id, title, comment_count)
};

class NewsListReply : public KBaseContent {
public:
    QString code;
    QString message;
    QString list_size;
    KXArrayOf<NewsItem> data;

    KX_RECORD(NewsListReply, KBaseContent, code, message, list_size, data)
};

class NewsDetailReply : public KBaseContent {
public:
    QString code;
    QString message;
    std::shared_ptr<NewsItem> data;

    KX_RECORD(NewsDetailReply, KBaseContent, code, message, data)
};
