#pragma once
#include "shell/core/unwired_hooks.h"
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

#include "shell/window/helpers_gui.h"

// What the main window's menus, toolbar and dispatcher need of subsystems that live
// elsewhere (project document, drawing tools, selection, rulers, libraries). Each entry
// has a default that is right for a program without that subsystem; the owner replaces
// it when it starts (for example `MainServices.FloorPlanPageCount = ...`).
struct MeasurementOptions
{
    long Scale = 0;         // 0 US standard, else metric
    long USFormat = 0;      // US display format index 0..12
    long PartialInch = 0;   // 0 fraction, else decimal
    long MetricFormat = 0;  // metric display format index 0..4
};

struct MainWindowServices
{
    // Project document.
    std::function<void(bool modified)> SetDocumentModified = [](bool) {};
    // Columns x rows of the Floor Plans page setup.
    std::function<long()> FloorPlanPageCount = [] { return 1L; };
    // Rectangle of page n (1-based) of the current category, in drawing units.
    std::function<std::optional<QRectF>(long page)> PageRectangle = [](long) { return std::optional<QRectF>(); };
    // What a view of a page shows: the page and what stands beside it for it (the ruler on it).
    std::function<QRectF(const QRectF &page)> PageViewWindow = [](const QRectF &page) { return page; };
    // Whether floor-plan page n has a background image.
    std::function<bool(long page)> PageHasBackgroundImage = [](long) { return false; };
    // Whether floor-plan page n's background image is shown (false without one).
    std::function<bool(long page)> PageBackgroundImageShown = [](long) { return false; };
    std::function<MeasurementOptions()> Measurement = [] { return MeasurementOptions(); };

    // Project tree: (category, sub-category) of the selected node and a sub-category's caption.
    std::function<std::pair<long, long>()> SelectedTreeCategory = [] { return std::make_pair(1L, 0L); };
    std::function<QString(long category, long subCategory)> TreeNodeCaption = [](long, long) { return QString(); };

    // Drawing and selection.
    std::function<QString(long category, long subCategory)> CategoryLayerName;
    // Layer names of every selectable layer of a category.
    std::function<QStringList(long category)> SelectableLayers = [](long) { return QStringList(); };
    // Entities on the listed layers (the named selection set "FILTER1" of the main drawing).
    std::function<long(const QStringList &layers, const QStringList &kinds)> CountEntitiesByFilter =
        [](const QStringList &, const QStringList &) { return 0L; };
    // The object types present, for the "Select All By Object Type" list: texts and the
    // ";"-separated keys.
    std::function<void(QStringList &texts, QString &keys)> SelectSpecificTypeList = [](QStringList &, QString &) {};
    std::function<void(bool currentLayerOnly, const QString &typeKey)> SelectAllProcedure =
        UnwiredDefault([](bool currentLayerOnly, const QString &typeKey) {
            UnwiredHook(QStringLiteral("SelectAllProcedure (%1, \"%2\")")
                            .arg(currentLayerOnly ? QStringLiteral("True") : QStringLiteral("False"), typeKey));
        });
    // Bounding box of the working selection "0", none when it is empty.
    std::function<std::optional<QRectF>()> SelectionBounds = [] { return std::optional<QRectF>(); };
    // Undo position and number of recorded undo steps.
    std::function<long()> UndoPosition = [] { return 0L; };
    std::function<long()> UndoStepCount = [] { return 0L; };

    // Drawing tool and symbol placement: what follows the cursor is hidden before a zoom
    // and drawn again after it (with neither, the mouse cursor is refreshed).
    std::function<bool()> DrawingToolActive = [] { return false; };
    // Exit: the drawing tool finishes an object in progress; the rulers store their settings.
    std::function<void()> FinishDrawingObject = UnwiredDefault([] { UnwiredHook(QStringLiteral("Finish an unfinished drawing object")); });
    std::function<void()> StoreRulerSettings = UnwiredDefault([] { UnwiredHook(QStringLiteral("Store ruler positions and ruler settings")); });
    // Unload: the symbol cursor and the working selection are let go of the drawing.
    std::function<void()> ReleaseDrawingState = UnwiredDefault([] { UnwiredHook(QStringLiteral("Release the symbol cursor and selection set")); });
    // Deferred action 5 of the utility timer (a double click on a smart block).
    std::function<void()> EditSelectedSmartBlock = UnwiredDefault([] { UnwiredHook(QStringLiteral("Open the smart block editor")); });
    std::function<void()> HideCursorFollowers = [] {};
    std::function<void()> ShowCursorFollowers = [] { RefreshMouseCursor(); };
    std::function<void(double factor)> UpdateRulerGridLayers = [](double) {};
    // Keeps the view of the current category (after every zoom).
    std::function<void()> SavePageView = [] {};
    // Zoom extents keeping the tool; the default zooms the canvas to its extents.
    std::function<void()> ZoomExtentsKeepingTool;
    std::function<void()> EraseCrossHairMarker = [] {};

    // Toolbar buttons of other subsystems.
    std::function<void()> RulerPropertiesClick = [] {};
    std::function<void()> UpdateButtonDown = [] {};
    std::function<void()> UpdateButtonClick = UnwiredDefault([] { UnwiredHook(QStringLiteral("CheckForUpdates")); });

    // The right-hand panels: called the first time the graphic-object (1) or smart-block (2)
    // panel is shown, to list its folder.
    std::function<void(int tab)> ListLibraryPanel = UnwiredDefault([](int tab) {
        UnwiredHook(tab == 1 ? QStringLiteral("List the Graphic Objects folder") : QStringLiteral("List the Smart Blocks folder"));
    });

    // Layout: before the columns move (previews drawn on the canvas are lost, a screen
    // snapshot is released) and after (page selectors fitted, snapshot taken again).
    std::function<void()> ColumnLayoutStarting = [] {};
    std::function<void()> ColumnLayoutDone = [] {};
    // After a size change of the window: the library strip re-arranges its cells, the
    // properties window brings its scroll bar up to date.
    std::function<void()> LibraryStripResized = [] {};
    std::function<void()> PropertiesPaneResized = [] {};
};
extern MainWindowServices MainServices;
