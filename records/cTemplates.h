#pragma once
// The key's templates as the program holds them: the operator, wheel and assembly-unit
// lists and the parameter flags of the measuring algorithms. Loaded from the PC mirror
// of the key's "templates" directory after the file exchange has fetched it; a list is
// written back into a folder as its binary file and a JSON copy in the folder's JSON
// subfolder. The templates page shows and edits the lists through List(); the record
// page and the reports read names through Texts().

#include "records/cModesVisibility.h"
#include "records/cTemplateList.h"
#include "records/cTemplateTexts.h"

#include <QString>

#include <array>
#include <optional>

class cTemplates
{
public:
    // The key's directory, as downloads and uploads name it.
    static constexpr const char* KEY_DIRECTORY = "templates";
    // Its PC mirror below the application directory.
    static constexpr const char* MIRROR_FOLDER = "download/templates";
    // The subfolder that receives the JSON copies.
    static constexpr const char* JSON_FOLDER = "JSON";

    cTemplates();

    cTemplateList& List(eTemplateKind aKind);
    const cTemplateList& List(eTemplateKind aKind) const;
    const cModesVisibility& ModesVisibility() const { return iModesVisibility; }

    // <application directory>/download/templates
    static QString MirrorFolder();
    // <aFolder>/<FioTypes|WheelTypes|UzelTypes>
    static QString FilePath(const QString& aFolder, eTemplateKind aKind);
    // <aFolder>/JSON/<FioTypes|WheelTypes|UzelTypes>.json
    static QString JsonPath(const QString& aFolder, eTemplateKind aKind);
    // The list a key file name belongs to; none for ModesVisibility and other names.
    static std::optional<eTemplateKind> KindOfFile(const QString& aFileName);

    // Reads ModesVisibility and the three lists from aFolder. A file that is missing
    // leaves what was held and logs "PrintTemplatesFromFiles(): <name>not found on PC in
    // DIR: <folder>". Returns the number of files read.
    int LoadFromFolder(const QString& aFolder);
    // One file of aFolder by its key name (ModesVisibility, FioTypes, WheelTypes,
    // UzelTypes); false for another name or a missing file (logged as above).
    bool LoadFile(const QString& aFolder, const QString& aFileName);

    // Writes the list as its binary file into aFolder (created when missing); when that
    // succeeds, also its JSON copy dated aDate (empty: today) into aFolder/JSON, which is
    // skipped silently if it cannot be written. False when the binary file could not be
    // written: then nothing else happens and the file is not to be uploaded.
    bool WriteList(const QString& aFolder, eTemplateKind aKind, const QString& aDate = QString()) const;
    // WriteList for the three lists; false when any binary file could not be written.
    bool WriteAll(const QString& aFolder, const QString& aDate = QString()) const;

    // The texts of the three lists, for record lists and reports.
    cTemplateTexts Texts() const;
    // Whether entry aIndex of a list exists and is enabled.
    bool IsEnabled(eTemplateKind aKind, int aIndex) const;

private:
    bool LoadModesVisibility(const QString& aFolder);
    bool LoadList(const QString& aFolder, eTemplateKind aKind);

    std::array<cTemplateList, 3> iLists;
    cModesVisibility iModesVisibility;
};
