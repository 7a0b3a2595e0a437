/*
 * Connects the main menu's commands to their handlers and decides, each time a command runs or a
 * menu opens, which items are enabled, visible, checked or captioned. A handler table keyed by
 * command id is filled lazily on first use. Every Command or DropDownList entry of the menu table
 * starts on a handler that only logs, and a few zoom, select and exit commands get built-in
 * handlers. Subsystems then install their own handlers, one per command. frmMain::CommandExecuted
 * checks the access level, refreshes the item's state, checks the guarding menus and then runs the
 * handler. MenuPopupInit and SetOptionsMenu recompute item states from MainServices as each menu
 * opens.
 */
#include "shell/window/dispatcher.h"

#include <QSet>
#include <algorithm>

#include "platform/qvl/measure.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/options.h"
#include "shell/core/unwired_hooks.h"
#include "shell/window/canvas_view.h"
#include "shell/window/command_bars.h"
#include "shell/window/command_services.h"
#include "shell/window/menu_table.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_services.h"
#include "shell/window/main_setup.h"
#include "shell/window/main_toolbar.h"

#include <QHash>

#include <exception>
#include <tuple>

// The global MainWindowServices that the code below and other window code query.
MainWindowServices MainServices;

namespace {
// The table lives in a function-local static. Callers go through InstalledHandlers, which fills it
// on first use.
QHash<long, CommandHandler> &Handlers()
{
    static QHash<long, CommandHandler> handlers;
    return handlers;
}

// Every '&' is removed, so "&Edit" becomes "Edit". An id with no table entry gives an empty
// caption.
QString PlainCaption(long id)
{
    const MenuItemDef *def = FindMenuItemDef(id);
    QString caption = def ? QString::fromUtf8(def->caption) : QString();
    caption.remove(QLatin1Char('&'));
    return caption;
}

// A command whose subsystem is not in the program yet.
void UnhandledCommand(long id)
{
    const QString caption = PlainCaption(id);
    // Example: id 7 captioned "&Paste" logs "Command 7 Paste", and an id without a caption logs
    // just "Command 7".
    UnwiredHook(QStringLiteral("Command %1%2").arg(id).arg(caption.isEmpty() ? QString() : QStringLiteral(" ") + caption));
}

void SelectAll(bool currentLayerOnly, const QString &key)
{
    // Does nothing while no select-all procedure is installed.
    if (MainServices.SelectAllProcedure)
        MainServices.SelectAllProcedure(currentLayerOnly, key);
}

// Select All By Object Type: the entry chosen in the list, or, when none is (its key),
// the type chosen last time.
void SelectAllByObjectType(long id)
{
    CommandBars *m = MainForm->commandbarMainMenu();
    // k is the list's selected entry counted from 1, and 0 when none is selected. A choice of 3
    // remembers texts[2] as the last type.
    int k = m->ListIndex(id);
    const QStringList texts = m->ListTexts(id);
    if (k > 0)
        LastSelectByTypeText = texts.value(k - 1);
    if (k == 0 && !LastSelectByTypeText.isEmpty())
        k = int(texts.indexOf(LastSelectByTypeText)) + 1;
    if (k > 0)
        SelectAll(false, GetDelimitedField(m->ListKeys(id), k, QStringLiteral(";")));
    // The selection is cleared, so the next press of the key goes through the remembered type
    // again.
    m->SetListIndex(id, 0);
}

// Zoom to page n of the current category; the document's modified state is kept.
void ZoomToPage(long page)
{
    const std::optional<QRectF> r = MainServices.PageRectangle(page);
    MainCanvas *canvas = MainForm->VDPro1();
    // Nothing happens when the page has no rectangle or there is no drawing canvas.
    if (!r || !canvas)
        return;
    // The flag is read before the zoom and written back after it, so zooming alone never changes
    // whether the document counts as modified.
    const bool modified = frmMain::DocumentModified && frmMain::DocumentModified();
    const QRectF window = MainServices.PageViewWindow(*r);
    canvas->ZoomWindow(window.topLeft(), window.bottomRight());
    MainServices.SetDocumentModified(modified);
}

// The Zoom menu's commands follow the toolbar's zoom buttons (18 to 22).
void RefreshZoomCommand(CommandBars *m, const MainToolbar *toolbar, long id)
{
    // Offset from ZoomIn picks the button: ZoomIn maps to button 18, and ZoomIn + 4 maps to button
    // 22.
    m->SetEnabled(id, toolbar->IsEnabled(int(18 + id - MenuId::ZoomIn)));
}

// The commands still on UnhandledCommand: no subsystem installed their handler.
QSet<long> &UnhandledIds()
{
    static QSet<long> ids;
    return ids;
}

// The commands a subsystem installed (the dispatcher's own built-in commands are not counted:
// one installation may take their place).
QSet<long> &InstalledIds()
{
    static QSet<long> ids;
    return ids;
}

// Installations refused because the command already had its handler.
QList<long> &RefusedIds()
{
    static QList<long> ids;
    return ids;
}

void InstallBuiltInHandlers()
{
    QHash<long, CommandHandler> &h = Handlers();
    // Clears all four pieces of bookkeeping together, so a reset also forgets installations and
    // refusals.
    h.clear();
    UnhandledIds().clear();
    InstalledIds().clear();
    RefusedIds().clear();
    for (const MenuItemDef &def : MainMenuTable()) {
        // Only commands and drop-down lists can be run. Menus and other kinds get no handler.
        if (def.kind == MenuKind::Command || def.kind == MenuKind::DropDownList) {
            h.insert(def.id, UnhandledCommand);
            UnhandledIds().insert(def.id);
        }
    }
    // These ids get built-in handlers just below, so they must not be reported as lacking one.
    for (long id : {MenuId::Exit, MenuId::SelectAllOnLayer, MenuId::SelectAll, MenuId::SelectByType, MenuId::CheckForUpdates})
        UnhandledIds().remove(id);
    for (long id = MenuId::ZoomIn; id <= MenuId::ZoomPrevious; ++id)
        UnhandledIds().remove(id);
    for (long id = 153; id <= 161; ++id)
        UnhandledIds().remove(id);
    // The built-ins are not added to InstalledIds, so one later SetCommandHandler call can still
    // take any of their places.
    h.insert(MenuId::Exit, [](long) { MainForm->StartUtilityTimer(99, 100); });
    h.insert(MenuId::SelectAllOnLayer, [](long) { SelectAll(true, QString()); });
    h.insert(MenuId::SelectAll, [](long) { SelectAll(false, QString()); });
    h.insert(MenuId::SelectByType, SelectAllByObjectType);
    for (long id = MenuId::ZoomIn; id <= MenuId::ZoomPrevious; ++id)
        h.insert(id, [](long id) { MainForm->ctToolBar1_ButtonClick(int(18 + id - MenuId::ZoomIn)); });
    for (long id = 153; id <= 161; ++id)
        h.insert(id, [](long id) { ZoomToPage(id - 152); });
    h.insert(MenuId::CheckForUpdates, [](long) { MainForm->ctToolBar1_ButtonClick(35); });
}

QHash<long, CommandHandler> &InstalledHandlers()
{
    // A function-local static is initialised only once, even across threads, so the built-ins are
    // installed on the first call only.
    static const bool once = [] {
        InstallBuiltInHandlers();
        return true;
    }();
    (void)once;
    return Handlers();
}
} // namespace

void SetCommandHandler(long id, CommandHandler handler)
{
    QHash<long, CommandHandler> &h = InstalledHandlers();
    // One handler per command: a second installation is an order fault between two
    // subsystems, and taking it would silently replace a working command.
    if (InstalledIds().contains(id)) {
        const QString caption = PlainCaption(id);
        LogLine(QStringLiteral("    - Refused a second handler for command %1%2")
                    .arg(id)
                    .arg(caption.isEmpty() ? QString() : QStringLiteral(" ") + caption));
        RefusedIds().append(id);
        return;
    }
    h.insert(id, std::move(handler));
    UnhandledIds().remove(id);
    InstalledIds().insert(id);
}

// Skips the refusal and leaves all three id sets untouched. It returns the previous handler, which
// is empty when the id had none.
CommandHandler ReplaceCommandHandler(long id, CommandHandler handler)
{
    QHash<long, CommandHandler> &h = InstalledHandlers();
    CommandHandler old = h.value(id);
    h.insert(id, std::move(handler));
    return old;
}

QList<long> CommandsInstalledTwice()
{
    // Forces the one-time install, so the first-use reset cannot later wipe results gathered
    // before it ran.
    InstalledHandlers();
    return RefusedIds();
}

QList<long> CommandsWithoutHandler()
{
    // Without the forced install, the unhandled set would still be empty before first use. The ids
    // come back sorted ascending.
    InstalledHandlers();
    QList<long> ids = UnhandledIds().values();
    std::sort(ids.begin(), ids.end());
    return ids;
}

void SetCommandHandlers(long firstId, long lastId, const CommandHandler &handler)
{
    for (long id = firstId; id <= lastId; ++id) {
        // Ids with no menu-table entry are skipped, so a range with gaps installs only the ids
        // that exist; each gets its own copy of the handler.
        if (FindMenuItemDef(id))
            SetCommandHandler(id, handler);
    }
}

void ResetCommandHandlers()
{
    // Running the one-time install first keeps it from firing later and clearing handlers
    // installed after this reset.
    InstalledHandlers();
    InstallBuiltInHandlers();
}

// Menus that must be enabled for the command to run; CommandExecuted stops at the first disabled
// one. An empty list means no guard.
QList<long> CommandGuardMenus(long id)
{
    if (id == MenuId::SaveProject)
        return {MenuId::File};
    if (id == MenuId::ExportPdf)
        return {MenuId::Export};
    if (id >= 133 && id <= 136)
        return {MenuId::Edit, MenuId::ObjectAlignment};
    if (id == 138 || id == 140 || id == 141 || id == 142 || id == 144)
        return {MenuId::Edit};
    if ((id >= MenuId::ZoomIn && id <= MenuId::ZoomPrevious) || (id >= 153 && id <= 161))
        return {MenuId::Zoom};
    if (id == MenuId::ProjectReport)
        return {MenuId::Reports};
    if (id == MenuId::InventoryManager)
        return {MenuId::Tools};
    return {};
}

bool CommandSkipsFocusWhenGuarded(long id) { return id == MenuId::ProjectReport || id == MenuId::InventoryManager; }

long CountEntitiesByFilter(const QStringList &layers, const QStringList &kinds)
{
    // Counts 0 when no counter is installed.
    return MainServices.CountEntitiesByFilter ? MainServices.CountEntitiesByFilter(layers, kinds) : 0;
}

QString DefaultCategoryLayerName(long category, long subCategory)
{
    static const char *const floorPlan[] = {"FLOORPLAN", "WALLS", "APPLIANCES", "PLUMBING", "POWER", "STRUCTURED"};
    static const char *const others[] = {"DOCUMENT", "INVOICE", "ESTIMATE", "INVENTORY", "LABEL"};
    // A sub-category outside 0 to 5 falls back to FLOORPLAN. Categories 2 to 6 index the second
    // list, for example 3 gives "INVOICE". Any other category gives an empty name.
    if (category == 1)
        return QString::fromLatin1(subCategory >= 0 && subCategory <= 5 ? floorPlan[subCategory] : floorPlan[0]);
    if (category >= 2 && category <= 6)
        return QString::fromLatin1(others[category - 2]);
    return QString();
}

SelectAllCounts CountSelectAllObjects()
{
    SelectAllCounts c;
    std::tie(c.category, c.subCategory) = MainServices.SelectedTreeCategory();
    const QString layer = MainServices.CategoryLayerName ? MainServices.CategoryLayerName(c.category, c.subCategory)
                                                         : DefaultCategoryLayerName(c.category, c.subCategory);
    c.onLayer = CountEntitiesByFilter(QStringList{layer});
    // When objects are on the category's layer, || skips the second, wider count over the
    // selectable layers.
    c.any = c.onLayer > 0 || CountEntitiesByFilter(MainServices.SelectableLayers(c.category)) > 0;
    return c;
}

void RefreshUndoCommands()
{
    CommandBars *m = MainForm ? MainForm->commandbarMainMenu() : nullptr;
    if (!m)
        return;
    const long position = MainServices.UndoPosition();
    // With position 3 of 5 steps, both commands are enabled. At position 0 Undo is greyed, and at
    // position 5 Redo is.
    m->SetEnabled(MenuId::Undo, position > 0);
    m->SetEnabled(MenuId::Redo, position < MainServices.UndoStepCount());
}

namespace {
// The enabled state a menu works out as it opens, for one of its commands run while it is
// closed (a key, the context menu). Undo and Redo follow the history as it changes.
void RefreshOpeningState(CommandBars *m, const MainToolbar *toolbar, long id)
{
    // Select All repeats the count the Edit menu makes as it opens.
    if (id == MenuId::SelectAll)
        m->SetEnabled(id, CountSelectAllObjects().any);
    else if (id >= MenuId::ZoomIn && id <= MenuId::ZoomPrevious && toolbar)
        RefreshZoomCommand(m, toolbar, id);
    else if (id == MenuId::SelectByType && m->ListIndex(id) == 0) {
        // The key repeats the type chosen last (kept across starts): the list must hold
        // the types the plan has now, also before the Edit menu was ever opened.
        QStringList texts;
        QString keys;
        MainServices.SelectSpecificTypeList(texts, keys);
        m->SetListItems(id, texts, keys);
    }
}
} // namespace

// ---- frmMain: the command-executed event, MainMenuExecute and the popup-time rules

void frmMain::MainMenuExecute(long id)
{
    // CommandBars::Execute ends in its Executed signal, which carries nullptr for an id no item
    // has.
    if (m_menu)
        m_menu->Execute(id);
}

void frmMain::CommandExecuted(MenuItem *item)
{
    // Nothing runs while the window is disabled or when the id matched no item.
    if (!isEnabled() || !item)
        return;
    // A project kept from changes says so for a command its level greys (the Edit menu,
    // reached by a key) or that opens a window first; the others meet the gate of their undo
    // step.
    if (CommandChangesProject(item->Id) && CommandServices.RefusedByAccessLevel()) {
        SetOptionsMenu(); // a refused option's check mark goes back
        RestoreDrawingFocus();
        return;
    }
    // The menu may not have been opened since the state changed.
    RefreshOpeningState(m_menu, m_toolbar, item->Id);
    // An item greyed by the refresh stops here without restoring focus.
    if (!item->Enabled)
        return;
    // Top menus, submenus and other non-runnable kinds are ignored even when enabled.
    if (item->Kind != MenuKind::Command && item->Kind != MenuKind::DropDownList)
        return;
    const long id = item->Id;
    for (long menu : CommandGuardMenus(id)) {
        if (!m_menu->IsEnabled(menu)) {
            // Two commands return without moving focus back to the drawing, while all others
            // restore it.
            if (!CommandSkipsFocusWhenGuarded(id))
                RestoreDrawingFocus();
            return;
        }
    }
    // value gives an empty handler for an unknown id, and then nothing runs but focus is still
    // restored.
    const CommandHandler handler = InstalledHandlers().value(id);
    if (handler) {
        try {
            // Exceptions are logged and not passed on, so a failing handler cannot break menu
            // handling or skip the focus restore.
            handler(id);
        } catch (const std::exception &e) {
            LogLine(QStringLiteral("    - Command %1 failed: %2").arg(id).arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            LogLine(QStringLiteral("    - Command %1 failed").arg(id));
        }
    }
    RestoreDrawingFocus();
}

void frmMain::MenuPopupInit(MenuItem *item)
{
    if (!item || !m_menu)
        return;
    CommandBars *m = m_menu;
    // Read once for every menu that opens, although only Zoom and BackgroundImage use it.
    const long floorPlanPages = MainServices.FloorPlanPageCount();
    switch (item->Id) {
    case MenuId::Edit: {
        if (!isEnabled())
            return;
        const SelectAllCounts c = CountSelectAllObjects();
        // Visible only in the floor-plan category and only when its current layer holds objects.
        // The caption then quotes the tree node, as in Select All On Current 'Walls' Layer.
        const bool onLayer = c.onLayer > 0 && c.category == 1;
        m->SetVisible(MenuId::SelectAllOnLayer, onLayer);
        if (onLayer)
            m->SetCaption(MenuId::SelectAllOnLayer, QStringLiteral("Select All On Current '")
                                                        + MainServices.TreeNodeCaption(c.category, c.subCategory)
                                                        + QStringLiteral("' Layer"));
        QStringList texts;
        QString keys;
        MainServices.SelectSpecificTypeList(texts, keys);
        m->SetListItems(MenuId::SelectByType, texts, keys);
        m->SetEnabled(MenuId::SelectAll, c.any);
        // Select By Type is shown only for the floor plan, and only when there is something to
        // select.
        m->SetVisible(MenuId::SelectByType, c.any && c.category == 1);
        RefreshUndoCommands();
        break;
    }
    case MenuId::Zoom:
        for (long id = MenuId::ZoomIn; id <= MenuId::ZoomPrevious; ++id)
            RefreshZoomCommand(m, m_toolbar, id);
        for (long n = 1; n <= 9; ++n)
            m->SetVisible(152 + n, floorPlanPages >= n);
        break;
    case MenuId::Options:
        SetOptionsMenu();
        break;
    case MenuId::BackgroundImage:
        for (long n = 1; n <= 9; ++n) {
            const bool shown = floorPlanPages >= n;
            // Ids 291 to 299 add or edit the image of pages 1 to 9. Ids 281 to 289 toggle an
            // existing image, so they are shown only when that page has one, and checked when it
            // is shown.
            m->SetVisible(290 + n, shown);
            if (shown)
                m->SetCaption(290 + n, MainServices.PageHasBackgroundImage(n)
                                           ? QStringLiteral("Edit Page %1 Image...").arg(n)
                                           : QStringLiteral("Add Image To Page %1...").arg(n));
            const bool hasImage = shown && MainServices.PageHasBackgroundImage(n);
            m->SetVisible(280 + n, hasImage);
            if (hasImage)
                m->SetChecked(280 + n, MainServices.PageBackgroundImageShown(n));
        }
        break;
    default:
        break;
    }
}

void frmMain::SetOptionsMenu()
{
    if (!m_menu)
        return;
    CommandBars *m = m_menu;
    const MeasurementOptions o = MainServices.Measurement();
    // Ids 192 and 193 act as a pair, and exactly one of them is checked.
    m->SetChecked(192, o.Scale == 0);
    m->SetChecked(193, o.Scale != 0);
    // Exactly one format in the range is checked, for example USFormat 2 checks UsDisplayFormat +
    // 2.
    for (long id = MenuId::UsDisplayFormat; id <= MenuId::UsDisplayFormat + MostUsMenuDisplayFormat; ++id)
        m->SetChecked(id, id == MenuId::UsDisplayFormat + o.USFormat);
    m->SetChecked(MenuId::PartialInchesAsFraction, o.PartialInch == 0);
    m->SetChecked(MenuId::PartialInchesAsFraction + 1, o.PartialInch != 0);
    // US formats 3, 4, 5 and 8 grey both partial-inch choices but leave their check marks as set.
    const bool decimalFeet = o.USFormat == 3 || o.USFormat == 4 || o.USFormat == 5 || o.USFormat == 8;
    m->SetEnabled(MenuId::PartialInchesAsFraction, !decimalFeet);
    m->SetEnabled(MenuId::PartialInchesAsFraction + 1, !decimalFeet);
    for (long id = MenuId::MetricDisplayFormat; id <= MenuId::MetricDisplayFormat + MostMetricMenuDisplayFormat; ++id)
        m->SetChecked(id, id == MenuId::MetricDisplayFormat + o.MetricFormat);
    m->SetChecked(MenuId::AllWallsFilled, WallFillType != 0);
    m->SetChecked(MenuId::AddCircuitIdText, AddCircuitIdTextBoxOption != 0);
    // Ids 232 to 234 match tooltip modes 0 to 2. A mode outside that range leaves all three
    // unchecked.
    for (long mode = 0; mode <= 2; ++mode)
        m->SetChecked(232 + mode, DrawingToolTipsMode == mode);
}
