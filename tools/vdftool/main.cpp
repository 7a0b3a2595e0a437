// vdftool: looks into drawing files and converts them between .vdf and the JSON twin.
//
//   vdftool dump FILE                 layers, styles, images, blocks and entities
//   vdftool validate FILE...          checks each file as its door checks it (a snippet, a
//                                     smart block or a graphic object by its record, a project
//                                     or template by its records as the open, else a symbol's
//                                     drawing by the open's check); exit code 0 when every one reads
//                                     cleanly, is not refused and nothing in it is damaged
//                                     (document/model/project_damage.h), and a snippet whose
//                                     objects link to items carries them
//   vdftool tojson IN.vdf OUT.json    lossless conversion to JSON
//   vdftool fromjson IN.json OUT.vdf  and back; damage is repaired as opening repairs it,
//                                     each repair is told and the exit code is 1
//   vdftool topdf FILE.vdf CATEGORY PAGE OUT.pdf
//                                     one page of a project as File > Export writes it
#include "document/model/project_damage.h"
#include "document/model/project_reach.h"
#include "document/model/property_records.h"
#include "editing/model/clipboard.h"
#include "editing/model/snippet_files.h"
#include "inventory/project/linked_items.h"
#include "libraries/model/object_files.h"
#include "libraries/model/graphic_object_files.h"
#include "libraries/model/smart_block_files.h"
#include "platform/vd/vd.h"
#include "topdf.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

using namespace vd;

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

int usage()
{
    err() << "usage: vdftool dump FILE\n"
             "       vdftool validate FILE...\n"
             "       vdftool tojson IN.vdf OUT.json\n"
             "       vdftool fromjson IN.json OUT.vdf\n"
             "       vdftool topdf FILE.vdf CATEGORY PAGE OUT.pdf\n";
    err().flush();
    return 2;
}

QString codeText(int code)
{
    switch (code) {
    case FileError::NotFound: return QStringLiteral("file not found");
    case FileError::BadPath: return QStringLiteral("invalid path");
    case FileError::AccessDenied: return QStringLiteral("access denied");
    case FileError::DiskFull: return QStringLiteral("disk full");
    case FileError::EndOfFile: return QStringLiteral("file ends early");
    case FileError::Memory: return QStringLiteral("too large");
    case FileError::Unsupported: return QStringLiteral("unsupported file type");
    case FileError::CannotCreate: return QStringLiteral("cannot create file");
    default: return FileError::ownCodeText(code);
    }
}

int fail(const QString &path, const FileResult &r)
{
    err() << path << ": error " << r.code << " (" << codeText(r.code) << "): " << r.detail << "\n";
    err().flush();
    return 1;
}

// Separators Chr(127) to Chr(159) as visible escapes (JSON escapes only those below 32).
QString visible(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        if (c.unicode() >= 0x7F && c.unicode() <= 0x9F)
            r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return r;
}

// One JSON value on one line; control characters come out escaped.
QString compact(const QJsonValue &v)
{
    if (v.isString()) {
        const QByteArray j = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return visible(QString::fromUtf8(j.mid(1, j.size() - 2)));
    }
    if (v.isArray())
        return visible(QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)));
    if (v.isObject())
        return visible(QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)));
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

void dumpObject(const QString &indent, const QJsonObject &o, const QStringList &lead)
{
    QStringList parts;
    for (const QString &k : lead)
        if (o.contains(k))
            parts << (o.value(k).isString() ? o.value(k).toString() : compact(o.value(k)));
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (lead.contains(it.key()) || it.key() == QLatin1String("Entities"))
            continue;
        QString value = compact(it.value());
        if (it.key() == QLatin1String("Data"))
            value = QStringLiteral("<%1 bytes>").arg(QByteArray::fromBase64(it.value().toString().toLatin1()).size());
        parts << it.key() + u'=' + value;
    }
    out() << indent << parts.join(u' ') << "\n";
}

int dump(const QString &path)
{
    QFile f(path);
    Document doc;
    if (!doc.open(path))
        return fail(path, {doc.lastFileError(), doc.lastFileErrorDetail()});
    if (f.open(QIODevice::ReadOnly)) {
        quint16 major = 0, minor = 0;
        QList<ChunkInfo> chunks;
        if (inspectDrawing(f.readAll(), &major, &minor, &chunks).ok())
            out() << "format QVDF " << major << "." << minor << ", " << chunks.size() << " chunks\n";
    }
    const QJsonObject j = drawingToJson(doc);
    out() << "header: ";
    dumpObject(QString(), j.value(QStringLiteral("Header")).toObject(), {});
    const struct { const char *key; const char *title; } tables[] = {
        {"Layers", "layers"}, {"TextStyles", "text styles"}, {"DimStyles", "dimension styles"}, {"Images", "images"},
    };
    for (const auto &t : tables) {
        const QJsonArray a = j.value(QLatin1String(t.key)).toArray();
        out() << t.title << " (" << a.size() << "):\n";
        for (const QJsonValue &v : a)
            dumpObject(QStringLiteral("  "), v.toObject(), {QStringLiteral("Name")});
    }
    const QJsonArray blocks = j.value(QStringLiteral("Blocks")).toArray();
    out() << "blocks (" << blocks.size() << " named, after the " << BlockTable::kBuiltInCount << " built-in):\n";
    for (const QJsonValue &b : blocks) {
        const QJsonObject bo = b.toObject();
        const QJsonArray ents = bo.value(QStringLiteral("Entities")).toArray();
        dumpObject(QStringLiteral("  "), bo, {QStringLiteral("Name")});
        for (int i = 0; i < ents.size(); ++i)
            dumpObject(QStringLiteral("    #%1 ").arg(i), ents.at(i).toObject(), {QStringLiteral("Type"), QStringLiteral("Handle")});
    }
    const QJsonArray ents = j.value(QStringLiteral("Entities")).toArray();
    out() << "entities (" << ents.size() << ", in draw order):\n";
    for (int i = 0; i < ents.size(); ++i)
        dumpObject(QStringLiteral("  #%1 ").arg(i), ents.at(i).toObject(), {QStringLiteral("Type"), QStringLiteral("Handle")});
    out().flush();
    return 0;
}

// Judges a drawing as the door its record names judges it, with the same function: a smart
// block, a graphic object, a snippet, a project (or a template), else a drawing of none of
// them (a symbol's) by the open's check of what it holds. What goes into a project
// is then judged as landed in the least project it could go into (JudgeLandingInPlace,
// JudgeLandingAsSymbol). What refuses it, in the door's words; success when it comes in
// (damage noted, project_damage.h).
ErrorInfo judgeByItsDoor(Document &doc, QString &refusal)
{
    if (GetMainPropertyObjectProcedure(doc, SmartBlockPropertiesName())) {
        SmartBlockRecord record;
        const ErrorInfo judged = JudgeSmartBlockFile(doc, record);
        refusal = QStringLiteral("Error Loading File");
        if (judged.ok())
            JudgeLandingAsSymbol(doc, {PaperLayerName()}, OnePageProjectReach(kNewProjectScaleRatio),
                                 QStringLiteral("Smart block"));
        return judged;
    }
    if (const EntityPtr record = GetMainPropertyObjectProcedure(doc, ClipboardRecordName())) {
        if (record->xprops().find(GraphicObjectTypeKey())) {
            const ErrorInfo judged = JudgeGraphicObjectFile(doc);
            refusal = judged.Number == GraphicObjectNewer ? NewerGraphicObjectTitle() : QStringLiteral("Error Loading File");
            // At its own ratio: at scale 1.
            if (judged.ok())
                JudgeLandingAsSymbol(doc, {}, OnePageProjectReach(EffectiveGraphicObjectRatio(doc)),
                                     QStringLiteral("Graphic object"));
            return judged;
        }
        if (record->xprops().find(SnippetFileTypeKey())) {
            // Its links go into the project it is inserted into; here there is none, so any
            // item a link can name is taken to be there.
            const ErrorInfo judged = CheckSnippetFile(doc, std::nullopt);
            refusal = judged.Number == SnippetNewer ? NewerSnippetTitle() : QStringLiteral("Error Loading File");
            // At its own ratio, as judged: its objects as they are.
            if (judged.ok()) {
                const Pt3 ratio = record->xprops().find(ClipboardScaleRatioKey())->toPoint();
                JudgeLandingInPlace(doc, OnePageProjectReach(ratio[0] / ratio[1]));
            }
            return judged;
        }
    }
    // The open refuses a project before it judges anything else, and tells nothing else of it;
    // a symbol's drawing, which holds no record of a project, it would refuse as no project.
    bool newer = false;
    const ErrorInfo refused = HoldsProjectRecords(doc) ? ProjectFileRefusal(doc, newer) : ErrorInfo::success();
    if (!refused.ok()) {
        refusal = newer ? NewerFileFormatTitle() : QStringLiteral("Error Loading File");
        return refused;
    }
    JudgeProjectFile(doc);
    return ErrorInfo::success();
}

// What the file's door would find damaged and repair (the same check), on stderr with the
// file's name; the number of findings, none when the door would refuse the file (it tells
// only that).
std::optional<size_t> tellDamage(Document &doc, const QString &path)
{
    ClearProjectDamage();
    QString refusal;
    const ErrorInfo judged = judgeByItsDoor(doc, refusal);
    if (!judged.ok()) {
        err() << path << ": " << refusal << ": " << judged.Description << "\n";
        err().flush();
        return std::nullopt;
    }
    for (const ProjectDamage &d : ProjectDamageFound())
        err() << path << ": damaged: " << d.Object << ": " << d.Done << "\n";
    size_t told = ProjectDamageFound().size();
    // A snippet without its items: Insert A Snippet tells how its objects are linked.
    const EntityPtr record = GetMainPropertyObjectProcedure(doc, ClipboardRecordName());
    if (record && record->xprops().find(SnippetFileTypeKey()) && !ReadCarriedItems(doc)
        && LinksToItems(ObjectFileObjects(doc, ClipboardRecordName()))) {
        err() << path << ": " << CarriesNoItemsText() << "\n";
        ++told;
    }
    err().flush();
    return told;
}

int validate(const QString &path)
{
    Document doc;
    const FileResult opened = openDrawing(doc, path, ReadDamage::Keep);
    if (!opened.ok())
        return fail(path, opened);
    // Located only when the reader could not rule them out: a second pass over a large file
    // costs as much as the open.
    QFile file(path);
    const QStringList nonFinite = !opened.allNumbersFinite && file.open(QIODevice::ReadOnly) ? nonFiniteNumbers(file.readAll())
                                                                                            : QStringList();
    // Reading repairs or drops them, but the file itself is damaged.
    for (const QString &where : nonFinite)
        err() << path << ": a number that is not finite: " << where << "\n";
    const std::optional<size_t> damage = tellDamage(doc, path);
    if (!damage || *damage > 0 || !nonFinite.isEmpty()) {
        err().flush();
        return 1;
    }
    int blockEntities = 0;
    for (const auto &b : doc.blocks())
        blockEntities += b->count();
    out() << path << ": OK, " << doc.count() << " entities, " << doc.layers().count() << " layers, "
          << doc.blocks().namedCount() << " blocks (" << blockEntities << " entities), " << doc.textStyles().count()
          << " text styles, " << doc.dimStyles().count() << " dimension styles, " << doc.images().count() << " images\n";
    out().flush();
    return 0;
}

// JSON holds the drawing as it is (damage included); a drawing file holds none: what the
// conversion repaired is told, and the exit code says the file written is not the source.
int convert(const QString &in, const QString &outPath, bool toJson)
{
    Document doc;
    const FileResult opened = openDrawing(doc, in, ReadDamage::Keep);
    if (!opened.ok())
        return fail(in, opened);
    // What the reader could not take as stored (a text where a colour goes) has no place in
    // the JSON either: it is told, and the JSON holds what the open takes in its place.
    size_t unread = 0;
    if (toJson) {
        ClearProjectDamage();
        NoteDrawingDamage(doc.takeReadFaults());
        for (const ProjectDamage &d : ProjectDamageFound())
            err() << in << ": damaged: " << d.Object << ": " << d.Done << "\n";
        unread = ProjectDamageFound().size();
        ClearProjectDamage();
    }
    const std::optional<size_t> judged = toJson ? std::optional<size_t>(unread) : tellDamage(doc, in);
    if (!judged)
        return 1;
    const size_t repaired = *judged;
    const FileResult r = toJson ? saveDrawingJson(doc, outPath) : saveDrawing(doc, outPath);
    if (!r.ok())
        return fail(outPath, r);
    if (repaired > 0) {
        err() << outPath << ": written with the repairs above\n";
        err().flush();
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 6 && qstrcmp(argv[1], "topdf") == 0) {
        // Fonts and the PDF writer need the GUI module, not a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
            && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        const QStringList args = app.arguments().mid(2);
        return WriteProjectPageAsPdf(args[0], args[1], args[2], args[3]);
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("dump"))
        return dump(args[1]);
    if (args.size() >= 2 && args[0] == QLatin1String("validate")) {
        // Each file on its own, every line naming it: many files cost one start.
        int code = 0;
        for (const QString &path : args.mid(1))
            code = std::max(code, validate(path));
        return code;
    }
    if (args.size() == 3 && args[0] == QLatin1String("tojson"))
        return convert(args[1], args[2], true);
    if (args.size() == 3 && args[0] == QLatin1String("fromjson"))
        return convert(args[1], args[2], false);
    return usage();
}
