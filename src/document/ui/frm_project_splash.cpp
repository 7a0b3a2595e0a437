/*
 * Builds and shows the project owner's splash window from owner-card texts passed in by the
 * caller. The constructor creates a coloured panel holding a hidden logo, seven hidden lines and
 * two hidden link buttons. Setup shows only the parts that have content, stacking them downward
 * with a running y coordinate, then sizes the panel and window to fit and places OK. Setup must
 * therefore run before the window is shown. The two buttons open the stored e-mail and web
 * addresses only when they form a valid mail or http/https URL.
 */
#include "document/ui/frm_project_splash.h"

#include "document/ui/owner_information.h"
#include "shell/core/fileio.h"
#include "shell/dialogs/dialog_util.h"
#include "shell/dialogs/message_box.h"
#include "shell/window/colors.h"
#include "shell/window/command_services.h"
#include "shell/window/help_pages.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
constexpr int PanelLeft = 8;
constexpr int PanelTop = 8;
constexpr int ButtonWidth = 110;
constexpr int ButtonHeight = 25;
constexpr int OkWidth = 89;
constexpr int OkHeight = 23;
// The window frame below the client area.
constexpr int BottomFrame = 4;

void SetBackground(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}
} // namespace

frmProjectSplash::frmProjectSplash(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Project Owner Information"));
    setFont(DialogFont(8.25));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("picLogo0"));
    m_panel->setGeometry(PanelLeft, PanelTop, PanelWidth, 100);
    m_image = new QLabel(m_panel);
    m_image->setObjectName(QStringLiteral("csxImage"));
    m_image->hide();
    for (int i = 0; i < 7; ++i) {
        m_labels[size_t(i)] = new QLabel(m_panel);
        m_labels[size_t(i)]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        m_labels[size_t(i)]->setFont(DialogFont(9.75));
        m_labels[size_t(i)]->hide();
    }
    m_email = new QPushButton(QStringLiteral("Send An E-Mail"), m_panel);
    m_web = new QPushButton(QStringLiteral("Visit WEB Site"), m_panel);
    for (QPushButton *b : {m_email, m_web}) {
        b->resize(ButtonWidth, ButtonHeight);
        b->setAutoDefault(false);
        b->hide();
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->resize(OkWidth, OkHeight);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_email, &QPushButton::clicked, this, &frmProjectSplash::SendEmail);
    connect(m_web, &QPushButton::clicked, this, &frmProjectSplash::VisitWebSite);

    // The panel background and the button text use fixed entries of ColorTable.
    SetBackground(m_panel, ToQColor(ColorTable[0]));
    const QColor text = ToQColor(ColorTable[12]);
    for (QPushButton *b : {m_email, m_web})
        SetButtonTextColour(b, text);
    MakeFixedDialog(this, PanelWidth + 2 * PanelLeft, 200);
}

void frmProjectSplash::Setup(const QString &ownerName, const QString &company, const QString &address1,
                             const QString &address2, const QString &address3, const QString &address4,
                             const QString &phone, const QString &email, const QString &web)
{
    m_emailAddress = email;
    m_webAddress = web;
    int y = 15;

    QString logo;
    // The logo is exported to a file, read back, and the file is deleted whether or not it held a
    // readable image. A failed export simply leaves the logo out.
    if (ExportVersionInfoImage(logo) == 0) {
        QImageReader reader(logo);
        const QImage image = reader.read();
        if (!image.isNull()) {
            const QImage fitted = FitImage(image, QSize(PanelWidth - 14, 4 * LogoMaxHeight));
            m_image->setPixmap(QPixmap::fromImage(fitted));
            m_image->setGeometry((PanelWidth - fitted.width()) / 2, 18, fitted.width(), fitted.height());
            // Text starts 20 pixels below the logo. Example: for a 60-pixel-high logo at y 18, y
            // becomes 15 + 18 + 60 + 5 = 98.
            y = 15 + m_image->y() + m_image->height() + 5;
            m_image->show();
        }
        DeleteFileProcedure(logo);
    }

    const QString values[7] = {ownerName.trimmed(), company.trimmed(),  address1.trimmed(), address2.trimmed(),
                               address3.trimmed(),  address4.trimmed(), phone.trimmed()};
    for (int i = 0; i < 7; ++i) {
        QLabel *label = m_labels[size_t(i)];
        // Empty lines are hidden and take no vertical space, so the lines that are shown close up.
        if (values[i].isEmpty()) {
            label->hide();
            continue;
        }
        label->setText(i == 6 ? QStringLiteral("Phone: ") + values[i] : values[i]);
        label->setGeometry(7, y + 5, PanelWidth - 14, label->sizeHint().height());
        label->show();
        // Each shown line starts 5 pixels below the bottom of the previous one.
        y = label->y() + label->height();
    }

    const bool hasEmail = !email.trimmed().isEmpty();
    const bool hasWeb = !web.trimmed().isEmpty();
    m_email->setVisible(hasEmail);
    m_web->setVisible(hasWeb);
    if (hasEmail) {
        // With both buttons, e-mail sits 45 pixels from the left edge and web 45 pixels from the
        // right edge on the same row, so y advances once. A lone button is centred.
        m_email->move(hasWeb ? 45 : (PanelWidth - ButtonWidth) / 2, y + 24);
        y = m_email->y() + m_email->height();
    }
    if (hasWeb) {
        if (hasEmail) {
            m_web->move(PanelWidth - 45 - ButtonWidth, m_email->y());
        } else {
            m_web->move((PanelWidth - ButtonWidth) / 2, y + 24);
            y = m_web->y() + m_web->height();
        }
    }

    // Example: with no logo, no lines and no buttons, y stays 15 and the panel is 40 high.
    m_panel->resize(PanelWidth, y + 25);
    // The window's outer height is the panel's bottom + 100; OK sits 20 above that edge.
    const int outer = m_panel->y() + m_panel->height() + 100;
    const int client = outer - DialogFrameHeight;
    MakeFixedDialog(this, PanelWidth + 2 * PanelLeft, client);
    // OK's top is the client height + 4 - 20 - 23. With the 40-high panel, the outer height is
    // 148, and OK sits 39 pixels above the client bottom.
    m_ok->move((width() - OkWidth) / 2, client + BottomFrame - 20 - OkHeight);
    CentreOnScreen(this);
}

void frmProjectSplash::VisitWebSite()
{
    const QUrl url = WebAddressUrl(m_webAddress);
    // WebAddressUrl returns an invalid URL for an address the window will not open. In that case a
    // message names the address and nothing is opened.
    if (!url.isValid()) {
        CommandServices.ShowMessage(QStringLiteral("The web site address '") + m_webAddress.trimmed()
                                        + QStringLiteral("' is not an http or https address, so it is not opened."),
                                    MsgInformation, QStringLiteral("Invalid Address"));
        return;
    }
    CommandServices.OpenUrl(url);
}

void frmProjectSplash::SendEmail()
{
    const QUrl url = MailAddressUrl(m_emailAddress);
    // Handled the same way as the web site: an invalid mail URL shows a message and starts no
    // message.
    if (!url.isValid()) {
        CommandServices.ShowMessage(QStringLiteral("The e-mail address '") + m_emailAddress.trimmed()
                                        + QStringLiteral("' is not a plain mail address, so no message is started."),
                                    MsgInformation, QStringLiteral("Invalid Address"));
        return;
    }
    CommandServices.OpenUrl(url);
}
