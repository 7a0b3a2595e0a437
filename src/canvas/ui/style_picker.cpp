/*
 * Runs a modal picker for fill styles, palette colours or pen styles, drawn as sample rectangles
 * in a display-only drawing view. ShowDrawingToolOptions chooses the colours for the type, calls
 * Setup and, after exec, returns PRV_ReturnIndex: the sample number for fill and pen styles, the
 * colour index for the palette, or -1 on cancel. Setup clears the drawing and draws the samples
 * first, so that entity i - 1 is sample i. It then frames them and adds the highlight marker
 * insert after them. Each sample carries its number as its url, which the hit test reads back, and
 * m_current holds the highlighted sample number (a colour index in palette mode), starting at 0
 * after each Setup.
 */
#include "canvas/ui/style_picker.h"

#include "canvas/model/style_tables.h"
#include "platform/view/view.h"
#include "shell/core/log.h"
#include "shell/dialogs/dialog_util.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>

namespace {

// Button sizes in pixels, converted from twips at DialogTwipsPerPixel twips a pixel; the gaps are
// already in pixels.
constexpr int ButtonWidth = 1620 / DialogTwipsPerPixel;
constexpr int ButtonHeight = 405 / DialogTwipsPerPixel;
constexpr int ButtonGap = 25;
constexpr int ButtonBottomGap = 8;
// Block name of the three-frame highlight marker, which each Setup builds again.
const QString MarkerBlock = QStringLiteral("Highlight Rect");
// The marker sits on a locked layer, so a click on the highlighted sample finds the sample.
const QString MarkerLayer = QStringLiteral("HIGHLIGHT");
// Swatches of the palette: the 240 of the grid and the 8 below it.
constexpr int PaletteSwatches = 248;

// One row per picker type: the dialog size, the frame holding the view, the view's drawing area,
// the marker's cell size (one sample's size), and whether the "Selection:" label shows and how
// wide it is.
struct Layout
{
    const char *caption;
    int fillMode;
    int formWidth, formHeight;        // twips, frame included
    int left, top, width, height;     // picDisplay, pixels
    int displayWidth, displayHeight;  // the drawing inside it, twips
    double cellWidth, cellHeight;     // the highlight marker
    bool label;
    int labelWidth;
};

// Indexed by the type clamped to 0..2, so a type outside that range gets the first or last row.
// The rows are fill styles, palette and pen styles, in that order.
const Layout &LayoutOf(long type)
{
    static const Layout layouts[] = {
        {"Fill Styles", 12, 9510, 8145, 4, 30, 620, 416, 9225, 6165, 100, 100, true, 619},
        {"Color Palette", 1, 9510, 6135, 4, 4, 620, 304, 9225, 4410, 10, 10, false, 0},
        {"Pen Styles", 1, 8835, 8145, 4, 30, 574, 416, 8535, 6165, 9, 1, true, 572},
    };
    return layouts[std::clamp<long>(type, 0, 2)];
}

// Palette entry 0 (the background) takes the colour of entry n.
void SetVDBackgroundFromPalette(vd::DrawingView &control, long n)
{
    // The palette's rgb packs red in the low byte, green in the next and blue in the third, so
    // 0x302010 becomes "(16,32,48)".
    vd::Palette &pal = control.doc().palette();
    const quint32 c = pal.rgb(int(n));
    pal.setBackgroundText(QStringLiteral("(%1,%2,%3)").arg(c & 255).arg((c >> 8) & 255).arg((c >> 16) & 255));
}

// Makes a rectangle with its insertion point at (x, y) and size w by h, but does not add it; the
// caller adds it to the drawing or to a block.
std::shared_ptr<vd::RectEnt> NewRect(vd::Document &doc, double x, double y, double w, double h)
{
    auto r = vd::entityCast<vd::RectEnt>(vd::createEntity(vd::EntityKind::Rect, &doc));
    r->setInsertionPoint({x, y});
    r->setWidth(w);
    r->setHeight(h);
    return r;
}

} // namespace

frmDrawingToolOptions::frmDrawingToolOptions(QWidget *parent) : QDialog(parent)
{
    LogLine(QStringLiteral("Load"));
    setFont(DialogFont(9.75));
    m_picDisplay = new QFrame(this);
    m_picDisplay->setObjectName(QStringLiteral("picDisplay"));
    m_picDisplay->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picDisplay->setLineWidth(2);
    m_picDisplay->setAutoFillBackground(true);
    m_display = new vd::DrawingView(m_picDisplay);
    m_display->setObjectName(QStringLiteral("vdproMainDisplay"));
    // Display only: the samples are never selected, moved, panned or zoomed.
    m_display->setDisplayOnly(true);
    m_display->setCursorMode(1);
    m_display->setMouseTracking(true);
    m_lblSelection = new QLabel(this);
    m_lblSelection->setObjectName(QStringLiteral("lblSelection"));
    m_lblSelection->setAttribute(Qt::WA_TranslucentBackground);
    m_lblSelection->hide();
    const char *captions[] = {"OK", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->resize(ButtonWidth, ButtonHeight);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        m_buttons[size_t(i)] = b;
    }
    m_buttons[0]->setDefault(true);

    connect(m_display, &vd::DrawingView::mouseDown, this, &frmDrawingToolOptions::vdproMainDisplay_MouseDown);
    connect(m_display, &vd::DrawingView::mouseMove, this, &frmDrawingToolOptions::vdproMainDisplay_MouseMove);
    connect(m_display, &vd::DrawingView::doubleClick, this, &frmDrawingToolOptions::vdproMainDisplay_DoubleClick);
    // Wheel zooms are cancelled and pans are zeroed, so the framing made by Setup never moves.
    connect(m_display, &vd::DrawingView::wheel, this, [](vd::ViewWheelEvent *e) { e->cancel = true; });
    connect(m_display, &vd::DrawingView::pan, this, [](vd::ViewPanEvent *e) { e->dx = e->dy = 0; });

    const Layout &l = LayoutOf(FillStyles);
    // The dialog starts at the fill-styles size; Setup resizes it for its type.
    MakeFixedDialog(this, TwipsToPixels(l.formWidth) - DialogFrameWidth, TwipsToPixels(l.formHeight) - DialogFrameHeight);
    // Not deleted on close: ShowDrawingToolOptions keeps the dialog on its stack and reads
    // PRV_ReturnIndex after exec returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

frmDrawingToolOptions::~frmDrawingToolOptions()
{
    LogLine(QStringLiteral("Unload"));
    m_marker.reset();
    m_colorSample.reset();
}

void frmDrawingToolOptions::Setup(long setupType, long borderColor, long fillColor, long backColor, long highlightColor,
                                  long selectedIndex)
{
    vd::Document &doc = m_display->doc();
    // Everything from an earlier Setup goes: samples, marker and colour sample. m_current returns
    // to 0 so the first highlight is not mistaken for the current one.
    doc.clear();
    m_marker.reset();
    m_colorSample.reset();
    m_current = 0;

    // 1.
    SetVDdrawColorPalette(*m_display);
    m_setupType = setupType;
    m_backColor = backColor;
    m_highlightColor = highlightColor;
    SetVDBackgroundFromPalette(*m_display, backColor);
    // 2.
    vd::CurrentSettings s = doc.settings();
    // The pen, fill and hatch background colours are palette indices; the frame behind the view
    // takes the background colour's RGB.
    s.penColor = vd::Color::index(int(borderColor));
    s.fillColor = vd::Color::index(int(fillColor));
    s.fillBkColor = vd::Color::index(int(backColor));
    s.penStyle = 0;
    doc.setSettings(s);
    {
        QPalette pal = m_picDisplay->palette();
        pal.setColor(QPalette::Window, QColor(vd::qrgbOf(doc.palette().rgb(int(backColor)))));
        m_picDisplay->setPalette(pal);
    }
    // 3.
    if (setupType < FillStyles || setupType > PenStyles)
        return;
    const Layout &l = LayoutOf(setupType);
    setWindowTitle(QString::fromLatin1(l.caption));
    s.fillMode = l.fillMode;
    doc.setSettings(s);
    MakeFixedDialog(this, TwipsToPixels(l.formWidth) - DialogFrameWidth, TwipsToPixels(l.formHeight) - DialogFrameHeight);
    m_picDisplay->setGeometry(l.left, l.top, l.width, l.height);
    const int inset = m_picDisplay->frameWidth();
    m_display->setGeometry(inset, inset, TwipsToPixels(l.displayWidth), TwipsToPixels(l.displayHeight));
    m_lblSelection->setVisible(l.label);
    if (l.label)
        m_lblSelection->setGeometry(10, 8, l.labelWidth, 21);
    if (setupType == FillStyles)
        DrawFillStyles();
    else if (setupType == ColorPalette)
        DrawColorPalette();
    else
        DrawPenStyles();

    // 4. Frame the samples, laid out downwards from y = 0, with a one-pixel margin.
    vd::DrawingControl &ctl = m_display->control();
    // The zoom to extents is only there to learn the pixel size p; the window zoom then adds a p
    // margin on each side. Samples run down from y = 0, so with extents 900 by 300 and p = 0.5 the
    // window is (-0.5, -300.5) to (900.5, 0.5). Pen styles get a second p below.
    ctl.zoom(QStringLiteral("e"));
    double p = ctl.pixelSize();
    const vd::Box ext = doc.extents();
    const double lower = setupType == PenStyles ? -ext.height() - 2 * p : -ext.height() - p;
    ctl.zoom(QStringLiteral("w"), vd::Pt{-p, lower}, vd::Pt{ext.width() + p, p});

    // 5.
    MakeHighlightMarker(l.cellWidth, l.cellHeight);
    // In palette mode selectedIndex is a colour index; otherwise it is a sample number.
    if (setupType == ColorPalette)
        HighlightColorItem(selectedIndex);
    else
        SetDisplayHighlight(selectedIndex);
    ctl.redraw();
    PlaceButtons();
    CentreOnScreen(this);
}

void frmDrawingToolOptions::DrawFillStyles()
{
    vd::Document &doc = m_display->doc();
    // Table row 0 is not drawn. The samples are rows 1 to last, the same count SampleCount
    // returns.
    const long last = std::min<long>(HatchPatternLastRow, long(HatchPatternTable.size()) - 1);
    double x = 0, y = -100;
    for (long i = 1; i <= last; ++i) {
        auto r = NewRect(doc, x, y, 100, 100);
        r->setUrl(QString::number(i));
        const HatchPatternEntry &row = HatchPatternTable[int(i)];
        // Sample 1 is a plain fill in the background colour. The others are hatches whose scale is
        // the row's sample-slider scale times 250.
        if (i == 1) {
            r->setFillColor(vd::Color::index(int(m_backColor)));
        } else {
            r->setHatchBlock(row.PatternName);
            r->setHatchAngle(0);
            r->setHatchScale(GetHatchScaleFromSlider(row.SampleSlider, row.PatternName) * 250);
        }
        doc.add(r);
        x += 100;
        // Nine 100-unit cells fill a row, and each row sits 100 lower: sample 9 is at x = 800, and
        // sample 10 starts the next row at (0, -200).
        if (x >= 900) {
            x = 0;
            y -= 100;
        }
    }
}

void frmDrawingToolOptions::DrawColorPalette()
{
    vd::Document &doc = m_display->doc();
    // Ten rows of 24 swatches, with row j at y = -10j. Each colour is the row's base plus 10 per
    // column, so row 1 runs 18, 28, ..., 248 and row 10 runs 19, 29, ..., 249.
    static const int bases[] = {18, 16, 14, 12, 10, 11, 13, 15, 17, 19};
    long url = 0;
    for (int j = 1; j <= 10; ++j) {
        for (int k = 0; k < 24; ++k) {
            auto r = NewRect(doc, 10.0 * k, -10.0 * j, 10, 10);
            r->setFillColor(vd::Color::index(bases[j - 1] + 10 * k));
            r->setUrl(QString::number(++url));
            doc.add(r);
        }
    }
    // Eight greys in one row at y = -114, 4 units below the grid; they are numbered 241 to 248
    // after the 240 grid swatches.
    static const int greys[] = {1, 2, 3, 4, 5, 6, 8, 9};
    for (int k = 0; k < 8; ++k) {
        auto r = NewRect(doc, 10.0 * k, -114, 10, 10);
        r->setFillColor(vd::Color::index(greys[k]));
        r->setUrl(QString::number(++url));
        doc.add(r);
    }
    // The caption and the 40 by 10 colour sample (colour 254 until a pick) come after the 248
    // swatches, so SampleEntity never returns them; neither is given a url.
    auto text = vd::entityCast<vd::TextEnt>(vd::createEntity(vd::EntityKind::Text, &doc));
    text->setTextString(QStringLiteral("Selection"));
    text->setHeight(4);
    text->setInsertionPoint({157, -112.5});
    doc.add(text);
    auto sample = NewRect(doc, 181, -114, 40, 10);
    sample->setFillColor(vd::Color::index(254));
    doc.add(sample);
    m_colorSample = sample;
}

void frmDrawingToolOptions::DrawPenStyles()
{
    vd::Document &doc = m_display->doc();
    const long last = std::min<long>(PenStyleRowCount, long(PenStyleTable.size()) - 1);
    // Two columns of 9 by 1 cells: sample 1 at (0, -1), sample 2 at (9, -1), sample 3 at (0, -2).
    auto place = [](long i, double &x, double &y) {
        x = ((i - 1) % 2) * 9.0;
        y = -1.0 - double((i - 1) / 2);
    };
    // All rectangles are added before any line, so entity i - 1 is rectangle i, which MoveMarkerTo
    // needs. Each line carries the same url, so a hit on the line gives the same sample.
    for (long i = 1; i <= last; ++i) {
        double x = 0, y = 0;
        place(i, x, y);
        auto r = NewRect(doc, x, y, 9, 1);
        r->setUrl(QString::number(i));
        doc.add(r);
    }
    for (long i = 1; i <= last; ++i) {
        double x = 0, y = 0;
        place(i, x, y);
        auto line = vd::entityCast<vd::LineEnt>(vd::createEntity(vd::EntityKind::Line, &doc));
        // The line crosses the cell's middle with half a unit clear at each end.
        line->setStartPoint({x + 0.5, y + 0.5});
        line->setEndPoint({x + 8.5, y + 0.5});
        line->setUrl(QString::number(i));
        line->setPenStyle(int(PenStyleTable[int(i)].StyleId));
        line->setPenColor(vd::Color::index(1));
        doc.add(line);
    }
}

void frmDrawingToolOptions::MakeHighlightMarker(double w, double h)
{
    vd::Document &doc = m_display->doc();
    const double p = m_display->control().pixelSize();
    // The block may already exist, so it is cleared and refilled with three outlines: colour 1 one
    // pixel outside the cell, colour 9 on the cell edge, and colour 1 one pixel inside.
    vd::Block *block = doc.blocks().add(MarkerBlock);
    block->clear();
    const struct { double x, y, w, h; int colour; } frames[] = {
        {-p, -p, w + 2 * p, h + 2 * p, 1},
        {0, 0, w, h, 9},
        {p, p, w - 2 * p, h - 2 * p, 1},
    };
    for (const auto &f : frames) {
        auto r = NewRect(doc, f.x, f.y, f.w, f.h);
        r->setLayerName(QStringLiteral("0"));
        r->setFillMode(0);
        r->setPenStyle(0);
        r->setPenColor(vd::Color::index(f.colour));
        block->add(r);
    }
    doc.layers().add(MarkerLayer)->setLocked(true);
    auto insert = vd::entityCast<vd::InsertEnt>(vd::createEntity(vd::EntityKind::Insert, &doc));
    insert->setLayerName(MarkerLayer);
    insert->setBlockName(MarkerBlock);
    insert->setInsertionPoint({0, 0});
    insert->setHighLight(2);
    // Added after every sample, so the samples keep entity indices 0 onward.
    doc.add(insert);
    m_marker = insert;
}

vd::EntityPtr frmDrawingToolOptions::SampleEntity(long index) const
{
    const vd::Document &doc = m_display->doc();
    // Sample i is entity i - 1 because the samples are added first; an index out of range or past
    // the drawing's end gives null.
    if (index < 1 || index > SampleCount() || index > doc.count())
        return nullptr;
    return doc.entityAt(int(index - 1));
}

long frmDrawingToolOptions::SampleCount() const
{
    switch (m_setupType) {
    case FillStyles: return std::min<long>(HatchPatternLastRow, long(HatchPatternTable.size()) - 1);
    // The 240 grid swatches plus the 8 greys.
    case ColorPalette: return PaletteSwatches;
    case PenStyles: return std::min<long>(PenStyleRowCount, long(PenStyleTable.size()) - 1);
    default: return 0;
    }
}

QString frmDrawingToolOptions::SampleName(long index) const
{
    if (index < 1 || index > SampleCount())
        return QString();
    if (m_setupType == FillStyles)
        return HatchPatternTable[int(index)].DisplayName;
    if (m_setupType == PenStyles)
        return PenStyleTable[int(index)].Name;
    return QString();
}

void frmDrawingToolOptions::Redraw(const vd::EntityPtr &e)
{
    // Invalidates the entity's area so the view repaints it; a null entity does nothing.
    if (e)
        m_display->control().invalidate(*e);
}

void frmDrawingToolOptions::MoveMarkerTo(const vd::EntityPtr &sample)
{
    auto marker = vd::entityCast<vd::InsertEnt>(m_marker);
    auto rect = vd::entityCast<vd::RectEnt>(sample);
    // The marker must be an insert and the sample a rectangle; otherwise nothing moves.
    if (!marker || !rect)
        return;
    // Invalidated before and after the move, so both the old place and the new place repaint.
    Redraw(marker);
    marker->setInsertionPoint(rect->insertionPoint());
    marker->setHighLight(0);
    Redraw(marker);
}

void frmDrawingToolOptions::SetDisplayHighlight(long index)
{
    // Fill and pen styles only; a zero or negative index, or the one already highlighted, changes
    // nothing.
    if (m_setupType != FillStyles && m_setupType != PenStyles)
        return;
    if (index <= 0 || index == m_current)
        return;
    const vd::EntityPtr sample = SampleEntity(index);
    if (!sample)
        return;
    // 1.
    m_lblSelection->setText(QStringLiteral("Selection: ") + SampleName(index));
    // 2.
    MoveMarkerTo(sample);
    // 3. and 4.
    auto paint = [this](const vd::EntityPtr &e, long sampleNumber, long colour) {
        if (!e)
            return;
        const vd::Color c = vd::Color::index(int(colour));
        // Hatched samples show the highlight in their hatch background colour. Sample 1, a plain
        // fill, and the pen-style cells change their fill colour instead.
        if (m_setupType == FillStyles && sampleNumber != 1)
            e->setFillBkColor(c);
        else
            e->setFillColor(c);
        Redraw(e);
    };
    paint(sample, index, m_highlightColor);
    // The previously highlighted sample returns to the background colour.
    if (m_current > 0)
        paint(SampleEntity(m_current), m_current, m_backColor);
    m_current = index;
}

void frmDrawingToolOptions::HighlightColorItem(long colour)
{
    // Palette mode only; here m_current is a colour index, not a sample number.
    if (m_setupType != ColorPalette)
        return;
    if (colour <= 0 || colour == m_current)
        return;
    if (m_colorSample) {
        m_colorSample->setFillColor(vd::Color::index(int(colour)));
        Redraw(m_colorSample);
    }
    const vd::Document &doc = m_display->doc();
    vd::EntityPtr swatch;
    // Searches the first 248 entities (the swatches) for the first with that fill colour. A colour
    // not in the grid, such as 7, leaves the marker on the first swatch while the colour sample
    // still shows 7.
    const int n = std::min(PaletteSwatches, doc.count());
    for (int i = 0; i < n && !swatch; ++i) {
        const vd::EntityPtr e = doc.entityAt(i);
        if (e->fillColor() == vd::Color::index(int(colour)))
            swatch = e;
    }
    if (!swatch && n > 0)
        swatch = doc.entityAt(0);
    // Moving the marker repaints the swatch it leaves.
    MoveMarkerTo(swatch);
    m_current = colour;
}

long frmDrawingToolOptions::HitTestDisplayItem(double x, double y) const
{
    // Exactly at the point: the samples touch, and a pick radius would reach the neighbour.
    const vd::EntityPtr e = m_display->control().entityAtPoint({x, y}, 0);
    if (!e)
        return 0;
    bool ok = false;
    // The sample number is the url; no hit, or a url that is not a number, gives 0.
    const long n = e->url().trimmed().toLong(&ok);
    return ok ? n : 0;
}

void frmDrawingToolOptions::vdproMainDisplay_MouseDown(const vd::ViewMouseEvent &e)
{
    LogLine(QStringLiteral("Main Display Mouse Down: "));
    LogLine(QStringLiteral("  - %1, %2,%3").arg(e.button).arg(e.x).arg(e.y));
    // Marked as missed until a left-button press lands on a sample; the double-click handler
    // accepts only after such a hit.
    m_pressMissed = true;
    const long s = HitTestDisplayItem(e.rawX, e.rawY);
    if (e.button != 1 || s <= 0)
        return;
    m_pressMissed = false;
    if (m_setupType == ColorPalette) {
        const vd::EntityPtr swatch = SampleEntity(s);
        if (!swatch)
            return;
        // The palette returns the swatch's colour index, not its number: a click on swatch 2
        // returns 28.
        PRV_ReturnIndex = swatch->fillColor().colorIndex();
        HighlightColorItem(PRV_ReturnIndex);
    } else {
        PRV_ReturnIndex = s;
        SetDisplayHighlight(s);
    }
    LogLine(QStringLiteral("  - Return index: ") + QString::number(PRV_ReturnIndex));
}

void frmDrawingToolOptions::vdproMainDisplay_MouseMove(const vd::ViewMouseEvent &e)
{
    if (e.button == 0) {
        // With no button held, the tooltip follows the sample under the cursor; names exist only
        // for fill and pen styles. The tooltip is set and shown only when the name changes.
        const QString name = m_setupType == ColorPalette ? QString() : SampleName(HitTestDisplayItem(e.rawX, e.rawY));
        if (name != m_display->toolTip()) {
            m_display->setToolTip(name);
            if (name.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(m_display->mapToGlobal(e.pixel.toPoint()), name, m_display);
        }
    } else if (e.button & 1) {
        // Dragging across the samples moves the pick.
        m_display->setToolTip(QString());
        QToolTip::hideText();
        // A move with the left button held is handled as a fresh left press at the cursor.
        vd::ViewMouseEvent press = e;
        press.button = 1;
        vdproMainDisplay_MouseDown(press);
    }
}

void frmDrawingToolOptions::vdproMainDisplay_DoubleClick(const vd::ViewMouseEvent &)
{
    LogLine(QStringLiteral("Main Display Double-Click"));
    // A double-click accepts with the index its first press chose.
    if (!m_pressMissed)
        Command1_Click(0);
}

void frmDrawingToolOptions::Command1_Click(int index)
{
    LogLine(QStringLiteral("Form Drawing Tool Options: Command1 Click"));
    // Cancel sets -1; OK accepts and leaves PRV_ReturnIndex as the last pick set it.
    if (index == 1) {
        PRV_ReturnIndex = -1;
        QDialog::reject();
    } else {
        QDialog::accept();
    }
}

void frmDrawingToolOptions::reject()
{
    // Escape and the close box come here too, so they also return -1.
    PRV_ReturnIndex = -1;
    QDialog::reject();
}

void frmDrawingToolOptions::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceButtons();
}

void frmDrawingToolOptions::PlaceButtons()
{
    // The two buttons are centred as a pair, ButtonGap apart and ButtonBottomGap above the bottom
    // edge; resizeEvent repeats this placement.
    const int left = (width() - (2 * ButtonWidth + ButtonGap)) / 2;
    const int top = height() - ButtonHeight - ButtonBottomGap;
    m_buttons[0]->move(left, top);
    m_buttons[1]->move(left + ButtonWidth + ButtonGap, top);
}

long ShowDrawingToolOptions(long setupType, long selectedIndex, QWidget *parent)
{
    struct Colours { long border, fill, back, highlight; };
    // Border, fill, background and highlight colour indices for each type, indexed by the type
    // clamped to 0..2. The palette's highlight goes unused, as HighlightColorItem paints no
    // highlight colour.
    static const Colours colours[] = {{5, 1, 255, 132}, {1, 255, 254, 0}, {5, 255, 255, 132}};
    const Colours &c = colours[std::clamp<long>(setupType, 0, 2)];
    // Owned by the window it opens over, so it stays off the task bar.
    frmDrawingToolOptions dlg(parent ? parent : QApplication::activeWindow());
    dlg.Setup(setupType, c.border, c.fill, c.back, c.highlight, selectedIndex);
    dlg.exec();
    // The pick: a sample number, a colour index in palette mode, or -1 on cancel.
    return dlg.PRV_ReturnIndex;
}
