#include "network/KXJSONReply.h"

#include "network/KBaseContent.h"
#include "network/KXJSONElement.h"

#include "net/JSONSerialization.h"

#include <QJsonObject>

#include <cstring>
#include <vector>

namespace {

// Deeper replies are read by QJsonDocument, whose own limit lies above this.
constexpr size_t kReplyMaxDepth = 512;
// A parser that grew past this for one huge reply is not kept.
constexpr size_t kReplyKeptCapacity = size_t(8) << 20;

// A parser with its padded input buffer; both keep their size between
// replies, so a list page allocates nothing to be parsed.
struct ReplyParser {
    simdjson::dom::parser parser;
    std::vector<char> input;
};

std::vector<std::unique_ptr<ReplyParser>> &replyParserPool()
{
    thread_local std::vector<std::unique_ptr<ReplyParser>> pool;
    return pool;
}

std::unique_ptr<ReplyParser> takeReplyParser()
{
    auto &pool = replyParserPool();
    if (pool.empty()) {
        auto made = std::make_unique<ReplyParser>();
        if (made->parser.allocate(64 * 1024, kReplyMaxDepth) != simdjson::SUCCESS)
            return nullptr;
        return made;
    }
    std::unique_ptr<ReplyParser> taken = std::move(pool.back());
    pool.pop_back();
    return taken;
}

void returnReplyParser(std::unique_ptr<ReplyParser> parser)
{
    if (parser && parser->parser.capacity() <= kReplyKeptCapacity && replyParserPool().size() < 4) {
        parser->input.clear();
        replyParserPool().push_back(std::move(parser));
    }
}

// QJsonDocument refuses a number that rounds to zero without being zero
// ("1e-400"); simdjson reads it as 0. Any double zero on the tape (the
// documented layout: a type byte over each word, a number's value in the
// word after it) sends the text to QJsonDocument, which settles it.
bool replyHasDoubleZero(const simdjson::dom::document &document)
{
    const uint64_t *tape = document.tape.get();
    const size_t end = size_t(tape[0] & simdjson::internal::JSON_VALUE_MASK);
    for (size_t i = 1; i < end;) {
        const char type = char(tape[i] >> 56);
        if (type == 'd') {
            double value = 0;
            std::memcpy(&value, &tape[i + 1], sizeof value);
            if (value == 0)
                return true;
        }
        i += (type == 'd' || type == 'l' || type == 'u') ? 2 : 1;
    }
    return false;
}

} // namespace

struct KXJSONReply::State {
    std::unique_ptr<ReplyParser> parser;
    kxrecord::JSONElement root;
    std::optional<QJsonValue> fallback;

    ~State() { returnReplyParser(std::move(parser)); }
};

KXJSONReply::KXJSONReply(const QByteArray &text) : m_state(std::make_unique<State>())
{
    State &state = *m_state;
    state.parser = takeReplyParser();
    if (state.parser) {
        std::vector<char> &input = state.parser->input;
        input.resize(size_t(text.size()) + simdjson::SIMDJSON_PADDING);
        std::memcpy(input.data(), text.constData(), size_t(text.size()));
        std::memset(input.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
        simdjson::dom::element root;
        if (state.parser->parser.parse(input.data(), size_t(text.size()), false).get(root) == simdjson::SUCCESS
            && !replyHasDoubleZero(state.parser->parser.doc)) {
            state.root = kxrecord::JSONElement{root, true};
            return;
        }
    }
    state.fallback = net::json::parseValue(text, true);
}

KXJSONReply::~KXJSONReply() = default;

bool KXJSONReply::isValid() const { return m_state->root.present || m_state->fallback.has_value(); }

bool KXJSONReply::isObject() const
{
    if (m_state->root.present)
        return m_state->root.value.type() == simdjson::dom::element_type::OBJECT;
    return m_state->fallback && m_state->fallback->isObject();
}

QVariant KXJSONReply::envelope() const
{
    if (!isObject())
        return {};
    QVariantMap envelope;
    for (const QString &key : {QStringLiteral("code"), QStringLiteral("message")}) {
        if (m_state->root.present) {
            // The last of a key given twice, as QJsonDocument keeps it.
            const QByteArray utf8 = key.toUtf8();
            const std::string_view wanted(utf8.constData(), size_t(utf8.size()));
            for (const simdjson::dom::key_value_pair field : kxrecord::objectOf(m_state->root.value)) {
                if (field.key == wanted)
                    envelope.insert(key, KXJSONReader::variant(kxrecord::JSONElement{field.value, true}));
            }
        } else {
            const QJsonObject object = m_state->fallback->toObject();
            const auto found = object.constFind(key);
            if (found != object.constEnd())
                envelope.insert(key, found.value().toVariant());
        }
    }
    return envelope;
}

QVariant KXJSONReply::toVariant() const
{
    if (m_state->root.present)
        return KXJSONReader::variant(m_state->root);
    return m_state->fallback ? m_state->fallback->toVariant() : QVariant();
}

void KXJSONReply::fill(KBaseContent &record) const
{
    if (m_state->root.present)
        KXJSONReader::parseRecord(record, m_state->root);
    else if (m_state->fallback)
        record.parseIfJSONObject(*m_state->fallback);
}
