#pragma once

class cJsonFunctionTable;
class cKeyState;

// The key's JSON functions that live on a cKeyState: every read answers with its group,
// every write changes it. The PC's answer to an announcement (FE_WiFi_I_Am_Here) is not
// answered. The functions that act on the file system or the links (FE_Page_Delete,
// FE_Reboot_Write) are cKeyPeer's.
class cKeyFunctions
{
public:
    // Adds every function to aTable; aState must outlive the table's use.
    static void AddTo(cJsonFunctionTable& aTable, cKeyState& aState);
};
