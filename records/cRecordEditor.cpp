/*
 * Keeps the state of the record on show (its name, its identity and whether it exists), the
 * enabled flags of the three actions and at most one waiting action. Show resets this state from
 * the mirror. Start records the waiting action and disables every button, and Confirm or Cancel
 * clears it and restores the idle buttons through SetIdle. Create and edit confirm through Save,
 * which writes the mirror file and hands it to the put-to-key callback; delete hands a request to
 * the send callback instead.
 */
#include "records/cRecordEditor.h"

#include "protocol/cJsonCalls.h"
#include "protocol/cJsonRequests.h"
#include "records/TemplateEntry.h"
#include "records/cAlgorithm.h"
#include "records/cTemplates.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

QString cRecordEditor::Identity::Name() const
{
    // The casts keep the low byte of each index, so operator 10 contributes "0A".
    return cRecordFile::FileName(quint8(iOperator), quint8(iWheel), iOperationNumber, quint8(iAssembly));
}

cRecordEditor::Identity cRecordEditor::Identity::FromHeader(const RecordHeader& aHeader)
{
    Identity identity;
    identity.iOperator = aHeader.iOperator;
    identity.iWheel = aHeader.iWheel;
    identity.iOperationNumber = aHeader.OperationNumber();
    identity.iAssembly = aHeader.iAssembly;
    return identity;
}

double cRecordEditor::Values::Parameter(eRecordParameter aParameter) const
{
    // The parameter's enumerator value is the array index.
    return iParameters[std::size_t(aParameter)];
}

void cRecordEditor::Values::SetParameter(eRecordParameter aParameter, double aValue)
{
    iParameters[std::size_t(aParameter)] = aValue;
}

cRecordEditor::Values cRecordEditor::Values::FromHeader(const RecordHeader& aHeader)
{
    Values values;
    values.iAlgorithm = aHeader.iAlgorithm;
    for (eRecordParameter parameter : RECORD_PARAMETERS)
        values.SetParameter(parameter, aHeader.Parameter(parameter));
    return values;
}

cRecordEditor::Values cRecordEditor::Values::FromAssembly(const TemplateEntry& aEntry)
{
    Values values;
    // The code goes to its name and back, so only a code that has a name comes through unchanged.
    values.iAlgorithm = cAlgorithm::Code(cAlgorithm::Name(aEntry.Algorithm()));
    for (eRecordParameter parameter : RECORD_PARAMETERS)
        values.SetParameter(parameter, aEntry.Parameter(parameter));
    return values;
}

cRecordEditor::cRecordEditor(const cTemplates& aTemplates, PutToKeyFunction aPutToKey,
                             SendRequestFunction aSendRequest)
    : iTemplates(aTemplates), iPutToKey(std::move(aPutToKey)), iSendRequest(std::move(aSendRequest))
{
}

cRecordEditor::Shown cRecordEditor::Show(const QString& aName, const Identity& aChosen)
{
    Shown shown;
    shown.iName = aName;
    shown.iExists = cRecordFile::Read(cRecordFile::MirrorPath(aName), shown.iRecord);
    if (shown.iExists) {
        shown.iIdentity = Identity::FromHeader(shown.iRecord.iHeader);
        shown.iValues = Values::FromHeader(shown.iRecord.iHeader);
    } else {
        shown.iIdentity = aChosen;
        const cTemplateList& assemblies = iTemplates.List(eTemplateKind::Assembly);
        // An assembly index outside the list leaves the values at algorithm 0 with every parameter
        // zero.
        if (assemblies.Contains(aChosen.iAssembly))
            shown.iValues = Values::FromAssembly(assemblies.Entry(aChosen.iAssembly));
    }

    iName = aName;
    iIdentity = shown.iIdentity;
    iExists = shown.iExists;
    // Dropping any waiting action before SetIdle unlocks the page for the newly shown record.
    iWaiting.reset();
    SetIdle(iExists);
    iStatus = iExists ? ExistsText() : AbsentText();
    return shown;
}

bool cRecordEditor::Start(eAction aAction)
{
    // A second Start while one action waits is refused. So is an action that is not enabled, such
    // as Create for an existing record.
    if (iWaiting || !IsEnabled(aAction))
        return false;
    iWaiting = aAction;
    // The other actions wait too: only the one being confirmed can be answered.
    iEnabled.fill(false);
    // The confirm and cancel buttons answer the question the status caption asks.
    if (aAction == eAction::Create)
        iStatus = CreateQuestionText();
    else if (aAction == eAction::Edit)
        iStatus = EditWarningText();
    else if (aAction == eAction::Delete)
        iStatus = DeleteWarningText();
    return true;
}

bool cRecordEditor::Confirm(eAction aAction, const Values& aValues)
{
    if (!IsConfirming(aAction))
        return false;
    // The wait ends before the outcome is known, so a failed confirmation still unlocks the page.
    iWaiting.reset();
    if (aAction == eAction::Delete) {
        // A missing send callback counts as not sent.
        const bool sent = iSendRequest
                          && iSendRequest(cJsonRequests::PageDelete(iName, 0), cJsonCalls::NO_REPLY);
        // The record stays on show until the key's notification brings the mirror up to
        // date; it can no longer be deleted, but it can still be edited.
        SetIdle(iExists);
        if (sent) {
            // Only delete is switched off after sending, so the same request is not sent twice.
            iEnabled[Slot(eAction::Delete)] = false;
        } else {
            iStatus = DeleteNotSentText();
        }
        return sent;
    }
    // Save sets iExists once the mirror file is written. The following SetIdle therefore turns
    // create off and edit and delete on, even when queuing failed.
    const bool saved = Save(aValues);
    SetIdle(iExists);
    // On failure, the status that Save set stays on show.
    if (saved)
        iStatus = ExistsText();
    return saved;
}

void cRecordEditor::Cancel(eAction aAction)
{
    if (!IsConfirming(aAction))
        return;
    iWaiting.reset();
    SetIdle(iExists);
    iStatus = iExists ? ExistsText() : AbsentText();
}

bool cRecordEditor::Save(const Values& aValues)
{
    cRecordFile record;
    record.iHeader = BuildHeader(iIdentity, aValues);
    const QString path = cRecordFile::MirrorPath(iName);
    // An empty path, from a name MirrorPath refuses, skips creating the folder; Write then fails
    // and the record counts as not saved.
    if (!path.isEmpty())
        QDir().mkpath(QFileInfo(path).path());
    if (!record.Write(path)) {
        qDebug().noquote() << QStringLiteral("SaveRecord(): record file not written: ") + iName;
        iStatus = NotSavedText();
        return false;
    }
    // The file on the PC is the record now, whether or not it reaches the key.
    iExists = true;
    // A missing callback or a refused upload leaves the record saved only on the PC, reported with
    // NotQueuedText.
    if (!iPutToKey || !iPutToKey(QLatin1String(cRecordFile::KEY_DIRECTORY), path, true)) {
        iStatus = NotQueuedText();
        return false;
    }
    return true;
}

RecordHeader cRecordEditor::BuildHeader(const Identity& aIdentity, const Values& aValues)
{
    // The parameters are copied after NewRecord, so each of them comes from aValues.
    RecordHeader header = RecordHeader::NewRecord(aIdentity.iOperationNumber, quint8(aValues.iAlgorithm),
                                                  quint8(aIdentity.iOperator), quint8(aIdentity.iWheel),
                                                  quint8(aIdentity.iAssembly));
    for (eRecordParameter parameter : RECORD_PARAMETERS)
        header.SetParameter(parameter, aValues.Parameter(parameter));
    return header;
}

void cRecordEditor::SetIdle(bool aExists)
{
    iEnabled[Slot(eAction::Create)] = !aExists;
    iEnabled[Slot(eAction::Edit)] = aExists;
    iEnabled[Slot(eAction::Delete)] = aExists;
}

// Each status text is looked up through tr when called, so it follows the translation installed at
// that moment.
QString cRecordEditor::ExistsText()
{
    return tr("Record is exist. You can edit this record.");
}

QString cRecordEditor::AbsentText()
{
    return tr("Record don't exist. You can create NEW record.");
}

QString cRecordEditor::CreateQuestionText()
{
    return tr("Create this new record on the key?");
}

QString cRecordEditor::EditWarningText()
{
    return tr("Attention! After edition record, count of measured moments will be erased!");
}

QString cRecordEditor::DeleteWarningText()
{
    return tr("Attention! Current record will be deleted!");
}

QString cRecordEditor::DisabledTemplateToolTip()
{
    return tr("Current record consist not enabled template");
}

QString cRecordEditor::NotSavedText()
{
    return tr("Record is not saved! The record file cannot be written on PC.");
}

QString cRecordEditor::NotQueuedText()
{
    return tr("Record is saved on PC, but it cannot be sent to KEY!");
}

QString cRecordEditor::DeleteNotSentText()
{
    return tr("Record is not deleted! The request cannot be sent to KEY.");
}
