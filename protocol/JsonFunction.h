/*
 * Plain text constants for the key's JSON messages. MEMBER is the object key under which a name
 * travels, and every other constant spells exactly its own identifier, so building or matching a
 * message compares against one shared spelling.
 */
#pragma once
// Names of the key's JSON functions, as carried in the member `function_name` of every
// request, reply and notification (packet type 0x30).

namespace JsonFunction {

// Used as the QJsonObject member name; the constants below are the values it takes.
constexpr char MEMBER[] = "function_name";

constexpr char FE_KeyName_Read[] = "FE_KeyName_Read";
constexpr char FE_KeyName_Write[] = "FE_KeyName_Write";
constexpr char FE_DeviceSetting_Read[] = "FE_DeviceSetting_Read";
constexpr char FE_DeviceSetting_Write[] = "FE_DeviceSetting_Write";
constexpr char FE_DateTime_Read[] = "FE_DateTime_Read";
constexpr char FE_DateTime_Write[] = "FE_DateTime_Write";
constexpr char FE_WiFiSettings_Read[] = "FE_WiFiSettings_Read";
constexpr char FE_WiFiSettings_Write[] = "FE_WiFiSettings_Write";
constexpr char FE_MenuLevel_Read[] = "FE_MenuLevel_Read";
constexpr char FE_MenuLevel_Write[] = "FE_MenuLevel_Write";
constexpr char FE_ProductNumber_Write[] = "FE_ProductNumber_Write";
constexpr char FE_ProductNumber_Read[] = "FE_ProductNumber_Read";
constexpr char FE_PageCurrent_Write[] = "FE_PageCurrent_Write";
constexpr char FE_PageCurrent_Read[] = "FE_PageCurrent_Read";
constexpr char FE_Page_Delete[] = "FE_Page_Delete";
constexpr char FE_SettingsCalibrate_Read[] = "FE_SettingsCalibrate_Read";
constexpr char FE_SettingsCalibrate_Write[] = "FE_SettingsCalibrate_Write";
// From here the names are not Read/Write pairs: two end in _Status, one in _I_Am_Here, one in
// _All, and Reboot has only a _Write form.
constexpr char FE_JsonNotification_Status[] = "FE_JsonNotification_Status";
constexpr char FE_FileSystem_Status[] = "FE_FileSystem_Status";
constexpr char FE_WiFi_I_Am_Here[] = "FE_WiFi_I_Am_Here";
constexpr char FE_TestConnection_All[] = "FE_TestConnection_All";
constexpr char FE_Reboot_Write[] = "FE_Reboot_Write";

} // namespace JsonFunction
