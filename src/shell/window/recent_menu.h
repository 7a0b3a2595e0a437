#pragma once
#include <QString>

#include <span>

#include "shell/core/options.h"

// The recent-file lines of the File menu: recent projects 119 to 122, recent templates
// 103 to 107 (the New Project submenu). A line is shown once its entry is complete.

// Puts the file on top of the list and, when that changed it, refreshes the list's menu
// lines (the template lines for a list of 5 entries, else the project lines).
void AddToMRU(std::span<MRUEntry> list, const QString &folder, const QString &fileName);
// The same for the two lists by kind: projects, or templates (where "Default New
// Project.vdf" is never listed).
void AddProjectToMRU(const QString &folder, const QString &fileName);
void AddTemplateToMRU(const QString &folder, const QString &fileName);

// Compacts the project list and fills its menu lines.
void SetMRUMenuLines();
// Compacts the template list and fills its menu lines, numbering the shown lines 1, 2, ...
void SetNewProjectMRUMenuLines();

// The entry a recent-file command opens: 119 to 122 project n = id - 118, 103 to 107
// template n = id - 102. nullptr for any other id.
const MRUEntry *MRUEntryForCommand(long id);
