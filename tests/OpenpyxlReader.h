#pragma once
// Reads cells of a workbook with an independent reader: openpyxl (Debian's
// python3-openpyxl) run by python3. Tests compare what it finds with what they wrote.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace OpenpyxlReader {

// Prints {"sheets": [...], "cells": {"B3": {"type", "value", "bold", "format"}}}.
// The sheet is a name, or "#n" for the n-th worksheet.
inline const char* Script()
{
    return R"(
import json, sys
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = sys.argv[2]
ws = book.worksheets[int(sheet[1:]) - 1] if sheet.startswith('#') else book[sheet]
cells = {}
for ref in sys.argv[3:]:
    cell = ws[ref]
    value = cell.value
    kind = ('none' if value is None else 'bool' if isinstance(value, bool)
            else 'number' if isinstance(value, (int, float)) else 'text')
    cells[ref] = {'type': kind, 'value': value if kind != 'none' else '', 'bold': bool(cell.font.b),
                  'format': cell.number_format}
print(json.dumps({'sheets': book.sheetnames, 'cells': cells}))
)";
}

// A python3 that can import openpyxl: Debian's first (a python3 earlier on the path may
// be another installation without it); empty when there is none.
inline QString Python()
{
    QStringList candidates = {QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates.append(onPath);
    for (const QString& python : candidates) {
        if (!QFile::exists(python))
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return QString();
}

// The cells, or an empty object with aError set when the reader failed.
inline QJsonObject Read(const QString& aPython, const QString& aPath, const QString& aSheet, const QStringList& aCells,
                        QString& aError)
{
    QProcess process;
    process.start(aPython, QStringList{QStringLiteral("-c"), QLatin1String(Script()), aPath, aSheet} + aCells);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        aError = QString::fromUtf8(process.readAllStandardError());
        return QJsonObject();
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// One line per cell: "B4 n FFFF0000 FFC8C8C8" (reference, openpyxl's data type, text
// colour and solid background as ARGB, "None" where the cell has none of its own),
// then "dimension <ref>" as the sheet part declares it and "computed <ref>" as the
// cells span it.
inline QStringList Looks(const QString& aPython, const QString& aPath, const QString& aSheet, const QStringList& aCells,
                         QString& aError)
{
    const char* script = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = sys.argv[2]
ws = book.worksheets[int(sheet[1:]) - 1] if sheet.startswith('#') else book[sheet]
for ref in sys.argv[3:]:
    c = ws[ref]
    print(ref, c.data_type, c.font.color.rgb if c.font.color is not None else None,
          c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else None)
print('dimension', openpyxl.load_workbook(sys.argv[1], read_only=True)[ws.title].calculate_dimension())
print('computed', ws.calculate_dimension())
)";
    QProcess process;
    process.start(aPython, QStringList{QStringLiteral("-c"), QLatin1String(script), aPath, aSheet} + aCells);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        aError = QString::fromUtf8(process.readAllStandardError());
        return QStringList();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace OpenpyxlReader
