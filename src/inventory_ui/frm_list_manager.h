#pragma once
#include "platform/error_info.h"

#include <QDialog>
#include <QString>

#include <array>

class QListWidget;
class QPushButton;

// The list manager over one selection list file of the database folder: the entries in file
// order, moved up and down or deleted one at a time. Every command changes the file at once;
// the window has no result.
class frmDatabaseListManager : public QDialog
{
    Q_OBJECT
public:
    explicit frmDatabaseListManager(QWidget *parent = nullptr);

    // The list file's name without folder and its record width; loads the entries.
    void Setup(const QString &file_name, long record_length);

    QString ListFileName;
    long RecordWidth = 0;

    void UpdateItemButtons();
    // 0 Move Item Up, 1 Move Item Down, 2 Delete Item.
    void ctcmdItem_Click(int b);

    QListWidget *List1 = nullptr;
    std::array<QPushButton *, 3> ctcmdItem{};
    QPushButton *Command1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString FilePath() const;
    void ShowFileError(const ErrorInfo &error, const QString &title) const;
    bool m_activated = false;
};

// Shows the list manager modally over a list file (name without folder, record width).
void RunSelectionListManager(QWidget *parent, const QString &fileName, int width);
