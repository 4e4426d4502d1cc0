#pragma once
// The templates page's rules without its widgets: writing one template list into the PC
// mirror of the key's "templates" directory (the binary file and its JSON copy) and
// queuing the binary file for upload to the key, and the rule that leaving a tab writes
// the list of that tab.
//
// A list is written only while the page holds it: once it has been loaded from the
// key's file, imported or edited. Before that the page shows nothing of the key, and
// leaving its tab must not replace the key's templates with an empty list.

#include "records/TemplateKind.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class cTemplates;

class cTemplateEditor
{
public:
    // Writes a PC file into a key directory (the file exchange's PutToKey).
    using PutToKeyFunction =
        std::function<bool(const QString& aDirectory, const QString& aPcFilePath, bool aRemember)>;

    static constexpr int TAB_COUNT = 3;

    // aTemplates must outlive the editor. aFolder is the mirror folder (empty: the
    // application's download/templates).
    cTemplateEditor(cTemplates& aTemplates, PutToKeyFunction aPutToKey, const QString& aFolder = QString());

    const QString& Folder() const { return iFolder; }

    // Writes list aKind as it is held into the mirror and queues the binary file for
    // upload to "/templates". False when the binary file could not be written (then no
    // JSON copy and no upload) or could not be queued.
    bool WriteAndUpload(eTemplateKind aKind);

    // The list of tab 0 (operators), 1 (wheels) or 2 (assembly units).
    static std::optional<eTemplateKind> KindOfTab(int aTab);
    int CurrentTab() const { return iCurrentTab; }
    // Tab aIndex was selected. When it differs from the current tab it becomes current,
    // and the list of the tab left is returned if the page holds it: the page refreshes
    // that list and writes it. None when the tab did not change.
    std::optional<eTemplateKind> TabChanged(int aIndex);

    void SetHeld(eTemplateKind aKind) { iHeld[std::size_t(aKind)] = true; }
    bool IsHeld(eTemplateKind aKind) const { return iHeld[std::size_t(aKind)]; }

private:
    cTemplates& iTemplates;
    PutToKeyFunction iPutToKey;
    QString iFolder;
    int iCurrentTab = 0;
    std::array<bool, TAB_COUNT> iHeld{};
};
