// A project its access level keeps from changes stays as it is on every path the user has to
// change it. A plan is drawn as a user draws it and saved; then "Display, No Editing" is
// chosen, a Display/Edit password set and the project saved, so that whoever opens the file
// has the level in force. On that file, opened afresh for each, every command of the menu
// table, every key of the drawing and of the menus, a move and a grip drag, and every button
// and box of the properties pane's sections for multiple selections leave the project
// unmarked, its history empty and its file, saved again, as it was; each of them that changes
// the project where editing is allowed says why, once. "No Display, No Editing" refuses the
// commands the same way.
#include "app/startup/startup.h"
#include "canvas/ui/style_picker.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/version_info.h"
#include "editing/model/undo_history.h"
#include "output/ui/frm_export_page_selection.h"
#include "output/ui/frm_printer_page_selection.h"
#include "plan/model/circuit_store.h"
#include "plan/ui/project_tree.h"
#include "platform/gui/drag_state.h"
#include "platform/gui/key_run.h"
#include "platform/vd/vd.h"
#include "properties/ui/properties_pane.h"
#include "properties/ui/properties_window.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/menu_table.h"
#include "support/access_levels.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/process_until.h"
#include "support/started_program.h"
#include "support/strip_choice.h"
#include "support/test_part.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

// Takes the desktop's "open this address" requests: no browser starts in a test.
class UrlCatcher : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void open(const QUrl &) {}
};

const QString Refusal = QStringLiteral("Editing Not Allowed: This project cannot be changed");

// Whether the print and export windows get their first page ticked before they are closed.
bool TickAPage = false;

// The user at the windows a path opens: a question is answered No, the styles and colours
// window takes its third entry with OK (so that where editing is allowed the path changes
// what it would), any other window is cancelled.
void AnswerCautiously(QWidget *modal)
{
    if (TickAPage) {
        QCheckBox *page = nullptr;
        if (auto *print = qobject_cast<frmPrinterPageSelection *>(modal))
            page = print->PageCheckBox(1, 1);
        else if (auto *exporting = qobject_cast<frmExportPageSelection *>(modal))
            page = exporting->PageCheck(1, 1);
        if (page)
            ClickWidget(page);
        CloseModal(modal);
        return;
    }
    if (auto *picker = qobject_cast<frmDrawingToolOptions *>(modal)) {
        auto *display = picker->findChild<vd::DrawingView *>(QStringLiteral("vdproMainDisplay"));
        if (display && display->doc().count() >= 3) {
            const vd::EntityPtr sample = display->doc().entityAt(2);
            ClickWidget(display, display->control().toPixel(sample->bbox().center()).toPoint());
            picker->Command1(0)->click();
            return;
        }
    }
    PressButton(QStringLiteral("No"))(modal);
}

// Types into a box as the keys give it, what it held selected first.
void Type(QWidget *box, const QString &text)
{
    ClickWidget(box);
    Key(box, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        Key(box, 0, Qt::NoModifier, QString(c));
}

// A project file as the drawing engine writes it out (its JSON twin), with its objects keyed
// by their handles (opening lays the pages and records out in another draw order) and without
// what the program keeps there of its own: the handle seed (the rulers it builds take handles),
// the drawing's current settings (grid snap, current layer) and the last view of each page
// category (a zoom or a pan moves it, and they are allowed).
QJsonObject ProjectJson(const QString &path)
{
    QFile f(path);
    vd::Document drawing;
    if (!f.open(QIODevice::ReadOnly) || !vd::readDrawing(drawing, f.readAll()).ok())
        return {};
    for (const vd::EntityPtr &e : drawing.entities()) {
        if (e->label() != QLatin1String("VERSIONINFOPROPERTIES"))
            continue;
        for (int i = 0; i < e->xprops().count(); ++i)
            if (e->xprops().at(i).name().startsWith(QLatin1String("PROJECTZOOM_")))
                e->xprops().setValueAt(i, 0.0);
    }
    QJsonObject json = vd::drawingToJson(drawing);
    QJsonObject header = json.value(QStringLiteral("Header")).toObject();
    header.remove(QStringLiteral("HandleSeed"));
    header.remove(QStringLiteral("Settings"));
    json.insert(QStringLiteral("Header"), header);
    QJsonObject objects;
    for (const QJsonValue &e : json.value(QStringLiteral("Entities")).toArray())
        objects.insert(e.toObject().value(QStringLiteral("Handle")).toString(), e);
    json.insert(QStringLiteral("Entities"), objects);
    return json;
}

// What a saved file holds otherwise than the file it was opened from, object for object, a
// line each.
QStringList SavedOtherwise(const QString &saved, const QString &kept)
{
    const QJsonObject is = ProjectJson(saved), was = ProjectJson(kept);
    if (is.isEmpty() || was.isEmpty())
        return {QStringLiteral("an unreadable file")};
    QStringList out;
    for (const QString &key : was.keys()) {
        if (key != QLatin1String("Entities") && is.value(key) != was.value(key))
            out << key;
    }
    const QJsonObject objects = is.value(QStringLiteral("Entities")).toObject();
    const QJsonObject before = was.value(QStringLiteral("Entities")).toObject();
    const auto named = [](const QJsonValue &e) {
        return e.toObject().value(QStringLiteral("Type")).toString() + QLatin1Char(' ')
               + e.toObject().value(QStringLiteral("Label")).toString().left(40);
    };
    for (const QString &handle : objects.keys()) {
        if (!before.contains(handle))
            out << QStringLiteral("a new ") + named(objects.value(handle));
        else if (objects.value(handle) != before.value(handle))
            out << QStringLiteral("a changed ") + named(objects.value(handle));
    }
    for (const QString &handle : before.keys()) {
        if (!objects.contains(handle))
            out << QStringLiteral("no ") + named(before.value(handle));
    }
    return out;
}

// One way the user has to change the project. A path of the pane is found again by its
// section, its control's name and the selection it acts on.
struct Path
{
    QString name;
    std::function<void()> run;
    int selection = 0; // the selection made before it: 0 the whole plan, n the n-th object type
    bool allowed = false; // what it does is allowed, and changes nothing kept from changes
};

// What a path did to the project.
struct Outcome
{
    bool offered = true; // a control of the pane that this level does not show or greys
    QStringList changes;
    int refusals = 0;
    bool editMenu = false; // the Edit menu offered afterwards, by the project the path began on
};

class ProtectedProjectTest : public DeskProgramTest
{
protected:
    void SetUp() override
    {
        DeskProgramTest::SetUp();
        if (!started)
            return;
        PointUpdateCheckAtNothing();
        startupWindows = VisibleWindows();
    }

    // Walls, outlets, wires and text boxes, two or more of each, drawn as the user draws them.
    void DrawPlan()
    {
        const double f = GetScaleRatioValue();
        const vd::Pt o{2, 2};
        DrawWallWithTool(o, {o.x + 144 * f, o.y});
        DrawWallWithTool(o, {o.x, o.y + 120 * f});
        ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Door 32"), {o.x + 100 * f, o.y}));
        ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Door 32"), {o.x, o.y + 80 * f}));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(ChooseFromStrip(QStringLiteral("Text"), QStringLiteral("Text Box")));
            ClickView({o.x + (30 + 45 * i) * f, o.y + 80 * f});
            ClickView({o.x + (65 + 45 * i) * f, o.y + 70 * f});
            KeyToFocus(Qt::Key_Escape);
            KeyToFocus(Qt::Key_Escape);
        }
        // The outlets and their wires on a circuit of their own.
        const QString circuit = QStringLiteral("Kitchen");
        AddCircuit(4, circuit, QString(), false);
        ASSERT_TRUE(FindCircuitTreeNode(4, circuit));
        ProjectTree()->setCurrentItem(FindCircuitTreeNode(4, circuit));
        std::vector<vd::Pt> outlets;
        for (int i = 1; i <= 3; ++i) {
            outlets.push_back({o.x + 40 * f * i, o.y + 40 * f});
            ASSERT_TRUE(PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), outlets.back()));
        }
        DrawWireWithTool(outlets[0], outlets[1]);
        DrawWireWithTool(outlets[1], outlets[2]);
        grab = outlets[0];
        wireMiddle = {(outlets[0].x + outlets[1].x) / 2, outlets[0].y};
        wireEnd = outlets[1];
    }

    // The file opened afresh (as it was saved), with the keyboard on the drawing.
    void OpenAfresh(const QString &name)
    {
        OpenKeptProject(name);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(GiveMainWindowTheKeyboard());
        if (MainDrawingView()->isVisible())
            MainDrawingView()->setFocus(Qt::OtherFocusReason);
    }

    // Saves the open project as `name` and keeps a copy of the file the paths start from.
    void SaveAs(const QString &name) { SaveKeptProject(name); }

    // Select All (0) or Edit > Select All By Object Type's entry n, as the keys choose them.
    static void Select(int selection)
    {
        if (selection == 0) {
            KeyToFocus(Qt::Key_A, Qt::ControlModifier);
            return;
        }
        MainForm->commandbarMainMenu()->SetListIndex(MenuId::SelectByType, selection);
        MainForm->MainMenuExecute(MenuId::SelectByType);
    }
    static QStringList ObjectTypes()
    {
        CommandBars *m = MainForm->commandbarMainMenu();
        Q_EMIT m->PopupInit(m->FindControl(MenuId::Edit));
        return m->ListTexts(MenuId::SelectByType);
    }

    void CloseLeftWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !startupWindows.contains(w) && w != MainForm && !w->isModal())
                w->close();
    }

    // The path run on the file opened afresh, and what it did.
    Outcome Run(const QString &file, const Path &path, ModalHandler &user)
    {
        Outcome out;
        OpenAfresh(file);
        if (::testing::Test::HasFatalFailure())
            return out;
        if (MainDrawingView()->isVisible())
            Select(path.selection);
        const qsizetype shown = user.Messages.size();
        path.run();
        EXPECT_TRUE(ProcessUntil([] { return !QApplication::activeModalWidget() && !DragGoing() && !KeyRunGoing(); }))
            << "a window, a drag or a run stays";
        // What the path posted (a pane filled again) runs before the look.
        QCoreApplication::processEvents();
        CloseLeftWindows();
        for (qsizetype i = shown; i < user.Messages.size(); ++i)
            out.refusals += user.Messages[i].startsWith(Refusal) ? 1 : 0;
        const QString saved = ProjectsFolder() + QLatin1Char('/') + file, kept = ProjectsFolder() + QStringLiteral("/kept ") + file;
        if (CurrentProjectFileName != file || CurrentProjectFolder != ProjectsFolder()) {
            // Another project (new, opened) took its place: its file is as it was.
            for (const QString &what : SavedOtherwise(saved, kept))
                out.changes << QStringLiteral("left with ") + what;
            return out;
        }
        out.editMenu = MainForm->commandbarMainMenu()->IsEnabled(MenuId::Edit);
        if (MainDrawing().modified())
            out.changes << QStringLiteral("marked modified");
        if (UndoStepCount() != 0)
            out.changes << QStringLiteral("%1 undo steps").arg(UndoStepCount());
        MainForm->MainMenuExecute(MenuId::SaveProject);
        for (const QString &what : SavedOtherwise(saved, kept))
            out.changes << QStringLiteral("saved with ") + what;
        return out;
    }

    // ---- the paths

    static std::vector<Path> CommandPaths()
    {
        std::vector<Path> paths;
        for (const MenuItemDef &d : MainMenuTable()) {
            if ((d.kind != MenuKind::Command && d.kind != MenuKind::DropDownList) || d.id == MenuId::Exit)
                continue;
            const long id = d.id;
            paths.push_back({QStringLiteral("command %1 %2").arg(id).arg(QString::fromUtf8(d.caption).remove(QLatin1Char('&'))),
                             [id] { MainForm->MainMenuExecute(id); }});
        }
        return paths;
    }

    // The drawing's own keys, then the key of every command of the menus but Exit.
    static std::vector<Path> KeyPaths()
    {
        std::vector<Path> paths;
        const auto add = [&paths](const QString &name, QKeyCombination key) {
            paths.push_back({QStringLiteral("key ") + name, [key] { KeyToFocus(key.key(), key.keyboardModifiers()); }});
        };
        for (const auto &[name, key] : std::vector<std::pair<QString, QKeyCombination>>{
                 {QStringLiteral("Left"), Qt::Key_Left},
                 {QStringLiteral("Right"), Qt::Key_Right},
                 {QStringLiteral("Up"), Qt::Key_Up},
                 {QStringLiteral("Down"), Qt::Key_Down},
                 {QStringLiteral("R"), Qt::Key_R},
                 {QStringLiteral("Shift+R"), Qt::SHIFT | Qt::Key_R},
                 {QStringLiteral("Delete"), Qt::Key_Delete},
                 {QStringLiteral("Escape"), Qt::Key_Escape},
                 {QStringLiteral("Space"), Qt::Key_Space}})
            add(name, key);
        for (const MenuItemDef &d : MainMenuTable()) {
            if (d.id == MenuId::Exit)
                continue;
            for (const QString &text : QString::fromLatin1(d.key).split(QStringLiteral("; "), Qt::SkipEmptyParts))
                add(text, QKeySequence::fromString(text)[0]);
        }
        return paths;
    }

    // The pages chosen in the print and the export window are the windows' own: allowed.
    static std::vector<Path> PageChoicePaths()
    {
        std::vector<Path> paths;
        for (const auto &[name, id] : {std::pair{QStringLiteral("a page ticked in the print window"), MenuId::Print},
                                       std::pair{QStringLiteral("a page ticked in the export window"), MenuId::ExportPdf}})
            paths.push_back({name, [id] {
                                 TickAPage = true;
                                 MainForm->MainMenuExecute(id);
                                 TickAPage = false;
                             }, 0, true});
        return paths;
    }

    std::vector<Path> DragPaths() const
    {
        const vd::Pt from = grab, middle = wireMiddle, end = wireEnd;
        return {
            {QStringLiteral("a move of the selection"), [from] { DragOnView(from, {from + vd::Pt{3, 2}, from + vd::Pt{6, 4}}); }},
            {QStringLiteral("a grip of a wire"),
             [middle, end] {
                 KeyToFocus(Qt::Key_Escape);
                 DragOnView(middle, {});
                 ASSERT_EQ(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 1) << "the wire is picked";
                 DragOnView(end, {end + vd::Pt{2, 3}, end + vd::Pt{4, 6}});
             }},
        };
    }

    // Every control of the pane's sections that the selection shows, with what a user does to it.
    static std::vector<Path> PanePaths(int selection, const QString &selectionName)
    {
        std::vector<Path> paths;
        std::map<QString, int> seen;
        PropertiesPane *pane = PropertiesWindow();
        for (QWidget *section : pane->Stack()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!section->isVisible())
                continue;
            for (QWidget *w : section->findChildren<QWidget *>()) {
                if (!w->isVisible() || !w->isEnabled() || w->objectName().isEmpty() || !Acts(w))
                    continue;
                const QString sectionName = section->objectName(), control = w->objectName();
                const int nth = seen[sectionName + QLatin1Char('/') + control]++;
                paths.push_back({QStringLiteral("%1: %2 %3 #%4").arg(selectionName, sectionName, control).arg(nth),
                                 [sectionName, control, nth] { UseControl(sectionName, control, nth); }, selection});
            }
        }
        return paths;
    }
    static bool Acts(QWidget *w)
    {
        return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
               || qobject_cast<QAbstractSlider *>(w) || qobject_cast<QAbstractSpinBox *>(w)
               || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
    }
    // Does to the control what a user does to change a value with it; a control this level
    // hides or greys is left alone.
    static void UseControl(const QString &sectionName, const QString &control, int nth)
    {
        QWidget *section = PropertiesWindow()->Stack()->findChild<QWidget *>(sectionName, Qt::FindDirectChildrenOnly);
        const QList<QWidget *> found = section ? section->findChildren<QWidget *>(control) : QList<QWidget *>();
        QWidget *w = nth < found.size() ? found[nth] : nullptr;
        if (!w || !w->isVisible() || !w->isEnabled()) {
            NotOffered = true;
            return;
        }
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            combo->setFocus(Qt::TabFocusReason);
            Key(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        } else if (qobject_cast<QLineEdit *>(w)) {
            Type(w, QStringLiteral("7"));
            Key(w, Qt::Key_Return);
        } else if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) {
            // A typed text waits for its Apply button.
            Type(w, QStringLiteral("Changed"));
            for (auto *apply : section->findChildren<QPushButton *>())
                if (apply->isVisible() && apply->isEnabled() && apply->text().contains(QLatin1String("Apply")))
                    ClickWidget(apply);
        } else if (qobject_cast<QAbstractSlider *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            w->setFocus(Qt::TabFocusReason);
            Key(w, Qt::Key_PageUp);
        } else {
            ClickWidget(w);
        }
    }
    static inline bool NotOffered = false;

    // Every path run on the file; what each did, by name.
    std::map<QString, Outcome> RunAll(const QString &file, const std::vector<Path> &paths)
    {
        std::map<QString, Outcome> outcomes;
        ModalHandler user(AnswerCautiously);
        for (const Path &path : paths) {
            NotOffered = false;
            Outcome out = Run(file, path, user);
            out.offered = !NotOffered;
            outcomes[path.name] = out;
            if (HasFatalFailure()) {
                ADD_FAILURE() << "stopped at " << path.name.toStdString();
                break;
            }
        }
        return outcomes;
    }

    UrlCatcher urls;
    AddressesTo addresses{&urls};
    QSet<QWidget *> startupWindows;
    vd::Pt grab, wireMiddle, wireEnd;
};

} // namespace

TEST_F(ProtectedProjectTest, EveryPathLeavesAProjectKeptFromChangesAsItWasAndSaysWhyOnce)
{
    DrawPlan();
    ASSERT_FALSE(HasFatalFailure());
    SaveAs(QStringLiteral("editable.vdf"));
    ChooseEditingLevel(1);
    SetDisplayEditPassword(QStringLiteral("owner"));
    ASSERT_FALSE(HasFatalFailure());
    SaveAs(QStringLiteral("protected.vdf"));
    ChooseEditingLevel(0);
    SaveAs(QStringLiteral("hidden.vdf"));

    // Opened again, the level and its password hold.
    OpenAfresh(QStringLiteral("protected.vdf"));
    ASSERT_EQ(VersionInfo.EditLockLevel, 1);
    Q_EMIT MainForm->commandbarMainMenu()->PopupInit(MainForm->commandbarMainMenu()->FindControl(MenuId::Project));
    EXPECT_FALSE(MainForm->commandbarMainMenu()->IsEnabled(184)) << "the level is behind its password";

    // The paths, with the pane's controls as the editable plan shows them for each selection.
    std::vector<Path> paths = CommandPaths();
    for (Path &p : KeyPaths())
        paths.push_back(p);
    for (Path &p : DragPaths())
        paths.push_back(p);
    for (Path &p : PageChoicePaths())
        paths.push_back(p);
    OpenAfresh(QStringLiteral("editable.vdf"));
    const QStringList types = ObjectTypes();
    ASSERT_GE(types.size(), 3) << types.join(QStringLiteral(", ")).toStdString();
    for (int selection = 0; selection <= types.size(); ++selection) {
        OpenAfresh(QStringLiteral("editable.vdf"));
        Select(selection);
        ASSERT_GE(CountSelectionObjects(MainDrawing(), QStringLiteral("0")), 2) << selection;
        ASSERT_FALSE(MainDrawing().modified()) << "selecting " << selection;
        for (Path &p : PanePaths(selection, selection == 0 ? QStringLiteral("the whole plan") : types[selection - 1]))
            paths.push_back(p);
    }

    // CTest runs the paths in parts (support/test_part.h); a path of another part is judged there.
    const TestPart part = TestPartFromEnvironment();
    ASSERT_TRUE(part.valid) << "QUORVEL_TEST_PART is not k/n";
    std::set<QString> otherParts;
    std::vector<Path> inPart;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (RowInPart(part, i))
            inPart.push_back(paths[i]);
        else
            otherParts.insert(paths[i].name);
    }
    paths = inPart;

    // From the other side: where editing is allowed the paths change the project.
    const std::map<QString, Outcome> editable = RunAll(QStringLiteral("editable.vdf"), paths);
    ASSERT_FALSE(HasFatalFailure());
    const auto elsewhere = [&](const char *name) {
        return otherParts.count(QString::fromLatin1(name)) && !editable.count(QString::fromLatin1(name));
    };
    std::set<QString> changing;
    for (const auto &[name, out] : editable)
        if (!out.changes.isEmpty())
            changing.insert(name);
    // Each of these changes the project as one undo step (the draw order, a dimension's display
    // and a step of the scale slider by its keys were changes without one).
    for (const char *name : {"key Left", "key Right", "key Up", "key Down", "key R", "key Shift+R", "key Delete",
                             "key Ctrl+Alt+L", "command 131 Delete", "a move of the selection", "a grip of a wire",
                             "the whole plan: picPropertiesGeneral_5 cttbRotate_1 #0",
                             "the whole plan: picPropertiesGeneral_5 ctneditRotate #0",
                             "the whole plan: picPropertiesGeneral_1 cttbPosition_1 #0",
                             "the whole plan: picPropertiesGeneral_1 cttbPosition_7 #0",
                             "the whole plan: picPropertiesColorPalette_0 ctcmdPropertiesColors_0 #0",
                             "Drawing Tools(Dimension): picPropertiesGeneral_13 ctoptPropertiesDimensionDisplay_0 #0",
                             "Drawing Tools(Dimension): picPropertiesGeneral_13 ctoptPropertiesDimensionDisplay_1 #0",
                             "Outlets(Duplex Outlet): picPropertiesGeneral_0 ctslidePropertiesScale #0"}) {
        if (elsewhere(name))
            continue;
        const QStringList changes = editable.count(QString::fromLatin1(name)) ? editable.at(QString::fromLatin1(name)).changes
                                                                               : QStringList();
        EXPECT_TRUE(changes.contains(QStringLiteral("1 undo steps")))
            << name << " made no undo step where editing is allowed: " << changes.join(QStringLiteral(", ")).toStdString();
    }
    // The pages ticked in the print and export windows are kept with the project, and no step.
    for (const char *name : {"a page ticked in the print window", "a page ticked in the export window"})
        EXPECT_TRUE(changing.count(QString::fromLatin1(name)) || elsewhere(name))
            << name << " changed nothing where editing is allowed";

    // Kept from changes: nothing changes, and what would have changed says why, once.
    for (const QString &file : {QStringLiteral("protected.vdf"), QStringLiteral("hidden.vdf")}) {
        SCOPED_TRACE(file.toStdString());
        std::vector<Path> run;
        for (const Path &p : paths)
            if (file == QLatin1String("protected.vdf") || p.name.startsWith(QLatin1String("command ")))
                run.push_back(p);
        const std::map<QString, Outcome> kept = RunAll(file, run);
        ASSERT_FALSE(HasFatalFailure());
        for (const Path &p : run) {
            const Outcome &out = kept.at(p.name);
            EXPECT_EQ(out.changes.join(QStringLiteral(", ")).toStdString(), "") << p.name.toStdString();
            EXPECT_LE(out.refusals, p.allowed ? 0 : 1) << p.name.toStdString();
            EXPECT_FALSE(out.editMenu) << p.name.toStdString() << " offers the Edit menu";
            if (changing.count(p.name) && out.offered && !p.allowed) {
                EXPECT_EQ(out.refusals, 1) << p.name.toStdString() << " changes where editing is allowed";
            }
        }
    }
}

#include "protected_project_test.moc"
