#pragma once
// One round of file exchange with keysim, shared by the tests of both links: list the
// key's directories, read every file and compare it with keysim's root, then write files
// of the sizes that matter and compare the root with what was written. Uses QtTest's
// checks; the caller stops when QTest::currentTestFailed().

#include "keysim/cKeyContent.h"
#include "records/cTemplateList.h"
#include "tests/support/cKeyFileClient.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace KeyFileExchange {

inline QByteArray DiskBytes(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

inline void Check(cKeyFileClient& aFiles, const QString& aRoot)
{
    QStringList files, directories;
    QVERIFY(aFiles.List("/", &files, &directories));
    QCOMPARE(directories, QStringList({"dbsett", "log", "templates"}));
    QVERIFY(files.isEmpty());

    for (const QString& directory : directories) {
        QVERIFY(aFiles.List("/" + directory, &files));
        QCOMPARE(files, QDir(aRoot + "/" + directory).entryList(QDir::Files, QDir::Name));
        QVERIFY(!files.isEmpty());
        for (const QString& file : qAsConst(files)) {
            QByteArray bytes;
            QVERIFY2(aFiles.Read("/" + directory + "/" + file, &bytes), qPrintable(file));
            QCOMPARE(bytes, DiskBytes(aRoot + "/" + directory + "/" + file));
        }
    }

    QString record;
    QByteArray recordBytes;
    cKeyContent::Record(40, &record, &recordBytes);
    cTemplateList wheels = cKeyContent::Wheels();
    wheels.Entry(20).SetText(0, QStringLiteral("Wheel written by the PC"));
    wheels.Entry(20).SetEnabled(true);
    const QList<QPair<QString, QByteArray>> writes = {
        {"/dbsett/" + record, recordBytes},
        {"/templates/WheelTypes", wheels.FileBytes()},
        {"/log/block.bin", QByteArray(1024, '\x01')},
        {"/log/empty.txt", QByteArray()},
    };
    for (const auto& write : writes) {
        QVERIFY2(aFiles.Write(write.first, write.second), qPrintable(write.first));
        QCOMPARE(DiskBytes(aRoot + write.first), write.second);
        QByteArray back;
        QVERIFY(aFiles.Read(write.first, &back));
        QCOMPARE(back, write.second);
    }
    QVERIFY(aFiles.List("/dbsett", &files));
    QVERIFY(files.contains(record));
}

} // namespace KeyFileExchange
