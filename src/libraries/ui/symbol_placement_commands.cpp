/*
 * Places a chosen library symbol on the main drawing with the mouse. StartSymbolPlacement reads
 * and checks the library record and picks its size. It then starts a plain drawing tool, hands
 * over to the size-measuring tool, or builds a cursor insert with CreateCursorSymbol. While
 * placing, MoveNewSymbol erases and redraws that insert at each mouse move, using a raster mode in
 * which a second drawing takes the first away. PlaceCursorSymbol turns the insert and snaps it to
 * walls, and AddNewSymbolProcedure adds a copy at a click. All of this shares the
 * SymbolPlacementState record, and InstallSymbolPlacement exposes the steps to the library strip,
 * canvas, nudging and measuring through service hooks.
 */
#include "libraries/ui/symbol_placement_commands.h"

#include "canvas/model/canvas_input_state.h"
#include "canvas/model/measure_tools.h"
#include "canvas/model/tool_canvas.h"
#include "canvas/model/tool_engine.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "canvas/ui/canvas_input.h"
#include "document/model/main_drawing.h"
#include "document/model/project_damage.h"
#include "document/ui/page_select.h"
#include "editing/ui/nudge_rotate.h"
#include "libraries/model/dynamic_symbols.h"
#include "libraries/model/library_files.h"
#include "libraries/model/symbol_size_file.h"
#include "libraries/model/symbol_sizes.h"
#include "libraries/ui/library_strip.h"
#include "libraries/ui/library_strip_model.h"
#include "plan/model/object_wall_snap.h"
#include "plan/model/wall_snap_table.h"
#include "platform/gui/drag_state.h"
#include "platform/gui/key_state.h"
#include "platform/qvl/qvl_text.h"
#include "platform/vd/vd_document.h"
#include "platform/vd/vd_tables.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "shell/core/log.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"
#include "shell/dialogs/message_box.h"

#include <QFileInfo>

#include <cmath>

namespace {

// The custom size dialog returns this for a value it did not give; the stored value is then kept.
constexpr double NotGiven = -999999;
const QString Comma = QStringLiteral(",");

// Shorthands for the shared placement state and the main tool canvas that every function here
// works on.
SymbolPlacementStateRecord &S() { return SymbolPlacementState; }
ToolCanvas &Canvas() { return MainToolCanvas(); }

std::shared_ptr<vd::InsertEnt> Cursor() { return vd::entityCast<vd::InsertEnt>(S().CursorInsert); }

// Null for 0, negatives and indexes past the table, so callers fall back to colour 1, angle 0 and
// scale 0.
const ObjectDefault *DefaultsOf(long subCategory)
{
    if (subCategory >= 1 && subCategory < long(ObjectDefaultSettings.size()))
        return &ObjectDefaultSettings[size_t(subCategory)];
    return nullptr;
}

void ReportLibraryError(const QString &libraryName, const QString &errorText)
{
    ShowMessageBox(QStringLiteral("The following error occurred while accessing the library file ") + libraryName
                       + QStringLiteral("_cache.vdf:\r\n\r\n") + errorText
                       + QStringLiteral("\r\n\r\nThe symbol could not be added."),
                   MsgOkOnly | MsgInformation, QStringLiteral("Error Reading Library"));
}

// A library record refused at the placement: told once, logged.
void ReportDamagedLibraryRecord(const QString &refusal)
{
    // Only the refusal's first line goes to the log; the message box shows all of it.
    LogLine(QStringLiteral("    - Refused: ") + refusal.section(QLatin1Char('\n'), 0, 0));
    ShowMessageBox(refusal, MsgOkOnly | MsgExclamation, FileDamageTitle(FileDoor::SymbolLibrary));
}

// Moves the insert so that its box's lower-left corner lies on the point.
void PutCornerOn(vd::InsertEnt &insert, vd::Pt p)
{
    const vd::Box box = insert.bbox();
    // An empty box leaves the insert where it was.
    if (box.isEmpty())
        return;
    const vd::Pt at = insert.insertionPoint();
    // Shifts the insertion by the gap between the box corner and the point: insertion (10,10), box
    // corner (8,9) and point (0,0) give insertion (2,1).
    insert.setInsertionPoint({at.x + p.x - box.xmin, at.y + p.y - box.ymin});
    insert.update();
}

// Returns a copy of the comma-delimited label with one field replaced.
QString LabelWithField(const QString &label, int field, const QString &value)
{
    QString text = label;
    SetDelimitedField(text, field, value, Comma);
    return text;
}

// The symbol on the cursor at the mouse as a click there puts it down: from the user's own
// turn (a wall it left behind keeps no hold on it), its corner on the mouse, then near a wall
// turned to it and put against or into it as its snap record says.
void PlaceCursorSymbol(const std::shared_ptr<vd::InsertEnt> &cursor, vd::Pt point)
{
    const double turn = SymbolPlacementState.CursorRotation;
    // Label field 9 keeps the same turn, written with 15 significant digits.
    cursor->setRotation(turn);
    cursor->setLabel(LabelWithField(cursor->label(), 9, QString::number(turn, 'g', 15)));
    cursor->update();
    PutCornerOn(*cursor, point);
    const QString &label = cursor->label();
    // Label fields 1 to 4, rounded to whole numbers, choose the wall snap record.
    auto field = [&](int n) { return std::lround(GETVALUEFROMSTRINGBYPOSITION(label, n, Comma)); };
    const long index = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(field(1), field(2), field(3), field(4));
    // Index 0 or one outside the table means no snap, and the corner stays on the mouse.
    if (index <= 0 || index >= long(WallSnapTable.size()))
        return;
    const ObjectWallSnapRecord &snap = WallSnapTable[size_t(index)];
    // A record that only turns the symbol has it turned to the nearby wall and its corner put back
    // on the mouse, because the turn moved its box; every other record goes through
    // PutSymbolAgainstWall.
    if (snap.RotateEnabled != 0 && snap.SnapEnabled == 0) {
        // Where the mouse is now decides the wall and the side the symbol turns to.
        SnapObjectToWall(cursor, snap, QString(), point);
        PutCornerOn(*cursor, point);
    } else {
        // A door's box holds its swing, so its corner on the mouse would show a door turned to
        // one side lying on the other: it is put into the wall whole.
        QStringList walls;
        PutSymbolAgainstWall(cursor, snap, point, walls);
    }
}

// The symbol on the cursor in its own colours (a black door stays black), drawn so that
// drawing it again takes it away.
void DrawCursorSymbol(ToolCanvas &c, const vd::Entity &insert)
{
    // The caller's raster mode is put back afterwards.
    const int previous = c.SetRasterMode(10);
    c.DrawEntity(insert);
    c.SetRasterMode(previous);
}

// Turning the symbol changes its box: the cross-hair is drawn again around the new one.
void DrawCursorImage(const vd::EntityPtr &insert)
{
    if (!insert)
        return;
    ToolCanvas &c = Canvas();
    // The marker is taken off first, then drawn again at the same point with its gap fitted to the
    // turned box.
    const bool marker = c.CrossHairMarkerShown();
    const vd::Pt at = c.CrossHairMarkerPoint();
    if (marker)
        RemoveCrossHairMarker();
    DrawCursorSymbol(c, *insert);
    if (marker) {
        const int previous = c.SetRasterMode(7);
        c.SetCrossHairMarkerGap(insert->bbox());
        c.DrawCrossHairMarker(at.x, at.y, true);
        c.SetRasterMode(previous);
    }
    c.Refresh();
}

// Built from the state the measuring tool was started with, except LibraryIndex, which is the
// symbol hovered now; for dynamic entries MeasureSwap holds MinValue1 rounded.
SavedSymbolEntry SavedEntry()
{
    const SymbolPlacementStateRecord &m = MeasuredSymbolPlacementState;
    SavedSymbolEntry e;
    e.MainCategory = m.MainCategory;
    e.SubCategory = m.SubCategory;
    e.ItemType = m.ItemType;
    e.Mode = m.Mode;
    e.Name = m.SymbolName;
    e.Minimum1 = m.MinValue1;
    e.Maximum1 = m.MaxValue1;
    e.Minimum2 = m.MinValue2;
    e.Maximum2 = m.MaxValue2;
    e.Label1 = m.Value1Label;
    e.Label2 = m.Value2Label;
    e.LibraryIndex = LoadedLibraryState.HoveredSymbol;
    e.SwapValues = m.MeasureSwap != 0;
    return e;
}

// The size of a dynamic entry asked for with the measurement dialog; false when cancelled.
bool AskCustomSize(const SymbolInfo &info, SymbolSizeEntry &size)
{
    const LoadedLibraryStateRecord &lib = LoadedLibraryState;
    // Starts from the size last remembered for this subcategory, item type and mode.
    const StoredSymbolSize stored = RecallSymbolSize(info.SubCategory, info.ItemType, info.Mode);
    CustomSizeRequest request;
    request.SetupType = 0;
    request.MainCategory = lib.LibMain;
    request.SubCategory = lib.LibSub;
    request.ItemType = lib.LibItemType;
    request.ScaleReference = 0;
    request.Value1 = stored.Value1;
    request.Value2 = stored.Value2;
    const ObjectDefault *defaults = DefaultsOf(lib.LibSub);
    // Value3 is the subcategory's default angle, or 0 when it has none.
    request.Value3 = defaults ? defaults->Angle : 0;
    request.Minimum1 = info.MinValue1;
    request.Maximum1 = info.MaxValue1;
    request.Minimum2 = info.MinValue2;
    request.Maximum2 = info.MaxValue2;
    request.Label1 = info.Value1Label;
    request.Label2 = info.Value2Label;
    request.LibraryIndex = lib.HoveredSymbol;
    request.Caption = QStringLiteral("Custom ") + TrimBlanks(info.SymbolName) + QStringLiteral(" Size");
    const CustomSizeResult result = ToolServices.AskCustomSize(request);
    if (result.Canceled)
        return false;
    // A value the dialog did not give keeps the stored one: stored 900 and 2100 with a returned
    // 1000 and NotGiven give 1000 and 2100.
    double v1 = stored.Value1, v2 = stored.Value2;
    if (result.ReturnValue0 != NotGiven)
        v1 = result.ReturnValue0;
    if (result.ReturnValue1 != NotGiven)
        v2 = result.ReturnValue1;
    // Remembered before any swap, so the next request shows the values in the order the user
    // typed.
    RememberSymbolSize(info.SubCategory, info.ItemType, info.Mode, v1, v2);
    size.Value1 = v1;
    size.Value2 = v2;
    // Entries with ViewFlag set get the two values swapped for this placement only.
    if (info.ViewFlag != 0)
        std::swap(size.Value1, size.Value2);
    return true;
}

// Copies the name, library, size and limit fields both kinds of entry share; categories, mode and
// swap are set by the caller.
void FillFromEntry(SymbolPlacementStateRecord &s, const SymbolInfo &info, const SymbolSizeEntry &size)
{
    s.LibraryName = LoadedLibraryState.SubLibraryName;
    s.BlockName = info.BlockName.trimmed();
    s.SymbolName = TrimBlanks(info.SymbolName);
    s.Dynamic = info.Dynamic;
    s.LabelValue6 = info.LabelValue6;
    s.LabelValue5 = info.LabelValue5;
    s.Width = size.Value1;
    s.Height = size.Value2;
    s.SizeList = info.SizeList;
    s.SizeCaption = info.SizeCaption;
    s.Value1Label = info.Value1Label;
    s.Value2Label = info.Value2Label;
    s.MinValue1 = info.MinValue1;
    s.MaxValue1 = info.MaxValue1;
    s.MinValue2 = info.MinValue2;
    s.MaxValue2 = info.MaxValue2;
}

void FocusDrawing()
{
    // Focus goes back to the canvas view, when there is one, so keys reach the drawing.
    if (CanvasInput *input = MainCanvasInput(); input && input->View())
        input->View()->setFocus();
}

} // namespace

void StartSymbolPlacement(const QString &dataFilePath, long symbolIndex, long sizeIndex, const QString &sizeCaption)
{
    LogLine(QStringLiteral("Start Symbol Placement: ") + dataFilePath + QStringLiteral(" #") + QString::number(symbolIndex));
    const long hovered = LoadedLibraryState.HoveredSymbol;
    CloseLibraryPopups();
    CanvasServices.ClearSelection(2);
    RemoveCrossHairMarker();

    SymbolInfo info;
    const ErrorInfo read = ReadLibrarySymbolRecord(dataFilePath, symbolIndex, info);
    // A record that cannot be read, or that the library could not have made, starts nothing,
    // and nothing is written to it.
    const QString library = QFileInfo(dataFilePath).completeBaseName();
    // LibraryRecordFault runs only on a record that was read; otherwise the read error becomes the
    // fault text.
    const QString fault = read.ok() ? LibraryRecordFault(library, info, false)
                                    : QStringLiteral("its record %1 cannot be read (%2)").arg(symbolIndex).arg(read.Description);
    if (!fault.isEmpty()) {
        ReportDamagedLibraryRecord(LibraryRecordRefusal(library, info, fault));
        FocusDrawing();
        return;
    }
    QString active;
    // Parses the record's size list; a non-empty caption overrides the index with that caption's
    // place in the list.
    ParseSymbolSizeList(info.SizeList, active, -1);
    if (!sizeCaption.isEmpty())
        sizeIndex = FindSizeInSizeList(sizeCaption, active);
    // The chosen size is written back as the record's last size only after the fault check, so a
    // refused record is never written.
    info.LastSizeIndex = qint32(sizeIndex);
    PutLibrarySymbolRecord(dataFilePath, symbolIndex, info);
    SymbolSizeEntry size;
    GetSymbolSizeEntry(sizeIndex, active, size);

    SymbolPlacementStateRecord &s = S();
    DrawingToolInfo &tool = ActiveDrawingTool;
    if (info.Dynamic != 0) {
        // A negative first value means the size is not fixed: kind 2 hands over to the measuring
        // tool and kinds 0 and 1 ask with the dialog.
        if (size.Value1 < 0) {
            const long kind = std::lround(size.Kind);
            if (kind == 2) {
                tool.ToolType = ToolSymbolSizeMeasure;
                tool.ToolMode = 6;
                tool.ObjectInProgress = 0;
                ToolServices.HideMouseInfo();
            } else if (kind == 0 || kind == 1) {
                // Cancelling the dialog returns before the placement state is touched.
                if (!AskCustomSize(info, size))
                    return;
            }
        }
        s.MainCategory = LoadedLibraryState.LibMain;
        s.SubCategory = LoadedLibraryState.LibSub;
        s.ItemType = LoadedLibraryState.LibItemType;
        s.Mode = info.Mode;
        s.MeasureSwap = std::lround(info.MinValue1);
        s.SymbolIndex = hovered;
        FillFromEntry(s, info, size);
        // Nothing is placed for subcategory 0 or while measuring; the measuring tool's state is
        // kept so ResumeSymbolPlacement can bring it back.
        s.Placing = s.SubCategory != 0 && tool.ToolType != ToolSymbolSizeMeasure;
        if (tool.ToolType == ToolSymbolSizeMeasure)
            MeasuredSymbolPlacementState = s;
    } else {
        s.MainCategory = LoadedLibraryState.LibMain;
        s.SubCategory = LoadedLibraryState.LibSub;
        s.ItemType = LoadedLibraryState.LibItemType;
        // Category 1/1/1 with mode 253 runs the wall tool instead of placing a symbol.
        if (s.MainCategory == 1 && s.SubCategory == 1 && s.ItemType == 1 && info.Mode == 253) {
            s.SubCategory = 0;
            s.Mode = ToolWall;
        } else if (s.ItemType == 254) {
            s.SubCategory = 0;
            // Modes 1 to 3 map onto consecutive tools from ToolCurvedWire, so mode 2 gives
            // ToolCurvedWire + 1; other modes leave Mode as it was.
            if (info.Mode >= 1 && info.Mode <= 3)
                s.Mode = ToolCurvedWire + info.Mode - 1;
        } else {
            s.Mode = info.Mode;
        }
        s.MeasureSwap = info.ViewFlag;
        FillFromEntry(s, info, size);
        // For fixed entries the size entry's Option becomes the tool mode StartDrawingTool
        // receives.
        s.ToolMode = std::lround(size.Option);
        s.SymbolIndex = hovered;
        s.Placing = s.SubCategory != 0;
        s.Text = TrimBlanks(info.Text);
    }

    // Subcategory 0 starts a drawing tool, the measuring tool only shows its prompt, and otherwise
    // a cursor symbol is built.
    if (s.SubCategory == 0 && tool.ToolType != ToolSymbolSizeMeasure) {
        StartDrawingTool(s.Mode, s.ToolMode);
        CanvasServices.SetupDrawingToolProperties(s.Mode);
    } else if (tool.ToolType == ToolSymbolSizeMeasure) {
        ShowDrawingToolPrompt(ToolSymbolSizeMeasure);
    } else if (s.Placing) {
        // Set while the cursor symbol is built and the choosing click may still be held.
        SymbolCursorStarting = true;
        ShowDrawingToolPrompt(ToolSymbolPlacement);
        const vd::Pt at = Canvas().CursorPoint();
        const ObjectDefault *defaults = DefaultsOf(s.SubCategory);
        CreateCursorSymbol(s, at.x, at.y, defaults ? defaults->Color : 1, defaults ? defaults->Angle : 0,
                           defaults ? defaults->ScalePercent : 0);
        s.CursorDrawn = false;
        // Checked again because CreateCursorSymbol turns Placing off when the block cannot be
        // loaded.
        if (s.Placing) {
            MoveNewSymbol(false);
            CanvasServices.SetupPropertiesForCategory(s.MainCategory, s.SubCategory, s.ItemType);
        }
        // The click that chose the entry must not place it: the canvas takes no press until
        // its release (Escape there leaves the placement).
        if (GETMOUSEBUTTON() & 1) {
            DragState chosen;
            if (CanvasInput *input = MainCanvasInput())
                chosen.Widget = input->View();
            // Release only clears the flag; Cancel also leaves the drawing tool.
            chosen.Release = [] { SymbolCursorStarting = false; };
            chosen.Cancel = [] {
                SymbolCursorStarting = false;
                ExitDrawingTool(true);
            };
            StartDrag(std::move(chosen));
        } else {
            SymbolCursorStarting = false;
        }
    }
    FocusDrawing();
}

void CreateCursorSymbol(SymbolPlacementStateRecord &s, double x, double y, long penColor, double angle,
                        double scalePercent)
{
    // Does nothing unless placing with no cursor yet, so a repeated call cannot build a second
    // insert.
    if (!s.Placing || s.CursorCreated)
        return;
    s.CursorCreated = true;
    vd::Document &drawing = MainDrawing();
    LoadSymbolRequest request;
    request.LibrariesFolder = LibrariesPath;
    request.LibraryName = s.LibraryName;
    request.BlockName = s.BlockName;
    request.X = x;
    request.Y = y;
    request.CursorMode = true;
    request.Width = s.Width;
    request.Height = s.Height;
    request.Rotation = angle;
    // The block loads at 100 percent; a default scale is applied to the insert below so its base
    // scale can be kept in the label.
    request.ScalePercent = 100;
    request.CircuitName = ToolServices.SelectedTreeNode().Text.trimmed();
    request.ScaleRatio = GetScaleRatioValue();
    QString error;
    vd::EntityPtr made;
    // A nonzero result or no entity is failure; the flags are reset so a later call can try again.
    if (const long loaded = LoadLibrarySymbol(drawing, request, &error, &made); loaded != 0 || !made) {
        // Without its block, or with a label the project could not have, there is nothing to
        // place: placement ends here.
        if (loaded == LibraryRecordRefused)
            ReportDamagedLibraryRecord(error);
        else
            ReportLibraryError(s.LibraryName, error);
        s.Placing = false;
        s.CursorCreated = false;
        return;
    }
    const auto cursor = vd::entityCast<vd::InsertEnt>(made);
    s.CursorInsert = cursor;
    s.CursorRotation = angle;
    cursor->setRotation(angle);
    cursor->setPenColor(vd::Color::index(int(penColor)));
    // Label field 10 keeps the percent and field 18 the base scale; both scales become base ×
    // percent / 100, so base 2 at 150 gives 3.
    if (scalePercent > 0) {
        const double base = cursor->xScale();
        QString label = LabelWithField(cursor->label(), 10, QString::number(scalePercent, 'g', 15));
        cursor->setLabel(LabelWithField(label, 18, QString::number(base, 'g', 15)));
        cursor->setXScale(base * scalePercent / 100);
        cursor->setYScale(base * scalePercent / 100);
        cursor->update();
    }
    const vd::Box box = cursor->bbox();
    // Offsets of the box corner and centre from the given point; the insertion is then moved so
    // the corner sits on it: x 100 with box left 95 gives offset −5 and moves the insertion by +5.
    s.CursorCornerOffsetX = box.xmin - x;
    s.CursorCornerOffsetY = box.ymin - y;
    s.CursorCentreOffsetX = std::fabs(box.xmin - box.xmax) / 2 + s.CursorCornerOffsetX;
    s.CursorCentreOffsetY = std::fabs(box.ymin - box.ymax) / 2 + s.CursorCornerOffsetY;
    cursor->setInsertionPoint({cursor->insertionPoint().x - s.CursorCornerOffsetX,
                               cursor->insertionPoint().y - s.CursorCornerOffsetY});
    cursor->update();
}

void MoveNewSymbol(bool eraseOnly)
{
    // Every mouse move comes here: the lines go to the verbose log only.
    LogDetail(QString());
    LogDetail(QStringLiteral("Move New Symbol"));
    SymbolPlacementStateRecord &s = S();
    const auto cursor = Cursor();
    ToolCanvas &c = Canvas();
    const vd::Pt point = c.CursorPoint();

    // The raster mode left at the end is 13, not the previous one.
    const int previous = c.SetRasterMode(10);
    if (c.CrossHairMarkerShown())
        RemoveCrossHairMarker();
    c.SetRasterMode(7);
    // Erased only when drawn, since drawing an undrawn image would show it instead.
    if (s.CursorDrawn && cursor)
        DrawCursorSymbol(c, *cursor);
    s.CursorDrawn = false;
    // Erase-only or no cursor leaves CursorDrawn false, so the next call does not erase again.
    if (eraseOnly || !cursor) {
        c.SetRasterMode(13);
        c.Refresh();
        Q_UNUSED(previous)
        return;
    }
    PlaceCursorSymbol(cursor, point);

    // The marker is drawn before the symbol, with its gap fitted to the placed box.
    c.SetCrossHairMarkerGap(cursor->bbox());
    c.DrawCrossHairMarker(point.x, point.y, true);
    DrawCursorSymbol(c, *cursor);
    s.CursorDrawn = true;
    c.SetRasterMode(13);
    c.Refresh();
    LogDetail(QStringLiteral("Exit move new symbol"));
}

void RotateCursorSymbol(double degrees)
{
    const auto cursor = Cursor();
    if (!cursor)
        return;
    // Stored in radians and applied by PlaceCursorSymbol at the marker point rather than the
    // mouse; nothing is drawn here.
    S().CursorRotation = DegreesToRadians(degrees);
    PlaceCursorSymbol(cursor, Canvas().CrossHairMarkerPoint());
}

void AddNewSymbolProcedure(double x, double y, const QString &circuitName)
{
    SymbolPlacementStateRecord &s = S();
    // Only a drawn cursor can be added, so a click before the first move adds nothing.
    if (!s.Placing || !s.CursorDrawn || !s.CursorInsert)
        return;
    vd::Document &drawing = MainDrawing();
    QString error;
    const vd::EntityPtr added = AddSymbolCopy(drawing, LibrariesPath, circuitName.trimmed(), x, y, &error);
    // An error is shown only when nothing was added and there is error text; a silent failure
    // shows nothing.
    if (!added && !error.isEmpty())
        ReportLibraryError(s.LibraryName, error);
    ToolCanvas &c = Canvas();
    const vd::Pt marker = c.CrossHairMarkerPoint();
    // After the canvas is redrawn with the new symbol, the cursor and marker are drawn again at
    // the old marker point so placement goes on for the next click.
    c.Redraw();
    c.EraseCrossHairMarker(false);
    DrawCursorSymbol(c, *s.CursorInsert);
    c.SetRasterMode(7);
    s.CursorDrawn = true;
    c.SetCrossHairMarkerGap(s.CursorInsert->bbox());
    c.DrawCrossHairMarker(marker.x, marker.y, true);
    c.SetRasterMode(13);
    c.Refresh();
    LogLine(QStringLiteral("Exit add new symbol procedure"));
}

void ClearSymbolCursor()
{
    SymbolPlacementStateRecord &s = S();
    // The temporary cursor block is removed only when there was a cursor; the flags are reset
    // either way.
    if (s.CursorInsert) {
        s.CursorInsert.reset();
        MainDrawing().blocks().remove(TempCursorSymbolBlockName());
    }
    s.SymbolIndex = 0;
    s.Placing = false;
    s.CursorCreated = false;
    s.CursorDrawn = false;
    Canvas().SetCrossHairMarkerGap({});
}

void ResetSymbolCursorState()
{
    // Marks the cursor image as not drawn and erases the marker, keeping the insert and the
    // placement.
    S().CursorDrawn = false;
    Canvas().EraseCrossHairMarker(false);
}

void InstallSymbolPlacement()
{
    // A new entry first ends any running placement or tool, then starts.
    LibraryStripHooks.StartSymbolPlacement = [](const QString &path, long symbol, long size, const QString &caption) {
        // A new placement ends whatever tool or placement was running.
        ClearSymbolCursor();
        if (DrawingToolActive())
            ExitDrawingTool(false);
        else
            ResetDrawingToolState(true);
        StartSymbolPlacement(path, symbol, size, caption);
    };
    CanvasServices.SymbolOnCursor = [] { return S().Placing; };
    CanvasServices.PlacementInProgress = [] { return S().Placing; };
    // An empty box unless a cursor is placed, drawn and present.
    CanvasServices.CursorSymbolBox = [] {
        const auto cursor = Cursor();
        return S().Placing && S().CursorDrawn && cursor ? cursor->bbox() : vd::Box();
    };
    CanvasServices.AddNewSymbolProcedure = [](double x, double y, const QString &node) {
        AddNewSymbolProcedure(x, y, node);
    };
    CanvasServices.MoveNewSymbol = [](bool eraseOnly) { MoveNewSymbol(eraseOnly); };
    ToolServices.ClearSymbolCursor = [] { ClearSymbolCursor(); };
    ToolServices.ResetPlacementSymbolIndex = [] { S().SymbolIndex = 0; };
    ToolServices.PlacementInventoryKey = [] { return S().Text; };
    NudgeRotateServices.CursorSymbolInsert = [] { return S().CursorInsert; };
    NudgeRotateServices.DrawCursorSymbol = [](const vd::EntityPtr &insert) { DrawCursorImage(insert); };
    NudgeRotateServices.RotateCursorSymbol = [](double degrees) { RotateCursorSymbol(degrees); };
    PageSelectServices.SymbolPlacementActive = [] { return S().Placing; };
    MeasuringServices.CloseLibraryPopups = [] { CloseLibraryPopups(); };
    MeasuringServices.SavedSymbolPlacement = [] { return SavedEntry(); };
    // The calculator runs as a drawing-tool entry of the Floor Plans strip would.
    MeasuringServices.MarkPlacementForTool = [](long tool, long mode) {
        SymbolPlacementStateRecord &s = S();
        s.MainCategory = 1;
        s.SubCategory = 0;
        s.Mode = tool;
        s.ToolMode = mode;
        s.Placing = false;
    };
    MeasuringServices.ReadSymbolDynamicSize = [](long sub, long itemType, long mode) {
        const StoredSymbolSize stored = RecallSymbolSize(sub, itemType, mode);
        // The found flag is passed on so callers can tell a stored size from none.
        return SymbolSizeRecord{stored.Found, stored.Value1, stored.Value2};
    };
    MeasuringServices.WriteSymbolDynamicSize = [](long sub, long itemType, long mode, double v1, double v2) {
        RememberSymbolSize(sub, itemType, mode, v1, v2);
    };
    MeasuringServices.ResumeSymbolPlacement = [](double width, double height, double x, double y) {
        SymbolPlacementStateRecord &s = S();
        // The measured state comes back with the measured size; CursorCreated is cleared so the
        // cursor is rebuilt at (x, y) with the default colour, no turn and no extra scale.
        s = MeasuredSymbolPlacementState;
        s.Width = width;
        s.Height = height;
        s.Placing = true;
        s.CursorCreated = false;
        const ObjectDefault *defaults = DefaultsOf(s.SubCategory);
        CreateCursorSymbol(s, x, y, defaults ? defaults->Color : 1, 0, 0);
        s.CursorDrawn = false;
    };
}
