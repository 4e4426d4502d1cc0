#pragma once

#include <QString>

// The record kept in settings.ini: the PC's address on the keys' Wi-Fi network between
// two reserved values that are stored and loaded but not otherwise used.
struct cStoredSettings
{
    static constexpr const char* DEFAULT_PC_ADDRESS = "127.0.0.1";

    double reservedNumber = 0.0;
    QString pcAddress;
    QString reservedText;       // written as a null string when the file is created
};
