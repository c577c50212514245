#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QVariant>

#include <memory>
#include <optional>

class KBaseContent;

// A server reply's JSON text parsed once, for the envelope and the records
// read from it. It accepts exactly the texts net::json::parseValue accepts
// (any value at the top level) and gives the same values: it parses with
// simdjson, and a text simdjson refuses, or whose reading could differ from
// QJsonDocument's (a number that only rounds to zero, deep nesting), is read
// by QJsonDocument itself. One thread only; live only while it is in use.
class KXJSONReply {
public:
    explicit KXJSONReply(const QByteArray &text);
    ~KXJSONReply();
    KXJSONReply(const KXJSONReply &) = delete;
    KXJSONReply &operator=(const KXJSONReply &) = delete;

    // False when the text is not JSON.
    bool isValid() const;
    bool isObject() const;
    // The reply's "code" and "message", where it has them, all
    // KXResponseEnvelope reads; invalid when the reply is no object.
    QVariant envelope() const;
    // The whole reply as QJsonValue::toVariant gives it.
    QVariant toVariant() const;
    // Parses the record from the reply when the reply is an object.
    void fill(KBaseContent &record) const;

    template <class R>
    std::shared_ptr<R> record() const
    {
        auto made = R::create();
        fill(*made);
        return made;
    }

private:
    struct State;
    std::unique_ptr<State> m_state;
};
