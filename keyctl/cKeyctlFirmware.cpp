/*
 * Runs keyctl's firmware sub-commands without a key or a server: keygen makes an Ed25519 key pair,
 * sign writes the digest, manifest and signature files beside an image, and verify checks an image
 * against those files. Run sorts the arguments: options go into the members, the first plain word
 * becomes the sub-command and later words go into iOperands. Run then dispatches, and each
 * sub-command checks that it received only its own options. Usage and Failed report through
 * iMessage and return the exit status, while results go through iOutput. The members keep what Run
 * parsed, so a second Run on the same object adds to the first one's operands.
 */
#include "keyctl/cKeyctlFirmware.h"

#include "app/cAppDirectory.h"
#include "app/cConfigFiles.h"
#include "keyctl/cKeyctlCommands.h"
#include "maintenance/cFirmwareServer.h"
#include "maintenance/cFirmwareSignature.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// True with the whole file in aBytes once it opens. An empty file still returns true, so a caller
// that needs content checks isEmpty itself, as Sign does for the image.
bool ReadFile(const QString& aPath, QByteArray* aBytes)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *aBytes = file.readAll();
    return true;
}

// QSaveFile writes to a temporary file and only commit() puts it in place, so a short write or a
// failed commit leaves any earlier file at aPath as it was. A write shorter than aBytes counts as
// a failure.
bool WriteFile(const QString& aPath, const QByteArray& aBytes)
{
    QSaveFile file(aPath);
    return file.open(QIODevice::WriteOnly) && file.write(aBytes) == aBytes.size() && file.commit();
}

} // namespace

cKeyctlFirmware::cKeyctlFirmware(TextFunction aOutput, TextFunction aMessage)
    : iOutput(std::move(aOutput))
    , iMessage(std::move(aMessage))
{
}

QString cKeyctlFirmware::Help()
{
    return tr("Usage: keyctl firmware keygen --key FILE\n"
              "       keyctl firmware sign --key FILE --version N IMAGE\n"
              "       keyctl firmware verify [--settings FILE] IMAGE\n"
              "Signed firmware images, without a key or a server.\n"
              "keygen  writes a new Ed25519 private key into FILE (base64, readable by its owner only;\n"
              "        an existing FILE is never replaced) and prints its public key, the base64 text\n"
              "        that goes into settings.json, Settings/Firmware/PublicKeys.\n"
              "sign    writes beside IMAGE what the firmware server publishes with it: IMAGE.sha256,\n"
              "        IMAGE.manifest (version N, size, SHA-256) and IMAGE.sig (the manifest's signature,\n"
              "        base64). FILE holds the private key as keygen writes it (or its 32-byte seed).\n"
              "verify  checks IMAGE with IMAGE.manifest and IMAGE.sig against the public keys of the\n"
              "        installation's settings.json (or of --settings FILE), as keydesk does before\n"
              "        flashing, and prints the version.\n"
              "Exit status: 0 done, 2 bad usage, 5 the image does not verify or a file is unreadable,\n"
              "6 a file could not be written.\n");
}

int cKeyctlFirmware::Run(const QStringList& aArguments)
{
    QString subCommand;
    // Options may stand before or after the words, and a repeated option keeps its last value. For
    // example, 'sign --key k --version 3 fw.bin' yields subCommand sign and operands {fw.bin}.
    for (int i = 0; i < aArguments.size(); ++i) {
        const QString argument = aArguments.at(i);
        QString* target = nullptr;
        if (argument == QLatin1String("--key"))
            target = &iKeyFile;
        else if (argument == QLatin1String("--settings"))
            target = &iSettingsFile;
        else if (argument == QLatin1String("--version"))
            target = &iVersion;
        // The next argument is taken as the value even when it starts with '-', so '--key --help'
        // sets iKeyFile to '--help' instead of asking for help.
        if (target) {
            if (i + 1 >= aArguments.size())
                return Usage(tr("%1 needs a value").arg(argument));
            *target = aArguments.at(++i);
            continue;
        }
        // Help is answered where it is met: an error from an earlier argument is reported first,
        // and later arguments are not read.
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            iOutput(Help());
            return cKeyctlCommands::EXIT_OK;
        }
        // A lone '-' has size 1, so it becomes a word and not an unknown option.
        if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
            return Usage(tr("unknown option %1").arg(argument));
        if (subCommand.isEmpty())
            subCommand = argument;
        else
            iOperands << argument;
    }
    if (subCommand == QLatin1String("keygen"))
        return KeyGen();
    if (subCommand == QLatin1String("sign"))
        return Sign();
    if (subCommand == QLatin1String("verify"))
        return Verify();
    // Reached with no word at all or with an unknown first word.
    return Usage(tr("firmware needs one of: keygen, sign, verify"));
}

// Bad command lines end here with EXIT_USAGE and a pointer to the help, whereas Failed returns the
// caller's own status.
int cKeyctlFirmware::Usage(const QString& aText)
{
    iMessage(tr("keyctl: %1 (keyctl firmware --help)").arg(aText));
    return cKeyctlCommands::EXIT_USAGE;
}

int cKeyctlFirmware::Failed(int aCode, const QString& aText)
{
    iMessage(tr("keyctl: %1").arg(aText));
    return aCode;
}

int cKeyctlFirmware::KeyGen()
{
    // An operand or any option of sign or verify makes the command line wrong instead of being
    // ignored.
    if (iKeyFile.isEmpty() || !iOperands.isEmpty() || !iVersion.isEmpty() || !iSettingsFile.isEmpty())
        return Usage(tr("keygen takes --key FILE only"));
    QByteArray publicKey;
    QByteArray secretKey;
    if (!cFirmwareSignature::NewKeyPair(&publicKey, &secretKey))
        return Failed(cKeyctlCommands::EXIT_NOT_WRITTEN, tr("the signature library cannot start"));
    // Permissions are narrowed to the owner before the key bytes are written, and the && chain
    // stops at the first step that fails.
    QFile file(iKeyFile);
    // A new file only: an existing key is never lost.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
                         && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                         && file.write(secretKey.toBase64() + '\n') > 0 && file.flush();
    // The raw secret in this buffer is overwritten with zeros on both the success and the failure
    // path.
    secretKey.fill('\0');
    if (!written) {
        file.close();
        return Failed(cKeyctlCommands::EXIT_NOT_WRITTEN, tr("cannot write a new key file %1 (%2)").arg(iKeyFile, file.errorString()));
    }
    file.close();
    // Only the public key is printed through iOutput, as one base64 line.
    iOutput(QString::fromLatin1(publicKey.toBase64()) + QLatin1Char('\n'));
    return cKeyctlCommands::EXIT_OK;
}

int cKeyctlFirmware::Sign()
{
    bool versionOk = false;
    // toInt fails on empty or non-numeric text, so a missing --version is refused too. '0', '-1'
    // or anything above MAX_VERSION fails the range check.
    const int version = iVersion.toInt(&versionOk);
    if (iKeyFile.isEmpty() || iOperands.size() != 1 || !versionOk || version < 1
        || version > cFirmwareSignature::MAX_VERSION || !iSettingsFile.isEmpty())
        return Usage(tr("sign takes --key FILE, --version N (1 to %1) and one IMAGE").arg(cFirmwareSignature::MAX_VERSION));
    const QString imagePath = iOperands.first();
    QByteArray keyFile;
    QByteArray image;
    if (!ReadFile(iKeyFile, &keyFile))
        return Failed(cKeyctlCommands::EXIT_BAD_INPUT, tr("cannot read %1").arg(iKeyFile));
    const QByteArray secretKey = cFirmwareSignature::SecretKeyFromFile(keyFile);
    // The key file's bytes are zeroed as soon as the key is taken from them. An empty secretKey
    // means the file held no usable key.
    keyFile.fill('\0');
    if (secretKey.isEmpty())
        return Failed(cKeyctlCommands::EXIT_BAD_INPUT, tr("%1 holds no Ed25519 private key").arg(iKeyFile));
    // An empty image is refused as well as an unreadable one.
    if (!ReadFile(imagePath, &image) || image.isEmpty())
        return Failed(cKeyctlCommands::EXIT_BAD_INPUT, tr("cannot read %1 or it is empty").arg(imagePath));

    const QByteArray manifest = cFirmwareSignature::MakeManifest(image, version);
    // The signature is made over the manifest bytes, not over the image itself.
    const QByteArray signature = cFirmwareSignature::Sign(manifest, secretKey);
    // The .sha256 line has the usual checksum-file form, hex digest, two spaces, then the bare
    // file name, so it still matches when the files are moved together.
    const QByteArray digest = QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex();
    const QString name = QFileInfo(imagePath).fileName();
    // The three files are written in this order and the first failure stops the rest, so earlier
    // ones may already be in place. Each single file is replaced whole.
    if (!WriteFile(imagePath + QLatin1String(cFirmwareServer::DIGEST_EXTENSION), digest + "  " + name.toUtf8() + '\n')
        || !WriteFile(imagePath + QLatin1String(cFirmwareSignature::MANIFEST_EXTENSION), manifest)
        || !WriteFile(imagePath + QLatin1String(cFirmwareSignature::SIGNATURE_EXTENSION), signature.toBase64() + '\n'))
        return Failed(cKeyctlCommands::EXIT_NOT_WRITTEN, tr("cannot write beside %1").arg(imagePath));
    // The printed key is derived from the secret, so it is the one verify must find among the
    // settings' public keys.
    iOutput(tr("signed %1: version %2, %3 bytes, key %4\n")
                .arg(name)
                .arg(version)
                .arg(image.size())
                .arg(QString::fromLatin1(cFirmwareSignature::PublicKeyOf(secretKey).toBase64())));
    return cKeyctlCommands::EXIT_OK;
}

int cKeyctlFirmware::Verify()
{
    // --settings is the only option verify accepts.
    if (iOperands.size() != 1 || !iKeyFile.isEmpty() || !iVersion.isEmpty())
        return Usage(tr("verify takes one IMAGE and optionally --settings FILE"));
    const QString imagePath = iOperands.first();
    const QString settingsPath = iSettingsFile.isEmpty()
                                     ? cAppDirectory::InstallationSettingsFile(QLatin1String(cConfigFiles::SETTINGS_JSON))
                                     : iSettingsFile;
    QJsonObject settings;
    // The return value is not used here; the outcome rests on the keys PublicKeys then finds in
    // settings.
    cConfigFiles::LoadJsonFile(settingsPath, settings);
    QByteArray image;
    QByteArray digestFile;
    QByteArray manifest;
    QByteArray signature;
    if (!ReadFile(imagePath, &image))
        return Failed(cKeyctlCommands::EXIT_BAD_INPUT, tr("cannot read %1").arg(imagePath));
    // A missing sidecar file is not an error here: its array stays empty and the checks below
    // judge it, so only an unreadable image fails at this point.
    ReadFile(imagePath + QLatin1String(cFirmwareServer::DIGEST_EXTENSION), &digestFile);
    ReadFile(imagePath + QLatin1String(cFirmwareSignature::MANIFEST_EXTENSION), &manifest);
    ReadFile(imagePath + QLatin1String(cFirmwareSignature::SIGNATURE_EXTENSION), &signature);
    // The digest is checked before the signature and has its own message.
    if (!cFirmwareServer::DigestMatches(image, digestFile))
        return Failed(cKeyctlCommands::EXIT_BAD_INPUT, tr("%1 does not verify: digest missing or wrong").arg(imagePath));
    const cFirmwareSignature::Verdict verdict =
        cFirmwareSignature::Verify(image, manifest, signature, cFirmwareSignature::PublicKeys(settings));
    // iReason carries the signature check's own explanation into the message.
    if (!verdict.iOk)
        return Failed(cKeyctlCommands::EXIT_BAD_INPUT, tr("%1 does not verify: %2").arg(imagePath, verdict.iReason));
    // The version printed comes from the verified manifest, not from any option.
    iOutput(tr("verified %1: version %2, %3 bytes, key %4\n")
                .arg(QFileInfo(imagePath).fileName())
                .arg(verdict.iManifest.iVersion)
                .arg(image.size())
                .arg(QString::fromLatin1(verdict.iPublicKey.toBase64())));
    return cKeyctlCommands::EXIT_OK;
}
