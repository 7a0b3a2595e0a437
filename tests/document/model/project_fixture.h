/*
 * Shared setup for the project model tests. Helpers find the staged templates, which are built
 * from JSON under the folder that QUORVEL_STAGED_APPDATA names, and look up property records by
 * label. ProjectTest resets the project services and swaps the message and recent-list hooks for
 * recorders. It then makes a "files" folder in a temporary home and clears the project, so each
 * test starts empty. Variant and Open write a changed copy of the default template into that
 * folder and load files from it, and AddRecord puts a labelled record on a drawing's PROPERTIES
 * layer.
 */
#pragma once
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_files.h"
#include "document/model/project_info.h"
#include "document/model/project_services.h"
#include "document/model/property_records.h"
#include "document/model/version_info.h"
#include "platform/vd/vd.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

// The templates the build compiled from their JSON source.
inline QString StagedAppData() { return QStringLiteral(QUORVEL_STAGED_APPDATA); }
inline QString StagedDefaultTemplate()
{
    return StagedAppData() + QStringLiteral("/Documents/New Project Templates/Default New Project.vdf");
}
inline QString StagedBlankTemplate() { return StagedAppData() + QStringLiteral("/_Blank_Project.vdf"); }

// Without a document the lookup goes to the main drawing, so these records are what the load and
// save procedures act on.
inline vd::EntityPtr Record(const QString &name) { return GetMainPropertyObjectProcedure(MainDrawing(), name); }
inline vd::EntityPtr Record(const vd::Document &doc, const QString &name) { return GetMainPropertyObjectProcedure(doc, name); }

// A clean project state with the desktop replaced: messages and recent-list additions are
// recorded instead of shown.
class ProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProjectServices();
        // Each message is kept as "title: prompt" so tests can compare whole lines, and its flags
        // are kept in a parallel list at the same index.
        ProjectServices.ShowMessage = [this](const QString &prompt, long flags, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            flagsShown << flags;
            // Every prompt is answered with 1, so code that branches on the reply always takes the
            // same branch in these tests.
            return 1L;
        };
        ProjectServices.AddToMRU = [this](bool isTemplate, const QString &folder, const QString &name) {
            // Entries are prefixed "T " for templates and "P " for projects so one list can check
            // both kinds and their folder/name order.
            recent << (isTemplate ? QStringLiteral("T ") : QStringLiteral("P ")) + folder + QLatin1Char('/') + name;
        };
        // Path() and Variant() write under "files/", so that folder must exist before any test
        // saves into it.
        QDir().mkpath(home.file("files"));
        ClearProject();
        // Only the message list is emptied here, so anything ClearProject reports during setup
        // does not count against a test.
        messages.clear();
    }
    void TearDown() override
    {
        // The project is cleared while the recorders are still installed, and only then are the
        // services reset.
        ClearProject();
        ResetProjectServices();
    }

    QString Path(const QString &name) const { return home.file(QStringLiteral("files/") + name); }

    // The default template with a change, saved under a name of the temp folder.
    QString Variant(const QString &name, const std::function<void(vd::Document &)> &change)
    {
        // The template is opened into a local document and never into the main drawing, so making
        // a variant leaves the project state alone.
        vd::Document doc;
        EXPECT_TRUE(doc.open(StagedDefaultTemplate()));
        change(doc);
        EXPECT_TRUE(doc.saveAs(Path(name)));
        return Path(name);
    }

    ErrorInfo Open(const QString &path, bool isTemplate = true, bool showErrors = true)
    {
        // LoadFileProcedure takes the folder and file name apart, so the full path is split with
        // QFileInfo.
        QString folder = QFileInfo(path).absolutePath(), name = QFileInfo(path).fileName();
        return LoadFileProcedure(isTemplate, folder, name, showErrors, false);
    }

    TempHome home;
    QStringList messages;
    QList<long> flagsShown;
    QStringList recent;
};

// Adds a property record to a drawing.
inline vd::EntityPtr AddRecord(vd::Document &doc, const QString &label)
{
    // The layer is added only when it is missing, so several records made on one document share a
    // single PROPERTIES layer.
    if (!doc.layers().find(QStringLiteral("PROPERTIES")))
        doc.layers().add(QStringLiteral("PROPERTIES"));
    vd::EntityPtr e = vd::createEntity(vd::EntityKind::Rect, &doc);
    e->setLayerName(QStringLiteral("PROPERTIES"));
    e->setLabel(label);
    doc.add(e);
    return e;
}
