#pragma once

#include "advert/model/SelfAdvertMaterialsFeeds.h"
#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// One creative of an own advert. `type` names the list that carries it:
// "feeds", "img" and "multi_img" are the ones the application shows. The raw
// lists hold the server's elements as they came (objects as plain maps).
class SelfAdvertMaterials : public KBaseContent {
public:
    QVariant video;     // raw list; carried only
    QVariant img;       // raw list: {"url": ...} pictures
    QVariant html;      // raw list; carried only
    KXArrayOf<SelfAdvertMaterialsFeeds> feeds;
    QVariant multi_img; // raw list: {"imgs": [{"url": ...}]} picture sets
    QVariant txt;       // raw list: {"name": ..., "content": ...} texts
    QVariant multi_txt; // raw list; carried, never archived
    QString type;

    void didParse(const SourceValues &source) override;

    // Texts, or the null text for "none".
    // The cover ("封面") of the first feed creative, when `type` is "feeds".
    QString displayImgUrlStr() const;
    QString displayName() const;    // the "feeds" title
    QString displayContent() const; // the "feeds" description
    // The title ("标题") of the "feeds" or "txt" creative; none for other kinds.
    QString displayNameWithType(const QString &kind) const;
    // The description ("描述") in the same way.
    QString displayContentWithType(const QString &kind) const;
    // The last picture, text record's content, named so; none without one.
    static std::shared_ptr<SelfAdvertMaterialsImg> filterArray(const KXArrayOf<SelfAdvertMaterialsImg> &images,
                                                                const QString &name);
    static QString filterTxts(const KXArrayOf<SelfAdvertMaterialsTxt> &texts, const QString &name);

    // Everything but multi_txt.
    QVariant encodeWithCoder() const;
    static std::shared_ptr<SelfAdvertMaterials> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertMaterials, KBaseContent, video, img, html, feeds, multi_img, txt,
                               multi_txt, type)

private:
    QString textWithType(const QString &kind, const QString &name) const;
};
