#pragma once

#include <QString>

class NewsDetailData;

// What a news article's page answers when the share sheet asks it for its
// share data, made from the news record: builds without the web engine have
// no page to ask, so the record answers for it.
class NewsShareData {
public:
    // The JSON text of "title", "desc" (the start of the article's text),
    // "url" (the item's share address) and "imgLink" (its first picture, or
    // empty).
    static QString pageAnswer(const NewsDetailData &detail);

    // How much of the article's text the description keeps.
    static constexpr int DescLength = 60;
};
