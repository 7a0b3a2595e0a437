// vdf-fuzz-seeds OUTPUT-FOLDER [DRAWING...]: writes the drawing fuzz target's seeds: the
// target's own seed drawing and each given drawing (a .vdf, or its JSON source from the
// repository) as a whole file, and each of their chunks, unpacked, behind the first byte
// that puts it where the target rebuilds the seed's chunk of that tag.
#include "platform/vd/vd.h"
#include "seed_drawing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

bool Put(const QString &path, char mode, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.putChar(mode) && f.write(bytes) == bytes.size();
}

// The seeds of one drawing file; false when one could not be written.
bool WriteSeeds(const QDir &out, const QString &name, const QByteArray &file, const QList<fuzzseed::Chunk> &target)
{
    if (!Put(out.filePath(name), 0, file))
        return false;
    const QList<fuzzseed::Chunk> chunks = fuzzseed::Chunks(file);
    for (int i = 0; i < chunks.size(); ++i) {
        const fuzzseed::Chunk &c = chunks[i];
        const QByteArray payload = (c.info.flags & 1u) ? qUncompress(c.payload) : c.payload;
        for (int k = 0; k < target.size(); ++k)
            if (target[k].info.tag == c.info.tag) {
                const QString seed =
                    QStringLiteral("%1-chunk%2-%3").arg(name).arg(i).arg(QString::fromLatin1(c.info.tag.trimmed()));
                if (!Put(out.filePath(seed), char(fuzzseed::kFirstChunkMode + k), payload))
                    return false;
                break;
            }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        err << "usage: vdf-fuzz-seeds OUTPUT-FOLDER [DRAWING...]\n";
        return 2;
    }
    const QDir out(args[0]);
    if (!QDir().mkpath(out.path())) {
        err << "vdf-fuzz-seeds: " << out.path() << " cannot be made\n";
        return 1;
    }
    const QByteArray seed = fuzzseed::SeedFile();
    const QList<fuzzseed::Chunk> target = fuzzseed::Chunks(seed);
    bool ok = WriteSeeds(out, QStringLiteral("sample"), seed, target);
    for (int n = 1; ok && n < args.size(); ++n) {
        vd::Document doc;
        const vd::FileResult read = vd::openDrawing(doc, args[n]);
        if (!read.ok()) {
            err << "vdf-fuzz-seeds: " << args[n] << " does not read: " << read.detail << '\n';
            return 1;
        }
        static const QRegularExpression odd(QStringLiteral("[^A-Za-z0-9]"));
        const QString name = QFileInfo(args[n]).completeBaseName().replace(odd, QStringLiteral("_"));
        ok = WriteSeeds(out, name, vd::writeDrawing(doc), target);
    }
    if (!ok) {
        err << "vdf-fuzz-seeds: a seed could not be written to " << out.path() << '\n';
        return 1;
    }
    return 0;
}
