#pragma once
// One HTTP(S) download: a GET of the URL given at construction, whose bytes arrive
// through downloaded(). A failed download (network error, an HTTP status other than
// 2xx, no data for TRANSFER_TIMEOUT_MS, more than the size limit) delivers an empty
// array. Redirects are not followed: the firmware server answers where it is asked.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

class QNetworkReply;

class FileDownloader : public QObject
{
    Q_OBJECT
public:
    static constexpr int TRANSFER_TIMEOUT_MS = 30000;
    static constexpr qint64 DEFAULT_SIZE_LIMIT = 16 * 1024 * 1024;

    FileDownloader(const QUrl& aUrl, QObject* aParent, qint64 aSizeLimit = DEFAULT_SIZE_LIMIT);

    QByteArray downloadedData() const { return iDownloadedData; }

signals:
    void downloaded(const QByteArray& ba);
    void downloaded();

public slots:
    void fileDownloaded(QNetworkReply* pReply);

private slots:
    void downloadProgress(qint64 aReceived, qint64 aTotal);

private:
    QNetworkAccessManager iManager;
    QByteArray iDownloadedData;
    qint64 iSizeLimit;
};
