// Every field a project file keeps, walked with every hostile value, in the started program:
// a project furnished as a user furnishes it is saved, and for each field of each record (the
// table of stored fields), each field of each object's label, and each field of the drawing's
// own maps (each kind of object, the layers, the styles with their sizes' ranges, the blocks,
// the head and its settings), each hostile value that applies to it (NaN, infinities, 1e300
// either way, 1e11, 5e-324, just past each end of its range, a text where a number goes, an
// empty field, an over-long text, a link past the end) and each value the file can keep that
// the program never writes there (a kind not the object's own, a label of every length short
// of its own and one past it, an item class not in the list, a wire of one corner and of none,
// a paper side of 0, a name that names nothing, the handle limit) is written into the saved
// bytes with their checksums kept. Every damaged file is judged in the process as its door
// judges it (the open's judge, or Insert A Snippet's reading of a snippet of the furnished
// plan), within a bound of time and memory: it is refused with a reason, or told naming its
// place (a repair of a value the program never writes saying what it does to the money), or
// found sound. The program is then given what the judge alone cannot show: of each row (a
// field of the tables, on whatever objects it is walked) a value the judge tells and one it
// finds sound, and every sound value the program never writes, go the whole way (File > Open
// or Insert A Snippet, the view not blank or black, the report's total that of the sound file
// to the cent unless told, an edit of every object, a save, the saved file opened again with
// nothing to tell, `vdftool validate` failing exactly when the open tells); every other sound
// value in a field of what is priced (a symbol, a wire, the project's items) is opened and
// priced. A second case closes the class: every key the furnished file holds has a row of the
// tables, so a field added later without one fails here. QUORVEL_WALK_ONLY=<text> runs only
// the variants whose description holds the text, to follow one up.
#include "app/startup/startup.h"
#include "document/model/page_info.h"
#include "document/model/project_inventory.h"
#include "document/model/project_damage.h"
#include "document/model/project_reach.h"
#include "document/model/stored_fields.h"
#include "editing/model/clipboard.h"
#include "editing/model/snippet_files.h"
#include "editing/ui/nudge_rotate.h"
#include "editing/ui/snippet_commands.h"
#include "inventory/item_classes.h"
#include "inventory/stored_item_form.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"
#include "platform/vd/vd_damage.h"
#include "platform/vd/vd_file_fields.h"
#include "platform/vd/vd_ranges.h"
#include "reports/ui/frm_reports.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/main_setup.h"
#include "support/drawing_bytes.h"
#include "support/furnished_project.h"
#include "support/modal_handler.h"
#include "support/process_until.h"
#include "support/reports_window.h"
#include "support/started_program.h"
#include "support/test_part.h"
#include "support/tool_run.h"
#include "support/view_darkness.h"
#include "support/view_mouse.h"
#include "support/watchdog.h"

#include <QCborArray>
#include <QCborMap>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include <unistd.h>

namespace {

// ---- bounds

// An open (or an insert) ends within this, on a machine running four test programs a core.
constexpr qint64 OpenLimitMs = 20000;
// What the resident memory may grow by while a file is read and judged or opened.
constexpr qint64 GrowthLimitKb = 300 * 1024;
// A variant that has not ended by then ends the program, naming it.
constexpr int VariantLimitMs = 90000;

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
qint64 StatusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The peak resident size counted afresh from now (Linux keeps it per process).
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// How long `work` takes and how much the resident memory grows while it runs.
void Measure(const std::function<void()> &work, qint64 &ms, qint64 &growthKb)
{
    ResetPeak();
    const qint64 base = StatusKb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    work();
    ms = clock.elapsed();
    growthKb = StatusKb("VmHWM:") - base;
}

// The variant being run, for a crash's last words.
char RunningVariant[512] = "";
void SayWhatCrashed(int signal)
{
    const char lead[] = "\nCRASHED in the variant: ";
    [[maybe_unused]] ssize_t n = write(2, lead, sizeof lead - 1);
    n = write(2, RunningVariant, std::strlen(RunningVariant));
    n = write(2, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// ---- hostile values

constexpr double Inf = std::numeric_limits<double>::infinity();

struct Number
{
    QString name;
    double value;
};

QString NumberName(double v) { return QString::number(v, 'g', 17); }

// The numbers of the issue and, for a range with ends, the numbers just past each end (one
// past for whole numbers).
std::vector<Number> HostileNumbers(double least = -Inf, double most = Inf, bool whole = false)
{
    std::vector<Number> out = {{QStringLiteral("NaN"), std::numeric_limits<double>::quiet_NaN()},
                               {QStringLiteral("+inf"), Inf},
                               {QStringLiteral("-inf"), -Inf},
                               {QStringLiteral("1e300"), 1e300},
                               {QStringLiteral("-1e300"), -1e300},
                               {QStringLiteral("1e11"), 1e11},
                               {QStringLiteral("5e-324"), 5e-324}};
    if (std::isfinite(least) && least > -1e11) {
        const double v = whole ? least - 1 : std::nextafter(least, -Inf);
        out.push_back({QStringLiteral("just below %1: %2").arg(NumberName(least), NumberName(v)), v});
    }
    if (std::isfinite(most) && most < 1e11) {
        const double v = whole ? most + 1 : std::nextafter(most, Inf);
        out.push_back({QStringLiteral("just above %1: %2").arg(NumberName(most), NumberName(v)), v});
    }
    return out;
}

// A value written into a map or a record: a CBOR value, or the key taken away.
struct Hostile
{
    QString name;
    QCborValue value;
    bool remove = false;
    bool never = false; // within what the file can keep, but never written there by the program
};

const QString Twelve = QStringLiteral("twelve");
// A handle at the limit the writer takes: after one is read, no project saves in that run.
const QString HandleLimit = QStringLiteral("the handle limit: 2^62");

std::vector<Hostile> CborNumbers(double least = -Inf, double most = Inf, bool whole = false)
{
    std::vector<Hostile> out;
    for (const Number &n : HostileNumbers(least, most, whole))
        out.push_back({n.name, n.value});
    out.push_back({QStringLiteral("a text where a number goes"), Twelve});
    out.push_back({QStringLiteral("an empty field (the key taken away)"), QCborValue(), true});
    return out;
}

// A long text: the program writes none so long.
QString LongText(qsizetype n) { return QString(n, QLatin1Char('x')); }

// ---- the rows

enum class Door { Open, Snippet };

// One hostile value in one field: where it is written, how a message names its place.
struct Variant
{
    Door door = Door::Open;
    QString field; // "Project settings, EDITLOCKLEVEL", "label field 9 of Wall (handle 2F)"
    QString value;
    QStringList names; // a told line's object naming any of these names the place
    std::function<bool(DrawingBytes &)> write;
    int row = 0; // the field's row: each row's told and quiet values go through the program
    // A value inside what the file can keep that the program never writes there: told, or the
    // project prices and draws as the sound one (so each quiet one goes through the program).
    bool never = false;
    // Such a value whose repair changes what is priced: the told line says what it does to the
    // money.
    bool money = false;
    // In a field of what is priced (a symbol, a wire, the project's items): each value the judge
    // finds sound is priced in the program.
    bool priced = false;
    QString what() const
    {
        return QStringLiteral("%1: %2: %3").arg(door == Door::Open ? QStringLiteral("open") : QStringLiteral("snippet"), field, value);
    }
};

// A value the program itself writes there, which prices the plan as it says: a blank item
// link, circuit or inventory category is none; a drawn object's blank kind is what an
// exploded symbol's pieces keep; an object with no label is a leftover the open removes
// quietly; a quantity of 11 is a quantity.
bool PricesAsItSays(const Variant &v)
{
    static const QRegularExpression blankIsNone(QStringLiteral("^label field (15|16|17|19) |^label field [34] .* of Wire "));
    if (v.value == QLatin1String("an empty field") && blankIsNone.match(v.field).hasMatch())
        return true;
    if (v.value == QLatin1String("empty") && v.field.startsWith(QLatin1String("label of ")))
        return true;
    if (v.field.startsWith(QLatin1String("Object (")) && v.field.endsWith(QLatin1String(", Label")) && v.value.startsWith(QLatin1String("an empty ")))
        return true;
    return v.field.endsWith(QLatin1String("INVENTORYQUANTITYSTRING")) && v.value.contains(QLatin1String("a link past the end"));
}

struct Rows
{
    explicit Rows(Door d) : door(d) {}
    Door door;
    std::vector<Variant> variants;
    int row = -1;
    int count = 0;
    std::map<QString, int> rowOf;
    bool priced = false; // the values added now are in a field of what is priced
    // Starts a row of its own: a record's field.
    void next() { row = count++; }
    // Goes on with the row of a field of the tables that is walked on several objects (a
    // label's field, a field of the drawing's maps).
    void of(const QString &tableRow)
    {
        const auto [it, added] = rowOf.try_emplace(tableRow, count);
        count += added ? 1 : 0;
        row = it->second;
    }
    void add(const QString &field, const QString &value, const QStringList &names, std::function<bool(DrawingBytes &)> write,
             bool never = false, bool money = false)
    {
        variants.push_back({door, field, value, names, std::move(write), row, never, money, priced});
    }
};

// The handle of an object's map as the messages show it.
QString HandleText(const QCborMap &m) { return QString::number(quint64(m.value(DrawingBytes::HandleKey).toInteger()), 16).toUpper(); }
quint64 HandleOf(const QCborMap &m) { return quint64(m.value(DrawingBytes::HandleKey).toInteger()); }

QStringList LabelFields(const QString &label) { return label.split(QLatin1Char(',')); }

// A record's fields, walked with the values its row says it holds.
void RecordRows(Rows &rows, const DrawingBytes &file, long itemCount)
{
    const QCborArray objects = file.chunk("ENTS").toArray();
    QSet<QString> patternsWalked;
    for (const QCborValue &v : objects) {
        const QCborMap object = v.toMap();
        if (object.value(DrawingBytes::LayerKey).toString().compare(QLatin1String("PROPERTIES"), Qt::CaseInsensitive) != 0)
            continue;
        const QString name = object.value(DrawingBytes::LabelKey).toString().trimmed();
        const StoredRecord *kind = StoredRecordOf(name);
        QStringList names = {QStringLiteral("(handle %1)").arg(HandleText(object))};
        if (kind) {
            names << QString::fromLatin1(kind->words);
            if (name.startsWith(QLatin1String("CIRCUITPROPERTIES"), Qt::CaseInsensitive))
                names << QStringLiteral("Circuit \"");
            if (name == QLatin1String("VERSIONINFOPROPERTIES"))
                names << QStringLiteral("View of ") << QStringLiteral("Items of the project itself") << QStringLiteral("Project inventory");
            if (name == QLatin1String("PROJECTINFOPROPERTIES"))
                names << QStringLiteral("Scale ratio");
        } else {
            names << QStringLiteral("Project data \"%1\"").arg(name) << name;
        }
        const QCborArray props = object.value(DrawingBytes::XPropsKey).toArray();
        for (const QCborValue &pv : props) {
            const QCborArray p = pv.toArray();
            const QString key = p.at(0).toString();
            const int code = int(p.at(1).toInteger());
            const QCborValue stored = p.at(2);
            const StoredField *field = kind ? StoredFieldOf(*kind, key) : nullptr;
            // A key of a pattern is walked once in each of its shapes ("PROJECTZOOM_VIEWSIZE_#").
            if (!field || QByteArray(field->key).contains('*')) {
                QString shape = key;
                for (QChar &c : shape)
                    if (c.isDigit())
                        c = QLatin1Char('#');
                if (name.startsWith(QLatin1String("CIRCUITPROPERTIES"), Qt::CaseInsensitive))
                    shape = name + QLatin1Char('|') + key; // each circuit: one has an ID
                else
                    shape = QString(name).replace(QRegularExpression(QStringLiteral("\\d")), QStringLiteral("#")) + QLatin1Char('|') + shape;
                if (patternsWalked.contains(shape))
                    continue;
                patternsWalked.insert(shape);
            }
            const QString where = QStringLiteral("%1, %2").arg(name, key);
            rows.priced = name == QLatin1String("SYMBOLDBINFOPROPERTIES") || key.startsWith(QLatin1String("INVENTORY"))
                          || key == QLatin1String("RETAILCOSTPERCENT");
            // A message may name the field itself ("Snippet scale ratio").
            const QStringList keyNames = field ? names + QStringList{QString::fromLatin1(field->words)} : names;
            const auto put = [&rows, &where, &keyNames, name, key](const QString &value, int c, const QCborValue &v, bool never = false,
                                                                  bool money = false) {
                rows.add(
                    where, value, keyNames,
                    [name, key, c, v](DrawingBytes &f) {
                        bool found = false;
                        f.changeRecord(name, [&](QCborMap &m) { found = DrawingBytes::SetXProp(m, key, c, v); });
                        return found;
                    },
                    never, money);
            };
            rows.next();
            if (code == vd::XCode::Point) {
                // Each of its numbers; a text and an empty text in its place.
                const QCborArray point = stored.toArray();
                const double least = field && field->kind == FieldKind::Pair ? field->least : -Inf;
                for (int k = 0; k < 2; ++k) {
                    const double most = field && field->kind == FieldKind::Pair ? (k == 0 ? field->most : field->most2) : Inf;
                    for (const Number &n : HostileNumbers(least, most, field && field->kind == FieldKind::Pair)) {
                        QCborArray changed = point;
                        changed[k] = n.value;
                        put(QStringLiteral("number %1 %2").arg(k + 1).arg(n.name), code, changed);
                    }
                }
                put(QStringLiteral("a text where a number goes"), vd::XCode::Text, Twelve);
                put(QStringLiteral("an empty field"), vd::XCode::Text, QString());
                continue;
            }
            if (code == vd::XCode::Text && (!field || field->kind == FieldKind::Text)) {
                const double most = field ? field->most : 255;
                put(QStringLiteral("%1 characters, one past its most").arg(most + 1), code, LongText(qsizetype(most) + 1));
                put(QStringLiteral("65536 characters"), code, LongText(65536));
                put(QStringLiteral("an empty field"), code, QString());
                put(QStringLiteral("a number where a text goes (1e300)"), vd::XCode::Double, 1e300);
                put(QStringLiteral("NaN where a text goes"), vd::XCode::Double, std::numeric_limits<double>::quiet_NaN());
                continue;
            }
            if (code == vd::XCode::Text) {
                // A text of parts judged by its record (a circuit, an item, a list of links):
                // each part given each value, and the text cut short.
                const QString text = stored.toString();
                QString separator = QStringLiteral(";");
                for (const QString &s : {RecordPartDelimiter(), QString(QChar(1)), QStringLiteral(";")})
                    if (text.contains(s)) {
                        separator = s;
                        break;
                    }
                const QStringList parts = text.split(separator);
                const bool links = key.startsWith(QLatin1String("INVENTORY"));
                // A project item's numbers ("<n>_1") start with its class.
                const bool itemNumbers = name == QLatin1String("SYMBOLDBINFOPROPERTIES") && key.endsWith(QLatin1String("_1"));
                for (qsizetype i = 0; i < parts.size(); ++i) {
                    if (itemNumbers && i == 0)
                        for (const int c : {-1, 0, ItemClassCount + 1}) {
                            QStringList changed = parts;
                            changed[i] = QString::number(c);
                            put(QStringLiteral("part 1 a class not in the list: %1").arg(c), code, changed.join(separator), true, true);
                        }
                    std::vector<std::pair<QString, QString>> values;
                    for (const Number &n : HostileNumbers())
                        values.push_back({n.name, QString::number(n.value, 'g', 17)});
                    values.push_back({QStringLiteral("a text where a number goes"), Twelve});
                    values.push_back({QStringLiteral("an empty part"), QString()});
                    if (links) {
                        values.push_back({QStringLiteral("a link past the end: %1").arg(itemCount + 1), QString::number(itemCount + 1)});
                        values.push_back({QStringLiteral("0"), QStringLiteral("0")});
                        values.push_back({QStringLiteral("-1"), QStringLiteral("-1")});
                    }
                    for (const auto &[valueName, value] : values) {
                        QStringList changed = parts;
                        changed[i] = value;
                        put(QStringLiteral("part %1 %2").arg(i + 1).arg(valueName), code, changed.join(separator));
                    }
                }
                if (parts.size() > 1)
                    put(QStringLiteral("cut to its first part"), code, parts.first());
                put(QStringLiteral("an empty field"), code, QString());
                put(QStringLiteral("65536 characters"), code, LongText(65536));
                continue;
            }
            // A number: with the Double code, which the reader takes for any value, and the
            // ends of the row's range when it has one.
            const bool ranged = field && (field->kind == FieldKind::Number || field->kind == FieldKind::Whole);
            const bool whole = field && field->kind == FieldKind::Whole;
            for (const Number &n : HostileNumbers(ranged ? field->least : -Inf, ranged ? field->most : Inf, whole))
                put(n.name, vd::XCode::Double, n.value);
            if (field && field->kind == FieldKind::Code && !field->codes.empty()) {
                const double past = *std::max_element(field->codes.begin(), field->codes.end()) + 1;
                put(QStringLiteral("not one of its codes: %1").arg(past), vd::XCode::Double, past);
                const double below = *std::min_element(field->codes.begin(), field->codes.end()) - 1;
                put(QStringLiteral("not one of its codes: %1").arg(below), vd::XCode::Double, below);
            }
            if (field && field->kind == FieldKind::Bits) {
                put(QStringLiteral("a setting bit there is not (bit 30)"), vd::XCode::Double, double(1 << 30));
                put(QStringLiteral("2^32, past 32 bits"), vd::XCode::Double, 4294967296.0);
            }
            if (!field || field->kind == FieldKind::Own) {
                // A paper side of 0 is one no paper window gives.
                put(QStringLiteral("0"), vd::XCode::Double, 0.0, key == QLatin1String("PAPERWIDTH") || key == QLatin1String("PAPERHEIGHT"));
                put(QStringLiteral("-1"), vd::XCode::Double, -1.0);
            }
            put(QStringLiteral("a text where a number goes"), vd::XCode::Text, Twelve);
            put(QStringLiteral("an empty field"), vd::XCode::Text, QString());
        }
    }
}

// The label of an object given a field's value; false when the object is not there.
bool WriteLabelField(DrawingBytes &f, quint64 handle, int field, const QString &text)
{
    return f.changeObject(handle, [&](QCborMap &m) {
        QStringList fields = LabelFields(m.value(DrawingBytes::LabelKey).toString());
        while (fields.size() < field)
            fields << QString();
        fields[field - 1] = text;
        m[DrawingBytes::LabelKey] = fields.join(QLatin1Char(','));
    });
}

// The fields of the labels of the objects named, each with the values its row says it holds.
void LabelRows(Rows &rows, const DrawingBytes &file, const std::vector<std::pair<QString, quint64>> &objects, long itemCount)
{
    const QCborArray all = file.chunk("ENTS").toArray();
    const auto objectOf = [&all](quint64 handle) {
        for (const QCborValue &v : all)
            if (HandleOf(v.toMap()) == handle)
                return v.toMap();
        return QCborMap();
    };
    // The kinds (field 3) of a wire and of an outlet, which a symbol and a drawn object are
    // given in turn: a kind of the program's, but not the object's own.
    QString wireKind, outletKind;
    for (const auto &[what, handle] : objects) {
        const QString kind = LabelFields(objectOf(handle).value(DrawingBytes::LabelKey).toString()).value(2);
        if (what == QLatin1String("Wire"))
            wireKind = kind;
        if (what == QLatin1String("Outlet"))
            outletKind = kind;
    }
    for (const auto &[what, handle] : objects) {
        const QCborMap object = objectOf(handle);
        if (object.isEmpty())
            continue;
        const bool placed = object.value(0).toInteger() == qint64(vd::EntityKind::Insert);
        const QString label = object.value(DrawingBytes::LabelKey).toString();
        const QString handleText = HandleText(object);
        const QStringList names = {QStringLiteral("(handle %1)").arg(handleText)};
        const QString whose = QStringLiteral("%1 (handle %2)").arg(what, handleText);
        const int fields = int(LabelFields(label).size());
        const long itemType = LabelFields(label).value(2).toLong();
        // Symbols, smart blocks, graphic objects and wires are priced.
        rows.priced = placed || itemType == FinishedWireItemType || (itemType <= -12 && itemType >= -14);
        for (const StoredField &f : StoredLabelFields()) {
            if (!LabelFieldApplies(f, placed, itemType))
                continue;
            rows.of(QStringLiteral("label field %1 (%2)").arg(f.field).arg(QLatin1String(f.words)));
            const QString where = QStringLiteral("label field %1 (%2) of %3").arg(f.field).arg(QLatin1String(f.words), whose);
            const auto put = [&](const QString &value, const QString &text, bool never = false, bool money = false) {
                rows.add(
                    where, value, names,
                    [handle, field = f.field, text](DrawingBytes &b) { return WriteLabelField(b, handle, field, text); }, never,
                    money);
            };
            if (f.field == 3) {
                // Kinds the file can keep that the program never gives this object.
                const QString own = LabelFields(label).value(2).trimmed();
                const QString other = placed ? wireKind : outletKind;
                for (const auto &[valueName, value] : std::initializer_list<std::pair<QString, QString>>{
                         {QStringLiteral("-1"), QStringLiteral("-1")},
                         {QStringLiteral("0"), QStringLiteral("0")},
                         {QStringLiteral("9999, no object's kind"), QStringLiteral("9999")},
                         {QStringLiteral("the kind of %1: %2").arg(placed ? "a wire" : "an outlet", other), other}})
                    if (!value.isEmpty() && value != own)
                        put(QStringLiteral("a kind not its own: ") + valueName, value, true, true);
            }
            std::vector<Number> numbers;
            if (f.kind == FieldKind::Text) {
                put(QStringLiteral("%1 characters, one past its most").arg(f.most + 1), LongText(qsizetype(f.most) + 1));
                put(QStringLiteral("65536 characters"), LongText(65536));
                numbers = HostileNumbers();
            } else {
                const bool ranged = f.kind == FieldKind::Number || f.kind == FieldKind::Whole || (f.kind == FieldKind::Own && f.least < f.most);
                numbers = HostileNumbers(ranged ? f.least : -Inf, ranged ? f.most : Inf, f.kind == FieldKind::Whole);
            }
            for (const Number &n : numbers)
                put(n.name, QString::number(n.value, 'g', 17));
            put(QStringLiteral("a text where a number goes"), Twelve);
            put(QStringLiteral("an empty field"), QString());
            if (f.field == MainInventoryField || f.field == AdditionalInventoryField) {
                put(QStringLiteral("a link past the end: %1").arg(itemCount + 1), QString::number(itemCount + 1), true);
                put(QStringLiteral("-1"), QStringLiteral("-1"));
            }
            if (f.field == AdditionalQuantityField) {
                put(QStringLiteral("0"), QStringLiteral("0"));
                put(QStringLiteral("%1, one past the most").arg(MostItemQuantity + 1), QString::number(MostItemQuantity + 1));
            }
        }
        // The label as a whole: empty, cut short to every length the program never writes for
        // it, one field past its last and more.
        rows.of(QStringLiteral("label as a whole"));
        const QString where = QStringLiteral("label of %1").arg(whose);
        const auto setLabel = [&](const QString &value, const QString &text, bool never) {
            rows.add(
                where, value, names,
                [handle, text](DrawingBytes &b) { return b.changeObject(handle, [&](QCborMap &m) { m[DrawingBytes::LabelKey] = text; }); },
                never, never);
        };
        for (int keep = 1; keep < fields; ++keep)
            setLabel(QStringLiteral("cut short to %1 field%2").arg(keep).arg(keep == 1 ? "" : "s"),
                     LabelFields(label).mid(0, keep).join(QLatin1Char(',')), true);
        setLabel(QStringLiteral("empty"), QString(), false);
        setLabel(QStringLiteral("one field past its last (%1 fields)").arg(fields + 1), label + QStringLiteral(",0"), true);
        rows.add(where, QStringLiteral("a field past its last (21 fields and more)"), names, [handle](DrawingBytes &b) {
            return b.changeObject(handle, [&](QCborMap &m) {
                QStringList fields = LabelFields(m.value(DrawingBytes::LabelKey).toString());
                while (fields.size() < 24)
                    fields << Twelve;
                m[DrawingBytes::LabelKey] = fields.join(QLatin1Char(','));
            });
        });
    }
}

// A block as the walk names it: a graphic object's block is named afresh at each insert.
QString BlockWords(const QString &name)
{
    bool number = false;
    name.toULongLong(&number);
    return number ? QStringLiteral("the graphic object's block") : QStringLiteral("block \"%1\"").arg(name);
}

// A map of the drawing's own: an object, a block's object, a layer, a style, a block, the
// head or its settings, and how to change it in the bytes.
struct MapPlace
{
    QString what;
    vd::FileMap map;
    QCborMap current;
    QStringList names;
    std::function<bool(DrawingBytes &, const std::function<void(QCborMap &)> &)> change;
};

const QString NoSuchName = QStringLiteral("NO SUCH NAME");

// The ranges of the drawing's style sizes (vd_ranges.h), by map and field.
struct StyleRange
{
    vd::FileMap map;
    const char *name;
    double least, most, step;
};
constexpr double OnePoint = 1.0 / 72;
const StyleRange StyleRanges[] = {
    {vd::FileMap::TextStyle, "Height", vd::kLeastTextHeight, vd::kMostTextHeight, OnePoint},
    {vd::FileMap::DimStyle, "TextHeight", vd::kLeastTextHeight, vd::kMostTextHeight, OnePoint},
    {vd::FileMap::DimStyle, "ArrowSize", 0, vd::kMostDimensionPart, OnePoint},
    {vd::FileMap::DimStyle, "ExtOffset", 0, vd::kMostDimensionPart, OnePoint},
    {vd::FileMap::DimStyle, "ExtOvershoot", 0, vd::kMostDimensionPart, OnePoint},
    {vd::FileMap::DimStyle, "TextGap", 0, vd::kMostDimensionPart, OnePoint},
    {vd::FileMap::Settings, "TextHeight", vd::kLeastTextHeight, vd::kMostTextHeight, OnePoint},
    {vd::FileMap::Settings, "GridSpacingX", vd::kLeastGridSpacing, vd::kMaxCoordinate, vd::kLeastGridSpacing / 2},
    {vd::FileMap::Settings, "GridSpacingY", vd::kLeastGridSpacing, vd::kMaxCoordinate, vd::kLeastGridSpacing / 2},
};

// The values a field of the drawing's maps is walked with, by its type.
std::vector<Hostile> FieldValues(const vd::FileField &field, const MapPlace &place, quint64 otherHandle)
{
    using T = vd::FileFieldType;
    const QCborValue now = place.current.value(field.key);
    const Hostile removed{QStringLiteral("an empty field (the key taken away)"), QCborValue(), true};
    const Hostile text{QStringLiteral("a text where a number goes"), Twelve};
    const Hostile nan{QStringLiteral("NaN"), std::numeric_limits<double>::quiet_NaN()};
    const bool entity = place.map == vd::FileMap::Entity;
    switch (field.type) {
    case T::Kind:
        return {{QStringLiteral("a kind there is not: 99"), 99}, {QStringLiteral("-1"), -1}, nan, text, removed};
    case T::Handle:
        return {{QStringLiteral("0"), 0},
                {QStringLiteral("-1"), -1},
                nan,
                {QStringLiteral("1e300"), 1e300},
                text,
                {QStringLiteral("another object's handle"), qint64(otherHandle), false, true},
                {QStringLiteral("2^63 - 1"), std::numeric_limits<qint64>::max()},
                // The handles the program takes after the file's stay below it.
                {HandleLimit, qint64(1) << 62, false, true},
                removed};
    case T::Int: {
        const bool highlight = entity && field.key == 16;
        const double least = highlight ? 0 : double(std::numeric_limits<qint32>::min());
        const double most = highlight ? 2 : double(std::numeric_limits<qint32>::max());
        std::vector<Hostile> out;
        for (const Number &n : HostileNumbers(least, most, true))
            out.push_back({n.name, std::isfinite(n.value) && n.value == std::floor(n.value) && std::fabs(n.value) < 9e18
                                       ? QCborValue(qint64(n.value))
                                       : QCborValue(n.value)});
        out.push_back({QStringLiteral("its least: %1").arg(least), qint64(least)});
        out.push_back({QStringLiteral("its most: %1").arg(most), qint64(most)});
        out.push_back(text);
        out.push_back(removed);
        return out;
    }
    case T::Double: {
        const bool pen = (entity && field.key == 8) || (place.map == vd::FileMap::Settings && field.key == 3);
        std::vector<Hostile> out = pen ? CborNumbers(0, vd::kMaxPenWidth) : CborNumbers(-vd::kMaxCoordinate, vd::kMaxCoordinate);
        // A style's size: a step past each end of what its box writes (a point for a size
        // in points, as the box goes; half the finest grid).
        for (const StyleRange &r : StyleRanges)
            if (r.map == place.map && QLatin1String(field.name) == QLatin1String(r.name)) {
                out.push_back({QStringLiteral("below its least %1: %2").arg(NumberName(r.least), NumberName(r.least - r.step)),
                               r.least - r.step});
                if (r.most < vd::kMaxCoordinate)
                    out.push_back({QStringLiteral("above its most %1: %2").arg(NumberName(r.most), NumberName(r.most + r.step)),
                                   r.most + r.step});
            }
        if (!now.isUndefined() && now.toDouble() != 0)
            out.push_back({QStringLiteral("0"), 0.0});
        return out;
    }
    case T::Text: {
        std::vector<Hostile> out = {{QStringLiteral("a number where a text goes (1e300)"), 1e300},
                                    nan,
                                    {QStringLiteral("an empty text"), QString()},
                                    {QStringLiteral("65536 characters"), LongText(65536)},
                                    removed};
        const bool names = (entity && (field.key == 2 || field.key == 13 || field.key == 35 || field.key == 45))
                           || (place.map == vd::FileMap::DimStyle && field.key == 1)
                           || (place.map == vd::FileMap::Settings && (field.key == 0 || field.key == 7 || field.key == 8));
        if (names)
            out.push_back({QStringLiteral("a name that names nothing"), NoSuchName, false, true});
        return out;
    }
    case T::Bool:
        return {{QStringLiteral("2"), 2}, nan, text, removed};
    case T::Color:
        return {{QStringLiteral("-1"), -1},
                {QStringLiteral("1e11"), qint64(100000000000)},
                {QStringLiteral("2^31 - 1"), qint64(std::numeric_limits<qint32>::max())},
                nan,
                text,
                removed};
    case T::Point: {
        std::vector<Hostile> out;
        const QCborArray p = now.isArray() ? now.toArray() : QCborArray{0.0, 0.0};
        for (int k = 0; k < 2; ++k)
            for (const Number &n : HostileNumbers(-vd::kMaxCoordinate, vd::kMaxCoordinate)) {
                if (k == 1 && n.name.startsWith(QLatin1String("just")))
                    continue;
                QCborArray changed = p;
                changed[k] = n.value;
                out.push_back({QStringLiteral("%1 %2").arg(k == 0 ? "x" : "y", n.name), changed});
            }
        out.push_back({QStringLiteral("a point of one number"), QCborArray{p.at(0)}});
        out.push_back(text);
        out.push_back(removed);
        return out;
    }
    case T::Vertices: {
        std::vector<Hostile> out;
        const QCborArray v = now.toArray();
        if (v.size() >= 6) {
            const char *parts[] = {"x", "y", "curve"};
            for (int k = 0; k < 3; ++k)
                for (const Number &n : HostileNumbers(-vd::kMaxCoordinate, vd::kMaxCoordinate)) {
                    if (k == 1 && n.name.startsWith(QLatin1String("just")))
                        continue;
                    QCborArray changed = v;
                    changed[3 + k] = n.value;
                    out.push_back({QStringLiteral("corner 2 %1 %2").arg(QLatin1String(parts[k]), n.name), changed});
                }
        }
        QCborArray four;
        for (qsizetype i = 0; i < 4 && i < v.size(); ++i)
            four.append(v.at(i));
        out.push_back({QStringLiteral("cut short to 4 numbers"), four});
        QCborArray one;
        for (qsizetype i = 0; i < 3 && i < v.size(); ++i)
            one.append(v.at(i));
        out.push_back({QStringLiteral("one corner"), one});
        out.push_back({QStringLiteral("no corners"), QCborArray()});
        out.push_back(text);
        out.push_back(removed);
        return out;
    }
    case T::Entities:
        return {{QStringLiteral("no objects"), QCborArray()}, text, removed};
    case T::Settings:
        return {{QStringLiteral("no settings"), QCborMap()}, text, removed};
    case T::XProps:
    case T::Bytes:
        return {};
    }
    return {};
}

// The common fields of an object (the pen, the fill, the texts), which a writer leaves out when
// they hold their defaults: walked whether the object's map has them or not.
bool IsCommonObjectField(int key) { return key >= 1 && key <= 16; }

void MapRows(Rows &rows, const std::vector<MapPlace> &places, quint64 otherHandle)
{
    for (const MapPlace &place : places) {
        for (const vd::FileField &field : vd::fileFields(place.map)) {
            const bool present = !place.current.value(field.key).isUndefined();
            if (!present && !(place.map == vd::FileMap::Entity && IsCommonObjectField(field.key)))
                continue;
            if (place.map == vd::FileMap::Entity && field.key == DrawingBytes::XPropsKey)
                continue; // a record's values are walked through its row of the table
            const std::vector<Hostile> values = FieldValues(field, place, otherHandle);
            if (values.empty())
                continue;
            // A placed object of the plan is priced.
            rows.priced = place.map == vd::FileMap::Entity && place.current.value(0).toInteger() == qint64(vd::EntityKind::Insert)
                          && place.what.contains(QLatin1String("(handle")) && !place.what.contains(QLatin1String("a record"));
            rows.of(QStringLiteral("map %1, %2").arg(int(place.map)).arg(QLatin1String(field.name)));
            const QString where = QStringLiteral("%1, %2").arg(place.what, QLatin1String(field.name));
            // An object whose handle is none or another's is read with a new one, which the
            // message names it by.
            QStringList names = place.names;
            if (field.type == vd::FileFieldType::Handle && place.map == vd::FileMap::Entity)
                names << QStringLiteral("(handle ");
            for (const Hostile &h : values) {
                const auto change = place.change;
                const int key = field.key;
                rows.add(
                    where, h.name, names,
                    [change, key, h](DrawingBytes &b) {
                        return change(b, [&](QCborMap &m) {
                            if (h.remove)
                                m.remove(key);
                            else
                                m[key] = h.value;
                        });
                    },
                    h.never);
            }
        }
    }
}

// A wire of one corner and of none, which its tools never leave (a wire has two or more): told,
// or priced and drawn as the sound file.
void WireCornerRows(Rows &rows, const DrawingBytes &file, quint64 wire)
{
    const auto fields = vd::fileFields(vd::FileMap::Entity);
    const auto vertices = std::find_if(fields.begin(), fields.end(), [](const vd::FileField &f) { return f.type == vd::FileFieldType::Vertices; });
    if (vertices == fields.end())
        return;
    QCborArray now;
    for (const QCborValue &v : file.chunk("ENTS").toArray())
        if (HandleOf(v.toMap()) == wire)
            now = v.toMap().value(vertices->key).toArray();
    if (now.size() < 6)
        return;
    rows.of(QStringLiteral("a wire's corners"));
    rows.priced = true;
    const QString handle = QString::number(wire, 16).toUpper();
    const int key = vertices->key;
    for (const int corners : {1, 0}) {
        QCborArray cut;
        for (qsizetype i = 0; i < corners * 3; ++i)
            cut.append(now.at(i));
        rows.add(
            QStringLiteral("Wire (handle %1), %2").arg(handle, QLatin1String(vertices->name)),
            corners == 1 ? QStringLiteral("one corner") : QStringLiteral("no corners"), {QStringLiteral("(handle %1)").arg(handle)},
            [wire, key, cut](DrawingBytes &b) { return b.changeObject(wire, [&](QCborMap &m) { m[key] = cut; }); }, true, true);
    }
}

QString KindName(qint64 kind)
{
    static const char *names[] = {"Line", "Polyline", "Rectangle", "Circle", "Arc", "Ellipse", "Text", "Dimension", "Picture", "Symbol"};
    return kind >= 0 && kind < qint64(std::size(names)) ? QString::fromLatin1(names[kind]) : QStringLiteral("Object");
}

// The maps of the drawing walked: the objects named (one of each kind, and a record's own
// object; the first object of each kind when none are named), one object of each kind in the
// blocks, one block, the layer of the walls, every text and dimension style, the head and its
// settings.
std::vector<MapPlace> MapPlaces(const DrawingBytes &file, const std::vector<quint64> &objects)
{
    std::vector<MapPlace> places;
    const QCborArray all = file.chunk("ENTS").toArray();
    QSet<qint64> kinds;
    bool record = false;
    for (const QCborValue &v : all) {
        const QCborMap m = v.toMap();
        const bool isRecord = m.value(DrawingBytes::LayerKey).toString().compare(QLatin1String("PROPERTIES"), Qt::CaseInsensitive) == 0;
        const qint64 kind = m.value(0).toInteger();
        if (isRecord) {
            if (record)
                continue;
            record = true;
        } else {
            const bool named = objects.empty() || std::find(objects.begin(), objects.end(), HandleOf(m)) != objects.end();
            if (!named || (objects.empty() && kinds.contains(kind)))
                continue;
            kinds.insert(kind);
        }
        const quint64 handle = HandleOf(m);
        places.push_back({QStringLiteral("%1 (handle %2)%3").arg(KindName(kind), HandleText(m), isRecord ? QStringLiteral(", a record") : QString()),
                          vd::FileMap::Entity, m, {QStringLiteral("(handle %1)").arg(HandleText(m))},
                          [handle](DrawingBytes &b, const std::function<void(QCborMap &)> &c) { return b.changeObject(handle, c); }});
    }
    const QCborArray blocks = file.chunk("BLKS").toArray();
    QSet<qint64> blockKinds;
    for (const QCborValue &bv : blocks) {
        const QCborMap block = bv.toMap();
        const QString name = block.value(DrawingBytes::NameKey).toString();
        const QCborArray items = block.value(DrawingBytes::BlockObjectsKey).toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const QCborMap m = items.at(i).toMap();
            const qint64 kind = m.value(0).toInteger();
            if (blockKinds.contains(kind))
                continue;
            blockKinds.insert(kind);
            places.push_back({QStringLiteral("%1 %2 of %3").arg(KindName(kind)).arg(i + 1).arg(BlockWords(name)), vd::FileMap::Entity, m,
                              {QStringLiteral("in block \"%1\"").arg(name), QStringLiteral("Block \"%1\"").arg(name)},
                              [name, i](DrawingBytes &b, const std::function<void(QCborMap &)> &c) { return b.changeBlockObject(name, i, c); }});
        }
    }
    if (!blocks.isEmpty()) {
        const QCborMap block = blocks.at(0).toMap();
        const QString name = block.value(DrawingBytes::NameKey).toString();
        // A block that loses its name takes its symbols' drawing: they are what the message names.
        QStringList names{QStringLiteral("Block \"%1\"").arg(name), QStringLiteral("in block \"%1\"").arg(name)};
        for (const QCborValue &ov : file.chunk("ENTS").toArray()) {
            const QCborMap o = ov.toMap();
            for (const auto &[key, value] : o)
                if (value.isString() && value.toString() == name)
                    names << QStringLiteral("(handle %1)").arg(HandleText(o));
        }
        places.push_back({BlockWords(name), vd::FileMap::Block, block, names,
                          [name](DrawingBytes &b, const std::function<void(QCborMap &)> &c) { return b.changeNamed("BLKS", name, c); }});
    }
    const struct
    {
        const char *tag;
        vd::FileMap map;
        const char *words;
        bool every;
    } tables[] = {{"LAYR", vd::FileMap::Layer, "Layer", false},
                  {"TSTY", vd::FileMap::TextStyle, "Text style", true},
                  {"DSTY", vd::FileMap::DimStyle, "Dimension style", true}};
    for (const auto &t : tables) {
        const QCborArray items = file.chunk(t.tag).toArray();
        for (const QCborValue &v : items) {
            const QCborMap m = v.toMap();
            const QString name = m.value(DrawingBytes::NameKey).toString();
            // The layer the walls are on: one the plan shows.
            if (!t.every && name.compare(QLatin1String("WALLS"), Qt::CaseInsensitive) != 0)
                continue;
            const QByteArray tag = t.tag;
            places.push_back({QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(t.words).toLower(), name), t.map, m,
                              {QStringLiteral("%1 \"%2\"").arg(QLatin1String(t.words), name)},
                              [tag, name](DrawingBytes &b, const std::function<void(QCborMap &)> &c) {
                                  return b.changeNamed(tag.constData(), name, c);
                              }});
        }
    }
    const QCborMap head = file.chunk("HEAD").toMap();
    places.push_back({QStringLiteral("the head"), vd::FileMap::Head, head, {QStringLiteral("head")},
                      [](DrawingBytes &b, const std::function<void(QCborMap &)> &c) { return b.changeHead(c); }});
    places.push_back({QStringLiteral("the drawing's settings"), vd::FileMap::Settings, head.value(DrawingBytes::HeadSettingsKey).toMap(),
                      {QStringLiteral("The drawing's settings")},
                      [](DrawingBytes &b, const std::function<void(QCborMap &)> &c) { return b.changeSettings(c); }});
    return places;
}

// ---- the verdicts

bool NamesAny(const QStringList &objects, const QStringList &names)
{
    for (const QString &o : objects)
        for (const QString &n : names)
            if (o.contains(n))
                return true;
    return false;
}

// What a reading of the bytes with the open's judge finds, as `vdftool validate` finds it.
struct Verdict
{
    bool readable = true;
    QString refusal;
    QString message; // the "Damaged Project" message the open would show; "" for none
    qint64 ms = 0, growthKb = 0;
    bool told() const { return !readable || !message.isEmpty(); }
};

Verdict JudgeBytes(const QByteArray &bytes, const QString &name)
{
    Verdict v;
    Measure([&] {
        vd::Document doc;
        ClearProjectDamage();
        const vd::FileResult r = vd::readDrawing(doc, bytes, vd::ReadDamage::Keep);
        bool newer = false;
        if (!r.ok()) {
            v.readable = false;
            v.refusal = r.detail;
        } else if (const ErrorInfo refused = ProjectFileRefusal(doc, newer); !refused.ok()) {
            v.readable = false;
            v.refusal = refused.Description;
        } else {
            JudgeProjectFile(doc);
            if (!ProjectDamageFound().empty())
                v.message = ProjectDamageMessage(name);
        }
        ClearProjectDamage();
    }, v.ms, v.growthKb);
    return v;
}

// What Insert A Snippet finds in the bytes before anything of them comes in (the project it
// goes into open): the door's own check refuses a file that is no snippet or a newer one and
// judges any other, its links against this project's items, and what it brings is judged as
// landed in this project, at the snippet's own ratio. The program's insert of each value taken
// through it is held to this.
Verdict JudgeSnippetBytes(const QByteArray &bytes, const QString &name)
{
    Verdict v;
    Measure([&] {
        vd::Document doc;
        ClearProjectDamage();
        const vd::FileResult r = vd::readDrawing(doc, bytes, vd::ReadDamage::Keep);
        if (!r.ok()) {
            v.readable = false;
            v.refusal = r.detail;
        } else if (const ErrorInfo checked = CheckSnippetFile(doc, SymbolDBInfoCount()); !checked.ok()) {
            v.readable = false;
            v.refusal = checked.Description;
        } else if (JudgeLandingInPlace(doc, ProjectReach(MainDrawing()), &MainDrawing()); !ProjectDamageFound().empty()) {
            v.message = FileDamageMessage(FileDoor::Snippet, name);
        }
        ClearProjectDamage();
    }, v.ms, v.growthKb);
    return v;
}

// The lines of a message that name any of the names ("- <object>: <what was done>").
QStringList ToldLinesNaming(const QString &message, const QStringList &names)
{
    QStringList lines;
    for (const QString &line : message.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("- ")) && std::any_of(names.begin(), names.end(), [&](const QString &n) {
                return line.section(QStringLiteral(": "), 0, 0).contains(n);
            }))
            lines << line;
    return lines;
}

// Words that say what a repair does to the money: its price, cost or total.
bool SpeaksOfMoney(const QString &line)
{
    static const QRegularExpression money(QStringLiteral("pric|cost|money|\\$"), QRegularExpression::CaseInsensitiveOption);
    return money.match(line).hasMatch();
}

// ---- what the user sees

// What a project looks like and costs: the report's total, the view's dark share as opened and
// after Zoom Extents.
struct Looks
{
    QString total;
    double dark = 0, darkWhole = 0;
};
Looks LookAtProject()
{
    Looks l;
    l.dark = ViewDarkShare();
    l.total = ReportTotal();
    l.darkWhole = ViewDarkShare(true);
    return l;
}


// The failures found, by cause: each the variant it was found with (Variant::what) and what
// was seen.
using Failures = std::map<QString, std::vector<std::pair<QString, QString>>>;

class StoredFieldWalk : public DeskProgramTest
{
protected:
    void PrepareHome() override
    {
        DeskProgramTest::PrepareHome();
        SeedStarterInventory();
        SeedStarterSmartBlocks();
    }

    // The furnished project, saved as "Furnished.vdf"; its handles.
    void Furnish()
    {
        const QString data = buildData + QStringLiteral("/Tellmar Software/Quorvel 4.0/Documents");
        FurnishProject(made, data + QStringLiteral("/Smart Blocks/Headers"), QStringLiteral("Estimate Header.vdf"),
                       data + QStringLiteral("/Graphic Objects/Drawing Marks"), QStringLiteral("North Arrow.vdf"));
        if (HasFatalFailure())
            return;
        folder = ProjectsFolder();
        ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("Furnished.vdf")));
        furnished = DrawingBytes::fromFile(folder + QStringLiteral("/Furnished.vdf"));
        ASSERT_TRUE(furnished.valid());
        labelled = FindLabelledObjects();
    }

    // The objects whose labels are walked, by what they are (the furnished project open).
    std::vector<std::pair<QString, quint64>> FindLabelledObjects() const
    {
        const auto h = [](const QString &handle) { return handle.toULongLong(nullptr, 16); };
        std::vector<std::pair<QString, quint64>> out = {
            {QStringLiteral("Wall"), h(made.walls[0])},
            {QStringLiteral("Wall dimension"), h(made.wallDimension)},
            {QStringLiteral("Door"), h(made.door)},
            {QStringLiteral("Window"), h(made.window)},
            {QStringLiteral("Outlet"), h(made.outlet)},
            {QStringLiteral("Switch"), h(made.switchBox)},
            {QStringLiteral("Wire"), h(made.straightWire)},
            {QStringLiteral("Dimension"), h(made.dimension)},
            {QStringLiteral("Rectangle"), h(made.rectangle)},
            {QStringLiteral("Smart block"), h(made.smartBlock)},
            {QStringLiteral("Graphic object"), h(made.graphicObject)},
        };
        // The text box's parts: its text, frame and background.
        const vd::EntityPtr primary = MainDrawing().findByHandle(made.textBox);
        if (primary) {
            out.push_back({QStringLiteral("Text box text"), h(made.textBox)});
            out.push_back({QStringLiteral("Text box frame"), h(TextBoxUrlField(*primary, TextBoxBoundaryField))});
            out.push_back({QStringLiteral("Text box background"), h(TextBoxUrlField(*primary, TextBoxBackgroundField))});
        }
        return out;
    }

    long ItemCount() const
    {
        long keys = 0;
        for (const QCborValue &v : furnished.chunk("ENTS").toArray())
            if (v.toMap().value(DrawingBytes::LabelKey).toString() == QLatin1String("SYMBOLDBINFOPROPERTIES"))
                keys = v.toMap().value(DrawingBytes::XPropsKey).toArray().size();
        return keys / 6;
    }

    // Opens a project file through File > Open, the messages answered No (or closed): what they
    // said, how long it took and how much the resident memory grew.
    struct Opened
    {
        QStringList titles, messages;
        qint64 ms = 0, growthKb = 0;
    };
    Opened Open(const QString &name)
    {
        Opened o;
        ModalHandler answers(PressButton(QStringLiteral("No")));
        Measure([&] { OpenProjectFile(folder, name); }, o.ms, o.growthKb);
        // The question whether to keep the changes of the project open before (a repaired
        // one is changed) is none of this file's.
        const QString keep = QStringLiteral("Save Changes");
        for (const QString &t : answers.Titles)
            if (t != keep)
                o.titles << t;
        for (const QString &m : answers.Messages)
            if (!m.startsWith(keep + QLatin1Char(':')))
                o.messages << m;
        return o;
    }

    // An edit of every object (the whole floor plan nudged with the right arrow, the text box
    // given a new text) and a save as `name`; a failure's cause, or "" when it saved.
    QString EditAndSave(const QString &name)
    {
        {
            // A sound or repaired project is edited without a word.
            ModalHandler answers(PressButton(QStringLiteral("OK")));
            MainForm->MainMenuExecute(MenuId::SelectAll);
            if (!answers.Titles.isEmpty())
                return QStringLiteral("a message at Select All: ") + answers.Messages.join(QLatin1Char('|'));
        }
        if (!GiveMainWindowTheKeyboard())
            return QStringLiteral("the main window did not take the keyboard");
        MainDrawingView()->setFocus(Qt::OtherFocusReason);
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(MainDrawingView(), &e);
        }
        if (!ProcessUntil([] { return !KeyboardMoveObjectsPending(); }))
            return QStringLiteral("the nudge did not end");
        ClearSelection(2);
        if (const vd::EntityPtr box = MainDrawing().findByHandle(made.textBox); box && TextBoxRoleOf(*box) == TextBoxPrimary) {
            if (!ChangeTextBoxText(box, QStringLiteral("Moved")))
                return QStringLiteral("the text box took no new text");
            ClearSelection(2);
        }
        // A file whose version was repaired to an older one asks before it is written over.
        ModalHandler answers([](QWidget *w) {
            PressButton(w->windowTitle() == QLatin1String("Overwrite Older Project") ? QStringLiteral("Yes") : QStringLiteral("OK"))(w);
        });
        if (!SaveProjectFile(folder, name) || MainDrawing().modified())
            return QStringLiteral("the save failed: ") + answers.Messages.join(QLatin1Char('|'));
        return QString();
    }

    FurnishedProject made;
    std::vector<std::pair<QString, quint64>> labelled;
    QString folder;
    DrawingBytes furnished;
};

// The rows, by door and row, shared among `parts` parts by what they cost (a value judged, one
// priced in the program, a row's two taken the whole way): the dearest first, each to the part
// with the least so far. The same in every part.
std::map<std::pair<int, int>, int> ShareRows(const std::vector<Variant> &variants, int parts)
{
    std::map<std::pair<int, int>, std::pair<qint64, size_t>> rows; // cost, the order met
    for (const Variant &v : variants) {
        auto [it, added] = rows.try_emplace({int(v.door), v.row}, 50, rows.size());
        it->second.first += v.never ? 25 : v.priced ? 12 : 1;
    }
    std::vector<std::pair<std::pair<qint64, size_t>, std::pair<int, int>>> order;
    for (const auto &[row, cost] : rows)
        order.push_back({cost, row});
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.first.first != b.first.first ? a.first.first > b.first.first : a.first.second < b.first.second;
    });
    std::vector<qint64> load(size_t(std::max(parts, 1)), 0);
    std::map<std::pair<int, int>, int> partOf;
    for (const auto &[cost, row] : order) {
        const auto least = std::min_element(load.begin(), load.end());
        *least += cost.first;
        partOf[row] = int(least - load.begin());
    }
    return partOf;
}

// Runs `check` with the variant named for a crash or a hang.
void Guarded(const Variant &v, const std::function<void()> &check)
{
    const QByteArray what = v.what().toUtf8().left(sizeof RunningVariant - 1);
    std::memcpy(RunningVariant, what.constData(), size_t(what.size()));
    RunningVariant[what.size()] = 0;
    Watchdog dog(v.what().toStdString(), VariantLimitMs);
    check();
    RunningVariant[0] = 0;
}

} // namespace

// Every key of every record of the furnished file, every field of every object's label and
// every key of every map of the drawing has a row of its table: a field the program starts
// to keep without one fails here, named.
TEST_F(StoredFieldWalk, EveryFieldTheFurnishedFileKeepsHasARow)
{
    Furnish();
    ASSERT_FALSE(HasFatalFailure());
    QStringList missing;
    const QCborArray objects = furnished.chunk("ENTS").toArray();
    const auto checkMap = [&missing](const QCborMap &m, vd::FileMap map, const QString &what) {
        for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
            const qint64 key = it.key().toInteger();
            const auto fields = vd::fileFields(map);
            if (std::none_of(fields.begin(), fields.end(), [key](const vd::FileField &f) { return f.key == key; }))
                missing << QStringLiteral("%1: key %2 of the drawing's map has no row").arg(what).arg(key);
        }
    };
    QSet<QString> labelled;
    for (long c = 1; c <= PageCategoryCount; ++c)
        for (long s = 0; s <= (c == 1 ? 5 : 0); ++s)
            labelled.insert(GetCategoryLayerName(c, s).toUpper());
    int records = 0, labels = 0;
    QStringList recordNames;
    for (const QCborValue &v : objects) {
        const QCborMap m = v.toMap();
        const QString what = QStringLiteral("%1 (handle %2)").arg(KindName(m.value(0).toInteger()), HandleText(m));
        checkMap(m, vd::FileMap::Entity, what);
        const QString layer = m.value(DrawingBytes::LayerKey).toString();
        const QString label = m.value(DrawingBytes::LabelKey).toString();
        if (layer.compare(QLatin1String("PROPERTIES"), Qt::CaseInsensitive) == 0) {
            ++records;
            recordNames << label;
            const StoredRecord *kind = StoredRecordOf(label);
            if (!kind) {
                missing << QStringLiteral("record \"%1\" has no row").arg(label);
                continue;
            }
            for (const QCborValue &p : m.value(DrawingBytes::XPropsKey).toArray())
                if (!StoredFieldOf(*kind, p.toArray().at(0).toString()))
                    missing << QStringLiteral("record \"%1\": key \"%2\" has no row").arg(label, p.toArray().at(0).toString());
            continue;
        }
        if (!labelled.contains(layer.toUpper()) || label.isEmpty())
            continue;
        ++labels;
        const bool placed = m.value(0).toInteger() == qint64(vd::EntityKind::Insert);
        const qsizetype count = LabelFields(label).size();
        for (int n = 1; n <= count; ++n) {
            const auto rows = StoredLabelFields();
            const bool has = std::any_of(rows.begin(), rows.end(), [&](const StoredField &f) {
                return f.field == n && f.objects != (placed ? StoredField::DrawnObjects : StoredField::PlacedObjects);
            });
            if (!has)
                missing << QStringLiteral("%1 on %2: label field %3 of %4 (\"%5\") has no row")
                               .arg(what, layer)
                               .arg(n)
                               .arg(count)
                               .arg(LabelFields(label)[n - 1]);
        }
    }
    for (const QCborValue &b : furnished.chunk("BLKS").toArray()) {
        const QCborMap block = b.toMap();
        const QString name = block.value(DrawingBytes::NameKey).toString();
        checkMap(block, vd::FileMap::Block, QStringLiteral("block \"%1\"").arg(name));
        qsizetype i = 0;
        for (const QCborValue &e : block.value(DrawingBytes::BlockObjectsKey).toArray())
            checkMap(e.toMap(), vd::FileMap::Entity, QStringLiteral("object %1 of block \"%2\"").arg(++i).arg(name));
    }
    for (const auto &[tag, map] : {std::pair{"LAYR", vd::FileMap::Layer}, std::pair{"TSTY", vd::FileMap::TextStyle},
                                   std::pair{"DSTY", vd::FileMap::DimStyle}})
        for (const QCborValue &v : furnished.chunk(tag).toArray())
            checkMap(v.toMap(), map, QStringLiteral("%1 \"%2\"").arg(QLatin1String(tag), v.toMap().value(0).toString()));
    const QCborMap head = furnished.chunk("HEAD").toMap();
    checkMap(head, vd::FileMap::Head, QStringLiteral("the head"));
    checkMap(head.value(DrawingBytes::HeadSettingsKey).toMap(), vd::FileMap::Settings, QStringLiteral("the settings"));
    EXPECT_GE(records, 16) << "the furnished file keeps its records: " << recordNames.join(QLatin1Char(' ')).toStdString();
    EXPECT_GE(labels, 20) << "the furnished file keeps its labelled objects";
    EXPECT_EQ(missing, QStringList());
}

TEST_F(StoredFieldWalk, EveryHostileValueOfEveryStoredFieldIsToldOrHarmless)
{
    std::signal(SIGSEGV, SayWhatCrashed);
    std::signal(SIGABRT, SayWhatCrashed);
    std::signal(SIGFPE, SayWhatCrashed);
    const TestPart part = TestPartFromEnvironment();
    ASSERT_TRUE(part.valid);
    Furnish();
    ASSERT_FALSE(HasFatalFailure());

    // The sound file: no message, the report's total and the view's darkness to compare with.
    const Opened soundOpen = Open(QStringLiteral("Furnished.vdf"));
    ASSERT_EQ(soundOpen.titles, QStringList());
    const Looks sound = LookAtProject();
    ASSERT_TRUE(sound.total.startsWith(QLatin1String("Total: $")) && sound.total != QLatin1String("Total: $0.00"))
        << sound.total.toStdString();
    ASSERT_TRUE(DrawsAPlan(sound.dark)) << "the view shows the plan: " << sound.dark;
    const ToolRun soundValid = Vdftool({QStringLiteral("validate"), folder + QStringLiteral("/Furnished.vdf")});
    ASSERT_EQ(soundValid.code, 0) << soundValid.err.toStdString();
    ASSERT_EQ(JudgeBytes(furnished.bytes(), QStringLiteral("Furnished.vdf")).message, QString());

    // The snippet of the whole floor plan, saved with Edit > Save As Snippet; the sound one
    // inserted into the furnished project.
    OpenProjectFile(folder, QStringLiteral("Furnished.vdf"));
    MainForm->MainMenuExecute(MenuId::SelectAll);
    SnippetWindows.BrowseForFile = [this](const SnippetBrowseRequest &, QString &f, QString &n) {
        f = folder;
        n = QStringLiteral("Walk snippet.vdf");
        return true;
    };
    MainForm->MainMenuExecute(140);
    const DrawingBytes snippet = DrawingBytes::fromFile(folder + QStringLiteral("/Walk snippet.vdf"));
    ASSERT_TRUE(snippet.valid());
    const auto insert = [this](const QString &name, QStringList &titles, QStringList &messages, qint64 &ms, qint64 &growthKb) {
        // Into the furnished project, whose inventory the snippet's objects link to.
        if (const Opened o = Open(QStringLiteral("Furnished.vdf")); !o.titles.isEmpty()) {
            titles = o.titles;
            messages = o.messages;
            return;
        }
        SnippetWindows.BrowseForFile = [this, name](const SnippetBrowseRequest &, QString &f, QString &n) {
            f = folder;
            n = name;
            return true;
        };
        ModalHandler answers(PressButton(QStringLiteral("OK")));
        Measure([] { MainForm->MainMenuExecute(138); }, ms, growthKb);
        titles = answers.Titles;
        messages = answers.Messages;
    };
    QStringList soundInsertTitles, soundInsertMessages;
    qint64 ms = 0, kb = 0;
    insert(QStringLiteral("Walk snippet.vdf"), soundInsertTitles, soundInsertMessages, ms, kb);
    ASSERT_EQ(soundInsertTitles, QStringList()) << soundInsertMessages.join(QLatin1Char('\n')).toStdString();
    ASSERT_GT(MainDrawing().count(), 30);
    const Looks soundInserted = LookAtProject();

    // The rows: the records, the labels and the drawing's maps of the project; the same of the
    // snippet (its record is walked as a record no table knows).
    const long items = ItemCount();
    ASSERT_GE(items, 3);
    const auto h = [](const QString &handle) { return handle.toULongLong(nullptr, 16); };
    Rows open(Door::Open);
    RecordRows(open, furnished, items);
    LabelRows(open, furnished, labelled, items);
    MapRows(open, MapPlaces(furnished, {h(made.walls[0]), h(made.rectangle), h(made.textBox), h(made.dimension), h(made.outlet)}),
            h(made.outlet));
    WireCornerRows(open, furnished, h(made.straightWire));
    Rows snip(Door::Snippet);
    RecordRows(snip, snippet, items);
    std::vector<std::pair<QString, quint64>> snippetObjects;
    {
        // The snippet's objects of the same kinds, found by their labels.
        const QCborArray inSnippet = snippet.chunk("ENTS").toArray();
        for (const auto &[what, handle] : labelled) {
            for (const QCborValue &v : furnished.chunk("ENTS").toArray()) {
                if (HandleOf(v.toMap()) != handle)
                    continue;
                const QString label = v.toMap().value(DrawingBytes::LabelKey).toString();
                for (const QCborValue &s : inSnippet)
                    if (s.toMap().value(DrawingBytes::LabelKey).toString() == label) {
                        snippetObjects.push_back({what, HandleOf(s.toMap())});
                        break;
                    }
            }
        }
    }
    LabelRows(snip, snippet, snippetObjects, items);
    MapRows(snip, MapPlaces(snippet, {}), snippetObjects.empty() ? 1 : snippetObjects.front().second);
    for (const auto &[what, handle] : snippetObjects)
        if (what == QLatin1String("Wire"))
            WireCornerRows(snip, snippet, handle);
    std::vector<Variant> variants = std::move(open.variants);
    for (Variant &v : snip.variants)
        variants.push_back(std::move(v));

    Failures failures;
    const auto fail = [&failures](const QString &cause, const Variant &v, const QString &detail = QString()) {
        failures[cause].push_back({v.what(), detail.left(400).replace(QLatin1Char('\n'), QLatin1Char(' '))});
    };

    // Every value of this part's rows (ShareRows: each row, all its values, in one part), judged
    // in the process as its door judges it: within a bound of time and memory, refused with a
    // reason, or told naming its place, a repair of a value the program never writes saying
    // what it does to the money.
    if (const Opened o = Open(QStringLiteral("Furnished.vdf")); !o.titles.isEmpty())
        FAIL() << o.messages.join(QLatin1Char('\n')).toStdString();
    struct Judged
    {
        size_t index;
        Verdict verdict;
    };
    std::map<std::pair<int, int>, std::vector<Judged>> byRow;
    const QString only = qEnvironmentVariable("QUORVEL_WALK_ONLY");
    QElapsedTimer clock;
    clock.start();
    int rows = 0, judged = 0, toldCount = 0;
    const std::map<std::pair<int, int>, int> partOf = ShareRows(variants, part.count);
    for (size_t i = 0; i < variants.size(); ++i) {
        const Variant &v = variants[i];
        const std::pair<int, int> row{int(v.door), v.row};
        if (partOf.at(row) != part.index || (!only.isEmpty() && !v.what().contains(only)))
            continue;
        rows += byRow.count(row) ? 0 : 1;
        ++judged;
        Guarded(v, [&] {
            DrawingBytes bytes = v.door == Door::Open ? furnished : snippet;
            if (!v.write(bytes)) {
                fail(QStringLiteral("the walk could not write the value"), v);
                return;
            }
            const QByteArray damaged = bytes.bytes();
            const QString name = QStringLiteral("%1%2.vdf").arg(v.door == Door::Open ? "v" : "s").arg(i);
            Verdict verdict = v.door == Door::Open ? JudgeBytes(damaged, name) : JudgeSnippetBytes(damaged, name);
            if (verdict.ms > OpenLimitMs)
                fail(QStringLiteral("the read and judge take too long"), v, QStringLiteral("%1 ms").arg(verdict.ms));
            if (verdict.growthKb > GrowthLimitKb)
                fail(QStringLiteral("the read and judge take too much memory"), v, QStringLiteral("%1 kB").arg(verdict.growthKb));
            if (!verdict.readable && verdict.refusal.trimmed().isEmpty())
                fail(QStringLiteral("refused without saying why"), v);
            if (!verdict.message.isEmpty()) {
                const QStringList lines = ToldLinesNaming(verdict.message, v.names);
                if (lines.isEmpty())
                    fail(QStringLiteral("told without naming it"), v, ToldObjectsOfMessage(verdict.message).join(QStringLiteral("; ")));
                else if (v.money && std::none_of(lines.begin(), lines.end(), SpeaksOfMoney))
                    fail(QStringLiteral("a repair told without what it does to the money"), v, lines.join(QStringLiteral(" | ")));
            }
            toldCount += verdict.told() ? 1 : 0;
            byRow[row].push_back({i, std::move(verdict)});
        });
    }
    const qint64 judgeMs = clock.elapsed();

    // Through the program goes what the judge alone cannot show: of each row one value it
    // tells and one it finds sound (a different one from row to row), and every value it finds
    // sound that the program never writes, opened or inserted, priced, edited, saved and opened
    // again; and every other value it finds sound in a field of what is priced, opened or
    // inserted and priced: each prices and draws as the sound file.
    struct Chosen
    {
        const Judged *judged;
        bool whole; // the whole way: the edit, the save and the open again too
    };
    std::vector<Chosen> chosen;
    for (const auto &[row, members] : byRow) {
        std::vector<const Judged *> told, quiet;
        for (const Judged &j : members)
            (j.verdict.told() ? told : quiet).push_back(&j);
        if (!told.empty())
            chosen.push_back({told[size_t(row.second) % told.size()], true});
        for (size_t q = 0; q < quiet.size(); ++q) {
            const Variant &v = variants[quiet[q]->index];
            const bool whole = q == size_t(row.second) % quiet.size() || v.never;
            if (whole || v.priced)
                chosen.push_back({quiet[q], whole});
        }
    }
    // In the walk's order; a handle at the limit last, as an open of one spoils every save
    // after it (an insert's objects take handles of the project's: the snippet's first).
    const auto order = [&variants](const Chosen &c) {
        const Variant &v = variants[c.judged->index];
        return std::tuple(v.value == HandleLimit, v.value == HandleLimit && v.door == Door::Open, c.judged->index);
    };
    std::sort(chosen.begin(), chosen.end(), [&order](const Chosen &a, const Chosen &b) { return order(a) < order(b); });
    clock.restart();
    // `vdftool validate` checks the files the program opened and saved some at a time, in one
    // start each: whether each fails as the open told.
    struct Validation
    {
        QString file;
        bool fails;
        const Variant *variant;
        QString cause;
        QString context;
    };
    std::vector<Validation> validations;
    const auto validateNow = [&] {
        if (validations.empty())
            return;
        QStringList files;
        for (const Validation &c : validations)
            files << folder + QLatin1Char('/') + c.file;
        const ToolRun run = Vdftool(QStringList{QStringLiteral("validate")} + files);
        for (size_t k = 0; k < validations.size(); ++k) {
            const Validation &c = validations[k];
            const bool failed = run.code == -1 || !run.out.contains(files[qsizetype(k)] + QStringLiteral(": OK, "));
            if (failed != c.fails) {
                QStringList said;
                for (const QString &line : run.err.split(QLatin1Char('\n')))
                    if (line.startsWith(files[qsizetype(k)] + QLatin1Char(':')))
                        said << line.mid(folder.size() + 1);
                fail(c.cause, *c.variant, QStringLiteral("validate %1, %2: %3").arg(failed ? "fails" : "passes", c.context, said.join(QLatin1Char(' '))));
            }
            QFile::remove(files[qsizetype(k)]);
        }
        validations.clear();
    };
    for (const auto &[j, whole] : chosen) {
        const size_t i = j->index;
        const Variant &v = variants[i];
        const Verdict &verdict = j->verdict;
        Guarded(v, [&] {
            DrawingBytes bytes = v.door == Door::Open ? furnished : snippet;
            v.write(bytes);
            const QByteArray damaged = bytes.bytes();
            const QString name = QStringLiteral("%1%2.vdf").arg(v.door == Door::Open ? "v" : "s").arg(i);
            QFile file(folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(damaged) != damaged.size()) {
                fail(QStringLiteral("the walk could not write the file"), v);
                return;
            }
            file.close();
            if (v.door == Door::Open) {
                const Opened o = Open(name);
                if (o.ms > OpenLimitMs)
                    fail(QStringLiteral("the open takes too long"), v, QStringLiteral("%1 ms").arg(o.ms));
                if (o.growthKb > GrowthLimitKb)
                    fail(QStringLiteral("the open takes too much memory"), v, QStringLiteral("%1 kB").arg(o.growthKb));
                QStringList damagedMessages;
                for (const QString &m : o.messages)
                    if (m.startsWith(QLatin1String("Damaged Project: ")))
                        damagedMessages << m;
                const bool refused = o.titles.contains(QStringLiteral("Error Loading File")) || o.titles.contains(NewerFileFormatTitle());
                if (o.titles.size() > 1)
                    fail(QStringLiteral("more than one message"), v, o.titles.join(QLatin1Char('|')));
                const bool told = !damagedMessages.isEmpty() || refused;
                validations.push_back({name, told, &v, QStringLiteral("vdftool validate disagrees with the open"),
                                       told ? QStringLiteral("the open tells") : QStringLiteral("the open is quiet")});
                if (told != verdict.told())
                    fail(QStringLiteral("the open and its judge read alone disagree"), v, o.messages.join(QLatin1Char('|')));
                if (refused) {
                    // A refusal says why and leaves nothing half open.
                    if (o.messages.isEmpty() || o.messages.first().section(QStringLiteral(": "), 1).trimmed().isEmpty())
                        fail(QStringLiteral("refused without saying why"), v, o.titles.join(QLatin1Char('|')));
                    return;
                }
                if (!damagedMessages.isEmpty() && !NamesAny(ToldObjectsOfMessage(damagedMessages[0]), v.names))
                    fail(QStringLiteral("told without naming it"), v, ToldObjectsOfMessage(damagedMessages[0]).join(QStringLiteral("; ")));
                if (CurrentProjectFileName != name) {
                    fail(QStringLiteral("neither refused nor open"), v, o.messages.join(QLatin1Char('|')));
                    return;
                }
                const bool view = told || v.field.contains(QLatin1String("PROJECTZOOM"));
                const double dark = ViewDarkShare(view);
                const double soundDark = view ? sound.darkWhole : sound.dark;
                if (!DrawsAPlan(dark))
                    fail(QStringLiteral("the view is blank or black"), v,
                         QStringLiteral("dark share %1 where the sound file's is %2").arg(dark).arg(soundDark));
                const QString total = ReportTotal();
                if (!told && total != sound.total && !PricesAsItSays(v))
                    fail(QStringLiteral("not told, and priced differently"), v, QStringLiteral("%1 where the sound file's is %2").arg(total, sound.total));
                if (!whole)
                    return;
                const QString saved = QStringLiteral("saved-") + name;
                const QString edited = EditAndSave(saved);
                if (!edited.isEmpty()) {
                    fail(QStringLiteral("after an edit of every object and a save: ") + edited.section(QLatin1Char(':'), 0, 0), v, edited);
                    return;
                }
                validations.push_back({saved, false, &v, QStringLiteral("after an edit of every object and a save: the saved file does not validate"),
                                       QStringLiteral("saved")});
                const Opened again = Open(saved);
                if (!again.titles.isEmpty())
                    fail(QStringLiteral("the saved file re-opens with a message"), v, again.messages.join(QLatin1Char('|')));
                return;
            }
            QStringList titles, messages;
            qint64 insertMs = 0, insertKb = 0;
            insert(name, titles, messages, insertMs, insertKb);
            if (insertMs > OpenLimitMs)
                fail(QStringLiteral("the insert takes too long"), v, QStringLiteral("%1 ms").arg(insertMs));
            if (insertKb > GrowthLimitKb)
                fail(QStringLiteral("the insert takes too much memory"), v, QStringLiteral("%1 kB").arg(insertKb));
            if (titles.size() > 1)
                fail(QStringLiteral("more than one message at the insert"), v, titles.join(QLatin1Char('|')));
            if (titles.isEmpty() == verdict.told())
                fail(QStringLiteral("the insert and its judge read alone disagree"), v, messages.join(QLatin1Char('|')));
            if (const double dark = ViewDarkShare(true); !DrawsAPlan(dark))
                fail(QStringLiteral("the view is blank or black after the insert"), v, QStringLiteral("dark share %1").arg(dark));
            if (titles.isEmpty()) {
                const QString total = ReportTotal();
                if (total != soundInserted.total && !PricesAsItSays(v))
                    fail(QStringLiteral("the insert is quiet, and prices differently"), v,
                         QStringLiteral("%1 where the sound snippet's is %2").arg(total, soundInserted.total));
            }
            if (!whole)
                return;
            const QString saved = QStringLiteral("saved-") + name;
            {
                ModalHandler answers(PressButton(QStringLiteral("OK")));
                if (!SaveProjectFile(folder, saved)) {
                    fail(QStringLiteral("the project with the insert does not save"), v, answers.Messages.join(QLatin1Char('|')));
                    return;
                }
            }
            const Opened again = Open(saved);
            if (!again.titles.isEmpty())
                fail(QStringLiteral("the project saved after the insert opens with a message"), v, again.messages.join(QLatin1Char('|')));
        });
        // What was taken through is not needed again, but by validate: the part's home stays small.
        if (validations.size() >= 60)
            validateNow();
        if (v.door == Door::Snippet)
            for (const QString &f : {QStringLiteral("s%1.vdf"), QStringLiteral("saved-s%1.vdf")})
                QFile::remove(folder + QLatin1Char('/') + f.arg(i));
    }
    validateNow();
    const auto wholeWay = std::count_if(chosen.begin(), chosen.end(), [](const Chosen &c) { return c.whole; });
    std::printf("[ walk ] part %d/%d: %d rows, %d values judged in %lld ms (%d told); through the program %lld the whole way and "
                "%lld to the price, in %lld ms\n",
                part.index + 1, part.count, rows, judged, judgeMs, toldCount, qint64(wholeWay), qint64(chosen.size()) - wholeWay,
                clock.elapsed());
    EXPECT_GT(judged, 0);
    // Any fault the walk found fails, each by its variant and what was seen of it.
    for (const auto &[cause, all] : failures) {
        QStringList lines;
        for (const auto &[what, detail] : all)
            lines << (detail.isEmpty() ? what : what + QStringLiteral(" -- ") + detail);
        if (!lines.isEmpty())
            ADD_FAILURE() << cause.toStdString() << " (" << lines.size() << "):\n  " << lines.join(QStringLiteral("\n  ")).toStdString();
    }
}
