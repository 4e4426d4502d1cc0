#pragma once
// Fixed-width text fields of the key's files: NUL-terminated UTF-8, zero-filled. A text
// longer than its field is cut so that the terminator fits, and always between two
// characters, never inside one.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstring>

namespace Utf8Field {

// The text up to the first NUL, or the whole field when it has none.
inline QString Read(const char* aField, int aWidth)
{
    const char* end = static_cast<const char*>(std::memchr(aField, '\0', std::size_t(aWidth)));
    return QString::fromUtf8(aField, end ? int(end - aField) : aWidth);
}

// The UTF-8 bytes of aText that a field of aWidth bytes holds before its terminator.
inline QByteArray Cut(const QString& aText, int aWidth)
{
    QByteArray utf8 = aText.toUtf8();
    int length = std::min(utf8.size(), std::max(aWidth - 1, 0));
    // A continuation byte (10xxxxxx) right after the cut means a character was split.
    while (length > 0 && length < utf8.size() && (quint8(utf8.at(length)) & 0xC0) == 0x80)
        --length;
    utf8.truncate(length);
    return utf8;
}

// Replaces the field with aText, cut as above, the rest zero.
inline void Write(char* aField, int aWidth, const QString& aText)
{
    const QByteArray utf8 = Cut(aText, aWidth);
    std::memset(aField, 0, std::size_t(aWidth));
    std::memcpy(aField, utf8.constData(), std::size_t(utf8.size()));
}

} // namespace Utf8Field
