#pragma once
// The report actions of the main screen: the CSV report of the results table (with its
// copy into a workbook when the settings ask for it), the spreadsheet report of the
// record on show, and opening that report again. The window's slots
// iBtnSaveReport_Click and iBtnOpenReport_Click call SaveReport and OpenReport; the
// memory page's report button calls MakeRecordReport.
//
// The file dialog and the desktop's URL opener are functions, so that a test can answer
// the one and watch the other.

#include "reports/cRecordReport.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QJsonObject;
class QMessageBox;
class QUrl;
class QWidget;
class PopupQ;
class cPopupHost;

class cReportActions : public QObject
{
    Q_OBJECT
public:
    // Asks for the name of a file to save: (parent, caption, proposed name, filter); an
    // empty name when cancelled.
    using SaveNameFunction =
        std::function<QString(QWidget* aParent, const QString& aCaption, const QString& aProposed, const QString& aFilter)>;
    // Asks the desktop to open a URL.
    using OpenUrlFunction = std::function<bool(const QUrl& aUrl)>;

    struct Services
    {
        const QAbstractItemModel* iResults = nullptr;   // the results table; required, outlives the actions
        std::function<QString()> iController;           // the controller field's text
        std::function<QJsonObject()> iSettingsJson;      // settings.json ("Settings" → "Excel")
        cPopupHost* iPopups = nullptr;                   // red messages; optional
        QWidget* iWindow = nullptr;                      // parent of the dialog, the question and the notice
        std::function<QString()> iKeyName;               // the key's name for the PDF report; optional
    };

    explicit cReportActions(const Services& aServices, QObject* aParent = nullptr);
    ~cReportActions() override;

    // Qt's own save dialog by default.
    void SetSaveNameFunction(SaveNameFunction aFunction);
    // QDesktopServices::openUrl by default.
    void SetOpenUrlFunction(OpenUrlFunction aFunction);

    // The CSV report: asks for a name, writes <name>.csv, fills <name>.xlsx when the
    // settings ask for it, and shows the "saved" notice for 5 s. Returns the CSV file
    // written; empty when the dialog was cancelled or the file could not be written.
    QString SaveReport();

    // The PDF report of the records listed in the results table: asks for a name,
    // writes <name>.pdf from the records' files in the PC mirror and shows the "saved"
    // notice. Returns the file written; empty when cancelled or failed (a red message
    // says why).
    QString SavePdf();

    // The spreadsheet report of one record. aInput's date and time are taken from the
    // clock when they are empty. A red message tells why no report was made; a report
    // made is remembered and the user asked whether to open it.
    cRecordReport::Result MakeRecordReport(cRecordReportInput aInput);

    // Opens the last spreadsheet report (the reports folder while there is none yet).
    bool OpenReport();
    // The question's "Open": opens the report just made, when there is one.
    bool OpenLastReportPath();

    QString LastReportTitle() const { return iLastTitle; }
    QString LastReportFileName() const { return iLastFileName; }
    QString LastReportPath() const { return iLastPath; }

    // The question asked after a spreadsheet report ("Open" / "Cancel").
    PopupQ* question() const;
    // The notice of the last CSV report while it is shown.
    QMessageBox* savedNotice() const;

private:
    static void OpenConfirmed(QWidget* aWindow, void* aActions);
    void ShowRed(const QString& aText);
    // Asks the desktop to open aPath; says so in red, with the path, when nothing starts.
    bool Open(const QString& aPath);
    void Ask(const QString& aQuestion);

    Services iServices;
    SaveNameFunction iSaveName;
    OpenUrlFunction iOpenUrl;
    QPointer<PopupQ> iQuestion;
    QPointer<QMessageBox> iSavedNotice;
    QString iLastTitle;
    QString iLastFileName;
    QString iLastPath;
};
