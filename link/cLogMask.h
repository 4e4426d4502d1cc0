#pragma once

#include <QByteArray>
#include <QString>

// Keeps secrets out of the debug log. Every log line that may carry a JSON text from or
// for the key passes the text through Masked(): the values of the members `Password`
// and `UserPassword` (Wi-Fi credentials) are replaced by "***", the rest is unchanged.
// Also masks a text cut short inside such a value.
class cLogMask
{
public:
    static constexpr char MASK[] = "***";

    static QString Masked(const QString& aText);
    static QString Masked(const QByteArray& aUtf8Text);
};
