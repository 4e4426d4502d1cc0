#pragma once
// One template list (operators, wheels or assembly units) in the key's file layout:
// a fixed number of slots, each holding one entry. Reading places every entry of a file
// in the slot its index byte names; writing puts entry i at position i with index i.

#include "records/TemplateEntry.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class cTemplateList
{
public:
    // Every slot empty and disabled.
    explicit cTemplateList(eTemplateKind aKind);

    eTemplateKind Kind() const { return iKind; }
    const TemplateLayout& Layout() const { return TemplateLayout::Of(iKind); }
    // The name of the key's file and of the PC file: FioTypes, WheelTypes, UzelTypes.
    QString FileName() const;
    int Count() const { return iEntries.size(); }
    bool Contains(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }

    // aIndex must be below Count().
    const TemplateEntry& Entry(int aIndex) const;
    TemplateEntry& Entry(int aIndex);
    // Whether slot aIndex exists and is enabled (a record naming a slot beyond the list
    // refers to no usable entry).
    bool IsEnabled(int aIndex) const;

    // Takes the whole entries of a file's bytes in file order; each fills the slot its
    // index byte names, an entry whose index is beyond the list is ignored, and slots no
    // entry names keep what they held. Returns the number of entries taken.
    int SetFileBytes(const QByteArray& aBytes);
    // The file: entry i at position i with index byte i.
    QByteArray FileBytes() const;

    // SetFileBytes from the file at aPath (at most one file size is read); false, and the
    // list untouched, when it cannot be opened.
    bool ReadFile(const QString& aPath);
    // Replaces the file at aPath with FileBytes(); false when it cannot be written, in
    // which case an existing file stays as it was.
    bool WriteFile(const QString& aPath) const;

private:
    eTemplateKind iKind;
    QVector<TemplateEntry> iEntries;
};
