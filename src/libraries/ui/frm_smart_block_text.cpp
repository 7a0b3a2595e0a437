/*
 * Runs the smart block editor's modal text entry. Setup sizes the window from the line count and
 * the label, loads the initial value and checks the justification option, and TakeNumbers may then
 * swap the text edit for a one-line number box. TextChanged keeps the text within the
 * invalid-character, one-line and length rules and decides whether OK is enabled, while the event
 * filter handles Enter and drops typed invalid characters before the edit sees them. OK, Cancel,
 * Escape and the close box all check m_done, so only the first of them sets the PRV_ results and
 * ends the dialog.
 */
#include "libraries/ui/frm_smart_block_text.h"

#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/numeric_edit.h"
#include "shell/dialogs/value_box.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextOption>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {
// Window width used by the constructor, and by Setup whenever form_width is 0 or less.
constexpr long DefaultWidthTwips = 4800;
// A one-line window with a label is BaseHeightTwips tall, and each further line adds LineTwips: 3
// lines give 2 * 315 + 2925 = 3555 twips, or 3240 without a label.
constexpr long BaseHeightTwips = 2925;
constexpr long LineTwips = 315;
constexpr int LabelLeft = 20;         // 300 twips
constexpr int LabelTop = 24;          // 360 twips
constexpr int TextTop = 51;           // 765 twips
constexpr int TextTopNoLabel = 24;    // 360 twips
constexpr int LineHeight = 21;        // 315 twips
constexpr int JustifyGap = 6;         // 90 twips
constexpr int SideMargins = 40;       // 600 twips
constexpr int ButtonGap = 20;         // 300 twips
constexpr int ButtonBottom = 24;      // 360 twips
constexpr double WindowFontPoints = 9.75;
constexpr double TextFontPoints = 10;

// Option index for a justification code, -1 for none.
int OptionForJustify(long code)
{
    // Maps Setup's justification codes (0 left, 2 right, 6 centre) to indexes of m_options; any
    // other code gives -1, which leaves no option checked.
    switch (code) {
    case 0:
        return 0;
    case 2:
        return 1;
    case 6:
        return 2;
    default:
        return -1;
    }
}
// The inverse of OptionForJustify: the code OK reports for each option index. AlignForOption gives
// the matching alignment, so index 1 is right and index 2 is centre.
constexpr long JustifyForOption[3] = {0, 2, 6};
constexpr Qt::Alignment AlignForOption[3] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
} // namespace

// Builds every widget once; Setup later sizes and places them, so apart from the label's, the
// positions set here last only until Setup runs.
frmBuildingBlockTextInput::frmBuildingBlockTextInput(QWidget *parent) : QDialog(parent)
{
    setFont(DialogFont(WindowFontPoints));
    setModal(true);

    m_label = new QLabel(this);
    m_label->move(LabelLeft, LabelTop);

    m_text = new BoundedTextEdit(0, this);
    m_text->setFont(DialogFont(TextFontPoints));
    m_text->setTabChangesFocus(true);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The filter sees keys before the edit does, so Enter and invalid characters can be consumed
    // there.
    m_text->installEventFilter(this);
    connect(m_text, &QPlainTextEdit::textChanged, this, &frmBuildingBlockTextInput::TextChanged);

    // Hidden until TakeNumbers. Its edits go to the same TextChanged, so OK follows whichever
    // entry is shown.
    m_number = new NumericEdit(this);
    m_number->setFont(DialogFont(TextFontPoints));
    m_number->hide();
    connect(m_number, &QLineEdit::textChanged, this, &frmBuildingBlockTextInput::TextChanged);
    // Enter does what OK does, whatever the box holds: returnPressed would come only for a
    // number the box takes, and a blank box or "-" would leave Enter without an answer.
    connect(m_number, &NumericEdit::keyPressing, this, [this](QKeyEvent *event, bool *swallow) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return;
        *swallow = true;
        // OK is clicked only when TakeValueBox accepts the typed number; a refused value keeps the
        // dialog open, and Enter is consumed either way.
        if (m_ok->isEnabled() && TakeValueBox(m_number))
            m_ok->click();
    });

    m_justify = new QWidget(this);
    m_justify->setAutoFillBackground(false); // the window's own background
    auto *row = new QHBoxLayout(m_justify);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    // The indexes follow AlignForOption (0 left, 1 right, 2 centre), while the row shows them as
    // left, centre, right. Each lambda therefore passes the index, not the position.
    m_options[0] = new QRadioButton(QStringLiteral("Left Justify"), m_justify);
    m_options[2] = new QRadioButton(QStringLiteral("Center"), m_justify);
    m_options[1] = new QRadioButton(QStringLiteral("Right Justify"), m_justify);
    for (int i : {0, 2, 1}) {
        row->addWidget(m_options[size_t(i)]);
        connect(m_options[size_t(i)], &QRadioButton::clicked, this, [this, i] { JustifyClicked(i); });
    }
    m_justify->adjustSize();

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // Disabled until Setup's call to TextChanged decides.
    m_ok->setEnabled(false);
    // Neither button is auto-default, so Enter is left to the entry handlers.
    m_ok->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAutoDefault(false);
    m_ok->resize(ButtonWidth, ButtonHeight);
    m_cancel->resize(ButtonWidth, ButtonHeight);
    connect(m_ok, &QPushButton::clicked, this, &frmBuildingBlockTextInput::OkClicked);
    connect(m_cancel, &QPushButton::clicked, this, &frmBuildingBlockTextInput::CancelClicked);

    MakeFixedDialog(this, TwipsToPixels(DefaultWidthTwips) - DialogFrameWidth,
                    TwipsToPixels(BaseHeightTwips) - DialogFrameHeight);
}

void frmBuildingBlockTextInput::Setup(const QString &form_caption, long form_width, const QString &label_caption,
                                      const QString &ini_value, long text_format, long text_lines,
                                      long mustenter_text, const QString &invalid_chars, long max_len, long text_width,
                                      bool cancel_visible, long label_textalign, long text_align)
{
    m_textFormat = text_format;
    // At least one line, and a length that is not negative. A max_len of 0 sets no limit, because
    // TextChanged cuts only when m_maxLen is above 0.
    m_textLines = std::max(1L, text_lines);
    m_mustEnter = mustenter_text;
    m_invalidChars = invalid_chars;
    m_maxLen = std::max(0L, max_len);
    // Clamped because setMaxLength takes an int.
    m_text->setMaxLength(int(std::min<long>(m_maxLen, std::numeric_limits<int>::max())));
    m_cancelVisible = cancel_visible;
    // Setup always returns to text mode, so TakeNumbers has to follow each Setup that needs a
    // number box.
    m_numbers = false;
    m_number->hide();
    m_text->show();
    // Clears the decision state, so the same dialog object can be set up and shown again.
    m_done = false;
    PRV_Canceled = 0;
    if (form_width <= 0)
        form_width = DefaultWidthTwips;
    // By default the text is 600 twips narrower than the window; centred, this leaves 300 on each
    // side (4800 gives 4200).
    const long textWidthTwips = text_width != 0 ? text_width : form_width - 600;

    m_cancel->setVisible(cancel_visible);
    setWindowTitle(form_caption);
    const bool hasLabel = !label_caption.trimmed().isEmpty();
    long heightTwips = (m_textLines - 1) * LineTwips + BaseHeightTwips;
    if (!hasLabel)
        heightTwips -= LineTwips;
    MakeFixedDialog(this, TwipsToPixels(form_width) - DialogFrameWidth, TwipsToPixels(heightTwips) - DialogFrameHeight);
    const int clientWidth = width();

    Qt::Alignment labelAlign = Qt::AlignLeft;
    if (label_textalign == 1)
        labelAlign = Qt::AlignRight;
    else if (label_textalign == 2)
        labelAlign = Qt::AlignHCenter;
    m_label->setAlignment(labelAlign | Qt::AlignVCenter);
    m_label->setText(label_caption);
    m_label->setVisible(hasLabel);

    // Kept at least 20 pixels wide, so a tiny or negative text_width still gives a usable box.
    const int textWidth = std::max(TwipsToPixels(textWidthTwips), 20);
    // Centred across the window; its height is LineHeight per line plus 4, so 3 lines give 67
    // pixels.
    m_text->setGeometry((clientWidth - textWidth) / 2, hasLabel ? TextTop : TextTopNoLabel, textWidth,
                        int(m_textLines) * LineHeight + 4);
    // One-line entries scroll sideways instead of wrapping.
    m_text->setLineWrapMode(m_textLines == 1 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    m_text->setVerticalScrollBarPolicy(m_textLines == 1 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Callers pass CR LF line ends, but the edit uses LF; OkClicked converts back.
    QString shown = ini_value;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(shown);
    // Runs the filters on the initial value, so invalid characters in it or text past max_len are
    // cut at once, and sets OK's state.
    TextChanged();

    const int option = OptionForJustify(text_align);
    // Auto-exclusive buttons cannot all be unchecked, so exclusivity is turned off while the
    // states are set; this lets an unknown code leave all three clear.
    for (QRadioButton *o : m_options)
        o->setAutoExclusive(false);
    for (size_t i = 0; i < m_options.size(); ++i)
        m_options[i]->setChecked(int(i) == option);
    for (QRadioButton *o : m_options)
        o->setAutoExclusive(true);
    // With no option checked the text is still left-aligned, and OK then leaves PRV_ReturnJustify
    // unchanged.
    ApplyAlignment(option >= 0 ? AlignForOption[option] : Qt::AlignLeft);

    m_justify->adjustSize();
    // Placed JustifyGap below the entry, so this has to run after the entry's geometry is final.
    m_justify->move((clientWidth - m_justify->width()) / 2, m_text->geometry().bottom() + 1 + JustifyGap);
    LayoutButtons();
    CentreOnScreen(this);
}

void frmBuildingBlockTextInput::TakeNumbers(double low, double high, int decimalPlaces)
{
    m_numbers = true;
    m_number->setNumberMode(decimalPlaces > 0 ? NumberMode::Decimal : NumberMode::Whole);
    m_number->setDecimalPlaces(decimalPlaces);
    m_number->setRange(low, high);
    // The number box takes the text edit's place, one line high.
    m_number->setGeometry(m_text->x(), m_text->y(), m_text->width(), LineHeight + 4);
    // Offered as it stands, even a text the box would not take: the focus selects it, so the
    // first key replaces it.
    m_number->setText(m_text->toPlainText());
    m_text->hide();
    m_number->show();
    // Decides OK again for number mode, where the mustenter rule checks the number box's text.
    TextChanged();
}

QLineEdit *frmBuildingBlockTextInput::NumberBox() const { return m_number; }

QWidget *frmBuildingBlockTextInput::Entry() const
{
    return m_numbers ? static_cast<QWidget *>(m_number) : static_cast<QWidget *>(m_text);
}

QString frmBuildingBlockTextInput::EnteredText() const { return m_numbers ? m_number->text() : m_text->toPlainText(); }

// Sets the alignment on both entries, so it carries over when TakeNumbers swaps the box in.
void frmBuildingBlockTextInput::ApplyAlignment(Qt::Alignment align)
{
    m_number->setAlignment(align | Qt::AlignVCenter);
    QTextOption option = m_text->document()->defaultTextOption();
    option.setAlignment(align);
    m_text->document()->setDefaultTextOption(option);
}

void frmBuildingBlockTextInput::JustifyClicked(int index)
{
    ApplyAlignment(AlignForOption[index]);
}

void frmBuildingBlockTextInput::TextChanged()
{
    // Re-entry guard: the setPlainText below fires textChanged again.
    if (m_filtering)
        return;
    if (m_numbers) {
        m_ok->setEnabled(m_mustEnter == 0 || !m_number->text().trimmed().isEmpty());
        return;
    }
    QString text = m_text->toPlainText();
    // Pasted text cannot bring in what typing cannot; a text given longer than the box holds
    // is cut to it (the box refuses the keys and pastes past it).
    QString clean = text;
    // Newlines are kept even when listed as invalid, so only the one-line rule decides about line
    // breaks.
    if (!m_invalidChars.isEmpty())
        clean.removeIf([this](QChar c) { return c != QLatin1Char('\n') && m_invalidChars.contains(c); });
    // In a one-line entry, pasted line breaks become spaces, so "a\nb" becomes "a b".
    if (m_textLines == 1)
        clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (m_maxLen > 0 && clean.size() > m_maxLen)
        clean.truncate(m_maxLen);
    if (clean != text) {
        m_filtering = true;
        // The cursor keeps its place, clamped to the new length: position 12 in a text cut to 10
        // becomes 10.
        const int cursor = std::min<int>(m_text->textCursor().position(), int(clean.size()));
        m_text->setPlainText(clean);
        QTextCursor c = m_text->textCursor();
        c.setPosition(cursor);
        m_text->setTextCursor(c);
        m_filtering = false;
        text = clean;
    }
    // A non-zero mustenter requires text that is not blank, and whitespace alone counts as blank.
    m_ok->setEnabled(m_mustEnter == 0 || !text.trimmed().isEmpty());
}

bool frmBuildingBlockTextInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // In a one-line entry Enter acts as OK and is always consumed, even while OK is
            // disabled; in a multi-line entry it goes to the edit.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_textLines == 1) {
                if (m_ok->isEnabled())
                    m_ok->click();
                return true;
            }
            const QString typed = key->text();
            // Only printable keys are checked, and a key whose text holds any invalid character is
            // dropped whole.
            if (!typed.isEmpty() && typed.at(0).isPrint() && !m_invalidChars.isEmpty()) {
                for (const QChar c : typed)
                    if (m_invalidChars.contains(c))
                        return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // The whole text is selected whenever the box gets the focus.
            QTimer::singleShot(0, m_text, [edit = m_text] { edit->selectAll(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmBuildingBlockTextInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Entry()->setFocus();
    if (!m_numbers)
        m_text->selectAll(); // a value box selects its value as it gets the focus
}

void frmBuildingBlockTextInput::OkClicked()
{
    // Does nothing if a decision was already made, or if the number box refuses its text.
    if (m_done || (m_numbers && !TakeValueBox(m_number)))
        return;
    m_done = true;
    PRV_ReturnValue = EnteredText();
    // Lines are returned joined by CR LF, the form the initial value came in.
    PRV_ReturnValue.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Only a checked option overwrites PRV_ReturnJustify.
    for (size_t i = 0; i < m_options.size(); ++i)
        if (m_options[i]->isChecked())
            PRV_ReturnJustify = JustifyForOption[i];
    done(QDialog::Accepted);
}

void frmBuildingBlockTextInput::CancelClicked()
{
    if (m_done)
        return;
    m_done = true;
    // -1 marks a cancel; PRV_ReturnValue keeps its earlier value.
    PRV_Canceled = -1;
    done(QDialog::Rejected);
}

void frmBuildingBlockTextInput::reject()
{
    // Escape does nothing while Cancel is hidden or disabled, so such a dialog ends only through
    // OK or the close box.
    if (m_cancelVisible && m_cancel->isEnabled())
        m_cancel->click();
}

void frmBuildingBlockTextInput::closeEvent(QCloseEvent *event)
{
    // The close box cancels, unless a button already decided.
    if (!m_done) {
        m_done = true;
        PRV_Canceled = -1;
        done(QDialog::Rejected);
    }
    // The close box always closes, and counts as Cancel only if no button decided first.
    event->accept();
}

void frmBuildingBlockTextInput::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutButtons();
}

void frmBuildingBlockTextInput::LayoutButtons()
{
    // The label is 40 pixels narrower than the window. The buttons sit ButtonBottom above the
    // bottom edge, centred as a pair: in a 320-pixel window the pair is 216 wide and starts at 52.
    const int w = width();
    const int h = height();
    m_label->resize(std::max(w - SideMargins, 0), m_label->sizeHint().height());
    const int top = h - ButtonHeight - ButtonBottom;
    if (m_cancelVisible) {
        const int left = (w - (2 * ButtonWidth + ButtonGap)) / 2;
        m_ok->move(left, top);
        m_cancel->move(left + ButtonWidth + ButtonGap, top);
    } else {
        m_ok->move((w - ButtonWidth) / 2, top);
    }
}
