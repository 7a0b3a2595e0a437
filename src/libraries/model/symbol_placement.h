#pragma once
#include <QString>

#include <functional>

#include "libraries/model/symbol_records.h"
#include "platform/vd/vd_entity.h"

namespace vd {
class Document;
}

// Placing a library entry on the plan: the state of the symbol riding on the cursor, the
// loading of the entry's block from the library's cache file into the main drawing, and what
// a placed copy brings (wall snap, wall cuts, undo step, circuit count, circuit ID text).
// The windows side (symbol_placement_commands.h in libraries/ui) drives it from the pop-ups, the
// canvas and the keys.

// The placement in progress.
struct SymbolPlacementStateRecord
{
    QString LibraryName;          // the open sub-library: "<name>.dat", "<name>_cache.vdf"
    long MainCategory = 0;
    long SubCategory = 0;         // 0 when the entry starts a drawing tool
    long ItemType = 0;
    long Mode = 0;                // symbol kind; the tool type for a drawing-tool entry
    QString BlockName;
    QString SymbolName;           // trimmed
    long Dynamic = 0;             // 1 a dynamic symbol
    long LabelValue6 = 0;
    float LabelValue5 = 0;
    long SymbolIndex = 0;         // 1-based entry of the sub-library; 0 when placement ended
    double Width = 0;             // inches
    double Height = 0;
    bool Placing = false;         // a symbol rides on the cursor
    bool CursorCreated = false;
    vd::EntityPtr CursorInsert;   // never in the drawing's entity list
    double CursorRotation = 0;    // radians: the user's turn of it; a wall turns it only while near
    double CursorCentreOffsetX = 0;
    double CursorCentreOffsetY = 0;
    double CursorCornerOffsetX = 0;
    double CursorCornerOffsetY = 0;
    QString Text;                 // inventory category key, trimmed
    bool CursorDrawn = false;     // its exclusive-or image is on the screen
    long MeasureSwap = 0;         // a measured size is used with its values exchanged
    long ToolMode = 0;            // drawing-tool entries: the tool's mode
    QString SizeList;
    QString SizeCaption;
    QString Value1Label;
    QString Value2Label;
    double MinValue1 = 0;
    double MaxValue1 = 0;
    double MinValue2 = 0;
    double MaxValue2 = 0;
};
extern SymbolPlacementStateRecord SymbolPlacementState;
// The copy the measuring tool holds while it measures a symbol's size.
extern SymbolPlacementStateRecord MeasuredSymbolPlacementState;

// What placement needs of the inventory (not in the program yet): the default inventory of
// symbols written into the cursor's label; the default logs.
struct SymbolPlacementModelHooks
{
    std::function<void(const vd::EntityPtr &insert)> ApplySymbolDefaultInventory;
    SymbolPlacementModelHooks();
};
extern SymbolPlacementModelHooks SymbolPlacementModelServices;
void ResetSymbolPlacementModelServices();

// Position of the first block named `name` (any case) from the third block on, or from the
// first; 0 when none (a match at position 0 counts as none).
long FindBlockIndexByName(const vd::Document &drawing, const QString &name);
long FindBlockIndexByNameFromFirst(const vd::Document &drawing, const QString &name);

// The closed outline of an insert's unrotated box turned by its rotation, as a stored wall
// piece: the insert's label and pens, filled with its pen colour when walls are filled, on
// "WALLS". Not in any document.
vd::EntityPtr CreateSymbolOutlinePolyline(const vd::EntityPtr &insert);

// Gives every entity of the blocks used by Power and Structured symbols of the drawing the
// pen width; true when one qualified.
bool UpdateSymbolPointSize(vd::Document &drawing, float pointSize);

// Why a symbol library's record cannot be placed as it is: its category, sub-category and kind
// (item type) are not the library's own, which its name gives and the build puts in it alone,
// or the library's own is none the program has (a folder of symbols, library_names.h); for a
// record that becomes a placed symbol's label (`placed`), a field it gives the label is
// outside the label's row (stored_fields.h) or holds the label's separator. "" when sound.
QString LibraryRecordFault(const QString &libraryName, const SymbolInfo &record, bool placed);
// The message that refuses its placement, naming the library's data file and the symbol (an
// entry, when the record has no name).
QString LibraryRecordRefusal(const QString &libraryName, const SymbolInfo &record, const QString &fault);
// A placement refused by LibraryRecordFault (LoadLibrarySymbol's result; errorText is the
// refusal).
constexpr long LibraryRecordRefused = -2;

// What LoadLibrarySymbol puts in the main drawing.
struct LoadSymbolRequest
{
    QString LibrariesFolder;
    QString LibraryName;
    QString BlockName;
    double X = 0, Y = 0;
    bool CursorMode = false;
    double Width = 0, Height = 0;
    double Rotation = 0;     // radians (label field 9)
    double ScalePercent = 100;
    QString CircuitName;     // the project tree's selected node, trimmed
    double ScaleRatio = 1;   // the project's scale ratio value
};
// Makes sure the entry's block is in the drawing (a sized block for a dynamic symbol; the
// block "_temp_cursor_symbol" in cursor mode) and, in cursor mode, makes an insert of it at
// the point with the symbol's label: a free entity of the drawing (never in its entity list),
// handed back in cursorInsert. 0 on success; -1 when the cache file does not open or holds
// no block of that name (errorText says why; nothing is added); LibraryRecordRefused when
// the entry's record would make a label the project could not have (errorText is the
// refusal; nothing is added).
long LoadLibrarySymbol(vd::Document &drawing, const LoadSymbolRequest &request, QString *errorText = nullptr,
                       vd::EntityPtr *cursorInsert = nullptr);

// The 19-field label of a new cursor insert.
QString BuildSymbolLabel(long mainCategory, long subCategory, long itemType, long mode, float labelValue5,
                         long labelValue6, float version, double rotation, double scalePercent, double width,
                         double height, const QString &symbolName, const QString &typeName, const QString &text,
                         const QString &circuitName);

// Adds a copy of the cursor insert to the drawing as a placed symbol (the state's entry and
// size), snaps it against a wall and cuts walls for a door or window, records the undo step
// and counts it in the circuit (with its circuit ID text box when that option is on).
// Returns the new object (nullptr when the block cannot be loaded).
vd::EntityPtr AddSymbolCopy(vd::Document &drawing, const QString &librariesFolder, const QString &circuitName,
                            double x, double y, QString *errorText = nullptr);
