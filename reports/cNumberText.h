#pragma once
// How the results tables write numbers: fixed-point with a point, the point then
// replaced by the decimal separator of settings.json ("Settings" → "DigitsPoint").

#include <QJsonObject>
#include <QString>

class cNumberText
{
public:
    static constexpr const char* SETTINGS_KEY = "Settings";
    static constexpr const char* DIGITS_POINT_KEY = "DigitsPoint";

    // A point as separator.
    cNumberText() = default;
    explicit cNumberText(const QString& aSeparator);
    // The separator of a settings.json object. Without "DigitsPoint", or with an empty
    // one, numbers keep their point: an empty separator would run the integer and the
    // fraction together (12.50 shown as 1250).
    static cNumberText FromSettings(const QJsonObject& aSettingsJson);

    QString Separator() const { return iSeparator; }
    // aValue with aDecimals digits after the separator.
    QString Fixed(double aValue, int aDecimals) const;
    // The number a text of Fixed() stands for; false when it does not read as one.
    bool Read(const QString& aText, double& aValue) const;
    // Whether a cell text is a plain number as Fixed() writes them (an optional minus,
    // digits, the separator and digits): then aValue is that number and aDecimals the
    // digits after the separator. "#12", "10.00-20.00", "-", "1e5" and codes with
    // leading zeros ("0012") are not.
    bool ReadPlain(const QString& aText, double& aValue, int& aDecimals) const;

private:
    QString iSeparator = QStringLiteral(".");
};
