/*
 * Gives the main window its start-up state and keeps it in step afterwards: global defaults and
 * column bounds, pane colours, menu and toolbar check states, enabling by whether a project is
 * open, the caption, window-tab selection and the return of keyboard focus to the drawing. Most
 * routines return at once while MainForm is unset and work only on the widgets MainForm exposes.
 * SetMainControlColors repaints the dividers SetControlDefaults made grey and clears the
 * cross-hair colour InitializeDrawingToolCursor set, so whichever of them runs last decides those
 * colours.
 */
#include "shell/window/main_setup.h"

#include "shell/core/app_paths.h"
#include "shell/core/options.h"
#include "shell/window/canvas_view.h"
#include "shell/window/colors.h"
#include "shell/window/command_bars.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_toolbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTabBar>

#include <algorithm>

QString DefaultLibraryCodeString;
long UndoLimit = 25;
std::array<long, 6> CircuitLimits{};
LibraryStripLayoutInfo LibraryStripLayout;
CrossHairMarkerInfo CrossHairMarker;
QPointer<QWidget> CanvasFocusWindow;
// These start values are replaced by SetPanelLimits; the maxima 590 and 600 are what it gives for
// a screen 1280 wide.
long LeftPanelMinWidth = 50;
long LeftPanelMaxWidth = 590;
long RightPanelMinWidth = 25;
long RightPanelMaxWidth = 600;

namespace {
void SetPaneColor(QWidget *pane, const QColor &color)
{
    if (!pane)
        return;
    QPalette pal = pane->palette();
    pal.setColor(QPalette::Window, color);
    pane->setPalette(pal);
    pane->setAutoFillBackground(true);
}

void SetPaneTextColor(QWidget *pane, const QColor &color)
{
    if (!pane)
        return;
    QPalette pal = pane->palette();
    pal.setColor(QPalette::WindowText, color);
    pane->setPalette(pal);
}
} // namespace

QString DrawingToolLibraryFolder(int subCategory, int category)
{
    struct Folder
    {
        int sub, cat;
        const char *name;
    };
    // Only Floor Plans (category 1) has sub-categories 0 to 5; every other listed category has a
    // folder for sub-category 0 alone, so (sub 1, category 2) gives "".
    static const Folder folders[] = {
        {0, 1, "Floor Plans/Drawing Tools"},
        {1, 1, "Floor Plans/Walls"},
        {2, 1, "Floor Plans/Electrical Appliances"},
        {3, 1, "Floor Plans/Plumbing Fixtures"},
        {4, 1, "Floor Plans/Power"},
        {5, 1, "Floor Plans/Structured"},
        {0, 2, "Documents/Drawing Tools"},
        {0, 3, "Invoices/Drawing Tools"},
        {0, 4, "Estimates/Drawing Tools"},
        {0, 5, "Inventory/Drawing Tools"},
        {0, 6, "Labels/Drawing Tools"},
        {0, 11, "Smart Block Designer/Drawing Tools"},
    };
    for (const Folder &f : folders) {
        if (f.sub == subCategory && f.cat == category)
            return QString::fromLatin1(f.name);
    }
    return QString();
}

void SetPanelLimits()
{
    // Integer division on the usable screen width: at 1920 the left column may grow to 910 and the
    // right to 600; at 1000 to 450 and 500.
    const long sw = MaxScreenSize.Width;
    LeftPanelMinWidth = 50;
    LeftPanelMaxWidth = sw / 2 - 50;
    RightPanelMinWidth = 25;
    RightPanelMaxWidth = std::min(sw / 2, 600L);
}

void InitializeGlobalValues()
{
    DefaultLibraryCodeString.clear();
    // Builds ten characters from code points 249 down to 240, in that descending order.
    for (int code = 249; code >= 240; --code)
        DefaultLibraryCodeString += QChar(code);
    UndoLimit = 25;
    for (ObjectDefault &d : ObjectDefaultSettings)
        d.Color = 1;
    // Every limit is zeroed first; only the Power (4) and Structured (5) sub-categories then get
    // 99.
    CircuitLimits.fill(0);
    CircuitLimits[4] = 99;
    CircuitLimits[5] = 99;
    // The library cells, page rectangles and version record belong to subsystems above
    // the shell: start-up empties them right after this.
}

void InitializeSymbolLibraryInfo() { LibraryStripLayout = LibraryStripLayoutInfo(); }

void InitializeDrawingToolCursor()
{
    CrossHairMarker.Color = ColorTable[49];
    CrossHairMarker.X = 0;
    CrossHairMarker.Y = 0;
    CrossHairMarker.Drawn = false;
}

void SetControlDefaults()
{
    if (!MainForm)
        return;
    QWidget *strip = MainForm->picLibrary();
    strip->resize(strip->width(), 70);
    SetPaneColor(strip, Qt::white);
    for (int i = 0; i < 2; ++i)
        SetPaneColor(MainForm->WindowDividerVertical(i), QColor(210, 210, 210));
    SetPaneColor(MainForm->WindowDividerHorizontal(), QColor(210, 210, 210));
    // The cursor size kept in the settings.
    const bool large = CursorSize == 1;
    // Positions 26 and 27 are the Large and Small Drawing Cursor check buttons; they are set
    // opposite, so exactly one is checked, and any CursorSize other than 1 counts as small.
    MainForm->ctToolBar1()->SetChecked(26, large);
    MainForm->ctToolBar1()->SetChecked(27, !large);
    if (MainCanvas *canvas = MainForm->VDPro1())
        canvas->SetCursorSize(large ? 20000 : 20);
    // The organizer lists, the properties toolbar and the value boxes take their places and
    // values when the properties window builds them; the strip's palette is set when its
    // library opens.
}

void SetCTButtonTextColors(long colour)
{
    if (!MainForm)
        return;
    // The properties window's buttons, by the names they are built with; the three small
    // label buttons are green on the window colour instead.
    const QColor text = ToQColor(TranslateColor(colour));
    const QColor green(0, 128, 0);
    const QColor face = ToQColor(TranslateColor(ColorTable[0]));
    for (QAbstractButton *b : MainForm->findChildren<QAbstractButton *>()) {
        const QString name = b->objectName();
        // The Extra prefix is tested first because those names also start with "ctcmdProperties";
        // the page-count button is matched by its full name.
        const bool extra = name.startsWith(QLatin1String("ctcmdPropertiesLabelButtonExtra"));
        if (!extra && !name.startsWith(QLatin1String("ctcmdProperties")) && name != QLatin1String("ctcmdSetPageCount"))
            continue;
        // Extra buttons get green text and, below, the face colour of ColorTable[0]; every other
        // matched button takes the translated colour passed in.
        SetButtonTextColour(b, extra ? green : text);
        if (extra) {
            QPalette pal = b->palette();
            pal.setColor(QPalette::Button, face);
            b->setPalette(pal);
        }
    }
}

void SetMainMenuDefaults()
{
    if (!MainForm || !MainForm->commandbarMainMenu())
        return;
    CommandBars *m = MainForm->commandbarMainMenu();
    m->SetVisible(MenuId::Reports, true);
    m->SetVisible(MenuId::Access, true);
    m->SetChecked(MenuId::AutoRotate, AutoRotateObjectsToWall);
    // AutoSpace is only enabled and checked while AutoRotate is on; when it is off both are left
    // as they were.
    if (AutoRotateObjectsToWall) {
        m->SetEnabled(MenuId::AutoSpace, true);
        m->SetChecked(MenuId::AutoSpace, AutoSpaceObjectsFromWall);
    }
    m->SetChecked(MenuId::AutoSnapWalls, AutoSnapWallToWall);
    m->SetChecked(MenuId::LoadLastProject, LoadLastProjectOnStart);
    m->SetChecked(MenuId::CheckUpdatesOnStart, CheckForUpdatesOnStart);
    m->SetCaption(MenuId::Undo, QStringLiteral("Undo"));
    m->SetCaption(MenuId::Redo, QStringLiteral("Redo"));
    m->SetCaption(MenuId::Cut, QStringLiteral("Cut"));
    m->SetCaption(MenuId::Copy, QStringLiteral("Copy"));
    m->SetCaption(MenuId::Paste, QStringLiteral("Paste"));
    m->SetCaption(MenuId::Delete, QStringLiteral("Delete"));
    m->SetCaption(MenuId::ObjectAlignment, QStringLiteral("Object Alignment"));
    m->SetCaption(MenuId::SelectAllOnLayer, QStringLiteral("Select All On Current Layer"));
    m->SetCaption(MenuId::SelectAll, QStringLiteral("Select All"));
}

void SetMainFormForUsage(bool projectOpen)
{
    if (!MainForm)
        return;
    if (CommandBars *m = MainForm->commandbarMainMenu()) {
        // These three are enabled whether or not a project is open.
        for (long id : {MenuId::OpenProject, MenuId::NewProject, MenuId::Help})
            m->SetEnabled(id, true);
        for (long id : {MenuId::Export, MenuId::Print, MenuId::SaveAsTemplate, MenuId::SaveProjectAs,
                        MenuId::SaveProject, MenuId::Edit, MenuId::Zoom, MenuId::Reports, MenuId::Project,
                        MenuId::Libraries, MenuId::BackgroundImage, MenuId::Options, MenuId::Tools})
            m->SetEnabled(id, projectOpen);
    }
    MainToolbar *tb = MainForm->ctToolBar1();
    tb->SetEnabled(1, true);
    tb->SetEnabled(2, true);
    // Positions 1 and 2 (New, Open) stay enabled; these follow the project, while 34 and 35 (a
    // separator and Check For Updates) are left untouched.
    for (int b : {3, 7, 8, 9, 10, 14, 18, 19, 20, 21, 22, 26, 27, 31, 32, 33})
        tb->SetEnabled(b, projectOpen);
    // Disabling a pane also disables every widget inside it.
    for (QWidget *pane : {MainForm->picVdPro(), MainForm->picTreeView(), MainForm->picLibrary()})
        pane->setEnabled(projectOpen);
}

void RestoreDrawingFocus()
{
    QWidget *focus = QApplication::focusWidget();
    // Focus moves to the canvas only when it has left the widget recorded last time or nothing has
    // focus; if it still sits on that widget it is left there, even when that widget isn't the
    // canvas.
    if (focus == nullptr || focus != CanvasFocusWindow.data()) {
        if (MainForm && MainForm->VDPro1())
            MainForm->VDPro1()->Widget()->setFocus(Qt::OtherFocusReason);
    }
    // Records where focus is now; QPointer turns null if that widget is destroyed, and the test
    // above then treats any focus as changed.
    CanvasFocusWindow = QApplication::focusWidget();
}

void SetMainControlColors()
{
    if (!MainForm)
        return;
    // Dividers get the face colour here, replacing the grey SetControlDefaults gave them.
    const QColor face = ToQColor(ColorTable[1]);
    for (int i = 0; i < 2; ++i)
        SetPaneColor(MainForm->WindowDividerVertical(i), face);
    SetPaneColor(MainForm->WindowDividerHorizontal(), face);
    SetPaneColor(MainForm->picTreeView(), QApplication::palette().color(QPalette::Base));
    SetPaneColor(MainForm->picPageSelect(), ToQColor(ColorTable[0]));
    SetPaneColor(MainForm->picPageSelectLabel(), ToQColor(SystemColor(SysColor::Highlight)));
    SetPaneTextColor(MainForm->lblPageSelect(), ToQColor(SystemColor(SysColor::HighlightText)));
    SetPaneColor(MainForm->picLibrary(), Qt::white);
    // The canvas pane and the canvas share ColorTable[5]; Redraw is called so the drawing is
    // painted on the new background.
    SetPaneColor(MainForm->picVdPro(), ToQColor(ColorTable[5]));
    if (MainCanvas *canvas = MainForm->VDPro1()) {
        canvas->SetBackColor(ToQColor(ColorTable[5]));
        canvas->Redraw();
    }
    for (QWidget *pane : {MainForm->picTabBarContainer(), MainForm->picProperties()})
        SetPaneColor(pane, ToQColor(ColorTable[0]));
    for (QWidget *pane : {MainForm->picGraphicObjectsLibrary(), MainForm->picSmartBlocksLibrary()})
        SetPaneColor(pane, Qt::white);
    // Resets the marker colour that InitializeDrawingToolCursor took from ColorTable[49].
    CrossHairMarker.Color = 0;
}

void SetMainCaption(const QString &fileName)
{
    if (!MainForm)
        return;
    const QString name = fileName.trimmed();
    // A blank or all-space file name shows "New File" inside the brackets; otherwise the trimmed
    // name does.
    MainForm->setWindowTitle(QStringLiteral("Quorvel 4.0 [ ")
                             + (name.isEmpty() ? QStringLiteral("New File") : name) + QStringLiteral(" ]"));
}

void RedrawMainDrawing()
{
    if (MainForm && MainForm->VDPro1())
        MainForm->VDPro1()->Redraw();
}

QString GetSelectedWindowTab()
{
    const QTabBar *tabs = MainForm ? MainForm->SecondWindowTabToolBar() : nullptr;
    // Empty when there is no tab bar or no tab is current.
    if (!tabs || tabs->currentIndex() < 0)
        return QString();
    return tabs->tabText(tabs->currentIndex());
}

void SelectWindowTab(const QString &caption)
{
    QTabBar *tabs = MainForm ? MainForm->SecondWindowTabToolBar() : nullptr;
    if (!tabs)
        return;
    const QString wanted = caption.trimmed();
    for (int i = 0; i < tabs->count(); ++i) {
        // The first tab whose trimmed caption matches, letter case ignored, becomes current; with
        // no match the current tab stays as it is.
        if (tabs->tabText(i).trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            tabs->setCurrentIndex(i);
            return;
        }
    }
}
