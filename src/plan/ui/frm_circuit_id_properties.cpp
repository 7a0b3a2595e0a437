/*
 * Runs a modal dialog that edits the text style of circuit IDs: font name and size, four font
 * options, text, border and background colours, and an opaque or transparent background. The
 * constructor builds the widgets and wires each one to write straight into its PRV_ field. Setup
 * then fills those fields and the widgets from a given style. InstallCircuitIdTextDialog puts a
 * hook into CommandServices that calls Setup, runs the dialog and copies the fields back unless it
 * was cancelled.
 */
#include "plan/ui/frm_circuit_id_properties.h"
#include "shell/window/list_lookups.h"

#include "canvas/ui/style_picker.h"
#include "document/model/main_drawing.h"
#include "shell/core/options.h"
#include "shell/window/colors.h"
#include "shell/window/command_services.h"
#include "shell/window/helpers_gui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Index 0, 1 and 2 match m_swatch, m_change and ColorSlot: text, border, background.
const char *const ColorCaptions[3] = {" Text Color:", "Border Color:", "Background Color:"};
// The order matches the flags array in the check box handler and in Setup.
const char *const OptionCaptions[4] = {"Bold", "Italic", "Underline", "Strike Out"};
} // namespace

frmCircuitIDProperties::frmCircuitIDProperties(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCircuitIDProperties"));
    setWindowTitle(QStringLiteral("Circuit ID Text Options"));
    // Colours are palette indices. Only a positive result from the picker replaces the current
    // one.
    PickColor = [this](long current) { return ShowDrawingToolOptions(frmDrawingToolOptions::ColorPalette, current, this); };

    auto *grid = new QGridLayout;
    int row = 0;
    // Each colour takes its own grid row, so row is 3 when the loop ends.
    for (int i = 0; i < 3; ++i, ++row) {
        grid->addWidget(new QLabel(QString::fromLatin1(ColorCaptions[i]), this), row, 0);
        m_swatch[i] = new QFrame(this);
        m_swatch[i]->setObjectName(QStringLiteral("picTextColor_%1").arg(i));
        m_swatch[i]->setFrameShape(QFrame::Box);
        m_swatch[i]->setFixedSize(60, 20);
        m_swatch[i]->setAutoFillBackground(true);
        grid->addWidget(m_swatch[i], row, 1);
        m_change[i] = new QPushButton(QStringLiteral("Change..."), this);
        m_change[i]->setObjectName(QStringLiteral("ctcmdTextColor_%1").arg(i));
        SetButtonTextColour(m_change[i], ToQColor(ColorTable[12]));
        grid->addWidget(m_change[i], row, 2);
        connect(m_change[i], &QPushButton::clicked, this, [this, i] {
            const long chosen = PickColor(ColorSlot(i));
            // A result of zero or less leaves the colour and its swatch as they were.
            if (chosen > 0) {
                ColorSlot(i) = chosen;
                ShowColor(i);
            }
        });
    }

    grid->addWidget(new QLabel(QStringLiteral("Background Style:"), this), row, 0);
    auto *styles = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        m_background[i] = new QRadioButton(i == 0 ? QStringLiteral("Opaque") : QStringLiteral("Transparent"), this);
        m_background[i]->setObjectName(QStringLiteral("ctoptOpaque_%1").arg(i));
        styles->addWidget(m_background[i]);
        // toggled fires for the button turning off as well as the one turning on. Only the one
        // turning on writes, so 0 means opaque and 1 means transparent.
        connect(m_background[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                PRV_BackgroundType = i;
        });
    }
    styles->addStretch(1);
    grid->addLayout(styles, row++, 1, 1, 2);

    grid->addWidget(new QLabel(QStringLiteral("Font Name:"), this), row, 0);
    m_fontNames = new QComboBox(this);
    m_fontNames->setObjectName(QStringLiteral("ctcomboFontNames"));
    LoadFontNames(m_fontNames);
    grid->addWidget(m_fontNames, row++, 1, 1, 2);
    // activated fires only on a user's choice, not on setCurrentIndex in Setup. Without a choice,
    // PRV_FontName keeps the value Setup gave it.
    connect(m_fontNames, &QComboBox::activated, this, [this](int i) { PRV_FontName = m_fontNames->itemText(i); });

    grid->addWidget(new QLabel(QStringLiteral("Font Size:"), this), row, 0);
    m_fontSizes = new QComboBox(this);
    m_fontSizes->setObjectName(QStringLiteral("ctcomboFontSizes"));
    LoadFontSizes(m_fontSizes);
    grid->addWidget(m_fontSizes, row++, 1);
    // An item text that does not parse as a number gives 0.
    connect(m_fontSizes, &QComboBox::activated, this, [this](int i) { PRV_FontSize = m_fontSizes->itemText(i).toLong(); });

    grid->addWidget(new QLabel(QStringLiteral("Font Options:"), this), row, 0);
    auto *options = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        m_options[i] = new QCheckBox(QString::fromLatin1(OptionCaptions[i]), this);
        m_options[i]->setObjectName(QStringLiteral("ctchkFontOptions_%1").arg(i));
        options->addWidget(m_options[i]);
        connect(m_options[i], &QCheckBox::toggled, this, [this, i](bool on) {
            long *flags[4] = {&PRV_FontBold, &PRV_FontItalic, &PRV_FontUnderline, &PRV_FontStrikeThru};
            *flags[i] = on ? 1 : 0;
        });
    }
    options->addStretch(1);
    grid->addLayout(options, row++, 1, 1, 2);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Command1_0"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("Command1_1"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        PRV_Canceled = false;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        PRV_Canceled = true;
        reject();
    });
    // The close box and Esc cancel as well.
    connect(this, &QDialog::rejected, this, [this] { PRV_Canceled = true; });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

// Returns a reference so the button handler can both read the current colour and store the chosen
// one.
long &frmCircuitIDProperties::ColorSlot(int i)
{
    return i == 0 ? PRV_TextColor : (i == 1 ? PRV_BorderColor : PRV_BackgroundColor);
}

void frmCircuitIDProperties::ShowColor(int i)
{
    QPalette pal = m_swatch[i]->palette();
    // The stored value is an index into the main drawing's palette, not an RGB value.
    pal.setColor(QPalette::Window, QColor::fromRgb(QRgb(MainDrawing().palette().rgb(int(ColorSlot(i))))));
    m_swatch[i]->setPalette(pal);
}

void frmCircuitIDProperties::Setup(const QString &fontName, long fontSize, long bold, long italic, long underline,
                                   long strikeout, long textColor, long borderColor, long backgroundColor,
                                   long backgroundType)
{
    PRV_FontName = fontName.trimmed();
    PRV_FontSize = fontSize;
    PRV_FontBold = bold;
    PRV_FontItalic = italic;
    PRV_FontUnderline = underline;
    PRV_FontStrikeThru = strikeout;
    PRV_TextColor = textColor;
    PRV_BorderColor = borderColor;
    PRV_BackgroundColor = backgroundColor;
    // Any nonzero type becomes 1, so it is always a valid index into m_background.
    PRV_BackgroundType = backgroundType == 0 ? 0 : 1;

    m_fontNames->setCurrentIndex(FontNameComboItem(m_fontNames, PRV_FontName));
    // A size outside 2 to 100, or one not listed, leaves no item shown. For example, 120 gives
    // index -1 while PRV_FontSize keeps 120.
    m_fontSizes->setCurrentIndex(fontSize >= 2 && fontSize <= 100 ? m_fontSizes->findText(QString::number(fontSize)) : -1);
    for (int i = 0; i < 3; ++i)
        ShowColor(i);
    // Checking the radio button and the boxes runs their toggled handlers, which rewrite the PRV_
    // fields.
    m_background[PRV_BackgroundType]->setChecked(true);
    const long flags[4] = {bold, italic, underline, strikeout};
    for (int i = 0; i < 4; ++i)
        m_options[i]->setChecked(flags[i] != 0);
    // Setting the boxes above must not change what was given.
    PRV_FontBold = bold;
    PRV_FontItalic = italic;
    PRV_FontUnderline = underline;
    PRV_FontStrikeThru = strikeout;
    PRV_BackgroundType = backgroundType == 0 ? 0 : 1;
}

void InstallCircuitIdTextDialog()
{
    // The hook returns false on cancel and then leaves style unchanged. On OK it overwrites every
    // field of style.
    CommandServices.EditCircuitIdTextStyle = [](CircuitIdTextStyleInfo &style) {
        frmCircuitIDProperties dialog(QApplication::activeWindow());
        dialog.Setup(style.FontName, style.FontSize, style.Bold, style.Italic, style.Underline, style.Strikeout,
                     style.TextColor, style.BorderColor, style.BackgroundColor, style.BackgroundType);
        // The exec result is not used. PRV_Canceled, set by the buttons, the close box or Esc,
        // decides what happens.
        dialog.exec();
        if (dialog.PRV_Canceled)
            return false;
        // Fields the user did not touch come back as Setup stored them, for example the trimmed
        // font name.
        style.FontName = dialog.PRV_FontName;
        style.FontSize = dialog.PRV_FontSize;
        style.Bold = dialog.PRV_FontBold;
        style.Italic = dialog.PRV_FontItalic;
        style.Underline = dialog.PRV_FontUnderline;
        style.Strikeout = dialog.PRV_FontStrikeThru;
        style.TextColor = dialog.PRV_TextColor;
        style.BorderColor = dialog.PRV_BorderColor;
        style.BackgroundColor = dialog.PRV_BackgroundColor;
        style.BackgroundType = dialog.PRV_BackgroundType;
        return true;
    };
}
