#pragma once
#include <QString>

#include <array>
#include <optional>

#include "properties/ui/properties_pane.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The circuit sections of the properties pane: the circuit totals of the Power and
// Structured sub-categories (picPropertiesGeneral 11) and one circuit's information with
// its commands (picPropertiesGeneral 10). The commands themselves are the circuit
// commands of the plan (ctcmdPropertiesAddCircuit_Click, ctcmdPropertiesCircuitInfo_Click).

// Keeps a section as wide as the section stack it lives in (the plan sections lay their
// rows out across the pane).
void KeepSectionAtStackWidth(PropertiesSection &section);

class CircuitGeneralSection : public PropertiesSection
{
    Q_OBJECT
public:
    explicit CircuitGeneralSection(QWidget *stack);
    // 0 the caption from the builder, 1 the number of circuits, 2 "Circuit Information:".
    std::array<QLabel *, 3> lblPropertiesCircuitTotal{};
    QPushButton *ctcmdPropertiesAddCircuit = nullptr;
    // The count stands 10 pixels right of the caption.
    void PlaceCount();
};

class CircuitInfoSection : public PropertiesSection
{
    Q_OBJECT
public:
    explicit CircuitInfoSection(QWidget *stack);
    std::array<QLabel *, 10> lblPropertiesCircuitInfo{};
    std::array<QPushButton *, 7> ctcmdPropertiesCircuitInfo{};
    QLineEdit *txtPropertiesCircuitInfoFilterText = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// The sections in the pane's stack, made on first use; nullptr without a pane.
CircuitGeneralSection *PropertiesCircuitGeneral();
CircuitInfoSection *PropertiesCircuitInfo();

// Mode 0 hides (0); 1 fills and places the totals (95 pixels high with the add button,
// 70 without) and returns the bottom; any other mode does nothing (0).
long SetupPropertiesCircuitGeneral(long mode, const QString &caption, long circuitCount, bool visible,
                                   std::optional<int> left = std::nullopt, std::optional<int> top = std::nullopt,
                                   bool addVisible = true);
// Mode 0 hides, -1 shows (0); any other mode fills and places the circuit's information.
// The command buttons and the filter box show (310 pixels) only when the project may be
// edited (edit level 2), the circuit and its sub-category are shown and the sub-category
// is not locked; otherwise the section is 157 pixels high.
long SetupPropertiesCircuitInfo(long mode, const QString &circuitName, const QString &idText, long wireCount,
                                long symbolCount, bool visible, std::optional<int> left = std::nullopt,
                                std::optional<int> top = std::nullopt, bool shown = true, long locked = 0);

// Enter in the filter box: with a filtering text, the text-box highlight of the circuit.
void txtPropertiesCircuitInfoFilterText_Enter();

// Registers both sections for the hide-all list and puts their labels behind the circuit
// commands' read-outs.
void InstallCircuitSections();

// Start-up: the circuit, library organizer, smart block, background image, ruler options,
// layer control and wall dimension sections registered and put behind their hooks. Call
// after InstallPropertiesWindow.
void InstallPlanSections();
