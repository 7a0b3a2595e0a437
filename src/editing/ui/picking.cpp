/*
 * Enables and disables the Edit menu's commands and the main toolbar's buttons from the working
 * selection "0", the clipboard and the current category's snippet pages. IsRulerInSelection
 * decides whether that selection is a ruler. UpdateEditCommandsForSelection reads the set, its
 * object count and the ruler test, then switches each button and command through helpers that skip
 * a missing menu or toolbar.
 */
#include "editing/ui/picking.h"

#include "canvas/model/ruler_settings.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/version_info.h"
#include "editing/model/selection.h"
#include "shell/core/delimited.h"
#include "shell/window/command_bars.h"
#include "shell/window/command_services.h"
#include "shell/window/frm_main.h"
#include "shell/window/main_toolbar.h"
#include "shell/window/menu_table.h"

namespace {
const QString WorkingSetName = QStringLiteral("0");

using MenuId::ExplodeGraphicObject, MenuId::InsertSnippet, MenuId::SaveAsGraphicObject, MenuId::SaveAsSnippet;
// Button indices on the main toolbar, passed straight to MainToolbar::SetEnabled.
constexpr int CutButton = 7, CopyButton = 8, PasteButton = 9, DeleteButton = 10, ZoomSelectionButton = 21;

// A graphic object is an insert whose label holds the code 10201 in comma-delimited field 3,
// blanks trimmed; any other entity kind is never one.
bool IsGraphicObject(const vd::EntityPtr &e)
{
    return e->kind() == vd::EntityKind::Insert
           && GetDelimitedField(e->label(), 3, QStringLiteral(",")).trimmed() == QLatin1String("10201");
}
} // namespace

bool IsRulerInSelection()
{
    // A selected ruler index answers at once; only without one is the working set looked at.
    if (GetSelectedRulerIndex() != -1)
        return true;
    // Also when the other ruler is missing: a ruler leads its selection.
    const vd::SelectionSet *set = MainDrawing().sets().find(WorkingSetName);
    // A missing or empty set is never a ruler, and only the set's front item is tested.
    return set && set->count() > 0 && RulerIndexOfObject(set->items().front()) >= 0;
}

void UpdateEditCommandsForSelection()
{
    if (!MainForm)
        return;
    CommandBars *menu = MainForm->commandbarMainMenu();
    MainToolbar *toolbar = MainForm->ctToolBar1();
    auto enableButton = [toolbar](int button, bool on) {
        if (toolbar)
            toolbar->SetEnabled(button, on);
    };
    auto enableCommand = [menu](long id, bool on) {
        if (menu)
            menu->SetEnabled(id, on);
    };

    // Without editing access the selection commands are switched off and the routine returns
    // early, so Object Alignment, Insert A Snippet and the two graphic-object entries keep their
    // last state.
    if (!ProjectEditingAllowed()) {
        for (int b : {CutButton, CopyButton, PasteButton, DeleteButton, ZoomSelectionButton})
            enableButton(b, false);
        for (long id : {MenuId::Cut, MenuId::Copy, MenuId::Paste, MenuId::Delete, SaveAsSnippet})
            enableCommand(id, false);
        return;
    }

    vd::Document &doc = MainDrawing();
    const vd::SelectionSet *set = doc.sets().find(WorkingSetName);
    const bool any = set && set->count() > 0;
    const bool ruler = any && IsRulerInSelection();
    // Counted by CountSelectionObjects, not by the raw set size, so it can differ from
    // set->count().
    const long items = CountSelectionObjects(doc, WorkingSetName);
    const bool editable = any && !ruler;

    for (int b : {CutButton, CopyButton, DeleteButton, ZoomSelectionButton})
        enableButton(b, editable);
    for (long id : {MenuId::Cut, MenuId::Copy, MenuId::Delete, SaveAsSnippet})
        enableCommand(id, editable);
    // Alignment needs at least two objects, e.g. 2 counted objects and no ruler enables it, 1 does
    // not.
    enableCommand(MenuId::ObjectAlignment, items > 1 && !ruler);
    const bool paste = CommandServices.ClipboardEntityCount() > 0;
    enableButton(PasteButton, paste);
    enableCommand(MenuId::Paste, paste);
    enableCommand(InsertSnippet, CommandServices.CurrentCategoryPageCount() > 0);
    if (menu) {
        menu->SetVisible(SaveAsGraphicObject, SelectionHasOnlyPlainObjects(WorkingSetName));
        // Explode shows only when the object count and the raw set count are both one and that
        // single item is a graphic object.
        menu->SetVisible(ExplodeGraphicObject, items == 1 && set->count() == 1 && IsGraphicObject(set->at(0)));
    }
}
