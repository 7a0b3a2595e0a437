#pragma once
// Which project this is, whatever its file is called. A project is given an identity of its
// own when it is made (a new project, one from a template) and keeps it in its version record's
// first extra text, which every version of the program keeps with the file, so an identity
// survives Save and any program that reads and writes the project. Save As into another file
// makes another project: the copy takes a new identity, while what was copied or saved as a
// snippet before it still counts as this project's for the rest of the run. A project of an
// earlier version, which has none, is given one when it is opened (kept at its next save).
// What is copied or saved as a snippet carries the identity of its project (linked_items.h),
// so a paste or an insertion tells whether its objects came from the project they go into.
#include <QString>

// The open project's identity; empty while no project is open.
QString ProjectIdentity();
// After the open has read the version record: a project made from a template, or one that
// has no identity, is given a new one; any other keeps its own.
void TakeProjectIdentity(bool newProject);
// Save As into another file: the project takes a new identity and keeps its old one as its
// own for the rest of the run. The identity before, to give back when the save fails.
QString RenewProjectIdentity();
void GiveBackProjectIdentity(const QString &identity);
// Whether something carrying `identity` came from the open project (in this run, before a
// Save As, or in an earlier run). An empty identity (an earlier version's file) is another's.
bool IsThisProject(const QString &identity);
