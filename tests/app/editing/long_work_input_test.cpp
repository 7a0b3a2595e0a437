// Keys typed while a step of the running program works wait for its end: each is handled
// where the window system sent it once the step has returned, never in the middle of it, and
// none is lost.
#include "app/startup/startup.h"
#include "canvas/model/tool_record.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/queued_input.h"
#include "support/started_program.h"
#include "support/view_mouse.h"

#include <QFile>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts the key releases the program reads: once the last key queued is let go, every key
// before it has been handled.
class ReleasesRead : public QObject
{
public:
    ReleasesRead() { qApp->installEventFilter(this); }
    ~ReleasesRead() override { qApp->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key event goes to the focus and up its parents: counted at the window only.
        if (event->type() == QEvent::KeyRelease && event->spontaneous() && watched == MainForm->windowHandle())
            ++Count;
        return false;
    }
};

struct QueuedKey
{
    int key;
    Qt::KeyboardModifiers modifiers;
};

class LongWorkInputTest : public DeskProgramTest
{
protected:
    QString ActivityLog() const
    {
        QFile f(home.file("Documents/Tellmar Software/Quorvel 4.0/Program Files/QVL4 Activity Log File.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// The log's own lines (detail lines are indented), from `from` on.
QStringList Headlines(const QString &log, qsizetype from)
{
    QStringList lines;
    for (const QString &line : log.mid(from).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && !line.startsWith(QLatin1Char(' ')) && !text.startsWith(QLatin1Char('-')))
            lines << text;
    }
    return lines;
}

} // namespace

TEST_F(LongWorkInputTest, AKeyTypedWhileAStepWorksActsAfterIt)
{
    for (int i = 0; i < 12; ++i)
        DrawWallWithTool({24.0 * i, 0}, {24.0 * i + 12, 120});
    MainForm->MainMenuExecute(MenuId::SelectAll);
    vd::Document &doc = MainDrawing();
    const long all = doc.count();
    ASSERT_GT(CountSelectionObjects(doc, QStringLiteral("0")), 20) << "enough for the progress bar";
    MainDrawingView()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(ProcessUntil([] { return QApplication::focusWidget() == MainDrawingView(); }));

    const struct
    {
        const char *name;
        std::vector<QueuedKey> keys;
        QStringList logged; // the steps, in the order they must end
        long objects;       // the drawing's objects afterwards
    } rows[] = {
        // The delete lets its messages run before it ends.
        {"Ctrl+Z typed during a delete",
         {{Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Z, Qt::ControlModifier}},
         {"Delete Procedure", "Exit delete procedure", "Undo"},
         all},
        // The redo holds the window while it lets its messages run: the key is not lost to it.
        {"Ctrl+Z typed during a redo",
         {{Qt::Key_Y, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier}},
         {"Redo", "Undo"},
         all},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype from = ActivityLog().size();
        ReleasesRead read;
        for (const QueuedKey &k : row.keys)
            QueueKey(MainForm, k.key, k.modifiers);
        ASSERT_TRUE(ProcessUntil([&] { return read.Count == int(row.keys.size()); }));
        const QStringList logged = Headlines(ActivityLog(), from);
        qsizetype at = -1;
        for (const QString &step : row.logged) {
            const qsizetype next = logged.indexOf(step, at + 1);
            EXPECT_GT(next, at) << step.toStdString() << " in " << logged.join(QStringLiteral(" | ")).toStdString();
            at = std::max(at, next);
        }
        EXPECT_EQ(doc.count(), row.objects);
    }
}
