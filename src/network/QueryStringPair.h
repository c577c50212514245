#pragma once

#include <QList>
#include <QString>
#include <QStringConverter>
#include <QVariant>
#include <QVariantMap>

namespace net {
class FormRequest;
struct QueryPair;
}

// One name-value pair of a flattened parameter map. The second request stack
// posts its envelope as these pairs, and the response cache keys its entries
// by them, so one parameter map always gives the same pairs in the same order:
// keys case-insensitively sorted at every level, "outer[inner]" for nested
// maps, "outer[]" for list elements.
class QueryStringPair {
public:
    QueryStringPair() = default;
    QueryStringPair(QVariant field, QVariant value);

    const QVariant &field() const { return m_field; }
    const QVariant &value() const { return m_value; }

    // "name=value" percent-encoded in the encoding (UTF-8 is the only one the
    // application uses); a missing or null value gives the name alone.
    // Brackets stay in the name and are encoded in the value.
    QString URLEncodedStringValueWithEncoding(QStringConverter::Encoding encoding = QStringConverter::Utf8) const;

private:
    QVariant m_field;
    QVariant m_value;
};

// The pairs of a value under a name prefix (a null prefix for the top level).
QList<QueryStringPair> QueryStringPairsFromKeyAndValue(const QString &prefix, const QVariant &value);
QList<QueryStringPair> QueryStringPairsFromDictionary(const QVariantMap &dictionary);
// The encoded pairs joined by "&".
QString QueryStringFromParametersWithEncoding(const QVariantMap &parameters,
                                              QStringConverter::Encoding encoding = QStringConverter::Utf8);
// Adds each pair to the form as a form value under its name, in pair order.
void QueryStringAddFormValues(net::FormRequest &form, const QVariantMap &parameters);
// The same from pairs already flattened (their text: net::queryString), for a
// request that needs both.
void QueryStringAddFormValues(net::FormRequest &form, const QList<net::QueryPair> &pairs);
