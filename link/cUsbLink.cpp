/*
 * Finds, opens and tears down the USB key's serial link. FindKeySerialPort lists the system's
 * ports and passes them, with the configured extra ports, to ChooseKeyPort. Connect opens the
 * chosen name through OpenPort, then creates a ComSlip attached to the single QSerialPort and
 * emits slipCreated. HandleError judges the port errors forwarded as errorOccurred and tells the
 * caller whether to Close. ShouldRetryAtOnce reads the failure state that Connect leaves behind,
 * so it means something only right after a failed Connect.
 */
#include "link/cUsbLink.h"

#include "link/ComSlip.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QSerialPortInfo>

namespace {

// settings.json: "Settings" → "Link" → "SerialPorts"
const QString SETTINGS_KEY = QStringLiteral("Settings");
const QString LINK_KEY = QStringLiteral("Link");
const QString SERIAL_PORTS_KEY = QStringLiteral("SerialPorts");

constexpr int SERIAL_PREFIX_LENGTH = 4;

} // namespace

cUsbLink::cUsbLink(QObject* aParent)
    : QObject(aParent)
    , iPort(new QSerialPort)
{
    // Registered so that ComSlip pointers can travel through queued signal connections such as
    // slipCreated.
    qRegisterMetaType<ComSlip*>("ComSlip*");
    connect(iPort, &QSerialPort::errorOccurred, this, &cUsbLink::errorOccurred);
}

cUsbLink::~cUsbLink()
{
    // The serial link is deleted while the port it was attached to still exists; unlike Close, no
    // slipDeleted is emitted here.
    delete iSlip;
    iSlip = nullptr;
    if (iPort->isOpen())
        iPort->close();
    delete iPort;
}

QStringList cUsbLink::ExtraPortsFromSettings(const QJsonObject& aSettingsJson)
{
    QStringList ports;
    const QJsonArray list =
        aSettingsJson.value(SETTINGS_KEY).toObject().value(LINK_KEY).toObject().value(SERIAL_PORTS_KEY).toArray();
    for (const QJsonValue& value : list) {
        const QString name = value.toString().trimmed();
        if (!name.isEmpty())
            ports.append(name);
    }
    return ports;
}

QString cUsbLink::ChooseKeyPort(const QVector<PortEntry>& aPorts, const QStringList& aExtraPorts)
{
    QString result;
    for (const PortEntry& entry : aPorts) {
        const QString serial = entry.serialNumber.isEmpty() ? tr("N/A") : entry.serialNumber;
        // An empty serial becomes the translated placeholder before the comparison. Of several
        // matches, the last in enumeration order is kept.
        if (serial.left(SERIAL_PREFIX_LENGTH) == KEY_SERIAL_PREFIX)
            result = entry.portName;
    }
    // Extras are checked after the enumerated ports, so any accepted extra replaces a
    // serial-number match. For example, with ttyUSB0 matched and an existing extra path
    // /dev/keyport, the result is /dev/keyport.
    for (const QString& extra : aExtraPorts) {
        bool listed = false;
        for (const PortEntry& entry : aPorts)
            listed = listed || entry.portName == extra || entry.systemLocation == extra;
        // A path counts only when it leads somewhere (a dangling link is no port).
        if (listed || (extra.contains('/') && QFileInfo::exists(extra)))
            result = extra;
    }
    return result;
}

QString cUsbLink::FindKeySerialPort() const
{
    QVector<PortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.serialNumber(), info.systemLocation()});
    return ChooseKeyPort(ports, iExtraPorts);
}

bool cUsbLink::OpenPort(const QString& aCOM)
{
    iPort->setPortName(aCOM);
    iPort->setBaudRate(BAUD_RATE, QSerialPort::AllDirections);
    iPort->setDataBits(QSerialPort::Data8);
    iPort->setParity(QSerialPort::NoParity);
    iPort->setStopBits(QSerialPort::OneStop);
    iPort->setFlowControl(QSerialPort::NoFlowControl);
    const bool opened = iPort->open(QIODevice::ReadWrite);
    qDebug().noquote() << (opened ? QStringLiteral("COM Opened!") : QStringLiteral("COM Open error")) + aCOM;
    return opened;
}

bool cUsbLink::Connect()
{
    // A live link is torn down first, so the old ComSlip is deleted and slipDeleted is emitted
    // before a new one appears.
    if (iSlip || iPort->isOpen())
        Close();
    iLastFailureWasOpen = false;
    const QString name = FindKeySerialPort();
    if (name.isEmpty()) {
        qDebug() << "USB port not found";
        return false;
    }
    iPort->clearError();
    if (!OpenPort(name)) {
        iLastFailureWasOpen = true;
        return false;
    }
    iImmediateRetries = 0;
    iSlip = new ComSlip;
    iSlip->AttachPort(iPort);
    emit slipCreated(iSlip);
    return true;
}

bool cUsbLink::ShouldRetryAtOnce()
{
    // With MAX_IMMEDIATE_RETRIES at 3, three failed opens in a row give true and the fourth gives
    // false and restarts the count. A port that was not found gives false at once.
    if (iLastFailureWasOpen && iImmediateRetries < MAX_IMMEDIATE_RETRIES) {
        ++iImmediateRetries;
        return true;
    }
    iImmediateRetries = 0;
    return false;
}

void cUsbLink::Close()
{
    if (iPort->isOpen())
        iPort->close();
    qDebug() << "COM Disconnected";
    if (iSlip) {
        delete iSlip;
        iSlip = nullptr;
        emit slipDeleted();
    }
}

bool cUsbLink::HandleError(QSerialPort::SerialPortError aError)
{
    qDebug() << "Com_handleError" << int(aError);
    if (aError == QSerialPort::NoError)
        return false;
    if (aError == QSerialPort::ResourceError)
        return true;
    if (aError == QSerialPort::ReadError && iPort->isOpen() && iPort->bytesAvailable() == 0) {
        // Reading gave nothing: the device hung up (on Linux a vanished port often reads
        // end-of-file and keeps reporting this error). Treat it as unplugged.
        qDebug() << "COM hung up";
        return true;
    }
    // Cleared, so that sending and reading go on; if the fault persists it is reported
    // again and, when it is the end of the device, ends the link as above.
    iPort->clearError();
    return false;
}
