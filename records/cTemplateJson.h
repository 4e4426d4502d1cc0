#pragma once
// The JSON copy of a template list that users keep and exchange on the PC: one object
// with the maker's header (company, web address, e-mail, device, customer, author,
// date) and the list's entries as an array in index order. Written in the JSON
// writer's indented form followed by one line feed; the import reads the entries back
// and ignores the header.

#include "records/cTemplateList.h"

#include <QCoreApplication>
#include <QJsonObject>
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
    // algorithm as an integer code (a code without a name leaves the entry's algorithm).
    static int Apply(const QJsonObject& aDocument, cTemplateList& aList);

    enum class eImport {
        Imported,
        NotFound,       // no file of the list's JSON name in the folder
        NotOpened,      // the file could not be opened
        Invalid,        // not JSON, or not an object: the JSON parser has warned already
    };
    struct ImportResult
    {
        eImport iResult = eImport::NotFound;
        int iFilled = 0;        // entries filled
        QString iPath;          // the file read, when one was found
    };
    // Reads the list's JSON file from aFolder (the file of the list's JSON name, nothing
    // else: no name from outside reaches the path) and applies it. The list changes only
    // on eImport::Imported.
    static ImportResult Import(const QString& aFolder, cTemplateList& aList);
    // The red warning the page shows for a result: "Warning! Template in JSON format not
    // found!" or "... not opened!"; empty for the others (an invalid file is warned
    // about by the JSON parser itself).
    static QString WarningText(eImport aResult);
};
