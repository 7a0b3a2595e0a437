#pragma once
#include <optional>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vd/vd_entity.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class QToolButton;
class frmPDFPageSelect;

namespace vd {
class DrawingView;
class Document;
struct ViewMouseEvent;
struct ViewWheelEvent;
} // namespace vd

// What the editor asks of the desktop; tests replace these.
struct BackgroundEditorHooks
{
    // The file browser ("Load Image File") with the picture and PDF types: the chosen path
    // or "" when cancelled; filter in and out is the remembered type.
    std::function<QString(const QString &currentFile, const QString &folder, QString &filter)> PickImageFile;
    // Shows the PDF page picker modally.
    std::function<void(frmPDFPageSelect &picker)> ShowPdfPicker;
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;

    BackgroundEditorHooks();
};
extern BackgroundEditorHooks BackgroundEditorServices;
void ResetBackgroundEditorServices();

// The background image editor: a copy of one floor-plan page with its image, in which the
// user places the picture (move, size, turn) and picks the DPI of the saved clip. Settings:
// section "Background Image Editor".
class frmBackgroundImageEditor : public QDialog
{
    Q_OBJECT

public:
    explicit frmBackgroundImageEditor(QWidget *parent = nullptr);
    ~frmBackgroundImageEditor() override;

    void Setup(long pageNumber);

    // ---- results
    bool PRV_Cancel = false;
    long PRV_RetError = 0;
    QString PRV_RetClippedImagePath;
    double PRV_RetClippedImageX = 0, PRV_RetClippedImageY = 0, PRV_RetClippedImageWidth = 0;
    QString PRV_RetSourceImagePath;
    double PRV_RetSourceImageX = 0, PRV_RetSourceImageY = 0, PRV_RetSourceImageWidth = 0;
    double PRV_RetSourceImageRotation = 0;
    long PRV_RetSourceImagePDFPageNumber = 0;
    long PRV_RetSourceImageDPI = 0;

    // ---- window parts the tools use
    std::shared_ptr<vd::ImageEnt> Image() const;
    void SetControls();
    void SetOKButton();
    void SetAngleLabel(const vd::EntityPtr &image);
    void SetPositionLabel(const vd::EntityPtr &image);
    void SetSizeLabel(const vd::EntityPtr &image);
    void ShowProgressLabel(bool show, const QString &text = QString(), int width = 0, int height = 0);
    void SetDPIControl(long dpi);
    void SetViewCheckboxes();
    // 1 in, 2 out, 3 extents, 4 previous.
    void ZoomView(int mode, bool remember, bool repeat);

    // ---- buttons
    void BrowseClick();
    void ClearClick();
    void Command1_Click(int index);
    // Undo inside the editor: each user action (a press with its repeats, a drag, a load,
    // a removal) is one step; Cancel still drops them all.
    void UndoClick();
    bool CanUndo() const { return !m_undo.empty(); }

    // ---- placement tools
    // 1 left, 2 right, 3 up, 4 down by the step.
    void NudgeImage(int direction, double step);
    // Align buttons 1 to 5.
    void AlignImage(int button);
    // Size buttons 1, 2, 4, 5.
    void SizeButton(int button);
    // Mode 1 width, 2 height, 3 both keeping the aspect ratio.
    void StepImageSize(int mode, double step);
    // Typed width (true) or height; the other side keeps the aspect ratio.
    void SetCustomSize(bool width);
    // Rotate buttons 1 to 6 (one step in the toolbar's direction) and 8 (direction).
    void RotateButton(int button);
    void SetRotateButtonImages(bool clockwise);
    bool RotateClockwise() const { return m_clockwise; }
    // rotationType -1: to the next multiple of degrees; otherwise to degrees itself.
    void RotateImageProcedure(const vd::EntityPtr &image, double degrees, long rotationType);
    void SetDegreesClick();
    // What the angle box does with a typed angle: turns the image to it (SetValueBoxRule).
    std::optional<QString> TakeTypedAngle();

    // ---- the drawing's mouse
    void DrawingMouseDown(const vd::ViewMouseEvent &e);
    void DrawingMouseMove(const vd::ViewMouseEvent &e);
    void DrawingMouseUp(const vd::ViewMouseEvent &e);
    void DrawingWheel(vd::ViewWheelEvent *e);

    // ---- parts, for tests
    vd::DrawingView *VDPro1() const { return m_view; }
    vd::Document &Drawing() const;
    long PageNumber() const { return m_page; }
    bool ImageIncluded() const { return m_imageIncluded; }
    QLabel *lblFileName() const { return m_fileName; }
    QLabel *lblAngle() const { return m_angle; }
    QLabel *lblPositionLeft() const { return m_left; }
    QLabel *lblPositionTop() const { return m_top; }
    QLabel *lblSizeWidth() const { return m_width; }
    QLabel *lblSizeHeight() const { return m_height; }
    QPushButton *ctcmdBackgroundImageBrowse() const { return m_browse; }
    QPushButton *ctcmdBackgroundImageClear() const { return m_clear; }
    QPushButton *ctcmdBackgroundImageSetWidth() const { return m_setWidth; }
    QPushButton *ctcmdBackgroundImageSetHeight() const { return m_setHeight; }
    QPushButton *ctcmdBackgroundImageRotateSetDegrees() const { return m_setDegrees; }
    QLineEdit *cteditBackgroundImageRotate() const { return m_angleEdit; }
    QPushButton *Command1(int i) const { return m_buttons[size_t(i)]; }
    QRadioButton *ctoptBackgroundImageDPI(int i) const { return m_dpi[size_t(i)]; }
    QCheckBox *ctchkBackgroundImageLayers(int i) const { return m_layers[size_t(i)]; }
    QWidget *PositionToolbar() const { return m_positionBar; }
    QToolButton *ZoomButton(int i) const { return m_zoom[size_t(i - 1)]; }
    QToolButton *UndoButton() const { return m_undoButton; }
    QScrollArea *PropertiesPanel() const { return m_panelScroll; }
    // Toolbar button of the position (1 to 4), size (1, 2, 4, 5) or rotate (1 to 6) bar.
    QToolButton *PositionButton(int i) const { return m_positionButtons[size_t(i - 1)]; }
    QToolButton *SizeToolButton(int i) const;
    QToolButton *RotateToolButton(int i) const { return m_rotateButtons[size_t(i - 1)]; }
    QLabel *ProgressLabel() const { return m_progress; }

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void reject() override;

private:
    void BuildWindow();
    QWidget *BuildPanel();
    void SaveAppConfigInfo();
    double PixelSize() const;
    void Redraw();
    void SetLayerShown(int index, bool shown);
    // The image as it is now (nullptr for none) becomes an undo step.
    void PushUndo();
    void PushUndo(vd::EntityPtr snapshot);
    void UpdateUndoButton();
    // A button that runs its action at once on a press, again after the first wait, then
    // after every repeat wait while it stays down.
    void MakeRepeating(QToolButton *button, std::function<void()> action, std::function<int()> firstMs,
                       std::function<int()> repeatMs);

    long m_page = 0;
    long m_column = 0, m_row = 0;
    bool m_imageIncluded = false;
    bool m_activated = false;
    bool m_setupDone = false;
    bool m_clockwise = false;
    // The previous view for "Zoom Previous": size, centre x, centre y; size 0 for none.
    std::array<double, 3> m_editorView{0, 0, 0};

    // Mouse drags.
    enum class Drag { None, Move, Rotate, Resize };
    Drag m_drag = Drag::None;
    vd::Pt m_dragStart, m_dragPrevious;
    int m_dragGrip = -1;
    int m_moveConstraint = 0; // 0 free, 1 horizontal, 2 vertical, -1 to be decided
    double m_rotateAngle = 0;
    vd::Pt m_rotateCentre;
    vd::EntityPtr m_resizeOriginal;
    vd::EntityPtr m_dragSnapshot;
    bool m_dragHadImage = false;
    std::vector<vd::EntityPtr> m_undo; // nullptr: there was no image

    vd::DrawingView *m_view = nullptr;
    QScrollArea *m_panelScroll = nullptr;
    QLabel *m_fileName = nullptr, *m_left = nullptr, *m_top = nullptr, *m_width = nullptr, *m_height = nullptr;
    QLabel *m_angle = nullptr, *m_progress = nullptr;
    QPushButton *m_browse = nullptr, *m_clear = nullptr, *m_setWidth = nullptr, *m_setHeight = nullptr;
    QPushButton *m_setDegrees = nullptr;
    QLineEdit *m_angleEdit = nullptr;
    QWidget *m_positionBar = nullptr, *m_alignBar = nullptr, *m_sizeBar = nullptr, *m_rotateBar = nullptr;
    std::array<QToolButton *, 6> m_rotateButtons{};
    std::array<QToolButton *, 4> m_zoom{};
    std::array<QToolButton *, 4> m_positionButtons{};
    std::array<QToolButton *, 4> m_sizeButtons{};
    QToolButton *m_undoButton = nullptr;
    std::array<QRadioButton *, 5> m_dpi{};
    std::array<QCheckBox *, 6> m_layers{};
    std::array<QPushButton *, 2> m_buttons{};
    int m_zoomButton = 0;
};
