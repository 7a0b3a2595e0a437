/*
 * Gives ruler tests a known shared state and a way to inspect what a ruler build produced.
 * RulerTest's SetUp loads a settings file in a temporary home, empties the main drawing, forgets
 * any rulers and display services, and resets page infos, project info and the current category.
 * TearDown resets the same globals, so each test starts from the same state. Tests then use
 * SetScale, With and BuildBoth to build rulers, and SplitRuler sorts the entities of the built
 * RULER_n and RULERGRID_n blocks into tics, axes, grid lines, labels and band.
 */
#pragma once
#include "canvas/model/ruler_build.h"
#include "canvas/model/ruler_display.h"
#include "canvas/model/ruler_settings.h"
#include "document/model/category_layers.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "document/model/project_info.h"
#include "platform/vd/vd.h"
#include "shell/core/settings.h"
#include "support/temp_home.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

// A main drawing with the layers the rulers use, one Letter portrait page of Floor Plans
// shown, a US project at 1:1 and a settings file of its own.
class RulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings file lives in the fixture's temporary home, so each test reads and writes a
        // file of its own.
        LoadSettingsFile(home.file(QStringLiteral("Library.dat")));
        vd::Document &doc = MainDrawing();
        doc.clear();
        doc.layers().add(QStringLiteral("GENERAL"));
        ForgetRulers();
        ResetRulerDisplayServices();
        // Page categories are numbered from 1, so the loop fills slots 1 to PageCategoryCount and
        // leaves slot 0 as it is.
        for (int c = 1; c <= PageCategoryCount; ++c)
            PageInfos[size_t(c)] = CreatedPageInfo();
        ProjectInfo = ProjectInfoRecord();
        SyncProjectMeasurement();
        CurrentCategory = CategoryRecord{1, 0, 0, QString()};
        // Cleared last, after the resets above, so a test's modified() check sees only what the
        // test itself did.
        doc.setModified(false);
    }
    void TearDown() override
    {
        MainDrawing().clear();
        ForgetRulers();
        ResetRulerDisplayServices();
        ResetCurrentCategory();
        ProjectInfo = ProjectInfoRecord();
        SyncProjectMeasurement();
    }

    // For ratio 48 this stores 1:48 and a ratio value of 1/48, about 0.0208; the ratio must not be
    // zero, as it is divided into 1.
    static void SetScale(long metric, long ratio)
    {
        ProjectInfo.MeasurementScale = metric;
        ProjectInfo.ScaleRatio[0] = 1;
        ProjectInfo.ScaleRatio[1] = ratio;
        ProjectInfo.ScaleRatioValue = 1.0 / double(ratio);
        SyncProjectMeasurement();
    }

    // A settings string with some fields replaced (field number, text).
    static QString With(QString s, std::initializer_list<std::pair<int, QString>> fields)
    {
        // Field numbers count from 1: With("a,b,c", {{2, "x"}}) gives "a,x,c"; each number must be
        // within the field count, and a later pair for the same field overwrites an earlier one.
        QStringList f = s.split(QLatin1Char(','));
        for (const auto &[n, v] : fields)
            f[n - 1] = v;
        return f.join(QLatin1Char(','));
    }

    static void BuildBoth(const QString &page = DefaultRulerString(0), const QString &floor = DefaultRulerString(1))
    {
        BuildPageRuler(page);
        BuildFloorPlanRuler(floor);
    }

    static vd::Block *Block(const QString &name) { return MainDrawing().blocks().find(name); }

    TempHome home;
};

// The tic marks, labels and grid lines of a built ruler, split by scale.
struct RulerParts
{
    std::vector<std::shared_ptr<vd::LineEnt>> verticalTics, horizontalTics, verticalGrid, horizontalGrid, axes;
    std::vector<std::shared_ptr<vd::TextEnt>> labels;
    std::shared_ptr<vd::PolylineEnt> band;

    QStringList LabelTexts() const
    {
        QStringList t;
        for (const auto &l : labels)
            t << l->textString();
        return t;
    }
    // Labels of the vertical scale (beside their tic) and of the horizontal one (well
    // below the axis), in order; the unit label "CM" is neither.
    QStringList VerticalLabels() const
    {
        QStringList t;
        for (const auto &l : labels)
            if (l->insertionPoint().y > -0.2 && l->textString() != QStringLiteral("CM"))
                t << l->textString();
        return t;
    }
    QStringList HorizontalLabels() const
    {
        QStringList t;
        for (const auto &l : labels)
            if (l->insertionPoint().y <= -0.2 && l->textString() != QStringLiteral("CM"))
                t << l->textString();
        return t;
    }
};

// Returns empty parts when either block of ruler n is missing, so a test can read the lists
// without checking first.
inline RulerParts SplitRuler(long n)
{
    RulerParts parts;
    const QString suffix = QString::number(n);
    const vd::Block *ruler = MainDrawing().blocks().find(QStringLiteral("RULER_") + suffix);
    const vd::Block *grid = MainDrawing().blocks().find(QStringLiteral("RULERGRID_") + suffix);
    if (!ruler || !grid)
        return parts;
    for (const vd::EntityPtr &e : ruler->entities()) {
        if (auto t = vd::entityCast<vd::TextEnt>(e)) {
            parts.labels.push_back(t);
        } else if (auto p = vd::entityCast<vd::PolylineEnt>(e)) {
            parts.band = p;
        } else if (auto l = vd::entityCast<vd::LineEnt>(e)) {
            // Pen color index 1 marks an axis; other lines starting left of x = 0 are
            // vertical-scale tics and the rest horizontal-scale tics.
            if (l->penColor() == vd::Color::index(1))
                parts.axes.push_back(l);
            else if (l->startPoint().x < 0)
                parts.verticalTics.push_back(l);
            else
                parts.horizontalTics.push_back(l);
        }
    }
    for (const vd::EntityPtr &e : grid->entities()) {
        auto l = vd::entityCast<vd::LineEnt>(e);
        // The compare is exact: only grid lines starting at x = 0.01 count as vertical, and
        // entities that are not lines are skipped.
        if (l && l->startPoint().x == 0.01)
            parts.verticalGrid.push_back(l);
        else if (l)
            parts.horizontalGrid.push_back(l);
    }
    return parts;
}
