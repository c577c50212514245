// luaMain's HTML extraction: a JSON template of XPath queries walked over an
// HTML document parsed by libxml2.
#include "script/luaMain.h"

#include "lua/Convert.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

namespace {

const QString kXPathKey = QStringLiteral("xpath");
const QString kXPathFormatError = QStringLiteral("xpath format error");

// Pages are outside input: their parse errors are no news worth printing.
void xpathSilent(void *, xmlErrorPtr) {}

struct XPathDocumentFree {
    void operator()(xmlDoc *document) const { xmlFreeDoc(document); }
};

// The nodes the query finds relative to the node, in document order; none
// for a query that is no valid XPath or gives no node set.
QList<xmlNode *> xpathQuery(xmlNode *node, const QString &query)
{
    QList<xmlNode *> found;
    if (!node || !node->doc || query.isEmpty())
        return found;
    xmlXPathContext *context = xmlXPathNewContext(node->doc);
    if (!context)
        return found;
    context->node = node;
    const QByteArray expression = query.toUtf8();
    xmlXPathObject *result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expression.constData()), context);
    if (result && result->type == XPATH_NODESET && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            found.append(result->nodesetval->nodeTab[i]);
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return found;
}

QString xpathNodeText(xmlNode *node)
{
    xmlChar *content = xmlXPathCastNodeToString(node);
    if (!content)
        return QString();
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    return text.trimmed();
}

bool xpathGaveNothing(const QVariant &walked)
{
    if (walked.typeId() == QMetaType::QVariantList)
        return walked.toList().isEmpty();
    if (walked.typeId() == QMetaType::QVariantMap)
        return walked.toMap().isEmpty();
    return !walked.isValid();
}

} // namespace

void luaMain::xpathPaserArr(const QList<_xmlNode *> &nodes, QVariantMap &result, const QString &key)
{
    if (nodes.isEmpty()) {
        result.insert(key, QString(""));
    } else if (nodes.size() == 1) {
        result.insert(key, xpathNodeText(nodes.first()));
    } else {
        QVariantList texts;
        texts.reserve(nodes.size());
        for (xmlNode *node : nodes)
            texts.append(xpathNodeText(node));
        result.insert(key, texts);
    }
}

QVariant luaMain::xpathWithJsonDict(const QVariantMap &templateDict, _xmlNode *node)
{
    const auto walkInto = [](QVariantMap &into, const QString &key, const QVariant &value, xmlNode *at) {
        if (value.typeId() == QMetaType::QVariantMap) {
            const QVariant walked = xpathWithJsonDict(value.toMap(), at);
            into.insert(key, xpathGaveNothing(walked) ? QVariant(QString("")) : walked);
        } else {
            xpathPaserArr(xpathQuery(at, value.toString()), into, key);
        }
    };

    if (templateDict.contains(kXPathKey)) {
        QVariantList entries;
        for (xmlNode *found : xpathQuery(node, templateDict.value(kXPathKey).toString())) {
            QVariantMap entry;
            for (auto it = templateDict.begin(); it != templateDict.end(); ++it)
                if (it.key() != kXPathKey)
                    walkInto(entry, it.key(), it.value(), found);
            entries.append(entry);
        }
        return entries;
    }
    QVariantMap result;
    for (auto it = templateDict.begin(); it != templateDict.end(); ++it)
        walkInto(result, it.key(), it.value(), node);
    return result;
}

QString luaMain::xpathWithJsonStr(const QString &templateJson, const QString &html)
{
    const QVariant parsed = lua::parseJsonFragment(templateJson.toUtf8());
    if (parsed.typeId() != QMetaType::QVariantMap)
        return kXPathFormatError;

    xmlSetStructuredErrorFunc(nullptr, &xpathSilent);
    const QByteArray bytes = html.toUtf8();
    std::unique_ptr<xmlDoc, XPathDocumentFree> document(
        bytes.isEmpty() ? nullptr
                        : htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                         HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                             HTML_PARSE_NONET));
    xmlNode *root = document ? xmlDocGetRootElement(document.get()) : nullptr;
    const QVariant walked = xpathWithJsonDict(parsed.toMap(), root);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    const QJsonDocument out = walked.typeId() == QMetaType::QVariantList
                                  ? QJsonDocument(QJsonArray::fromVariantList(walked.toList()))
                                  : QJsonDocument(QJsonObject::fromVariantMap(walked.toMap()));
    return QString::fromUtf8(out.toJson(QJsonDocument::Indented));
}
