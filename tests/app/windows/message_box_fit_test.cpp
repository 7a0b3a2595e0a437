// Every message box fits the screen it shows on, as large as the program is told the screen is
// (its switches "ScreenWidth" and "ScreenHeight"): a message taller than the screen scrolls to
// its last line, and the box's title bar and buttons stay on the screen. The long message is a
// start's own: the object wall snap file damaged in many records.
#include "plan/model/wall_snap_table.h"
#include "shell/dialogs/dialog_util.h"
#include "support/modal_handler.h"
#include "support/started_program.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

namespace {

struct Screen
{
    const char *name;
    const char *switches;
    QSize size; // the screen the program is told of, at most
};

const Screen Screens[] = {
    {"AsLargeAsItIs", "", QSize(1280, 1024)},
    {"TheSmallestTheProgramRunsOn", "/ScreenWidth=1024 /ScreenHeight=768", QSize(1024, 768)},
};

// What the user saw of the box.
struct Seen
{
    QString title;
    QRect frame, client, room;
    bool buttonsInside = false, scrolls = false, lastLineReached = false;
};

class MessageBoxFitTest : public StartedProgramTest, public ::testing::WithParamInterface<int>
{
protected:
    void PrepareHome() override
    {
        SetCommandLineForSwitches(QStringLiteral("/Updates=1 ") + QLatin1String(Screens[GetParam()].switches));
        // Twelve records, each wrong in every field: a long list of what was repaired.
        ObjectWallSnapRecord r;
        r.ValidityMark = WallSnapValidityMark;
        r.RotateEnabled = 2;
        r.SnapEnabled = -1;
        r.DetectionDistance = 30;
        r.PlacementKind = 5;
        r.PlacementDistance = 30;
        r.WallSideRotation[0] = 20;
        r.WallSideRotation[1] = -1;
        const QString folder = home.file(QStringLiteral("Documents/Tellmar Software/Quorvel 4.0/Program Files"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/owsi.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int n = 0; n < 12; ++n)
            ASSERT_EQ(file.write(r.ToBytes()), WallSnapRecordSize);
        m_boxes = std::make_unique<ModalHandler>([this](QWidget *modal) {
            if (auto *box = qobject_cast<frmMsgBox *>(modal))
                m_seen.push_back(Look(*box));
            CloseModal(modal);
        });
    }

    Seen Look(frmMsgBox &box) const
    {
        Seen seen;
        seen.title = box.windowTitle();
        seen.frame = box.frameGeometry();
        seen.client = box.geometry();
        const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
        seen.room = screen->availableGeometry() & QRect(screen->geometry().topLeft(), Screens[GetParam()].size);
        seen.buttonsInside = !box.Command1().isEmpty();
        for (QPushButton *b : box.Command1())
            seen.buttonsInside = seen.buttonsInside && b->isVisible() && box.rect().contains(b->geometry());
        QTextEdit *text = box.Text1();
        QScrollBar *bar = text->verticalScrollBar();
        seen.scrolls = bar->isVisible() && bar->maximum() > 0 && text->document()->size().height() > text->height();
        bar->setValue(bar->maximum());
        QTextCursor end(text->document());
        end.movePosition(QTextCursor::End);
        seen.lastLineReached = text->viewport()->rect().contains(text->cursorRect(end));
        return seen;
    }

    std::unique_ptr<ModalHandler> m_boxes;
    std::vector<Seen> m_seen;
};

} // namespace

TEST_P(MessageBoxFitTest, ALongMessageScrollsInABoxOnTheScreen)
{
    m_boxes.reset();
    ASSERT_EQ(m_seen.size(), 1u);
    const Seen &s = m_seen[0];
    EXPECT_EQ(s.title, QStringLiteral("Damaged Object Wall Snap File"));
    EXPECT_TRUE(s.scrolls) << "the message is longer than the screen is tall";
    EXPECT_TRUE(s.lastLineReached);
    EXPECT_TRUE(s.buttonsInside);
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    EXPECT_TRUE(s.room.contains(s.frame)) << text(s.frame) << " in " << text(s.room);
    // With a title bar and edges as large as the layouts count them, too.
    EXPECT_LE(s.client.height() + DialogFrameHeight, s.room.height()) << text(s.client);
    EXPECT_LE(s.client.width() + DialogFrameWidth, s.room.width()) << text(s.client);
}

INSTANTIATE_TEST_SUITE_P(Screens, MessageBoxFitTest, ::testing::Range(0, int(std::size(Screens))),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(Screens[info.param].name); });
