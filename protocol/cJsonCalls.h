#pragma once

#include "protocol/cJsonReply.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

class cJsonLink;

// The JSON function calls between the application and the key: requests go out through
// the links' transmit queues, received objects are dispatched by `function_name` to the
// handlers that the owning services registered (supervision, configuration pages,
// calibration, file exchange...), and every recognised reply releases the queue that
// waited for it.
class cJsonCalls : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const cJsonReply& aReply)>;

    static constexpr quint32 NO_REPLY = 1;           // noReply of PageDelete and WiFiIAmHere
    static constexpr quint8 REQUEST_ATTEMPTS = 8;    // SendPacket cuts this to 3 on the serial link
    static constexpr quint8 KEY_REQUEST_ATTEMPTS = 3;

    // aLink must outlive this object.
    explicit cJsonCalls(cJsonLink* aLink, QObject* aParent = nullptr);

    // Sends a request (a cJsonRequests text, with or without its zero byte) on the active
    // interface: the serial link, or the selected Wi-Fi key. False when nothing was handed
    // to the link (refused or empty request, no interface).
    bool SendJsonRequest(const QByteArray& aRequest, quint32 aNoReply = 0);
    // Sends a request to the Wi-Fi key named aMac (and to the serial link when USB is active).
    bool SendJsonRequestToKey(const QString& aMac, const QByteArray& aRequest, quint32 aNoReply);

    // One received JSON packet: its data from the third byte on, the link it came from and
    // the sender (Wi-Fi only).
    void DispatchJsonReply(const QByteArray& aText, const QString& aLinkName, const QHostAddress& aSenderAddress,
                           quint16 aSenderPort);

    // Releases the queue that serves aLinkName, when it awaits this reply; a known Wi-Fi
    // key's liveness is reset. True when a queue was released.
    bool AcknowledgeReply(const QString& aLinkName);

    // Registers a handler for one function name of the key; handlers run in registration
    // order, after the reply has been acknowledged. A handler with a context is dropped
    // when the context is destroyed. False for a name the key does not send.
    bool AddHandler(const QString& aFunctionName, QObject* aContext, Handler aHandler);

    static bool IsKnownFunction(const QString& aFunctionName);
    // Empty or "USB": the serial link.
    static bool IsSerialLinkName(const QString& aLinkName);

private:
    struct Registration
    {
        QPointer<QObject> context;
        bool hasContext = false;
        Handler handler;
    };

    QByteArray RequestData(const QByteArray& aRequest) const;
    void CallHandlers(const cJsonReply& aReply);

    cJsonLink* iLink;
    QHash<QString, QVector<Registration>> iHandlers;
};
