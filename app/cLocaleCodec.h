#pragma once

class QTextCodec;

// The Windows Cyrillic code page used for 8-bit text: the console output of external
// tools and, on Windows, every conversion through the locale codec.
class cLocaleCodec
{
public:
    static constexpr const char* CODEC_NAME = "CP-1251";
    // The same encoding under the name Qt knows it by when it does not know the first.
    static constexpr const char* CODEC_ALIAS = "windows-1251";

    // The Cyrillic codec, or null when Qt knows it under neither name.
    static QTextCodec* Cyrillic();

    // Makes the Cyrillic codec the locale codec on Windows. Elsewhere the locale codec
    // also encodes file names (UTF-8 on Linux); replacing it would write Cyrillic names
    // in the wrong encoding and turn other characters into '?', so it is kept.
    // Returns the codec now used for the locale.
    static QTextCodec* Apply();
};
