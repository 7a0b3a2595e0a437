/*
 * Gives the selection tests a cleared main drawing in which every selection, project, canvas,
 * tool, delete and undo service is reset before the selection model installs its own services.
 * Small makers add lines, rectangles, polylines, block inserts, hand-built text boxes and property
 * records to that drawing. Each maker goes through AddTo, which sets layer and label before
 * adding, and returns the very pointer the document holds, so tests can compare selections by
 * address. The labels are comma-field strings that the selection rules read to tell walls, wires,
 * symbols and drawing tools apart.
 */
#pragma once
// A main drawing with the selection's services in place and small makers of the objects
// the selection rules tell apart.
#include "canvas/model/canvas_input_state.h"
#include "canvas/model/ruler_settings.h"
#include "canvas/model/tool_services.h"
#include "document/model/editing_services.h"
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "document/model/undo_steps.h"
#include "editing/model/delete_objects.h"
#include "editing/model/selection.h"
#include "shell/core/delimited.h"
#include "shell/core/options.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets googletest print QString values as quoted text in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace sel {
const QString LineLabel = QStringLiteral("1,0,-1,0,1,1,1,0,0,0,0,1,Line,Lines,0,,,1,");
const QString RectLabel = QStringLiteral("1,0,-3,0,1,1,1,0,0,0,0,1,Rectangle,Rectangles,0,,,1,");
const QString WallLabel = QStringLiteral("1,1,1,1,1,0,1,0,0,0,4.5,48,Stud Wall,Walls,0,KEY,Walls,0,");
const QString OutletLabel = QStringLiteral("1,4,3,1,0,0,0,0,0,100,0,0,Duplex Outlet,Outlets,0,,Kitchen,1,");

inline QString PowerWireLabel(const QString &circuit, int kind = 2)
{
    return QStringLiteral("1,4,254,%1,1,0,0,0,0,0,0,1,Wire,Wires,0,,%2,25,").arg(kind).arg(circuit);
}

inline vd::Document &Doc() { return MainDrawing(); }
// The working selection is the set named "0". Null means no such set exists, which tests use to
// see that removing the last object deleted the set.
inline vd::SelectionSet *Working() { return Doc().sets().find(QStringLiteral("0")); }

inline vd::EntityPtr AddTo(const vd::EntityPtr &e, const QString &layer, const QString &label)
{
    e->setLayerName(layer);
    e->setLabel(label);
    Doc().add(e);
    return e;
}

inline vd::EntityPtr Line(vd::Pt a, vd::Pt b, const QString &layer = QStringLiteral("FLOORPLAN"),
                          const QString &label = LineLabel)
{
    auto l = std::make_shared<vd::LineEnt>();
    l->setStartPoint(a);
    l->setEndPoint(b);
    return AddTo(l, layer, label);
}

inline std::shared_ptr<vd::RectEnt> Rect(vd::Pt at, double w, double h, const QString &layer = QStringLiteral("FLOORPLAN"),
                                         const QString &label = RectLabel)
{
    auto r = std::make_shared<vd::RectEnt>();
    r->setInsertionPoint(at);
    r->setWidth(w);
    r->setHeight(h);
    AddTo(r, layer, label);
    return r;
}

inline std::shared_ptr<vd::PolylineEnt> Polyline(std::vector<vd::Pt> pts, const QString &layer, const QString &label)
{
    auto p = std::make_shared<vd::PolylineEnt>();
    std::vector<vd::Vertex> v;
    for (const vd::Pt &pt : pts)
        v.push_back({pt.x, pt.y, 0});
    p->setVertices(std::move(v));
    AddTo(p, layer, label);
    return p;
}

// An insert of a block (a unit square made when the block is missing).
inline std::shared_ptr<vd::InsertEnt> Insert(vd::Pt at, const QString &block, const QString &layer, const QString &label)
{
    // The block is created once per name, as a unit square, and later inserts reuse it.
    if (!Doc().blocks().find(block)) {
        auto b = std::make_unique<vd::Block>(block);
        auto square = std::make_shared<vd::RectEnt>();
        square->setWidth(1);
        square->setHeight(1);
        b->add(square);
        Doc().blocks().add(std::move(b));
    }
    auto i = std::make_shared<vd::InsertEnt>();
    i->setInsertionPoint(at);
    i->setBlockName(block);
    AddTo(i, layer, label);
    return i;
}

// A text box laid out by hand: background, boundary, primary and its secondary lines.
struct TextBox
{
    std::shared_ptr<vd::RectEnt> Background, Boundary;
    std::shared_ptr<vd::TextEnt> Primary;
    std::vector<std::shared_ptr<vd::TextEnt>> Lines;
    // Returns the boundary parts first and then the secondary lines, so a box made with n lines
    // has n + 3 parts.
    std::vector<vd::EntityPtr> Parts() const
    {
        std::vector<vd::EntityPtr> all{Background, Boundary, Primary};
        all.insert(all.end(), Lines.begin(), Lines.end());
        return all;
    }
};

// Background and boundary overlap at the given point. The primary text sits 8 above it and
// secondary lines step down by 2 from 6: at y = 0 with two lines, the lines are at 6 and 4. Each
// URL names the handles of the other parts, so all parts are added before any URL is written.
inline TextBox MakeTextBox(vd::Pt at, bool transparent, int lines = 2, const QString &layer = QStringLiteral("FLOORPLAN"))
{
    const QString label = QStringLiteral("1,0,-7,0,0,0,0,0,0,100,0,0,Text Box,Text Boxes");
    const QString d = DataStringDelimiter();
    TextBox box;
    box.Background = Rect(at, 20, 10, layer, label);
    box.Boundary = Rect(at, 20, 10, layer, label);
    auto text = [&](double y) {
        auto t = std::make_shared<vd::TextEnt>();
        t->setInsertionPoint({at.x, y});
        t->setTextString(QStringLiteral("text"));
        AddTo(t, layer, label);
        return t;
    };
    box.Primary = text(at.y + 8);
    QStringList handles;
    for (int i = 0; i < lines; ++i) {
        box.Lines.push_back(text(at.y + 6 - 2 * i));
        handles << box.Lines.back()->handle();
    }
    const QString p = box.Primary->handle(), r = box.Boundary->handle(), b = box.Background->handle();
    box.Primary->setUrl(QStringLiteral("TEXTBOX PRIMARY") + d + r + d + "0" + d + "text" + d + "text" + d
                        + handles.join(QLatin1Char(',')) + d + b + d + p + d);
    box.Boundary->setUrl(QStringLiteral("TEXTBOX BOUNDRY") + d + p + d + b + d);
    box.Background->setUrl(QStringLiteral("TEXTBOX BACKGROUND") + d + p + d + r + d + (transparent ? "1" : "0") + d);
    for (const auto &l : box.Lines)
        l->setUrl(QStringLiteral("TEXTBOX SECONDARY") + d + p);
    // The boundary rests at highlight 2, and the background rests at 2 only for a transparent box.
    // This is the resting look the tests expect back after clearing.
    box.Boundary->setHighLight(2);
    box.Background->setHighLight(transparent ? 2 : 0);
    return box;
}

// A property record of the main drawing.
inline vd::EntityPtr PropertyRecord(const QString &name)
{
    // A property record is an empty rectangle on PROPERTIES whose label is the record's name.
    auto r = std::make_shared<vd::RectEnt>();
    return AddTo(r, QStringLiteral("PROPERTIES"), name);
}

// Every test starts and ends with an empty document, no selection sets and reset services.
// InstallSelectionModelServices runs after the resets so its installs are not wiped again.
class SelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Doc().clear();
        Doc().sets().clearAll();
        ResetSelectionServices();
        ResetProjectServices();
        ResetCanvasServices();
        ResetToolServices();
        ResetDeleteServices();
        ResetUndoStepRecorder();
        // Emptying the ruler tables keeps inserts recorded by a previous test from staying
        // registered as rulers.
        RulerInserts = {};
        RulerGridInserts = {};
        InstallSelectionModelServices();
        // The copy-button service only records its last argument, so tests can check whether a
        // selection enabled copying.
        ToolServices.EnableCopyButton = [this](bool on) { copyButton = on; };
    }
    void TearDown() override
    {
        Doc().clear();
        Doc().sets().clearAll();
        RulerInserts = {};
        RulerGridInserts = {};
        ResetSelectionServices();
        ResetCanvasServices();
        ResetToolServices();
        ResetProjectServices();
        ResetDeleteServices();
        ResetUndoStepRecorder();
    }

    // Add returns the working set's count after the call, so an unchanged count shows that the
    // object was refused.
    long Add(vd::EntityPtr e) { return AddObjectToSelectionSet(Doc(), e, QStringLiteral("0")); }
    long Remove(const vd::EntityPtr &e) { return RemoveObjectFromSelectionSet(Doc(), e, QStringLiteral("0")); }
    // CountSelectionObjects counts objects, not entities, so a whole text box counts as one.
    long Count() { return CountSelectionObjects(Doc(), QStringLiteral("0")); }

    bool copyButton = false;
};
} // namespace sel
