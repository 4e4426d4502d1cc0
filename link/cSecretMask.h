#pragma once

#include <QByteArray>
#include <QString>

// Keeps the Wi-Fi credentials out of the debug log. Every log line that prints a JSON
// text from or for the key passes it through MaskSecrets(): the values of the members
// "Password" and "UserPassword" (any letter case) become "***", everything else stays as
// it is. A text cut short inside such a value is masked too.
class cSecretMask
{
public:
    static constexpr char MASK[] = "***";

    static QString MaskSecrets(const QString& aJsonText);
    static QString MaskSecrets(const QByteArray& aUtf8JsonText);
};
