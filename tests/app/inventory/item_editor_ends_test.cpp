// The item editor as it writes the project's own items: an item of every class, each box of
// its editor (read from the live widget: a text's longest, a decimal box's range as its hint
// states it, a whole box's digits) set as the user types it to its least and then to its most,
// with the quantity box of the Project Inventory, and saved through the program. Each saved
// file opens with nothing to tell, each decimal row's end as typed, and `vdftool validate`
// passes it; each decimal row typed one place past an end is refused at Save, and one step
// past each end, written into the saved bytes, is told. A cost written into a saved item in
// each form the program does or does not write.
#include "document/model/version_info.h"
#include "inventory/item_classes.h"
#include "inventory/item_editor_rows.h"
#include "inventory/project/project_inventory.h"
#include "inventory/retail_pricing.h"
#include "inventory/stored_item_form.h"
#include "inventory_ui/frm_project_inventory.h"
#include "shell/core/log.h"
#include "shell/dialogs/number_input.h"
#include "support/drawing_bytes.h"
#include "support/item_editor.h"
#include "support/started_program.h"
#include "support/user_input.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

const QString Sep(QChar(1));

// One value of an item's stored form, written one step past an end of its box.
struct Past
{
    QString what;
    int itemClass;  // the item, by its class
    int property;   // "<n>_1" .. "<n>_3"
    qsizetype at;   // the value's place in it
    QString value;
};

// The place of a field in the stored form: its property and position.
std::pair<int, qsizetype> StoredPlace(RecordField field)
{
    for (int k = 1; k <= 3; ++k) {
        const std::vector<RecordField> &fields = StoredItemFields(k);
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i] == field)
                return {k, qsizetype(i)};
    }
    return {0, -1};
}

// The longest text a text row takes as typed: a volts value, a measurement or a wire size of
// its most characters where the row holds one.
QString LongestText(const QLineEdit *box)
{
    const int kind = box->property("Tag").toString().section(QLatin1Char(','), 0, 0).toInt();
    const int most = kind == 2 ? box->property("MostCharacters").toInt() : box->maxLength();
    switch (kind) {
    case 2: return QString(most, QLatin1Char('9'));
    case 3: return QString(most - 1, QLatin1Char('0')) + QLatin1Char('1');
    case 4: return QString(most - 5, QLatin1Char('0')) + QStringLiteral("1 awg");
    default: return QString(most, QLatin1Char('W'));
    }
}

// The least and the most a number box takes when it has a range: every decimal box has one
// (a cost's 0 and 99999.99, Amps' -999.9999 and 999.9999), its hint naming it.
const NumericValidator *BoxRange(const NumericEdit *box)
{
    const auto *numbers = qobject_cast<const NumericValidator *>(box->validator());
    return numbers && numbers->ranged ? numbers : nullptr;
}

// A number box's end as typed: its range's, as its hint names it; a whole box's its digits.
QString NumberEnd(const NumericEdit *box, bool most)
{
    if (const NumericValidator *range = BoxRange(box))
        return QString::number(most ? range->top : range->bottom, 'g', 12);
    const double end = std::pow(10.0, box->wholeDigits()) - 1;
    return QString::number(most ? end : -end, 'f', 0);
}

// One step of the stored value past a number box's end: the next whole number; the next
// Single beyond the Single of a range's end, or a place below a least of 0 (the Single next
// to 0 is no number a box writes).
QString StepPast(const NumericEdit *box, bool most)
{
    const NumericValidator *range = BoxRange(box);
    if (!range)
        return QString::number((most ? 1 : -1) * std::pow(10.0, box->wholeDigits()), 'f', 0);
    const double end = most ? range->top : range->bottom;
    if (end == 0)
        return QString::number(-std::pow(10.0, -box->decimalPlaces()), 'f', box->decimalPlaces());
    return QString::number(double(std::nextafter(float(end), most ? INFINITY : -INFINITY)), 'g', 9);
}

// A decimal row's end as typed, to be found as typed in the item the editor saved.
struct TypedEnd
{
    int itemClass;
    RecordField field;
    QString typed;
};

// What the boxes were set to: with `past` (at the most), one step past each end of each box,
// to be written into the saved file; each decimal row (once by its caption) typed one place
// past each of its ends, refused at Save with the messages `refusals`; the decimal rows' ends.
struct Typing
{
    std::vector<Past> *past = nullptr;
    QSet<QString> typedPast;
    QStringList refusals;
    std::vector<TypedEnd> ends;
};

// A decimal box typed one place past each of its ends and Save pressed: refused, naming the
// ends its hint states.
void TypePastTheEnds(frmDatabaseRecord &editor, NumericEdit *box, const QString &caption, Typing &typing)
{
    const Decimal step = Decimal(1).shiftedRight(box->decimalPlaces());
    for (const bool most : {true, false}) {
        const Decimal end = *Decimal::FromText(NumberEnd(box, most));
        const QString typed = (most ? end + step : end - step).toPlainText();
        TypeIntoBox(box, typed);
        ClickWidget(editor.Command1[0]); // Save
        typing.refusals << QStringLiteral("Valid Numbers: %1 \"%2\" is not a number it takes. Type a number from %3 to %4 "
                                          "with at most %5 decimal places.")
                               .arg(caption, typed, NumberEnd(box, false), NumberEnd(box, true))
                               .arg(box->decimalPlaces());
    }
}

// Each box of the editor set to its least or most as typed; Save.
void SetEveryBox(frmDatabaseRecord &editor, bool most, Typing &typing)
{
    std::vector<Past> *past = typing.past;
    const int itemClass = int(editor.ItemClass);
    size_t texts = 0, numbers = 0, lists = 0, label = 0;
    for (const RecordRow &row : GetRecordEditorRows(itemClass)) {
        ASSERT_LT(++label, editor.Label1.size());
        EXPECT_EQ(editor.Label1[label]->text(), row.spec.caption);
        const auto [property, at] = StoredPlace(row.field);
        ASSERT_GT(property, 0);
        const QString what = QStringLiteral("class %1 %2").arg(itemClass).arg(row.spec.caption);
        switch (row.spec.control) {
        case RecordRowControl::Text: {
            QLineEdit *box = editor.Text1.at(++texts);
            const QString longest = LongestText(box);
            TypeIntoBox(box, most ? longest : QString());
            EXPECT_EQ(box->text(), most ? longest : QString()) << what.toStdString();
            if (past)
                past->push_back({what, itemClass, property, at, longest + QLatin1Char('1')});
            break;
        }
        case RecordRowControl::List: {
            QComboBox *box = editor.ctCombo1.at(++lists);
            const QString longest(box->lineEdit()->maxLength(), QLatin1Char('W'));
            TypeIntoBox(box->lineEdit(), most ? longest : QString());
            EXPECT_EQ(box->currentText(), most ? longest : QString()) << what.toStdString();
            if (past)
                past->push_back({what, itemClass, property, at, longest + QLatin1Char('W')});
            break;
        }
        case RecordRowControl::Number: {
            NumericEdit *box = editor.ctNEdit1.at(++numbers);
            const bool decimal = box->numberMode() == NumberMode::Decimal;
            EXPECT_EQ(decimal, BoxRange(box) != nullptr) << what.toStdString() << ": a decimal box carries its ends";
            if (decimal && past && !typing.typedPast.contains(row.spec.caption)) {
                typing.typedPast.insert(row.spec.caption);
                TypePastTheEnds(editor, box, row.spec.caption, typing);
            }
            TypeIntoBox(box, NumberEnd(box, most));
            if (decimal)
                typing.ends.push_back({itemClass, row.field, NumberEnd(box, most)});
            // A retail cost also keeps the retail price the program reckons, beyond the box.
            const bool retail = row.field == GetClassCostPair(itemClass).storedRetail;
            const QString pastRetail = QString::number(double(std::nextafter(MostStoredRetailCost().toSingle(), INFINITY)), 'g', 9);
            if (past)
                for (const bool end : {true, false})
                    past->push_back({what + (end ? QStringLiteral(" past its most") : QStringLiteral(" past its least")),
                                     itemClass, property, at, retail && end ? pastRetail : StepPast(box, end)});
            break;
        }
        }
    }
    // The description box takes ItemDescriptionLength characters and refuses the key past them.
    TypeIntoBox(editor.txtDescription, most ? QString(ItemDescriptionLength + 1, QLatin1Char('D')) : QString());
    EXPECT_EQ(editor.txtDescription->toPlainText().size(), most ? ItemDescriptionLength : 0);
    if (past)
        past->push_back({QStringLiteral("class %1 description").arg(itemClass), itemClass, 2, 0,
                         QString(ItemDescriptionLength + 1, QLatin1Char('D'))});
    ClickWidget(editor.Command1[0]); // Save
    if (editor.isVisible()) {
        ADD_FAILURE() << "class " << itemClass << ": the editor refused its boxes' ends";
        ClickWidget(editor.Command1[1]);
    }
}

// Each decimal row's end as the project opened from its file keeps it: as typed.
void ExpectEndsAsTyped(const std::vector<TypedEnd> &ends)
{
    ASSERT_FALSE(ends.empty());
    for (const QString &index : VersionInfo.InventoryIndexString.split(InventoryListDelimiter())) {
        const ProjectInventoryItem &item = SymbolDBInfo[index.toLong()];
        for (const TypedEnd &end : ends) {
            if (end.itemClass != item.ItemClass)
                continue;
            const qint32 *whole = RecordLong(item, end.field);
            const Decimal kept = whole ? Decimal(*whole) : Decimal::FromSingle(*RecordSingle(item, end.field));
            EXPECT_EQ(kept.toPlainText(), end.typed) << "class " << end.itemClass << " field " << int(end.field);
        }
    }
}

class ItemEditorEndsTest : public StartedProgramTest
{
protected:
    void PrepareHome() override { SeedStarterInventory(); }

    // Project > Project Inventory: every item edited through Edit The Information, then the
    // first one's quantity set through Change The Quantity to the box's least or most.
    QStringList EditEveryItem(bool most, Typing &typing, long &greatestQuantity)
    {
        int edited = 0;
        AnswerEachWindowOnce user([&](QWidget *window) {
            if (auto *project = qobject_cast<frmProjectInventory *>(window)) {
                QTreeWidget *list = project->ctlistItems;
                for (int r = 0; r < list->topLevelItemCount(); ++r) {
                    ClickTreeRow(list, list->topLevelItem(r));
                    ClickWidget(project->cttbToolbar->widgetForAction(project->ToolbarButton[8])); // Edit The Information
                }
                ClickTreeRow(list, list->topLevelItem(0));
                ClickWidget(project->cttbToolbar->widgetForAction(project->ToolbarButton[6])); // Change The Quantity
                project->close();
            } else if (auto *editor = qobject_cast<frmDatabaseRecord *>(window)) {
                ++edited;
                SetEveryBox(*editor, most, typing);
            } else if (auto *quantity = qobject_cast<frmNumberInput *>(window)) {
                NumericEdit *box = quantity->ctNEdit1();
                greatestQuantity = std::lround(std::pow(10.0, box->wholeDigits()) - 1);
                TypeIntoBox(box, most ? QString::number(greatestQuantity) : QStringLiteral("1"));
                Key(box, Qt::Key_Return);
            } else {
                window->close();
            }
        });
        MainForm->MainMenuExecute(181);
        EXPECT_EQ(edited, ItemClassCount) << "an editor for each item";
        return user.Messages;
    }
};

// The saved file with the values of `changes` written into its items' stored forms (an item
// found by its class); the number of each change's item in the file, 0 where it was not there.
std::vector<long> WriteInto(DrawingBytes &bytes, const std::vector<const Past *> &changes)
{
    std::vector<long> written;
    bytes.changeRecord(QStringLiteral("SYMBOLDBINFOPROPERTIES"), [&](QCborMap &m) {
        QCborArray props = m.value(DrawingBytes::XPropsKey).toArray();
        const auto text = [&](const QString &key) {
            for (const QCborValue &p : props)
                if (p.toArray().at(0).toString() == key)
                    return p.toArray().at(2).toString();
            return QString();
        };
        for (const Past *p : changes) {
            written.push_back(0);
            for (long n = 1;; ++n) {
                const QString numbers = text(QStringLiteral("%1_1").arg(n));
                if (numbers.isEmpty())
                    break;
                if (numbers.section(Sep, 0, 0).toInt() != p->itemClass)
                    continue;
                const QString key = QStringLiteral("%1_%2").arg(n).arg(p->property);
                QStringList values = text(key).split(Sep);
                values[p->at] = p->value;
                m[DrawingBytes::XPropsKey] = props;
                if (DrawingBytes::SetXProp(m, key, 1000, values.join(Sep)))
                    written.back() = n;
                props = m.value(DrawingBytes::XPropsKey).toArray();
                break;
            }
        }
    });
    return written;
}


} // namespace

TEST_F(ItemEditorEndsTest, EveryItemBoxAtItsEndsSavesAndOpensQuietlyAndOneStepPastIsTold)
{
    // An item of each class in the project's own inventory.
    QStringList indexes, quantities;
    for (int c = 1; c <= ItemClassCount; ++c) {
        ProjectInventoryItem item = BlankProjectItem();
        item.ItemClass = c;
        item.RecordVersion = 1;
        item.ItemName.set(QStringLiteral("Item %1").arg(c));
        indexes << QString::number(AddProjectInventoryItem(item));
        quantities << QStringLiteral("1");
    }
    VersionInfo.InventoryIndexString = indexes.join(InventoryListDelimiter());
    VersionInfo.InventoryQuantityString = quantities.join(InventoryListDelimiter());

    long greatestQuantity = 0;
    Typing least;
    EXPECT_EQ(EditEveryItem(false, least, greatestQuantity), QStringList());
    ASSERT_FALSE(HasFatalFailure());
    SaveAndOpenQuietly(QStringLiteral("least.vdf"), QStringLiteral(VDFTOOL));
    ExpectEndsAsTyped(least.ends);

    // At the most, each decimal row typed one place past each end first: refused.
    std::vector<Past> past;
    Typing typing;
    typing.past = &past;
    EXPECT_EQ(EditEveryItem(true, typing, greatestQuantity), typing.refusals);
    EXPECT_EQ(typing.typedPast.size(), 9) << "Volts, Amps, Watts, Coil Volts, Interrupting Capacity, HP, Baud Rate and the costs";
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(greatestQuantity, MostItemQuantity);
    const QString most = SaveAndOpenQuietly(QStringLiteral("most.vdf"), QStringLiteral(VDFTOOL));
    ExpectEndsAsTyped(typing.ends);
    for (const int c : {0, ItemClassCount + 1})
        past.push_back({QStringLiteral("an item class of %1").arg(c), 1, 1, 0, QString::number(c)});

    // One step past each end, the items' in rounds: each item one value in each round.
    std::vector<std::vector<const Past *>> rounds;
    std::vector<size_t> taken(ItemClassCount + 2, 0);
    for (const Past &p : past) {
        const size_t round = taken[size_t(p.itemClass)]++;
        if (rounds.size() <= round)
            rounds.resize(round + 1);
        rounds[round].push_back(&p);
    }
    int n = 0;
    for (const std::vector<const Past *> &round : rounds) {
        DrawingBytes bytes = DrawingBytes::fromFile(most);
        ASSERT_TRUE(bytes.valid());
        const std::vector<long> items = WriteInto(bytes, round);
        const QString path = most + QStringLiteral(".past%1.vdf").arg(++n);
        ASSERT_TRUE(bytes.save(path));
        const ToolRun told = Vdftool({QStringLiteral("validate"), path});
        EXPECT_EQ(told.code, 1) << told.err.toStdString();
        for (size_t i = 0; i < round.size(); ++i) {
            ASSERT_GT(items[i], 0) << round[i]->what.toStdString();
            EXPECT_TRUE(told.err.contains(QStringLiteral("item %1 \"").arg(items[i])))
                << round[i]->what.toStdString() << " is not told:\n"
                << told.err.toStdString();
        }
    }

    // The quantity box's ends, one step past.
    for (const long q : {0L, greatestQuantity + 1}) {
        DrawingBytes bytes = DrawingBytes::fromFile(most);
        QStringList list = quantities;
        list[0] = QString::number(q);
        bytes.changeRecord(QStringLiteral("VERSIONINFOPROPERTIES"), [&](QCborMap &m) {
            DrawingBytes::SetXProp(m, QStringLiteral("INVENTORYQUANTITYSTRING"), 1000, list.join(InventoryListDelimiter()));
        });
        const QString path = most + QStringLiteral(".quantity%1.vdf").arg(q);
        ASSERT_TRUE(bytes.save(path));
        const ToolRun told = Vdftool({QStringLiteral("validate"), path});
        EXPECT_EQ(told.code, 1) << "a quantity of " << q << ": " << told.err.toStdString();
    }
}

// A cost as a project keeps it, written into a saved item's stored form: what no cost box (0 to
// 99999.99, 4 places) nor the retail rule writes, or is in a form the program never writes, is
// told by the open and by `vdftool validate`, with what the repair does to the money; what the
// program writes, now and in earlier builds, opens quietly and is priced as written.
TEST_F(ItemEditorEndsTest, StoredCostsAreToldUnlessTheProgramWritesThem)
{
    // A labour item: its name, my cost (Single1) and retail cost (Single2), in no inventory file.
    ProjectInventoryItem item = BlankProjectItem();
    item.ItemClass = 24;
    item.RecordVersion = 1;
    item.ItemName.set(QStringLiteral("Service Call"));
    item.Single1 = 10;
    VersionInfo.InventoryIndexString = QString::number(AddProjectInventoryItem(item));
    VersionInfo.InventoryQuantityString = QStringLiteral("1");
    const QString saved = SaveAndOpenQuietly(QStringLiteral("costs.vdf"), QStringLiteral(VDFTOOL));

    const QString beyondDigits = QStringLiteral("more than the 5 digits before the point the item editor takes");
    const QString beyondEnd = QStringLiteral("more than 99999.99, the most the item editor takes");
    const QString places = QStringLiteral("more than the 4 decimal places the item editor takes");
    const QString form = QStringLiteral("not written as the program writes a cost");
    const QString myCostNow = QStringLiteral(": now $0, as the item is not in the inventory database; give it its cost in "
                                             "the Project Inventory");
    const QString retailNow = QStringLiteral(": now reckoned from my cost");
    const struct
    {
        bool retail;
        QString stored;
        QString told; // what is wrong with it; empty: sound
    } cases[] = {
        {false, QStringLiteral("100000.0"), beyondDigits},
        {false, QStringLiteral("1e5"), beyondDigits},
        {false, QStringLiteral("100000"), beyondDigits},
        {false, QStringLiteral("99999.99995"), beyondEnd},
        {false, QStringLiteral("99999.991"), beyondEnd},
        {false, QStringLiteral("1e-5"), places},
        {false, QStringLiteral("-0"), form},
        {false, QStringLiteral("12.50"), form},
        {false, QStringLiteral("1234.5678"), QStringLiteral("a number the inventory keeps as 1234.5677")},
        {false, QStringLiteral("-0.01"), QStringLiteral("less than 0, the least cost the item editor takes")},
        {true, QStringLiteral("1e5"), form},
        {true, QStringLiteral("100000.0"), form},
        {true, QStringLiteral("-0"), form},
        {true, QStringLiteral("1e-5"), places},
        {true, QStringLiteral("400000.01"), QStringLiteral("more than 400000, the most a retail price reckoned at 300 % reaches")},
        // What the boxes, this build's writer and earlier builds' (seven digits) write.
        {false, QStringLiteral("99999.99"), {}},
        {false, QStringLiteral("0.0001"), {}},
        {false, QStringLiteral("0"), {}},
        {false, QStringLiteral("1234.5677"), {}},
        {false, QStringLiteral("12345.68"), {}},
        // The retail price reckoned for the most cost at the most percentage, as this build and
        // earlier ones write it, and one of 100000.
        {true, QStringLiteral("399999.97"), {}},
        {true, QStringLiteral("400000"), {}},
        {true, QStringLiteral("100000"), {}},
        {true, QString(), {}},
    };
    int n = 0;
    for (const auto &c : cases) {
        const QString what = QStringLiteral("%1 \"%2\"").arg(c.retail ? QStringLiteral("retail cost") : QStringLiteral("my cost"), c.stored);
        SCOPED_TRACE(what.toStdString());
        const Past change{what, 24, 1, StoredPlace(c.retail ? RecordField::Single2 : RecordField::Single1).second, c.stored};
        DrawingBytes bytes = DrawingBytes::fromFile(saved);
        ASSERT_TRUE(bytes.valid());
        ASSERT_EQ(WriteInto(bytes, {&change}), std::vector<long>{1});
        const QString name = QStringLiteral("cost%1.vdf").arg(++n);
        ASSERT_TRUE(bytes.save(ProjectsFolder() + QLatin1Char('/') + name));

        const QString line = c.told.isEmpty() ? QString()
                                              : QStringLiteral("Project inventory item 1 \"Service Call\": repaired: %1 is \"%2\", %3%4")
                                                    .arg(c.retail ? QStringLiteral("retail cost") : QStringLiteral("my cost"),
                                                         c.stored, c.told, c.retail ? retailNow : myCostNow);
        const ToolRun validated = Vdftool({QStringLiteral("validate"), ProjectsFolder() + QLatin1Char('/') + name});
        EXPECT_EQ(validated.code, c.told.isEmpty() ? 0 : 1) << validated.err.toStdString();
        if (!c.told.isEmpty()) {
            EXPECT_TRUE(validated.err.contains(line)) << line.toStdString() << "\n" << validated.err.toStdString();
        }

        // Opened over the last, which a repair left changed: not saved.
        ModalHandler answers(PressButton(QStringLiteral("No")));
        OpenProjectFile(ProjectsFolder(), name);
        ASSERT_EQ(CurrentProjectFileName, name);
        const QStringList damaged = answers.Messages.filter(QRegularExpression(QStringLiteral("^Damaged Project: ")));
        if (c.told.isEmpty()) {
            EXPECT_EQ(damaged, QStringList());
            EXPECT_FALSE(MainDrawing().modified());
            const long index = long(LeadingNumber(VersionInfo.InventoryIndexString));
            ASSERT_GT(index, 0);
            const float cost = c.retail ? SymbolDBInfo[index].Single2 : SymbolDBInfo[index].Single1;
            EXPECT_EQ(Decimal::FromSingle(cost).toPlainText(), c.stored.isEmpty() ? QStringLiteral("0") : c.stored);
        } else {
            ASSERT_EQ(damaged.size(), 1) << answers.Messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(damaged[0].contains(QStringLiteral("\n- ") + line)) << line.toStdString() << "\n" << damaged[0].toStdString();
        }
    }
}
