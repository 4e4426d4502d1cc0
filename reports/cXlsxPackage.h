#pragma once
// The parts of a workbook file held in memory: an .xlsx is a zip package of XML parts
// ("xl/workbook.xml", "xl/worksheets/sheet1.xml", ...). Read takes every entry of the
// zip, Write stores them again in their order, through a temporary file that replaces
// the target only once it is complete.

#include <quazip/quazipnewinfo.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

class cXlsxPackage
{
    Q_DECLARE_TR_FUNCTIONS(cXlsxPackage)
public:
    // Limits against a damaged or hostile file: no workbook of this program comes near.
    static constexpr qint64 MAX_FILE_SIZE = 256LL * 1024 * 1024;
    static constexpr qint64 MAX_UNPACKED_SIZE = 512LL * 1024 * 1024;

    // Every entry is a plain file its reader may read: rw-r--r--.
    static constexpr QFile::Permissions ENTRY_PERMISSIONS =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    // The zip entry of a part: its name, time (now when not given) and permissions.
    static QuaZipNewInfo EntryInfo(const QString& aName, const QDateTime& aTime = QDateTime());

    // Replaces what is held with the entries of the zip at aPath. False, with
    // ErrorText() set and the package left empty, when the file is missing, cannot be
    // read or is not a zip.
    bool Read(const QString& aPath);
    // Writes the entries as a zip to aPath (a file of that name is replaced only when
    // the new one is complete). False, ErrorText() set, when it cannot be written.
    bool Write(const QString& aPath);

    QString ErrorText() const { return iError; }

    bool Contains(const QString& aName) const { return iParts.contains(aName); }
    QByteArray Part(const QString& aName) const { return iParts.value(aName); }
    // Replaces a part, or adds it at the end.
    void SetPart(const QString& aName, const QByteArray& aBytes);
    void RemovePart(const QString& aName);
    // Entry names in package order.
    QStringList PartNames() const { return iOrder; }

private:
    bool Fail(const QString& aText);

    QStringList iOrder;
    QHash<QString, QByteArray> iParts;
    QString iError;
};
