/*
 * Reads the current user's nickname and usable score, the part of a guess that GuessDetail keeps
 * under "user". One table serves both input forms.
 */
#include "guess/GuessDetailUser.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using GuessDetailUserMapper = BetModelMapper<GuessDetailUser>;

// A missing "usable_score" leaves 0, so an unsent balance looks the same as an empty one.
const std::vector<GuessDetailUserMapper::Property> &guessDetailUserTable()
{
    static const std::vector<GuessDetailUserMapper::Property> table{
        GuessDetailUserMapper::text("nickname", &GuessDetailUser::nickname),
        GuessDetailUserMapper::integer("usable_score", &GuessDetailUser::usable_score),
    };
    return table;
}

} // namespace

std::shared_ptr<GuessDetailUser> GuessDetailUser::modelWithDictionary(const QVariant &value)
{
    return GuessDetailUserMapper::fill(value, guessDetailUserTable());
}

// Reads the parsed value directly, without first turning it into a QVariant tree.
std::shared_ptr<GuessDetailUser> GuessDetailUser::modelWithJSON(const QJsonValue &value)
{
    return GuessDetailUserMapper::fillJson(value, guessDetailUserTable());
}

std::vector<std::shared_ptr<GuessDetailUser>> GuessDetailUser::modelsWithArray(const QVariant &array)
{
    return GuessDetailUserMapper::rows(array);
}

std::vector<std::shared_ptr<GuessDetailUser>> GuessDetailUser::modelsWithJSONArray(const QJsonValue &array)
{
    return GuessDetailUserMapper::rowsJson(array);
}
