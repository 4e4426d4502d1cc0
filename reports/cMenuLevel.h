#pragma once
// One of the key's four menu levels (operator, wheel, operation number, assembly
// unit) as the key names it: a top and a bottom name and whether the key uses it.

#include <QString>

#include <array>

class cMenuLevel
{
public:
    static constexpr int COUNT = 4;

    QString iTopName;
    QString iBottomName;
    bool iActive = false;

    // Top name, a space, bottom name.
    QString Name() const;
};

using cMenuLevels = std::array<cMenuLevel, cMenuLevel::COUNT>;
