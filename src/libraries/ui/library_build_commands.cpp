#include "libraries/ui/library_build_commands.h"

#include "libraries/model/installed_libraries.h"
#include "libraries/model/library_build.h"
#include "libraries/model/library_organizer_file.h"
#include "platform/gui/held_disabled.h"
#include "platform/messages.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/progress_bar.h"
#include "shell/window/shell_commands.h"

#include "shell/core/app_paths.h"

#include <QApplication>
#include <QDir>
#include <QCoreApplication>
#include <QCursor>

void InstallLibraryBuild()
{
    LibraryBuildServicesT &s = LibraryBuildServices;
    s.ShowProgressBar = [](const QString &caption, double step) { ShowProgressBar(caption, 0, 0, 0, 0, step); };
    s.AdvanceProgressBar = [] { AdvanceProgressBar(true); };
    s.HideProgressBar = [] { HideProgressBar(); };
    s.LetMessagesRun = LetMessagesRunWithoutInput;
    s.IsMainWindowEnabled = [] { return !IsWindowInputHeld(MainForm); };
    s.SetMainWindowEnabled = [](bool enabled) { SetWindowInputHeld(MainForm, !enabled); };
    s.SetBusyPointer = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
    s.ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
    s.MeasurementSystem = [] { return ProjectMeasurement.MeasurementScale; };
    CommandServices.BuildSymbolLibraries = [] { return BuildSymbolLibraries(); };
}

void RebuildLibrariesAtStartup()
{
    ShowMessageBox(QStringLiteral("One or more symbols have been modified or added to the program. Because of this the "
                                  "symbol libraries will need to be rebuilt before the program can continue. The "
                                  "rebuilding process may take a few minutes to complete."),
                   MsgInformation, QStringLiteral("Rebuild The Libraries"));
    LogLine(QStringLiteral("Rebuild library flag set"));
    RebuildSymbolLibrariesCommand();
    // The command leaves the strip empty; the start ends with the selected node's, as built.
    CommandServices.ShowSelectedNodeLibraries();
}

QString PrepareLibrariesOnFirstStart()
{
    // No installer puts the libraries in place on Linux: the first start copies those the
    // installation built from its symbol drawings, or builds them when those drawings have
    // changed since, and gives each floor-plan sub-category its "All" organizer. Either puts
    // a whole set in place or none, so a start that could not (a full disk) is followed by
    // one that does.
    QString failure;
    if (!HoldsWholeLibrarySet(LibrariesPath)) {
        QString why;
        if (CopyInstalledLibraries(AppendToPath(AppDataProgramFolder, QStringLiteral("Libraries")), LibrariesPath,
                                   SymbolsPath, LibraryBuildServices.MeasurementSystem(), why)) {
            LogLine(QStringLiteral("No whole set of symbol libraries found: the installed ones were copied"));
        } else {
            LogLine(QStringLiteral("No whole set of symbol libraries found: building them (") + why + QLatin1Char(')'));
            const ErrorInfo built = BuildSymbolLibraries();
            // Without symbols there is nothing to miss; rejected symbols are in the build log.
            if (!built.ok() && built.Number != -1 && built.Number != -2)
                failure = built.Description.isEmpty() ? QStringLiteral("Error %1.").arg(built.Number) : built.Description;
        }
    }
    // The "All" organizers list the libraries there: a half set would give them for good.
    if (HoldsWholeLibrarySet(LibrariesPath))
        if (const long n = CreateDefaultLibraryOrganizers(LibrariesPath); n > 0)
            LogLine(QStringLiteral("Default library organizers written: ") + QString::number(n));
    return failure;
}
