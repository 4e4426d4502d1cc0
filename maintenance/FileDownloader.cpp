/*
 * Starts one GET in the constructor and reports its end through fileDownloaded, which the
 * manager's finished signal calls. downloadProgress watches the running reply and aborts it once
 * the bytes received or the announced size pass the limit. The abort then ends in fileDownloaded
 * as a failure, so each download ends with both downloaded signals, carrying either the body or an
 * empty array.
 */
#include "maintenance/FileDownloader.h"

#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>

FileDownloader::FileDownloader(const QUrl& aUrl, QObject* aParent, qint64 aSizeLimit)
    : QObject(aParent)
    , iManager(this)
    , iSizeLimit(aSizeLimit)
{
    connect(&iManager, &QNetworkAccessManager::finished, this, &FileDownloader::fileDownloaded);
    QNetworkRequest request(aUrl);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(TRANSFER_TIMEOUT_MS);
    QNetworkReply* reply = iManager.get(request);
    connect(reply, &QNetworkReply::downloadProgress, this, &FileDownloader::downloadProgress);
}

void FileDownloader::downloadProgress(qint64 aReceived, qint64 aTotal)
{
    // Qt reports aTotal as -1 when the size is not known, so then only the bytes received so far
    // can trip the limit.
    if (aReceived > iSizeLimit || aTotal > iSizeLimit) {
        if (auto* reply = qobject_cast<QNetworkReply*>(sender())) {
            qDebug() << "Download refused, larger than" << iSizeLimit << "bytes:" << reply->url().toString();
            reply->abort();   // finishes with OperationCanceledError
        }
    }
}

void FileDownloader::fileDownloaded(QNetworkReply* pReply)
{
    const int status = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool httpOk = status == 0 || (status >= 200 && status < 300);   // 0: not HTTP
    if (pReply->error() == QNetworkReply::NoError && httpOk) {
        iDownloadedData = pReply->readAll();
    } else {
        qDebug() << "Download failed:" << pReply->url().toString() << pReply->errorString() << status;
        iDownloadedData.clear();
    }
    // deleteLater is used because the reply is still being delivered through the finished signal.
    pReply->deleteLater();
    emit downloaded(iDownloadedData);
    emit downloaded();
}
