// The style picker: sample numbering and places, the highlight marker, picks by mouse,
// double clicks, the buttons and the close box.
#include "canvas/model/style_tables.h"
#include "canvas/ui/style_picker.h"
#include "platform/view/view.h"
#include "shell/dialogs/dialog_test_util.h"
#include "support/screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

namespace {

class StylePickerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitPenStyleTable();
        InitHatchPatternTable();
    }

    // The callers' colours of each setup type.
    void SetupFill(long selected) { dlg.Setup(0, 5, 1, 255, 132, selected); }
    // The first argument selects the kind of picker: 0 gives "Fill Styles", 1 "Color Palette" and
    // 2 "Pen Styles", as the titles checked below show. The last argument is the row or colour
    // shown as picked when the dialog opens.
    void SetupPalette(long selected) { dlg.Setup(1, 1, 255, 254, 0, selected); }
    void SetupPen(long selected) { dlg.Setup(2, 5, 255, 255, 132, selected); }

    // The drawing view inside the dialog. Its document holds the samples first, in creation order,
    // followed by any extra entities such as the marker, the text and the pen lines.
    vd::DrawingView *view() { return dlg.vdproMainDisplay(); }
    vd::Document &doc() { return view()->doc(); }
    // Drawing coordinates have y growing upward, while pixels grow downward. Going through the
    // view's control lets the tests aim at drawing points whatever zoom and offset the dialog
    // chose.
    QPointF pixelOf(vd::Pt p) { return view()->control().toPixel(p); }
    void mouse(QEvent::Type type, vd::Pt at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const QPointF pos = pixelOf(at);
        // The global position comes from the view's mapToGlobal. sendEvent delivers the event
        // synchronously, so the assertions that follow already see the dialog's reaction.
        QMouseEvent e(type, pos, view()->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(view(), &e);
    }
    // The press holds the left button and the release holds none, which is the button state a real
    // click reports.
    void click(vd::Pt at)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // A double click as the window system delivers it: press, release, double click, release.
    void doubleClick(vd::Pt at)
    {
        // The dialog first sees a full click, so a pick has already happened before the
        // double-click event arrives.
        click(at);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    // Gives the marker's insertion point, or (-1e9, -1e9) when there is no marker or it is not an
    // insert. A wrong marker then shows as a failed comparison rather than a null dereference.
    vd::Pt markerAt()
    {
        auto marker = vd::entityCast<vd::InsertEnt>(dlg.HighlightMarker());
        return marker ? marker->insertionPoint() : vd::Pt{-1e9, -1e9};
    }
    // Highlight state 2 counts as hidden. LayoutOfTheThreeTypes sets that state so the marker
    // drops out of the document extents.
    bool markerShown() { return dlg.HighlightMarker() && dlg.HighlightMarker()->highLight() != 2; }
    // Samples are numbered from 1 and stored first in the document, so sample i is entity i - 1.
    // The cast gives null when that entity is not a rectangle, which the ASSERT_TRUE at the call
    // site catches.
    std::shared_ptr<vd::RectEnt> sample(long i) { return vd::entityCast<vd::RectEnt>(doc().entityAt(int(i - 1))); }

    // gtest builds a new fixture for each test, so every test starts with an unconfigured dialog.
    frmDrawingToolOptions dlg;
};

} // namespace

TEST_F(StylePickerTest, FillStylesAreNumberedNineALine)
{
    SetupFill(2);
    EXPECT_EQ(dlg.windowTitle(), "Fill Styles");
    EXPECT_EQ(dlg.PRV_ReturnIndex, 0);
    // Sample i sits in column (i - 1) % 9 and row (i - 1) / 9, in cells of 100 units going down
    // from y = -100. For example, sample 10 is at (0, -200), the start of the second line.
    for (long i = 1; i <= 54; ++i) {
        auto r = sample(i);
        ASSERT_TRUE(r) << i;
        EXPECT_EQ(r->url(), QString::number(i));
        EXPECT_EQ(r->insertionPoint().x, 100.0 * ((i - 1) % 9)) << i;
        EXPECT_EQ(r->insertionPoint().y, -100.0 - 100.0 * ((i - 1) / 9)) << i;
        EXPECT_EQ(r->width(), 100);
        EXPECT_EQ(r->height(), 100);
        EXPECT_EQ(r->fillMode(), 12);
        // Sample 1 is the solid fill with no hatch block. Every other sample i draws pattern i of
        // the table at 250 times its sample scale.
        if (i > 1) {
            EXPECT_EQ(r->hatchBlock(), HatchPatternTable[int(i)].PatternName);
            EXPECT_DOUBLE_EQ(r->hatchScale(), GetHatchScaleFromSlider(HatchPatternTable[int(i)].SampleSlider,
                                                                      HatchPatternTable[int(i)].PatternName) * 250);
        }
    }
    EXPECT_EQ(sample(1)->hatchBlock(), "");
    EXPECT_EQ(sample(1)->fillColor(), vd::Color::index(255)) << "the solid sample shows the back colour";
    EXPECT_EQ(doc().count(), 55) << "54 samples and the marker";

    // Opened with row 2: its name and the marker around the second sample.
    EXPECT_EQ(dlg.lblSelection()->text(), "Selection: ANSI31");
    // isVisibleTo is used because the dialog is never shown in this test, so isVisible would be
    // false anyway.
    EXPECT_TRUE(dlg.lblSelection()->isVisibleTo(&dlg));
    EXPECT_TRUE(markerShown());
    // The marker's point equals the insertion point of sample 2, which is the lower-left corner of
    // that sample.
    EXPECT_EQ(markerAt(), (vd::Pt{100, -100}));
    EXPECT_EQ(sample(2)->fillBkColor(), vd::Color::index(132));

    // The ninth sample ends the first line.
    click({850, -50});
    // The click at x 850 falls in column 8 (x 800 to 900). The click at y -50 falls in the first
    // line, which spans y -100 to 0 above its insertion y. That gives row 0 * 9 + 8 + 1 = 9.
    EXPECT_EQ(dlg.PRV_ReturnIndex, 9);
    EXPECT_EQ(markerAt(), (vd::Pt{800, -100}));
    EXPECT_EQ(dlg.lblSelection()->text(), "Selection: " + HatchPatternTable[9].DisplayName);
    EXPECT_EQ(sample(9)->fillBkColor(), vd::Color::index(132));
    EXPECT_EQ(sample(2)->fillBkColor(), vd::Color::index(255)) << "the old pick goes back to the back colour";

    // The solid sample takes the highlight as its fill colour.
    click({50, -50});
    EXPECT_EQ(dlg.PRV_ReturnIndex, 1);
    EXPECT_EQ(sample(1)->fillColor(), vd::Color::index(132));
    EXPECT_EQ(dlg.lblSelection()->text(), "Selection: Solid");
    click({450, -250});
    EXPECT_EQ(dlg.PRV_ReturnIndex, 23);
    EXPECT_EQ(sample(1)->fillColor(), vd::Color::index(255));
    EXPECT_EQ(sample(53)->url(), "53");
    EXPECT_EQ(HatchPatternTable[53].DisplayName, "Angle");
}

TEST_F(StylePickerTest, PaletteSwatchesAndTheirColours)
{
    SetupPalette(254);
    EXPECT_EQ(dlg.windowTitle(), "Color Palette");
    // The palette hides the selection label. The pick is shown instead by the "Selection" text
    // entity and the colour sample to its right.
    EXPECT_FALSE(dlg.lblSelection()->isVisibleTo(&dlg));
    const int bases[] = {18, 16, 14, 12, 10, 11, 13, 15, 17, 19};
    for (int j = 1; j <= 10; ++j) {
        for (int k = 0; k < 24; ++k) {
            const long n = (j - 1) * 24 + k + 1;
            auto r = sample(n);
            EXPECT_EQ(r->url(), QString::number(n));
            EXPECT_EQ(r->fillColor(), vd::Color::index(bases[j - 1] + 10 * k)) << n;
            EXPECT_EQ(r->insertionPoint(), (vd::Pt{10.0 * k, -10.0 * j})) << n;
            EXPECT_EQ(r->fillMode(), 1);
        }
    }
    // The eight greys come after the 240 swatches as samples 241 to 248, on a line at y -114. The
    // text entity follows them as entity 248 counting from 0.
    const int greys[] = {1, 2, 3, 4, 5, 6, 8, 9};
    for (int k = 0; k < 8; ++k) {
        auto r = sample(241 + k);
        EXPECT_EQ(r->url(), QString::number(241 + k));
        EXPECT_EQ(r->fillColor(), vd::Color::index(greys[k]));
        EXPECT_EQ(r->insertionPoint(), (vd::Pt{10.0 * k, -114}));
    }
    auto text = vd::entityCast<vd::TextEnt>(doc().entityAt(248));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textString(), "Selection");
    EXPECT_EQ(text->insertionPoint(), (vd::Pt{157, -112.5}));

    // Colour 254 (button face) has no swatch: the marker goes to the first one, and the
    // colour sample shows it.
    auto colourSample = vd::entityCast<vd::RectEnt>(dlg.ColorSample());
    ASSERT_TRUE(colourSample);
    EXPECT_EQ(colourSample->insertionPoint(), (vd::Pt{181, -114}));
    EXPECT_EQ(colourSample->width(), 40);
    EXPECT_EQ(colourSample->fillColor(), vd::Color::index(254));
    EXPECT_TRUE(markerShown());
    EXPECT_EQ(markerAt(), (vd::Pt{0, -10}));
    // The highlight keeps colour 254 even though the marker had to fall back to the first swatch.
    EXPECT_EQ(dlg.CurrentHighlight(), 254);

    // Swatch 13 of line 1 is colour 18 + 120.
    click({125, -5});
    // In the palette PRV_ReturnIndex holds the colour number, not the swatch number: swatch 13
    // returns 138.
    EXPECT_EQ(dlg.PRV_ReturnIndex, 138);
    EXPECT_EQ(colourSample->fillColor(), vd::Color::index(138));
    EXPECT_EQ(markerAt(), (vd::Pt{120, -10}));
    // A grey of the last line.
    click({65, -109});
    // x 65 is grey column 6 and y -109 lies in the grey line (y -114 to -104), so the pick is
    // greys[6] = 8.
    EXPECT_EQ(dlg.PRV_ReturnIndex, 8);
    EXPECT_EQ(markerAt(), (vd::Pt{60, -114}));
    // The colour sample and the text are no samples.
    click({200, -109});
    // x 200 lands on the colour sample (x 181 to 221), which hit testing skips, so the previous
    // pick stays.
    EXPECT_EQ(dlg.PRV_ReturnIndex, 8);

    // Colour 7 has no swatch; 0 highlights nothing.
    dlg.HighlightColorItem(7);
    EXPECT_EQ(markerAt(), (vd::Pt{0, -10}));
    EXPECT_EQ(colourSample->fillColor(), vd::Color::index(7));
    // Colour 0 changes nothing, so the current highlight stays at the 7 set just before.
    dlg.HighlightColorItem(0);
    EXPECT_EQ(dlg.CurrentHighlight(), 7);
}

TEST_F(StylePickerTest, PenStylesTwoALineWithTheirLineTypes)
{
    SetupPen(1);
    EXPECT_EQ(dlg.windowTitle(), "Pen Styles");
    EXPECT_EQ(doc().count(), 51) << "25 cells, 25 lines and the marker";
    // Cell i sits at (9 * ((i - 1) % 2), -1 - (i - 1) / 2) and measures 9 by 1. Its line is entity
    // 24 + i, carrying the same url and pen style PenStyleTable[i]. The line runs from 0.5 to 8.5
    // across the cell at mid-height.
    for (long i = 1; i <= 25; ++i) {
        auto r = sample(i);
        const vd::Pt at{9.0 * ((i - 1) % 2), -1.0 - double((i - 1) / 2)};
        EXPECT_EQ(r->insertionPoint(), at) << i;
        EXPECT_EQ(r->width(), 9);
        EXPECT_EQ(r->height(), 1);
        EXPECT_EQ(r->url(), QString::number(i));
        auto line = vd::entityCast<vd::LineEnt>(doc().entityAt(int(24 + i)));
        ASSERT_TRUE(line) << i;
        EXPECT_EQ(line->url(), QString::number(i));
        EXPECT_EQ(line->penStyle(), PenStyleTable[int(i)].StyleId);
        EXPECT_EQ(line->penColor(), vd::Color::index(1));
        EXPECT_EQ(line->startPoint(), (vd::Pt{at.x + 0.5, at.y + 0.5}));
        EXPECT_EQ(line->endPoint(), (vd::Pt{at.x + 8.5, at.y + 0.5}));
    }
    EXPECT_EQ(dlg.lblSelection()->text(), "Selection: Solid");
    EXPECT_EQ(sample(1)->fillColor(), vd::Color::index(132));

    // Row 14 "Center" sits on the right of line 7; a click on its line picks it too.
    click({13.5, -6.5});
    EXPECT_EQ(dlg.PRV_ReturnIndex, 14);
    EXPECT_EQ(dlg.lblSelection()->text(), "Selection: Center");
    EXPECT_EQ(markerAt(), (vd::Pt{9, -7}));
    // Pen cells, like the solid fill sample, show the pick through their fill colour. The previous
    // pick goes back to 255.
    EXPECT_EQ(sample(14)->fillColor(), vd::Color::index(132));
    EXPECT_EQ(sample(1)->fillColor(), vd::Color::index(255));
}

TEST_F(StylePickerTest, HitTestIsExactAtTheSamples)
{
    SetupPalette(18);
    // Just inside neighbouring swatches, and outside all.
    EXPECT_EQ(dlg.HitTestDisplayItem(9.8, -5), 1);
    EXPECT_EQ(dlg.HitTestDisplayItem(10.2, -5), 2);
    EXPECT_EQ(dlg.HitTestDisplayItem(5, -10.2), 25);
    EXPECT_EQ(dlg.HitTestDisplayItem(245, -5), 0);
    EXPECT_EQ(dlg.HitTestDisplayItem(5, -101), 0) << "the gap above the last line";
    // The marker over the highlighted swatch does not hide it.
    EXPECT_EQ(markerAt(), (vd::Pt{0, -10}));
    EXPECT_EQ(dlg.HitTestDisplayItem(5, -5), 1);
}

TEST_F(StylePickerTest, DoubleClicksCloseOnlyOnASample)
{
    SetupPalette(1);
    dlg.show();
    // A double click on no sample neither picks nor closes.
    doubleClick({245, -50}); // right of the grid
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.PRV_ReturnIndex, 0);
    doubleClick({35, -15});
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.PRV_ReturnIndex, 16 + 30);
}

TEST_F(StylePickerTest, DraggingMovesThePickAndHoverNamesTheSample)
{
    SetupFill(1);
    mouse(QEvent::MouseMove, {150, -150}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view()->toolTip(), HatchPatternTable[11].DisplayName);
    EXPECT_EQ(dlg.PRV_ReturnIndex, 0);
    mouse(QEvent::MouseButtonPress, {50, -50}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {250, -50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(view()->toolTip(), "");
    // Moving with the left button held repicks under the pointer: x 250 is column 2, row 3. The
    // tooltip is empty during the drag.
    EXPECT_EQ(dlg.PRV_ReturnIndex, 3);
    EXPECT_EQ(markerAt(), (vd::Pt{200, -100}));
    mouse(QEvent::MouseButtonRelease, {250, -50}, Qt::LeftButton, Qt::NoButton);
    // A right click picks nothing.
    mouse(QEvent::MouseButtonPress, {350, -50}, Qt::RightButton, Qt::RightButton);
    // (350, -50) would be sample 4, but a right press leaves the pick at 3.
    EXPECT_EQ(dlg.PRV_ReturnIndex, 3);

    // A second dialog of palette type checks that hovering over swatch 1 sets no tooltip.
    frmDrawingToolOptions palette;
    palette.Setup(1, 1, 255, 254, 0, 10);
    const QPointF pos = palette.vdproMainDisplay()->control().toPixel({5, -5});
    QMouseEvent move(QEvent::MouseMove, pos, palette.vdproMainDisplay()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(palette.vdproMainDisplay(), &move);
    EXPECT_EQ(palette.vdproMainDisplay()->toolTip(), "") << "the palette names no swatch";
}

TEST_F(StylePickerTest, WheelNeverZooms)
{
    SetupPen(3);
    const double size = view()->view().viewSize();
    const QPointF pos = pixelOf({4, -4});
    // A single vertical wheel notch of 120 is sent to the view. The view size must not change.
    QWheelEvent e(pos, view()->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &e);
    EXPECT_EQ(view()->view().viewSize(), size);
}

TEST_F(StylePickerTest, ButtonsAndCloseBox)
{
    struct Case
    {
        const char *what;
        bool pick;
        int action; // 0 OK, 1 Cancel, 2 close box, 3 Escape
        long expected;
    };
    for (const Case &c : {Case{"OK without a pick", false, 0, 0}, Case{"OK after a pick", true, 0, 5},
                          Case{"Cancel after a pick", true, 1, -1}, Case{"close box after a pick", true, 2, -1},
                          Case{"Escape", false, 3, -1}}) {
        frmDrawingToolOptions d;
        // The same pen picker setup as SetupPen(1), on a dialog built fresh for each case so no
        // state carries between actions.
        d.Setup(2, 5, 255, 255, 132, 1);
        d.show();
        if (c.pick) {
            vd::ViewMouseEvent e;
            e.button = 1;
            e.x = e.rawX = 4.5;
            e.y = e.rawY = -2.5;
            d.vdproMainDisplay_MouseDown(e);
            ASSERT_EQ(d.PRV_ReturnIndex, 5) << c.what;
        }
        switch (c.action) {
        case 0: d.Command1(0)->click(); break;
        case 1: d.Command1(1)->click(); break;
        case 2: d.close(); break;
        default: SendKey(&d, Qt::Key_Escape); break;
        }
        EXPECT_FALSE(d.isVisible()) << c.what;
        // OK without a pick returns 0, not the row 1 the dialog opened with. Cancel, the close box
        // and Escape each return -1, even after a pick.
        EXPECT_EQ(d.PRV_ReturnIndex, c.expected) << c.what;
    }
}

TEST_F(StylePickerTest, LayoutOfTheThreeTypes)
{
    struct Case
    {
        long type;
        QSize client;
        QRect display;
    };
    // For each type this gives the dialog size and the display rectangle. The pen picker is 45
    // pixels narrower than the fill picker, and the palette has no label strip above its display.
    for (const Case &c : {Case{0, {627, 512}, {4, 30, 620, 416}}, Case{1, {627, 378}, {4, 4, 620, 304}},
                          Case{2, {582, 512}, {4, 30, 574, 416}}}) {
        frmDrawingToolOptions d;
        d.Setup(c.type, 5, 1, 255, 132, 1);
        EXPECT_EQ(d.size(), c.client) << c.type;
        EXPECT_EQ(d.picDisplay()->geometry(), c.display) << c.type;
        QPushButton *ok = d.Command1(0), *cancel = d.Command1(1);
        EXPECT_EQ(ok->size(), QSize(108, 27));
        // The two 108-wide buttons with their 25-pixel gap are centred. For a width of 627 that
        // puts OK at (627 - 241) / 2 = 193 and Cancel at 326.
        EXPECT_EQ(ok->x(), (d.width() - (2 * 108 + 25)) / 2) << c.type;
        EXPECT_EQ(ok->y(), d.height() - 27 - 8) << c.type;
        EXPECT_EQ(cancel->x(), ok->x() + 108 + 25);
        EXPECT_EQ(cancel->y(), ok->y());
        // Every sample is in view, with a margin of about one pixel on the limiting side.
        vd::DrawingControl &ctl = d.vdproMainDisplay()->control();
        d.HighlightMarker()->setHighLight(2); // the samples alone
        const vd::Box ext = d.vdproMainDisplay()->doc().extents();
        // Drawing ymax maps to the top pixel row and ymin to the bottom one, because pixel y grows
        // downward.
        const QPointF tl = ctl.toPixel({ext.xmin, ext.ymax}), br = ctl.toPixel({ext.xmax, ext.ymin});
        EXPECT_GE(tl.x(), 0.5) << c.type;
        EXPECT_GE(tl.y(), 0.5) << c.type;
        EXPECT_LE(br.x(), ctl.viewportSize().width() - 0.5) << c.type;
        EXPECT_LE(br.y(), ctl.viewportSize().height() - 0.5) << c.type;
        // Requiring one side within 1.5 pixels checks that the samples are fitted to the limiting
        // dimension, not just shrunk somewhere inside the view.
        EXPECT_TRUE(std::min(tl.x(), tl.y()) < 1.5) << c.type;
    }
}

TEST_F(StylePickerTest, ShowReturnsTheChoice)
{
    // The step runs on the modal dialog that ShowDrawingToolOptions opens. It checks that the
    // requested highlight arrived, sets a pick, and confirms it with OK so the call returns that
    // pick.
    ModalScript script{[](QWidget *modal) {
        auto *d = qobject_cast<frmDrawingToolOptions *>(modal);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->CurrentHighlight(), 20);
        d->SetDisplayHighlight(4);
        d->PRV_ReturnIndex = 4;
        d->Command1(0)->click();
    }};
    EXPECT_EQ(ShowDrawingToolOptions(0, 20), 4);
    // Done confirms that the step actually ran, so the expectations inside it were not silently
    // skipped.
    EXPECT_TRUE(script.Done());
}

// Pictures of the three kinds of picker, for looking at (QUORVEL_SCREENSHOT_DIR).
TEST_F(StylePickerTest, Screenshots)
{
    // The test is skipped unless the variable names an output folder; mkpath creates that folder
    // when it is missing.
    const QString out = qEnvironmentVariable("QUORVEL_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << kNoScreenshotFolder;
    QDir().mkpath(out);
    const struct
    {
        const char *file;
        long type;
    } kinds[] = {{"picker-fill.png", 0}, {"picker-palette.png", 1}, {"picker-pen.png", 2}};
    for (const auto &k : kinds) {
        frmDrawingToolOptions picker;
        if (k.type == 0)
            picker.Setup(0, 5, 1, 255, 132, 3);
        else if (k.type == 1)
            picker.Setup(1, 1, 255, 254, 0, 12);
        else
            picker.Setup(2, 5, 255, 255, 132, 4);
        picker.show();
        // Processing events after show lets the window lay out and paint before grab captures it.
        QApplication::processEvents();
        EXPECT_TRUE(picker.grab().save(out + QLatin1Char('/') + QString::fromLatin1(k.file)));
    }
}
