/*
 * Builds process descriptions for the DFU tool and judges its output. DeviceQuery and Flash
 * assemble the tool's arguments, and Build turns them into either a /bin/sh argument list or a
 * cmd.exe input line with quoted paths. The Reports functions then read the captured output. Build
 * recognises the image path by comparing with ImagePath(), the same value Flash passes, so the two
 * have to stay in step.
 */
#include "maintenance/cDfuTool.h"

#include "app/cAppDirectory.h"

#include <QDir>

QString cDfuTool::Folder()
{
    return cAppDirectory::File(QLatin1String(FOLDER));
}

QString cDfuTool::ToolPath(ePlatform aPlatform)
{
    // The tool ships with the installation; the image is written to the application directory.
    return cAppDirectory::InstallationFile(QLatin1String(FOLDER)) + QLatin1Char('/')
        + QLatin1String(aPlatform == ePlatform::Windows ? WINDOWS_TOOL : POSIX_TOOL);
}

QString cDfuTool::ImagePath()
{
    return Folder() + QLatin1Char('/') + QLatin1String(IMAGE_FILE);
}

QString cDfuTool::QuoteForCmd(const QString& aPath)
{
    for (QChar c : aPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('%') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QString();
    }
    // Example: C:/My Tools/dfu/tq.txt becomes "C:\My Tools\dfu\tq.txt", double quotes included.
    return QLatin1Char('"') + QDir::toNativeSeparators(aPath) + QLatin1Char('"');
}

cDfuTool::Invocation cDfuTool::Build(ePlatform aPlatform, const QStringList& aToolArguments, int aWindowsSkip)
{
    Invocation invocation;
    const QString tool = ToolPath(aPlatform);
    if (aPlatform == ePlatform::Posix) {
        invocation.iProgram = QLatin1String(POSIX_INTERPRETER);
        // The tool is the script for /bin/sh, each option follows as an argument of its own:
        // /bin/sh <tool> -c --de 0.
        invocation.iArguments = QStringList{tool} + aToolArguments;
        invocation.iSkipChunks = POSIX_SKIP;
        invocation.iCommandLine = invocation.iArguments.join(QLatin1Char(' '));
        return invocation;
    }

    QStringList words{QuoteForCmd(tool)};
    for (const QString& argument : aToolArguments) {
        // Only the image path is a path; the options are fixed words.
        words << (argument == ImagePath() ? QuoteForCmd(argument) : argument);
    }
    for (const QString& word : words) {
        if (word.isEmpty())
            return Invocation();   // a path cmd.exe cannot be given safely
    }
    invocation.iProgram = QLatin1String(WINDOWS_INTERPRETER);
    invocation.iCommandLine = words.join(QLatin1Char(' '));
    // The trailing newline ends the line, so cmd.exe runs it once it reads it.
    invocation.iInput = invocation.iCommandLine.toLocal8Bit() + '\n';
    invocation.iSkipChunks = aWindowsSkip;
    return invocation;
}

cDfuTool::Invocation cDfuTool::DeviceQuery(ePlatform aPlatform)
{
    return Build(aPlatform, QString::fromLatin1(QUERY_ARGUMENTS).split(QLatin1Char(' ')), WINDOWS_QUERY_SKIP);
}

cDfuTool::Invocation cDfuTool::Flash(ePlatform aPlatform)
{
    // Flash repeats the query's connect options before the download ones: -c --de 0 -d --v --fn
    // <image>.
    const QStringList arguments = QString::fromLatin1(QUERY_ARGUMENTS).split(QLatin1Char(' '))
        + QString::fromLatin1(FLASH_ARGUMENTS).split(QLatin1Char(' ')) + QStringList{ImagePath()};
    return Build(aPlatform, arguments, WINDOWS_FLASH_SKIP);
}

bool cDfuTool::ReportsNoDevice(const QString& aOutput)
{
    const QString phrase = QLatin1String(PHRASE_NO_DEVICE);
    for (int at = aOutput.indexOf(phrase, 0, Qt::CaseInsensitive); at >= 0;
         at = aOutput.indexOf(phrase, at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || !aOutput.at(at - 1).isDigit())
            return true;
    }
    return false;
}

bool cDfuTool::ReportsDevice(const QString& aOutput)
{
    // The negative phrase wins: output that reports zero devices never counts as a device, even
    // when it also holds the device phrase.
    return !ReportsNoDevice(aOutput) && aOutput.contains(QLatin1String(PHRASE_DEVICE), Qt::CaseInsensitive);
}

bool cDfuTool::ReportsVerified(const QString& aOutput)
{
    return aOutput.contains(QLatin1String(PHRASE_VERIFIED), Qt::CaseInsensitive);
}
