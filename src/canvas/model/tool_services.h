#pragma once
#include <QString>

#include <functional>
#include <map>

#include "platform/vd/vd_entity.h"

namespace vd {
class Document;
class RectEnt;
} // namespace vd

// What the drawing tool engine needs of the windows and of subsystems that live elsewhere
// (project tree, libraries, properties window, main window). Each entry has a default that
// is right for a program without that part: neighbours log that their hook is not installed, the window
// entries do nothing. The owner replaces its entries when it starts
// (`ToolServices.ClearSymbolCursor = ...`).

// The measurement input dialog (frmCustomSymbolSize): what its Setup takes and what it
// returns. Values are inches; -999999 marks a value or limit that is not given.
struct CustomSizeRequest
{
    long SetupType = 0;
    long MainCategory = 0;
    long SubCategory = 0;
    long ItemType = 0;
    long ScaleReference = 0; // 1: values are floor-plan lengths (shown and returned through the scale ratio)
    double Value1 = -999999, Value2 = -999999, Value3 = -999999;
    double Minimum1 = -999999, Maximum1 = -999999, Minimum2 = -999999, Maximum2 = -999999;
    QString Label1, Label2;
    long LibraryIndex = 0;
    QString Caption;
};
struct CustomSizeResult
{
    bool Canceled = true;
    double ReturnValue0 = -999999;
    double ReturnValue1 = -999999;
    QString ReturnText;
};

// The project tree's selected node as the tools read it.
struct ToolTreeNode
{
    long MainCategory = 1;
    long SubCategory = 0;
    long ItemType = 0;
    QString Text; // trimmed: the circuit's name when a circuit is selected
};

struct DrawingToolServices
{
    // ---- project tree (walls, circuits and project tree)
    // The default reads the category shown (CurrentCategory): its circuit, else its caption.
    std::function<ToolTreeNode()> SelectedTreeNode;

    // ---- libraries
    // Inventory key text of the library entry last chosen for placement (label field 16).
    std::function<QString()> PlacementInventoryKey;
    // Gives a wire the default inventory of its kind as a finished wire (the wire entry's key).
    std::function<void(const vd::EntityPtr &wire)> ApplyWireDefaultInventory;
    // Removes the symbol riding on the cursor; the symbol index of the placement becomes 0.
    std::function<void()> ClearSymbolCursor;
    std::function<void()> ResetPlacementSymbolIndex;
    // Turns a completed text-box rectangle into a text box with the tool's text style and
    // the text; returns the object to record for undo. The default adds the rectangle.
    std::function<vd::EntityPtr(vd::Document &drawing, const std::shared_ptr<vd::RectEnt> &rect, const QString &text)>
        CreateTextBoxParts;

    // The measurement input dialog, shown modally. The default logs and answers Cancel.
    std::function<CustomSizeResult(const CustomSizeRequest &request)> AskCustomSize;

    // ---- editing operations
    // Rescales every object of the main drawing from one decimal scale ratio to another
    // (a new project scale ratio). The default logs and changes nothing.
    std::function<void(double oldRatio, double newRatio)> RescaleDrawingObjects;
    // Records one entry of the undo step of a new scale ratio: the objects a rescale
    // touches as they stand and the ratio's second number. Called before the rescale with
    // the old number and after it with the new. The default logs and records nothing.
    std::function<void(long ratioNumber)> RecordScaleRatioChange;

    // ---- properties window
    // The first field of the dimension/text input: the text of a new text box.
    std::function<QString()> DimensionTextInput;
    std::function<void(bool clear)> ResetSelectionInfo;
    std::function<void()> RefreshPropertiesForSelectedNode;
    std::function<void(const QString &text)> SetPropertiesPathLabel;
    // The read-outs (DrawingToolReadouts) changed.
    std::function<void()> ReadoutsChanged;
    // The calculator button: "Stop" while it runs, "Start The Calculator Tool" otherwise.
    std::function<void(bool running)> SetCalculatorButtonCaption;

    // ---- main window
    // Status bar field 0 to 3.
    std::function<void(int index, const QString &text)> SetStatusText;
    // The toolbar's Copy button (leaving a tool disables it).
    std::function<void(bool enabled)> EnableCopyButton;
    // The prompt box: hidden, given its text and sized to it (the timer shows it).
    std::function<void(const QString &text)> SetPromptText;
    std::function<void()> HideMouseInfo;
    std::function<void()> LetMessagesRun;

    DrawingToolServices();
};
extern DrawingToolServices ToolServices;
void ResetToolServices();

// What the wall, wire and measuring tools add to the engine: each tool may replace a step
// of the common life cycle. Unset entries keep the engine's own step.
struct DrawingToolExtension
{
    // After the common first click has made the entity under construction (ToolEntity,
    // WallBody, WallDimension) and its label.
    std::function<void(long mode, double x, double y, long mainCategory, long subCategory, const QString &layer)>
        Initialize;
    // The preview, in place of the engine's for the tool (mode, x, y, erase only).
    std::function<void(long mode, double x, double y, bool eraseOnly)> RubberBand;
    // A further click would make an object of no size (beside the pointer on the first point,
    // which the engine finds itself): the click does nothing.
    std::function<bool()> NoSize;
    // Completes the object at a further click; returns the object added to the document
    // (its undo step is recorded by the engine), or none.
    std::function<vd::EntityPtr(double x, double y)> Complete;
    // Runs after the completion in place of the reset (the wall starts the next wall).
    std::function<void()> AfterComplete;
    // The polyline tools' object entered the document with its first segment, before its
    // creation is recorded.
    std::function<void(const vd::EntityPtr &object)> Entered;
    // A right click or Esc with an object in progress (before the common end).
    std::function<void()> Finish;
    // A key while the tool is active (F5, F6); true when it was used.
    std::function<bool(int virtualKey, int shift)> Key;
};
void SetDrawingToolExtension(long tool, DrawingToolExtension extension);
// nullptr when the tool has none.
const DrawingToolExtension *DrawingToolExtensionOf(long tool);
void ClearDrawingToolExtensions();
