/*
 * Parses a file's text into a JSON object, logging each failure and passing a translated warning
 * to one process-wide handler that SetWarningHandler replaces; with no handler set, failures are
 * only logged.
 */
#include "protocol/cJsonParser.h"

#include "link/cSecretMask.h"

#include <QDebug>
#include <QJsonDocument>

namespace {
cJsonParser::WarningHandler& Handler()
{
    // Function-local static shared by all callers, empty until SetWarningHandler runs.
    static cJsonParser::WarningHandler handler;
    return handler;
}

void Warn(const QString& aText)
{
    if (Handler())
        Handler()(aText);
}
} // namespace

void cJsonParser::SetWarningHandler(WarningHandler aHandler)
{
    Handler() = std::move(aHandler);
}

bool cJsonParser::ParseJsonObject(const QByteArray& aText, QJsonObject& aObject)
{
    const QJsonDocument document = QJsonDocument::fromJson(aText);
    if (document.isNull()) {
        qDebug().noquote() << "Invalid JSON...\n" << cSecretMask::MaskSecrets(aText);
        Warn(tr("Warning! Invalid JSON...!"));
        return false;
    }
    if (!document.isObject()) {
        qDebug() << "Document is not an object";
        Warn(tr("Warning! JSON Document is not an object!"));
        return false;
    }
    aObject = document.object();
    return true;
}
