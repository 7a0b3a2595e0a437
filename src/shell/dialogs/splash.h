#pragma once
#include <QTimer>
#include <QWidget>

class QLabel;

// The window shown while the program starts. It hides itself at each tick of Timer1 and
// at the first key or click; start-up goes on once it is hidden (Hidden), and deletes it.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);
    frmSplash(long major, long minor, long revision, QWidget *parent = nullptr);

    // Start-up sets the interval (1000 ms) and starts it before showing the window.
    QTimer Timer1;

    QLabel *lblVersion() const { return m_version; }

    // "Version " + major + "." + minor + revision: 4, 1, 8 read "Version 4.18".
    static QString VersionCaption(long major, long minor, long revision);

    static constexpr int WindowWidth = 640;  // 9600 twips
    static constexpr int WindowHeight = 489; // 7335 twips

Q_SIGNALS:
    void Hidden();

protected:
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void HideSplash();

    QLabel *m_version;
};
