#pragma once
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The project's owner card and access levels, one window with four faces chosen by the
// setup type: 1 owner information (the card, the logo and the splash flag), 2 the editing
// level, 3 the printing level, 4 the exporting level. The caller calls Setup, shows it
// modally, and unless PRV_Canceled reads the results of its face. Cancel, Escape and the
// window's close box all cancel.
class frmVersionInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmVersionInfo(QWidget *parent = nullptr);

    // level: the current editing (type 2), printing (3) or exporting (4) level; 0 for type 1.
    void Setup(long setupType, long level, const QString &ownerName, const QString &company, const QString &address1,
               const QString &address2, const QString &address3, const QString &address4, const QString &phone,
               const QString &email, const QString &web, const QString &designerName, const QString &designDate,
               long flagBits);

    bool PRV_Canceled = false;
    QString PRV_Name, PRV_Company, PRV_Address1, PRV_Address2, PRV_Address3, PRV_Address4;
    QString PRV_Phone, PRV_EMail, PRV_URL, PRV_DesignerName, PRV_DesignDate;
    long PRV_FlagBits = 0;
    QString PRV_NewLogoFilePath;  // "" = no new image
    bool PRV_DeleteLogoImage = false;
    long PRV_EditType = 0;
    long PRV_PrintType = 0;
    long PRV_ExportType = 0;

    // The image file picker of the logo (the program's file browser): current path, start
    // folder, PDF allowed, remembered filter pattern, chosen filter pattern out; returns
    // the chosen path or "".
    static std::function<QString(const QString &currentPath, const QString &startFolder, bool pdfAllowed,
                                 const QString &rememberedFilter, QString &chosenFilter)>
        PickImageFile;

    // Shows a picture file in the logo box, fitted and centred: "" or the error's text
    // (the box is left empty then).
    QString LoadLogoImage(const QString &path);
    bool LogoShown() const;

    // The controls, for the tests and the layout.
    QWidget *picOwnerInfo() const { return m_ownerPanel; }
    QWidget *picAccessLevel(int index) const { return m_accessPanels[size_t(index)]; }
    QWidget *picExportFormat() const { return m_exportFormats; }
    QWidget *picLogo() const { return m_logoBox; }
    QLabel *csxLogo() const { return m_logo; }
    QLineEdit *txtOwnerName() const { return m_boxes[0]; }
    QLineEdit *txtCompanyName() const { return m_boxes[1]; }
    QLineEdit *txtAddress(int index) const { return m_boxes[size_t(2 + index)]; }
    QLineEdit *txtPhone() const { return m_boxes[6]; }
    QLineEdit *txtEmail() const { return m_boxes[7]; }
    QLineEdit *txtWebURL() const { return m_boxes[8]; }
    QLineEdit *txtDesignerName() const { return m_boxes[9]; }
    QLineEdit *txtDesignDate() const { return m_boxes[10]; }
    // The owner boxes in their Enter order.
    QLineEdit *OwnerBox(int index) const { return m_boxes[size_t(index)]; }
    QCheckBox *ctchkDisplayInfoOnLoad() const { return m_displayOnLoad; }
    QPushButton *ctcmdBrowse() const { return m_browse; }
    QPushButton *ctcmdClearImage() const { return m_clearImage; }
    QRadioButton *ctoptEditLevel(int index) const { return m_editLevel[size_t(index)]; }
    QRadioButton *ctoptPrintingLevel(int index) const { return m_printLevel[size_t(index)]; }
    QRadioButton *ctoptExportLevel(int index) const { return m_exportLevel[size_t(index)]; }
    // The format box of an export bit (0 to 6 and 9); nullptr for other bits.
    QCheckBox *ctchkExportFormat(int bit) const;
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    static constexpr int ButtonWidth = 89;
    static constexpr int ButtonHeight = 23;
    static constexpr int OwnerFieldCount = 11;

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildOwnerPanel();
    void BuildAccessPanels();
    void ApplyColors();
    void PlaceControls();
    void BrowseClicked();
    void ClearImageClicked();
    void ExportOptionChosen(int index);
    void ExportFormatToggled(int bit, bool checked);
    void SelectCurrentLevel(long level);
    QString *OwnerResult(int index);

    long m_type = 1;
    bool m_done = false;
    QWidget *m_ownerPanel = nullptr;
    std::array<QLineEdit *, OwnerFieldCount> m_boxes{};
    QCheckBox *m_displayOnLoad = nullptr;
    QWidget *m_logoBox = nullptr;
    QLabel *m_logoCaption = nullptr;
    QLabel *m_logo = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_clearImage = nullptr;
    std::array<QWidget *, 3> m_accessPanels{};
    std::array<QRadioButton *, 3> m_editLevel{};
    std::array<QRadioButton *, 2> m_printLevel{};
    std::array<QRadioButton *, 3> m_exportLevel{};
    QWidget *m_exportFormats = nullptr;
    std::array<QLabel *, 2> m_formatLabels{};
    std::array<QCheckBox *, 10> m_formatBoxes{};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
