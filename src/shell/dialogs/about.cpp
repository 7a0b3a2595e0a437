/*
 * Builds the fixed-size About dialog. A filled panel at the top holds captions, two value labels,
 * a centred, wrapped block of program text and a notice label. A default OK button below the panel
 * accepts the dialog. Setup fills the value labels after construction, and resizeEvent keeps the
 * button centred.
 */
#include "shell/dialogs/about.h"

#include "shell/dialogs/dialog_util.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

namespace {

constexpr double WindowFontPoints = 9.75;
constexpr double NoticeFontPoints = 11.25;
// 5655 x 5100 twips, taken as the client area so that the OK button at 4500 twips keeps
// its margin below.
constexpr int ClientWidth = 377;
// At 15 twips per pixel, 5655 × 5100 twips is 377 × 340 pixels.
constexpr int ClientHeight = 340;

// The new label is parented to `parent`, so Qt deletes it along with that widget.
QLabel *AddLabel(QWidget *parent, const QString &text, const QRect &geometry, Qt::Alignment align)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(align);
    label->setGeometry(geometry);
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Quorvel"));
    setFont(DialogFont(WindowFontPoints));
    MakeFixedDialog(this, ClientWidth, ClientHeight);

    auto *panel = new QWidget(this); // Picture1
    // The panel is 292 pixels tall, which leaves the band from 300 to 327 for the OK button inside
    // the 340-pixel client area.
    panel->setGeometry(0, 0, ClientWidth, 292);
    panel->setAutoFillBackground(true);

    // Rows are at least 14 pixels tall: a font 16 pixels high gives 18.
    const int row = std::max(14, fontMetrics().height() + 2);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    AddLabel(panel, QStringLiteral("Version:"), QRect(44, 18, 89, row), right);   // Label1(0)
    AddLabel(panel, QStringLiteral("Program:"), QRect(44, 56, 89, row), right);   // Label1(2)
    m_versionValue = AddLabel(panel, QString(), QRect(141, 18, 195, row), left);  // Label2(0)
    m_programValue = AddLabel(panel, QString(), QRect(141, 56, 195, row), left);  // Label2(2)

    const QStringList lines = {
        QStringLiteral("Quorvel"),
        QStringLiteral("Electrical wiring plans, estimates and invoices"),
        QStringLiteral("Copyright \u00A9 Tellmar Software"),
        QStringLiteral("All rights reserved."),
    };
    m_textBlock = AddLabel(panel, lines.join(QLatin1Char('\n')), QRect(13, 93, 329, 82),
                           Qt::AlignHCenter | Qt::AlignVCenter); // Label1(3)
    m_textBlock->setWordWrap(true);

    m_notice = AddLabel(panel, QString(), QRect(20, 177, 316, 78), Qt::AlignHCenter | Qt::AlignVCenter); // Label1(4)
    m_notice->setFont(DialogFont(NoticeFontPoints, false, true));
    m_notice->setWordWrap(true);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->resize(108, 27); // 1620 x 405 twips
    // (377 − 108) / 2 = 134; y 300 is 4500 twips.
    m_ok->move((ClientWidth - m_ok->width()) / 2, 300);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::Setup(long major, long minor, long revision, const QString &edition)
{
    // Arguments 4, 1, 9 show "4.1.9".
    m_versionValue->setText(QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision));
    m_programValue->setText(edition);
}

void frmAbout::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The button keeps its y, and x is recomputed: at width 377, 188 − 54 = 134, which matches the
    // constructor.
    m_ok->move(width() / 2 - m_ok->width() / 2, m_ok->y());
}
