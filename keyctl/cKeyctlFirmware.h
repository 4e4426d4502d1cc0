#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

// keyctl firmware: the maker's signing of firmware images and their check against the
// installation's public keys, without a key or a server.
//
//   keyctl firmware keygen --key FILE
//   keyctl firmware sign --key FILE --version N IMAGE
//   keyctl firmware verify [--settings FILE] IMAGE
//
// sign writes what the firmware server publishes beside IMAGE: IMAGE.sha256, IMAGE.manifest
// and IMAGE.sig (base64 text). verify checks them as keydesk does before flashing.
class cKeyctlFirmware
{
    Q_DECLARE_TR_FUNCTIONS(cKeyctlFirmware)
public:
    static constexpr const char* COMMAND = "firmware";

    using TextFunction = std::function<void(const QString& aText)>;

    cKeyctlFirmware(TextFunction aOutput, TextFunction aMessage);

    // aArguments after "firmware"; the exit status (those of keyctl).
    int Run(const QStringList& aArguments);

    static QString Help();

private:
    int KeyGen();
    int Sign();
    int Verify();
    int Usage(const QString& aText);
    int Failed(int aCode, const QString& aText);

    TextFunction iOutput;
    TextFunction iMessage;
    QString iKeyFile;
    QString iSettingsFile;
    QString iVersion;
    QStringList iOperands;
};
