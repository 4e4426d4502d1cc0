#include "records/cTemplateEditor.h"

#include "records/cTemplates.h"

cTemplateEditor::cTemplateEditor(cTemplates& aTemplates, PutToKeyFunction aPutToKey, const QString& aFolder)
    : iTemplates(aTemplates)
    , iPutToKey(std::move(aPutToKey))
    , iFolder(aFolder.isEmpty() ? cTemplates::MirrorFolder() : aFolder)
{
}

bool cTemplateEditor::WriteAndUpload(eTemplateKind aKind)
{
    if (!iTemplates.WriteList(iFolder, aKind))
        return false;
    // The mirror already holds exactly what goes to the key, so the directory is not
    // fetched back: a reload would overwrite what the user edits meanwhile.
    return iPutToKey
           && iPutToKey(QLatin1String(cTemplates::KEY_DIRECTORY), cTemplates::FilePath(iFolder, aKind), false);
}

std::optional<eTemplateKind> cTemplateEditor::KindOfTab(int aTab)
{
    if (aTab < 0 || aTab >= TAB_COUNT)
        return std::nullopt;
    return TEMPLATE_KINDS[std::size_t(aTab)];
}

std::optional<eTemplateKind> cTemplateEditor::TabChanged(int aIndex)
{
    if (aIndex == iCurrentTab)
        return std::nullopt;
    const std::optional<eTemplateKind> left = KindOfTab(iCurrentTab);
    iCurrentTab = aIndex;
    if (!left || !IsHeld(*left))
        return std::nullopt;
    return left;
}
