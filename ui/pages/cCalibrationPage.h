#pragma once
// The calibration page: a view of cCalibration. Every parameter of the key's calibration
// record with its caption, the key's balance resistor, the points combo box, the live
// values while the key is in its calibration state, and the two file buttons. A user
// edit goes to cCalibration, which checks it and writes the calibration to the key; a
// refused edit is put back and the reason shown in the warning box.
//
// Groups (object names, unlocked by the user level): frMoment (nominal and extra
// moment, points), frSettingsCalibrateRight (the ADC readings), frAmplifier,
// frAngleCorrection, frSettingsHead, frCalFiles (the file buttons); frLiveValues is
// always shown.

#include "maintenance/CalibrationField.h"
#include "maintenance/cCalibrationReplies.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class cCalibration;
class cFileChooser;
class cParameter;
class cPopupHost;

class cCalibrationPage : public QWidget
{
    Q_OBJECT
public:
    struct Services
    {
        cCalibration* iCalibration = nullptr;   // must outlive the page
        cPopupHost* iPopups = nullptr;          // must outlive the page
        // Whether the access code now typed lets values that fail their checks be written.
        std::function<bool()> iIsOverride;
        // The key's firmware version and serial number name the saved calibration file.
        cCalibrationReplies::KeyFactsFunction iKeyFacts;
    };

    explicit cCalibrationPage(const Services& aServices, QWidget* aParent = nullptr);
    ~cCalibrationPage() override;

    void SetFileChooser(std::unique_ptr<cFileChooser> aChooser);

    // The widget of a field (BalanceResistor included); null for Points.
    cParameter* Parameter(eCalibrationField aField) const;
    QComboBox* PointsCombo() const { return iCmbPoints; }
    QPushButton* SaveToPcButton() const { return iBtnCalWrite; }
    QPushButton* LoadFromPcButton() const { return iBtnCalRead; }
    QLabel* LiveMomentLabel() const { return iLblLiveMoment; }
    QLabel* LiveAdcLabel() const { return iLblLiveAdc; }
    QLabel* LivePercentLabel() const { return iLblLivePercent; }

signals:
    // The window title that the key's calibration gives (cCalibration::TitleText).
    void titleChanged(const QString& aTitle);
    // The user changed the balance resistor here and the change was accepted: it is a
    // device setting, written to the key with the device settings.
    void balanceResistorEdited(int aValue);

public slots:
    // Every parameter's change signal: checks the edit of the sending parameter and writes.
    void iCalibrateNmChanged();
    void iCmbPoints_Changed(int aIndex);
    // "Save calibrate settings to file on PC"
    void iBtnCalWrite_Click();
    // "Get calibrate settings from file on PC and put to key"
    void iBtnCalRead_Click();
    // The key in its calibration state: moment, ADC reading and percent of full scale.
    void slot_LiveCalibrationValues(const QString& aMoment, const QString& aAdc, const QString& aPercent);
    // The key's balance resistor as its device settings report it.
    void SetBalanceResistor(int aValue);
    // A new connection: the combo box's scheme is applied to the page again.
    void ReapplyPointsScheme();

private slots:
    void slot_RecordChanged();
    void slot_SchemeChanged(int aScheme);
    void slot_EditRefused(eCalibrationField aField, int aCode);
    void slot_Warning(const QString& aTitle, const QString& aText);
    void slot_RedMessage(const QString& aText);
    void slot_FileSaved(const QString& aPath);
    void slot_FileNotSaved(const QString& aPath);

private:
    QFrame* AddGroup(const char* aObjectName);
    void AddParameter(QFrame* aGroup, eCalibrationField aField, const QString& aStyle);
    bool IsOverride() const;
    // The answers to the question about a calibration file that lacks some members.
    static void PartialFileConfirmed(QWidget* aWindow, void* aPage);
    static void PartialFileRefused(QWidget* aWindow, void* aPage);
    void ShowRecordValue(eCalibrationField aField);

    Services iServices;
    std::unique_ptr<cFileChooser> iChooser;
    std::unique_ptr<cParameter> iQuestionCarrier;
    std::map<eCalibrationField, cParameter*> iParameters;
    QHash<QObject*, eCalibrationField> iFieldOf;
    QComboBox* iCmbPoints = nullptr;
    QPushButton* iBtnCalWrite = nullptr;
    QPushButton* iBtnCalRead = nullptr;
    QLabel* iLblLiveMoment = nullptr;
    QLabel* iLblLiveAdc = nullptr;
    QLabel* iLblLivePercent = nullptr;
    int iBalanceResistor = 0;
    // The user asked for the calibration file: the reply's file is reported.
    bool iSaveRequested = false;
};
