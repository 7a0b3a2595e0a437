#pragma once
#include <QDialog>
#include <QString>
#include <QVector>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;
class QWidget;

namespace vd {
class DrawingView;
}

// One library the organizer dialog can offer for a category.
struct AvailableLibraryEntry
{
    long MainCategory = 0;
    long SubCategory = 0;
    long Code = 0;
    QString DisplayName;
};

// The libraries of a Libraries folder that an organizer of (main, sub) may hold: first the
// drawing-tool libraries of the main category (codes 249 down to 240) that exist, then every
// sub-library of (main, sub) in the folder.
QVector<AvailableLibraryEntry> CollectAvailableLibraries(const QString &librariesFolder, long mainCategory,
                                                         long subCategory);
// The name a library shows in the lists: the type name of its first symbol, else
// "Library <code>".
QString LibraryDisplayName(const QString &librariesFolder, long mainCategory, long subCategory, long code);

// "Library Organizer": creates, edits and deletes the library organizers of one category.
// Setup, modal show, release.
class frmLibraryManager : public QDialog
{
    Q_OBJECT
public:
    explicit frmLibraryManager(QWidget *parent = nullptr);

    // 0, or -1 when the organizer file could not be read (the dialog is shown all the same).
    long Setup(long mainCategory, long subCategory);
    // Saves the organizer being edited: 0 saved, -1 no name, -2 overwrite refused, -3 file
    // error while searching, -4 file error while writing.
    long SaveRecord();

    // The program's message box (tests replace it).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // The Libraries folder the lists are made from (LibrariesPath unless set before Setup).
    QString LibrariesFolder;

    bool Modified() const { return m_modified; }
    int ShownOrganizerRow() const { return m_shownRow; }
    QString ViewerLibraryName() const { return m_viewerLibrary; }

    // Controls.
    QLineEdit *txtOrganizerName() const { return m_name; }
    QListWidget *ctListNames() const { return m_names; }
    QListWidget *ctList1(int i) const { return m_lists[i]; } // 0 Selected, 1 Available
    QPushButton *ctcmdDelete() const { return m_delete; }
    QPushButton *ctcmdMove(int i) const { return m_move[i]; } // 0 up, 1 down
    QPushButton *ctcmdAdd(int i) const { return m_add[i]; }   // 0 Add Library, 1 Remove
    QPushButton *Command1(int i) const { return m_command[i]; } // 0 Save, 1 Close, 2 Clear
    QToolButton *cmdSubLibScroll(int i) const { return m_scroll[i]; }
    QWidget *picSubLibrary() const { return m_picture; }
    vd::DrawingView *VDSubLibrary() const { return m_view; }
    QLabel *Label1_4() const { return m_viewerLabel; }
    QLabel *SelectedHeader() const { return m_header[0]; }
    QLabel *AvailableHeader() const { return m_header[1]; }

    // The commands behind the controls.
    void ShowOrganizer(int row);
    void AddLibraries();    // Available -> Selected
    void RemoveLibraries(); // Selected -> Available
    void MoveSelectedRows(bool down);
    void SaveClicked();
    void ClearClicked();
    void DeleteClicked();
    // Close: false when the dialog stays open.
    bool CloseRequested();
    void ShowRowInViewer(int list, int row);
    void ScrollViewer(bool down);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    long Ask(const QString &prompt, long flags, const QString &title);
    void FillNames();
    void FillAvailable();
    void SortAvailable();
    void MoveRows(int from, int to);
    void UpdateButtons();
    void UpdateHeaders();
    void SetModified();
    void HideViewer();
    void OpenViewerLibrary(const QString &name, const QString &caption);
    void PutNamesRow(int row);
    // The save question when modified: true to go on; `failed` set when a save failed with
    // -1 or -2 (name problems).
    bool AskToSave(long &saveResult);
    void NameEdited();

    long m_main = 0;
    long m_sub = 0;
    QVector<AvailableLibraryEntry> m_available;
    bool m_modified = false;
    int m_shownRow = -1;
    bool m_settingName = false;
    QString m_viewerLibrary;
    long m_viewerCount = 0;
    static constexpr double ViewerCellSize = 10.0;
    static constexpr int ViewerCellPixels = 37;
    static constexpr int ViewerVisibleCells = 6;

    QLineEdit *m_name = nullptr;
    QListWidget *m_names = nullptr;
    QListWidget *m_lists[2] = {};
    QLabel *m_header[2] = {};
    QPushButton *m_delete = nullptr;
    QPushButton *m_move[2] = {};
    QPushButton *m_add[2] = {};
    QPushButton *m_command[3] = {};
    QToolButton *m_scroll[2] = {};
    QWidget *m_picture = nullptr;
    vd::DrawingView *m_view = nullptr;
    QLabel *m_viewerLabel = nullptr;
};

// Shows the dialog for a category, modal; then the caller fills its organizer lists again.
void ShowLibraryManager(long mainCategory, long subCategory, QWidget *parent = nullptr);

// Puts the dialog behind the Library Organizer commands and the New Circuit dialog's button.
void InstallLibraryManager();
