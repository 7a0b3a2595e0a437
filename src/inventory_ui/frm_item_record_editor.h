#pragma once
#include "inventory/item_editor_rows.h"
#include "inventory/item_records.h"
#include "platform/error_info.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class NumericEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the record editor needs of neighbours that its library does not link: the project
// inventory (database mode), the properties window and the selection list manager.
struct RecordEditorServicesT
{
    // Entry index (from 1) of the project inventory; false when there is none.
    std::function<bool(long index, ProjectInventoryItem &item)> GetProjectItem;
    std::function<void()> RefreshPropertiesWindow;
    // The list manager over a selection list file (name without folder, record width).
    std::function<void(const QString &fileName, int width)> RunListManager;

    RecordEditorServicesT();
};
extern RecordEditorServicesT RecordEditorServices;
void ResetRecordEditorServices();

// Result bits of the database routines of the editor.
namespace RecordEditorBit {
constexpr int NotFound = 0;
constexpr int FileError = 1;
constexpr int Unexpected = 2;
} // namespace RecordEditorBit

// The item record editor: one inventory item as a column of rows chosen by its class. The
// caller puts the item into CurrentInventoryItem, calls Setup, shows it modally and reads
// PRV_Canceled; after a save CurrentInventoryItem holds the edited item.
class frmDatabaseRecord : public QDialog
{
    Q_OBJECT
public:
    explicit frmDatabaseRecord(QWidget *parent = nullptr);
    ~frmDatabaseRecord() override;

    void Setup(long setup_type, const QString &base_categoryname, const QString &caption, long databaseMode,
               long db_recordindex);

    bool PRV_Canceled = false;

    long ItemClass = 0;
    QString BaseCategory;
    long ProjectItemIndex = 0;
    long DatabaseMode = 0;

    void FillFormFromRecord(long itemClass, const ProjectInventoryItem &item);
    ProjectInventoryItem GetRecordFromForm(long itemClass, long recordId, const QString &itemFileName) const;
    long SaveAndUpdateDatabase();
    long UpdateFromDatabase(long index);
    static bool IsValidWireSize(const QString &text);
    void FocusNextControl(int tabIndex);
    QString GetSelectionListFileName(const QString &listName) const;
    ErrorInfo LoadComboList(QComboBox *combo);

    // The buttons.
    void Command1_Click(int index);
    // Says why a number box holds no number it takes and gives it the focus; false when all do.
    bool NumberRefused();
    // Why a number row's box cannot be taken as it stands; none when it can.
    std::optional<QString> NumberRowRefusal(size_t rowIndex, NumericEdit *edit) const;
    // Why a text row holding a value cannot be taken as it stands: volts (digits and at most
    // one "/"), a measurement, a wire size; none when it can, or when the row is free text.
    std::optional<QString> TextRowRefusal(size_t rowIndex, const QLineEdit *edit) const;
    void ctcmdUpdateInfo_Click();
    void cmdOpenEditor_Click(int n);
    // A typed value of list row n joins its selection list (the row loses the focus).
    void ListRowLostFocus(int n, QWidget *next);

    // ---- controls; element 0 of each array is the invisible template
    std::vector<QLabel *> Label1;
    std::vector<QLineEdit *> Text1;
    std::vector<NumericEdit *> ctNEdit1;
    std::vector<QComboBox *> ctCombo1;
    std::vector<QPushButton *> cmdOpenEditor;
    QLabel *lblDescription = nullptr;
    QPlainTextEdit *txtDescription = nullptr;
    std::vector<QPushButton *> Command1; // Save, Cancel, Save And Update Database
    QPushButton *ctcmdUpdateInfo = nullptr;

    // Tab index given to a control by the layout (-1 none).
    int TabIndexOf(const QWidget *control) const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void reject() override;

private:
    struct RowControl
    {
        RecordRow row;
        QWidget *control = nullptr;
        int index = 0;      // element of its array
        QString filledText; // what a number or text row showed when the form was filled
    };
    void SetTabIndex(QWidget *control, int tabIndex);
    void AddRow(const RecordRow &row, int &labelCount, int &textCount, int &numberCount, int &listCount,
                long &runningTop, int &nextTab);
    long Ask(const QString &prompt, long flags, const QString &title) const;
    void Message(const QString &prompt, long flags, const QString &title) const;
    void UnloadWindow();
    int ScaleWidthTwips() const;
    long SaveAndUpdateDatabaseBits();
    long UpdateFromDatabaseBits(long index);

    std::vector<RowControl> m_rows;
    // The item the form was filled from: a number row left as it was filled keeps its value
    // exactly, even one its box would not take (a value an earlier version saved), and a
    // number its file holds set aside stays so.
    ProjectInventoryItem m_filledFrom;
    std::vector<std::pair<QWidget *, int>> m_tabOrder; // in order of creation
    bool m_activated = false;
    bool m_closedByButton = false;
};
