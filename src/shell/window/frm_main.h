#pragma once
#include <QMainWindow>
#include <QTimer>
#include <functional>

// The main window. Start-up marks it with Tag "1" (its resize layout does nothing while
// the mark is set) and keeps it disabled until the end of start-up.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);

    QString Tag;
    QTimer timerUtility;

    // Runs one deferred action by its number after interval ms: 99 unloads the window,
    // 5 opens the smart block editor.
    void StartUtilityTimer(long action, long interval);
    // Set when the window has unloaded (settings written, drawing objects released).
    bool Unloaded() const { return m_unloaded; }

    // Whether the main drawing has unsaved changes; the project subsystem supplies it.
    static std::function<bool()> DocumentModified;
    // Saves the current project; the project subsystem supplies it. Returns the error number.
    static std::function<long()> SaveCurrentProject;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void UtilityTimerTick();
    bool QueryUnload();
    void Unload();
    bool m_unloaded = false;
};

extern frmMain *MainForm;
