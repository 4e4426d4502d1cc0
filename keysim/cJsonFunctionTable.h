#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The key's JSON functions by `function_name`. A handler gets the request object and
// returns the members of its reply, or nothing for a function that is not answered; the
// table puts the `function_name` into every reply.
class cJsonFunctionTable
{
public:
    static constexpr const char* FUNCTION_NAME = "function_name";

    using Handler = std::function<std::optional<QJsonObject>(const QJsonObject& aRequest)>;

    // Adds or replaces the handler of one function.
    void Add(const QString& aName, Handler aHandler);
    bool Contains(const QString& aName) const { return iHandlers.contains(aName); }
    QStringList Names() const { return iHandlers.keys(); }

    // The reply to one request. A request without a function name gets none; a function
    // that is not in the table is answered with its name alone, as the key acknowledges
    // what it does not know.
    std::optional<QJsonObject> Call(const QJsonObject& aRequest) const;

private:
    QHash<QString, Handler> iHandlers;
};
