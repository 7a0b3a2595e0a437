#pragma once
// What opening a project found damaged and did about it: the project's records and the
// numbers of its objects' labels repaired (project_check.h) and the objects the drawing's
// check dropped or repaired (vd_damage.h). The open tells all of it once, when it ends: one
// message on screen, the whole list in the activity log, and the project marked modified, so
// that the user decides whether to save; the file stays as it was until then. None of it is
// an undo step: it is no action of the user's. `vdftool validate` and `fromjson` tell the
// same list, found by the same check (JudgeProjectFile).
#include "platform/vd/vd_damage.h"

#include <QString>

#include <vector>

struct ProjectDamage
{
    QString Object; // in the user's words: "Wall on Floor Plans, Walls (handle 2F)"
    QString Done;   // "dropped: corner 1 is not a number"
};

// Starts an open's list.
void ClearProjectDamage();
// Judges a drawing read with its damage kept (vd::ReadDamage::Keep) and notes what it
// repaired or dropped: its records (CheckProjectRecords), its objects (vd::repairDamage, held
// to the reach of its judged pages and scale ratio, ProjectReach), its objects' labels
// (CheckProjectObjectLabels).
void JudgeProjectFile(vd::Document &doc);
// The reader's findings, in the user's words.
void NoteDrawingDamage(const std::vector<vd::Damage> &found);
void NoteProjectDamage(const QString &object, const QString &done);
const std::vector<ProjectDamage> &ProjectDamageFound();

// An object in the user's words: its kind, the category (or block, layer, record) it
// belongs to and its handle.
QString DamagedObjectText(const vd::EntityPtr &object, const QString &block = QString());

// The message of an open that found damage in `fileName`: at most `shown` objects, then
// how many more the activity log lists.
QString ProjectDamageMessage(const QString &fileName, size_t shown = 8);
// Writes the whole list to the activity log.
void LogProjectDamage(const QString &fileName);
