#pragma once
#include <QDialog>

#include "document/model/project_info.h"

#include <array>

class NumericEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// "Scale Ratio": the project's scale ratio 1 : N, one of twelve common ratios of the
// project's unit system or a typed whole number 1 to 9999. It reads ProjectInfo itself;
// the caller shows it modally and applies PRV_RetScaleRatio when it is above 0.
class frmScaleRatioSelection : public QDialog
{
    Q_OBJECT
public:
    explicit frmScaleRatioSelection(QWidget *parent = nullptr);

    // The chosen N; 0 when the dialog was cancelled or closed.
    long PRV_RetScaleRatio = 0;

    // N of option 0 to 11 for a unit system (metric true) and the option's caption.
    static long OptionRatio(bool metric, int option);
    static QString OptionCaption(bool metric, int option);
    static constexpr int CustomOption = 12;
    static constexpr long MaxCustomRatio = MostScaleRatio;

    QRadioButton *ctOptionBox(int index) const { return m_options[size_t(index)]; }
    NumericEdit *ctNEdit1() const { return m_number; }
    QWidget *Picture1() const { return m_panel; }
    QPushButton *Command1(int index) const { return index == 0 ? m_ok : m_cancel; }

public Q_SLOTS:
    void reject() override; // Cancel, Escape and the close box

private:
    void OkClicked();
    void OptionChosen();

    bool m_metric = false;
    QWidget *m_panel = nullptr;
    std::array<QRadioButton *, 13> m_options{};
    NumericEdit *m_number = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
