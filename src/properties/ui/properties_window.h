#pragma once
#include <QString>

#include <functional>

#include "properties/model/pane_protocol.h"
#include "properties/model/selection_info.h"

class PropertiesPane;
class QLabel;
class QWidget;

// The properties window: the pane in the main window's picProperties, its tag, the frame of
// SetupPropertiesWindow (skip test, hiding every section, title, stacking, final height and
// scroll bar) and the refresh entry points the rest of the program calls.
//
// Extension points for the sections and layouts:
//   - each section registers how it is hidden (RegisterPropertiesSection); the frame hides
//     them in the window's fixed order when the setup type changes;
//   - the layouts of a range of setup types are set with SetPropertiesLayoutBuilder; each
//     places its sections through the running bottom it is given;
//   - the value rows register their value labels (RegisterPropertiesLabelText) for the
//     path label routine.

// The pane; nullptr without a main window (tests build one with MakePropertiesPane).
PropertiesPane *PropertiesWindow();
PropertiesPane *MakePropertiesPane(QWidget *parent);
void ReleasePropertiesPane();

// The pane tag ("<setup type>,<selection stamp>", or the drawing tool's own key).
QString PropertiesPaneTag();
void SetPropertiesPaneTag(const QString &tag);
double GetPropertiesSelectionSetID();
// Field 1 of the tag; a category page code (1001 ... 6001) also gives its category.
long GetCurrentPropertiesSetupType(long &category);
long GetCurrentPropertiesSetupType();

// ---- sections and layouts
// The log name ("Page Info", "Color Palette 0", ...) and how to hide the section (mode 0).
void RegisterPropertiesSection(const QString &logName, std::function<void()> hide);
void ClearPropertiesSections();

enum class PropertiesLayoutRange { DrawingObjects, FloorPlans, PagesAndRulers };
// Places the sections of a setup type (and sets its title); the default sets the title.
using PropertiesLayoutBuilder = std::function<void(long setupType, SelectionInfo &info, SectionStacker &stack)>;
void SetPropertiesLayoutBuilder(PropertiesLayoutRange range, PropertiesLayoutBuilder builder);
void ResetPropertiesLayoutBuilders();

// The value label of a value row (lblPropertiesLabelText(row)); nullptr unregisters.
void RegisterPropertiesLabelText(int row, QLabel *label);
// How the build shows the summary's sizes in a value row, kept until the next build.
void SetSizeRowFill(int row, std::function<void(const SelectionInfo &info)> fill);
// After an edit of the pane changed the selection's sizes as a side effect (a label refitted
// to a new text or font, a polyline turned or bulged): the summary's sizes read again and the
// rows that show them filled anew; nothing else of the pane is set again.
void ShowSelectionSizesAgain();

// ---- the pane services
void SetPropertiesTitle(const QString &text, long backColour);
QString PropertiesTitle();
// Fills the pane for a setup type from the summary (-1 or 0: the empty window); skipped
// when not forced and the summary's stamp is the one shown.
void SetupPropertiesWindow(long setupType, SelectionInfo &info, bool force);
// Rebuilds the setup type in the tag, forced.
void RefreshPropertiesWindow();
// The setup type of the tree's current node (circuits by their negated index), not forced.
// (The project tree's RefreshPropertiesForSelectedNode reaches the same through
// CanvasServices.SetupPropertiesForCategory.)
void ShowPropertiesForSelectedNode();
// The tool tip of the go-to-main button; the button is enabled exactly when it has one.
void SetGoToMainPropertiesCaption();
QString GoToMainPropertiesCaption();
// The go-to-main button: clears a selection, else goes to the parent node; then shows the
// current node's properties.
void GoToMainPropertiesClick();
// A path in a value row's label, shortened to the stack's width; "UPDATE" shows the kept
// full text again (after a resize).
void SetPropertiesPathLabel(int row, const QString &text);
// Shortens a path to a width in pixels with the label's font, keeping its start and end.
QString CompactPathToWidth(const QString &text, const QLabel &label, int width);

// What the window needs of neighbours that are not below it. Each entry has a default right
// for a program without that part.
struct PropertiesWindowHooks
{
    // The item type of the symbol riding on the cursor, 0 when none.
    std::function<long()> NewItemType;
    // The tree's current node: its tag and whether it has a parent with a caption.
    std::function<QString()> SelectedNodeTag;
    std::function<bool()> SelectedNodeHasCaptionedParent;
    // Makes the parent of the current node the current node (with its node click).
    std::function<void()> SelectParentNode;
    PropertiesWindowHooks();
};
extern PropertiesWindowHooks PropertiesWindowServices;
void ResetPropertiesWindowServices();

// Makes the pane in the main window and puts the window behind the hooks of the canvas,
// the drawing tools, the commands, the project and the editing loops.
void InstallPropertiesWindow();
