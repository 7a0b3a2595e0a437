#pragma once
#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The password dialog of the project passwords. Setup type 1 "Enter Password" checks a
// typed password, 2 "New Password" asks for a new one twice, 3 "Change Password" asks for
// the old one and the new one twice. The password to match is the stored form (a hash,
// or an old clear password); the new password comes back only in its stored form, so the
// clear text never leaves the dialog.
class frmPassword : public QDialog
{
    Q_OBJECT
public:
    explicit frmPassword(QWidget *parent = nullptr);

    void Setup(long setupType, const QString &passwordToMatch);

    bool PRV_Canceled = false;
    bool PRV_PasswordCorrect = false; // type 1
    QString PRV_NewPassword;          // types 2 and 3: the new password's stored form

    QLineEdit *Text1(int index) const { return m_boxes[size_t(index)]; }
    QLabel *Label1(int index) const { return m_labels[size_t(index)]; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    // Checks the old password now instead of shortly after the last key (type 3), and
    // computes the OK button's state again.
    void CheckOldPassword();

    static constexpr int ButtonWidth = 89;
    static constexpr int ButtonHeight = 23;

public Q_SLOTS:
    void reject() override; // Cancel and Escape

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BoxChanged(int index);
    void UpdateOkButton();
    void OkClicked();
    void EnterPressed(int index);
    void PlaceButtons();

    long m_type = 1;
    QString m_match;
    std::array<QLineEdit *, 3> m_boxes{};
    std::array<QLabel *, 3> m_labels{};
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    // The old password is checked a moment after the last key: the hash takes a while.
    QTimer *m_oldCheck = nullptr;
    QString m_oldChecked;
    bool m_oldMatches = false;
    bool m_done = false;
};
