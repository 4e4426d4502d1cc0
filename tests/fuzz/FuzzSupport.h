#pragma once
// Shared by the fuzz targets: one QCoreApplication for the whole run, a scratch
// application directory (so that every path the program derives - settings/, the
// download/ mirror - lies in it), quiet logging, and the check that nothing was created
// outside the mirror.

#include "app/cAppDirectory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

inline void QuietHandler(QtMsgType aType, const QMessageLogContext&, const QString& aText)
{
    // Log lines cost more than most inputs; only a fatal message is worth seeing.
    if (aType == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(aText));
        std::abort();
    }
}

// The scratch installation: <temp>/app with settings/ and download/ inside. Anything the
// program writes must stay below <temp>/app/download.
struct cScratch
{
    QTemporaryDir base{QDir::tempPath() + QStringLiteral("/keydesk-fuzz-XXXXXX")};
    QString app;
    QString download;
    QSet<QString> outside;   // paths outside download/ that existed at the start

    cScratch()
    {
        app = base.path() + QStringLiteral("/app");
        download = app + QStringLiteral("/download");
        QDir().mkpath(app + QStringLiteral("/settings"));
        QDir().mkpath(download);
        cAppDirectory::SetPath(app);
        outside = PathsOutsideMirror();
    }

    QSet<QString> PathsOutsideMirror() const
    {
        QSet<QString> paths;
        QDirIterator it(base.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path != download && !path.startsWith(download + QLatin1Char('/')))
                paths.insert(path);
        }
        return paths;
    }

    // Aborts (a finding) when an entry appeared or vanished outside download/.
    void CheckNothingOutsideMirror() const
    {
        const QSet<QString> now = PathsOutsideMirror();
        if (now != outside) {
            for (const QString& path : now - outside)
                std::fprintf(stderr, "created outside the mirror: %s\n", qPrintable(path));
            for (const QString& path : outside - now)
                std::fprintf(stderr, "removed outside the mirror: %s\n", qPrintable(path));
            std::abort();
        }
    }

    // Every input starts from an empty mirror.
    void ClearMirror() const
    {
        QDir(download).removeRecursively();
        QDir().mkpath(download);
    }
};

// One scratch installation for the whole run of a target.
inline cScratch* SharedScratch()
{
    static cScratch scratch;
    return &scratch;
}

// Called from LLVMFuzzerInitialize: the application object lives for the whole run.
inline void InitApplication(int* aArgc, char*** aArgv)
{
    qInstallMessageHandler(QuietHandler);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QCoreApplication* app = new QCoreApplication(*aArgc, *aArgv);
    (void)app;
}

inline QByteArray Bytes(const uint8_t* aData, size_t aSize)
{
    return QByteArray(reinterpret_cast<const char*>(aData), int(aSize));
}

// Replaces aPath with aBytes; aborts when the scratch file cannot be written (not a
// finding of the reader, but the run would be meaningless).
inline void WriteFile(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(aBytes) != aBytes.size()) {
        std::fprintf(stderr, "cannot write scratch file %s\n", qPrintable(aPath));
        std::abort();
    }
}

} // namespace FuzzSupport
