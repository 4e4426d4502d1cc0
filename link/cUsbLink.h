#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSerialPort>
#include <QStringList>
#include <QVector>

class ComSlip;

// The USB transport without its window work: finding the key's serial port, opening it
// with the fixed settings, creating and deleting the serial link object, and deciding
// which port errors end the link. Owns the one QSerialPort object for the whole run.
//
// Use from MainWindow:
//   connect(usb, &cUsbLink::errorOccurred, this, &MainWindow::Com_handleError);
//   connect(usb, &cUsbLink::slipCreated, ...)   // connect rx_data, keep the pointer
//   Com_handleError: if (usb->HandleError(e)) Com_closeSerialPort();
//   TmrCheckSerialPorts: if (!usb->Connect()) { if (usb->ShouldRetryAtOnce()) check again
//                        at once; else ShowConnectScreen(); }
class cUsbLink : public QObject
{
    Q_OBJECT
public:
    static constexpr qint32 BAUD_RATE = 115200;
    // First four characters of a key's USB serial number.
    static inline const QString KEY_SERIAL_PREFIX = QStringLiteral("2907");
    // A listed port that fails to open is retried at once this many times, then the
    // caller falls back to its 3-second poll.
    static constexpr int MAX_IMMEDIATE_RETRIES = 3;

    // One enumerated serial port, as the search sees it.
    struct PortEntry
    {
        QString portName;
        QString serialNumber;
        QString systemLocation;
    };

    explicit cUsbLink(QObject* aParent = nullptr);
    ~cUsbLink() override;                // closes the link, deletes the port

    QSerialPort* Port() const { return iPort; }
    ComSlip* Slip() const { return iSlip; }      // null while no USB key is connected

    // Ports taken for a key's port in addition to those recognised by serial number:
    // a path that exists, or a name the system lists.
    void SetExtraPorts(const QStringList& aPorts) { iExtraPorts = aPorts; }
    QStringList ExtraPorts() const { return iExtraPorts; }
    // "Settings" → "Link" → "SerialPorts" of settings.json; empty when absent.
    static QStringList ExtraPortsFromSettings(const QJsonObject& aSettingsJson);

    // The key's port name, or empty. The last match wins; extra ports come after the
    // enumerated ones.
    QString FindKeySerialPort() const;
    static QString ChooseKeyPort(const QVector<PortEntry>& aPorts, const QStringList& aExtraPorts);

    // Applies the port settings and opens read-write; logs "COM Opened!"/"COM Open error"
    // directly followed by the name.
    bool OpenPort(const QString& aCOM);
    // Find, open, create the serial link and attach the port; emits slipCreated on
    // success. Logs "USB port not found" when there is no key port.
    bool Connect();
    // After a failed Connect: whether to try again at once (true at most
    // MAX_IMMEDIATE_RETRIES times in a row after failed opens; then false once, and the
    // count starts over).
    bool ShouldRetryAtOnce();
    // Closes the port when open, logs "COM Disconnected", deletes the serial link.
    // Emits slipDeleted when there was one.
    void Close();

    // Logs "Com_handleError" and the code; returns true when the link must be closed
    // (resource error, or a read error with no data: the device hung up). Other errors
    // are cleared so that the port either works again or fails for real.
    bool HandleError(QSerialPort::SerialPortError aError);

signals:
    void errorOccurred(QSerialPort::SerialPortError aError);
    void slipCreated(ComSlip* aSlip);
    void slipDeleted();

private:
    QSerialPort* iPort;
    ComSlip* iSlip = nullptr;
    QStringList iExtraPorts;
    bool iLastFailureWasOpen = false;
    int iImmediateRetries = 0;
};
