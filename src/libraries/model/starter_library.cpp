/*
 * Builds the starter library's drawing files from JSON descriptions. Each JSON file below the
 * "Graphic Objects" and "Smart Blocks" folders of the source folder becomes a .vdf file at the
 * same relative path under the output folder. ItemReader turns each entry of a file's "Items" list
 * into entities on layer "0" of a fresh drawing. Every problem goes into one shared list that
 * names the file and the item. A file with any problem is not written; smart blocks have their
 * calculations built and run before they are saved, and graphic objects get a scale record.
 */
#include "libraries/model/starter_library.h"

#include "canvas/model/tool_record.h"
#include "libraries/model/graphic_object_files.h"
#include "libraries/model/smart_block_calc.h"
#include "libraries/model/smart_block_files.h"
#include "libraries/model/text_boxes.h"
#include "platform/vd/vd.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <exception>

namespace {
// Every entity made here goes onto this layer, and a symbol source contributes only the entities
// on this layer.
const QString ContentLayer = QStringLiteral("0");
const QString GraphicObjectsFolder = QStringLiteral("Graphic Objects");
const QString SmartBlocksFolder = QStringLiteral("Smart Blocks");

// Reads one item list into a drawing; problems name the item.
class ItemReader
{
public:
    // The reader keeps references to the drawing and to the problem list, so both must outlive it.
    ItemReader(vd::Document &doc, const QString &symbolsFolder, QStringList &problems, const QString &where)
        : m_doc(doc), m_symbols(symbolsFolder), m_problems(problems), m_where(where)
    {
    }

    void Read(const QJsonArray &items)
    {
        for (int i = 0; i < items.size(); ++i) {
            // The item number is 1-based and is used by Problem; a bad item is reported and
            // reading goes on with the next one.
            m_item = i + 1;
            if (!items[i].isObject()) {
                Problem(QStringLiteral("not an object"));
                continue;
            }
            Add(items[i].toObject());
        }
    }

private:
    // Gives, for example, "src/a.json, item 3: not an object".
    void Problem(const QString &text) { m_problems << QStringLiteral("%1, item %2: %3").arg(m_where).arg(m_item).arg(text); }

    // Needs an array of exactly `count` numbers. A missing key or a non-array reads as an empty
    // array, so it fails on the count. On failure `out` may hold only some of the numbers, and the
    // caller must not use them.
    bool Numbers(const QJsonValue &v, int count, std::vector<double> &out)
    {
        out.clear();
        const QJsonArray a = v.toArray();
        if (a.size() != count) {
            Problem(QStringLiteral("%1 numbers expected").arg(count));
            return false;
        }
        for (const QJsonValue &n : a) {
            if (!n.isDouble()) {
                Problem(QStringLiteral("a number expected"));
                return false;
            }
            out.push_back(n.toDouble());
        }
        return true;
    }

    // "center" gives 6 and "right" gives 2; anything else, including a missing "Align", gives 0.
    static int Justify(const QString &align)
    {
        if (align == QLatin1String("center"))
            return 6;
        return align == QLatin1String("right") ? 2 : 0;
    }

    // The colour defaults to index 1 and the pen width to 0. Fill mode 1 is set only when the item
    // has a "Fill" key, so other entities keep the drawing's default fill.
    void Style(const vd::EntityPtr &e, const QJsonObject &o)
    {
        e->setLayerName(ContentLayer);
        e->setPenColor(vd::Color::index(o.value(QStringLiteral("Color")).toInt(1)));
        e->setPenWidth(o.value(QStringLiteral("Width")).toDouble(0));
        if (o.contains(QStringLiteral("Fill"))) {
            e->setFillMode(1);
            e->setFillColor(vd::Color::index(o.value(QStringLiteral("Fill")).toInt()));
        }
    }

    // The first key found, in the order Line, Rect, Circle, Polyline, TextBox, Text, Symbol,
    // decides the kind of item. TextBox is tested before Text because a text box item also carries
    // a "Text" key.
    void Add(const QJsonObject &o)
    {
        std::vector<double> n;
        if (o.contains(QStringLiteral("Line"))) {
            if (!Numbers(o.value(QStringLiteral("Line")), 4, n))
                return;
            auto l = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &m_doc));
            l->setStartPoint({n[0], n[1]});
            l->setEndPoint({n[2], n[3]});
            Style(l, o);
            m_doc.add(l);
        } else if (o.contains(QStringLiteral("Rect"))) {
            if (!Numbers(o.value(QStringLiteral("Rect")), 4, n))
                return;
            auto r = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &m_doc));
            r->setInsertionPoint({n[0], n[1]});
            r->setWidth(n[2]);
            r->setHeight(n[3]);
            Style(r, o);
            m_doc.add(r);
        } else if (o.contains(QStringLiteral("Circle"))) {
            if (!Numbers(o.value(QStringLiteral("Circle")), 3, n))
                return;
            auto c = vd::entityCast<vd::CircleEnt>(vd::createEntity(vd::EntityKind::Circle, &m_doc));
            c->setCenterPoint({n[0], n[1]});
            c->setRadius(n[2]);
            Style(c, o);
            m_doc.add(c);
        } else if (o.contains(QStringLiteral("Polyline"))) {
            std::vector<vd::Vertex> vertices;
            for (const QJsonValue &p : o.value(QStringLiteral("Polyline")).toArray()) {
                // One bad point drops the whole polyline, after Numbers has reported it.
                if (!Numbers(p, 2, n))
                    return;
                vertices.push_back({n[0], n[1], 0});
            }
            // A missing or non-array "Polyline" yields no vertices and ends up here as well.
            if (vertices.size() < 2) {
                Problem(QStringLiteral("a polyline needs two points"));
                return;
            }
            // Closing repeats the first vertex at the end, so a closed triangle given as 3 points
            // is stored with 4 vertices.
            if (o.value(QStringLiteral("Closed")).toBool())
                vertices.push_back(vertices.front());
            auto p = vd::entityCast<vd::PolylineEnt>(vd::createEntity(vd::EntityKind::Polyline, &m_doc));
            p->setVertices(vertices);
            Style(p, o);
            m_doc.add(p);
        } else if (o.contains(QStringLiteral("TextBox"))) {
            AddTextBox(o);
        } else if (o.contains(QStringLiteral("Text"))) {
            // Plain text needs an "At" point; its height defaults to 0.125.
            if (!Numbers(o.value(QStringLiteral("At")), 2, n))
                return;
            auto t = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &m_doc));
            t->setTextString(o.value(QStringLiteral("Text")).toString());
            t->setInsertionPoint({n[0], n[1]});
            t->setHeight(o.value(QStringLiteral("Height")).toDouble(0.125));
            t->setHorJustify(Justify(o.value(QStringLiteral("Align")).toString()));
            Style(t, o);
            m_doc.add(t);
        } else if (o.contains(QStringLiteral("Symbol"))) {
            AddSymbol(o);
        } else {
            Problem(QStringLiteral("no Line, Rect, Circle, Polyline, Text, TextBox or Symbol"));
        }
    }

    void AddTextBox(const QJsonObject &o)
    {
        std::vector<double> n;
        if (!Numbers(o.value(QStringLiteral("TextBox")), 4, n))
            return;
        DrawingToolInfo tool;
        // The defaults are a height of 8/72 (about 0.111), colour index 1 for the frame and the
        // text, and background 255; "VAlign" top gives 0, bottom gives 2, and anything else gives
        // 1.
        tool.TextStyle.setHeight(o.value(QStringLiteral("Height")).toDouble(8.0 / 72.0));
        tool.TextHorizontalAlign = Justify(o.value(QStringLiteral("Align")).toString());
        const QString vertical = o.value(QStringLiteral("VAlign")).toString(QStringLiteral("middle"));
        tool.TextVerticalAlign = vertical == QLatin1String("top") ? 0 : vertical == QLatin1String("bottom") ? 2 : 1;
        tool.PenColor = o.value(QStringLiteral("Color")).toInt(1);
        tool.FillColor = o.value(QStringLiteral("TextColor")).toInt(1);
        tool.TextBackColor = o.value(QStringLiteral("Fill")).toInt(255);
        // A box without a frame shows no background either (the transparent kind).
        tool.TextOpaque = o.value(QStringLiteral("Frame")).toBool(true) ? 0 : 1;
        auto rect = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &m_doc));
        rect->setInsertionPoint({n[0], n[1]});
        rect->setWidth(n[2]);
        rect->setHeight(n[3]);
        rect->setLayerName(ContentLayer);
        vd::EntityPtr entity = rect;
        QString text = o.value(QStringLiteral("Text")).toString();
        // Whether the text was empty is taken before the parts are made. An empty text is then set
        // once more, explicitly, on the finished box.
        const bool blank = text.isEmpty();
        CreateTextBoxParts(m_doc, entity, tool, text);
        // CreateTextBoxParts may replace `entity`, and it leaves it null when it fails.
        if (!entity) {
            Problem(QStringLiteral("the text box could not be made"));
            return;
        }
        if (blank)
            SetTextBoxText(entity, QString());
        // A missing key leaves the URL field unset. A bool becomes "1" or "0", and a number goes
        // through QString::number, so 2.0 gives "2" and 0.5 gives "0.5". Any other value goes
        // through toString, so an array or object gives "".
        const auto field = [&](const char *key, int number) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (v.isUndefined())
                return;
            QString value = v.isBool() ? QString::number(v.toBool() ? 1 : 0)
                            : v.isDouble() ? QString::number(v.toDouble())
                                           : v.toString();
            SetTextBoxUrlField(entity, number, value);
        };
        field("Id", SmartBlockIdField);
        field("Tab", SmartBlockTabOrderField);
        field("Entry", SmartBlockEntryKindField);
        field("Calc", SmartBlockCalcKindField);
        field("Sources", SmartBlockSourcesField);
        field("Decimals", SmartBlockDecimalsField);
        field("Currency", SmartBlockCurrencyField);
        // Runs after every URL field is set, so the update sees the box's final id, entry kind and
        // calculation fields.
        UpdateTextBox(m_doc, entity, true);
    }

    // Copies the layer-"0" entities of <symbols>/<Symbol>.json into the drawing, scaled so that
    // the longer side of their joint bounding box becomes "Size" (default 0.3), with its centre
    // placed on "At".
    void AddSymbol(const QJsonObject &o)
    {
        std::vector<double> at;
        if (!Numbers(o.value(QStringLiteral("At")), 2, at))
            return;
        const QString name = o.value(QStringLiteral("Symbol")).toString();
        const QString path = QDir(m_symbols).filePath(name + QStringLiteral(".json"));
        vd::Document symbol;
        if (!QFileInfo::exists(path) || !symbol.open(path)) {
            Problem(QStringLiteral("symbol source not readable: ") + path);
            return;
        }
        std::vector<vd::EntityPtr> parts;
        vd::Box box;
        for (const vd::EntityPtr &e : symbol.entitiesOnLayer(ContentLayer)) {
            parts.push_back(e);
            box.add(e->bbox());
        }
        if (parts.empty() || box.isEmpty()) {
            Problem(QStringLiteral("symbol has nothing to draw: ") + name);
            return;
        }
        const double size = o.value(QStringLiteral("Size")).toDouble(0.3);
        // For example, a 2 x 1 box with the default size gives s = 0.15, so the symbol becomes 0.3
        // x 0.15.
        const double s = size / std::max(box.width(), box.height());
        const vd::Pt c = box.center();
        // The transforms apply from right to left: the box centre is moved to the origin, the
        // parts are scaled, and the result is moved to "At".
        const vd::Affine2D m = vd::Affine2D::translation(at[0], at[1]) * vd::Affine2D::scaling(s, s) *
                               vd::Affine2D::translation(-c.x, -c.y);
        for (const vd::EntityPtr &e : parts) {
            // One part may give several transformed entities; each one is cloned into this drawing
            // rather than taken from the symbol drawing.
            for (const vd::EntityPtr &copy : e->transformedCopies(m)) {
                vd::EntityPtr mine = copy->cloneFor(&m_doc);
                // Symbols draw by block; in a legend they take the legend's colour.
                mine->setLayerName(ContentLayer);
                mine->setPenColor(vd::Color::index(o.value(QStringLiteral("Color")).toInt(1)));
                if (mine->kind() == vd::EntityKind::Text)
                    vd::entityCast<vd::TextEnt>(mine)->setStyleName(QStringLiteral("Standard"));
                m_doc.add(mine);
            }
        }
    }

    vd::Document &m_doc;
    QString m_symbols;
    QStringList &m_problems;
    QString m_where;
    int m_item = 0;
};

// Fails, with one problem naming the path, when the file cannot be opened, is not a JSON object,
// or has no "Items" array.
bool ReadSource(const QString &path, QJsonObject &root, QStringList &problems)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problems << path + QStringLiteral(": cannot be read");
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (doc.isNull() || !doc.isObject()) {
        problems << path + QStringLiteral(": ") + error.errorString();
        return false;
    }
    root = doc.object();
    if (!root.value(QStringLiteral("Items")).isArray()) {
        problems << path + QStringLiteral(": no \"Items\" list");
        return false;
    }
    return true;
}

// Returns false at the first failure, after adding a problem. Nothing is written unless every item
// was read without a problem.
bool BuildOne(bool smartBlock, const QString &source, const QString &symbolsFolder, const QString &target,
              QStringList &problems)
{
    QJsonObject root;
    if (!ReadSource(source, root, problems))
        return false;
    vd::Document doc;
    doc.layers().add(ContentLayer);
    const int before = int(problems.size());
    ItemReader(doc, symbolsFolder, problems, source).Read(root.value(QStringLiteral("Items")).toArray());
    // Any item problem, counted against the list's size before reading, stops the save, even
    // though the other items were drawn.
    if (problems.size() != before)
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        problems << target + QStringLiteral(": folder cannot be made");
        return false;
    }
    if (smartBlock) {
        // The calculated boxes start out calculated (empty while their sources are empty).
        BuildSmartBlockCalculations(doc);
        RecalculateSmartBlock(doc);
        // A missing "Description" or "Hint" is saved as an empty string.
        const ErrorInfo r = SaveSmartBlockFile(doc, target, root.value(QStringLiteral("Description")).toString(),
                                               root.value(QStringLiteral("Hint")).toString());
        if (!r.ok()) {
            problems << target + QStringLiteral(": ") + r.Description;
            return false;
        }
        return true;
    }
    const QJsonArray ratio = root.value(QStringLiteral("ScaleRatio")).toArray();
    // "ScaleRatio" [a, b] defaults to 1:48, and a / b is what gets recorded; for example, [1, 96]
    // records about 0.0104. A two-element list holding non-numbers reads as 0, so it is refused.
    const double a = ratio.size() == 2 ? ratio[0].toDouble() : 1, b = ratio.size() == 2 ? ratio[1].toDouble() : 48;
    if (!(a > 0 && b > 0)) {
        problems << source + QStringLiteral(": ScaleRatio must be two numbers above 0");
        return false;
    }
    AddGraphicObjectRecord(doc, a / b);
    if (!doc.saveAs(target)) {
        problems << target + QStringLiteral(": ") + doc.lastFileErrorDetail();
        return false;
    }
    return true;
}
} // namespace

// Returns true only when this call added no problem; entries already in the list do not count. An
// exception ends the whole walk and is added as a problem.
bool BuildStarterLibrary(const QString &sourceFolder, const QString &symbolsFolder, const QString &outputFolder,
                         QStringList &problems)
{
    const int before = int(problems.size());
    try {
        for (const QString &kind : {GraphicObjectsFolder, SmartBlocksFolder}) {
            const QString root = QDir(QDir(sourceFolder).absoluteFilePath(kind)).absolutePath();
            QDirIterator it(root, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString source = it.next();
                // Dropping the 5 characters of ".json" leaves the target name. For example, "Smart
                // Blocks/Forms/Invoice.json" gives rel "Forms/Invoice" and the output "<out>/Smart
                // Blocks/Forms/Invoice.vdf".
                QString rel = QDir(root).relativeFilePath(source);
                rel.chop(5);
                // A file lying directly in the kind folder has no '/' in rel, so it is refused and
                // not built.
                if (!rel.contains(QLatin1Char('/'))) {
                    problems << source + QStringLiteral(": the panels list files one folder deep only");
                    continue;
                }
                BuildOne(kind == SmartBlocksFolder, source, symbolsFolder,
                         QDir(outputFolder).filePath(kind + QLatin1Char('/') + rel + QStringLiteral(".vdf")), problems);
            }
        }
    } catch (const std::exception &ex) {
        problems << QString::fromLocal8Bit(ex.what());
    }
    return problems.size() == before;
}
