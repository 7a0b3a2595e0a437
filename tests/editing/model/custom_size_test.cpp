// Typed sizes for the working selection: the dialog each command asks with, the setters of
// each object kind, one undo step per change and none when cancelled.
#include "editing/model/custom_size.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_record.h"
#include "canvas/model/tool_services.h"
#include "document/model/main_drawing.h"
#include "document/model/undo_steps.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"
#include "shell/core/app_paths.h"
#include "shell/core/delimited.h"
#include "shell/core/numbers.h"
#include "shell/core/options.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Labels are comma-delimited fields read by position; as the Field checks below show, the wall
// commands write the typed thickness into field 11 of this label and the typed length into field
// 12.
const QString WallLabel = QStringLiteral("1,1,1,1,1,0,1,0,0,0,4.5,48,Stud Wall,Walls,0,KEY,Walls,0,");
const QString RectLabel = QStringLiteral("1,0,-3,0,1,1,1,0,0,0,0,0,Rectangle,Rectangles,0,,,1,");
const QString LineLabel = QStringLiteral("1,0,-1,0,1,1,1,0,0,0,0,0,Line,Lines,0,,,1,");

// Builds a dimension label with the tool mode in the fifth field and the rotation in the ninth,
// the same field the rotated-wall case writes its rotation to; DimLabel(2, 0) starts
// "1,0,-9,0,2,0,0,0,0,".
QString DimLabel(int mode, double rotation)
{
    return QStringLiteral("1,0,-9,0,%1,0,0,0,%2,0,0,0,Dimension,Dimensions,0,,,1,").arg(mode).arg(rotation);
}

// Reads one label field with the same delimited-field helper the command uses, so checks compare
// the stored text exactly, e.g. "8" rather than "8.0".
QString Field(const vd::Entity &e, int n) { return GetDelimitedField(e.label(), n, QStringLiteral(",")); }

class CustomSizeCommandTest : public ::testing::Test
{
protected:
    // Each test starts from an empty drawing, with working set "0" open and default measurements.
    // The undo recorder and the dialog, scale and message services are swapped for recorders, so
    // no real window is shown.
    void SetUp() override
    {
        SetMainDrawingDocument(nullptr);
        MainDrawing().clear();
        set = MainDrawing().sets().open("0");
        ProjectMeasurement = ProjectMeasurementInfo();
        // Each undo call is stored as "description|action|set name". A change that is applied
        // shows up as two entries.
        SetUndoSetRecorder([this](const QString &d, long action, const QString &name) {
            steps.push_back(d + "|" + QString::number(action) + "|" + name);
            return 1L;
        });
        // The dialog returns the test's answer. With no answer it reports Canceled, with -999999
        // as the value. Every request is kept so its setup type, limits, scale reference and
        // caption can be checked.
        ToolServices.AskCustomSize = [this](const CustomSizeRequest &request) {
            asked.push_back(request);
            CustomSizeResult r;
            r.Canceled = !answer.has_value();
            r.ReturnValue0 = answer.value_or(-999999);
            return r;
        };
        // The selection's scale reference is 1 unless a test changes it, which is why the cases
        // table expects 1 wherever a command takes it from this service.
        CustomSizeServices.ScaleReference = [this] { return selectionScaleReference; };
        CustomSizeServices.ShowMessage = [this](const QString &prompt, bool, const QString &title) {
            messages.push_back(title + ": " + prompt);
        };
    }
    // Puts back every service and global that SetUp replaced, so later tests in the same binary
    // see the defaults.
    void TearDown() override
    {
        ResetUndoStepRecorder();
        ResetToolServices();
        ResetCustomSizeServices();
        ProjectMeasurement = ProjectMeasurementInfo();
        MainDrawing().clear();
    }

    // Creates an entity of the given kind in the main drawing and labels it. Unless select is
    // false, it also adds the entity to the working set the commands act on.
    template <class T> std::shared_ptr<T> Add(vd::EntityKind kind, const QString &label, bool select = true)
    {
        auto e = vd::entityCast<T>(vd::createEntity(kind, &MainDrawing()));
        e->setLabel(label);
        MainDrawing().add(e);
        if (select)
            set->add(e);
        return e;
    }
    std::shared_ptr<vd::RectEnt> Rect(double w, double h, bool select = true)
    {
        auto r = Add<vd::RectEnt>(vd::EntityKind::Rect, RectLabel, select);
        r->setWidth(w);
        r->setHeight(h);
        return r;
    }
    // The data string goes into the dimension's url. The rotation goes both into the label and
    // onto the entity. The text starts as "custom", so a test can tell whether a command rewrote
    // it.
    std::shared_ptr<vd::DimensionEnt> Dimension(int mode, double rotation, vd::Pt p1, vd::Pt p2, vd::Pt line,
                                                const QString &dataString = QStringLiteral("0"))
    {
        auto d = Add<vd::DimensionEnt>(vd::EntityKind::Dimension, DimLabel(mode, rotation));
        d->setDefPoint1(p1);
        d->setDefPoint2(p2);
        d->setLinePosition(line);
        d->setRotation(rotation);
        d->setDimText("custom");
        d->setUrl(dataString);
        return d;
    }
    // An insert of a block holding one w x h rectangle.
    std::shared_ptr<vd::InsertEnt> GraphicObject(double w, double h, const QString &scaleFlag = QStringLiteral("0"))
    {
        // The block name is built from the size, so two objects of the same size share one block
        // and a second call adds no duplicate.
        const QString name = QStringLiteral("GO_%1_%2").arg(w).arg(h);
        if (!MainDrawing().blocks().find(name)) {
            auto b = std::make_unique<vd::Block>(name);
            auto r = std::make_shared<vd::RectEnt>();
            r->setWidth(w);
            r->setHeight(h);
            b->add(r);
            MainDrawing().blocks().add(std::move(b));
        }
        // The scale flag fills the label's 15th field. With "True", the object measures the typed
        // size through the project scale ratio, as the last graphic-object case shows.
        auto i = Add<vd::InsertEnt>(vd::EntityKind::Insert,
                                    QStringLiteral("1,0,10201,0,0,0,0,0,0,100,0,0,Logo,Logos,%1,,,0,").arg(scaleFlag));
        i->setBlockName(name);
        return i;
    }

    // The set opened in SetUp; tests clear it to start a fresh selection.
    vd::SelectionSet *set = nullptr;
    // Left empty, every dialog is cancelled.
    std::optional<double> answer;
    long selectionScaleReference = 1;
    std::vector<CustomSizeRequest> asked;
    std::vector<QString> steps;
    std::vector<QString> messages;
};

// Wall and dimension points come from dividing by the scale ratio (e.g. 8/48), so points are
// compared within 1e-9 rather than exactly.
void ExpectPt(vd::Pt actual, vd::Pt expected, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

} // namespace

TEST_F(CustomSizeCommandTest, EachCommandAsksWithItsSetupTypeLimitsAndScaleReference)
{
    Rect(2, 1);
    const struct
    {
        long command, sub, setupType;
        double minimum, maximum;
        long scaleReference; // 1 is the selection's here
    } cases[] = {
        {1, 0, 2, 0.125, 24, 0}, {2, 1, 3, 6, 1200, 0},   {3, 0, 5, 0, 0, 1},         {4, 1, 6, 0, 0, 1},
        {5, 0, 7, 0, 0, 1},      {6, 1, 7, 0, 0, 1},      {7, 0, 8, 0, 0, 1},         {9, 0, 9, 0, 0, 1},
        {12, 0, 12, 0.125, 24, 1}, {13, 0, 13, 0.125, 24, 0}, {14, 0, 14, 0.125, 24, 0}, {15, 0, 15, 0.125, 24, 0},
        {16, 0, 5, 0, 0, 0},     {16, 1, 6, 0, 0, 0},     {17, 0, 2, 0.125, 24, 0},   {18, 0, 16, 0, 0, 0},
        {18, 1, 17, 0, 0, 0},
    };
    // With the answer empty, each command shows exactly one request and then stops, so the loop
    // checks the requests and expects no undo step.
    for (const auto &c : cases) {
        asked.clear();
        CustomeSizeProcedure(c.command, c.sub);
        ASSERT_EQ(asked.size(), 1u) << "command " << c.command;
        EXPECT_EQ(asked[0].SetupType, c.setupType) << "command " << c.command;
        EXPECT_EQ(asked[0].Minimum1, c.minimum) << "command " << c.command;
        EXPECT_EQ(asked[0].Maximum1, c.maximum) << "command " << c.command;
        EXPECT_EQ(asked[0].ScaleReference, c.scaleReference) << "command " << c.command;
        EXPECT_EQ(asked[0].Caption, " Custom Size");
    }
    EXPECT_TRUE(steps.empty()) << "cancelled: no undo step";

    asked.clear();
    // Command 42 matches no case and opens no dialog.
    CustomeSizeProcedure(42, 0);
    EXPECT_TRUE(asked.empty()) << "unknown command only logs";
}

TEST_F(CustomSizeCommandTest, CancelOrAValueNotAboveZeroChangesNothing)
{
    auto r = Rect(2, 1);
    // A cancel, 0 and -3 all leave the width at 2 and record nothing; only a value above zero is
    // applied.
    for (std::optional<double> a : {std::optional<double>(), std::optional<double>(0), std::optional<double>(-3)}) {
        answer = a;
        CustomeSizeProcedure(3, 0);
        EXPECT_EQ(r->width(), 2);
    }
    EXPECT_TRUE(steps.empty());
}

TEST_F(CustomSizeCommandTest, WallThicknessAndLengthFollowTheScaleRatio)
{
    // At 1:48, a thickness of 8 is 8/48 drawing units. Command 1 moves vertices 3 and 2 to that
    // distance from vertices 0 and 1. Command 2 puts vertex 1 96/48 = 2 from vertex 0.
    ProjectMeasurement.ScaleRatio[0] = 1;
    ProjectMeasurement.ScaleRatio[1] = 48;
    auto wall = Add<vd::PolylineEnt>(vd::EntityKind::Polyline, WallLabel);
    // A closed wall: the fifth vertex repeats the first and must stay with it.
    wall->setVertices({{0, 0, 0}, {10, 0, 0}, {10, 0.5, 0}, {0, 0.5, 0}, {0, 0, 0}});

    // A preset button brings the value: no dialog.
    CustomeSizeProcedure(1, 0, 8.0);
    EXPECT_TRUE(asked.empty());
    ExpectPt(wall->vertexAt(3).pt(), {0, 8.0 / 48}, "vertex 3 across from vertex 0");
    ExpectPt(wall->vertexAt(2).pt(), {10, 8.0 / 48}, "vertex 2 across from vertex 1");
    ExpectPt(wall->vertexAt(0).pt(), {0, 0}, "vertex 0 stays");
    ExpectPt(wall->vertexAt(4).pt(), {0, 0}, "closing vertex stays");
    // The label keeps the typed value in inches, not drawing units.
    EXPECT_EQ(Field(*wall, 11), "8");
    // The same description is recorded once before and once after the change.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_TRUE(steps[0].endsWith(" Width Change|0|0")) << steps[0].toStdString();
    EXPECT_EQ(steps[0], steps[1]);

    CustomeSizeProcedure(2, 1, 96.0);
    ExpectPt(wall->vertexAt(1).pt(), {2, 0}, "vertex 1 along the wall");
    ExpectPt(wall->vertexAt(2).pt(), {2, 8.0 / 48}, "vertex 2 along the wall");
    EXPECT_EQ(Field(*wall, 12), "96");
    EXPECT_TRUE(steps.back().endsWith(" Height Change|0|0"));

    // A preset of 0 does nothing; a rotated wall grows along its label rotation.
    steps.clear();
    // A preset of 0 neither opens a dialog nor changes anything.
    CustomeSizeProcedure(1, 0, 0.0);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(asked.empty());
    QString label = wall->label();
    // The rotation pi/2 is written at 17 significant digits. A length of 48/48 = 1 then runs along
    // y, taking vertex 1 from (0,10) to (0,1).
    SetDelimitedField(label, 9, QString::number(vd::kPi / 2, 'g', 17), ",");
    wall->setLabel(label);
    wall->setVertices({{0, 0, 0}, {0, 10, 0}, {-1, 10, 0}, {-1, 0, 0}, {0, 0, 0}});
    CustomeSizeProcedure(2, 1, 48.0);
    ExpectPt(wall->vertexAt(1).pt(), {0, 1}, "rotated: vertex 1");
    ExpectPt(wall->vertexAt(2).pt(), {-1, 1}, "rotated: vertex 2");
}

TEST_F(CustomSizeCommandTest, OnlyTheWallCommandsTakeAPresetValue)
{
    auto r = Rect(2, 1);
    answer = 5;
    // Command 3 asks anyway and applies the dialog's 5, not the passed 9.
    CustomeSizeProcedure(3, 0, 9.0);
    EXPECT_EQ(asked.size(), 1u) << "asked despite the value";
    EXPECT_EQ(r->width(), 5);
}

TEST_F(CustomSizeCommandTest, SettersSkipOtherKindsAndTheGroupFormNamesTheStep)
{
    auto r = Rect(2, 1);
    auto line = Add<vd::LineEnt>(vd::EntityKind::Line, LineLabel);
    line->setStartPoint({0, 0});
    line->setEndPoint({3, 4});
    answer = 7;
    // Command 3 sets only the rectangle's width to 7. The selected line has no width, so it is
    // skipped. Two objects make the step a "Group" one.
    CustomeSizeProcedure(3, 0);
    EXPECT_EQ(r->width(), 7);
    EXPECT_EQ(r->height(), 1);
    ExpectPt(line->endPoint(), {3, 4}, "the line stays");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], "Group Width Change|0|0");

    // Boxes take the value both ways; lines keep their direction; circles get half as radius.
    answer = 4;
    // Command 5 with sub 1 gives a box the value as both width and height.
    CustomeSizeProcedure(5, 1);
    EXPECT_EQ(r->width(), 4);
    EXPECT_EQ(r->height(), 4);
    answer = 10;
    // The line from (0,0) to (3,4) has length 5. Its start stays put, and its end is scaled by
    // 10/5 to (6,8).
    CustomeSizeProcedure(7, 0);
    ExpectPt(line->endPoint(), {6, 8}, "line length 10 along 3-4-5");
    EXPECT_EQ(steps.back(), "Group Length Change|0|0");

    set->clear();
    // With a lone circle, the step name drops the "Group" prefix. A diameter of 3 gives a radius
    // of 1.5.
    auto c = Add<vd::CircleEnt>(vd::EntityKind::Circle, QStringLiteral("1,0,-4,0,1,1,1,0,0,0,0,0,Circle,Circles"));
    c->setRadius(1);
    answer = 3;
    CustomeSizeProcedure(9, 0);
    EXPECT_EQ(c->radius(), 1.5);
    EXPECT_EQ(steps.back(), "Circle Diameter Change|0|0");
}

TEST_F(CustomSizeCommandTest, DimensionLengthByToolMode)
{
    // Free mode: along DefPoint1 to DefPoint2.
    auto free = Dimension(1, 0, {0, 0}, {3, 4}, {0, 0});
    answer = 10;
    CustomeSizeProcedure(12, 0);
    ExpectPt(free->defPoint2(), {6, 8}, "aligned keeps its direction");
    EXPECT_EQ(free->dimText(), FormatInchesAsText(10, true)) << "automatic text follows";

    // Other modes: along the label rotation, the extension line keeps its length; custom
    // text stays.
    set->clear();
    // Mode 2 at rotation 0 measures along x. Point 2 moves to x = 0 + 6 and keeps its 0.5 offset
    // across, and the url "1" keeps the "custom" text.
    auto rotated = Dimension(2, 0, {0, 0}, {4, 0.5}, {0, 2}, QStringLiteral("1"));
    answer = 6;
    CustomeSizeProcedure(12, 0);
    ExpectPt(rotated->defPoint2(), {6, 0.5}, "placed along the rotation");
    EXPECT_EQ(rotated->dimText(), "custom");
    // The free dimension was dropped from the set, so the second command leaves it alone.
    ExpectPt(free->defPoint2(), {6, 8}, "not selected: unchanged");
}

TEST_F(CustomSizeCommandTest, DimensionLineDistanceAndExtensionLines)
{
    // The dimension line is at y = 2. Command 13 sets both extension lines to 0.5, so both
    // defining points move to y = 1.5, on their side of the line.
    auto d = Dimension(2, 0, {0, 0}, {4, 1}, {0, 2});
    answer = 0.5;
    CustomeSizeProcedure(13, 0);
    ExpectPt(d->defPoint1(), {0, 1.5}, "0.5 below the dimension line");
    ExpectPt(d->defPoint2(), {4, 1.5}, "0.5 below the dimension line");
    ExpectPt(d->linePosition(), {0, 2}, "the dimension line stays");

    // An extension line keeps its side of the dimension line.
    d->setDefPoint2({4, 3});
    // Point 2 now lies at y = 3, above the line. With 0.25, command 15 keeps it above, at 2 +
    // 0.25.
    answer = 0.25;
    CustomeSizeProcedure(15, 0);
    ExpectPt(d->defPoint2(), {4, 2.25}, "above stays above");
    answer = 1;
    // Command 14 moves only point 1, to 1 below the line: y = 1.
    CustomeSizeProcedure(14, 0);
    ExpectPt(d->defPoint1(), {0, 1}, "first extension line");
    ExpectPt(d->defPoint2(), {4, 2.25}, "second untouched");
}

TEST_F(CustomSizeCommandTest, GraphicObjectsScaleToTheSizeUpToThousandPercent)
{
    // The block holds a 2 x 1 rectangle. A width of 30 needs a scale of 15, which is capped at 10
    // (field 10 "1000"). Field 18 becomes "1", and one message is shown. The rotation set here is
    // put back after scaling.
    auto go = GraphicObject(2, 1);
    go->setRotation(0.5);
    answer = 30;
    CustomeSizeProcedure(18, 0);
    EXPECT_DOUBLE_EQ(go->xScale(), 10);
    EXPECT_DOUBLE_EQ(go->yScale(), 10);
    EXPECT_DOUBLE_EQ(go->rotation(), 0.5) << "rotation put back";
    EXPECT_EQ(Field(*go, 10), "1000");
    EXPECT_EQ(Field(*go, 18), "1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("Resize Graphic Objects: One or more graphic objects"));

    messages.clear();
    // 10 / 2 = 5: below the cap, so field 10 reads "500" and no message appears.
    answer = 10;
    CustomeSizeProcedure(18, 0);
    EXPECT_DOUBLE_EQ(go->xScale(), 5);
    EXPECT_EQ(Field(*go, 10), "500");
    EXPECT_TRUE(messages.empty());
    // Sub 1 sizes by height: 3 / 1 gives a y scale of 3.
    answer = 3;
    CustomeSizeProcedure(18, 1);
    EXPECT_DOUBLE_EQ(go->yScale(), 3) << "height 1 to 3";

    // A scale-referenced object counts the value through the scale ratio; an insert of
    // nothing is left alone.
    set->clear();
    // At 1:48, 48 is 1 drawing unit, which on the 0.5 block gives a scale of 2. The insert of a
    // missing block keeps its x scale of 2.
    ProjectMeasurement.ScaleRatio[1] = 48;
    auto scaled = GraphicObject(0.5, 0.5, QStringLiteral("True"));
    auto empty = Add<vd::InsertEnt>(vd::EntityKind::Insert, QStringLiteral("1,0,10201,0,0,0,0,0,0,100"));
    empty->setBlockName(QStringLiteral("MISSING"));
    empty->setXScale(2);
    answer = 48;
    CustomeSizeProcedure(18, 0);
    EXPECT_DOUBLE_EQ(scaled->xScale(), 2);
    EXPECT_DOUBLE_EQ(empty->xScale(), 2);
}

TEST_F(CustomSizeCommandTest, TextBoxesTakeTheSizeAndKeepTheirLinesSelected)
{
    InitPenStyleTable();
    DrawingToolInfo tool;
    InitilizeDrawingToolValues();
    tool.TextStyle = vd::TextStyle(QString(), "Arial", 0.1, 1024);
    auto boundary = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &MainDrawing()));
    boundary->setWidth(3);
    boundary->setHeight(1);
    boundary->setLabel("1,0,-7,0,1,1,1,0,0,0,0,0,,,0,,,1,");
    vd::EntityPtr primary = boundary;
    QString text = "several words that wrap over lines";
    // Builds a full text box around the 3 x 1 boundary. AddTextBoxToSelection must report at least
    // three parts put into set "0".
    CreateTextBoxParts(MainDrawing(), primary, tool, text);
    UpdateTextBox(MainDrawing(), primary, false);
    ASSERT_GE(AddTextBoxToSelection("0", primary, false), 3);
    // Handles of the box's line entities before resizing, to compare the count after.
    const QStringList before = TextBoxUrlField(*primary, TextBoxLinesField).split(',', Qt::SkipEmptyParts);

    std::vector<double> widths;
    // Records each width the command reports, so it can be checked that exactly one value, 0.75,
    // was sent.
    CustomSizeServices.SetCommonValue = [&widths](CustomSizeValue which, double v) {
        if (which == CustomSizeValue::Width)
            widths.push_back(v);
    };
    answer = 0.75;
    CustomeSizeProcedure(16, 0);
    EXPECT_EQ(GetTextBoxBoundary(MainDrawing(), primary)->bbox().width(), 0.75);
    EXPECT_EQ(GetTextBoxBackground(MainDrawing(), primary)->bbox().width(), 0.75);
    EXPECT_EQ(widths, std::vector<double>{0.75});
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], "Text Box Width Change|0|0");
    // The narrower box rewraps into more lines. Every new line must be in the set, and every set
    // item must still be in the document, so no discarded line remains selected.
    const QStringList lines = TextBoxUrlField(*primary, TextBoxLinesField).split(',', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), before.size()) << "narrower box wraps into more lines";
    for (const QString &h : lines)
        EXPECT_TRUE(set->contains(MainDrawing().findByHandle(h).get()));
    for (const vd::EntityPtr &e : set->items())
        EXPECT_TRUE(e->isInDocument());
}

TEST_F(CustomSizeCommandTest, WallToolThicknessIsStoredWithoutUndo)
{
    const double before = WallToolSize;
    // Command 17 stores the wall tool's thickness with no undo step. The global is restored
    // afterwards for later tests.
    answer = 6;
    CustomeSizeProcedure(17, 0);
    EXPECT_EQ(WallToolSize, 6);
    EXPECT_TRUE(steps.empty());
    WallToolSize = before;
}

class CustomSizeImageTest : public CustomSizeCommandTest
{
protected:
    // Points TempPath at a temporary folder so rendered pages land there. The globals saved here
    // are restored in TearDown. The picker records its starting file, reports the type "PDF Files"
    // and returns chosen.
    void SetUp() override
    {
        CustomSizeCommandTest::SetUp();
        ASSERT_TRUE(temp.isValid());
        savedTemp = TempPath;
        savedImagePath = ImagePath;
        savedImageType = ImageBrowseFileExt;
        TempPath = temp.path();
        CustomSizeServices.PickImageFile = [this](const QString &current, const QString &, QString &type) {
            pickedFrom = current;
            type = QStringLiteral("PDF Files");
            return chosen;
        };
        // Records the picture, the tooltip path and whether the picture exists at that moment,
        // then hands over to the real SetImageBoxFile.
        CustomSizeServices.SetImageObjectFile = [this](const vd::EntityPtr &e, const QString &path, const QString &pic) {
            pictures.push_back(pic);
            toolTips.push_back(path);
            renderedExisted.push_back(QFile::exists(pic));
            return SetImageBoxFile(e, path, pic);
        };
        // Stands in for rendering by writing one byte to the output file and reporting 0.
        CustomSizeServices.RenderPdfPage = [this](const QString &, long page, long dpi, const QString &out) {
            renderedPage = page;
            renderedDpi = dpi;
            QFile f(out);
            f.open(QIODevice::WriteOnly);
            f.write("x");
            return 0L;
        };
        // pathLabel starts as "unset" so a test can tell an empty write from no write.
        CustomSizeServices.SetPropertiesPathLabel = [this](int, const QString &text, bool) { pathLabel = text; };
    }
    void TearDown() override
    {
        TempPath = savedTemp;
        ImagePath = savedImagePath;
        ImageBrowseFileExt = savedImageType;
        CustomSizeCommandTest::TearDown();
    }

    QTemporaryDir temp;
    QString savedTemp, savedImagePath, savedImageType;
    QString chosen;
    QString pickedFrom;
    QString pathLabel = QStringLiteral("unset");
    std::vector<QString> pictures, toolTips;
    std::vector<bool> renderedExisted;
    long renderedPage = -1, renderedDpi = -1;
};

TEST_F(CustomSizeImageTest, APdfPageBecomesTheSourceAndItsRenderingIsDeletedAfter)
{
    auto r = Rect(1, 1); // not an image box: counts as an error
    r->setToolTip(QStringLiteral("/old/picture.png"));
    // The mixed-case ".PdF" extension still takes the PDF route. ChoosePdfPage answers with status
    // 0, page 3 and 150 dpi.
    chosen = temp.filePath(QStringLiteral("plan.PdF"));
    CustomSizeServices.ChoosePdfPage = [](const QString &) { return PdfPageChoice{0, 3, 150}; };
    CustomeSizeProcedure(11, 0);
    EXPECT_EQ(pickedFrom, "/old/picture.png") << "one object: its source starts the browser";
    EXPECT_EQ(ImageBrowseFileExt, "PDF Files");
    EXPECT_EQ(renderedPage, 3);
    EXPECT_EQ(renderedDpi, 150);
    ASSERT_EQ(pictures.size(), 1u);
    // The page is rendered to a .bmp in TempPath and exists while it is set on the object, but the
    // tooltip names the PDF. The rectangle is no image box, so the load is reported as an error,
    // and the path label is written empty.
    EXPECT_TRUE(pictures[0].startsWith(temp.path()) && pictures[0].endsWith(".bmp"));
    EXPECT_EQ(renderedExisted, std::vector<bool>{true});
    EXPECT_EQ(toolTips[0], chosen);
    EXPECT_FALSE(QFile::exists(pictures[0])) << "the rendered page is deleted again";
    EXPECT_EQ(ImagePath, temp.path());
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], "Image Change|0|0");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Image Error: The image box encountered an error while loading the image file.");
    EXPECT_EQ(pathLabel, "");
}

TEST_F(CustomSizeImageTest, APickerLeftWithoutOkOrAFailedLoadChangesNothing)
{
    Rect(1, 1);
    chosen = temp.filePath(QStringLiteral("plan.pdf"));
    // Status 1 shows a loading error and status 2 closes silently. Neither records an undo step or
    // sets a picture.
    for (long status : {1L, 2L}) {
        messages.clear();
        CustomSizeServices.ChoosePdfPage = [status](const QString &) { return PdfPageChoice{status, 0, 96}; };
        CustomeSizeProcedure(11, 0);
        EXPECT_TRUE(steps.empty());
        EXPECT_TRUE(pictures.empty());
        EXPECT_EQ(messages.size(), status == 1 ? 1u : 0u);
    }
    EXPECT_EQ(messages[0], "Error Loading File: There was a problem loading this PDF file.");

    // Nothing chosen ends the command quietly.
    chosen.clear();
    CustomeSizeProcedure(11, 0);
    EXPECT_TRUE(steps.empty());
}

TEST_F(CustomSizeImageTest, APictureGoesIntoEveryImageBox)
{
    // Two image boxes, one sized 2 x 1, to check both take the file while keeping their size.
    auto a = Add<vd::ImageEnt>(vd::EntityKind::Image, RectLabel);
    auto b = Add<vd::ImageEnt>(vd::EntityKind::Image, RectLabel);
    a->setWidth(2);
    a->setHeight(1);
    // A one-pixel BMP, readable without any image library.
    const QByteArray bmp = QByteArray::fromHex("424d3a0000000000000036000000280000000100000001000000010018000000000004000000130b0000130b00000000000000000000ff00ff00");
    chosen = temp.filePath(QStringLiteral("photo.bmp"));
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bmp);
    f.close();
    // With two objects selected, the browser starts with no current file.
    CustomeSizeProcedure(11, 0);
    EXPECT_EQ(pickedFrom, "") << "two objects: no current file";
    for (const auto &image : {a, b}) {
        EXPECT_EQ(image->imageFileName(), chosen);
        EXPECT_EQ(image->toolTip(), chosen);
    }
    EXPECT_EQ(a->width(), 2) << "the box keeps its size";
    EXPECT_EQ(steps[0], "Group Image Change|0|0");
    EXPECT_TRUE(messages.empty());
    // The path label shows the chosen file, and a chosen picture, unlike a rendered page, is left
    // on disk.
    EXPECT_EQ(pathLabel, chosen);
    EXPECT_TRUE(QFile::exists(chosen)) << "a chosen picture is never deleted";
}

TEST_F(CustomSizeCommandTest, AWallsDimensionFollowsItsNewSize)
{
    // A 15' wall, 6" thick at 1:48, with the dimension the wall tool draws on its far-side
    // corners (vertex 3 to vertex 2) and an unrelated dimension beside it.
    ProjectMeasurement.ScaleRatio[0] = 1;
    ProjectMeasurement.ScaleRatio[1] = 48;
    ProjectMeasurement.DisplayFormat[0] = 7;
    // t = 6/48 = 0.125 and l = 180/48 = 3.75. With display format 7, the dimension on the far-side
    // corners reads "15'".
    const double t = 6.0 / 48, l = 180.0 / 48;
    auto wall = Add<vd::PolylineEnt>(vd::EntityKind::Polyline, WallLabel);
    wall->setVertices({{0, 0, 0}, {l, 0, 0}, {l, t, 0}, {0, t, 0}, {0, 0, 0}});
    auto aligned = [this](vd::Pt a, vd::Pt b) {
        auto d = Add<vd::DimensionEnt>(vd::EntityKind::Dimension, DimLabel(1, 0), false);
        d->setDimType(1);
        d->setDefPoint1(a);
        d->setDefPoint2(b);
        d->setLinePosition(a + vd::Pt{0, 0.5});
        d->setDimText(FormatInchesAsText(d->dimLength(), true));
        d->update();
        return d;
    };
    const auto own = aligned({0, t}, {l, t});
    const auto other = aligned({0, 2}, {l, 2});
    EXPECT_EQ(own->dimText(), "15'");

    struct Case
    {
        long command, sub;
        double value;
        vd::Pt start, end;
        const char *text;
    };
    // 120 gives 2.5 units, "10'". A thickness of 8 moves the far side, and its dimension, to y =
    // 8/48 while the length stays "10'". 103 gives "8' - 7\"".
    const Case cases[] = {
        {2, 1, 120, {0, t}, {120.0 / 48, t}, "10'"},          // a length button
        {1, 0, 8, {0, 8.0 / 48}, {120.0 / 48, 8.0 / 48}, "10'"}, // a thickness button
        {2, 1, 103, {0, 8.0 / 48}, {103.0 / 48, 8.0 / 48}, "8' - 7\""},
    };
    for (const Case &c : cases) {
        steps.clear();
        // The dimension line's offset is captured before each change, to check the command moves
        // it with the defining points.
        const vd::Pt line = own->linePosition() - own->defPoint1();
        CustomeSizeProcedure(c.command, c.sub, c.value);
        ExpectPt(own->defPoint1(), c.start, c.text);
        ExpectPt(own->defPoint2(), c.end, c.text);
        ExpectPt(own->linePosition() - own->defPoint1(), line, "the dimension line keeps its offset");
        EXPECT_EQ(own->dimText(), c.text);
        // One undo pair covers the wall and its dimension.
        ASSERT_EQ(steps.size(), 2u);
        // Both undo entries name the temporary set "custom size", and the check below expects that
        // set to be gone afterwards.
        EXPECT_TRUE(steps[0].endsWith("|0|custom size")) << steps[0].toStdString();
        EXPECT_FALSE(MainDrawing().sets().find("custom size"));
    }
    // The dimension not on the wall's corners keeps its points and text.
    EXPECT_EQ(other->dimText(), "15'");
    ExpectPt(other->defPoint2(), {l, 2}, "another dimension stays");
}
