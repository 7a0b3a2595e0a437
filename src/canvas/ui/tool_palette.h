#pragma once
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A temporary palette of the drawing tools in the library strip, until the strip's own
// drawing-tools entries come: a button per tool (line to box, walls and wires), the angle snap of the tools
// that snap, the text of new text boxes, and the read-outs the properties window will show
// (angle, sizes, dimension text).
class DrawingToolPalette : public QWidget
{
    Q_OBJECT
public:
    explicit DrawingToolPalette(QWidget *parent = nullptr);

    // Starts the tool of a button (its tool number and mode).
    void StartTool(long tool, long mode);
    // The mode chosen for the tools that snap to angles (1 free, 2 to 6).
    long AngleMode() const;
    QString TextInput() const;
    // Shows DrawingToolReadouts and checks the active tool's button.
    void UpdateReadouts();
    void UpdateActiveTool();

    // The scale-ratio calculator: "Stop" while it runs; its ratio read-out.
    void SetCalculatorCaption(bool running);
    void SetCalculatorText(const QString &text);

    QButtonGroup *ToolButtons() const { return m_buttons; }

private:
    QButtonGroup *m_buttons = nullptr;
    QComboBox *m_mode = nullptr;
    QPushButton *m_calculator = nullptr;
    QLabel *m_calculatorText = nullptr;
    QLineEdit *m_text = nullptr;
    QLabel *m_angle = nullptr;
    QLabel *m_size[3] = {};
    QLabel *m_path = nullptr;
    long m_lastTool = 0;
};

// Puts the palette into the main window's library strip (once).
DrawingToolPalette *InstallDrawingToolPalette();
DrawingToolPalette *ToolPalette();
