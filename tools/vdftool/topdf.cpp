// vdftool topdf: one page of a project written as File > Export writes it (the project opened
// as the program opens it, the export's page walk and PDF writer), without a display.
#include "topdf.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_files.h"
#include "output/model/export_run.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd.h"
#include "platform/view/drawing_control.h"
#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "shell/core/settings.h"

namespace {

// Collapses runs of whitespace, drops every space, lowercases and chops one trailing 's', so both
// "Floor Plans" and "floorplan" become "floorplan" and compare equal.
QString Folded(QString s)
{
    s = s.simplified().remove(QLatin1Char(' ')).toLower();
    if (s.endsWith(QLatin1Char('s')))
        s.chop(1);
    return s;
}

// 1 to 6, or the category's name ("Floor Plans", "floorplan", "Estimates"); 0 when neither.
long CategoryFromText(const QString &text)
{
    bool number = false;
    // Text that parses as a number is settled here and never name-matched: "7" returns 0 when it
    // exceeds PageCategoryCount.
    const long n = text.trimmed().toLong(&number);
    if (number)
        return n >= 1 && n <= PageCategoryCount ? n : 0;
    // Categories are numbered from 1; the first whose folded description equals the folded text
    // wins.
    for (long c = 1; c <= PageCategoryCount; ++c)
        if (Folded(GETDESCRIPTIONFORCATEGORYTYPE(c, 0)) == Folded(text))
            return c;
    return 0;
}

} // namespace

int WriteProjectPageAsPdf(const QString &project, const QString &categoryText, const QString &pageText,
                          const QString &outPath)
{
    QTextStream out(stdout), err(stderr);
    const long category = CategoryFromText(categoryText);
    // Argument errors return 2 and every later failure returns 1, matching the exit codes promised
    // in the header.
    if (category == 0) {
        err << "vdftool: \"" << categoryText << "\" is not a page category: give 1 to 6 or one of";
        for (long c = 1; c <= PageCategoryCount; ++c)
            err << (c == 1 ? " " : ", ") << GETDESCRIPTIONFORCATEGORYTYPE(c, 0);
        err << "\n";
        return 2;
    }
    bool pageNumber = false;
    const long page = pageText.trimmed().toLong(&pageNumber);
    // Only the lower bound can be checked yet; the upper bound depends on the project's page grid,
    // known after loading.
    if (!pageNumber || page < 1) {
        err << "vdftool: \"" << pageText << "\" is not a page number (1, 2, ...)\n";
        return 2;
    }
    const QFileInfo source(project);
    if (!source.isFile()) {
        err << "vdftool: " << project << ": no such file\n";
        return 1;
    }

    // Nothing of the user's: settings at their defaults, scratch files in a folder of our own.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        err << "vdftool: no temporary folder: " << scratch.errorString() << "\n";
        return 1;
    }
    // Settings and TempPath are both pointed into the scratch folder before the view services are
    // installed and the project is opened; the folder and its contents go away when scratch is
    // destroyed on return.
    LoadSettingsFile(scratch.filePath(QStringLiteral("Library.dat")));
    TempPath = scratch.filePath(QStringLiteral("Temp"));
    vd::installViewServices();

    QString folder = source.absolutePath(), name = source.fileName();
    const ErrorInfo opened = LoadFileProcedure(false, folder, name, false, false);
    // When the load gives no description, the error number is printed instead.
    if (!opened.ok()) {
        err << "vdftool: " << project << " cannot be opened as a project: "
            << (opened.Description.isEmpty() ? QStringLiteral("error %1").arg(opened.Number) : opened.Description) << "\n";
        return 1;
    }
    // PageInfos is indexed by the 1-based category itself; the page count is the grid size,
    // computed in long, e.g. 3 columns by 2 rows gives 6, so page 7 is rejected as "has 6 pages,
    // not 7".
    const PageInfo &info = PageInfos[size_t(category)];
    const long pages = long(info.Columns) * info.Rows;
    const QString where = GETDESCRIPTIONFORCATEGORYTYPE(category, 0);
    if (page > pages) {
        err << "vdftool: " << where << " has " << pages << (pages == 1 ? " page" : " pages") << ", not " << page << "\n";
        return 1;
    }

    const QFileInfo target(outPath);
    // The export draws into this fresh document, not into the loaded project's views.
    vd::Document drawing;
    ExportRun run(drawing);
    QString errorText;
    // An empty page is written too, as the blank paper.
    const long result =
        run.CreateExportPage(2, category, page, target.absolutePath(), target.fileName(), errorText);
    // Done and Empty both count as written; any other result fails, reporting errorText or, if
    // that is empty, the numeric result.
    if (result != ExportResultDone && result != ExportResultEmpty) {
        err << "vdftool: " << outPath << " not written: "
            << (errorText.isEmpty() ? QStringLiteral("export result %1").arg(result) : errorText) << "\n";
        return 1;
    }
    out << target.filePath() << ": " << where << " page " << page
        << (result == ExportResultEmpty ? " (empty: the blank paper)\n" : "\n");
    return 0;
}
