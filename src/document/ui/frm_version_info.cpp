/*
 * Builds a dialog that Setup turns into one of four pages: type 1 edits the project owner's
 * fields, a company logo and the show-on-load flag; types 2, 3 and 4 choose the editing, printing
 * and exporting access levels. The constructor builds every panel hidden; Setup shows the panel
 * for its type, sizes the window, preselects the current level and places the controls. Controls
 * write into the public PRV_ fields as they change, so OK only accepts and the caller reads those
 * fields. Cancel and the close box set PRV_Canceled. The logo is loaded from a file that Setup
 * exports and then deletes.
 */
#include "document/ui/frm_version_info.h"

#include "document/ui/owner_information.h"
#include "document/model/version_info.h"
#include "shell/core/fileio.h"
#include "shell/core/options.h"
#include "shell/core/unwired_hooks.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"
#include "shell/window/command_services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

// The default reports the unset hook and returns an empty path, which BrowseClicked treats as no
// choice. BrowseClicked passes an empty string, LogoPath as the start folder, false, the
// remembered filter pattern, and a string that gets the chosen filter.
std::function<QString(const QString &, const QString &, bool, const QString &, QString &)> frmVersionInfo::PickImageFile =
    UnwiredDefault([](const QString &, const QString &, bool, const QString &, QString &) {
        UnwiredHook(QStringLiteral("PickImageFile"));
        return QString();
    });

namespace {
// Layout in pixels (twips / 15).
constexpr int PanelLeft = 240 / DialogTwipsPerPixel;
constexpr int PanelTop = 255 / DialogTwipsPerPixel;
constexpr int ButtonGap = 300 / DialogTwipsPerPixel;
constexpr int RowHeight = 27;
constexpr int LabelWidth = 150;
constexpr int BoxLeft = 160;
constexpr int BoxHeight = 21;
constexpr int OwnerPanelWidth = 600;

// Index i ties together the label, text box, OwnerResult pointer and Setup value, so the order
// here must match those lists.
struct OwnerField
{
    const char *label;
    int maxLength;
    const char *name;
};
const OwnerField OwnerFields[frmVersionInfo::OwnerFieldCount] = {
    {"Owner Name:", OwnerNameLength, "txtOwnerName"},
    {"Owner Company:", OwnerNameLength, "txtCompanyName"},
    {"Owner Adress 1:", OwnerNameLength, "txtAddress0"},
    {"Owner Adress 2:", OwnerNameLength, "txtAddress1"},
    {"Owner Adress 3:", OwnerNameLength, "txtAddress2"},
    {"Owner Adress 4:", OwnerNameLength, "txtAddress3"},
    {"Owner Phone:", OwnerPhoneLength, "txtPhone"},
    {"Owner E-Mail Address:", OwnerAddressLength, "txtEmail"},
    {"Owner WEB Site URL:", OwnerAddressLength, "txtWebURL"},
    {"Designer Name:", OwnerNameLength, "txtDesignerName"},
    {"Design Date:", OwnerDateLength, "txtDesignDate"},
};

// Export formats: bit and caption.
const std::pair<int, const char *> ExportFormats[] = {{0, "BMP"}, {1, "EMF"}, {2, "GIF"}, {3, "JPG"},
                                                      {4, "PNG"}, {5, "TGA"}, {6, "TIF"}, {9, "PDF"}};

// Sets the Button role too, so radio buttons and check boxes take the same colour.
void SetBackground(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Button, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void SetTextColor(QWidget *w, const QColor &c)
{
    SetButtonTextColour(w, c);
}

// Takes a whole window size in twips and returns the client area in pixels by subtracting the
// dialog frame.
QSize ClientSize(long widthTwips, long heightTwips)
{
    return QSize(TwipsToPixels(widthTwips) - DialogFrameWidth, TwipsToPixels(heightTwips) - DialogFrameHeight);
}
} // namespace

// OK and Cancel are not auto-default, so Return in an owner box reaches eventFilter instead of
// closing the dialog.
frmVersionInfo::frmVersionInfo(QWidget *parent) : QDialog(parent)
{
    setFont(DialogFont(8.25));
    BuildOwnerPanel();
    BuildAccessPanels();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->resize(ButtonWidth, ButtonHeight);
    m_cancel->resize(ButtonWidth, ButtonHeight);
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    // m_done is set before accept so closeEvent does not mark the dialog as cancelled.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_done = true;
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &frmVersionInfo::reject);
    ApplyColors();
    // The owner page's size until Setup resizes the window for its type.
    const QSize owner = ClientSize(9600, 9300);
    MakeFixedDialog(this, owner.width(), owner.height());
}

void frmVersionInfo::BuildOwnerPanel()
{
    m_ownerPanel = new QWidget(this);
    m_ownerPanel->setObjectName(QStringLiteral("picOwnerInfo"));
    // Each row is RowHeight apart, so field i's label and box sit at y = i * 27 + 3; field 10
    // (Design Date) is at 273.
    for (int i = 0; i < OwnerFieldCount; ++i) {
        auto *label = new QLabel(QString::fromLatin1(OwnerFields[i].label), m_ownerPanel);
        label->setGeometry(0, i * RowHeight + 3, LabelWidth, BoxHeight);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *box = new QLineEdit(m_ownerPanel);
        box->setObjectName(QString::fromLatin1(OwnerFields[i].name));
        box->setMaxLength(OwnerFields[i].maxLength);
        box->setGeometry(BoxLeft, i * RowHeight + 3, OwnerPanelWidth - BoxLeft - 10, BoxHeight);
        box->installEventFilter(this);
        // Every change, including Setup's setText, copies the text into the matching PRV_ field.
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString &text) { *OwnerResult(i) = text; });
        m_boxes[size_t(i)] = box;
    }
    const int logoTop = OwnerFieldCount * RowHeight + 14;
    m_logoCaption = new QLabel(QStringLiteral("Company Logo"), m_ownerPanel);
    m_logoCaption->setGeometry(BoxLeft, logoTop, 200, 16);
    auto *logoFrame = new QFrame(m_ownerPanel);
    logoFrame->setFrameShape(QFrame::StyledPanel);
    logoFrame->setFrameShadow(QFrame::Sunken);
    m_logoBox = logoFrame;
    m_logoBox->setObjectName(QStringLiteral("picLogo0"));
    // The frame is 4 pixels larger than the largest logo in each direction.
    m_logoBox->setGeometry(BoxLeft, logoTop + 18, LogoMaxWidth + 4, LogoMaxHeight + 4);
    m_logo = new QLabel(m_logoBox);
    m_logo->setObjectName(QStringLiteral("csxLogo"));
    // Hidden until an image loads; LogoShown depends on this.
    m_logo->hide();
    m_browse = new QPushButton(QStringLiteral("Browse For Image"), m_ownerPanel);
    m_browse->setGeometry(BoxLeft + LogoMaxWidth + 20, logoTop + 18, 130, ButtonHeight);
    m_clearImage = new QPushButton(QStringLiteral("Remove Image"), m_ownerPanel);
    m_clearImage->setGeometry(BoxLeft + LogoMaxWidth + 20, logoTop + 18 + ButtonHeight + 8, 130, ButtonHeight);
    m_clearImage->setEnabled(false);
    for (QPushButton *b : {m_browse, m_clearImage})
        b->setAutoDefault(false);
    connect(m_browse, &QPushButton::clicked, this, &frmVersionInfo::BrowseClicked);
    connect(m_clearImage, &QPushButton::clicked, this, &frmVersionInfo::ClearImageClicked);
    m_displayOnLoad = new QCheckBox(QStringLiteral("Display this information each time the project is loaded"), m_ownerPanel);
    m_displayOnLoad->setGeometry(BoxLeft, logoTop + 18 + LogoMaxHeight + 16, OwnerPanelWidth - BoxLeft, 20);
    // Bit 0 of PRV_FlagBits is the show-on-load flag; other bits are kept, so flag bits 6 become 7
    // when checked.
    connect(m_displayOnLoad, &QCheckBox::toggled, this, [this](bool on) { PRV_FlagBits = on ? (PRV_FlagBits | 1) : (PRV_FlagBits & ~1L); });
    m_ownerPanel->resize(OwnerPanelWidth, logoTop + 18 + LogoMaxHeight + 40);
    m_ownerPanel->hide();
}

void frmVersionInfo::BuildAccessPanels()
{
    // A caption's index is the value written to PRV_EditType or PRV_PrintType; ExportOptionChosen
    // maps the export indexes 0, 1 and 2 to -1, a bit set and 0.
    const char *const editCaptions[] = {"No Display, No Editing", "Display, No Editing", "Display, Editing"};
    const char *const printCaptions[] = {"Do Not Allow Printing", "Allow Printing"};
    const char *const exportCaptions[] = {"All Types", "Selected Types", "None"};
    for (int p = 0; p < 3; ++p) {
        m_accessPanels[size_t(p)] = new QWidget(this);
        m_accessPanels[size_t(p)]->setObjectName(QStringLiteral("picAccessLevel%1").arg(p));
        m_accessPanels[size_t(p)]->hide();
    }
    for (int i = 0; i < 3; ++i) {
        m_editLevel[size_t(i)] = new QRadioButton(QString::fromLatin1(editCaptions[i]), m_accessPanels[0]);
        m_editLevel[size_t(i)]->setGeometry(10, 8 + i * 28, 300, 22);
        connect(m_editLevel[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                PRV_EditType = i;
        });
    }
    for (int i = 0; i < 2; ++i) {
        m_printLevel[size_t(i)] = new QRadioButton(QString::fromLatin1(printCaptions[i]), m_accessPanels[1]);
        m_printLevel[size_t(i)]->setGeometry(10, 8 + i * 28, 300, 22);
        connect(m_printLevel[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                PRV_PrintType = i;
        });
    }
    for (int i = 0; i < 3; ++i) {
        m_exportLevel[size_t(i)] = new QRadioButton(QString::fromLatin1(exportCaptions[i]), m_accessPanels[2]);
        m_exportLevel[size_t(i)]->setGeometry(10, 8 + i * 28, 200, 22);
        connect(m_exportLevel[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                ExportOptionChosen(i);
        });
    }
    m_exportFormats = new QWidget(m_accessPanels[2]);
    m_exportFormats->setObjectName(QStringLiteral("picExportFormat"));
    m_exportFormats->setGeometry(220, 8, 360, 110);
    m_formatLabels[0] = new QLabel(QStringLiteral("Image Formats:"), m_exportFormats);
    m_formatLabels[0]->setGeometry(0, 2, 120, 20);
    m_formatLabels[1] = new QLabel(QStringLiteral("PDF:"), m_exportFormats);
    m_formatLabels[1]->setGeometry(0, 82, 120, 20);
    int n = 0;
    // n places image formats four to a row: BMP to PNG at y 26, TGA and TIF at y 50, so TIF (n =
    // 6) lands at x = 150. PDF, bit 9, has its own row.
    for (const auto &[bit, caption] : ExportFormats) {
        auto *box = new QCheckBox(QString::fromLatin1(caption), m_exportFormats);
        if (bit == 9)
            box->setGeometry(40, 82, 60, 20);
        else
            box->setGeometry(10 + (n % 4) * 70, 26 + (n / 4) * 24, 64, 20);
        ++n;
        // A plain copy is captured because a lambda cannot capture a structured binding before
        // C++20.
        const int b = bit;
        connect(box, &QCheckBox::toggled, this, [this, b](bool on) { ExportFormatToggled(b, on); });
        // Boxes are stored by bit, so slots for bits absent from ExportFormats stay null; this is
        // why loops over m_formatBoxes test each pointer.
        m_formatBoxes[size_t(bit)] = box;
    }
}

void frmVersionInfo::ApplyColors()
{
    const QColor back = ToQColor(ColorTable[0]);
    for (QWidget *w : {m_ownerPanel, m_accessPanels[0], m_accessPanels[1], m_accessPanels[2], m_exportFormats, m_logoBox})
        SetBackground(w, back);
    for (QRadioButton *r : m_editLevel)
        SetBackground(r, back);
    for (QRadioButton *r : m_printLevel)
        SetBackground(r, back);
    for (QRadioButton *r : m_exportLevel)
        SetBackground(r, back);
    for (QCheckBox *c : m_formatBoxes) {
        if (c)
            SetBackground(c, back);
    }
    SetBackground(m_displayOnLoad, back);
    const QColor text = ToQColor(ColorTable[12]);
    SetTextColor(m_browse, text);
    SetTextColor(m_clearImage, text);
}

// The order matches OwnerFields, so a text box's index finds its result string.
QString *frmVersionInfo::OwnerResult(int index)
{
    QString *results[OwnerFieldCount] = {&PRV_Name,     &PRV_Company, &PRV_Address1, &PRV_Address2,
                                         &PRV_Address3, &PRV_Address4, &PRV_Phone,   &PRV_EMail,
                                         &PRV_URL,      &PRV_DesignerName, &PRV_DesignDate};
    return results[index];
}

QCheckBox *frmVersionInfo::ctchkExportFormat(int bit) const
{
    // Out-of-range bits and bits without a format both give null.
    return bit >= 0 && bit < int(m_formatBoxes.size()) ? m_formatBoxes[size_t(bit)] : nullptr;
}

void frmVersionInfo::Setup(long setupType, long level, const QString &ownerName, const QString &company,
                           const QString &address1, const QString &address2, const QString &address3,
                           const QString &address4, const QString &phone, const QString &email, const QString &web,
                           const QString &designerName, const QString &designDate, long flagBits)
{
    m_type = setupType;
    // Reset on each Setup so a reused dialog does not keep an earlier cancel.
    PRV_Canceled = false;
    m_ownerPanel->hide();
    for (QWidget *p : m_accessPanels)
        p->hide();
    QSize client;
    switch (setupType) {
    case 1: {
        setWindowTitle(QStringLiteral("Project Owner Information"));
        client = ClientSize(9600, 9300);
        const QString values[OwnerFieldCount] = {ownerName, company, address1, address2, address3, address4,
                                                 phone,     email,   web,      designerName, designDate};
        // Values are trimmed before they are shown, so the PRV_ fields get the trimmed text
        // through textChanged.
        for (int i = 0; i < OwnerFieldCount; ++i)
            m_boxes[size_t(i)]->setText(values[i].trimmed());
        // Set before the check box, whose toggled lambda edits these bits; it emits only when its
        // state changes.
        PRV_FlagBits = flagBits;
        m_displayOnLoad->setChecked((flagBits & 1) != 0);
        QString logo;
        // Only a 0 return loads the exported file; the file is then deleted, since the label keeps
        // its own pixmap.
        if (ExportVersionInfoImage(logo) == 0) {
            LoadLogoImage(logo);
            DeleteFileProcedure(logo);
        }
        m_clearImage->setEnabled(LogoShown());
        m_ownerPanel->move(PanelLeft, PanelTop);
        m_ownerPanel->show();
        break;
    }
    case 2:
        setWindowTitle(QStringLiteral("Editing Access Level"));
        client = ClientSize(7800, 3000);
        m_accessPanels[0]->show();
        break;
    case 3:
        setWindowTitle(QStringLiteral("Printing Access Level"));
        client = ClientSize(6000, 3000);
        m_accessPanels[1]->show();
        break;
    case 4:
        setWindowTitle(QStringLiteral("Exporting Access Level"));
        client = ClientSize(9600, 4800);
        m_accessPanels[2]->show();
        break;
    default:
        client = ClientSize(9600, 9300);
        break;
    }
    MakeFixedDialog(this, client.width(), client.height());
    // Runs after every panel is built and shown, so the matching toggled lambdas and
    // ExportOptionChosen set the PRV_ results.
    if (setupType >= 2 && setupType <= 4)
        SelectCurrentLevel(level);
    // Uses the new fixed size.
    PlaceControls();
    CentreOnScreen(this);
}

// The option of the current level is selected, which sets the result as a click does,
// so OK without a change returns the current level.
void frmVersionInfo::SelectCurrentLevel(long level)
{
    switch (m_type) {
    case 2: {
        // Level 0 and 1 map to their options; any other level selects "Display, Editing".
        const int i = level == 0 ? 0 : level == 1 ? 1 : 2;
        m_editLevel[size_t(i)]->setChecked(true);
        PRV_EditType = i;
        break;
    }
    case 3: {
        const int i = level == 0 ? 0 : 1;
        m_printLevel[size_t(i)]->setChecked(true);
        PRV_PrintType = i;
        break;
    }
    case 4:
        // Signals are blocked so ExportFormatToggled does not change PRV_ExportType while boxes
        // are restored. Example: level 17 sets bits 0 and 4, checking BMP and PNG; level -1 leaves
        // all boxes clear.
        for (const auto &[bit, caption] : ExportFormats) {
            QCheckBox *box = m_formatBoxes[size_t(bit)];
            box->blockSignals(true);
            box->setChecked(level > 0 && (level & (1L << bit)) != 0);
            box->blockSignals(false);
        }
        if (level == -1)
            m_exportLevel[0]->setChecked(true);
        else if (level == 0)
            m_exportLevel[2]->setChecked(true);
        else
            m_exportLevel[1]->setChecked(true);
        // Called directly because setChecked emits toggled only on a change; a button already
        // checked by an earlier Setup would not run the lambda.
        ExportOptionChosen(level == -1 ? 0 : level == 0 ? 2 : 1);
        break;
    default:
        break;
    }
}

// Format controls are enabled only for "Selected Types". That option ORs the checked bits: PNG and
// PDF give 16 + 512 = 528.
void frmVersionInfo::ExportOptionChosen(int index)
{
    const bool selected = index == 1;
    for (QLabel *l : m_formatLabels)
        l->setEnabled(selected);
    for (QCheckBox *c : m_formatBoxes) {
        if (c)
            c->setEnabled(selected);
    }
    if (index == 0) {
        PRV_ExportType = -1;
    } else if (index == 2) {
        PRV_ExportType = 0;
    } else {
        long bits = 0;
        for (const auto &[bit, caption] : ExportFormats) {
            if (m_formatBoxes[size_t(bit)]->isChecked())
                bits |= 1L << bit;
        }
        PRV_ExportType = bits;
    }
}

void frmVersionInfo::ExportFormatToggled(int bit, bool checked)
{
    // Leaving "All Types" (-1) starts from 0, so -1's set bits do not carry into the selection.
    if (PRV_ExportType < 0)
        PRV_ExportType = 0;
    if (checked)
        PRV_ExportType |= 1L << bit;
    else
        PRV_ExportType &= ~(1L << bit);
}

// Returns an empty string on success, else the reader's error text. The label is hidden first, so
// a failed load leaves no logo.
QString frmVersionInfo::LoadLogoImage(const QString &path)
{
    m_logo->hide();
    m_logo->clear();
    m_logo->setGeometry(0, 0, m_logoBox->width(), m_logoBox->height());
    QImageReader reader(path);
    // Applies the image's stored orientation before fitting.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return reader.errorString();
    const QImage fitted = FitImage(image, m_logoBox->size());
    m_logo->setPixmap(QPixmap::fromImage(fitted));
    // Centres the fitted image: a 60-pixel-wide image in a 100-pixel box starts at x 20.
    m_logo->setGeometry(int(std::lround((m_logoBox->width() - fitted.width()) / 2.0)),
                        int(std::lround((m_logoBox->height() - fitted.height()) / 2.0)), fitted.width(),
                        fitted.height());
    m_logo->show();
    return QString();
}

// True only when a loaded pixmap is visible.
bool frmVersionInfo::LogoShown() const { return !m_logo->isHidden() && !m_logo->pixmap().isNull(); }

void frmVersionInfo::BrowseClicked()
{
    // Without a hook the browse does nothing.
    if (!PickImageFile)
        return;
    const QString filter = GetPictureFileFilter(true);
    const QString remembered = GetFilterPattern(GetFilterIndex(ImageBrowseFileExt, filter), filter);
    QString chosenFilter;
    const QString chosen = PickImageFile(QString(), LogoPath, false, remembered, chosenFilter);
    // The setting keeps the filter's description, which the next showing looks up.
    if (const int n = GetFilterIndexForPattern(chosenFilter, filter); n > 0 && !chosenFilter.isEmpty())
        ImageBrowseFileExt = GetFilterDescription(n, filter);
    // LogoPath follows the chosen folder even when the image fails to load.
    if (!chosen.isEmpty()) {
        LogoPath = QFileInfo(chosen).absolutePath();
        // Cleared first so a failed load leaves no new path.
        PRV_NewLogoFilePath.clear();
        if (LoadLogoImage(chosen).isEmpty())
            PRV_NewLogoFilePath = chosen;
    }
    // After browsing, Remove is enabled only when a new image loaded.
    m_clearImage->setEnabled(!PRV_NewLogoFilePath.isEmpty());
}

void frmVersionInfo::ClearImageClicked()
{
    // Nothing changes unless the answer is Yes.
    if (CommandServices.ShowMessage(QStringLiteral("Would you like to remove the image?"), MsgQuestion | MsgYesNo,
                                    QStringLiteral("Remove Image"))
        == MsgResultYes) {
        m_logo->clear();
        m_logo->hide();
        PRV_NewLogoFilePath.clear();
        PRV_DeleteLogoImage = true;
    }
    m_clearImage->setEnabled(!PRV_NewLogoFilePath.isEmpty());
}

bool frmVersionInfo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return or Enter moves to the next box; in the last box it clicks OK. Returning true
        // consumes the key.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            for (int i = 0; i < OwnerFieldCount; ++i) {
                if (watched != m_boxes[size_t(i)])
                    continue;
                if (i + 1 < OwnerFieldCount)
                    m_boxes[size_t(i + 1)]->setFocus(Qt::TabFocusReason);
                else
                    m_ok->click();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        for (QLineEdit *box : m_boxes) {
            if (watched == box)
                QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVersionInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the first owner box, or to the checked option of the shown access page.
    switch (m_type) {
    case 1: m_boxes[0]->setFocus(Qt::OtherFocusReason); break;
    case 2:
        for (QRadioButton *r : m_editLevel) {
            if (r->isChecked())
                r->setFocus(Qt::OtherFocusReason);
        }
        break;
    case 3:
        for (QRadioButton *r : m_printLevel) {
            if (r->isChecked())
                r->setFocus(Qt::OtherFocusReason);
        }
        break;
    case 4:
        for (QRadioButton *r : m_exportLevel) {
            if (r->isChecked())
                r->setFocus(Qt::OtherFocusReason);
        }
        break;
    default: break;
    }
}

void frmVersionInfo::reject()
{
    PRV_Canceled = true;
    // m_done stops closeEvent from treating the close as a second, unmarked close.
    m_done = true;
    QDialog::reject();
}

void frmVersionInfo::closeEvent(QCloseEvent *event)
{
    // The close box cancels, as in every other dialog.
    if (!m_done)
        PRV_Canceled = true;
    m_done = true;
    QDialog::closeEvent(event);
}

void frmVersionInfo::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceControls();
}

void frmVersionInfo::PlaceControls()
{
    // Each access panel is as wide as the window less its margins and runs down to just
    // above the buttons.
    const int buttonTop = height() - int(std::lround(1.8 * ButtonHeight));
    for (QWidget *p : m_accessPanels)
        p->setGeometry(PanelLeft, PanelTop, width() - 2 * PanelLeft, qMax(40, buttonTop - PanelTop - 10));
    // Centres the two buttons, ButtonGap apart, rounding the half pixel.
    const int left = int(std::lround((width() - (2 * ButtonWidth + ButtonGap)) / 2.0));
    m_ok->move(left, buttonTop);
    m_cancel->move(left + ButtonWidth + ButtonGap, buttonTop);
}
