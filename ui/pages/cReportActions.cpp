/*
 * Drives the report exports of the results table. SaveReport writes a CSV file, with an optional
 * workbook copy. SavePdf reads each listed record's mirrored file and writes one PDF.
 * MakeRecordReport makes a spreadsheet report of one record, remembers its title, file name and
 * path, and asks whether to open it. Choosing a file name and opening a file go through iSaveName
 * and iOpenUrl, which the constructor sets to Qt's non-native save dialog and
 * QDesktopServices::openUrl. Failures go through ShowRed, which logs the text and, when a popup
 * host is given, shows it in red. The question and the saved notice are held by QPointer, so a
 * widget already deleted reads as null; the question is made on first need and reused while it
 * exists.
 */
#include "ui/pages/cReportActions.h"

#include "records/cDateTimeTexts.h"
#include "reports/cCsvReport.h"
#include "reports/cExcelCopy.h"
#include "reports/cExcelSettings.h"
#include "reports/cRecordPdf.h"
#include "reports/cResultsModel.h"
#include "ui/pages/cTimedMessage.h"
#include "ui/popups/PopupQ.h"
#include "ui/popups/cPopupHost.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMessageBox>
#include <QScreen>
#include <QUrl>

namespace {

QString AskSaveName(QWidget* aParent, const QString& aCaption, const QString& aProposed, const QString& aFilter)
{
    // DontUseNativeDialog makes Qt draw its own widget-based dialog instead of the platform's. No
    // selected-filter output is asked for.
    return QFileDialog::getSaveFileName(aParent, aCaption, aProposed, aFilter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

} // namespace

cReportActions::cReportActions(const Services& aServices, QObject* aParent)
    : QObject(aParent)
    , iServices(aServices)
    , iSaveName(AskSaveName)
    , iOpenUrl([](const QUrl& aUrl) { return QDesktopServices::openUrl(aUrl); })
{
    // Q_ASSERT only acts in debug builds. Every report dereferences iResults without a further
    // check.
    Q_ASSERT(iServices.iResults);
}

// The question is parented to the window, not to these actions, so nothing else ties its lifetime
// to them. If it is already gone, the QPointer reads null and deleting null does nothing.
cReportActions::~cReportActions()
{
    // The question's action points at these actions: it must not outlive them.
    delete iQuestion.data();
}

void cReportActions::SetSaveNameFunction(SaveNameFunction aFunction)
{
    iSaveName = std::move(aFunction);
}

void cReportActions::SetOpenUrlFunction(OpenUrlFunction aFunction)
{
    iOpenUrl = std::move(aFunction);
}

void cReportActions::ShowRed(const QString& aText)
{
    qDebug().noquote() << "Report:" << aText;
    if (iServices.iPopups)
        iServices.iPopups->ShowMessage(aText, QStringLiteral("red"));
}

QString cReportActions::SaveReport()
{
    const cDateTimeTexts now = cDateTimeTexts::Now();
    // The proposed name is built from the current time stamp. The CSV path comes from FileName
    // applied to the chosen name, while the workbook copy is handed the chosen name as typed.
    const QString chosen = iSaveName(iServices.iWindow, cCsvReport::DialogCaption(),
                                     cCsvReport::ProposedName(now.iStamp), cCsvReport::DialogFilter());
    if (chosen.isEmpty())
        return QString();

    const QString path = cCsvReport::FileName(chosen);
    const QString controller = iServices.iController ? iServices.iController() : QString();
    if (!cCsvReport::Write(path, *iServices.iResults, controller)) {
        // As when the dialog is cancelled, the user is not troubled; the log says why.
        qDebug().noquote() << "Report not written:" << path;
        return QString();
    }

    // With no settings function, an empty JSON object is parsed, so the workbook copy follows
    // whatever FromSettings makes of empty settings.
    const cExcelSettings excel =
        cExcelSettings::FromSettings(iServices.iSettingsJson ? iServices.iSettingsJson() : QJsonObject());
    if (excel.iEnable) {
        QString error;
        // The CSV file stands whatever becomes of the workbook; a workbook that cannot be
        // made is said so, and nothing of it is left half-written.
        if (!cExcelCopy::Fill(excel, *iServices.iResults, chosen, error))
            ShowRed(error);
    }

    // An earlier notice still on screen is closed first, so at most one "saved" notice shows at a
    // time.
    if (iSavedNotice)
        iSavedNotice->close();
    iSavedNotice = cTimedMessage::Show(cCsvReport::SavedTitle(), cCsvReport::SavedText(path),
                                       cCsvReport::SAVED_MESSAGE_MS, iServices.iWindow);
    return path;
}

QString cReportActions::SavePdf()
{
    // When iResults is not a cResultsModel the cast gives null, and the user sees the same "empty"
    // message as for a listing with no records.
    const auto* results = qobject_cast<const cResultsModel*>(iServices.iResults);
    if (!results || results->RecordNames().isEmpty()) {
        ShowRed(tr("Empty Report can't be save!"));
        return QString();
    }
    cRecordPdf::Input input;
    input.iNow = cDateTimeTexts::Now();
    const QString chosen = iSaveName(iServices.iWindow, tr("Save PDF Report"),
                                     cCsvReport::ProposedName(input.iNow.iStamp) + QLatin1String(cRecordPdf::EXTENSION),
                                     tr("PDF Report (*.pdf);;All Files (*)"));
    if (chosen.isEmpty())
        return QString();
    input.iKeyName = iServices.iKeyName ? iServices.iKeyName() : QString();
    input.iTexts = results->TemplateTexts();
    input.iUnits = results->Units();
    input.iNumbers = results->NumberText();
    input.iController = iServices.iController ? iServices.iController() : QString();
    // One unreadable record stops the whole PDF before anything is written. The red message names
    // that record.
    for (const QString& name : results->RecordNames()) {
        cRecordPdf::Record record;
        record.iName = name;
        if (!cRecordFile::Read(cRecordFile::MirrorPath(name), record.iFile)) {
            ShowRed(tr("The record %1 cannot be read.").arg(name));
            return QString();
        }
        input.iRecords.append(record);
    }
    const QString path = cRecordPdf::FileName(chosen);
    QString error;
    if (!cRecordPdf::Write(path, input, error)) {
        ShowRed(error);
        return QString();
    }
    if (iSavedNotice)
        iSavedNotice->close();
    iSavedNotice = cTimedMessage::Show(cCsvReport::SavedTitle(), tr("The PDF report was saved to %1").arg(path),
                                       cCsvReport::SAVED_MESSAGE_MS, iServices.iWindow);
    return path;
}

// aInput is taken by value so that a missing date and time can be filled in here without touching
// the caller's copy.
cRecordReport::Result cReportActions::MakeRecordReport(cRecordReportInput aInput)
{
    if (aInput.iNow.iStamp.isEmpty())
        aInput.iNow = cDateTimeTexts::Now();
    const cRecordReport::Result result = cRecordReport::Make(aInput);
    // On any outcome but Saved, the title, file name and path of the previous report stay
    // remembered.
    if (result.iOutcome != cRecordReport::eOutcome::Saved) {
        ShowRed(result.iMessage);
        return result;
    }
    // Only a report that exists is remembered: opening it again must find it.
    iLastTitle = result.iTitle;
    iLastFileName = result.iFileName;
    iLastPath = result.iPath;
    Ask(result.iMessage);
    return result;
}

QMessageBox* cReportActions::savedNotice() const
{
    return iSavedNotice;
}

PopupQ* cReportActions::question() const
{
    return iQuestion;
}

void cReportActions::Ask(const QString& aQuestion)
{
    // The popup is created once with "Open" and "Cancel" and reused. OpenConfirmed receives this
    // object back through the void* context.
    if (!iQuestion)
        iQuestion = new PopupQ(tr("Open"), tr("Cancel"), iServices.iWindow);
    iQuestion->ShowQuestion(aQuestion, &cReportActions::OpenConfirmed, nullptr, this);
    // The size is adjusted to the new question's text before centring, so the width and height
    // used below are current.
    iQuestion->adjustSize();
    // The window's screen is used when there is a window, otherwise the primary screen. For
    // example, an available area of 0,0,1920×1040 and a 400×200 question give a position of (760,
    // 420).
    QScreen* screen = iServices.iWindow ? iServices.iWindow->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        iQuestion->move(area.x() + (area.width() - iQuestion->width()) / 2,
                        area.y() + (area.height() - iQuestion->height()) / 2);
    }
    iQuestion->show();
    iQuestion->raise();
    iQuestion->activateWindow();
}

// The popup calls a plain function pointer, so this static trampoline turns the void* back into
// the actions object.
void cReportActions::OpenConfirmed(QWidget*, void* aActions)
{
    static_cast<cReportActions*>(aActions)->OpenLastReportPath();
}

bool cReportActions::OpenLastReportPath()
{
    if (iLastPath.isEmpty())
        return false;
    return Open(iLastPath);
}

// Unlike OpenLastReportPath, this always tries to open something: it uses the remembered file name
// even while that is empty.
bool cReportActions::OpenReport()
{
    qDebug().noquote() << cRecordReport::OPENING_LOG;
    return Open(cRecordReport::ReportPath(iLastFileName));
}

// Returns false only when iOpenUrl reports that nothing could be started.
bool cReportActions::Open(const QString& aPath)
{
    if (iOpenUrl(QUrl::fromLocalFile(aPath)))
        return true;
    // The report is there all the same: the user is told where.
    ShowRed(tr("No program could be started to open the report %1").arg(QDir::toNativeSeparators(aPath)));
    return false;
}
