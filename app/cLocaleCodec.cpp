/*
 * Finds the Windows-1251 codec under either of its names and, on Windows only, makes it the locale
 * codec.
 */
#include "app/cLocaleCodec.h"

#include <QTextCodec>

QTextCodec* cLocaleCodec::Cyrillic()
{
    if (QTextCodec* codec = QTextCodec::codecForName(CODEC_NAME))
        return codec;
    // Null when Qt knows the codec under neither name.
    return QTextCodec::codecForName(CODEC_ALIAS);
}

QTextCodec* cLocaleCodec::Apply()
{
#ifdef Q_OS_WIN
    if (QTextCodec* codec = Cyrillic())
        QTextCodec::setCodecForLocale(codec);
#endif
    // Outside Windows this is the unchanged system locale codec.
    return QTextCodec::codecForLocale();
}
