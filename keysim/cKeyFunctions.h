#pragma once

class cJsonFunctionTable;
class cKeyState;

// The key's JSON function set, served from a cKeyState: every read answers with its
// group, every write changes it. FE_Page_Delete and the PC's answer to an announcement
// (FE_WiFi_I_Am_Here) are not answered.
class cKeyFunctions
{
public:
    // Adds every function to aTable; aState must outlive the table's use.
    static void AddTo(cJsonFunctionTable& aTable, cKeyState& aState);
};
