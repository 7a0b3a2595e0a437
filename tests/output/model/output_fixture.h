/*
 * Builds a known main drawing for output tests from the drawing's shared state, which outlives
 * each fixture. SetUp fills the page grids and layers, writes the visibility records, adds the
 * paper rectangles and freezes the Floor Plans layers. It then clears the modified flag, so a test
 * can check that output work leaves the drawing unmodified. The helpers add lines and rectangles
 * to the drawing, and Layers takes a snapshot of every layer to compare before and after. TearDown
 * resets the shared page and printer settings so one test cannot leak into the next.
 */
#pragma once
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_grid.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "document/model/property_records.h"
#include "platform/vd/vd.h"
#include "shell/core/options.h"

#include <gtest/gtest.h>

// A main drawing with a 2 x 1 grid of Letter pages (0.5-inch margins) in Floor Plans and a
// 1 x 1 grid in Documents, the floor-plan sub-category records present.
class OutputDrawingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainDrawing().clear();
        // Categories are numbered from 1, and each page grid is indexed by its category number.
        // Only category 1 gets two columns, so its page 2 exists and page 5 lies outside the grid.
        for (int c = 1; c <= PageCategoryCount; ++c) {
            PageInfo info = CreatedPageInfo();
            info.Columns = c == 1 ? 2 : 1;
            info.Rows = 1;
            PageInfos[size_t(c)] = info;
        }
        for (const char *layer : {"FLOORPLAN", "WALLS", "APPLIANCES", "PLUMBING", "POWER", "STRUCTURED", "DOCUMENT"})
            MainDrawing().layers().add(QString::fromLatin1(layer));
        // The properties layer is frozen in the drawing; tests expect the same in the target.
        vd::Layer *props = MainDrawing().layers().add(PropertiesLayerName());
        props->setFrozen(true);
        // Sub-categories 1 to 5 of category 1 start visible, so a test only needs to hide the one
        // it checks.
        for (long sub = 1; sub <= 5; ++sub)
            SetVisible(sub, true);
        CreatePaperRectangles(1);
        CreatePaperRectangles(2);
        ProjectInfo.ScaleRatioValue = 1;
        // The category shown: Documents, so Floor Plans' layers start frozen.
        for (const char *layer : {"FLOORPLAN", "WALLS", "POWER", "FLOORPLAN_PAPER"})
            MainDrawing().layers().find(QString::fromLatin1(layer))->setFrozen(true);
        // Locked as well as frozen, so a restore must bring back both flags on one layer.
        MainDrawing().layers().find("POWER")->setLocked(true);
        // Must run last, after every edit above has set the flag.
        MainDrawing().setModified(false);
    }
    void TearDown() override
    {
        MainDrawing().clear();
        for (auto &p : PageInfos)
            p = PageInfo();
        // Reset together with the page grids because both are shared state, not fixture members.
        CategoryPrinterSettings = {};
    }

    // Finds the record for a sub-category of category 1, or creates it on the properties layer,
    // and then writes its x-property "1". The value is the on/off flag, then QChar(255), then "0".
    void SetVisible(long sub, bool on)
    {
        const QString name = GetSubCategoryPropertiesName(1, sub);
        vd::EntityPtr record = GetMainPropertyObjectProcedure(MainDrawing(), name);
        if (!record) {
            record = vd::createEntity(vd::EntityKind::Rect, &MainDrawing());
            record->setLayerName(PropertiesLayerName());
            record->setLabel(name);
            MainDrawing().add(record);
        }
        SetObjectXProperty(record, QStringLiteral("1"), QString(on ? "1" : "0") + QChar(255) + QStringLiteral("0"));
    }

    vd::EntityPtr Line(const QString &layer, vd::Pt a, vd::Pt b, int colour = 1)
    {
        auto line = std::static_pointer_cast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &MainDrawing()));
        line->setLayerName(layer);
        line->setStartPoint(a);
        line->setEndPoint(b);
        line->setPenColor(vd::Color::index(colour));
        // Export tests expect this label to be cleared and colour 1 to become colour 7.
        line->setLabel(QStringLiteral("1,0,-3"));
        MainDrawing().add(line);
        return line;
    }

    vd::EntityPtr Rect(const QString &layer, vd::Pt corner, double w, double h, int fill = 0)
    {
        auto rect = std::static_pointer_cast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
        rect->setLayerName(layer);
        rect->setInsertionPoint(corner);
        rect->setWidth(w);
        rect->setHeight(h);
        rect->setPenColor(vd::Color::index(1));
        // A non-zero fill turns on solid fill mode 1 and pen style 101; with 0 the rectangle stays
        // an outline.
        if (fill) {
            rect->setFillMode(1);
            rect->setFillColor(vd::Color::index(fill));
            rect->setPenStyle(101);
        }
        MainDrawing().add(rect);
        return rect;
    }

    struct LayerState
    {
        QString name;
        bool frozen, locked;
        // Defaulted equality lets whole snapshots be compared, layer order included.
        bool operator==(const LayerState &o) const = default;
    };
    std::vector<LayerState> Layers() const
    {
        std::vector<LayerState> out;
        for (const auto &l : MainDrawing().layers())
            out.push_back({l->name(), l->frozen(), l->locked()});
        return out;
    }
};
