/*
 * Keeps a list's fixed number of entries in a vector sized from the kind's layout and converts it
 * to and from the key's file bytes, one fixed-size record per entry, with the file reading and
 * writing on top.
 */
#include "records/cTemplateList.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

cTemplateList::cTemplateList(eTemplateKind aKind)
    : iKind(aKind)
    , iEntries(TemplateLayout::Of(aKind).iCount, TemplateEntry(aKind))
{
}

QString cTemplateList::FileName() const
{
    return QLatin1String(Layout().iFileName);
}

const TemplateEntry& cTemplateList::Entry(int aIndex) const
{
    Q_ASSERT(Contains(aIndex));
    return iEntries.at(aIndex);
}

TemplateEntry& cTemplateList::Entry(int aIndex)
{
    Q_ASSERT(Contains(aIndex));
    return iEntries[aIndex];
}

bool cTemplateList::IsEnabled(int aIndex) const
{
    return Contains(aIndex) && iEntries.at(aIndex).IsEnabled();
}

int cTemplateList::SetFileBytes(const QByteArray& aBytes)
{
    const int size = Layout().iEntrySize;
    // Bytes beyond one file size are ignored and a trailing partial record is dropped: with
    // records of 100 bytes, 250 bytes give 2 entries. Two records naming one slot both count, and
    // the later one stays.
    const int present = std::min(aBytes.size(), Layout().FileSize()) / size;
    int taken = 0;
    for (int position = 0; position < present; ++position) {
        const TemplateEntry entry = TemplateEntry::FromBytes(iKind, aBytes.constData() + position * size);
        if (!Contains(entry.Index()))
            continue;
        iEntries[entry.Index()] = entry;
        ++taken;
    }
    return taken;
}

QByteArray cTemplateList::FileBytes() const
{
    QByteArray bytes;
    bytes.reserve(Layout().FileSize());
    // Each slot is written with its position as index, whatever index it was read with.
    for (int position = 0; position < iEntries.size(); ++position)
        bytes.append(iEntries.at(position).ToFileBytes(position));
    return bytes;
}

bool cTemplateList::ReadFile(const QString& aPath)
{
    QFile file(aPath);
    if (aPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    // Returns true once opened, even when the file is short or no record is taken.
    SetFileBytes(file.read(Layout().FileSize()));
    return true;
}

bool cTemplateList::WriteFile(const QString& aPath) const
{
    if (aPath.isEmpty())
        return false;
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = FileBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
