// A project made in the started program (a room of walls, outlets, a wire, more walls), then
// damaged: through the drawing before the save (a corner at 1e39, a pen 1.2e39 inches wide)
// and in the saved bytes (a corner that is no number, one that is infinite). File > Open says
// which objects were dropped or repaired, the activity log lists them, the project is marked
// modified and the file stays as it was until the user saves; the rest of the plan is whole,
// and neither the view nor the exported page is painted black by the wide pen.
#include "app/export/program_export.h"

#include "document/model/project_files.h"
#include "editing/model/undo_history.h"
#include "shell/core/numbers.h"
#include "shell/window/main_setup.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/view_mouse.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstring>
#include <map>

namespace {

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file as damage on disk leaves it: the x of one corner of a polyline set to `x` in the
// objects' chunk, which is unpacked, changed, packed again and given its checksum.
bool DamageCorner(const QString &path, const vd::EntityPtr &polyline, int corner, double x)
{
    const QByteArray file = FileBytes(path);
    QByteArray out = file.left(12);
    qsizetype at = 12;
    bool changed = false;
    while (at + 16 <= file.size()) {
        const QByteArray tag = file.mid(at, 4);
        const quint32 flags = qFromLittleEndian<quint32>(file.constData() + at + 4);
        const qsizetype length = qsizetype(qFromLittleEndian<quint64>(file.constData() + at + 8));
        QByteArray payload = file.mid(at + 16, length);
        if (tag == "ENTS") {
            QCborArray objects = QCborValue::fromCbor((flags & 1) ? qUncompress(payload) : payload).toArray();
            for (qsizetype i = 0; i < objects.size(); ++i) {
                QCborMap object = objects.at(i).toMap();
                if (quint64(object.value(1).toInteger()) != polyline->handleValue())
                    continue;
                QCborArray corners = object.value(22).toArray(); // x, y and bulge of each corner
                corners[corner * 3] = x;
                object[22] = corners;
                objects[i] = object;
                changed = true;
            }
            payload = QCborValue(objects).toCbor();
            if (flags & 1)
                payload = qCompress(payload, 1);
        }
        char head[16];
        std::memcpy(head, tag.constData(), 4);
        qToLittleEndian<quint32>(flags, head + 4);
        qToLittleEndian<quint64>(quint64(payload.size()), head + 8);
        char crc[4];
        qToLittleEndian<quint32>(vd::crc32(payload.constData(), payload.size(), vd::crc32(head, 16)), crc);
        out.append(head, 16).append(payload).append(crc, 4);
        at += 16 + length + 4;
    }
    QFile f(path);
    return changed && f.open(QIODevice::WriteOnly) && f.write(out) == out.size();
}

class DamagedProject : public ExportFromTheProgram
{
protected:
    void PrepareHome() override { LinkInstalledSymbols(); }

    // One wall drawn with the wall tool.
    static vd::EntityPtr Wall(vd::Pt a, vd::Pt b)
    {
        const std::vector<vd::EntityPtr> walls = DrawWallWithTool(a, b);
        return walls.size() == 1 ? walls[0] : nullptr;
    }

    // The share of nearly black pixels of a picture.
    static double DarkShare(const QImage &img)
    {
        qint64 dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 64 ? 1 : 0;
        return double(dark) / double(std::max<qint64>(1, qint64(img.width()) * img.height()));
    }

    // The view as the user sees it, and the floor plan's first page exported and read back:
    // the wide pen paints neither black, the room's middle shows the ground and the wide wall
    // is drawn.
    void ExpectDrawnWithoutBlackness(const std::string &when, vd::Pt roomMiddle, vd::Pt onWideWall)
    {
        SCOPED_TRACE(when);
        RedrawMainDrawing();
        const QImage screen = MainDrawingView()->surface().screenImage();
        ASSERT_FALSE(screen.isNull());
        EXPECT_LT(DarkShare(screen), 0.2);
        EXPECT_GT(qGray(screen.pixel(ViewPixel(roomMiddle))), 150);
        EXPECT_LT(Darkest(screen, MainDrawingView()->control().toPixel(onWideWall)), 150);

        const QImage paper = ExportFloorPlanPage(QString::fromStdString(when), true);
        ASSERT_FALSE(paper.isNull()) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_LT(DarkShare(paper), 0.2);
        EXPECT_GT(qGray(paper.pixel(OnPaper(roomMiddle, paper).toPoint())), 150);
        EXPECT_LT(Darkest(paper, OnPaper(onWideWall, paper)), 150);
        messages.clear();
    }
};

} // namespace

TEST_F(DamagedProject, OpensWithItsDamageToldAndTheFileAsItWas)
{
    // A 12' x 10' room with two outlets and a wire, and four more walls above it.
    const double f = GetScaleRatioValue();
    const PageRect page = PageBoundaries[1];
    const vd::Pt o{page.MinX + 1, page.MinY + 1};
    for (const auto &walls : DrawRoomWithTool(o, 144, 120))
        ASSERT_EQ(walls.size(), 1u);
    const vd::EntityPtr a = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x + 30 * f, o.y + 118 * f});
    const vd::EntityPtr b = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {o.x + 110 * f, o.y + 118 * f});
    ASSERT_TRUE(a && b);
    DrawWireWithTool(a->bbox().center(), b->bbox().center());
    std::vector<vd::EntityPtr> extra;
    for (int i = 0; i < 4; ++i) {
        const double y = o.y + (170 + 40 * i) * f;
        extra.push_back(Wall({o.x, y}, {o.x + 96 * f, y}));
        ASSERT_TRUE(extra.back());
    }
    const QString unread = extra[0]->handle(), infinite = extra[1]->handle(), farOff = extra[2]->handle(),
                  wide = extra[3]->handle();
    const vd::Pt roomMiddle{o.x + 72 * f, o.y + 60 * f};
    const vd::Pt onWideWall = extra[3]->bbox().center();
    const QString folder = ProjectsFolder();

    // A clean project opens with no message and unmarked; it is what the user made.
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("House.vdf")));
    std::map<QString, vd::EntityPtr> made;
    {
        ModalHandler answers;
        OpenProjectFile(folder, QStringLiteral("House.vdf"));
        EXPECT_EQ(answers.Titles, QStringList());
        EXPECT_FALSE(MainDrawing().modified());
        for (const vd::EntityPtr &e : MainDrawing().entities())
            if (IsCategoryLayer(1, e->layerName()))
                made[e->handle()] = e->clone();
        ASSERT_GE(made.size(), 11u); // the walls, the outlets and the wire
    }

    // Damage through the drawing before the save: a pen 1.2e39 inches wide, drawn no wider
    // than the widest pen, and a corner far beyond any plan.
    MainDrawing().findByHandle(wide)->setPenWidth(1.2e39);
    auto far = vd::entityCast<vd::PolylineEnt>(MainDrawing().findByHandle(farOff));
    ASSERT_TRUE(far);
    vd::Vertex v = far->vertexAt(1);
    v.x = 1e39;
    far->setVertexAt(1, v);
    ExpectDrawnWithoutBlackness("drawn", roomMiddle, onWideWall);
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("Damaged.vdf")));
    // And in the bytes: corners that are no number and infinite.
    const QString path = folder + QStringLiteral("/Damaged.vdf");
    ASSERT_TRUE(DamageCorner(path, MainDrawing().findByHandle(unread), 1, std::numeric_limits<double>::quiet_NaN()));
    ASSERT_TRUE(DamageCorner(path, MainDrawing().findByHandle(infinite), 1, -std::numeric_limits<double>::infinity()));
    const QByteArray onDisk = FileBytes(path);

    {
        ModalHandler answers;
        OpenProjectFile(folder, QStringLiteral("Damaged.vdf"));
        ASSERT_EQ(answers.Messages.size(), 1) << answers.Titles.join(QLatin1Char('|')).toStdString();
        const QString shown = answers.Messages[0];
        const QString wall = QStringLiteral("Wall on Floor Plans, Walls (handle %1): ");
        const QStringList told = {
            wall.arg(unread) + QStringLiteral("dropped: corner 2 is not a number"),
            wall.arg(infinite) + QStringLiteral("dropped: corner 2 is infinite"),
            wall.arg(farOff) + QStringLiteral("dropped: corner 2 is 1e+39, far beyond any plan"),
            wall.arg(wide) + QStringLiteral("repaired: pen width is 1.2e+39 inches, wider than the widest pen: now 72 points"),
        };
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Damaged Project: \"Damaged.vdf\" is damaged"))) << shown.toStdString();
        const QString log = QString::fromUtf8(FileBytes(programFiles() + QStringLiteral("/QVL4 Activity Log File.log")));
        EXPECT_TRUE(log.contains(QStringLiteral("Damaged project: Damaged.vdf (4 found)")));
        for (const QString &line : told) {
            EXPECT_TRUE(shown.contains(QStringLiteral("\n- ") + line)) << line.toStdString() << "\n" << shown.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral("    - ") + line)) << line.toStdString();
        }
        EXPECT_TRUE(MainDrawing().modified());
        EXPECT_EQ(FileBytes(path), onDisk);

        // The repairs are no step of the user's: Ctrl+Z right after the open has nothing to take
        // back, and the project stays marked.
        EXPECT_EQ(UndoPosition, 0);
        const int count = MainDrawing().count();
        MainForm->MainMenuExecute(MenuId::Undo);
        EXPECT_EQ(MainDrawing().count(), count);
        EXPECT_TRUE(MainDrawing().modified());
        EXPECT_EQ(answers.Messages.size(), 1);
    }

    // The rest of the plan is as the user made it; the wide wall keeps its place with the
    // widest pen.
    for (const auto &[handle, before] : made) {
        SCOPED_TRACE(handle.toStdString());
        const vd::EntityPtr e = MainDrawing().findByHandle(handle);
        if (handle == unread || handle == infinite || handle == farOff) {
            EXPECT_FALSE(e);
        } else if (handle == wide) {
            ASSERT_TRUE(e);
            EXPECT_EQ(e->penWidth(), vd::kMaxPenWidth);
            EXPECT_EQ(e->bbox().center(), onWideWall);
        } else {
            ASSERT_TRUE(e);
            EXPECT_TRUE(e->sameContent(*before, false)) << e->typeName().toStdString() << " " << e->label().toStdString();
        }
    }
    ExpectDrawnWithoutBlackness("opened", roomMiddle, onWideWall);

    // Leaving the project asks; "No" leaves the file as it was.
    ModalHandler leave(PressButton(QStringLiteral("No")));
    MainForm->MainMenuExecute(MenuId::DefaultNewProject);
    EXPECT_EQ(leave.Titles, QStringList({"Save Changes"}));
    EXPECT_EQ(FileBytes(path), onDisk);
}
