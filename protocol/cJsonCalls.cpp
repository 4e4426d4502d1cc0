/*
 * Sends JSON request texts to the key and routes each received JSON object to the handlers
 * registered for its function name. An outgoing text is cut at its first zero byte, checked
 * against the length limit and handed to cJsonLink with one zero byte appended. A received text
 * becomes a cJsonReply and is filtered by the link and sender it came from. It is then
 * acknowledged to the waiting transmit queue, before its handlers and the table's log line run.
 * The function-name table is both the set AddHandler accepts and the set whose replies release a
 * queue.
 */
#include "protocol/cJsonCalls.h"

#include "app/cGlobalData.h"
#include "link/Packet.h"
#include "protocol/JsonFunction.h"
#include "protocol/cJsonLink.h"
#include "protocol/cJsonRequests.h"
#include "link/cSecretMask.h"
#include "protocol/cReplyQueue.h"

#include <QDebug>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString USB_LINK_NAME = QStringLiteral("USB");

using LogLine = void (*)(const QJsonObject& aObject);

// Functions mapped here stay known, so they are still acknowledged and dispatched; only the extra
// log line after the handlers is skipped.
void LogNothing(const QJsonObject&) {}

// Every object the key sends, with the log line written after its handlers ran.
const QHash<QString, LogLine>& KnownFunctions()
{
    using namespace JsonFunction;
    // Built once on first use as a function-local static; a name missing here is refused by
    // AddHandler, and its replies are never acknowledged or dispatched.
    static const QHash<QString, LogLine> table = {
        {FE_KeyName_Read,
         [](const QJsonObject& o) { qDebug() << "FE_KeyName_Read():" << o.value("KeyName").toString(); }},
        {FE_KeyName_Write, [](const QJsonObject&) { qDebug() << "FE_KeyName_Write()"; }},
        {FE_DeviceSetting_Read, [](const QJsonObject&) { qDebug() << "FE_DeviceSetting_Read()"; }},
        {FE_DeviceSetting_Write, [](const QJsonObject&) { qDebug() << "FE_DeviceSetting_Write()"; }},
        {FE_DateTime_Read, [](const QJsonObject&) { qDebug() << "FE_DateTime_Read()"; }},
        {FE_DateTime_Write, [](const QJsonObject&) { qDebug() << "FE_DateTime_Write()"; }},
        {FE_WiFiSettings_Read, [](const QJsonObject&) { qDebug() << "FE_WiFiSettings_Read()"; }},
        {FE_WiFiSettings_Write, [](const QJsonObject&) { qDebug() << "FE_WiFiSettings_Write()"; }},
        {FE_MenuLevel_Read, LogNothing},
        {FE_MenuLevel_Write, [](const QJsonObject&) { qDebug() << "FE_MenuLevel_Write()"; }},
        {FE_ProductNumber_Write, [](const QJsonObject&) { qDebug() << "FE_ProductNumber_Write()"; }},
        {FE_ProductNumber_Read, LogNothing},
        {FE_PageCurrent_Write,
         [](const QJsonObject& o) { qDebug() << "pagenumber" << o.value("pagenumber").toString(); }},
        {FE_PageCurrent_Read,
         [](const QJsonObject& o) {
             qDebug() << "FE_PageCurrent_Read() pagenumber" << o.value("pagenumber").toString();
         }},
        {FE_Page_Delete,
         [](const QJsonObject& o) { qDebug() << "FE_Page_Delete() pagenumber" << o.value("pagenumber").toString(); }},
        {FE_SettingsCalibrate_Read, LogNothing},
        {FE_SettingsCalibrate_Write, [](const QJsonObject&) { qDebug() << "FE_SettingsCalibrate_Write()"; }},
        {FE_JsonNotification_Status, LogNothing},
        {FE_FileSystem_Status, LogNothing},
        {FE_WiFi_I_Am_Here, LogNothing},
        {FE_TestConnection_All, [](const QJsonObject&) { qDebug() << "FE_TestConnection_All()"; }},
        {FE_Reboot_Write, [](const QJsonObject&) { qDebug() << "FE_Reboot_Write()"; }},
    };
    return table;
}

} // namespace

cJsonCalls::cJsonCalls(cJsonLink* aLink, QObject* aParent)
    : QObject(aParent)
    , iLink(aLink)
{
    Q_ASSERT(iLink);
}

bool cJsonCalls::IsKnownFunction(const QString& aFunctionName)
{
    return KnownFunctions().contains(aFunctionName);
}

bool cJsonCalls::IsSerialLinkName(const QString& aLinkName)
{
    return aLinkName.isEmpty() || aLinkName == USB_LINK_NAME;
}

QByteArray cJsonCalls::RequestData(const QByteArray& aRequest) const
{
    // The text runs up to its first zero byte; the packet carries it and one zero byte.
    const int zero = aRequest.indexOf('\0');
    // Example: a request abc, a zero byte, then xyz keeps only abc; with no zero byte the whole
    // array is the text.
    const QByteArray text = zero < 0 ? aRequest : aRequest.left(zero);
    if (text.isEmpty())
        return QByteArray();   // a request its builder refused
    // The limit counts the text without its zero byte, so the packet data may be TEXT_LIMIT plus
    // one bytes.
    if (text.size() > cJsonRequests::TEXT_LIMIT) {
        qDebug() << "*** ERROR JSON REQUEST TOO LONG ***" << "length" << text.size() << "limit"
                 << cJsonRequests::TEXT_LIMIT;
        return QByteArray();
    }
    return text + '\0';
}

bool cJsonCalls::SendJsonRequest(const QByteArray& aRequest, quint32 aNoReply)
{
    const QByteArray data = RequestData(aRequest);
    if (data.isEmpty())
        return false;
    return iLink->SendPacket(iLink->ActiveInterface(), Packet::TYPE_JSON, Packet::SECOND_BYTE_JSON, data,
                             REQUEST_ATTEMPTS, aNoReply);
}

bool cJsonCalls::SendJsonRequestToKey(const QString& aMac, const QByteArray& aRequest, quint32 aNoReply)
{
    const QByteArray data = RequestData(aRequest);
    const quint8 mask = iLink->ActiveInterface();
    // The active interface code doubles as the mask: 1 sends to the serial link, 2 to the named
    // Wi-Fi key, and 0 sends nothing and returns false.
    if (data.isEmpty() || mask == cGlobalData::INTERFACE_NONE)
        return false;
    return iLink->SendPacketToKey(aMac, mask, Packet::TYPE_JSON, Packet::SECOND_BYTE_JSON, data,
                                  KEY_REQUEST_ATTEMPTS, aNoReply);
}

void cJsonCalls::DispatchJsonReply(const QByteArray& aText, const QString& aLinkName,
                                   const QHostAddress& aSenderAddress, quint16 aSenderPort)
{
    const int zero = aText.indexOf('\0');
    cJsonReply reply;
    reply.text = zero < 0 ? aText : aText.left(zero);
    // Unparsable text gives an empty object and an empty function name, which is not in the table,
    // so such a reply is never acknowledged or handed to handlers.
    reply.object = QJsonDocument::fromJson(reply.text).object();   // unparsable: empty object
    reply.functionName = reply.object.value(JsonFunction::MEMBER).toString();
    reply.linkName = aLinkName;
    reply.senderAddress = aSenderAddress;
    reply.senderPort = aSenderPort;

    const bool isAnnouncement = reply.functionName == JsonFunction::FE_WiFi_I_Am_Here;
    const bool isStatus = reply.functionName == JsonFunction::FE_JsonNotification_Status;
    // False only for a status object from a Wi-Fi key other than the selected one: it is
    // acknowledged but reaches no handler and no log line of the table.
    bool show = true;
    if (IsSerialLinkName(aLinkName)) {
        // A datagram from an address that is not in the key table also arrives with an empty
        // link name; it must not pass for the serial key. Only an announcement is taken from it.
        if (!aSenderAddress.isNull() && !isAnnouncement) {
            qDebug().noquote() << "JSON RX dropped, unregistered sender:" << aSenderAddress.toString()
                               << aSenderPort << cSecretMask::MaskSecrets(reply.text);
            return;
        }
    } else if (!iLink->IsSelectedKey(aLinkName)) {
        // Another Wi-Fi key than the one the user works with: its status keeps it alive,
        // nothing else from it counts.
        if (!isAnnouncement && !isStatus)
            return;
        show = !isStatus;
    }

    // Reached by every object that passed the sender filter, known or not; credentials are masked
    // before the text is logged.
    qDebug().noquote() << "JSON RX:" << cSecretMask::MaskSecrets(reply.text);

    if (isAnnouncement) {
        // Announcements are never acknowledged and skip the table's log line; their handlers run
        // only while the active interface is not USB.
        if (iLink->ActiveInterface() != cGlobalData::INTERFACE_USB)
            CallHandlers(reply);
        return;
    }
    const auto known = KnownFunctions().constFind(reply.functionName);
    if (known == KnownFunctions().constEnd())
        return;
    // Acknowledged before any handler runs, so a handler that sends a new request finds the queue
    // already released.
    AcknowledgeReply(aLinkName);
    if (!show)
        return;
    CallHandlers(reply);
    (*known)(reply.object);
}

bool cJsonCalls::AcknowledgeReply(const QString& aLinkName)
{
    const bool serial = IsSerialLinkName(aLinkName);
    cReplyQueue* queue = nullptr;
    if (serial) {
        queue = iLink->SerialQueue();
    } else {
        // A known Wi-Fi key's liveness is reset by any recognised reply, even one its queue does
        // not await.
        queue = iLink->KeyQueue(aLinkName);
        if (queue)
            queue->ResetLiveness();
    }
    if (!queue)
        return false;
    const QString awaited = queue->AwaitedLinkName();
    // A queue that awaits nothing is left alone: a release now would let its next packet
    // go out without waiting for its reply. A late reply from another key releases nothing.
    if (awaited.isEmpty() || (!serial && awaited != aLinkName))
        return false;
    queue->Acknowledge();
    return true;
}

// Refuses names outside the function table and empty handlers. The same handler may be added twice
// and then runs twice per reply.
bool cJsonCalls::AddHandler(const QString& aFunctionName, QObject* aContext, Handler aHandler)
{
    if (!IsKnownFunction(aFunctionName) || !aHandler) {
        qDebug() << "*** ERROR JSON HANDLER ***" << aFunctionName;
        return false;
    }
    Registration registration;
    registration.context = aContext;
    // Recorded apart from the QPointer, which alone cannot tell a handler registered without a
    // context from one whose context was destroyed.
    registration.hasContext = aContext != nullptr;
    registration.handler = std::move(aHandler);
    iHandlers[aFunctionName].append(std::move(registration));
    return true;
}

void cJsonCalls::CallHandlers(const cJsonReply& aReply)
{
    auto found = iHandlers.find(aReply.functionName);
    if (found == iHandlers.end())
        return;
    // Drop the handlers whose context is gone, then call a copy: a handler may register more.
    auto& registrations = *found;
    // Only handlers whose context once existed and is now gone are removed; those registered with
    // a null context stay for good.
    registrations.erase(std::remove_if(registrations.begin(), registrations.end(),
                                       [](const Registration& r) { return r.hasContext && !r.context; }),
                        registrations.end());
    // The copy keeps the loop valid when a handler adds registrations; those added now run from
    // the next reply on.
    const QVector<Registration> current = registrations;
    for (const Registration& registration : current) {
        if (registration.hasContext && !registration.context)
            continue;   // destroyed by an earlier handler
        registration.handler(aReply);
    }
}
