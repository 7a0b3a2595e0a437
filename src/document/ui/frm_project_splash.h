#pragma once
#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPushButton;

// "Project Owner Information": the project's logo and owner card, shown when a project
// whose splash flag is set opens. Its buttons open the owner's web site and a new e-mail
// to the owner, only for an http or https address and a plain mail address.
class frmProjectSplash : public QDialog
{
    Q_OBJECT
public:
    explicit frmProjectSplash(QWidget *parent = nullptr);

    // Lays the card out; the project's logo is shown when it has one. Call, then exec().
    void Setup(const QString &ownerName, const QString &company, const QString &address1, const QString &address2,
               const QString &address3, const QString &address4, const QString &phone, const QString &email,
               const QString &web);

    QWidget *picLogo() const { return m_panel; }
    QLabel *csxImage() const { return m_image; }
    QLabel *Label1(int index) const { return m_labels[size_t(index)]; }
    QPushButton *ctcmdEmail() const { return m_email; }
    QPushButton *ctcmdWeb() const { return m_web; }
    QPushButton *OkButton() const { return m_ok; }

    // The two buttons' actions.
    void VisitWebSite();
    void SendEmail();

    static constexpr int PanelWidth = 340;

private:
    QWidget *m_panel = nullptr;
    QLabel *m_image = nullptr;
    std::array<QLabel *, 7> m_labels{};
    QPushButton *m_email = nullptr;
    QPushButton *m_web = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_emailAddress;
    QString m_webAddress;
};
