#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// "About Quorvel": the version and edition of the program. Call Setup, exec(), release.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Shows major.minor.revision (4, 1, 8 read "4.1.8") and the edition name.
    void Setup(long major, long minor, long revision, const QString &edition);

    QLabel *VersionValue() const { return m_versionValue; } // Label2(0)
    QLabel *ProgramValue() const { return m_programValue; } // Label2(2)
    QLabel *TextBlock() const { return m_textBlock; }       // Label1(3)
    QLabel *Notice() const { return m_notice; }             // Label1(4)
    QPushButton *Command1() const { return m_ok; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_versionValue;
    QLabel *m_programValue;
    QLabel *m_textBlock;
    QLabel *m_notice;
    QPushButton *m_ok;
};
