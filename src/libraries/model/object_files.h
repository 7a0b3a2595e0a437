#pragma once
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

#include "document/model/project_services.h"
#include "platform/error_info.h"
#include "platform/vd/vd_document.h"

// What the files that keep drawing objects on disk (snippets, graphic objects) and the
// clipboard drawing have in common: a drawing file (.vdf) with the objects and one record
// rectangle on the frozen layer "PROPERTIES" that says what the file is.

// The name with ".vdf" appended unless it ends so (any case).
QString WithVdfExtension(const QString &name);

// The drawing's last file error as a text for the user.
QString DrawingFileErrorText(const vd::Document &doc);

// The record rectangle or anything else on layer "PROPERTIES" (any case).
bool IsObjectFileRecordPart(const vd::Entity &e, const QString &recordName);
// The drawing's objects in order, the record parts left out.
std::vector<vd::EntityPtr> ObjectFileObjects(const vd::Document &file, const QString &recordName);

// Adds the frozen layer "PROPERTIES" and the record rectangle: the given properties, then
// "INFOLONG1..3", "INFOREAL1..3" and "INFOSTRING1..3" empty.
void AddObjectFileRecord(vd::Document &file, const QString &recordName, std::initializer_list<vd::XProp> properties);

// Writes the live objects of the named set of `source` to a new drawing saved at path. The
// record comes first (addRecord); each copy may be adjusted (prepareCopy, may be empty)
// before it is added; what follows the objects (addAfter, may be empty) comes last.
// Success, and no file written, for a missing or empty set; {-1, the file error's text} or
// the drawing error when the file cannot be written.
ErrorInfo WriteSetAsObjectFile(vd::Document &source, const QString &setName, const QString &path,
                               const std::function<void(vd::Document &file)> &addRecord,
                               const std::function<void(vd::Entity &copy)> &prepareCopy,
                               const std::function<void(vd::Document &file)> &addAfter = {});

// The main window stays disabled while a file is written or merged, also when it fails.
class MainWindowDisabled
{
public:
    MainWindowDisabled() { ProjectServices.EnableMainWindow(false); }
    ~MainWindowDisabled() { ProjectServices.EnableMainWindow(true); }
    MainWindowDisabled(const MainWindowDisabled &) = delete;
    MainWindowDisabled &operator=(const MainWindowDisabled &) = delete;
};
