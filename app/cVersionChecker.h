#pragma once

#include <QObject>
#include <QString>

class cGlobalData;

// The version gate: a named function is offered only when the connected key's firmware
// version lies in the range configured for it in versions.json and the caller presents
// the security level configured for it.
//
//     { "VersionChecker": [ { "Functionality": "CalibrateButton", "MinVersion": 100,
//                             "MaxVersion": 9999, "SecureLevel": "all" } ] }
//
// Only the first entry of a function counts; the range is inclusive; the level must be
// equal, letter case included. A refusal because of the version or the level is told to
// the user through `warning` (the window shows it in its warning box); without a
// usable entry the function is refused silently. Nothing is kept between calls: each
// call reads versionsJson and keyFirmwareVersion as they are.
class cVersionChecker : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* ENTRIES = "VersionChecker";
    static constexpr const char* FUNCTIONALITY = "Functionality";
    static constexpr const char* MIN_VERSION = "MinVersion";
    static constexpr const char* MAX_VERSION = "MaxVersion";
    static constexpr const char* SECURE_LEVEL = "SecureLevel";

    // The one function the application asks for, and the level it presents.
    static constexpr const char* CALIBRATE_BUTTON = "CalibrateButton";
    static constexpr const char* LEVEL_ALL = "all";

    // aGlobalData must outlive this object.
    explicit cVersionChecker(const cGlobalData* aGlobalData, QObject* aParent = nullptr);

    // True when aFunction may be used at aLevel with the connected key.
    bool VersionChecker(const QString& aFunction, const QString& aLevel);

    // A firmware version as the user sees it: a "0" before the decimal number.
    static QString VersionText(int aVersion);

signals:
    void warning(const QString& aTitle, const QString& aText);

private:
    const cGlobalData* iGlobalData;
};
