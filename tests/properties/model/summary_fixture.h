/*
 * Builds test selections in the main drawing. Each maker creates an object and passes it to
 * Select, which gives it a layer and label and adds it to the drawing and to the working set "0".
 * The object is returned so a test can change its pen, fill or text afterwards. Label assembles
 * the comma-separated label from main category, sub-category, item type, kind, mode, rotate type
 * and rotation, then appends a tail of later fields. SummaryTest clears the drawing, sets,
 * services and global summary around each test and pins the summary clock. Analyze summarizes set
 * "0" into the global CurrentSelectionInfo.
 */
#pragma once
// A main drawing whose working selection "0" is filled directly, and makers of the objects
// the summary tells apart.
#include "document/model/main_drawing.h"
#include "document/model/project_services.h"
#include "platform/vd/vd_document.h"
#include "properties/model/selection_getters.h"
#include "properties/model/selection_info.h"
#include "shell/core/delimited.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

// Lets gtest print QString values in quotes when an expectation fails.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace summary {
inline vd::Document &Doc() { return MainDrawing(); }

// A label: main, sub, item type, kind, mode, rotate type; rotation (field 9) and the rest.
inline QString Label(long main, long sub, long itemType, long kind = 0, long mode = 0, long rotateType = 0,
                     double rotation = 0, const QString &tail = QStringLiteral("100,0,0,Name,Names,0,,,1"))
{
    // Fields 7 and 8 are fixed at 0. The rotation is written with 17 significant digits so a value
    // such as 2*pi reads back unchanged.
    return QStringLiteral("%1,%2,%3,%4,%5,%6,0,0,%7,").arg(main).arg(sub).arg(itemType).arg(kind).arg(mode).arg(rotateType)
           .arg(rotation, 0, 'g', 17)
           + tail;
}

// Every maker goes through here, so each object lands on layer "FLOORPLAN" unless another is
// given. It also joins set "0", which is opened by name.
inline vd::EntityPtr Select(const vd::EntityPtr &e, const QString &label, const QString &layer = QStringLiteral("FLOORPLAN"))
{
    e->setLayerName(layer);
    e->setLabel(label);
    Doc().add(e);
    Doc().sets().open(QStringLiteral("0"))->add(e);
    return e;
}

inline std::shared_ptr<vd::RectEnt> Rect(const QString &label, double w = 2, double h = 1)
{
    auto r = std::make_shared<vd::RectEnt>();
    r->setWidth(w);
    r->setHeight(h);
    Select(r, label);
    return r;
}

// The default end points make a 3-4-5 line, whose length 5 the width getter reports.
inline std::shared_ptr<vd::LineEnt> Line(const QString &label, vd::Pt a = {0, 0}, vd::Pt b = {3, 4})
{
    auto l = std::make_shared<vd::LineEnt>();
    l->setStartPoint(a);
    l->setEndPoint(b);
    Select(l, label);
    return l;
}

inline std::shared_ptr<vd::PolylineEnt> Polyline(const QString &label, double bulge = 0)
{
    auto p = std::make_shared<vd::PolylineEnt>();
    // Only the first vertex carries the bulge.
    p->setVertices({{0, 0, bulge}, {4, 0, 0}});
    Select(p, label);
    return p;
}

inline std::shared_ptr<vd::InsertEnt> Insert(const QString &label, double scale = 1)
{
    const QString block = QStringLiteral("SQUARE");
    // Block "SQUARE", a 1 by 1 rectangle, is made once per drawing and shared by every insert. The
    // scale is set equally on x and y.
    if (!Doc().blocks().find(block)) {
        auto b = std::make_unique<vd::Block>(block);
        auto square = std::make_shared<vd::RectEnt>();
        square->setWidth(1);
        square->setHeight(1);
        b->add(square);
        Doc().blocks().add(std::move(b));
    }
    auto i = std::make_shared<vd::InsertEnt>();
    i->setBlockName(block);
    i->setXScale(scale);
    i->setYScale(scale);
    Select(i, label);
    return i;
}

// A rotated dimension along x: DefPoint1 (0, 0), DefPoint2 (5, 0), the dimension line at
// y = offset; both extension lines measure `offset`.
inline std::shared_ptr<vd::DimensionEnt> Dimension(long mode, double offset, const QString &text = QString())
{
    auto d = std::make_shared<vd::DimensionEnt>();
    d->setDefPoint1({0, 0});
    d->setDefPoint2({5, 0});
    d->setLinePosition({2, offset});
    // The data string is "0", a delimiter, the dimension text and a closing delimiter. The label
    // uses item type -10 with the given mode.
    d->setUrl(QStringLiteral("0") + DataStringDelimiter() + text + DataStringDelimiter());
    Select(d, Label(1, 0, -10, 0, mode));
    return d;
}

// A text box: background, boundary, primary text and one line, all selected.
inline void TextBox(const QString &text, bool transparent = false, double w = 20, double h = 10)
{
    const QString label = Label(1, 0, -7);
    const QString d = DataStringDelimiter();
    auto background = std::make_shared<vd::RectEnt>();
    auto boundary = std::make_shared<vd::RectEnt>();
    auto primary = std::make_shared<vd::TextEnt>();
    auto line = std::make_shared<vd::TextEnt>();
    for (auto r : {background, boundary}) {
        r->setWidth(w);
        r->setHeight(h);
    }
    Select(background, label);
    Select(boundary, label);
    Select(primary, label);
    Select(line, label);
    // Each part's data string names its role and links the other parts by handle. The primary text
    // also holds "0", the text twice and the line's handle, and ends with its own handle.
    const QString p = primary->handle(), r = boundary->handle(), b = background->handle();
    primary->setUrl(QStringLiteral("TEXTBOX PRIMARY") + d + r + d + "0" + d + text + d + text + d + line->handle() + d + b
                    + d + p + d);
    boundary->setUrl(QStringLiteral("TEXTBOX BOUNDRY") + d + p + d + b + d);
    background->setUrl(QStringLiteral("TEXTBOX BACKGROUND") + d + p + d + r + d);
    line->setUrl(QStringLiteral("TEXTBOX SECONDARY") + d + p);
    // Highlight 2 on the background is what the summary reports as TextBoxOpaque 1.
    background->setHighLight(transparent ? 2 : 0);
}

class SummaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Doc().clear();
        Doc().sets().clearAll();
        ResetProjectServices();
        ResetSelectionSummaryServices();
        // The clock is pinned at 1000.5 so stamps do not depend on real time.
        SelectionSummaryServices.Now = [] { return 1000.5; };
        CurrentSelectionInfo = SelectionInfo();
    }
    // Clears the same globals again so no state carries into later tests.
    void TearDown() override
    {
        Doc().clear();
        Doc().sets().clearAll();
        ResetSelectionSummaryServices();
        ResetProjectServices();
        CurrentSelectionInfo = SelectionInfo();
    }
    // Returns a reference to the global summary, so a later Analyze overwrites what a caller still
    // holds.
    const SelectionInfo &Analyze()
    {
        AnalyzeSelectionSet(QStringLiteral("0"));
        return CurrentSelectionInfo;
    }
};

inline ItemList Items(std::initializer_list<long> values)
{
    ItemList list;
    for (long v : values)
        AppendItem(list, v);
    return list;
}
} // namespace summary
