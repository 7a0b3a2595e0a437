/*
 * Keeps the File menu's recent-project and recent-template lines in step with the two recent-file
 * lists. Adding a file reorders its list and, if the order changed, rewrites that list's lines
 * through the main menu. Each line's command id is the list's first-line id plus the entry's
 * index; MRUEntryForCommand turns a chosen id back into that entry.
 */
#include "shell/window/recent_menu.h"

#include "shell/core/recent_files.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"

namespace {
// First line id of each list; these match the hidden rows of the menu table.
constexpr long FirstProjectLine = 119;
constexpr long FirstTemplateLine = 103;

// A menu caption shows "&" as a mnemonic mark; file names keep theirs.
QString MenuText(const QString &caption)
{
    QString text = caption;
    // For example, "R&D Plan" becomes "R&&D Plan", so the & is shown instead of underlining D.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

void SetLine(long id, const QString &caption)
{
    // Does nothing before the main window exists or when the menu has no control with this id.
    CommandBars *menu = MainForm ? MainForm->commandbarMainMenu() : nullptr;
    if (!menu || !menu->FindControl(id))
        return;
    menu->SetCaption(id, MenuText(caption));
    if (!caption.isEmpty())
        menu->SetVisible(id, true);
    else
        menu->SetVisible(id, false);
}
} // namespace

void AddToMRU(std::span<MRUEntry> list, const QString &folder, const QString &fileName)
{
    if (!MoveToTopOfMRU(list, folder, fileName))
        return;
    // The lists are told apart by length: a span of TemplateMRUCount entries is taken to be the
    // template list.
    if (list.size() == TemplateMRUCount)
        SetNewProjectMRUMenuLines();
    else
        SetMRUMenuLines();
}

void AddProjectToMRU(const QString &folder, const QString &fileName) { AddToMRU(ProjectMRUList, folder, fileName); }

void AddTemplateToMRU(const QString &folder, const QString &fileName)
{
    if (fileName.trimmed().compare(QStringLiteral("Default New Project.vdf"), Qt::CaseInsensitive) == 0)
        return;
    AddToMRU(TemplateMRUList, folder, fileName);
}

void SetMRUMenuLines()
{
    CompactMRUList(ProjectMRUList);
    for (int i = 0; i < ProjectMRUCount; ++i) {
        const MRUEntry &e = ProjectMRUList[size_t(i)];
        // An incomplete entry leaves its line untouched; a shown line is numbered by its position,
        // i + 1.
        if (IsMRUEntryComplete(e))
            SetLine(FirstProjectLine + i, FormatMRUCaption(i + 1, e.Description));
    }
}

void SetNewProjectMRUMenuLines()
{
    CompactMRUList(TemplateMRUList);
    long shown = 0;
    for (int i = 0; i < TemplateMRUCount; ++i) {
        const MRUEntry &e = TemplateMRUList[size_t(i)];
        if (IsMRUEntryComplete(e))
            SetLine(FirstTemplateLine + i, FormatMRUCaption(++shown, e.Description));
    }
}

const MRUEntry *MRUEntryForCommand(long id)
{
    if (id >= FirstProjectLine && id < FirstProjectLine + ProjectMRUCount)
        return &ProjectMRUList[size_t(id - FirstProjectLine)];
    if (id >= FirstTemplateLine && id < FirstTemplateLine + TemplateMRUCount)
        return &TemplateMRUList[size_t(id - FirstTemplateLine)];
    return nullptr;
}
