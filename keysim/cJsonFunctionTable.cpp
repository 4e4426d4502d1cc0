/*
 * Maps function names to handlers; Call takes the request's function_name, uses the matching
 * handler's members as the reply and adds the name, answering unknown functions with the name
 * alone.
 */
#include "keysim/cJsonFunctionTable.h"

void cJsonFunctionTable::Add(const QString& aName, Handler aHandler)
{
    iHandlers.insert(aName, std::move(aHandler));
}

std::optional<QJsonObject> cJsonFunctionTable::Call(const QJsonObject& aRequest) const
{
    const QString name = aRequest.value(QLatin1String(FUNCTION_NAME)).toString();
    // A missing or non-string member also yields an empty name here.
    if (name.isEmpty())
        return std::nullopt;
    QJsonObject reply;
    const auto handler = iHandlers.constFind(name);
    if (handler != iHandlers.constEnd()) {
        const std::optional<QJsonObject> members = (*handler)(aRequest);
        if (!members)
            return std::nullopt;
        reply = *members;
    }
    reply.insert(QLatin1String(FUNCTION_NAME), name);
    return reply;
}
