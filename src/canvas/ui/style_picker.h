#pragma once
#include <QDialog>
#include <QString>

#include <array>
#include <memory>

#include "platform/vd/vd_entity.h"

class QFrame;
class QLabel;
class QPushButton;

namespace vd {
class DrawingView;
struct ViewMouseEvent;
} // namespace vd

// The style picker: one item picked from a grid of drawn samples, a fill style (rows of
// HatchPatternTable), a colour (palette indexes of the drawing control) or a pen style
// (rows of PenStyleTable). A click picks the sample under the cursor and moves the
// highlight frame to it; a double click or OK accepts; Cancel or the close box refuses.
//
// Samples are rectangles of the display drawing whose URL is their sample number, made in
// sample order, so sample i is entity i - 1: fill styles 1 to 54 (9 a line), colours 1 to
// 240 (10 lines of 24) and 241 to 248 (colours 1 to 6, 8, 9), pen styles 1 to 25 (2 a line).
class frmDrawingToolOptions : public QDialog
{
    Q_OBJECT
public:
    // Setup types.
    static constexpr long FillStyles = 0;
    static constexpr long ColorPalette = 1;
    static constexpr long PenStyles = 2;

    explicit frmDrawingToolOptions(QWidget *parent = nullptr);
    ~frmDrawingToolOptions() override;

    // Colours are palette indexes of the display drawing; the selected index is a table row
    // (fill and pen styles) or a colour index (palette).
    void Setup(long setupType, long borderColor, long fillColor, long backColor, long highlightColor, long selectedIndex);
    // Highlights fill or pen style sample `index`.
    void SetDisplayHighlight(long index);
    // Highlights the palette swatch showing `colour` and shows it in the colour sample.
    void HighlightColorItem(long colour);
    // The sample number at a point of the display drawing, 0 when none.
    long HitTestDisplayItem(double x, double y) const;

    // Above 0 the choice (a table row, or a palette index); -1 cancelled; 0 OK without a pick.
    long PRV_ReturnIndex = 0;

    QPushButton *Command1(int index) const { return m_buttons[size_t(index == 0 ? 0 : 1)]; }
    QFrame *picDisplay() const { return m_picDisplay; }
    vd::DrawingView *vdproMainDisplay() const { return m_display; }
    QLabel *lblSelection() const { return m_lblSelection; }
    long SetupType() const { return m_setupType; }
    // The sample number (fill and pen styles) or colour index (palette) highlighted; 0 none.
    long CurrentHighlight() const { return m_current; }
    vd::EntityPtr HighlightMarker() const { return m_marker; }
    vd::EntityPtr ColorSample() const { return m_colorSample; }

    // Events of the display and the buttons.
    void vdproMainDisplay_MouseDown(const vd::ViewMouseEvent &e);
    void vdproMainDisplay_MouseMove(const vd::ViewMouseEvent &e);
    void vdproMainDisplay_DoubleClick(const vd::ViewMouseEvent &e);
    void Command1_Click(int index);

public Q_SLOTS:
    // The close box and Escape refuse, as Cancel does.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void DrawFillStyles();
    void DrawColorPalette();
    void DrawPenStyles();
    void MakeHighlightMarker(double cellWidth, double cellHeight);
    void MoveMarkerTo(const vd::EntityPtr &sample);
    void Redraw(const vd::EntityPtr &e);
    vd::EntityPtr SampleEntity(long index) const;
    long SampleCount() const;
    QString SampleName(long index) const;
    void PlaceButtons();

    std::array<QPushButton *, 2> m_buttons{};
    QFrame *m_picDisplay = nullptr;
    vd::DrawingView *m_display = nullptr;
    QLabel *m_lblSelection = nullptr;

    long m_setupType = -1;
    long m_backColor = 0;
    long m_highlightColor = 0;
    long m_current = 0;
    vd::EntityPtr m_marker;
    vd::EntityPtr m_colorSample;
    bool m_pressMissed = true;
};

// Opens the picker modally with the colours its callers use for the setup type (fill
// styles: border 5, fill 1, back 255, highlight 132; palette: 1, 255, 254, 0; pen styles:
// 5, 255, 255, 132) and the current row or colour highlighted. Returns PRV_ReturnIndex: the
// choice when above 0, else nothing was chosen (0 OK without a pick, -1 cancelled).
long ShowDrawingToolOptions(long setupType, long selectedIndex, QWidget *parent = nullptr);
