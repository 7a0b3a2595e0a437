/*
 * Tests for PasteProcedure, which copies the clipboard drawing into the main drawing, and for a
 * few paste helpers. The fixture sets up a clean clipboard and project record, the category
 * layers, property records for sub-categories 1 to 5 and a circuit record holding "Kitchen" and
 * "Garage". It replaces the paste and project services with stubs that report the selected node
 * text and cursor, log every message and undo record, and answer prompts with `answer`. Tests copy
 * objects with CopyAndErase, paste with a main and sub category plus a node text, then inspect the
 * pasted entities, messages, labels, circuit entries and styles.
 */
#include "editing/model/paste.h"

#include "document/model/category_layers.h"
#include "document/model/project_info.h"
#include "document/model/property_records.h"
#include "editing/model/clipboard.h"
#include "libraries/model/text_boxes.h"
#include "plan/model/circuit_store.h"
#include "plan/model/display_flags.h"

#include "selection_fixture.h"

#include <cmath>

namespace {
using namespace sel;

// Label fields 1 and 2 carry main and sub category and field 17 the category text. The rectangle
// labels differ only in field 12, which RescalesFromTheCopysRatioAboutTheOrigin shows decides
// whether a rectangle follows the scale.
const QString ApplianceLabel = QStringLiteral("1,2,5,1,0,0,0,0,0,100,0,0,Range,Ranges,0,,Appliances");
const QString FloorRectLabel = QStringLiteral("1,0,-3,0,0,0,0,0,0,100,0,0,Rectangle,Rectangles,0,,Floor Plans");
const QString ScaledRectLabel = QStringLiteral("1,0,-3,0,0,0,0,0,0,100,0,1,Rectangle,Rectangles,0,,Floor Plans");
const QString DimensionLabel = QStringLiteral("1,0,-10,0,0,0,0,0,0,100,0,0,Dimension,Dimensions,0,,Floor Plans");
const QString SymbolLabel = QStringLiteral("1,4,3,1,0,0,0,0,0,100,0,0,Duplex Outlet,Outlets,0,,Kitchen");

// Answers the ShowMessage stub can return; the hidden-wire tests switch between them to refuse or
// accept a prompt.
constexpr long Yes = 6, No = 7;

class PasteTest : public SelectionTest
{
protected:
    // Every service stub is reset and the clipboard and project record cleared, so no test sees
    // another's state.
    void SetUp() override
    {
        SelectionTest::SetUp();
        ResetPasteServices();
        ClipboardDrawing().clear();
        ProjectInfo = ProjectInfoRecord();
        for (const char *l : {"FLOORPLAN", "WALLS", "APPLIANCES", "PLUMBING", "POWER", "STRUCTURED", "DOCUMENT"})
            Doc().layers().add(QString::fromLatin1(l));
        // Each sub-category record gets an entry keyed "1".
        // HiddenAndLockedSubCategoryIsOpenedAfterYes checks that part 2 of this entry survives a
        // paste that changes the display flags.
        for (long s = 1; s <= 5; ++s) {
            const vd::EntityPtr rec = PropertyRecord(GetSubCategoryPropertiesName(1, s));
            rec->xprops().add(vd::XProp::text(QStringLiteral("1"), QStringLiteral("1") + QChar(255) + QChar(249) + QChar(255) + "0"));
        }
        // The circuit record for ID 4 holds "Kitchen" and "Garage", the node texts the power tests
        // paste into.
        circuits = PropertyRecord(GetCircuitPropertiesID(4));
        for (const char *c : {"Kitchen", "Garage"})
            circuits->xprops().add(vd::XProp::text(QString::fromLatin1(c), NewCircuitRecordValue(QStringLiteral("A"))));
        Doc().layers().find(QStringLiteral("PROPERTIES"))->setFrozen(true);

        PasteServices.SelectedNodeText = [this] { return nodeText; };
        PasteServices.CursorPoint = [this] { return cursor; };
        PasteServices.RedrawMainDrawing = [] {};
        // Records each prompt as "title: prompt", which is the form the tests match with
        // startsWith, and answers with the fixture's `answer`.
        ProjectServices.ShowMessage = [this](const QString &prompt, long, const QString &title) {
            messages << title + QStringLiteral(": ") + prompt;
            return answer;
        };
        // Records each undo step as "description action set" and reports success with 1.
        SetUndoSetRecorder([this](const QString &description, long action, const QString &setName) {
            undo << QStringLiteral("%1 %2 %3").arg(description).arg(action).arg(setName);
            return 1L;
        });
    }
    void TearDown() override
    {
        ClipboardDrawing().clear();
        ProjectInfo = ProjectInfoRecord();
        ResetPasteServices();
        SelectionTest::TearDown();
    }

    // Copies the objects (then erases the originals, so only pasted objects remain).
    void CopyAndErase(std::initializer_list<vd::EntityPtr> objects)
    {
        ClearSelection(0);
        for (vd::EntityPtr e : objects)
            Add(e);
        ASSERT_GT(CopySelection(Doc(), ClipboardDrawing(), QStringLiteral("0")), 0);
        const std::vector<vd::EntityPtr> items = Working()->items();
        ClearSelection(0);
        for (const vd::EntityPtr &e : items)
            Doc().erase(e);
    }
    // The node text is stored before pasting because PasteProcedure reads it through the
    // SelectedNodeText stub.
    void Paste(long main, long sub, const QString &node)
    {
        nodeText = node;
        PasteProcedure(ClipboardDrawing(), Doc(), main, sub);
    }
    // Entities of the main drawing that are not property records.
    std::vector<vd::EntityPtr> Drawn()
    {
        std::vector<vd::EntityPtr> out;
        for (const vd::EntityPtr &e : Doc().entities())
            if (e->layerName() != QStringLiteral("PROPERTIES"))
                out.push_back(e);
        return out;
    }
    // Reads part `part` of a circuit's entry in the circuit record.
    QString CircuitPart(const QString &circuit, int part)
    {
        return GetXpropFromPropertyObjectProcedure(circuits, circuit, part).toString();
    }

    vd::EntityPtr circuits;
    QString nodeText;
    vd::Pt cursor{100, 200};
    // Defaults to 1, neither Yes nor No, for tests that expect no prompt.
    long answer = 1;
    QStringList messages;
    QStringList undo;
};
} // namespace

TEST(PasteHelpers, SumByIndexListTakesNumbersAndRanges)
{
    // With v[i] = i, each sum equals the sum of the indexes selected.
    std::vector<long> v(255, 0);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = long(i);
    struct Case
    {
        const char *indexes;
        long sum;
    };
    // "To" or "to" makes an inclusive range and commas join terms. A range running past the last
    // index 254 is cut there, so "253 To 300" sums 253 + 254. An index out of range, negative,
    // non-numeric or empty adds 0.
    const Case cases[] = {
        {"250 To 254", 250 + 251 + 252 + 253 + 254},
        {"1 to 3", 6},
        {"7", 7},
        {"1 To 2, 10", 13},
        {"253 To 300", 253 + 254},
        {"300", 0},
        {"-5", 0},
        {"x To 3", 0},
        {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SumByIndexList(v, QString::fromLatin1(c.indexes)), c.sum) << c.indexes;
}

TEST(PasteHelpers, ObjectTypesSmartBlocksAndLongArrays)
{
    vd::Document d;
    const auto add = [&](const QString &label, vd::EntityKind kind = vd::EntityKind::Line) {
        vd::EntityPtr e = vd::createEntity(kind);
        e->setLabel(label);
        d.add(e);
        return e;
    };
    add(QStringLiteral("MAINPROPERTIES"));
    add(QStringLiteral("2,0,-3,0"));
    add(QStringLiteral("2,0,10101"), vd::EntityKind::Insert);
    // Returns 0 when every type is in the list. The codes 1 (empty list) and 2 (after adding a
    // dimension) are asserted as they stand.
    EXPECT_EQ(HasObjectTypeNotInList(d, PasteAllowedTypes), 0);
    EXPECT_EQ(HasObjectTypeNotInList(d, {}), 1);
    add(QStringLiteral("1,0,-10"));
    EXPECT_EQ(HasObjectTypeNotInList(d, PasteAllowedTypes), 2);

    const vd::EntityPtr smart = add(QStringLiteral("2,0,10101,0,0,0,0,41.6,0,100,0,0,Invoice Head,Invoice Heads"),
                                    vd::EntityKind::Insert);
    QString first, second;
    // Field 8 holds 41.6 and the result is 42, so the number is rounded. The two names come from
    // fields 13 and 14. A line, which is not an insert, returns 0 and clears both names.
    EXPECT_EQ(GetSmartBlockInsertInfo(smart, first, second), 42);
    EXPECT_EQ(first, QStringLiteral("Invoice Head"));
    EXPECT_EQ(second, QStringLiteral("Invoice Heads"));
    const vd::EntityPtr line = add(QStringLiteral("2,0,10101,0,0,0,0,41"));
    EXPECT_EQ(GetSmartBlockInsertInfo(line, first, second), 0);
    EXPECT_TRUE(first.isEmpty() && second.isEmpty());

    QVector<long> target(3, 0);
    // Copies only as many values as the target holds, dropping the extra 10. A shorter source
    // overwrites just the leading slots and leaves the rest.
    CopyValuesToLongArray(target, {7, 8, 9, 10});
    EXPECT_EQ(target, (QVector<long>{7, 8, 9}));
    CopyValuesToLongArray(target, {1});
    EXPECT_EQ(target, (QVector<long>{1, 8, 9}));
}

TEST_F(PasteTest, AdmissionRefusesObjectsOfAnotherCategory)
{
    struct Case
    {
        const char *what;
        long main, sub;
        const char *node;
        const char *message; // start of the expected message; "" when the paste goes through
    };
    // Each case pastes the same wire and outlet. Only the paste into another circuit of the same
    // sub-category is accepted, adding both objects; every refusal raises one message and adds
    // nothing.
    const Case cases[] = {
        {"circuit objects on the Power node", 1, 4, "Power", "Paste: One or more of the items that you are trying to paste is from the category 'Circuit' and cannot be added to the destination category 'Power'."},
        {"circuit objects into Plumbing", 1, 3, "Plumbing", "Paste: One or more of the items that you are trying to paste is from the category 'Power' and cannot be added to the destination category 'Plumbing'."},
        {"circuit objects into Documents", 2, 0, "Documents", "Paste: The item or items that you are trying to paste contain one or more 'Floor Plan' objects that are not supported"},
        {"circuit objects into another circuit", 1, 4, "Garage", ""},
    };
    const auto wire = Polyline({{0, 0}, {5, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")));
    const auto outlet = Insert({5, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), SymbolLabel);
    CopyAndErase({wire, outlet});
    for (const Case &c : cases) {
        messages.clear();
        const size_t before = Drawn().size();
        Paste(c.main, c.sub, QString::fromLatin1(c.node));
        if (*c.message) {
            ASSERT_EQ(messages.size(), 1) << c.what;
            EXPECT_TRUE(messages[0].startsWith(QString::fromLatin1(c.message))) << c.what << ": " << messages[0].toStdString();
            EXPECT_EQ(Drawn().size(), before) << c.what;
        } else {
            EXPECT_TRUE(messages.isEmpty()) << c.what;
            EXPECT_EQ(Drawn().size(), before + 2) << c.what;
        }
    }
}

TEST_F(PasteTest, DrawingToolObjectsGoAnywhereButDimensionsStayOnTheFloorPlan)
{
    const auto appliance = Insert({0, 0}, QStringLiteral("RANGE"), QStringLiteral("APPLIANCES"), ApplianceLabel);
    CopyAndErase({appliance});
    // An appliance symbol is refused outside its own category.
    Paste(1, 3, QStringLiteral("Plumbing"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("from the category 'Appliances'")));

    messages.clear();
    CopyAndErase({Rect({0, 0}, 2, 2, QStringLiteral("FLOORPLAN"), FloorRectLabel)});
    // A plain rectangle is accepted in both places. It is relabelled with the destination's main
    // and sub category and text, and put on that category's layer.
    Paste(1, 3, QStringLiteral("Plumbing"));
    Paste(2, 0, QStringLiteral("Documents"));
    EXPECT_TRUE(messages.isEmpty());
    const std::vector<vd::EntityPtr> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0]->layerName(), QStringLiteral("PLUMBING"));
    EXPECT_EQ(drawn[0]->label(), QStringLiteral("1,3,-3,0,0,0,0,0,0,100,0,0,Rectangle,Rectangles,0,,Plumbing"));
    EXPECT_EQ(drawn[1]->layerName(), QStringLiteral("DOCUMENT"));
    EXPECT_EQ(drawn[1]->label(), QStringLiteral("2,0,-3,0,0,0,0,0,0,100,0,0,Rectangle,Rectangles,0,,Documents"));

    auto dim = std::make_shared<vd::DimensionEnt>();
    dim->setDefPoint1({0, 0});
    dim->setDefPoint2({4, 0});
    dim->setLinePosition({2, 1});
    CopyAndErase({AddTo(dim, QStringLiteral("FLOORPLAN"), DimensionLabel)});
    // A dimension is refused on the Documents page and nothing is added. The message contains two
    // blank-line breaks, and the two rectangles are still the only drawn objects.
    Paste(2, 0, QStringLiteral("Documents"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].count(QStringLiteral("\r\n\r\n")), 2);
    EXPECT_EQ(Drawn().size(), 2u);
}

TEST_F(PasteTest, PlacesAtTheCursorSelectsAndRecordsOneCreation)
{
    const auto a = Rect({10, 10}, 4, 2, QStringLiteral("FLOORPLAN"), FloorRectLabel);
    const auto b = Line({12, 5}, {20, 8}, QStringLiteral("FLOORPLAN"), LineLabel);
    // The copied objects span x 10..20 and y 5..12, a 10 × 7 box.
    CopyAndErase({a, b});
    Paste(1, 0, QStringLiteral("Floor Plans"));
    ASSERT_EQ(Working()->count(), 2);
    vd::Box box = Working()->bbox();
    // The pasted box's lower-left corner goes to the cursor (100, 200), so it spans 100..110 by
    // 200..207.
    EXPECT_DOUBLE_EQ(box.xmin, 100);
    EXPECT_DOUBLE_EQ(box.ymin, 200);
    EXPECT_DOUBLE_EQ(box.xmax, 110);
    EXPECT_DOUBLE_EQ(box.ymax, 207);
    // The undo recorder gets one entry per pasted object, each with action 1 and set "0". The
    // scratch set used while copying is removed.
    EXPECT_EQ(undo, (QStringList{QStringLiteral("Paste 1 0"), QStringLiteral("Paste 1 0")}));
    EXPECT_EQ(Doc().sets().find(QStringLiteral("temp_copy")), nullptr);

    // The same clipboard again: a second, independent copy at the new cursor.
    cursor = {-50, -60};
    // Pasting the same clipboard again adds a second copy at the new cursor, and the first copy
    // stays at x = 100.
    Paste(1, 0, QStringLiteral("Floor Plans"));
    EXPECT_EQ(Drawn().size(), 4u);
    ASSERT_EQ(Working()->count(), 2);
    box = Working()->bbox();
    EXPECT_DOUBLE_EQ(box.xmin, -50);
    EXPECT_DOUBLE_EQ(box.ymin, -60);
    EXPECT_DOUBLE_EQ(Drawn()[0]->bbox().xmin, 100);
}

TEST_F(PasteTest, RescalesFromTheCopysRatioAboutTheOrigin)
{
    ProjectInfo.ScaleRatio[0] = 1;
    ProjectInfo.ScaleRatio[1] = 48;
    const auto wall = Polyline({{0, 0}, {96, 0}, {96, 48}}, QStringLiteral("WALLS"), WallLabel);
    CopyAndErase({wall});
    // The wall was copied at 1:48 and is pasted at 1:96, so it scales by 48 / 96 = 0.5 about the
    // origin: 96 × 48 becomes 48 × 24.
    ProjectInfo.ScaleRatio[1] = 96;
    ProjectInfo.ScaleRatioValue = 1.0 / 96;
    cursor = {0, 0};
    Paste(1, 1, QStringLiteral("Walls"));
    ASSERT_EQ(Working()->count(), 1);
    vd::Box box = Working()->bbox();
    EXPECT_NEAR(box.xmax - box.xmin, 48, 1e-9);
    EXPECT_NEAR(box.ymax - box.ymin, 24, 1e-9);

    // A plain rectangle keeps its size unless it follows the scale.
    ProjectInfo.ScaleRatio[1] = 48;
    CopyAndErase({Rect({0, 0}, 10, 10, QStringLiteral("FLOORPLAN"), FloorRectLabel),
                  Rect({20, 0}, 10, 10, QStringLiteral("FLOORPLAN"), ScaledRectLabel)});
    Paste(1, 0, QStringLiteral("Floor Plans"));
    ASSERT_EQ(Working()->count(), 2);
    EXPECT_NEAR(Working()->at(0)->bbox().xmax - Working()->at(0)->bbox().xmin, 10, 1e-9);
    EXPECT_NEAR(Working()->at(1)->bbox().xmax - Working()->at(1)->bbox().xmin, 5, 1e-9);
}

TEST_F(PasteTest, CircuitCountsMatchAFreshCount)
{
    // The Garage entry starts with stale values, so the checks prove the counts are recomputed
    // rather than added to.
    circuits->xprops().setValue(QStringLiteral("Garage"), QStringLiteral("9") + QChar(255) + "9" + QChar(255) + "5"
                                                             + QChar(255) + "A" + QChar(255) + "0" + QChar(255) + " ");
    const auto w1 = Polyline({{0, 0}, {5, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")));
    const auto w2 = Polyline({{0, 1}, {5, 1}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")));
    const auto outlet = Insert({5, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), SymbolLabel);
    CopyAndErase({w1, w2, outlet});
    Paste(1, 4, QStringLiteral("Garage"));
    // After one paste of two wires and an outlet, part 1 reads 2 and part 2 reads 1, and part 4
    // keeps "A". A second paste doubles the counts to 4 and 2.
    EXPECT_EQ(CircuitPart(QStringLiteral("Garage"), 1), QStringLiteral("2"));
    EXPECT_EQ(CircuitPart(QStringLiteral("Garage"), 2), QStringLiteral("1"));
    EXPECT_EQ(CircuitPart(QStringLiteral("Garage"), 4), QStringLiteral("A"));
    Paste(1, 4, QStringLiteral("Garage"));
    EXPECT_EQ(CircuitPart(QStringLiteral("Garage"), 1), QStringLiteral("4"));
    EXPECT_EQ(CircuitPart(QStringLiteral("Garage"), 2), QStringLiteral("2"));
    for (const vd::EntityPtr &e : Drawn())
        EXPECT_EQ(GetDelimitedField(e->label(), 17, QStringLiteral(",")), QStringLiteral("Garage"));
}

TEST_F(PasteTest, HiddenWiresAskAndAreShownAfterYes)
{
    // Flags value 1 is written into part 3 of the Kitchen entry.
    const long kitchenFlags = 1; // visible, wires hidden
    SetObjectXProperty(circuits, QStringLiteral("Kitchen"), QString::number(kitchenFlags), false, 3);
    const auto wire = Polyline({{0, 0}, {5, 0}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Garage")));
    CopyAndErase({wire});

    answer = No;
    // Answering No cancels the whole paste and leaves the flags as they were.
    Paste(1, 4, QStringLiteral("Kitchen"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Locked Or Invisible Categories: One or more items are being pasted")));
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(GetCircuitFlags(4, QStringLiteral("Kitchen")), kitchenFlags);

    answer = Yes;
    Paste(1, 4, QStringLiteral("Kitchen"));
    EXPECT_EQ(messages.size(), 2);
    // Answering Yes changes the flags from 1 to 5 and pastes the wire, which is not left with
    // highlight 2.
    EXPECT_EQ(GetCircuitFlags(4, QStringLiteral("Kitchen")), 5);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_NE(Drawn()[0]->highLight(), 2);

    // An outlet ahead of the wire: the wire still asks, and its wires are shown.
    SetObjectXProperty(circuits, QStringLiteral("Kitchen"), QString::number(kitchenFlags), false, 3);
    // With the outlet copied before the wire, the paste still prompts once and still changes the
    // Kitchen flags to 5.
    CopyAndErase({sel::Insert({5, 0}, QStringLiteral("OUTLET"), QStringLiteral("POWER"), OutletLabel),
                  Polyline({{0, 1}, {5, 1}}, QStringLiteral("POWER"), PowerWireLabel(QStringLiteral("Kitchen")))});
    messages.clear();
    Paste(1, 4, QStringLiteral("Kitchen"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Locked Or Invisible Categories: ")));
    EXPECT_EQ(GetCircuitFlags(4, QStringLiteral("Kitchen")), 5);
}

TEST_F(PasteTest, HiddenAndLockedSubCategoryIsOpenedAfterYes)
{
    // Sub-category 3 is hidden and locked both in its display flags and in the layer state of
    // PLUMBING.
    SetSubCategoryDisplayFlags(3, 2); // hidden and locked
    SetLayerStateProcedure(1, 3, 2);
    const auto rect = Rect({0, 0}, 2, 2, QStringLiteral("FLOORPLAN"), FloorRectLabel);
    CopyAndErase({rect});
    answer = Yes;
    Paste(1, 3, QStringLiteral("Plumbing"));
    ASSERT_EQ(messages.size(), 1);
    // After Yes, the flags become 1 and the PLUMBING layer is thawed and unlocked before the
    // rectangle is pasted.
    EXPECT_EQ(GetSubCategoryDisplayFlags(3), 1);
    const vd::Layer *layer = Doc().layers().find(QStringLiteral("PLUMBING"));
    EXPECT_FALSE(layer->frozen());
    EXPECT_FALSE(layer->locked());
    // The organizer kept beside the flags is untouched.
    const vd::EntityPtr rec = GetMainPropertyObjectProcedure(Doc(), GetSubCategoryPropertiesName(1, 3));
    EXPECT_EQ(GetXpropFromPropertyObjectProcedure(rec, QStringLiteral("1"), 2).toString(), QString(QChar(249)));
    EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(PasteTest, TextBoxPartsAreLinkedAgain)
{
    const TextBox box = MakeTextBox({0, 0}, false, 2);
    ClearSelection(0);
    Add(box.Primary);
    ASSERT_EQ(Working()->count(), 5);
    // The primary brings its four parts along when added, so five entities are selected and
    // copied.
    ASSERT_EQ(CopySelection(Doc(), ClipboardDrawing(), QStringLiteral("0")), 5);
    Paste(1, 0, QStringLiteral("Floor Plans"));

    ASSERT_EQ(Working()->count(), 5);
    vd::EntityPtr primary;
    std::vector<vd::EntityPtr> lines;
    vd::EntityPtr boundary, background;
    for (const vd::EntityPtr &e : Working()->items()) {
        // Every pasted part gets a handle of its own, and the cross-links in the URL fields are
        // rewritten to those new handles.
        EXPECT_FALSE(e->handle() == box.Primary->handle());
        switch (TextBoxRoleOf(*e)) {
        case TextBoxPrimary: primary = e; break;
        case TextBoxSecondary: lines.push_back(e); break;
        case TextBoxBoundary: boundary = e; break;
        case TextBoxBackground: background = e; break;
        default: break;
        }
    }
    ASSERT_TRUE(primary && boundary && background);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxLinesField), lines[0]->handle() + "," + lines[1]->handle());
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxBoundaryField), boundary->handle());
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxBackgroundField), background->handle());
    for (const vd::EntityPtr &l : lines)
        EXPECT_EQ(TextBoxUrlField(*l, 2), primary->handle());
    EXPECT_EQ(TextBoxUrlField(*boundary, 2), primary->handle());
    EXPECT_EQ(TextBoxUrlField(*background, 2), primary->handle());
}

TEST_F(PasteTest, TextStylesAreMatchedByLookNotByName)
{
    // The main drawing has a "Notes" of another font, and the look of the copied style under
    // another name.
    Doc().textStyles().add(vd::TextStyle(QStringLiteral("Notes"), QStringLiteral("Arial"), 0, 1024));
    Doc().textStyles().add(vd::TextStyle(QStringLiteral("Mono"), QStringLiteral("Courier"), 0, 1024));
    const TextBox box = MakeTextBox({0, 0}, false, 0);
    ClearSelection(0);
    Add(box.Primary);
    ASSERT_EQ(CopySelection(Doc(), ClipboardDrawing(), QStringLiteral("0")), 3);

    const auto setClipStyle = [](const vd::TextStyle &style) {
        vd::Document &clip = ClipboardDrawing();
        clip.textStyles().add(style);
        for (int i = 0; i < clip.count(); ++i)
            if (auto t = vd::entityCast<vd::TextEnt>(clip.entityAt(i)))
                t->setStyleName(style.name());
    };
    const auto pastedStyle = [&] {
        for (const vd::EntityPtr &e : Working()->items())
            if (auto t = vd::entityCast<vd::TextEnt>(e))
                return t->styleName();
        return QString();
    };

    // The copied style "Copied" uses "courier " and matches "Mono"'s "Courier", so the comparison
    // ignores letter case and the trailing space.
    setClipStyle(vd::TextStyle(QStringLiteral("Copied"), QStringLiteral("courier "), 0, 1024));
    Paste(1, 0, QStringLiteral("Floor Plans"));
    EXPECT_EQ(pastedStyle(), QStringLiteral("Mono"));

    ClipboardDrawing().textStyles().remove(QStringLiteral("Notes"));
    // A clipboard style named "Notes" with another font must not take over the main drawing's
    // "Notes". The pasted text gets a style under a new name with the Times font, and "Notes"
    // keeps Arial.
    setClipStyle(vd::TextStyle(QStringLiteral("Notes"), QStringLiteral("Times"), 0, 1024));
    Paste(1, 0, QStringLiteral("Floor Plans"));
    const QString name = pastedStyle();
    EXPECT_NE(name, QStringLiteral("Notes"));
    ASSERT_NE(Doc().textStyles().find(name), nullptr);
    EXPECT_EQ(Doc().textStyles().find(name)->fontName(), QStringLiteral("Times"));
    EXPECT_EQ(Doc().textStyles().find(QStringLiteral("Notes"))->fontName(), QStringLiteral("Arial"));
}

TEST_F(PasteTest, ClipboardWithoutRecordOrObjectsPastesNothing)
{
    // A clipboard holding only a line pastes nothing.
    ClipboardDrawing().clear();
    auto line = std::make_shared<vd::LineEnt>();
    line->setLabel(LineLabel);
    ClipboardDrawing().add(line);
    Paste(1, 0, QStringLiteral("Floor Plans"));
    EXPECT_TRUE(Drawn().empty());

    // Copying from the set "none" adds nothing, and that paste also does nothing. Neither paste
    // shows a message or records an undo step.
    CopySelection(Doc(), ClipboardDrawing(), QStringLiteral("none"));
    Paste(1, 0, QStringLiteral("Floor Plans"));
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(undo.isEmpty());
}

TEST_F(PasteTest, DimensionStylesAreFoundOrCopiedWithTheirTextStyle)
{
    vd::Document source;
    // The source dimension style "Arch" uses the text style "Plain" with Courier. The main drawing
    // has "Mono" with the same font.
    source.textStyles().add(vd::TextStyle(QStringLiteral("Plain"), QStringLiteral("Courier"), 0, 1024));
    vd::DimStyle arch(QStringLiteral("Arch"));
    arch.setTextStyleName(QStringLiteral("Plain"));
    arch.setArrowSize(0.2);
    source.dimStyles().add(arch);
    Doc().textStyles().add(vd::TextStyle(QStringLiteral("Mono"), QStringLiteral("Courier"), 0, 1024));
    // A style of the same name but another look stays as it is.
    Doc().dimStyles().add(QStringLiteral("Arch"));

    vd::DimensionEnt dim;
    dim.setStyleName(QStringLiteral("Arch"));
    // The main drawing's own "Arch" looks different, so the style is copied under a new name. Its
    // text style is mapped by look to "Mono" and its arrow size kept, and nothing is added to the
    // source.
    ReconcileDimensionStyle(Doc(), source, dim);
    const QString m = dim.styleName();
    EXPECT_NE(m, QStringLiteral("Arch"));
    const vd::DimStyle *copied = Doc().dimStyles().find(m);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->textStyleName(), QStringLiteral("Mono"));
    EXPECT_DOUBLE_EQ(copied->arrowSize(), 0.2);
    // The source is left as it is.
    EXPECT_EQ(source.dimStyles().find(m), nullptr);
    EXPECT_EQ(source.textStyles().find(QStringLiteral("Mono")), nullptr);

    // Once the main drawing has the look, it is found again rather than copied twice.
    const int styles = Doc().dimStyles().count();
    vd::DimensionEnt again;
    again.setStyleName(m);
    // A second dimension already naming the copied style keeps that name, and no further style is
    // added.
    ReconcileDimensionStyle(Doc(), source, again);
    EXPECT_EQ(again.styleName(), m);
    EXPECT_EQ(Doc().dimStyles().count(), styles);
}
