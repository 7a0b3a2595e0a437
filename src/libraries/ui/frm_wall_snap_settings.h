#pragma once
#include <optional>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "libraries/model/symbol_records.h"
#include "plan/model/wall_snap_table.h"
#include "platform/vd/vd_document.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vd {
class DrawingView;
class InsertEnt;
class RectEnt;
} // namespace vd

// One symbol kind offered by the window: the library it comes from, its record number in
// that library (from 1) and the record.
struct WallSnapSymbolEntry
{
    QString Library;
    long RecordNumber = 0;
    SymbolInfo Record;
};

// Every symbol record of the floor-plan sub-libraries ("*.dat" of the folder whose name gives
// main category 1, a sub-category and an item type above 0), in folder order then file
// order. Element 0 is left empty. A file that cannot be read is skipped whole.
std::vector<WallSnapSymbolEntry> CollectWallSnapSymbols(const QString &librariesFolder);
// Index of the first entry with the sub-category, item type and sub item type (the main
// category is not compared); 0 when none.
long SymbolExists(const std::vector<WallSnapSymbolEntry> &symbols, long subCategory, long itemType, long subItemType);

// The shown settings as the window saves them for a symbol of the item type: placement kind
// 2 for item types 2 and 3 (doors, windows), else 1; distances typed as measurements, cut to
// 0..24 inches in single precision; centred in the wall gives -999; the rotation field in
// degrees is the low-side rotation, the high side is half a turn from it.
ObjectWallSnapRecord BuildWallSnapRecord(long itemType, bool rotateEnabled, bool snapEnabled, const QString &detection,
                                         bool setDistance, const QString &placement, const QString &rotationDegrees);
// A typed measurement in inches, single precision; 0 when the text is none.
double WallSnapFieldInches(const QString &text);

// "Object To Wall Snap/Rotation Settings": for every kind of floor-plan symbol of the
// libraries, how it turns to and snaps to a wall, with a sample of the symbol beside a
// piece of wall. Leaving a symbol or "Close" writes its settings to "owsi.dat" and the
// WallSnapTable; the close box discards the shown edit.
class frmObjectSnapInfoSetup : public QDialog
{
    Q_OBJECT
public:
    explicit frmObjectSnapInfoSetup(QWidget *parent = nullptr);
    ~frmObjectSnapInfoSetup() override;

    void Setup();

    // Fills the symbol list and the tree now (the timer does it 150 ms after showing).
    void FillSymbolTree();

    // The program's message box (tests replace it).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;

    // ---- controls (names as the window knows them)
    QTreeWidget *TreeView1() const { return m_tree; }
    QLabel *Label1(int i) const { return m_labels[i]; }
    QCheckBox *ctCheck1(int i) const { return m_checks[i]; }
    QRadioButton *ctOption1(int i) const { return m_options[i]; }
    QLineEdit *Text1(int i) const { return m_texts[i]; }
    QToolButton *cttbRotate(int index) const { return m_rotate[index - 1]; }
    QPushButton *Command1() const { return m_close; }
    vd::DrawingView *VDPro1() const { return m_sample; }
    QTimer *Timer1() const { return m_timer; }

    const std::vector<WallSnapSymbolEntry> &SymbolList() const { return m_symbols; }
    double SampleWallWidth() const { return m_wallWidth; }
    bool Modified() const { return m_modified; }
    bool SettingsEnabled() const { return m_enabled; }
    // The sample's symbol insert and wall piece; none while no symbol is shown.
    std::shared_ptr<vd::InsertEnt> SampleSymbol() const { return m_sampleSymbol; }
    std::shared_ptr<vd::RectEnt> SampleWall() const { return m_sampleWall; }
    // The tree node of a symbol list index; nullptr when none.
    QTreeWidgetItem *SymbolNode(long index) const;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Timer1_Timer();
    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void TreeView1_SelectionChanging(QTreeWidgetItem *leaving);
    void Text1_Change(int index);
    void RotateStep(int button);
    void Command1_Click();

    bool LoadLibrary(const QString &library);
    bool DrawSample(long index);
    void ShowRecord(const ObjectWallSnapRecord &record);
    void EnableSettings(bool enable);
    void UpdateSample();
    // Takes the typed rotation (the sample follows it), or refuses what is no whole number
    // from 0 to 359 with the message saying why.
    std::optional<QString> TakeTypedRotation();
    // Takes a typed length (box 0 detection, 1 placement, 3 the sample's wall width), or
    // refuses what is no length or lies outside its range with the message saying why.
    std::optional<QString> TakeTypedLength(int index);
    void FollowPlacementOption();
    void SaveSettings(long index);
    void KeepChoices();
    void ReleaseSample();
    static long SymbolIndexOf(const QTreeWidgetItem *node);

    QLabel *m_labels[15] = {};
    QWidget *m_treePanel = nullptr;
    QWidget *m_settingsPanel = nullptr;
    QWidget *m_samplePanel = nullptr;
    QTreeWidget *m_tree = nullptr;
    QCheckBox *m_checks[2] = {};
    QRadioButton *m_options[2] = {};
    QButtonGroup *m_optionGroup = nullptr;
    QLineEdit *m_texts[4] = {};
    QToolBar *m_rotateBar = nullptr;
    QToolButton *m_rotate[2] = {};
    QPushButton *m_close = nullptr;
    vd::DrawingView *m_sample = nullptr;
    QTimer *m_timer = nullptr;

    // VDPro1(0): the hidden library drawing and the library it holds ("" none).
    vd::Document m_library;
    QString m_libraryTag;

    std::vector<WallSnapSymbolEntry> m_symbols;
    std::shared_ptr<vd::InsertEnt> m_sampleSymbol;
    std::shared_ptr<vd::RectEnt> m_sampleWall;
    double m_wallWidth = 6;
    bool m_modified = false;
    bool m_enabled = true;
    bool m_programSets = false; // the program is setting the fields ("-1" tags)
    bool m_unloaded = false;
};

// Command 223 opens the window through CommandServices.ShowObjectSnapInfoSetup.
void InstallWallSnapSettings();
