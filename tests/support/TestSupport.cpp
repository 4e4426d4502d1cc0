/*
 * Builds a scratch installation a test may change: each non-executable file under BinDir() is
 * copied, at the same relative path, into aDir, and cAppDirectory is then pointed at that copy.
 */
#include "tests/support/TestSupport.h"

#include "app/cAppDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace TestSupport {

bool UseInstallationCopy(const QTemporaryDir& aDir)
{
    if (!aDir.isValid())
        return false;
    const QDir source(BinDir());
    QDirIterator it(BinDir(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isExecutable())
            continue;
        const QString target = aDir.path() + '/' + source.relativeFilePath(info.filePath());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(info.filePath(), target))
            return false;
    }
    // Reached only when every copy succeeded; an invalid aDir or a failed copy returns false and
    // leaves cAppDirectory unchanged.
    cAppDirectory::SetPath(aDir.path());
    return true;
}

} // namespace TestSupport
