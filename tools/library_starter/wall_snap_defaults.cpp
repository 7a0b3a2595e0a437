// wall-snap-defaults: writes the shipped object-to-wall snap records of the starter symbols
// as C++ source for the plan model.
//
//   wall-snap-defaults TABLE.json FLOOR-PLAN-SYMBOLS-FOLDER OUTPUT.cpp
//
// TABLE.json names a kind of record for each symbol source drawing; the symbol's key
// (sub-category, item type, mode) is read from the drawing itself, so the records follow
// the libraries. A placeable symbol the table does not name, a name without a drawing, an
// unknown kind or two symbols with one key is printed and the exit code is 1, so the build
// stops instead of shipping a symbol that silently never snaps. Qt Core only: the plan
// model is built from its output.

#include "platform/save_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSaveFile>
#include <QTextStream>

namespace {

struct Key
{
    long sub = 0, item = 0, mode = 0;
};

// The JSON object a file holds; false with the cause when it cannot be read or holds none.
bool ReadJsonObject(const QString &path, QJsonObject &object, QString &why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        why = error.errorString();
        return false;
    }
    object = doc.object();
    return true;
}

// The key of a symbol source drawing: fields 3 to 5 of the URL of its "INFO#1" entity.
bool ReadKey(const QString &path, Key &key, QString &why)
{
    QJsonObject drawing;
    if (!ReadJsonObject(path, drawing, why))
        return false;
    for (const QJsonValue &v : drawing.value(QStringLiteral("Entities")).toArray()) {
        const QJsonObject e = v.toObject();
        if (e.value(QStringLiteral("Label")).toString().toUpper() != QLatin1String("INFO#1"))
            continue;
        const QStringList fields = e.value(QStringLiteral("URL")).toString().split(QLatin1Char(','));
        if (fields.size() < 5)
            break;
        key.sub = qRound(fields[2].toDouble());
        key.item = qRound(fields[3].toDouble());
        key.mode = qRound(fields[4].toDouble());
        return true;
    }
    why = QStringLiteral("no INFO#1 entity");
    return false;
}

// Drawing tools (sub-category 0), the wall tool's entry and the wires (item type or mode
// 253 and up) start tools and are never placed as symbols.
bool IsPlacedSymbol(const Key &k) { return k.sub >= 1 && k.item >= 1 && k.item < 253 && k.mode >= 1 && k.mode < 253; }

QString Number(double v) { return QString::number(v, 'g', 17); }

QString Text(const QString &s)
{
    QString out = s;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// One row of the generated table, or a problem.
QString Row(const Key &k, const QJsonObject &kind, const QString &kindName, const QString &symbol, QStringList &problems)
{
    static const char *const fields[] = {"rotate", "snap", "placement kind", "detection", "placement", "high side",
                                         "low side"};
    QStringList values;
    for (const char *f : fields) {
        const QJsonValue v = kind.value(QLatin1String(f));
        if (!v.isDouble()) {
            problems.append(QStringLiteral("kind \"%1\": no number \"%2\"").arg(kindName, QLatin1String(f)));
            return QString();
        }
        values.append(Number(v.toDouble()));
    }
    return QStringLiteral("    {%1, %2, %3, %4, %5},\n")
        .arg(k.sub)
        .arg(k.item)
        .arg(k.mode)
        .arg(values.join(QStringLiteral(", ")), Text(symbol));
}

bool Generate(const QString &tablePath, const QString &symbolsFolder, const QString &output, QStringList &problems)
{
    QJsonObject table;
    QString why;
    if (!ReadJsonObject(tablePath, table, why)) {
        problems.append(tablePath + QStringLiteral(": ") + why);
        return false;
    }
    const QJsonObject kinds = table.value(QStringLiteral("kinds")).toObject();
    const QJsonObject symbols = table.value(QStringLiteral("symbols")).toObject();
    auto kindOf = [&](const QString &name, const QString &who) {
        if (!kinds.value(name).isObject())
            problems.append(who + QStringLiteral(": no kind \"") + name + QStringLiteral("\""));
        return kinds.value(name).toObject();
    };

    QString rows;
    // The walls the wall tool draws carry the key 1, 1, 1 in their label.
    const QString wallKind = table.value(QStringLiteral("walls")).toString();
    rows += Row({1, 1, 1}, kindOf(wallKind, QStringLiteral("walls")), wallKind, QStringLiteral("(walls)"), problems);

    QMap<QString, QString> keys; // "sub,item,mode" -> symbol
    keys.insert(QStringLiteral("1,1,1"), QStringLiteral("(walls)"));
    for (auto it = symbols.begin(); it != symbols.end(); ++it) {
        const QString symbol = it.key();
        Key k;
        if (!ReadKey(QDir(symbolsFolder).filePath(symbol + QStringLiteral(".json")), k, why)) {
            problems.append(symbol + QStringLiteral(": ") + why);
            continue;
        }
        const QString keyText = QStringLiteral("%1,%2,%3").arg(k.sub).arg(k.item).arg(k.mode);
        if (!IsPlacedSymbol(k)) {
            problems.append(symbol + QStringLiteral(": its key ") + keyText + QStringLiteral(" is no placed symbol's"));
            continue;
        }
        if (keys.contains(keyText)) {
            problems.append(symbol + QStringLiteral(": its key ") + keyText + QStringLiteral(" is also ") + keys[keyText]
                            + QStringLiteral("'s"));
            continue;
        }
        keys.insert(keyText, symbol);
        const QString kindName = it.value().toString();
        rows += Row(k, kindOf(kindName, symbol), kindName, symbol, problems);
    }

    // Every placed symbol of the floor plan has its record.
    const QDir root(QDir(symbolsFolder).absolutePath());
    QDirIterator files(root.path(), {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList missing;
    while (files.hasNext()) {
        const QString path = files.next();
        QString symbol = root.relativeFilePath(path);
        symbol.chop(5); // ".json"
        Key k;
        QString why;
        if (!symbols.contains(symbol) && ReadKey(path, k, why) && IsPlacedSymbol(k))
            missing.append(symbol + QStringLiteral(": no kind in ") + tablePath);
    }
    missing.sort();
    problems += missing;
    if (!problems.isEmpty())
        return false;

    QSaveFile out(output);
    if (!QDir().mkpath(QFileInfo(output).absolutePath()) || !out.open(QIODevice::WriteOnly)) {
        problems.append(output + QStringLiteral(": ") + out.errorString());
        return false;
    }
    const QString text = QStringLiteral("// Written by wall-snap-defaults from ") + QFileInfo(tablePath).fileName()
                         + QStringLiteral("; edit that file, not this one.\n"
                                          "#include \"plan/model/wall_snap_table.h\"\n\n"
                                          "const std::vector<StarterWallSnapRow> &StarterWallSnapRows()\n{\n"
                                          "    static const std::vector<StarterWallSnapRow> rows = {\n")
                         + rows + QStringLiteral("    };\n    return rows;\n}\n");
    if (!WriteSaveFile(out, text.toUtf8(), &why)) {
        problems.append(output + QStringLiteral(": ") + why);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3) {
        err << "usage: wall-snap-defaults TABLE.json FLOOR-PLAN-SYMBOLS-FOLDER OUTPUT.cpp\n";
        return 2;
    }
    QStringList problems;
    if (!Generate(args[0], args[1], args[2], problems)) {
        for (const QString &p : problems)
            err << "wall-snap-defaults: " << p << '\n';
        return 1;
    }
    return 0;
}
