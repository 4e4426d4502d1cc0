#pragma once
// The product number of the record on the measurement page. A button shows the current
// product number; pressing it opens the input frame (object name frSerialProductNumber)
// with that number to edit. OK keeps the number and writes it to the key for the
// record the measurement page names; Cancel only closes the frame.

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class cKeyConfiguration;

class cProductNumberFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char* OBJECT_NAME = "frSerialProductNumber";

    struct Services
    {
        cKeyConfiguration* iConfiguration = nullptr;   // must outlive the frame
        // The text of the measurement page's record label: the record the number belongs to.
        std::function<QString()> iRecordLabel;
    };

    // The frame is created hidden. The current-number button is a child of aParent too
    // (the window places it); without a parent the frame owns it.
    explicit cProductNumberFrame(const Services& aServices, QWidget* aParent = nullptr);
    ~cProductNumberFrame() override;

    QPushButton* CurrentButton() const { return iBtnSerialProductNumberCurrent; }
    QLineEdit* InputField() const { return iEdtProductNumber; }
    QPushButton* OkButton() const { return iBtnSerialProductNumberOk; }
    QPushButton* CancelButton() const { return iBtnSerialProductNumberCancel; }

    // The number the key reports for the current record.
    void SetCurrent(const QString& aProductNumber);
    QString Current() const { return iCurrent; }

public slots:
    void iBtnSerialProductNumberCurrent_Click();
    void iBtnSerialProductNumberOk_Click();
    void iBtnSerialProductNumberCancel_Click();

private:
    Services iServices;
    QString iCurrent;
    QPointer<QPushButton> iBtnSerialProductNumberCurrent;
    QLineEdit* iEdtProductNumber = nullptr;
    QPushButton* iBtnSerialProductNumberOk = nullptr;
    QPushButton* iBtnSerialProductNumberCancel = nullptr;
};
