#pragma once
// The record page's work without its widgets. A record is shown by its name from the PC
// mirror of the key's "dbsett" directory; a record that is absent is shown with the
// defaults of the chosen assembly unit. Three actions change the key's records: create
// (absent records), edit and delete (existing ones). Each is started, then confirmed or
// cancelled. A created or edited record is written into the mirror and queued for upload
// to the key; a deleted one is removed by FE_Page_Delete, and the key's notification
// then brings the mirror up to date.
//
// While an action waits for its confirmation the page is locked: the other actions, the
// choosers and the page navigation stay disabled, so the record confirmed is always the
// record on show. Showing a record ends a waiting action.

#include "records/RecordParameter.h"
#include "records/cRecordFile.h"

#include <QCoreApplication>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class TemplateEntry;
class cTemplates;

class cRecordEditor
{
    Q_DECLARE_TR_FUNCTIONS(cRecordEditor)
public:
    // Writes a PC file into a key directory (the file exchange's PutToKey).
    using PutToKeyFunction =
        std::function<bool(const QString& aDirectory, const QString& aPcFilePath, bool aRemember)>;
    // Sends a JSON request to the key (SendJsonRequest); false when nothing was sent.
    using SendRequestFunction = std::function<bool(const QByteArray& aRequest, quint32 aNoReply)>;

    enum class eAction { Create, Edit, Delete };
    static constexpr std::array<eAction, 3> ACTIONS = {eAction::Create, eAction::Edit, eAction::Delete};

    // Which record: the four choices it is named after.
    struct Identity
    {
        int iOperator = 0;
        int iWheel = 0;
        QString iOperationNumber;
        int iAssembly = 0;

        // "%02X%02X%s%02X": the record file name.
        QString Name() const;
        static Identity FromHeader(const RecordHeader& aHeader);
    };

    // The parameter group: the algorithm and the nine numbers of a record.
    struct Values
    {
        int iAlgorithm = 0;
        std::array<double, RECORD_PARAMETERS.size()> iParameters{};

        double Parameter(eRecordParameter aParameter) const;
        void SetParameter(eRecordParameter aParameter, double aValue);
        static Values FromHeader(const RecordHeader& aHeader);
        // The defaults an assembly unit gives a new record. An algorithm code without a
        // name is no algorithm the page can offer: it becomes code 0.
        static Values FromAssembly(const TemplateEntry& aEntry);
    };

    // What Show found.
    struct Shown
    {
        QString iName;
        bool iExists = false;
        cRecordFile iRecord;        // as read, when it exists
        Identity iIdentity;         // of the record read, or the choices for an absent one
        Values iValues;             // from the header, or the assembly unit's defaults
    };

    // aTemplates must outlive the editor.
    cRecordEditor(const cTemplates& aTemplates, PutToKeyFunction aPutToKey, SendRequestFunction aSendRequest);

    // Reads record aName from the mirror. aChosen are the page's current choices: an
    // absent record is shown with the defaults of their assembly unit, and is the record
    // that create then writes. Ends any waiting action.
    Shown Show(const QString& aName, const Identity& aChosen);

    // Starts the confirmation of an action; false (nothing changes) when the action is not
    // enabled or another one waits.
    bool Start(eAction aAction);
    // Carries out a waiting action. Create and edit write the record on show with
    // aValues (no measured entries) into the mirror and queue it for upload; delete asks
    // the key to delete it. False when the action did not wait or could not be carried
    // out (the status says why).
    bool Confirm(eAction aAction, const Values& aValues);
    // Abandons a waiting action.
    void Cancel(eAction aAction);

    // The header of a new or edited record: no product number, no measured entries.
    static RecordHeader BuildHeader(const Identity& aIdentity, const Values& aValues);

    const QString& Name() const { return iName; }
    const Identity& ShownIdentity() const { return iIdentity; }
    bool Exists() const { return iExists; }
    bool IsEnabled(eAction aAction) const { return iEnabled[Slot(aAction)]; }
    bool IsConfirming(eAction aAction) const { return iWaiting && *iWaiting == aAction; }
    bool IsLocked() const { return iWaiting.has_value(); }
    const QString& Status() const { return iStatus; }

    static QString ExistsText();
    static QString AbsentText();
    // The question answered by the confirm and cancel buttons of "Create new".
    static QString CreateQuestionText();
    static QString EditWarningText();
    static QString DeleteWarningText();
    static QString DisabledTemplateToolTip();
    static QString NotSavedText();
    static QString NotQueuedText();
    static QString DeleteNotSentText();

private:
    static std::size_t Slot(eAction aAction) { return std::size_t(aAction); }
    // The idle buttons a record allows: create for an absent one, edit and delete for an
    // existing one.
    void SetIdle(bool aExists);
    // Writes the record on show and queues it; the status tells a failure.
    bool Save(const Values& aValues);

    const cTemplates& iTemplates;
    PutToKeyFunction iPutToKey;
    SendRequestFunction iSendRequest;

    QString iName;
    Identity iIdentity;
    bool iExists = false;
    std::array<bool, ACTIONS.size()> iEnabled{};
    std::optional<eAction> iWaiting;
    QString iStatus;
};
