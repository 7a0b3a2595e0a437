// Every slider and ranged value box of the properties pane, at both ends of what it takes, on a
// plan made as a user makes it: each end is set as the user sets it, saved through the program,
// and the saved file opens with nothing to tell and passes `vdftool validate`. Where the box
// keeps its value in the file (a field of an object's label, a key of a record: what the two
// saves differ in), one step past each end written into the saved bytes is told by the open.
// The boxes, their ends and their steps are read from the live widgets, never from the table of
// stored fields: a box whose range is not its field's fails here.
#include "document/model/main_drawing.h"
#include "document/model/project_damage.h"
#include "document/model/property_records.h"
#include "platform/vd/vd.h"
#include "properties/ui/properties_window.h"
#include "properties/ui/section_inventory.h"
#include "shell/dialogs/numeric_edit.h"
#include "support/drawing_bytes.h"
#include "support/furnished_project.h"
#include "support/modal_handler.h"
#include "support/plan_drawing.h"
#include "support/started_program.h"
#include "support/tool_run.h"
#include "support/user_input.h"
#include "support/view_mouse.h"

#include <QCborArray>
#include <QCborMap>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

// A box of the pane: a slider, or a value box whose Enter takes a range.
struct Box
{
    QString name; // its object name, to find it again after the pane is laid out anew
    double least = 0, most = 0, step = 1;
};

// The pane's sliders and ranged value boxes that the user can reach now.
std::vector<Box> BoxesShown()
{
    std::vector<Box> boxes;
    QWidget *pane = PropertiesWindow();
    if (!pane)
        return boxes;
    for (QSlider *s : pane->findChildren<QSlider *>())
        if (s->isVisible() && s->isEnabled())
            boxes.push_back({s->objectName(), double(s->minimum()), double(s->maximum()), double(s->singleStep())});
    for (QLineEdit *e : pane->findChildren<QLineEdit *>()) {
        const auto *v = qobject_cast<const NumericValidator *>(e->validator());
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && v && v->ranged)
            boxes.push_back({e->objectName(), v->bottom, v->top, v->mode == NumberMode::Whole ? 1.0 : std::pow(10.0, -v->decimalPlaces)});
    }
    return boxes;
}

QString NumberTyped(double v) { return QString::number(v, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// The box set to `value` as the user sets it: a slider by its Home or End key, a value box by
// typing into it and Enter.
// `steps` steps inside it.
void SetBox(const Box &box, bool most, int steps = 0)
{
    QWidget *pane = PropertiesWindow();
    ASSERT_TRUE(pane);
    if (auto *s = pane->findChild<QSlider *>(box.name)) {
        ASSERT_TRUE(s->isVisible()) << box.name.toStdString();
        Key(s, most ? Qt::Key_End : Qt::Key_Home);
        for (int i = 0; i < steps; ++i)
            Key(s, most ? Qt::Key_Left : Qt::Key_Right);
        EXPECT_EQ(s->value(), most ? s->maximum() - steps : s->minimum() + steps) << box.name.toStdString();
        return;
    }
    auto *e = pane->findChild<QLineEdit *>(box.name);
    ASSERT_TRUE(e && e->isVisible()) << box.name.toStdString();
    TypeIntoBox(e, NumberTyped(most ? box.most - steps * box.step : box.least + steps * box.step));
    Key(e, Qt::Key_Return);
}

// A place a value is kept in a saved file: field `field` of an object's label, or a record's
// key; with what it holds after each end was saved.
struct Kept
{
    quint64 handle = 0;
    int field = 0;   // a label's field, or 0 for a record's key
    int element = 0; // in a field of a list ("1;1;2", the linked items' quantities), its element
    QString key;
    double atLeast = 0, atMost = 0;
};

// The numbers of the labels and records two saves of one plan differ in.
std::vector<Kept> Differences(const DrawingBytes &a, const DrawingBytes &b)
{
    std::map<quint64, QCborMap> inB;
    for (const QCborValue &v : b.chunk("ENTS").toArray())
        inB[quint64(v.toMap().value(DrawingBytes::HandleKey).toInteger())] = v.toMap();
    std::vector<Kept> out;
    for (const QCborValue &v : a.chunk("ENTS").toArray()) {
        const QCborMap one = v.toMap();
        const quint64 handle = quint64(one.value(DrawingBytes::HandleKey).toInteger());
        const auto other = inB.find(handle);
        if (other == inB.end())
            continue;
        const QStringList la = one.value(DrawingBytes::LabelKey).toString().split(QLatin1Char(','));
        const QStringList lb = other->second.value(DrawingBytes::LabelKey).toString().split(QLatin1Char(','));
        for (qsizetype f = 0; f < la.size() && f < lb.size() && la.size() > 3; ++f) {
            const QStringList ea = la[f].split(QLatin1Char(';')), eb = lb[f].split(QLatin1Char(';'));
            for (qsizetype i = 0; i < ea.size() && i < eb.size(); ++i) {
                bool okA = false, okB = false;
                const double x = ea[i].toDouble(&okA), y = eb[i].toDouble(&okB);
                if (okA && okB && x != y)
                    out.push_back({handle, int(f + 1), int(i), QString(), x, y});
            }
        }
        std::map<QString, double> keysB;
        for (const QCborValue &p : other->second.value(DrawingBytes::XPropsKey).toArray())
            if (p.toArray().at(2).isDouble() || p.toArray().at(2).isInteger())
                keysB[p.toArray().at(0).toString()] = p.toArray().at(2).toDouble();
        for (const QCborValue &p : one.value(DrawingBytes::XPropsKey).toArray()) {
            const QString key = p.toArray().at(0).toString();
            const auto it = keysB.find(key);
            // The views follow the screen, not the box.
            if (it != keysB.end() && !key.startsWith(QLatin1String("PROJECTZOOM")) && p.toArray().at(2).toDouble() != it->second)
                out.push_back({handle, 0, 0, key, p.toArray().at(2).toDouble(), it->second});
        }
    }
    return out;
}

// What the open tells of a file's bytes, judged as the open judges them.
QString Told(const QByteArray &bytes)
{
    vd::Document doc;
    ClearProjectDamage();
    const vd::FileResult r = vd::readDrawing(doc, bytes, vd::ReadDamage::Keep);
    if (!r.ok())
        return QStringLiteral("unreadable: ") + r.detail;
    JudgeProjectFile(doc);
    QStringList told;
    for (const ProjectDamage &d : ProjectDamageFound())
        told << d.Object + QStringLiteral(": ") + d.Done;
    ClearProjectDamage();
    return told.join(QLatin1Char('\n'));
}

class BoxEndsTest : public DeskProgramTest
{
protected:
    void PrepareHome() override
    {
        DeskProgramTest::PrepareHome();
        SeedStarterInventory();
    }

    // Opens `name` as the user does; the titles of the messages it shows.
    QStringList Open(const QString &name)
    {
        ModalHandler answers(PressButton(QStringLiteral("No")));
        OpenProjectFile(folder, name);
        return answers.Titles;
    }

    QString folder;
};

TEST_F(BoxEndsTest, EachBoxAtItsEndsSavesWhatTheOpenTakesAndOneStepPastIsTold)
{
    folder = ProjectsFolder();
    // The plan: a hatched rectangle and an outlet, as the user draws and places them.
    const vd::Pt edge = HatchedRectangle({2, 2}, {6, 5});
    CentreViewOn({5, 3.5});
    const vd::EntityPtr outlet = PlaceStarterSymbol(QStringLiteral("Duplex Outlet"), {8, 3.5});
    ASSERT_TRUE(outlet);
    const QString outletHandle = outlet->handle();
    ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("Plan.vdf")));
    ASSERT_EQ(Told(DrawingBytes::fromFile(folder + QStringLiteral("/Plan.vdf")).bytes()), QString());

    // What the user picks to show each set of boxes: nothing (the floor plan's own), the
    // rectangle, the outlet.
    const std::vector<std::pair<const char *, std::function<void()>>> picks = {
        {"nothing", [] { DragOnView({5, 7}, {}); }},
        {"the hatched rectangle", [edge] { DragOnView(edge, {}); }},
        {"the outlet", [this, outletHandle] { DragOnView(MainDrawing().findByHandle(outletHandle)->bbox().center(), {}); }},
    };
    int boxesSeen = 0, keptSeen = 0;
    for (const auto &[what, pick] : picks) {
        ASSERT_TRUE(Open(QStringLiteral("Plan.vdf")).isEmpty());
        pick();
        const std::vector<Box> boxes = BoxesShown();
        for (const Box &box : boxes) {
            SCOPED_TRACE(std::string(what) + ": " + box.name.toStdString());
            ++boxesSeen;
            DrawingBytes saved[2];
            for (const bool most : {false, true}) {
                ASSERT_TRUE(Open(QStringLiteral("Plan.vdf")).isEmpty());
                pick();
                ASSERT_NO_FATAL_FAILURE(SetBox(box, most));
                const QString name = QStringLiteral("%1 %2.vdf").arg(box.name, most ? "most" : "least");
                ASSERT_TRUE(SaveProjectFile(folder, name));
                EXPECT_EQ(Open(name), QStringList()) << "the saved file opens with nothing to tell";
                const ToolRun valid = Vdftool({QStringLiteral("validate"), folder + QLatin1Char('/') + name});
                EXPECT_EQ(valid.code, 0) << valid.err.toStdString();
                saved[most ? 1 : 0] = DrawingBytes::fromFile(folder + QLatin1Char('/') + name);
                ASSERT_TRUE(saved[most ? 1 : 0].valid());
            }
            // One step inside its least, saved: a value kept in step with the box lies on the
            // line through its ends (a turn kept within one turn does not, and has no past).
            ASSERT_TRUE(Open(QStringLiteral("Plan.vdf")).isEmpty());
            pick();
            ASSERT_NO_FATAL_FAILURE(SetBox(box, false, 1));
            ASSERT_TRUE(SaveProjectFile(folder, QStringLiteral("step.vdf")));
            const DrawingBytes stepped = DrawingBytes::fromFile(folder + QStringLiteral("/step.vdf"));
            const std::vector<Kept> atStep = Differences(saved[0], stepped);
            // Where the box keeps its value: one step past each end is told.
            for (const Kept &k : Differences(saved[0], saved[1])) {
                const auto step = std::find_if(atStep.begin(), atStep.end(),
                                               [&k](const Kept &s) {
                                                   return s.handle == k.handle && s.field == k.field && s.element == k.element && s.key == k.key;
                                               });
                const double perStep = (k.atMost - k.atLeast) / (box.most - box.least) * box.step;
                if (step == atStep.end() || std::fabs(step->atMost - k.atLeast - perStep) > 1e-6 * std::max(1.0, std::fabs(perStep)))
                    continue;
                ++keptSeen;
                std::printf("[ box ] %s: %s keeps it in %s, from %g to %g\n", what, qPrintable(box.name),
                            qPrintable(k.field ? QStringLiteral("label field %1 (%2)").arg(k.field).arg(k.element + 1) : k.key), k.atLeast,
                            k.atMost);
                for (const bool most : {false, true}) {
                    const double past = most ? k.atMost + perStep : k.atLeast - perStep;
                    DrawingBytes bytes = saved[most ? 1 : 0];
                    ASSERT_TRUE(bytes.changeObject(k.handle, [&](QCborMap &m) {
                        if (k.field == 0) {
                            EXPECT_TRUE(DrawingBytes::SetXProp(m, k.key, vd::XCode::Double, past));
                            return;
                        }
                        QStringList fields = m.value(DrawingBytes::LabelKey).toString().split(QLatin1Char(','));
                        QStringList elements = fields[k.field - 1].split(QLatin1Char(';'));
                        elements[k.element] = QString::number(past, 'g', 17);
                        fields[k.field - 1] = elements.join(QLatin1Char(';'));
                        m[DrawingBytes::LabelKey] = fields.join(QLatin1Char(','));
                    }));
                    EXPECT_NE(Told(bytes.bytes()), QString())
                        << (k.field ? QStringLiteral("label field %1").arg(k.field) : k.key).toStdString() << " at "
                        << past << ", one step past the box's " << (most ? "most" : "least");
                }
            }
        }
    }
    // The pen size, hatch scale and scale sliders at least, and the fields they keep.
    EXPECT_GE(boxesSeen, 3);
    EXPECT_GE(keptSeen, 3);
}

} // namespace
