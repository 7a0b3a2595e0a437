#pragma once
#include <QString>

#include <functional>

#include "platform/vd/vd_document.h"

// The logic behind the circuit buttons of the properties window: adding, renaming,
// duplicating and deleting circuits, highlighting a circuit's items, symbols or text boxes,
// and changing its ID. The circuit is always the project tree's selected node: its trimmed
// caption is the name, its tag gives the categories and circuit number.

// Modes of SelectCircuitObjects.
constexpr long CircuitSelectSymbols = 0;
constexpr long CircuitSelectAllItems = 1;
constexpr long CircuitSelectTextBoxes = 2;

// Makes the working selection "0" hold the circuit's objects of one kind and returns its
// count: symbols (mode 0), all items (1) or text boxes whose text holds the filter (2).
long SelectCircuitObjects(long subCategory, const QString &name, long mode, const QString &filter);
// Every object of the circuit, its record entry and its tree node take the new name; one
// undo step.
void ChangeCircuitName(long subCategory, const QString &oldName, const QString &newName);
// A copy of the circuit's objects, record entry and tree node under a new name; one undo step.
void DuplicateCircuit(long subCategory, const QString &oldName, const QString &newName);
// Erases the circuit's objects, its record entry and its tree node; one undo step.
void DeleteCircuit(long subCategory, const QString &name);

// What the buttons need of the windows around them. The defaults suit a program without
// them: the dialogs show for real, the rest logs that its hook is not installed. Tests replace them.
struct CircuitCommandServiceTable
{
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // The New Circuit dialog, shown empty; false when cancelled.
    std::function<bool(long mainCategory, long subCategory, QString &name, QString &organizerCode)> AskNewCircuit;
    // The text input dialog: false when cancelled, else `text` holds the entry as typed
    // (with mustEnter, OK needs more than blanks); the characters of `invalid` are not taken.
    std::function<bool(const QString &caption, const QString &prompt, QString &text, long maxLength, bool mustEnter,
                       const QString &invalid)>
        AskText;
    // The tag and caption of the project tree's selected node.
    std::function<QString()> SelectedNodeTag;
    std::function<QString()> SelectedNodeCaption;
    // A copy of a circuit's node (check state and tag, index field set) under the new
    // caption; it becomes the selected node.
    std::function<void(long subCategory, const QString &oldName, const QString &newName, long index)> DuplicateTreeNode;
    // Labels of the properties panels.
    std::function<void(long count)> ShowCircuitTotal;       // lblPropertiesCircuitTotal(1)
    std::function<void(const QString &name)> ShowCircuitName; // lblPropertiesCircuitInfo(2)
    std::function<void(const QString &id)> ShowCircuitId;     // lblPropertiesCircuitInfo(7)
    // The properties window for the selection of a circuit.
    std::function<void(long mainCategory, long subCategory, long circuit)> SetupPropertiesForSelection;
    // The selection summary and the command enabling after the working set changed.
    std::function<void()> SelectionChanged;
    std::function<void()> RefreshScreen;
    std::function<void()> RedrawMainDrawing;
    // A copy of the text box whose primary is given, added to the drawing under the circuit
    // name and laid out; returns the copy's background (none when the box is incomplete).
    // The text boxes stand above the plan; the libraries fill this.
    std::function<vd::EntityPtr(vd::Document &drawing, const vd::EntityPtr &primary, const QString &circuit)>
        CopyTextBox;
    // A text box, given by its primary text, shows a new text, laid out again; a label's
    // frame (its boundary and background) is fitted to it. The libraries fill this.
    std::function<void(vd::Document &drawing, const vd::EntityPtr &primary, const QString &text)> SetTextBoxText;
    CircuitCommandServiceTable();
};
extern CircuitCommandServiceTable CircuitCommandServices;
void ResetCircuitCommandServices();

// The characters a circuit ID may not hold: the separators of the circuit record.
QString CircuitIdInvalidCharacters();
// Sets the circuit's ID and the ID text boxes beside its symbols show it: one undo step.
void ChangeCircuitId(long subCategory, const QString &name, const QString &id);

// "Add A New Circuit..."
void ctcmdPropertiesAddCircuit_Click();
// The circuit panel's buttons 0 to 6; filterText is the optional filtering text of button 5.
void ctcmdPropertiesCircuitInfo_Click(int index, const QString &filterText = QString());
