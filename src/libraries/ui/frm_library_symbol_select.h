#pragma once
#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "libraries/model/symbol_records.h"
#include "platform/error_info.h"

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vd {
class DrawingView;
}

// One library of the floor-plan symbol libraries as the chooser lists it.
struct SymbolSelectionLibrary
{
    long MainCategory = 0;
    long SubCategory = 0;
    long ItemType = 0;
    QString TypeName; // of its first record, trimmed
    QString Key;      // "main,sub,item type"
};
// The floor-plan libraries ("*.dat") of a folder in the listing's order: main category 1,
// sub-category above 0, item type up to 9999; unreadable files are left out. A folder
// that cannot be listed gives its error.
ErrorInfo ListSymbolSelectionLibraries(const QString &folder, std::vector<SymbolSelectionLibrary> &libraries);

// "Library Symbol Selection": a tree of the floor-plan libraries by sub-category, a strip
// of the chosen library's icons (five at a time), and the chosen symbol with a preview.
// Call Setup, exec(), then read the PRV_ results.
class frmLibrarySymbolSelection : public QDialog
{
    Q_OBJECT
public:
    explicit frmLibrarySymbolSelection(QWidget *parent = nullptr);
    ~frmLibrarySymbolSelection() override;

    void Setup(long ini_subcat, const QString &ini_subcatdesc);

    long PRV_IniSubCat = 0;
    QString PRV_IniSubCatDesc;
    long PRV_MainCat = 0;
    long PRV_SubCat = 0;
    long PRV_ItemType = 0;
    QString PRV_SymbolName;
    QString PRV_SymbolType;
    QString PRV_SymbolCategory;
    long PRV_LibraryIndex = 0;
    QString PRV_LibraryPath;
    bool PRV_Cancelled = false;

    // Where the libraries are (the program's libraries folder unless a test sets another).
    QString LibrariesFolder;
    // The window under the pointer for the strip's leave timer.
    std::function<QWidget *()> WindowUnderMouse;

    QTreeWidget *TreeView1() const { return m_tree; }
    QLabel *Label1() const { return m_populating; }
    QWidget *picSubLibrary() const { return m_stripPanel; }
    vd::DrawingView *VDSubLibrary() const { return m_strip; }
    vd::DrawingView *VDPro1() const { return m_preview; }
    QToolButton *cmdSubLibScroll(int index) const { return m_scroll[size_t(index & 1)]; }
    QLabel *lblTotalSymbols() const { return m_total; }
    QLabel *lblSymbolName(int index) const { return m_values[size_t(index)]; }
    QLabel *Label2(int index) const { return m_captions[size_t(index)]; }
    QPushButton *Command1(int index) const { return index == 0 ? m_ok : m_cancel; }
    QTimer *timerSubLib() const { return m_leaveTimer; }
    QTimer *timerAutoShutDown() const { return m_shutDownTimer; }

    // Strip state.
    long SymbolCount() const { return m_count; }
    long HighlightedCell() const { return m_highlighted; }
    long HoveredCell() const { return m_hovered; }
    const SymbolInfo &ChosenSymbol() const { return m_chosen; }

    // Handlers (also called by tests).
    ErrorInfo FillTree();
    void SelectInitialLibrary();
    void TreeView1_NodeClick(QTreeWidgetItem *item);
    ErrorInfo OpenStrip(const QString &libraryName);
    void VDSubLibrary_MouseMove(double x, double y);
    void VDSubLibrary_MouseDown();
    void VDSubLibrary_DblClick();
    void cmdSubLibScroll_Click(int index);
    void timerSubLib_Timer();
    void timerAutoShutDown_Timer();
    void Command1_Click(int index);

    static constexpr double StripCellSize = 10.0;
    static constexpr int StripCellPixels = 60;
    static constexpr int StripVisibleCells = 5;
    static constexpr int ScrollButtonHeight = 14;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayoutControls();
    void ClearHover();

    QLabel *m_captions[5] = {};
    QWidget *m_treePanel = nullptr;
    QTreeWidget *m_tree = nullptr;
    QLabel *m_populating = nullptr;
    QWidget *m_stripPanel = nullptr;
    vd::DrawingView *m_strip = nullptr;
    std::array<QToolButton *, 2> m_scroll{};
    QLabel *m_total = nullptr;
    std::array<QLabel *, 3> m_values{};
    QWidget *m_previewPanel = nullptr;
    vd::DrawingView *m_preview = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QTimer *m_leaveTimer = nullptr;
    QTimer *m_shutDownTimer = nullptr;

    QString m_libraryName;
    long m_count = 0;
    qint32 m_iconFileSize = 0, m_cacheFileSize = 0;
    long m_highlighted = 0, m_hovered = 0, m_hoveredCopy = 0;
    long m_visibleCells = 0;
    bool m_havePoint = false;
    double m_lastX = 0, m_lastY = 0;
    SymbolInfo m_chosen;
    bool m_filled = false;
    bool m_closing = false;
};
