#pragma once
// One entry of a template list, kept as the bytes of its file layout so that what the
// key wrote is written back unchanged unless the user changed it: setting a text or a
// value that the entry already holds leaves its bytes alone (a text field's bytes
// after the terminator, an enable byte other than 1). Operators and wheels have texts
// and an enable flag; assembly units add the algorithm, the bolt count and the eight
// limits of a new record. The assembly accessors do nothing on other kinds.

#include "records/RecordParameter.h"
#include "records/TemplateKind.h"
#include "records/TemplateLayout.h"

#include <QByteArray>
#include <QString>

class TemplateEntry
{
public:
    // An empty, disabled entry (all bytes zero).
    explicit TemplateEntry(eTemplateKind aKind = eTemplateKind::Operator);
    // aBytes must hold at least the kind's entry size.
    static TemplateEntry FromBytes(eTemplateKind aKind, const char* aBytes);

    eTemplateKind Kind() const { return iKind; }
    const TemplateLayout& Layout() const { return TemplateLayout::Of(iKind); }

    // The bytes as held, index byte and reserved byte included.
    const QByteArray& Bytes() const { return iBytes; }
    // The bytes as the file stores the entry at aPosition: index byte aPosition and, for
    // an assembly unit, the reserved byte zero.
    QByteArray ToFileBytes(int aPosition) const;

    // The slot the entry names in its index byte.
    int Index() const;

    // Text1, Text2, Text3 (aPart 0-2; a wheel has only part 0); empty for another part.
    QString Text(int aPart) const;
    // Stores the text cut to the field on a character boundary with its terminator;
    // another part is ignored.
    void SetText(int aPart, const QString& aText);
    // The texts joined by single spaces, as the record page's choosers show them.
    QString Name() const;

    // IsEnable: 0 disabled, anything else enabled. Enabling writes 1.
    bool IsEnabled() const;
    void SetEnabled(bool aEnabled);

    // Assembly units: the algorithm code of a new record. Codes without a name are
    // refused (false) and the entry keeps its code.
    int Algorithm() const;
    bool SetAlgorithm(int aCode);
    // Assembly units: the nine defaults of a new record. The bolt count (CountBolts) is
    // truncated toward zero and kept within 0-255; the limits become single precision.
    double Parameter(eRecordParameter aParameter) const;
    void SetParameter(eRecordParameter aParameter, double aValue);

    bool operator==(const TemplateEntry& aOther) const
    {
        return iKind == aOther.iKind && iBytes == aOther.iBytes;
    }
    bool operator!=(const TemplateEntry& aOther) const { return !(*this == aOther); }

private:
    bool IsAssembly() const { return iKind == eTemplateKind::Assembly; }
    static int FloatOffset(eRecordParameter aParameter);

    eTemplateKind iKind;
    QByteArray iBytes;
};
