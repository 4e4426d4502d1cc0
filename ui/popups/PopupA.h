#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class cParameter;

// Numeric keypad editing one cParameter. OK delivers the entry to the parameter as a
// user edit (so it emits its change signal); a numeric entry outside the parameter's
// range is refused with an "out of [min..max]" text and the keypad stays open.
class PopupA : public QWidget
{
    Q_OBJECT
public:
    explicit PopupA(QWidget* aParent);

    // Loads the parameter: keys for its form, caption with range, current text selected.
    void Edit(cParameter* aParameter);
    cParameter* parameter() const { return iParameter; }

    QLineEdit* lineEdit() const { return iEdit; }
    QLabel* label() const { return iLabel; }
    QPushButton* digitButton(int aDigit) const { return iDigits[aDigit]; }
    QPushButton* dotButton() const { return iBtnDot; }
    QPushButton* okButton() const { return iBtnOK; }
    QPushButton* cancelButton() const { return iBtnCancel; }
    QPushButton* cleanButton() const { return iBtnClean; }
    QPushButton* delButton() const { return iBtnDel; }

public slots:
    void pbOK_clicked();
    void pb0_clicked();
    void pb1_clicked();
    void pb2_clicked();
    void pb3_clicked();
    void pb4_clicked();
    void pb5_clicked();
    void pb6_clicked();
    void pb7_clicked();
    void pb8_clicked();
    void pb9_clicked();
    void pbDot_clicked();
    void pbCancel_clicked();
    void pbClean_clicked();
    void pbDel_clicked();

private:
    void Digit(int aDigit);
    void ShowLabel(const QString& aText);
    QPushButton* MakeKey(const QString& aText, const QString& aStyle);

    QGridLayout* gridLayout_2 = nullptr;
    QVBoxLayout* vlInfo = nullptr;
    QLineEdit* iEdit = nullptr;
    QLabel* iLabel = nullptr;
    QPushButton* iDigits[10] = {};
    QPushButton* iBtnDot = nullptr;
    QPushButton* iBtnCancel = nullptr;
    QPushButton* iBtnClean = nullptr;
    QPushButton* iBtnOK = nullptr;
    QPushButton* iBtnDel = nullptr;
    QPointer<cParameter> iParameter;
};
