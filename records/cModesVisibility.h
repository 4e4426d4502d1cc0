#pragma once
// Which record parameters each measuring algorithm uses, as the key tells it in its
// template file "ModesVisibility": from byte 66 on, one row of 8 flags per algorithm
// code (13 rows); a non-zero flag shows the parameter. Until the key's file has been
// read every flag is zero.

#include "records/RecordParameter.h"

#include <QByteArray>

class cModesVisibility
{
public:
    static constexpr const char* FILE_NAME = "ModesVisibility";
    static constexpr int FILE_SIZE = 924;         // as the key writes it
    static constexpr int USED_SIZE = 170;         // bytes kept: the flag table ends here
    static constexpr int FLAGS_OFFSET = 66;
    static constexpr int FLAGS_PER_ALGORITHM = 8;
    static constexpr int ALGORITHM_ROWS = 13;

    cModesVisibility();

    // Keeps the first USED_SIZE bytes of the file; bytes a short file lacks are zero.
    void SetFileBytes(const QByteArray& aBytes);
    // The kept bytes, always USED_SIZE of them.
    const QByteArray& Bytes() const { return iBytes; }
    // Every flag back to zero (no key file read).
    void Clear();

    // Flag j of algorithm aAlgorithm; false outside the table.
    bool Flag(int aAlgorithm, int aFlag) const;
    // Whether the record page shows aParameter for aAlgorithm: the head size and the
    // bolt count always, the others by their flag.
    bool IsShown(eRecordParameter aParameter, int aAlgorithm) const;
    // The flag that decides aParameter, or -1 for one that is always shown.
    static int FlagIndex(eRecordParameter aParameter);

private:
    QByteArray iBytes;
};
