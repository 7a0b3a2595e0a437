#pragma once
#include <QString>

#include <functional>

#include "platform/vd/vd_document.h"

struct DrawingToolInfo;

// Multi-part text boxes: framed, word-wrapped text made of a primary text (the whole text,
// its first line), one secondary text per further line, a boundary rectangle (place and
// size, hidden) and a background rectangle (frame and fill). The parts point to each other
// through the Chr(127) fields of their URL; the secondary lines are derived and made anew
// by every layout.

enum TextBoxRole : int {
    TextBoxNone = 0,
    TextBoxPrimary = 1,
    TextBoxSecondary = 2,
    TextBoxBoundary = 3,
    TextBoxBackground = 4,
};

// Fields of the primary's URL.
constexpr int TextBoxBoundaryField = 2;
constexpr int TextBoxAlignmentField = 3;
constexpr int TextBoxTextField = 4;
constexpr int TextBoxPreparedTextField = 5;
constexpr int TextBoxLinesField = 6;
constexpr int TextBoxBackgroundField = 7;
constexpr int TextBoxIdField = 8;
// Background: the transparency flag.
constexpr int TextBoxTransparencyField = 4;

int TextBoxRoleOf(const vd::Entity &e);
// A boundary, or a background its user made transparent: a part not drawn while its box is
// not picked.
bool TextBoxPartHiddenAtRest(const vd::Entity &e);
QString TextBoxUrlField(const vd::Entity &e, int n);
void SetTextBoxUrlField(const vd::EntityPtr &e, int n, const QString &value);

// Makes a text box from a rectangle that is not in the drawing yet; on return `entity` is
// the new primary and a blank `text` has become "Text Box". The caller lays it out with
// UpdateTextBox and records the undo step.
void CreateTextBoxParts(vd::Document &drawing, vd::EntityPtr &entity, const DrawingToolInfo &tool, QString &text,
                        long flag = 0);
void LinkTextBoxParts(const vd::EntityPtr &primary, const vd::EntityPtr &boundary, const vd::EntityPtr &background,
                      const QString &circuitName, bool clearLines);
// Lays the box of any of its parts out again (word wrap, alignment, rotation).
void UpdateTextBox(vd::Document &drawing, const vd::EntityPtr &part, bool invalidate);

// A secondary line, boundary or background is replaced by its primary; none when it is gone.
vd::EntityPtr ResolveTextBoxPrimary(const vd::Document &drawing, const vd::EntityPtr &part);
vd::EntityPtr GetTextBoxBoundary(const vd::Document &drawing, const vd::EntityPtr &part);
vd::EntityPtr GetTextBoxBackground(const vd::Document &drawing, const vd::EntityPtr &part);

// The box as one object in a named selection set of the main drawing; the number of
// entities the set gained or lost.
long AddTextBoxToSelection(const QString &setName, const vd::EntityPtr &primary, bool firstInSet);
long RemoveTextBoxFromSelection(vd::SelectionSet &set, const vd::EntityPtr &primary);
void RemoveTextBoxLinesFromSelection(vd::SelectionSet &set);
long AddHandlesToSelection(vd::Document &drawing, const QString &handles, vd::SelectionSet &set);
// Every primary of the set laid out again, its lines taken out of the set before and put
// back after (the one protocol for boxes inside a selection).
void RelayoutTextBoxesInSelection(vd::Document &drawing, vd::SelectionSet &set);

// After the parts were copied into a drawing where their handles changed.
void RelinkTextBoxParts(vd::Document &drawing, const vd::EntityPtr &primary);
// Every line end typed (LF, CR LF or a lone CR) as the CR LF the boxes keep.
QString TextBoxLineEnds(const QString &text);
// Blanks opening a run become Chr(141) (the word breaks); blanks after a line break stay.
QString MarkTextWordBreaks(const QString &text);
// The text as entered and prepared for wrapping, with its line ends as the boxes keep them;
// the caller lays the box out.
void SetTextBoxText(const vd::EntityPtr &primary, const QString &text);
// A label is a box of one line, its frame made to its text (a circuit ID beside its symbol,
// a report's text on a page): a new text gets a frame of its own, as the label was made, so
// none of it is cut. A one-line box the user drew wider keeps its frame, grown only where the
// text needs more; a box of more lines keeps the frame its user drew and wraps the text in it.
// Sets the text as SetTextBoxText does and fits a label's boundary and background to it;
// the caller records the parts' undo step and lays the box out.
void ChangeTextBoxText(vd::Document &drawing, const vd::EntityPtr &primary, const QString &text);
// The same for a new font, size or style of the box's text, which `change` gives it.
void ChangeTextBoxStyle(vd::Document &drawing, const vd::EntityPtr &primary, const std::function<void(vd::TextEnt &)> &change);

// The circuit ID text beside a newly placed symbol (main drawing).
vd::EntityPtr AddCircuitIdTextBox(const vd::Box &symbolBox, const QString &text, long subCategory,
                                  const QString &circuitName);

// Removes the entities left without their box or without a proper label after a project was
// loaded: the program's own leftovers, each logged, neither damage nor a change to save.
long RemoveOrphanDrawingObjects(vd::Document &drawing);
// The set's count when it holds graphic object inserts only, else 0.
long CountSelectedGraphicObjects(const QString &setName);

// Points the drawing tools' text box hook and the project's orphan removal here.
void InstallTextBoxServices();
