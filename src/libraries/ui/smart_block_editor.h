#pragma once
#include <QDialog>
#include <QRect>
#include <QString>

#include <array>
#include <functional>

#include "libraries/model/smart_block_places.h"
#include "platform/error_info.h"

class QAction;
class QPushButton;
class QToolBar;

namespace vd {
class Document;
class DrawingView;
class RectEnt;
} // namespace vd

// What the editor needs of windows it cannot reach from here. Defaults suit a program
// without them (tests): nothing is chosen.
struct SmartBlockEditorHookTable
{
    // The file browser for "Save Modified Smart Block File": folder and name in and out
    // (asks before overwriting); false when cancelled.
    std::function<bool(QString &folder, QString &fileName)> ChooseSaveFile;
    // Shows the prepared editor modally (tests drive it instead).
    std::function<void(class frmBuildingBlockItemEditor &editor)> RunEditor;

    SmartBlockEditorHookTable();
};
extern SmartBlockEditorHookTable SmartBlockEditorHooks;
void ResetSmartBlockEditorHooks();

// "Smart Block Editor": fills in one smart block of a drawing in a drawing of its own
// (text boxes, symbol places, picture places) and hands back a new block (Ok), writes a new
// smart block file (Save as...) or leaves the block (Cancel). Call Setup, exec(), read the
// PRV_ results; after Ok point the insert at PRV_RetBlockName.
class frmBuildingBlockItemEditor : public QDialog
{
    Q_OBJECT
public:
    explicit frmBuildingBlockItemEditor(QWidget *parent = nullptr);
    ~frmBuildingBlockItemEditor() override;

    void Setup(vd::Document &vd_pro, const QString &block_name, const QString &block_desc);

    long PRV_Cancel = -1;
    QString PRV_RetBlockName;
    QString PRV_RetNewSavePath;

    // Folders the editor uses (the program's unless a test sets others).
    QString LibrariesFolder;
    QString TempFolder;

    QToolBar *ctToolBar1() const { return m_toolbar; }
    QAction *ToolButton(int index) const { return m_buttons[size_t(index)]; }
    QPushButton *Command1(int index) const { return m_commands[size_t(index)]; }
    vd::DrawingView *vdPro1() const { return m_view; }
    vd::Document &EditorDrawing();
    QString Description() const { return m_description; }

    const SmartBlockCurrentPlace &CurrentPlace() const { return m_place; }
    std::shared_ptr<vd::RectEnt> HighlightFrame() const { return m_frame; }
    long HighlightColour() const { return m_highlightColour; }
    long TabPosition() const { return m_tabPosition; }
    long LastSymbolType() const { return m_lastSymbolType; }
    double ExtentsViewHeight() const { return m_extentsHeight; }

    // Handlers (also called by tests).
    void vdPro1_MouseDown(double x, double y);
    void PickEntity(const vd::EntityPtr &hit);
    void vdPro1_DblClick();
    void MoveTabStop(long direction);
    bool HandleKey(int key, bool shift);
    void ToolButton_Click(int index);
    void Command1_Click(int index);
    ErrorInfo SaveModifiedSmartBlock(bool showMessages);
    void SetToolbarEnabling();
    // The editor's key hook and the main window's off while a dialog or browser is open.
    void SetKeyboardHooks(bool on);
    bool KeyboardHooksOn() const { return m_hooksOn; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadSettings();
    void SaveSettings();
    void LayoutControls();
    void ClearPlace();
    void DrawHighlightFrame(const vd::EntityPtr &around, long colour, double widthPixels);
    void RedrawCurrentHighlight();
    void MakeHighlightFrame();
    void ZoomExtents();
    void SetHooks(bool on);
    vd::EntityPtr CurrentBoundary() const;

    QToolBar *m_toolbar = nullptr;
    std::array<QAction *, 11> m_buttons{};
    std::array<QPushButton *, 3> m_commands{};
    QWidget *m_picture = nullptr;
    vd::DrawingView *m_view = nullptr;

    vd::Document *m_calling = nullptr;
    QString m_blockName;
    QString m_description;
    SmartBlockCurrentPlace m_place;
    vd::EntityPtr m_boundary;
    std::shared_ptr<vd::RectEnt> m_frame;
    long m_highlightColour = 152;
    long m_tabPosition = 0;
    double m_prevX = 0, m_prevY = 0, m_prevHeight = 0;
    double m_extentsHeight = 0;
    long m_lastSymbolType = 0;
    SmartBlockPlaceMemory m_memory;
    bool m_hooksOn = true;
    bool m_mainHookWasSuspended = false;
    bool m_closing = false;
    bool m_settingsSaved = false;
    bool m_maximized = false;
};

// The properties window's smart block button and the double click on a smart block: the
// editor on the first object of the working selection, the insert pointed at the new block
// after Ok.
void EditSelectedSmartBlock();
// Puts the editor behind the canvas's double click (CanvasServices.OpenSmartBlockEditorLater)
// and the places' windows (symbol chooser, message box, keyboard hooks). The file browsers
// are put in place by InstallSmartBlockEditor (smart_block_editor_install.h).
void InstallSmartBlockEditorServices();
