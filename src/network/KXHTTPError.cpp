#include "network/KXHTTPError.h"

#include "net/NetError.h"

#include <QHash>

namespace KXHTTPError {
namespace {

fnd::Error make(const QString &domain, int code, const QString &message)
{
    if (message.isNull())
        return fnd::Error(domain, code);
    return fnd::Error(domain, code, message);
}

} // namespace

fnd::Error reqeustError(int code, const QString &message) { return make(RequestErrorDomain, code, message); }
fnd::Error responseError(int code, const QString &message) { return make(ResponseErrorDomain, code, message); }
fnd::Error bussinessError(int code, const QString &message) { return make(BussinessErrorDomain, code, message); }

fnd::Error toRequestError(const fnd::Error &error)
{
    if (error.domain() == RequestErrorDomain)
        return error;
    const QVariant description = error.userInfo().value(fnd::Error::LocalizedDescriptionKey);
    return reqeustError(error.code(), description.isValid() ? description.toString() : QString());
}

fnd::Error toResponseError(const fnd::Error &error)
{
    if (error.domain() == ResponseErrorDomain)
        return error;
    return responseError(error.code(), messageForCode(error.code()));
}

QString messageForCode(int code)
{
    static const QHash<int, QString> messages = {
        {1, QStringLiteral("网络无法连接")},
        {-999, QStringLiteral("请求取消")},
        {-1000, QStringLiteral("地址出错")},
        {-1001, QStringLiteral("连接超时，请稍后重试")},
        {-1003, QStringLiteral("服务器未找到")},
        {-1004, QStringLiteral("暂时无法连接")},
        {-1005, QStringLiteral("网络连接丢失")},
        {-1009, QStringLiteral("网络已断开，请连接后重试")},
        {-1011, QStringLiteral("服务器响应出错")},
        {-1016, QStringLiteral("不能解码响应数据")},
        {-1017, QStringLiteral("不能解析响应数据")},
    };
    const auto found = messages.constFind(code);
    return found != messages.constEnd() ? found.value() : net::localizedStringForStatusCode(code);
}

} // namespace KXHTTPError
