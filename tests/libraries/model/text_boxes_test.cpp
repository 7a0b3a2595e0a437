// Multi-part text boxes: creation and links, word-wrapped layout with alignment and
// rotation, selection as one object, relinking after a copy, orphan removal.
#include "libraries/model/text_boxes.h"

#include "canvas/model/style_tables.h"
#include "canvas/model/tool_record.h"
#include "document/model/main_drawing.h"
#include "document/model/project_damage.h"
#include "platform/vd/vd.h"
#include "shell/core/delimited.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every character one em wide; a line 0.8 em high.
class SquareMetrics : public vd::TextMetrics
{
public:
    // The font name and size are ignored, so every style measures alike: the width is the
    // character count in em, and the two other numbers add up to the 0.8 em line height.
    vd::TextExtent measure(const QString &, int, const QString &text) const override
    {
        return {double(text.size()), 0.6, 0.2};
    }
};

// Line k of a top-aligned box has its baseline at top - LineHeight * (k + 1). In a box whose top
// is 1 that puts the first line at 0.92 and the fourth at 0.68.
constexpr double LineHeight = 0.08; // 0.8 of the 0.1 inch em

class TextBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installs the square metrics before anything is laid out, then empties the main drawing
        // so counts, handles and draw order start from nothing. The tool is reset before its text
        // style, opacity and colours are overridden, and the later checks expect those overrides:
        // background fill 7 and primary pen 3.
        vd::setTextMetrics(std::make_shared<SquareMetrics>());
        SetMainDrawingDocument(nullptr);
        MainDrawing().clear();
        InitPenStyleTable();
        tool = DrawingToolInfo();
        InitilizeDrawingToolValues();
        tool.TextStyle = vd::TextStyle(QString(), QStringLiteral("Arial"), 0.08, 1024);
        tool.TextOpaque = 0;
        tool.TextBackColor = 7;
        tool.FillColor = 3;
    }
    // Puts back the fixed metrics so that later tests do not measure with square characters.
    void TearDown() override { vd::setTextMetrics(std::make_shared<vd::FixedTextMetrics>()); }

    vd::Document &doc() { return MainDrawing(); }

    // A box of w x h with its lower-left corner at (x, y), laid out.
    vd::EntityPtr Box(double x, double y, double w, double h, const QString &text, long valign = 0, long halign = 0)
    {
        // The rectangle becomes the boundary that CreateTextBoxParts builds the other parts
        // around. Its label is set before creation, and the alignment is written into the tool
        // first because the parts take it from there.
        auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc()));
        rect->setInsertionPoint({x, y});
        rect->setWidth(w);
        rect->setHeight(h);
        rect->setLabel(QStringLiteral("1,0,-7,0,1,1,1,0,0,0,0,0,,,0,,,1,"));
        tool.TextVerticalAlign = valign;
        tool.TextHorizontalAlign = halign;
        vd::EntityPtr e = rect;
        // CreateTextBoxParts takes the text by non-const reference, so a copy is passed to keep
        // the caller's string as it is.
        QString t = text;
        CreateTextBoxParts(doc(), e, tool, t, 0);
        // Creation alone does not lay out the words; this call makes the line entities that the
        // tests read back.
        UpdateTextBox(doc(), e, false);
        return e;
    }
    std::vector<std::shared_ptr<vd::TextEnt>> Lines(const vd::EntityPtr &primary)
    {
        // The primary is always element 0. The handles in the lines field follow in order, and an
        // empty field leaves only the primary.
        std::vector<std::shared_ptr<vd::TextEnt>> out{vd::entityCast<vd::TextEnt>(primary)};
        for (const QString &h : TextBoxUrlField(*primary, TextBoxLinesField).split(',', Qt::SkipEmptyParts))
            out.push_back(vd::entityCast<vd::TextEnt>(doc().findByHandle(h)));
        return out;
    }
    QStringList Texts(const vd::EntityPtr &primary)
    {
        QStringList out;
        for (const auto &l : Lines(primary))
            out.append(l->textString());
        return out;
    }

    DrawingToolInfo tool;
};

} // namespace

// The first blank of each run becomes the marker b and the blanks after it stay, so "one   two"
// keeps two blanks after the marker. Blanks right after a line end are left unmarked, while blanks
// at the very start are marked. Any lone CR or LF comes out as CRLF.
TEST(TextBoxWords, BlanksOpeningARunBecomeBreaks)
{
    const QChar b(141);
    const struct
    {
        QString in, out;
    } cases[] = {
        {"one two", QString("one") + b + "two"},
        {"one   two", QString("one") + b + "  two"},
        {"  lead", QString(b) + " lead"},
        {"a\r\n  b c", QString("a\r\n  b") + b + "c"},
        {"a\n  b c", QString("a\r\n  b") + b + "c"},
        {"a\r  b", QString("a\r\n  b")},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarkTextWordBreaks(c.in), c.out) << c.in.toStdString();
}

TEST_F(TextBoxTest, CreationLinksTheFourParts)
{
    // An empty text makes the primary store the words "Text Box" in its text field.
    const vd::EntityPtr primary = Box(0, 0, 2, 1, QString());
    ASSERT_EQ(TextBoxRoleOf(*primary), TextBoxPrimary);
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxTextField), "Text Box") << "a blank text";
    const vd::EntityPtr boundary = GetTextBoxBoundary(doc(), primary);
    const vd::EntityPtr background = GetTextBoxBackground(doc(), primary);
    ASSERT_TRUE(boundary && background);
    EXPECT_EQ(TextBoxRoleOf(*boundary), TextBoxBoundary);
    EXPECT_EQ(TextBoxRoleOf(*background), TextBoxBackground);
    EXPECT_EQ(boundary->highLight(), 2);
    EXPECT_EQ(background->highLight(), 0) << "opaque";
    EXPECT_EQ(background->fillColor(), vd::Color::index(7));
    EXPECT_EQ(primary->penColor(), vd::Color::index(3));
    EXPECT_EQ(ResolveTextBoxPrimary(doc(), boundary), primary);
    EXPECT_EQ(ResolveTextBoxPrimary(doc(), background), primary);
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxIdField), primary->handle());
    // Draw order: background, boundary, primary.
    EXPECT_LT(doc().indexOf(background.get()), doc().indexOf(boundary.get()));
    EXPECT_LT(doc().indexOf(boundary.get()), doc().indexOf(primary.get()));
    // The primary's named text style is looked up in the document's table and must have height 0.
    EXPECT_EQ(doc().textStyles().find(vd::entityCast<vd::TextEnt>(primary)->styleName())->height(), 0);
}

TEST_F(TextBoxTest, WordsWrapIntoLinesThatFit)
{
    // 1.05 wide holds ten characters.
    const vd::EntityPtr primary = Box(0, 0, 1.05, 1, "the quick brown fox jumps\r\nover");
    // At 0.1 inch per character, "the quick" (9 characters, 0.9) fits and "the quick brown" (1.5)
    // does not. The CRLF forces "over" onto a line of its own, giving four lines.
    EXPECT_EQ(Texts(primary), (QStringList{"the quick", "brown fox", "jumps", "over"}));
    const auto lines = Lines(primary);
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_NEAR(lines[k]->insertionPoint().y, 1 - LineHeight * double(k + 1), 1e-9) << k;
        EXPECT_NEAR(lines[k]->insertionPoint().x, 0, 1e-9);
        EXPECT_EQ(TextBoxRoleOf(*lines[k]), k == 0 ? TextBoxPrimary : TextBoxSecondary);
    }
    // A wider box lays out again with fewer lines; the old lines are gone.
    const int before = doc().count();
    auto boundary = vd::entityCast<vd::RectEnt>(GetTextBoxBoundary(doc(), primary));
    // At width 3 all 25 characters of "the quick brown fox jumps" fit (2.5), so the four lines
    // become two and the two surplus secondaries must leave the document.
    boundary->setWidth(3);
    UpdateTextBox(doc(), primary, false);
    EXPECT_EQ(Texts(primary), (QStringList{"the quick brown fox jumps", "over"}));
    EXPECT_EQ(doc().count(), before - 2);
}

TEST_F(TextBoxTest, AnyLineEndIsALineBreakKeptAsCrLf)
{
    const struct
    {
        QString typed, kept;
        QStringList lines;
    } cases[] = {
        {"one\ntwo", "one\r\ntwo", {"one", "two"}},
        {"one\r\ntwo", "one\r\ntwo", {"one", "two"}},
        {"one\rtwo", "one\r\ntwo", {"one", "two"}},
        {"one\n\r\n\rtwo\n", "one\r\n\r\n\r\ntwo\r\n", {"one", "", "", "two", ""}},
    };
    // Each case gets a box 3 further right, so no box overlaps the one before it.
    double x = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The box is first created with "x" so that SetTextBoxText and a fresh layout, not
        // creation, handle the typed text.
        const vd::EntityPtr primary = Box(x += 3, 0, 2, 1, QStringLiteral("x"));
        SetTextBoxText(primary, c.typed);
        UpdateTextBox(doc(), primary, false);
        EXPECT_EQ(TextBoxUrlField(*primary, TextBoxTextField), c.kept);
        EXPECT_EQ(Texts(primary), c.lines);
        // A new box takes the typed text the same way.
        EXPECT_EQ(Texts(Box(x, 2, 2, 1, c.typed)), c.lines);
    }
    // A file that kept a bare LF in the prepared text still shows two lines.
    const vd::EntityPtr old = Box(x + 3, 0, 2, 1, QStringLiteral("x"));
    // The text field and the prepared text are both written with a bare LF, so layout has to split
    // on it without CRLF ever having been stored.
    SetTextBoxUrlField(old, TextBoxTextField, QStringLiteral("one\ntwo"));
    SetTextBoxUrlField(old, TextBoxPreparedTextField, QStringLiteral("one\ntwo"));
    UpdateTextBox(doc(), old, false);
    EXPECT_EQ(Texts(old), (QStringList{"one", "two"}));
}

TEST_F(TextBoxTest, TextThatDoesNotFitIsLeftOutNotLost)
{
    // Two lines of room; a word longer than the box is cut.
    const vd::EntityPtr primary = Box(0, 0, 0.55, 2.5 * LineHeight, "abcdefghij one two three");
    // Five characters (0.5) fit in 0.55, so "abcdefghij" is cut to "abcde". "one two" (0.7) is too
    // wide, so "one" stands alone. A third line would need 0.24 of height, which 0.2 does not
    // give, so "two three" is not shown.
    EXPECT_EQ(Texts(primary), (QStringList{"abcde", "one"}));
    EXPECT_EQ(TextBoxUrlField(*primary, TextBoxTextField), "abcdefghij one two three");

    // Lower than one line: no text at all, the primary hidden.
    const vd::EntityPtr flat = Box(5, 0, 2, LineHeight / 2, "hello");
    EXPECT_EQ(Texts(flat), QStringList{""});
    EXPECT_EQ(flat->highLight(), 2);
}

TEST_F(TextBoxTest, AlignmentInTheBox)
{
    const struct
    {
        long valign, halign;
        double top, x;
    } cases[] = {
        {0, 0, 1, 0},                          // top, left
        {1, 6, 1 - (1 - 2 * LineHeight) / 2, 1}, // middle, centre (one secondary line: n = 1)
        {2, 2, 1 - (1 - 2 * LineHeight), 2},     // bottom, right
    };
    for (const auto &c : cases) {
        // Each case starts from an empty drawing so that only this box's two lines exist.
        MainDrawing().clear();
        // The fifteen a's (1.5) fit in width 2, but adding " bbbbb" makes 2.1, so there are always
        // exactly two lines. The x checked is the alignment point: 0, 1 or 2.
        const vd::EntityPtr primary = Box(0, 0, 2, 1, "aaaaaaaaaaaaaaa bbbbb", c.valign, c.halign);
        const auto lines = Lines(primary);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NEAR(lines[0]->insertionPoint().y, c.top - LineHeight, 1e-9) << c.valign;
        EXPECT_NEAR(lines[1]->insertionPoint().y, c.top - 2 * LineHeight, 1e-9) << c.valign;
        EXPECT_NEAR(lines[0]->insertionPoint().x, c.x, 1e-9) << c.halign;
    }
}

TEST_F(TextBoxTest, ARotatedBoxIsLaidOutInItsOwnFrame)
{
    const vd::EntityPtr primary = Box(0, 0, 1.05, 1, "the quick brown fox");
    const vd::EntityPtr boundary = GetTextBoxBoundary(doc(), primary);
    const vd::Pt centre = boundary->bbox().center();
    const double r = M_PI / 2;
    // The boundary and the primary are turned about the boundary's centre, and the angle is
    // written into field 9 of each label, which is the state the layout must keep.
    for (const vd::EntityPtr &e : {boundary, primary}) {
        e->rotate(centre, r);
        QString label = e->label();
        SetDataStringField(label, 9, RadiansText(r), ",");
        e->setLabel(label);
    }
    // The turned box is recorded before layout, so the checks show that laying out in the box's
    // own frame does not move the boundary.
    const vd::Box turned = boundary->bbox();
    UpdateTextBox(doc(), primary, false);
    EXPECT_NEAR(boundary->bbox().xmin, turned.xmin, 1e-9) << "the boundary comes back to its place";
    EXPECT_NEAR(boundary->bbox().ymax, turned.ymax, 1e-9);
    EXPECT_EQ(boundary->highLight(), 2) << "an unselected box keeps its boundary hidden";
    const auto lines = Lines(primary);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto &l : lines)
        EXPECT_NEAR(l->rotation(), r, 1e-7);
    // Turned a quarter to the left: "down" in the box is right on the sheet.
    EXPECT_GT(lines[1]->insertionPoint().x, lines[0]->insertionPoint().x);
}

TEST_F(TextBoxTest, ABoxIsSelectedAsOneObject)
{
    const vd::EntityPtr primary = Box(0, 0, 1.05, 1, "the quick brown fox");
    vd::SelectionSet *set = doc().sets().open("0");
    // AddTextBoxToSelection returns how many entities it added to the named set. For this text
    // that is four: three parts plus the one secondary line "brown fox".
    EXPECT_EQ(AddTextBoxToSelection("0", primary, true), 4) << "background, boundary, primary, one line";
    const vd::EntityPtr boundary = GetTextBoxBoundary(doc(), primary);
    EXPECT_EQ(boundary->highLight(), 1);
    EXPECT_TRUE(boundary->showGrips());
    // With a set name that does not exist, nothing is added and 0 is returned.
    EXPECT_EQ(AddTextBoxToSelection("missing", primary, true), 0);

    // The layout protocol keeps the set in step with the new lines.
    auto rect = vd::entityCast<vd::RectEnt>(boundary);
    // At width 0.55 the same text needs more lines, so relayout makes new secondaries. The set
    // must then hold the three fixed parts plus every secondary, and no deleted entity may remain
    // in it.
    rect->setWidth(0.55);
    RelayoutTextBoxesInSelection(doc(), *set);
    EXPECT_EQ(set->count(), 3 + int(Lines(primary).size()) - 1);
    for (const vd::EntityPtr &e : set->items())
        EXPECT_TRUE(e->isInDocument());

    const int held = set->count();
    // Removing the primary takes out every member of its box, and the count returned equals what
    // the set held.
    EXPECT_EQ(RemoveTextBoxFromSelection(*set, primary), held);
    EXPECT_EQ(set->count(), 0);
    EXPECT_EQ(boundary->highLight(), 2);
    EXPECT_EQ(GetTextBoxBackground(doc(), primary)->highLight(), 0);
}

TEST_F(TextBoxTest, CopiedPartsAreRelinked)
{
    const vd::EntityPtr primary = Box(0, 0, 1.05, 1, "the quick brown fox");
    vd::Document other;
    std::vector<vd::EntityPtr> copies;
    // Every entity is copied before any copy is added, so the copies carry the original labels
    // until relinking changes them.
    for (const vd::EntityPtr &e : doc().entities())
        copies.push_back(vd::copyEntityTo(other, *e));
    for (const vd::EntityPtr &e : copies)
        other.add(e);
    vd::EntityPtr newPrimary;
    for (const vd::EntityPtr &e : other.entities())
        if (TextBoxRoleOf(*e) == TextBoxPrimary)
            newPrimary = e;
    ASSERT_TRUE(newPrimary);
    // Relinking makes the ID field, the boundary and background lookups, and the lines handles
    // refer to entities in the other document.
    RelinkTextBoxParts(other, newPrimary);
    EXPECT_EQ(TextBoxUrlField(*newPrimary, TextBoxIdField), newPrimary->handle());
    const vd::EntityPtr boundary = GetTextBoxBoundary(other, newPrimary);
    ASSERT_TRUE(boundary);
    EXPECT_EQ(boundary->document(), &other);
    EXPECT_EQ(ResolveTextBoxPrimary(other, boundary), newPrimary);
    const QStringList lines = TextBoxUrlField(*newPrimary, TextBoxLinesField).split(',', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(other.findByHandle(lines[0]));
}

// Which labels make an object an orphan: blank, or an empty field among the first three of
// three or more; texts always stay.
TEST_F(TextBoxTest, OrphanLabels)
{
    const struct
    {
        const char *label;
        bool orphan;
    } cases[] = {
        {"", true}, {"   ", true}, {",1,2", true}, {"1,,2", true}, {"1,2,", true}, {"1,2,,4", true},
        {"1,2,3,,,", false}, {" ,1,2", false}, {"1,2", false}, {",", false}, {"RECORD_1", false},
    };
    // Each case adds a line and a text with the same label. The expected count is therefore 0 or
    // 1, because the text is never removed.
    for (const auto &c : cases) {
        doc().clear();
        auto line = vd::createEntity(vd::EntityKind::Line, &doc());
        line->setLabel(QString::fromLatin1(c.label));
        doc().add(line);
        auto text = vd::createEntity(vd::EntityKind::Text, &doc());
        text->setLabel(QString::fromLatin1(c.label));
        doc().add(text);
        EXPECT_EQ(RemoveOrphanDrawingObjects(doc()), c.orphan ? 1 : 0) << c.label;
        EXPECT_TRUE(text->isInDocument()) << c.label;
    }
}

TEST_F(TextBoxTest, OrphansGoAfterLoading)
{
    const vd::EntityPtr primary = Box(0, 0, 1.05, 1, "the quick brown fox");
    const int box = doc().count();
    // A line its primary no longer lists, an object without a label, one with a gap in its
    // first fields; a property record's short label stays.
    const vd::EntityPtr stray = vd::entityCast<vd::TextEnt>(Lines(primary)[1])->clone();
    doc().add(stray);
    auto bare = vd::createEntity(vd::EntityKind::Line, &doc());
    doc().add(bare);
    auto gap = vd::createEntity(vd::EntityKind::Line, &doc());
    gap->setLabel("1,,3,4");
    doc().add(gap);
    auto record = vd::createEntity(vd::EntityKind::Rect, &doc());
    record->setLabel("VERSIONINFOPROPERTIES");
    doc().add(record);
    // Damage is cleared first so that the check at the end sees only what the orphan removal
    // reported.
    ClearProjectDamage();
    EXPECT_EQ(RemoveOrphanDrawingObjects(doc()), 3);
    // The stray, the bare line and the gap are removed, and only the record is left beside the
    // box.
    EXPECT_EQ(doc().count(), box + 1);
    EXPECT_TRUE(record->isInDocument());

    // The program's own leftovers are no damage: the open tells nothing of them.
    EXPECT_TRUE(ProjectDamageFound().empty());
}
