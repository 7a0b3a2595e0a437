// wall-snap-defaults run as the build runs it: a symbol of the floor plan without a record
// stops the build with a message that names it, so no new device ships without one.
#include "support/tool_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

ToolRun RunWallSnapDefaults(const QString &folder, const QStringList &args)
{
    // Runs the built tool with `folder` as its working directory, so the relative "Floor Plans"
    // argument resolves inside the temporary folder.
    return RunTool(QStringLiteral(WALL_SNAP_DEFAULTS), args, folder);
}

void Write(const QString &path, const QByteArray &text)
{
    // The symbol paths nest two folders deep under "Floor Plans", so the parents are made first; a
    // failed ASSERT_TRUE here returns only from this helper, not from the test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A symbol source drawing with only its "INFO#1" entity: sub-category, item type, mode.
QByteArray Symbol(const char *key)
{
    // The key fills the URL's third to fifth fields: Symbol("4,1,2") gives the URL
    // "1,1,4,1,2,10,Name,Group,Name".
    return QByteArray(R"({"Format": "QVDF", "Version": [1, 0], "Entities": [{"Type": "VDRECT", "Label": "INFO#1", "URL": "1,1,)")
           + key + R"(,10,Name,Group,Name"}]})";
}

} // namespace

TEST(WallSnapDefaults, EverySymbolPlacedOnThePlanNeedsItsKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString symbols = dir.filePath("Floor Plans");
    // Five drawings, but the tables below name only the outlets and, in one failing case, the
    // wall; Straight Wire and Line are never named.
    Write(symbols + "/Power/Duplex Outlet.json", Symbol("4,1,1"));
    Write(symbols + "/Power/New Outlet.json", Symbol("4,1,2"));
    Write(symbols + "/Power/Straight Wire.json", Symbol("4,254,2"));
    Write(symbols + "/Walls/Wall.json", Symbol("1,1,253"));
    Write(symbols + "/Drawing Tools/Line.json", Symbol("0,240,1"));
    // Each kind gives seven numbers in this order, and the top-level "walls" entry names the kind
    // used for the "(walls)" row.
    const QByteArray kinds = R"("kinds": {"walls": {"rotate": 0, "snap": 0, "placement kind": 0, "detection": 6,
        "placement": 0, "high side": 0, "low side": 0}, "face": {"rotate": 1, "snap": 1, "placement kind": 1,
        "detection": 12, "placement": 0, "high side": 90, "low side": 270}}, "walls": "walls")";
    const QString output = dir.filePath("out/rows.cpp");

    // The passing case comes last: if its output came earlier, the check below that failing runs
    // leave no output file would fail.
    const struct
    {
        const char *what;
        QByteArray symbols;
        const char *message; // nullptr: written
    } cases[] = {
        {"a symbol left out", R"({"Power/Duplex Outlet": "face"})", "Power/New Outlet: no kind in "},
        {"an unknown kind", R"({"Power/Duplex Outlet": "face", "Power/New Outlet": "fase"})",
         "Power/New Outlet: no kind \"fase\""},
        {"a name without a drawing", R"({"Power/Duplex Outlet": "face", "Power/New Outlet": "face", "Power/Gone": "face"})",
         "Power/Gone: "},
        {"a tool entry", R"({"Power/Duplex Outlet": "face", "Power/New Outlet": "face", "Walls/Wall": "face"})",
         "Walls/Wall: its key 1,1,253 is no placed symbol's"},
        {"every placed symbol", R"({"Power/Duplex Outlet": "face", "Power/New Outlet": "face"})", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString table = dir.filePath("table.json");
        // The same table file is rewritten for each case, so nothing carries over between runs.
        Write(table, "{" + kinds + R"(, "symbols": )" + c.symbols + "}");
        // The folder named as a user would from the shell, relative to where it runs.
        const ToolRun run = RunWallSnapDefaults(dir.path(), {table, QStringLiteral("Floor Plans"), output});
        if (c.message) {
            EXPECT_EQ(run.code, 1);
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(output));
            continue;
        }
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        QFile out(output);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(out.readAll());
        // A row is the key, then the kind's seven numbers in order, then the name: New Outlet
        // (4,1,2) with "face" gives rotate 1, snap 1, placement kind 1, detection 12, placement 0,
        // high side 90, low side 270.
        EXPECT_TRUE(text.contains("{1, 1, 1, 0, 0, 0, 6, 0, 0, 0, \"(walls)\"}"));
        EXPECT_TRUE(text.contains("{4, 1, 2, 1, 1, 1, 12, 0, 90, 270, \"Power/New Outlet\"}"));
        // Straight Wire has no entry, yet the run succeeds, so no row may be written for it.
        EXPECT_FALSE(text.contains("Wire"));
    }
}
