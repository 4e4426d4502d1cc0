/*
 * Builds the JSON request texts the key accepts, one fixed template per function. Format walks a
 * template, copying its bytes and replacing each %d, %f or %s with the next Value of the list,
 * whose kind must match the letter. Texts are escaped by EscapeText and reals are written with six
 * decimals. The result carries one trailing zero byte, or is empty when the values do not fit the
 * template, a number is not finite or the text exceeds TEXT_LIMIT. cJsonCalls treats an empty
 * request as refused and sends nothing.
 */
#include "protocol/cJsonRequests.h"

#include "protocol/JsonFunction.h"

#include <QDateTime>
#include <QDebug>

#include <cmath>
#include <initializer_list>

namespace {

// The request templates, as the key expects them byte for byte: %d a decimal integer,
// %f a number with six decimals, %s a text value.
const char KEY_NAME_READ[] = "{\"function_name\":\"FE_KeyName_Read\"}";
// The %s values go between quotes the template already holds; EscapeText keeps a quote inside a
// name from closing the string early.
const char KEY_NAME_WRITE[] = "{\"function_name\":\"FE_KeyName_Write\",\"KeyName\":\"%s\",\"OperatorName\":\"%s\"}";
const char DEVICE_SETTING_READ[] = "{\"function_name\":\"FE_DeviceSetting_Read\"}";
const char DEVICE_SETTING_WRITE[] =
    "{\"function_name\":\"FE_DeviceSetting_Write\",\"Language\":%d,\"Units\":%d,\"WiFiEnable\":%d,"
    "\"OPCUAEnable\":%d,\"SleepTime\":%d,\"DisplayTime\":%d,\"SoundEffects\":%d}";
const char DATE_TIME_READ[] = "{\"function_name\":\"FE_DateTime_Read\"}";
const char DATE_TIME_WRITE[] =
    "{\"function_name\":\"FE_DateTime_Write\",\"Year\":%d,\"Month\":%d,\"Day\":%d,\"Hour\":%d,"
    "\"Minutes\":%d,\"Seconds\":%d}";
const char WIFI_SETTINGS_READ[] = "{\"function_name\":\"FE_WiFiSettings_Read\"}";
// Passwords travel as plain text values; long credentials can push the request over TEXT_LIMIT,
// and then nothing is built.
const char WIFI_SETTINGS_WRITE[] =
    "{\"function_name\":\"FE_WiFiSettings_Write\",\"SSID\":\"%s\",\"Password\":\"%s\",\"IP\":\"%s\","
    "\"PCPort\":%d,\"UserLogin\":\"%s\",\"UserPassword\":\"%s\",\"WPA2Enterprise\":%d}";
const char MENU_LEVEL_READ[] = "{\"function_name\":\"FE_MenuLevel_Read\",\"Index\":%d}";
const char MENU_LEVEL_WRITE[] =
    "{\"function_name\":\"FE_MenuLevel_Write\",\"NameTop\":\"%s\",\"NameBottom\":\"%s\",\"Active\":%d,"
    "\"Order\":%d,\"Index\":%d}";
const char PRODUCT_NUMBER_WRITE[] =
    "{\"function_name\":\"FE_ProductNumber_Write\",\"ProductNumber\":\"%s\",\"pagenumber\":\"%s\"}";
// Note the blank after the first comma: the key receives the text exactly so.
const char PAGE_CURRENT_WRITE[] = "{\"function_name\":\"FE_PageCurrent_Write\", \"pagenumber\":\"%s\"}";
const char PAGE_DELETE[] = "{\"function_name\":\"FE_Page_Delete\",\"pagenumber\":\"%s\",\"all\":%d}";
const char SETTINGS_CALIBRATE_READ[] = "{\"function_name\":\"FE_SettingsCalibrate_Read\"}";
// The two runs of 18 blanks are part of the text the key receives.
const char SETTINGS_CALIBRATE_WRITE[] =
    "{\"function_name\":\"FE_SettingsCalibrate_Write\",\"nm\":%f,\"offset\":%d,\"amplify\":%d,"
    "\"right\":%d,\"left\":%d,                  \"nm2\":%f,\"right2\":%d,\"left2\":%d,\"used\":%d,"
    "                  \"nolR\":%d,\"nolL\":%d,\"gyrocorrection\":%d,\"gyrodeviation\":%f,"
    "\"anglecorrention\":%d,\"headstandartmm\":%f,\"keylengthmm\":%f}";
const char JSON_NOTIFICATION_STATUS[] =
    "{\"function_name\":\"FE_JsonNotification_Status\",\"KeyInFocus\":%d,\"PCMenu\":%d,"
    "\"TestConnectCounter\":%d}";
const char WIFI_I_AM_HERE[] = "{\"function_name\":\"FE_WiFi_I_Am_Here\",\"TestConnectCounter\":%d}";
const char REBOOT_WRITE[] = "{\"function_name\":\"FE_Reboot_Write\",\"WithResetToDefault\":%d}";

// Example: 1.5 is written as 1.500000 and 2.0 as 2.000000.
constexpr int REAL_DECIMALS = 6;

// One value for a template placeholder.
class Value
{
public:
    // Each kind's value is its placeholder letter, so Format can compare TheKind() directly with
    // the character after the percent sign.
    enum Kind { Integer = 'd', Real = 'f', Text = 's' };

    // The implicit constructors let a braced list mix ints, doubles and QStrings; each argument's
    // C++ type decides the kind Format checks.
    Value(int aValue) : iKind(Integer), iInteger(aValue) {}
    Value(double aValue) : iKind(Real), iReal(aValue) {}
    Value(const QString& aValue) : iKind(Text), iText(aValue) {}

    Kind TheKind() const { return iKind; }
    // Integers and texts always pass; a NaN or infinite real would not print as a JSON number.
    bool IsFinite() const { return iKind != Real || std::isfinite(iReal); }

    QByteArray Formatted() const
    {
        switch (iKind) {
        case Integer: return QByteArray::number(iInteger);
        // Always a decimal point, whatever the process locale says.
        case Real: return QByteArray::number(iReal, 'f', REAL_DECIMALS);
        case Text: return cJsonRequests::EscapeText(iText);
        }
        return QByteArray();
    }

private:
    Kind iKind;
    int iInteger = 0;
    double iReal = 0;
    QString iText;
};

// Fills the template in order; returns the text and its zero byte, or an empty array
// (logged) when the request must not be sent.
QByteArray Format(const char* aFunction, const char* aTemplate, std::initializer_list<Value> aValues)
{
    QByteArray text;
    auto value = aValues.begin();
    // Example: MENU_LEVEL_READ with the list {3} copies bytes up to the colon, replaces %d by 3,
    // then copies the closing brace and gets its zero byte below.
    for (const char* p = aTemplate; *p; ++p) {
        if (*p != '%') {
            text.append(*p);
            continue;
        }
        // p now points at the placeholder letter; a percent sign at the template's very end leaves
        // it on the terminator, which matches no kind and fails below.
        ++p;
        // Fewer values than placeholders or a kind mismatch: the assertion stops debug builds,
        // while release builds log and refuse the request.
        if (value == aValues.end() || value->TheKind() != *p) {
            Q_ASSERT_X(false, "cJsonRequests", "template and values do not match");
            qDebug() << "*** ERROR JSON REQUEST TEMPLATE ***" << aFunction;
            return QByteArray();
        }
        if (!value->IsFinite()) {
            qDebug() << "*** ERROR JSON REQUEST NUMBER NOT FINITE ***" << aFunction;
            return QByteArray();
        }
        text.append(value->Formatted());
        ++value;
    }
    // Surplus values are only asserted; a release build ignores them and still returns the text.
    Q_ASSERT_X(value == aValues.end(), "cJsonRequests", "more values than placeholders");
    // The limit is tested on the text before its zero byte, the same measure that
    // cJsonCalls::RequestData applies.
    if (text.size() > cJsonRequests::TEXT_LIMIT) {
        // Logged without the text: it may carry credentials.
        qDebug() << "*** ERROR JSON REQUEST TOO LONG ***" << aFunction << "length" << text.size() << "limit"
                 << cJsonRequests::TEXT_LIMIT;
        return QByteArray();
    }
    text.append('\0');
    return text;
}

} // namespace

// Escapes the UTF-8 bytes for a JSON string value: quote, backslash and the named control
// characters get their short forms, and other bytes below 0x20 become a six-character u-escape.
// Example: a tab becomes backslash t, and byte 0x1f becomes backslash u001f.
QByteArray cJsonRequests::EscapeText(const QString& aText)
{
    const QByteArray utf8 = aText.toUtf8();
    QByteArray escaped;
    escaped.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '"': escaped.append("\\\""); break;
        case '\\': escaped.append("\\\\"); break;
        case '\b': escaped.append("\\b"); break;
        case '\f': escaped.append("\\f"); break;
        case '\n': escaped.append("\\n"); break;
        case '\r': escaped.append("\\r"); break;
        case '\t': escaped.append("\\t"); break;
        default:
            // The cast matters: char may be signed, and without it the bytes of multibyte UTF-8
            // sequences would compare below 0x20 and be escaped.
            if (quint8(c) < 0x20)
                escaped.append("\\u00").append(QByteArray::number(quint8(c), 16).rightJustified(2, '0'));
            else
                escaped.append(c);   // UTF-8 sequences of non-ASCII characters pass unchanged
        }
    }
    return escaped;
}

QByteArray cJsonRequests::KeyNameRead()
{
    // An empty list matches only a template with no placeholders; a template that had one would be
    // refused.
    return Format(JsonFunction::FE_KeyName_Read, KEY_NAME_READ, {});
}

QByteArray cJsonRequests::KeyNameWrite(const QString& aKeyName, const QString& aOperatorName)
{
    return Format(JsonFunction::FE_KeyName_Write, KEY_NAME_WRITE, {aKeyName, aOperatorName});
}

QByteArray cJsonRequests::DeviceSettingRead()
{
    return Format(JsonFunction::FE_DeviceSetting_Read, DEVICE_SETTING_READ, {});
}

QByteArray cJsonRequests::DeviceSettingWrite(int aLanguage, int aUnits, int aWiFiEnable, int aOPCUAEnable,
                                             int aSleepTime, int aDisplayTime, int aSoundEffects)
{
    return Format(JsonFunction::FE_DeviceSetting_Write, DEVICE_SETTING_WRITE,
                  {aLanguage, aUnits, aWiFiEnable, aOPCUAEnable, aSleepTime, aDisplayTime, aSoundEffects});
}

QByteArray cJsonRequests::DateTimeRead()
{
    return Format(JsonFunction::FE_DateTime_Read, DATE_TIME_READ, {});
}

// Values are not range-checked; whatever integers the caller gives appear in the text.
QByteArray cJsonRequests::DateTimeWrite(int aYear, int aMonth, int aDay, int aHour, int aMinutes, int aSeconds)
{
    return Format(JsonFunction::FE_DateTime_Write, DATE_TIME_WRITE,
                  {aYear, aMonth, aDay, aHour, aMinutes, aSeconds});
}

QByteArray cJsonRequests::DateTimeWrite(const QDateTime& aLocalTime)
{
    const QDate date = aLocalTime.date();
    const QTime time = aLocalTime.time();
    // Takes the QDateTime's own fields without converting its time zone and drops milliseconds:
    // 10:05:07.900 sends Seconds 7.
    return DateTimeWrite(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

QByteArray cJsonRequests::WiFiSettingsRead()
{
    return Format(JsonFunction::FE_WiFiSettings_Read, WIFI_SETTINGS_READ, {});
}

QByteArray cJsonRequests::WiFiSettingsWrite(const QString& aSSID, const QString& aPassword, const QString& aIP,
                                            int aPCPort, const QString& aUserLogin,
                                            const QString& aUserPassword, int aWPA2Enterprise)
{
    // Each of the four texts is escaped, so quotes or backslashes in them lengthen the request and
    // can push it past the limit.
    return Format(JsonFunction::FE_WiFiSettings_Write, WIFI_SETTINGS_WRITE,
                  {aSSID, aPassword, aIP, aPCPort, aUserLogin, aUserPassword, aWPA2Enterprise});
}

QByteArray cJsonRequests::MenuLevelRead(int aIndex)
{
    return Format(JsonFunction::FE_MenuLevel_Read, MENU_LEVEL_READ, {aIndex});
}

QByteArray cJsonRequests::MenuLevelWrite(const QString& aNameTop, const QString& aNameBottom, int aActive,
                                         int aOrder, int aIndex)
{
    return Format(JsonFunction::FE_MenuLevel_Write, MENU_LEVEL_WRITE,
                  {aNameTop, aNameBottom, aActive, aOrder, aIndex});
}

QByteArray cJsonRequests::ProductNumberWrite(const QString& aProductNumber, const QString& aPageNumber)
{
    return Format(JsonFunction::FE_ProductNumber_Write, PRODUCT_NUMBER_WRITE, {aProductNumber, aPageNumber});
}

QByteArray cJsonRequests::PageCurrentWrite(const QString& aPageNumber)
{
    // The page number is sent as a quoted text, as PageDelete and ProductNumberWrite also send it.
    return Format(JsonFunction::FE_PageCurrent_Write, PAGE_CURRENT_WRITE, {aPageNumber});
}

QByteArray cJsonRequests::PageDelete(const QString& aPageNumber, int aAll)
{
    return Format(JsonFunction::FE_Page_Delete, PAGE_DELETE, {aPageNumber, aAll});
}

QByteArray cJsonRequests::SettingsCalibrateRead()
{
    return Format(JsonFunction::FE_SettingsCalibrate_Read, SETTINGS_CALIBRATE_READ, {});
}

QByteArray cJsonRequests::SettingsCalibrateWrite(const Calibration& aValues)
{
    const Calibration& v = aValues;
    // Sixteen values in template order; the five %f positions (nm, nm2, gyrodeviation,
    // headstandartmm, keylengthmm) need floating-point fields, since a field that builds an
    // integer Value there makes Format refuse the whole request.
    return Format(JsonFunction::FE_SettingsCalibrate_Write, SETTINGS_CALIBRATE_WRITE,
                  {v.nm, v.offset, v.amplify, v.right, v.left, v.nm2, v.right2, v.left2, v.used, v.nolR, v.nolL,
                   v.gyrocorrection, v.gyrodeviation, v.anglecorrention, v.headstandartmm, v.keylengthmm});
}

QByteArray cJsonRequests::JsonNotificationStatus(int aKeyInFocus, int aPCMenu, int aTestConnectCounter)
{
    return Format(JsonFunction::FE_JsonNotification_Status, JSON_NOTIFICATION_STATUS,
                  {aKeyInFocus, aPCMenu, aTestConnectCounter});
}

QByteArray cJsonRequests::WiFiIAmHere(int aTestConnectCounter)
{
    return Format(JsonFunction::FE_WiFi_I_Am_Here, WIFI_I_AM_HERE, {aTestConnectCounter});
}

QByteArray cJsonRequests::RebootWrite(int aWithResetToDefault)
{
    // The flag is sent as given; the template does not restrict it to 0 or 1.
    return Format(JsonFunction::FE_Reboot_Write, REBOOT_WRITE, {aWithResetToDefault});
}
