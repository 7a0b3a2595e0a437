/*
 * Shows a frameless splash window of fixed size while the program starts. The window paints its
 * picture in code on each paintEvent, and a child label shows the version inside the bottom band.
 * A tick of Timer1, any key or any mouse press calls hide(), and hideEvent then emits Hidden for
 * start-up to continue. showEvent takes activation and focus so that the first key goes to this
 * window. The constructor sets only the timer's interval; the timer is not started here.
 */
#include "shell/dialogs/splash.h"

#include "shell/dialogs/dialog_util.h"
#include "shell/core/product_info.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int DesignTimerMs = 3000;
constexpr int BandTop = 440; // dark band along the bottom that holds the version

// The splash picture, drawn rather than shipped: a blueprint with a house and its wiring.
void PaintSplashPicture(QPainter &p, const QRect &r)
{
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(18, 52, 96));
    sky.setColorAt(1, QColor(10, 32, 64));
    p.fillRect(r, sky);

    // Blueprint grid.
    p.setPen(QPen(QColor(255, 255, 255, 18), 1));
    // Grid lines stop at BandTop because the band is filled over that area afterwards. At a width
    // of 640 the vertical lines fall at x = 0, 20, ... up to 620.
    for (int x = r.left(); x < r.right(); x += 20)
        p.drawLine(x, r.top(), x, BandTop);
    for (int y = r.top(); y < BandTop; y += 20)
        p.drawLine(r.left(), y, r.right(), y);

    // House: walls and roof.
    const QColor line(170, 215, 255);
    p.setPen(QPen(line, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // This rectangle spans x 340 to 579 and y 200 to 399, since QRect's right and bottom are left
    // + width - 1 and top + height - 1.
    const QRect house(340, 200, 240, 200);
    QPainterPath roof;
    // The eaves reach 20 px past each wall, and the ridge sits 110 px above the wall top at the
    // house's centre x.
    roof.moveTo(house.left() - 20, house.top());
    roof.lineTo(house.center().x(), house.top() - 110);
    roof.lineTo(house.right() + 20, house.top());
    p.drawPath(roof);
    QPainterPath walls; // outer walls, open at the doorway
    // The path starts at the doorway's left edge (x 490), runs round the house and ends at x 530,
    // which leaves a 40 px gap for the door.
    walls.moveTo(house.left() + 150, house.bottom());
    walls.lineTo(house.left(), house.bottom());
    walls.lineTo(house.topLeft());
    walls.lineTo(house.topRight());
    walls.lineTo(house.bottomRight());
    walls.lineTo(house.left() + 190, house.bottom());
    p.drawPath(walls);
    // Inner walls, with a doorway in the bottom wall.
    p.setPen(QPen(line, 2));
    p.drawLine(house.left() + 120, house.top(), house.left() + 120, house.bottom() - 60);
    p.drawLine(house.left(), house.top() + 110, house.left() + 80, house.top() + 110);
    p.drawLine(house.left() + 150, house.bottom(), house.left() + 150, house.bottom() - 40);
    // The rectangle is centred on the jamb at (490, 399) with radius 40. Angles are in sixteenths
    // of a degree, so 0 to 90 * 16 is a quarter arc from (530, 399) up to (490, 359), the top of
    // the jamb line.
    p.drawArc(QRect(house.left() + 110, house.bottom() - 40, 80, 80), 0, 90 * 16); // door swing

    // Wiring: a dashed run from the switch to the light and the outlets.
    const QColor wire(255, 204, 64);
    const QPoint sw(house.left() + 26, house.top() + 80);
    const QPoint light(house.left() + 60, house.top() + 35);
    const QPoint outlet1(house.left() + 180, house.top() + 40);
    const QPoint outlet2(house.left() + 200, house.top() + 130);
    p.setPen(QPen(wire, 2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    QPainterPath run;
    // Each dashed segment starts and ends at a symbol's rim (11 px for the switch and the light, 9
    // px for an outlet), so no dash runs into a symbol.
    run.moveTo(sw - QPoint(0, 11));
    run.quadTo(QPoint(sw.x() - 4, light.y()), light - QPoint(11, 0));
    run.moveTo(light + QPoint(11, 0));
    run.quadTo(QPoint(house.left() + 120, house.top() + 10), outlet1 - QPoint(9, 0));
    run.moveTo(outlet1 + QPoint(0, 9));
    run.quadTo(QPoint(house.right() - 5, house.top() + 80), outlet2 - QPoint(0, 9));
    p.drawPath(run);
    p.setPen(QPen(wire, 2));
    // The symbols are filled with a dark brush, so nothing drawn beneath them shows through.
    p.setBrush(QColor(10, 32, 64));
    for (const QPoint &o : {outlet1, outlet2}) {
        p.drawEllipse(o, 9, 9);
        p.drawLine(o.x() - 3, o.y() - 4, o.x() - 3, o.y() + 4);
        p.drawLine(o.x() + 3, o.y() - 4, o.x() + 3, o.y() + 4);
    }
    p.drawEllipse(light, 11, 11);
    p.drawLine(light + QPoint(-7, -7), light + QPoint(7, 7));
    p.drawLine(light + QPoint(-7, 7), light + QPoint(7, -7));
    p.setFont(DialogFont(11, true));
    p.drawText(QRect(sw.x() - 10, sw.y() - 10, 20, 20), Qt::AlignCenter, QStringLiteral("S"));

    // Name and purpose.
    p.setPen(Qt::white);
    p.setFont(DialogFont(40, true));
    p.drawText(QRect(44, 60, 300, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quorvel"));
    p.setPen(wire);
    p.setFont(DialogFont(20, true));
    p.drawText(QRect(48, 128, 200, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("4.0"));
    p.setPen(QColor(200, 220, 240));
    p.setFont(DialogFont(12));
    p.drawText(QRect(48, 172, 280, 60), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Electrical wiring plans\nand estimates"));

    // Bottom band.
    p.fillRect(QRect(r.left(), BandTop, r.width(), r.bottom() - BandTop + 1), QColor(6, 20, 42));
    p.setPen(QColor(150, 175, 205));
    p.setFont(DialogFont(9));
    // The text is right-aligned with a 24 px margin on the right.
    p.drawText(QRect(r.left(), BandTop, r.width() - 24, r.bottom() - BandTop), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Tellmar Software"));

    // Single-line border.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

} // namespace

frmSplash::frmSplash(QWidget *parent)
    : frmSplash(ProgramVersionMajor, ProgramVersionMinor, ProgramVersionRevision, parent)
{
}

frmSplash::frmSplash(long major, long minor, long revision, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // The size is fixed because the picture is drawn at absolute coordinates.
    setFixedSize(WindowWidth, WindowHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 255)); // behind the picture
    setPalette(pal);
    setAutoFillBackground(true);
    // A strong focus policy lets the window take the keyboard, so a key can dismiss it.
    setFocusPolicy(Qt::StrongFocus);

    m_version = new QLabel(VersionCaption(major, minor, revision), this);
    // Placed inside the bottom band, which starts at y 440.
    m_version->setGeometry(51, 458, 246, 19); // 765, 6870; 3690 x 285 twips
    m_version->setFont(DialogFont(11.25, true));
    QPalette labelPal = m_version->palette();
    labelPal.setColor(QPalette::WindowText, Qt::white);
    m_version->setPalette(labelPal);
    m_version->setAttribute(Qt::WA_TranslucentBackground);
    // Clicks pass through the label to the window, so a click on the version text also hides the
    // splash.
    m_version->setAttribute(Qt::WA_TransparentForMouseEvents);

    Timer1.setInterval(DesignTimerMs);
    // Calling hide() on a window that is already hidden sends no hide event, so later ticks emit
    // no further Hidden.
    connect(&Timer1, &QTimer::timeout, this, [this] { hide(); }); // keeps running; later ticks hide again

    CentreOnScreen(this, false);
}

QString frmSplash::VersionCaption(long major, long minor, long revision)
{
    return QStringLiteral("Version %1.%2%3").arg(major).arg(minor).arg(revision);
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintSplashPicture(p, rect());
}

void frmSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Key preview: the first key hides the splash, so it takes the keyboard.
    activateWindow();
    setFocus();
}

void frmSplash::HideSplash() { hide(); }

void frmSplash::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Emitted for every hide, whichever of the timer, a key or a click caused it.
    Q_EMIT Hidden();
}

void frmSplash::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    HideSplash();
}

void frmSplash::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    HideSplash();
}
