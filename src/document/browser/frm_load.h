#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>

class FileListModel;
class QAbstractItemView;
class QComboBox;
class FolderTreeModel;
class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;

// The program's file browser: a folder tree over a file list, divided by a movable bar,
// a strip of view buttons and the file-type list, a file name box, OK and Cancel. Every
// choice of a file or folder goes through it. The caller configures it with
// CustomSettings, opens it with Setup (modal; returns when it has closed), then reads the
// PRV_ results. Size, divider, view style and column widths live in the settings section
// "Browser".
class frmLoad : public QDialog
{
    Q_OBJECT
public:
    explicit frmLoad(QWidget *parent = nullptr);
    ~frmLoad() override;

    // dialog_type
    static constexpr long DialogOpen = 0, DialogSave = 1;
    // display_items
    static constexpr long ModeFolders = 1, ModeFiles = 2, ModeTreeAndFiles = 3;
    // flags: ask before overwriting; the name must be a listed file. Other bits change nothing.
    static constexpr long FlagOverwritePrompt = 2, FlagMustExist = 4096;

    // Stores the settings; call it first. filter_string holds description and pattern
    // pairs ("Project Files [*.vdf]|*.vdf"); default_filter the pattern to select first
    // ("*" for no default extension). valid_filetype is kept and has no effect.
    void CustomSettings(const QString &caption, long dialog_type, long display_items, long flags,
                        const QString &filter_string, const QString &default_filter, long valid_filetype,
                        const QString &button1_caption, const QString &button2_caption, bool allow_useractions,
                        bool mustuse_defaultext);
    // Lays the window out in temp_path (an empty one becomes AppDataProgramFolder, in the
    // caller's variable too), offers temp_name, and shows it modally. The owner, setup code
    // and disable_windows are not used. canreturnempty_flag lets OK return an empty name.
    void Setup(QWidget *hwnd, long setupCode, QString &temp_path, QString &temp_name, long disable_windows,
               bool canreturnempty_flag);

    bool PRV_Cancel = false;          // left by Cancel or the close box
    QString PRV_RetPath;              // the folder chosen, or the folder of the file chosen
    QString PRV_RetName;              // the file name chosen (file modes); "" in folder mode
    long PRV_RetFileFormatIndex = 0;  // the file type chosen, from 0
    QString PRV_DefaultExt;           // extension of the current file type, without dot

    // ---- parts of the window (tests look at them)
    QTreeView *Dir1() const { return m_tree; }
    QStackedWidget *File1() const { return m_fileStack; }
    QAbstractItemView *FileView() const;
    FileListModel *FileList() const { return m_files; }
    QWidget *picHDivider() const { return m_divider; }
    QWidget *Picture1(int index) const { return m_strip[size_t(index)]; }
    QWidget *ctToolbar1() const { return m_toolbar; }
    QToolButton *ViewButton(int button) const { return m_viewButtons[size_t(button - 1)]; }
    QLabel *Label1(int index) const { return m_label[size_t(index)]; }
    QComboBox *ctcomboFileType() const { return m_types; }
    QLineEdit *txtFileName() const { return m_name; }
    QPushButton *Command1(int index) const { return m_button[size_t(index)]; }
    QTimer Timer1;

    // The view style: 1 to 5 the button pressed, 0 none. The file list's own style:
    // 0 large icons, 1 details, 2 small icons, 3 list, 4 thumbnails.
    int ViewStyle() const { return m_viewStyle; }
    int FileViewStyle() const { return m_fileStyle; }
    int DividerTop() const { return m_dividerTop; }
    int GetMinDividerTop() const;
    int GetMaxDividerTop() const;
    long Mode() const { return m_mode; }

    // ---- what the user does (public so tests act as the user does)
    // The folder selected in the tree ("" when none).
    QString SelectedFolder() const;
    // Opens a folder in the tree and, while they are linked, in the list.
    void SelectFolder(const QString &path);
    // Finds the first listed file whose name begins with the text (leading blanks dropped,
    // case ignored), selects it and returns its name; "" when none.
    QString FindListedFile(const QString &text);
    void UpdateButtons();
    void ViewButtonClick(int button);
    // 0 OK, 1 Cancel (nothing while the button is disabled).
    void Command1_Click(int index);
    // A left-button press on the divider at grab (window pixels): a drag that moves the
    // divider at the release.
    void DragDivider(const QPoint &grab);
    // Selects the file type by its index in the combo box.
    void SelectFileType(int index);

    static constexpr int ButtonWidth = 89;
    static constexpr int ButtonHeight = 23;
    static constexpr int MinimumWidth = 500;
    static constexpr int MinimumHeight = 400;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    void reject() override; // Escape: as Cancel
    void done(int result) override;

private:
    void BuildControls();
    void LoadFileTypes();
    void SelectDefaultFileType();
    void Layout();
    void ArrangeViews();
    void ApplyUserActions();
    void NameChanged(const QString &text);
    void ListSelectionChanged();
    void TreeFolderChanged(const QModelIndex &current);
    void FillStarted();
    void FillFinished();
    void SetFileViewStyle(int style);
    void SaveColumnWidths();
    void LoadColumnWidths();
    void Unload();
    void NewFolder();
    void ScrollTreeToFolder();
    int ViewStripHeight() const;
    int NameStripHeight() const;
    int SelectedRow() const;
    void SelectRow(int row);

    // CustomSettings
    QString m_caption;
    long m_dialogType = DialogOpen;
    long m_mode = ModeTreeAndFiles;
    long m_flags = 0;
    QString m_filterString;
    QString m_defaultFilter;
    long m_validFileType = 0;
    QString m_okCaption, m_cancelCaption;
    bool m_userActions = false;
    bool m_mustUseDefaultExt = false;

    // State
    bool m_canReturnEmpty = false;
    QStringList FilterPatterns;
    int m_viewStyle = 1;
    int m_fileStyle = -1;
    int m_dividerTop = 85;
    bool m_layoutReady = false;
    bool m_backspace = false;
    bool m_inNameChange = false;
    bool m_linked = true;
    bool m_busy = false;
    bool m_unloaded = false;
    bool m_styleApplied = false;

    // Controls
    FolderTreeModel *m_folders = nullptr;
    QTreeView *m_tree = nullptr;
    FileListModel *m_files = nullptr;
    QStackedWidget *m_fileStack = nullptr;
    QListView *m_list = nullptr;
    QTreeView *m_details = nullptr;
    QWidget *m_divider = nullptr;
    std::array<QWidget *, 2> m_strip{};
    QWidget *m_toolbar = nullptr;
    std::array<QToolButton *, 5> m_viewButtons{};
    std::array<QLabel *, 2> m_label{};
    QComboBox *m_types = nullptr;
    QLineEdit *m_name = nullptr;
    std::array<QPushButton *, 2> m_button{};
};

// The extension of a pattern: the trimmed text after its last "." ("*.jpg;*.jpeg" gives
// "jpeg", "*.*" gives "*"), or the whole pattern when it has none.
QString GetPatternExtension(const QString &pattern);

// The name OK returns for a typed name: with a default extension, a name without "." (or,
// when the extension must be used, a name not containing it) gets "." and the extension.
// A wildcard extension ("*" of "All Files") is no extension to add.
QString ApplyDefaultExtension(const QString &name, const QString &defaultExt, bool mustUseDefaultExt);
// A name box entry that holds a folder part ("/home/me/Plans/Kitchen", "Old/Kitchen"): taken
// as that path, not as a name in the folder shown.
bool IsTypedPath(const QString &typed);

// The folder the browser opens for a start path: a leading "\ $ " is dropped; a path
// that is not an existing folder gives its nearest existing parent, else the home folder.
QString BrowserStartFolder(const QString &path);
