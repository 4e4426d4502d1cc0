#pragma once
// The JSON copy of a template list that users keep and exchange on the PC: one object
// with the maker's header (company, web address, e-mail, device, customer, author,
// date) and the list's entries as an array in index order. Written in the JSON
// writer's indented form followed by one line feed; the import reads the entries back
// and ignores the header.

#include "records/cTemplateList.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

class cTemplateJson
{
    Q_DECLARE_TR_FUNCTIONS(cTemplateJson)
public:
    static constexpr const char* EXTENSION = ".json";

    // The header of every JSON copy.
    static constexpr const char* COMPANY = "Vorta Devices";
    static constexpr const char* WEB = "https://keydesk.org";
    static constexpr const char* EMAIL = "info@keydesk.org";
    static constexpr const char* DEVICE = "Key";
    static constexpr const char* CUSTOMER = "customer name";
    static constexpr const char* AUTHOR = "avtor name";

    // FioTypes.json, WheelTypes.json, UzelTypes.json.
    static QString FileName(eTemplateKind aKind);

    // The document of a list; aDate is the date text YYYY.MM.DD. Limits are written as
    // the shortest decimals that give back the stored single-precision values.
    static QJsonObject Document(const cTemplateList& aList, const QString& aDate);
    // The file's text: the indented document and one line feed.
    static QByteArray Text(const cTemplateList& aList, const QString& aDate);
    // Replaces the file at aPath with Text(); false when it cannot be written.
    static bool WriteFile(const QString& aPath, const cTemplateList& aList, const QString& aDate);

    // Fills the list from a document: element i fills entry i while i is below both the
    // array's size and the list's count; returns the number of entries filled. Texts are
    // taken as strings, IsEnable as an integer, the assembly numbers as doubles and the
    // algorithm as an integer code, 0 when absent (a code without a name leaves the
    // entry's algorithm; Import refuses such a document first).
    static int Apply(const QJsonObject& aDocument, cTemplateList& aList);
    // The first element that Apply would fill whose Algorithm is there but is no code of
    // 0 to 10 (not a whole number, or out of range): its position, with its value in
    // aValue; -1 when every one is sound or the list has no algorithm.
    static int BadAlgorithmElement(const QJsonObject& aDocument, const cTemplateList& aList, QJsonValue* aValue);

    enum class eImport {
        Imported,
        NotFound,       // no file of the list's JSON name in the folder
        NotOpened,      // the file could not be opened
        Invalid,        // not JSON, or not an object: the JSON parser has warned already
        BadAlgorithm,   // an entry's Algorithm is no code of 0 to 10: nothing was taken
    };
    struct ImportResult
    {
        eImport iResult = eImport::NotFound;
        int iFilled = 0;        // entries filled
        QString iPath;          // the file read, when one was found
        int iBadEntry = -1;     // BadAlgorithm: the element's position
        QString iBadEntryText;  // ... its first text
        QString iBadValue;      // ... and its Algorithm as written
    };
    // Reads the list's JSON file from aFolder (the file of the list's JSON name, nothing
    // else: no name from outside reaches the path) and applies it. The list changes only
    // on eImport::Imported.
    static ImportResult Import(const QString& aFolder, cTemplateList& aList);
    // The red warning the page shows for a result: "Warning! Template in JSON format not
    // found!" or "... not opened!"; empty for the others (an invalid file is warned
    // about by the JSON parser itself).
    static QString WarningText(eImport aResult);
    // The same for a whole result: BadAlgorithm names the file and the entry.
    static QString WarningText(const ImportResult& aResult);
};
