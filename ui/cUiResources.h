#pragma once

// The pictures, animations and the font compiled into the widget library. A static
// library's resources are registered only when asked for, before the first use of a
// ":resource/..." name.
class cUiResources
{
public:
    // Idempotent.
    static void Load();
};
