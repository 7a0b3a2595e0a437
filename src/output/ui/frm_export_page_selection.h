#pragma once
#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>

#include "output/model/export_names.h"
#include "output/model/export_run.h"
#include "platform/gui/input_router.h"
#include "platform/gui/paint_pace.h"

#include <QTimer>

class CancelOnlyInput;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QWidget;

namespace vd {
class DrawingView;
}

// "Export": exports pages of the project as PDF files (setup type 1) or image files (4).
// The user ticks pages of the six categories, previews one, fills in the PDF information or
// picks an image format, names the files and the folder, chooses zipping, and starts the
// run. Setup, modal show, release; nothing is returned. The page ticks live in the project
// (PageInfos), every other choice in the settings file.
class frmExportPageSelection : public QDialog
{
    Q_OBJECT
public:
    // Made as an InputOwner<frmExportPageSelection>: its keys and presses come through the
    // input router.
    explicit frmExportPageSelection(const InputOwnerKey &key, QWidget *parent = nullptr);
    ~frmExportPageSelection() override;

    void Setup(long setupType, const QString &baseFileName, long imageFormatBits);

    // The program's message box and the folder-name prompt (tests replace them). The prompt
    // returns false when cancelled.
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    std::function<bool(QString &name)> AskNewFolderName;

    // ---- the steps, callable from tests ----
    // The six page strips; runs at the first activation.
    void SetupControls();
    // Builds the strips once and shows the stored highlighted page.
    void FirstActivation();
    void HighlightExportPage(long category, long page);
    void SelectAllExportCategoryPages(long category);
    void UpdateExportButtonState();
    void CreateNewFolder(int index);
    // "Export Selected Pages" and "Cancel".
    void ExportClicked();
    void CancelClicked();
    // Closing: the settings are written once.
    void done(int result) override;

    long SetupType() const { return m_setupType; }
    const QString &FormatText() const { return m_format; }
    long HighlightCategory() const { return m_hlCategory; }
    long HighlightPage() const { return m_hlPage; }
    bool EscFlag() const { return m_esc; }
    int PreviewBuilds() const { return m_previewBuilds; }
    ExportRun &Run() { return *m_run; }
    QString FolderInUse() const;
    void SetFolderInUse(const QString &path);
    int LocationIndex() const { return m_loc; }

    // ---- the controls ----
    QRadioButton *ctOption1(int i) const { return m_option[i]; }
    QWidget *picDisplay(int i) const { return m_panel[i]; }
    QLabel *PageLabel(long category, long page) const { return m_strips[category].labels[page]; }
    QCheckBox *PageCheck(long category, long page) const { return m_strips[category].checks[page]; }
    QLabel *CountLabel(long category) const { return m_strips[category].count; }
    QPushButton *SelectAllButton(long category) const { return m_strips[category].selectAll; }
    QLabel *TotalLabel() const { return m_total; }
    QLineEdit *txtBaseFileName(int i) const { return m_location[i].baseName; }
    QLabel *BaseNameWarning(int i) const { return m_location[i].warning; }
    QComboBox *ctCombo1() const { return m_formatList; }
    QLabel *FormatWarning() const { return m_formatWarning; }
    QLineEdit *txtMasterPassword(int i) const { return m_master[i]; }
    QLineEdit *txtUserPassword(int i) const { return m_user[i]; }
    QLabel *MasterMismatch() const { return m_masterMismatch; }
    QLabel *UserMismatch() const { return m_userMismatch; }
    QLineEdit *DocumentInfo(int field) const { return m_info[field]; } // 0 Author .. 5 Producer
    QComboBox *ctcomboEncryptLevel() const { return m_encryption; }
    QCheckBox *EmbedFontsCheck() const { return m_embed; }
    QRadioButton *ctoptCompressType(int i) const { return m_zip[i]; }
    QCheckBox *DeleteFilesCheck() const { return m_deleteFiles; }
    QCheckBox *OpenFolderCheck() const { return m_openFolder; }
    QPushButton *Command1(int i) const { return m_command[i]; } // 0 export, 1 cancel
    QToolButton *ZoomButton(int i) const { return m_zoom[i]; }   // 0 in, 1 out, 2 fit
    vd::DrawingView *VDPro1() const { return m_preview; }
    QProgressBar *ProgressBar() const { return m_progress; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    struct Strip
    {
        QWidget *frame = nullptr;
        std::array<QLabel *, 10> labels{};
        std::array<QCheckBox *, 10> checks{};
        QLabel *count = nullptr;
        QPushButton *selectAll = nullptr;
        long pages = 0;
    };
    struct Location
    {
        QTreeView *folders = nullptr;
        QLineEdit *baseName = nullptr;
        QLabel *warning = nullptr;
        QPushButton *newFolder = nullptr;
    };

    QWidget *BuildPagesPanel();
    QWidget *BuildLocationPanel(int index, bool withFormat);
    QWidget *BuildPdfPanel();
    QWidget *BuildZipPanel();
    void ShowPanel(int option);
    void PageCheckClicked(long category, long page, bool on);
    void UpdateCategoryLabels(long category);
    void SetTotalPagesSelectedLabel();
    void BaseNameChanged(int index);
    void CheckPasswordMatch(QLineEdit *const pair[2], QLabel *mismatch);
    void Zoom(int button);
    void WriteSettings();
    PdfExportSettings CurrentPdfSettings() const;
    void SetupRunServices();

    std::unique_ptr<ExportRun> m_run;
    long m_setupType = 1;
    int m_loc = 1;
    QString m_format = QStringLiteral("PDF");
    ExportChoices m_choices;
    long m_hlCategory = 0, m_hlPage = 0;
    bool m_esc = false;
    bool m_activated = false;
    bool m_baseGuard = false;
    bool m_running = false;
    std::unique_ptr<CancelOnlyInput> m_runInput; // while the run writes the pages
    bool m_closeWhenIdle = false;
    bool m_settingsWritten = false;
    bool m_panning = false;
    QPointF m_panPixel;
    int m_previewBuilds = 0;

    std::array<QRadioButton *, 4> m_option{};
    std::array<QWidget *, 5> m_panel{};
    QStackedWidget *m_stack = nullptr;
    std::array<Strip, 7> m_strips;
    QLabel *m_total = nullptr;
    std::array<Location, 2> m_location;
    QFileSystemModel *m_fsModel = nullptr;
    QComboBox *m_formatList = nullptr;
    QLabel *m_formatWarning = nullptr;
    std::array<QLineEdit *, 6> m_info{};
    QLineEdit *m_master[2] = {};
    QLineEdit *m_user[2] = {};
    QLineEdit *m_masterHint = nullptr, *m_userHint = nullptr;
    QLabel *m_masterMismatch = nullptr, *m_userMismatch = nullptr;
    std::array<QCheckBox *, 7> m_permission{};
    QCheckBox *m_embed = nullptr;
    QComboBox *m_encryption = nullptr;
    std::array<QRadioButton *, 2> m_zip{};
    QCheckBox *m_deleteFiles = nullptr;
    QCheckBox *m_openFolder = nullptr;
    std::array<QPushButton *, 2> m_command{};
    std::array<QToolButton *, 3> m_zoom{};
    vd::DrawingView *m_preview = nullptr;
    QProgressBar *m_progress = nullptr;
    // The bar's value is set (and so painted at once) paced; one held back follows at its time.
    PaintPace m_progressPace;
    QTimer m_progressDue;
    int m_progressHeld = 0;
};
