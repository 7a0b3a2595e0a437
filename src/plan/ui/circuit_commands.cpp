/*
 * Carries out the project tree's circuit commands: add, rename, duplicate, delete, change the ID
 * and highlight a circuit's items. The commands find a circuit's objects through
 * SelectCircuitObjects, which matches label field 17 on the category layer and fills working
 * selection set "0"; rename, duplicate and delete then walk that set. A circuit's name and ID live
 * as an extended property of one record entity per sub-category. Rename, duplicate and delete each
 * change the objects and that entry inside one undo group. Dialogs, messages, tree updates and
 * redraws go through CircuitCommandServices, whose defaults are set here and restored by
 * ResetCircuitCommandServices.
 */
#include "plan/ui/circuit_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "document/model/category_layers.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/property_records.h"
#include "document/model/undo_steps.h"
#include "document/model/version_info.h"
#include "editing/model/undo_history.h"
#include "plan/model/circuit_store.h"
#include "plan/model/circuits.h"
#include "plan/ui/frm_new_circuit.h"
#include "plan/ui/project_tree.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/message_box.h"
#include "shell/dialogs/text_input.h"
#include "shell/window/main_setup.h"

#include <QApplication>
#include <QChar>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {
// The selection set the commands fill and walk; each SelectCircuitObjects call that finds the
// category layer empties it first.
const QString WorkingSet = QStringLiteral("0");

// URL fields are separated by character 127 and counted from 1.
QString DataField(const vd::Entity &e, int n) { return GetDelimitedField(e.url(), n, QString(QChar(127))); }

// A text box background's transparency flag (its URL's fourth field).
constexpr int BackgroundTransparencyField = 4;

// Indexes are 0-based: 0 is read as main category, 1 as sub-category, 2 as item type and 16 as the
// circuit name by the commands below.
QStringList LabelFields(const vd::Entity &e) { return e.label().split(QLatin1Char(',')); }

// The label with field n (1-based) replaced.
QString WithLabelField(const QString &label, int n, const QString &value)
{
    // Pads with empty fields when the label is short, so field n always exists. Example: "a,b"
    // with n 4 and value "X" becomes "a,b,,X".
    QStringList fields = label.split(QLatin1Char(','));
    while (fields.size() < n)
        fields << QString();
    fields[n - 1] = value;
    return fields.join(QLatin1Char(','));
}

vd::EntityPtr CircuitRecordEntity(long subCategory)
{
    // Null when the drawing has no property record for this sub-category; each caller tests for
    // that.
    return GetMainPropertyObjectProcedure(MainDrawing(), GetCircuitPropertiesID(subCategory));
}

long CircuitLimitOf(long subCategory)
{
    // A sub-category outside CircuitLimits gets a limit of 0, so no circuit can be added or
    // duplicated there.
    return subCategory >= 0 && subCategory < long(CircuitLimits.size()) ? CircuitLimits[size_t(subCategory)] : 0;
}

void HideBackgroundIfTransparent(const vd::EntityPtr &e)
{
    // Only backgrounds (role 4) whose transparency field is neither blank nor "0" get highlight 2;
    // every other entity is left as it is.
    if (ISOBJECTPARTOFTEXTBOX(e->url()) == 4 && DataField(*e, BackgroundTransparencyField).trimmed() != QLatin1String("0")
        && !DataField(*e, BackgroundTransparencyField).trimmed().isEmpty())
        e->setHighLight(2);
}

// Both undo items of a rename: the record entry's name and the tree node's caption as they
// are now (`currentName`), found under `lookupName` when replayed.
void AddRenameUndoItems(long stepId, long subCategory, const QString &currentName, const QString &lookupName)
{
    // Without the record or an entry of that name, no record item is added, but the tree node item
    // is still tried.
    const vd::EntityPtr record = CircuitRecordEntity(subCategory);
    UndoItem item;
    if (record) {
        const vd::XProp *property = record->xprops().find(currentName);
        if (property
            && CaptureUndoItem(property, stepId, item, UndoKindCircuitName, subCategory, lookupName).Number == 0)
            AddUndoItem(item);
    }
    UndoItem nodeItem;
    // Each item is added only when its capture reports error number 0.
    if (CaptureUndoItem(UndoTreeNode{currentName}, stepId, nodeItem, subCategory, lookupName).Number == 0)
        AddUndoItem(nodeItem);
}

// Asks for a circuit name until it is free or the user cancels; the trimmed free name.
bool AskFreeCircuitName(long subCategory, const QString &caption, const QString &prompt, QString initial,
                        QString &name)
{
    // Loops until a free name is given or the user cancels; a taken name comes back as the next
    // starting text.
    for (;;) {
        QString entry = initial;
        if (!CircuitCommandServices.AskText(caption, prompt, entry, CircuitNameLength, true, GETCIRCUITNAMEINVALIDCHARACTERS()))
            return false;
        entry = entry.trimmed();
        // A name of blanks is no name: ask again (the dialog normally refuses it).
        if (entry.isEmpty())
            continue;
        // -1 means no circuit of this sub-category has the name.
        if (GetCircuitIndex(subCategory, entry) == -1) {
            name = entry;
            return true;
        }
        CircuitCommandServices.ShowMessage(
            QStringLiteral("The circuit name that you have entered already exists. Please enter a different name."),
            MsgInformation, QStringLiteral("Circuit Name"));
        initial = entry;
    }
}
} // namespace

CircuitCommandServiceTable CircuitCommandServices;

CircuitCommandServiceTable::CircuitCommandServiceTable()
{
    ShowMessage = [](const QString &prompt, long flags, const QString &title) {
        return ShowMessageBox(prompt, flags, title);
    };
    // Returns false on cancel; otherwise hands back the dialog's name and organizer code, which
    // the caller trims and checks.
    AskNewCircuit = [](long mainCategory, long subCategory, QString &name, QString &organizerCode) {
        frmNewCircuit dialog(QApplication::activeWindow());
        dialog.Setup(mainCategory, subCategory);
        dialog.exec();
        if (dialog.PRV_Canceled)
            return false;
        name = dialog.PRV_ReturnCircuitName;
        organizerCode = dialog.PRV_ReturnLibraryOrganizerCodeString;
        return true;
    };
    AskText = [](const QString &caption, const QString &prompt, QString &text, long maxLength, bool mustEnter,
                 const QString &invalid) {
        frmTextInput dialog(QApplication::activeWindow());
        // The text is overwritten only when the dialog is accepted; on cancel it keeps what the
        // caller passed.
        dialog.Setup(caption, 0, prompt, text, 0, 1, mustEnter, invalid, maxLength, 0, 0, true, 0);
        dialog.exec();
        if (dialog.PRV_Canceled)
            return false;
        text = dialog.PRV_ReturnValue;
        return true;
    };
    // Both readers of the selected node give empty text when no node is selected.
    SelectedNodeTag = [] {
        QTreeWidgetItem *node = SelectedTreeNode();
        return node ? NodeTag(node) : QString();
    };
    SelectedNodeCaption = [] {
        QTreeWidgetItem *node = SelectedTreeNode();
        return node ? node->text(0) : QString();
    };
    DuplicateTreeNode = [](long subCategory, const QString &oldName, const QString &newName, long index) {
        // The new tag copies the old node's tag with only the index replaced. When there is no old
        // node, or the old node has no parent, the call only logs.
        QTreeWidgetItem *old = FindCircuitTreeNode(subCategory, oldName);
        if (!old || !old->parent()) {
            LogLine(QStringLiteral("    - No tree node of circuit \"%1\" to duplicate as \"%2\"").arg(oldName, newName));
            return;
        }
        NodeTagInfo tag = NodeTagOf(old);
        const QString newTag = MakeNodeTag(tag.MainCategory, tag.SubCategory, tag.X, index, tag.Type);
        if (!AddCircuitTreeNode(subCategory, newName, newTag))
            return;
        if (QTreeWidgetItem *node = FindCircuitTreeNode(subCategory, newName)) {
            ProjectTreeView *tree = ProjectTree();
            const QString was = tree ? tree->Tag : QString();
            // The tree's Tag is "-1" while flags, check state and colour are copied from the old
            // node, and is put back afterwards.
            if (tree)
                tree->Tag = QStringLiteral("-1");
            node->setFlags(old->flags());
            node->setCheckState(0, old->checkState(0));
            node->setForeground(0, old->foreground(0));
            if (tree)
                tree->Tag = was;
            // The new node ends up selected.
            SelectTreeNode(node, true);
        }
    };
    // The read-outs are the properties window's circuit sections, which put their labels here;
    // without them there is nothing to show.
    ShowCircuitTotal = [](long) {};
    ShowCircuitName = [](const QString &) {};
    ShowCircuitId = [](const QString &) {};
    // The properties window works its setup type out of the selection summary.
    SetupPropertiesForSelection = [](long, long, long) { CanvasServices.SetupPropertiesForSelection(); };
    SelectionChanged = [] {
        CanvasServices.AnalyzeSelectionSet();
        UpdateToolbarButtonsForSelectionSet();
    };
    RefreshScreen = [] {};
    // The plan on screen shows the labels and highlights the commands change.
    RedrawMainDrawing = [] { MainView().Redraw(); };
    SetTextBoxText = UnwiredDefault([](vd::Document &, const vd::EntityPtr &, const QString &) {
        UnwiredHook(QStringLiteral("text boxes for the circuit ID"));
    });
}

// Restores every default above, dropping any member that was replaced.
void ResetCircuitCommandServices() { CircuitCommandServices = CircuitCommandServiceTable(); }

QString CircuitIdInvalidCharacters()
{
    // Refuses characters 255 and 127 and every control character from 0 to 31, 34 characters in
    // all.
    QString invalid = QString(QChar(255)) + QChar(127);
    for (char16_t c = 0; c < 32; ++c)
        invalid += QChar(c);
    return invalid;
}

void ChangeCircuitId(long subCategory, const QString &name, const QString &id)
{
    const vd::EntityPtr record = CircuitRecordEntity(subCategory);
    // Nothing changes without the circuit record, or when the access level refuses edits.
    if (!record || RefusedByAccessLevel())
        return;
    // The circuit's ID text boxes: item type -7, their primary text carrying the text.
    std::vector<vd::EntityPtr> labels;
    const QString layer = GetCategoryLayerName(1, subCategory);
    const QString circuit = name.toUpper().trimmed();
    vd::Document &doc = MainDrawing();
    if (!layer.isEmpty()) {
        // Names are compared upper-cased and trimmed. Only text-box primaries (role 1) with item
        // type -7 and at least 17 label fields are taken.
        for (const vd::EntityPtr &e : doc.entitiesOnLayer(layer)) {
            const QStringList fields = LabelFields(*e);
            if (fields.size() >= 17 && fields[16].toUpper().trimmed() == circuit
                && fields[2].trimmed() == QLatin1String("-7") && ISOBJECTPARTOFTEXTBOX(e->url()) == 1)
                labels.push_back(e);
        }
    }
    // A label's frame is fitted to its new text: its background and boundary (the primary's
    // data fields 7 and 2) are kept with it.
    std::vector<vd::EntityPtr> parts;
    for (const vd::EntityPtr &e : labels) {
        // The primary's URL fields 7 and 2 hold handles; blank or unknown handles are passed over,
        // and each label follows its own parts in the list.
        for (int field : {7, 2})
            if (const QString handle = GetDelimitedField(e->url(), field, QString(QChar(127))).trimmed(); !handle.isEmpty())
                if (const vd::EntityPtr part = doc.findByHandle(handle))
                    parts.push_back(part);
        parts.push_back(e);
    }
    // The ID and its labels are one change: one undo takes back both.
    const auto recordStep = [&] {
        // The same capture is taken once before and once after the change, so the group holds both
        // states of the objects and of the record entry.
        const long stepId = RecordUndoStepForObjects(QStringLiteral("Circuit ID Change"), UndoActionChange, parts);
        UndoItem item;
        if (CaptureUndoItem(record->xprops().find(name), stepId, item, UndoKindCircuitEntry, subCategory, name).Number == 0)
            AddUndoItem(item);
    };
    recordStep();
    // The entry stores the ID as typed, while the labels get the trimmed text.
    SetObjectXProperty(record, name, id, false, CircuitIdTextPart, CircuitRecordDelimiter());
    for (const vd::EntityPtr &e : labels)
        CircuitCommandServices.SetTextBoxText(doc, e, id.trimmed());
    recordStep();
    // Redraws only when at least one label was changed.
    if (!labels.empty())
        CircuitCommandServices.RedrawMainDrawing();
}

long SelectCircuitObjects(long subCategory, const QString &name, long mode, const QString &filter)
{
    const QString layer = GetCategoryLayerName(1, subCategory);
    // Without a layer for the sub-category, nothing is selected, the working set is left as it
    // was, and 0 is returned.
    if (layer.isEmpty())
        return 0;
    const QString circuit = name.toUpper().trimmed();
    const QString wanted = filter.trimmed().toUpper();
    vd::Document &doc = MainDrawing();
    // The layer's entities as they are now ("temp"): adding text boxes changes nothing here.
    const std::vector<vd::EntityPtr> temp = doc.entitiesOnLayer(layer);
    // The set is emptied first, so the count returned covers this call's matches only.
    RemoveAllObjectsFromSelectionSet(WorkingSet, false);
    for (vd::EntityPtr e : temp) {
        // Entities no longer in the document are skipped.
        if (doc.indexOf(e.get()) < 0)
            continue;
        const QStringList fields = LabelFields(*e);
        // Labels with fewer than 17 fields carry no circuit name and are skipped.
        if (fields.size() < 17)
            continue;
        // Case is ignored, and the label's field is compared as stored, without trimming.
        const bool ofCircuit = fields[16].toUpper() == circuit;
        const int role = ISOBJECTPARTOFTEXTBOX(e->url());
        if (mode == CircuitSelectTextBoxes || mode == CircuitSelectAllItems) {
            // In the text-box and all-items modes, backgrounds are never selected, and a
            // transparent one is hidden as it is passed.
            if (role == 4) {
                HideBackgroundIfTransparent(e);
                continue;
            }
        }
        bool add = false;
        if (mode == CircuitSelectTextBoxes) {
            // Text-box mode takes the circuit's primaries whose URL field 4 contains the filter,
            // or every primary when the filter is empty.
            add = role == 1 && ofCircuit && (wanted.isEmpty() || DataField(*e, 4).toUpper().contains(wanted));
        } else if (mode == CircuitSelectAllItems) {
            // All-items mode takes the circuit's plain objects and text-box primaries.
            add = (role == 0 || role == 1) && ofCircuit;
        } else {
            const long itemType = fields[2].trimmed().toLong();
            const long main = fields[0].trimmed().toLong();
            const long sub = fields[1].trimmed().toLong();
            // Any other mode (symbols) takes inserts of main category 1 and sub-category 4 or 5
            // with a positive item type other than 10101 and 10201.
            add = e->kind() == vd::EntityKind::Insert && ofCircuit && itemType > 0 && itemType != 10101
                  && itemType != 10201 && main == 1 && (sub == 4 || sub == 5);
        }
        if (add)
            AddObjectToSelectionSet(doc, e, WorkingSet);
    }
    if (CircuitCommandServices.SelectionChanged)
        CircuitCommandServices.SelectionChanged();
    // The selection-changed service runs before the set is counted.
    return CountSelectionObjects(doc, WorkingSet);
}

void ChangeCircuitName(long subCategory, const QString &oldName, const QString &newName)
{
    LogLine(QString());
    LogLine(QStringLiteral("Change Circuit Name:"));
    LogLine(QStringLiteral("  - old name: ") + oldName);
    LogLine(QStringLiteral("  - new name: ") + newName);
    const QString description = QStringLiteral("Circuit Name Change");
    // The objects and the circuit's entry are one step.
    const UndoGroup step(description);
    // A refused group leaves everything unchanged.
    if (step.Refused())
        return;
    // The objects are gathered under the old name, before anything is renamed.
    SelectCircuitObjects(subCategory, oldName, CircuitSelectAllItems, QString());
    // The step before: objects as they stand, with the entry and the node captured under the old
    // name and found under the new one on replay.
    const long before = AddUndoStepForSelectionSet(description, UndoActionChange, WorkingSet);
    AddRenameUndoItems(before, subCategory, oldName, newName);

    const std::vector<vd::EntityPtr> items = WorkingSelection().items();
    // Sets label field CircuitNameLabelField of each selected object to the new name, walking the
    // set from the end.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        (*it)->setLabel(WithLabelField((*it)->label(), CircuitNameLabelField, newName));
        (*it)->update();
    }
    if (const vd::EntityPtr record = CircuitRecordEntity(subCategory))
        record->xprops().rename(oldName, newName);
    if (CircuitServices.SetCircuitTreeNodeText)
        CircuitServices.SetCircuitTreeNodeText(subCategory, oldName, newName);
    CircuitCommandServices.ShowCircuitName(newName);

    // The step after: the same set, with the captures now under the new name and found under the
    // old one on replay.
    const long after = AddUndoStepForSelectionSet(description, UndoActionChange, WorkingSet);
    AddRenameUndoItems(after, subCategory, newName, oldName);
    // The selection is cleared only after the second step, which still needs the set.
    ClearSelection(0);
    LogLine(QStringLiteral("Exit change circuit name"));
}

void DuplicateCircuit(long subCategory, const QString &oldName, const QString &newName)
{
    // Without a category layer nothing is done, and no undo group is opened.
    if (GetCategoryLayerName(1, subCategory).isEmpty())
        return;
    LogLine(QStringLiteral("Duplicate Circuit: ") + oldName + QStringLiteral(" -> ") + newName);
    const UndoGroup step(QStringLiteral("Duplicate Circuit"));
    if (step.Refused())
        return;
    SelectCircuitObjects(subCategory, oldName, CircuitSelectAllItems, QString());
    vd::Document &doc = MainDrawing();
    const std::vector<vd::EntityPtr> items = WorkingSelection().items();
    // Plain objects (role 0) are cloned with the new name and added to the document. Primaries
    // (role 1) are copied through CopyTextBox when that service is set; the copy's returned
    // background is hidden if transparent.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const vd::EntityPtr &e = *it;
        const int role = ISOBJECTPARTOFTEXTBOX(e->url());
        if (role == 4) {
            HideBackgroundIfTransparent(e);
        } else if (role == 0) {
            vd::EntityPtr copy = e->clone();
            copy->setLabel(WithLabelField(copy->label(), CircuitNameLabelField, newName));
            doc.add(copy);
        } else if (role == 1) {
            if (!CircuitCommandServices.CopyTextBox)
                continue;
            if (const vd::EntityPtr backgroundCopy = CircuitCommandServices.CopyTextBox(doc, e, newName))
                HideBackgroundIfTransparent(backgroundCopy);
        }
    }
    // Emptied before the copies are selected by the new name below.
    RemoveAllObjectsFromSelectionSet(WorkingSet, false);

    if (const vd::EntityPtr record = CircuitRecordEntity(subCategory)) {
        // The new entry takes the old entry's code and value under the new name; when there is no
        // old entry, no new entry is made.
        if (const vd::XProp *old = record->xprops().find(oldName)) {
            vd::XProp copy(newName, old->code());
            copy.setValue(old->value());
            record->xprops().add(copy);
        }
    }
    // The tree index is one past GetTotalCircuits at this point.
    const long index = GetTotalCircuits(subCategory) + 1;
    CircuitCommandServices.DuplicateTreeNode(subCategory, oldName, newName, index);

    // When copies exist, the properties window is set up for the new circuit, whose index is given
    // 1-based.
    if (SelectCircuitObjects(subCategory, newName, CircuitSelectAllItems, QString()) > 0)
        CircuitCommandServices.SetupPropertiesForSelection(1, subCategory, GetCircuitIndex(subCategory, newName) + 1);
    // A creation: captured twice after it stands.
    for (int i = 0; i < 2; ++i) {
        // Each pass records a creation step over the selected copies plus a capture of the new
        // entry.
        const long id = AddUndoStepForSelectionSet(QStringLiteral("Duplicate Circuit"), UndoActionCreation, WorkingSet);
        const vd::EntityPtr record = CircuitRecordEntity(subCategory);
        UndoItem item;
        if (record
            && CaptureUndoItem(record->xprops().find(newName), id, item, UndoKindCircuitEntry, subCategory, newName).Number
                   == 0)
            AddUndoItem(item);
    }
    if (WorkingSelection().count() > 0)
        ClearSelection(0);
}

void DeleteCircuit(long subCategory, const QString &name)
{
    LogLine(QString());
    LogLine(QStringLiteral("Delete Circuit"));
    LogLine(QStringLiteral("  - ") + name);
    const UndoGroup step(QStringLiteral("Delete Circuit"));
    if (step.Refused())
        return;
    SelectCircuitObjects(subCategory, name, CircuitSelectAllItems, QString());
    // Before and after: the set still names the objects when the second step is taken.
    for (int i = 0; i < 2; ++i) {
        // Both deletion steps capture the objects and the entry while they still exist.
        const long id = AddUndoStepForSelectionSet(QStringLiteral("Delete Circuit"), UndoActionDeletion, WorkingSet);
        const vd::EntityPtr record = CircuitRecordEntity(subCategory);
        UndoItem item;
        if (record
            && CaptureUndoItem(record->xprops().find(name), id, item, UndoKindCircuitEntry, subCategory, name).Number == 0)
            AddUndoItem(item);
    }
    vd::Document &doc = MainDrawing();
    const std::vector<vd::EntityPtr> items = WorkingSelection().items();
    // The items are copied out and the set emptied before erasing, so the set never holds an
    // erased entity.
    RemoveAllObjectsFromSelectionSet(WorkingSet, false);
    for (const vd::EntityPtr &e : items)
        doc.erase(e);
    // Afterwards the entry is removed, the drawing redrawn, and the tree node removed when that
    // service is set.
    if (const vd::EntityPtr record = CircuitRecordEntity(subCategory))
        record->xprops().remove(name);
    CircuitCommandServices.RedrawMainDrawing();
    if (CircuitServices.RemoveCircuitTreeNode)
        CircuitServices.RemoveCircuitTreeNode(subCategory, name);
    LogLine(QString());
    LogLine(QStringLiteral("Exit delete circuit"));
}

void ctcmdPropertiesAddCircuit_Click()
{
    LogLine(QStringLiteral("Add New Circuit"));
    // With access refused, no dialog is shown.
    if (RefusedByAccessLevel())
        return;
    const NodeTagInfo tag = ParseNodeTag(CircuitCommandServices.SelectedNodeTag());
    const long sub = tag.SubCategory;
    const long limit = CircuitLimitOf(sub);
    // Example: with a limit of 20 and 20 circuits already, the message is shown and no dialog
    // opens.
    if (GetTotalCircuits(sub) >= limit) {
        CircuitCommandServices.ShowMessage(
            QStringLiteral("The maximum number of circuits that you can have in this category is %1. You cannot create a "
                           "new circuit without deleting one of the existing circuits first.")
                .arg(limit),
            MsgInformation, QStringLiteral("Total Circuits"));
        LogLine(QStringLiteral("Exit add new circuit"));
        return;
    }
    // Asks until a non-blank, unused name is added or the dialog is cancelled; a blank name also
    // gets the "already exists" message.
    for (;;) {
        QString name, code;
        if (!CircuitCommandServices.AskNewCircuit(tag.MainCategory, sub, name, code))
            break;
        name = name.trimmed();
        if (!name.isEmpty() && GetCircuitIndex(sub, name) == -1) {
            AddCircuit(sub, name, code, true);
            break;
        }
        CircuitCommandServices.ShowMessage(
            QStringLiteral("The circuit name that you have entered already exists. Please enter a different name."),
            MsgInformation, QStringLiteral("Circuit Name"));
    }
    // The total is shown whether or not a circuit was added.
    CircuitCommandServices.ShowCircuitTotal(GetTotalCircuits(sub));
    LogLine(QStringLiteral("Exit add new circuit"));
}

void ctcmdPropertiesCircuitInfo_Click(int index, const QString &filterText)
{
    // Rename, duplicate, delete and the ID change the project; the others select.
    if ((index == 0 || index == 2 || index == 3 || index == 6) && RefusedByAccessLevel())
        return;
    // The circuit is the selected node's trimmed caption; its sub-category and index come from the
    // node's tag.
    const QString name = CircuitCommandServices.SelectedNodeCaption().trimmed();
    const NodeTagInfo tag = ParseNodeTag(CircuitCommandServices.SelectedNodeTag());
    const long sub = tag.SubCategory;
    CircuitCommandServices.RefreshScreen();
    bool selected = false;
    switch (index) {
    // Rename offers the current name as the starting text.
    case 0: {
        QString entry;
        if (AskFreeCircuitName(sub, QStringLiteral("Change The Circuit Name"), QStringLiteral("Enter New Name:"), name,
                               entry))
            ChangeCircuitName(sub, name, entry);
        break;
    }
    case 1:
        // Highlight all: a circuit with no items gets a message, and nothing is set up.
        if (SelectCircuitObjects(sub, name, CircuitSelectAllItems, QString()) == 0)
            CircuitCommandServices.ShowMessage(QStringLiteral("This circuit does not contain any items that can be highlighted."),
                                               MsgInformation, QStringLiteral("No Circuit Items"));
        else
            selected = true;
        break;
    // Duplicate applies the same limit as adding, and the new name starts empty.
    case 2: {
        const long limit = CircuitLimitOf(sub);
        if (GetTotalCircuits(sub) >= limit) {
            CircuitCommandServices.ShowMessage(
                QStringLiteral("The maximum number of circuits that you can have in this category is %1. You cannot "
                               "duplicate this circuit without deleting one of the existing circuits first.")
                    .arg(limit),
                MsgInformation, QStringLiteral("Total Circuits"));
            break;
        }
        QString entry;
        if (AskFreeCircuitName(sub, QStringLiteral("Duplicate Circuit"), QStringLiteral("Enter A Name For The New Circuit:"),
                               QString(), entry)) {
            DuplicateCircuit(sub, name, entry);
            CircuitCommandServices.RedrawMainDrawing();
        }
        break;
    }
    case 3:
        // Deletes only on Yes; the screen is refreshed either way.
        if (CircuitCommandServices.ShowMessage(QStringLiteral("Do you want to delete the entire circuit '") + name
                                                   + QStringLiteral("' and all of the wires and symbols associated with it?"),
                                               MsgYesNo | MsgQuestion, QStringLiteral("Delete Circuit"))
            == MsgResultYes)
            DeleteCircuit(sub, name);
        CircuitCommandServices.RefreshScreen();
        break;
    case 4:
        // Highlights the circuit's symbols only.
        if (SelectCircuitObjects(sub, name, CircuitSelectSymbols, QString()) == 0)
            CircuitCommandServices.ShowMessage(
                QStringLiteral("This circuit does not contain any symbols that can be highlighted."), MsgInformation,
                QStringLiteral("No Circuit Symbols Found"));
        else
            selected = true;
        break;
    case 5: {
        const QString filter = filterText.trimmed();
        // The filter is passed untrimmed, because SelectCircuitObjects trims it itself.
        if (SelectCircuitObjects(sub, name, CircuitSelectTextBoxes, filterText) == 0) {
            CircuitCommandServices.ShowMessage(
                filter.isEmpty() ? QStringLiteral("This circuit does not contain any text boxes that can be highlighted.")
                                 : QStringLiteral("This circuit does not have any text boxes which contain the specified "
                                                  "filtering text '")
                                       + filter + QStringLiteral("'."),
                MsgInformation, QStringLiteral("No Text Boxes Found"));
        } else {
            selected = true;
        }
        break;
    }
    case 6: {
        const vd::EntityPtr record = CircuitRecordEntity(sub);
        if (!record)
            break;
        // Starts from the stored ID, trimmed.
        QString id = GetXpropFromPropertyObjectProcedure(record, name, CircuitIdTextPart).toString().trimmed();
        // No entry required: blanks clear the ID. It is kept as typed ("1,3" is not 13), or
        // refused when it holds a separator of the circuit record.
        bool asked = false;
        for (;;) {
            asked = CircuitCommandServices.AskText(QStringLiteral("Change The Circuit ID"), QStringLiteral("Enter New ID:"),
                                                   id, CircuitIdLength, false, QString());
            const QString invalid = CircuitIdInvalidCharacters();
            // Stops on cancel or on an ID free of refused characters; otherwise explains and asks
            // again starting from the text typed.
            if (!asked || std::none_of(id.begin(), id.end(), [&invalid](QChar c) { return invalid.contains(c); }))
                break;
            CircuitCommandServices.ShowMessage(
                QStringLiteral("A circuit ID may hold up to 10 letters, digits, spaces and signs such as , - / . but no "
                               "\"%1\" and no control characters.")
                    .arg(QChar(255)),
                MsgInformation, QStringLiteral("Circuit ID"));
        }
        // Cancel leaves the ID unchanged.
        if (!asked)
            break;
        ChangeCircuitId(sub, name, id);
        // A blank ID is shown as "<No ID Specified>".
        CircuitCommandServices.ShowCircuitId(id.trimmed().isEmpty() ? QStringLiteral("<No ID Specified>") : id.trimmed());
        break;
    }
    default:
        break;
    }
    // Only a successful highlight sets up the properties window, with the node's index, and
    // redraws.
    if (selected) {
        CircuitCommandServices.SetupPropertiesForSelection(tag.MainCategory, sub, tag.Index);
        CircuitCommandServices.RedrawMainDrawing();
    }
}
