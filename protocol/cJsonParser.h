#pragma once

#include <QCoreApplication>
#include <QJsonObject>

#include <functional>

// Reads a JSON object from a file's text (template import, calibration files); not used
// for the link. A text that is not valid JSON, or whose document is not an object, is
// logged and reported through the warning handler, which the window sets to show its
// red warning popup.
class cJsonParser
{
    Q_DECLARE_TR_FUNCTIONS(cJsonParser)
public:
    using WarningHandler = std::function<void(const QString& aText)>;

    static void SetWarningHandler(WarningHandler aHandler);

    // True and the object on success; false (logged and warned) otherwise.
    static bool ParseJsonObject(const QByteArray& aText, QJsonObject& aObject);
};
