#pragma once
#include <QString>
#include <QWidget>

// The block progress bar SonicProBar1 of the main window: blocks on a dark blue ground with
// a white, shadowed caption.
class BlockProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit BlockProgressBar(QWidget *parent = nullptr);

    int Value() const { return m_value; }
    void SetValue(int value); // 0..100
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_value = 0;
    QString m_caption;
};

// Global state of the main window's progress bar.
extern double ProgressTotal; // the bar's current percentage
extern double ProgressStep;  // percentage added by each AdvanceProgressBar

// The progress bar over the first status box. The three colours and the style are
// accepted for the callers and not used: the bar always has its fixed look.
void ShowProgressBar(const QString &caption, long colour1, long colour2, long colour3, long style, double step);
void AdvanceProgressBar(bool refresh);
float StepProgressBar(float value, float step, const QString &caption, bool flag);
void HideProgressBar();
