#pragma once
#include <QDialog>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

#include "platform/error_info.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Characters a circuit name may not hold: the comma that separates label fields and the
// separators of the records and data strings the name is stored in.
QString GETCIRCUITNAMEINVALIDCHARACTERS();

// What the New Circuit dialog needs of the libraries' windows, which stand above the plan.
struct NewCircuitServiceTable
{
    // The Library Organizer dialog for a category, modal. The default logs that its hook is not installed.
    std::function<void(long mainCategory, long subCategory, QWidget *parent)> ShowLibraryManager;
    // The organizers of a category as (name, codes) in file order; none by default.
    std::function<std::vector<std::pair<QString, QString>>(long mainCategory, long subCategory, ErrorInfo &error)>
        ReadOrganizers;
    // The code string of the named organizer: its record number (0 none, -1 on a file error
    // in `error`); none by default.
    std::function<long(long mainCategory, long subCategory, const QString &name, QString &codes, ErrorInfo &error)>
        FindOrganizerCodes;
    NewCircuitServiceTable();
};
extern NewCircuitServiceTable NewCircuitServices;
void ResetNewCircuitServices();

// "Add A New Circuit": the name of a new circuit and the library organizer it uses.
// Setup, modal show, the PRV_ results, release.
class frmNewCircuit : public QDialog
{
    Q_OBJECT
public:
    explicit frmNewCircuit(QWidget *parent = nullptr);

    void Setup(long mainCategory, long subCategory);

    long PRV_MainCat = 0;
    long PRV_SubCat = 0;
    QString PRV_ReturnCircuitName;                // the name as typed
    QString PRV_ReturnLibraryOrganizerCodeString; // "" when no organizer was found
    bool PRV_Canceled = false;

    // The program's message box (tests replace it).
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;

    QLineEdit *Text1() const { return m_name; }
    QComboBox *ctCombo1() const { return m_combo; }
    QPushButton *ctCommand1() const { return m_organizer; }
    QPushButton *Command1(int i) const { return m_command[i]; } // 0 OK, 1 Cancel

    // The buttons' work.
    void OkClicked();
    void LibraryOrganizerClicked();
    // Empties the name for another try (the caller shows the dialog again).
    void ClearName();
    // Cancel and Escape: sets PRV_Canceled.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillOrganizers();
    void CheckOk();

    QLineEdit *m_name = nullptr;
    QComboBox *m_combo = nullptr;
    QPushButton *m_organizer = nullptr;
    QPushButton *m_command[2] = {};
};
