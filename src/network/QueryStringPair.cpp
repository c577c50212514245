#include "network/QueryStringPair.h"

#include "net/FormRequest.h"
#include "net/QueryString.h"

#include <QStringList>

QueryStringPair::QueryStringPair(QVariant field, QVariant value) : m_field(std::move(field)), m_value(std::move(value)) {}

QString QueryStringPair::URLEncodedStringValueWithEncoding(QStringConverter::Encoding encoding) const
{
    // The platform encodes UTF-8; the application never asks for another encoding.
    Q_UNUSED(encoding);
    return net::QueryPair{net::textOf(m_field), m_value}.urlEncoded();
}

QList<QueryStringPair> QueryStringPairsFromKeyAndValue(const QString &prefix, const QVariant &value)
{
    QList<QueryStringPair> out;
    for (const net::QueryPair &pair : net::queryPairs(prefix, value))
        out.append(QueryStringPair(pair.field, pair.value));
    return out;
}

QList<QueryStringPair> QueryStringPairsFromDictionary(const QVariantMap &dictionary)
{
    return QueryStringPairsFromKeyAndValue(QString(), dictionary);
}

QString QueryStringFromParametersWithEncoding(const QVariantMap &parameters, QStringConverter::Encoding encoding)
{
    // The platform encodes UTF-8; the application never asks for another encoding.
    Q_UNUSED(encoding);
    return net::queryString(parameters);
}

void QueryStringAddFormValues(net::FormRequest &form, const QVariantMap &parameters)
{
    QueryStringAddFormValues(form, net::queryPairs(parameters));
}


void QueryStringAddFormValues(net::FormRequest &form, const QList<net::QueryPair> &pairs)
{
    for (const net::QueryPair &pair : pairs)
        form.addPostValue(pair.value, pair.field);
}
