#pragma once
#include <QString>

#include <array>
#include <functional>
#include <optional>

#include "platform/vd/vd_entity.h"
#include "properties/ui/properties_pane.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// Three sections of the properties pane: the library organizer of a floor-plan
// sub-category or circuit (picPropertiesGeneral 16), the selected smart block
// (picPropertiesGeneral 18) and the background image of a floor-plan page
// (picPropertiesGeneral 25, with the floor-plan page selector vdPageSelect(1)).

class LibraryOrganizerSection : public PropertiesSection
{
    Q_OBJECT
public:
    explicit LibraryOrganizerSection(QWidget *stack);
    QLabel *lblPropertiesLibraryOrganizer = nullptr;
    // Members 1 to 5, one per floor-plan sub-category (1 Walls ... 5 Structured); member 6
    // exists and is never shown; 0 is unused.
    std::array<QComboBox *, 7> ctComboLibraryOrganizer{};
    // The organizer code stored on the node a shown box stands for: a refilled box finds
    // its row again by it.
    std::array<QString, 7> StoredCode{};
};

class SmartBlockInfoSection : public PropertiesSection
{
    Q_OBJECT
public:
    explicit SmartBlockInfoSection(QWidget *stack);
    // 0 "Smart Block:", 1 the description.
    std::array<QLabel *, 2> lblPropertiesBuildingBlockText{};
    QPushButton *ctcmdPropertiesBuildingBlockInfo = nullptr;
};

class BackgroundImageSection : public PropertiesSection
{
    Q_OBJECT
public:
    explicit BackgroundImageSection(QWidget *stack);
    QLabel *lblPropertiesMainPageInfo8 = nullptr;  // "Page Background Image Selection:"
    QWidget *picBackgroundImageSelect = nullptr;
    QLabel *lblPropertiesMainPageInfo17 = nullptr; // "File:"
    QLabel *lblPropertiesMainPageInfo16 = nullptr; // the file name
    QCheckBox *ctchkBackgroundImageVisible = nullptr;
    // "1" while the program sets the check box.
    QString VisibleTag;
    QPushButton *ctcmdPropertiesEditBackgroundImage = nullptr;

protected:
    // The image box, its file name and its button take the section's width.
    void resizeEvent(QResizeEvent *event) override;
};

// The sections in the pane's stack, made on first use; nullptr without a pane.
LibraryOrganizerSection *PropertiesLibraryOrganizer();
SmartBlockInfoSection *PropertiesSmartBlockInfo();
BackgroundImageSection *PropertiesBackgroundImage();

// Mode 0 hides, -1 shows (0); any other mode shows the organizer combo of the
// sub-category (1 to 5) with the row of the code string selected (the row "All" when no row
// has it) and places the section.
long SetupPropertiesLibraryOrganizer(long mode, long subCategory, const QString &codeString, bool visible,
                                     std::optional<int> left = std::nullopt, std::optional<int> top = std::nullopt);
// Mode 0 hides, -1 shows (0); any other mode shows the description and places the section,
// 82 pixels high with the edit button, 55 without.
long SetupPropertiesSmartBlockInfo(long mode, const QString &description, bool buttonVisible, bool visible,
                                   std::optional<int> left = std::nullopt, std::optional<int> top = std::nullopt);
// Mode 0 hides, -1 shows, -2 refreshes the image of the highlighted page in place (0); any
// other mode places the section for the floor-plan page grid.
long SetupBackgroundImagePanel(long mode, bool visible, std::optional<int> left = std::nullopt,
                               std::optional<int> top = std::nullopt);

// The organizer combos filled with the organizers of their sub-category.
void FillLibraryOrganizerCombo(long subCategory);
void FillLibraryOrganizerCombos();

// Event handlers.
void ctComboLibraryOrganizer_Click(int index);
void ctcmdPropertiesBuildingBlockInfo_Click();
void ctcmdPropertiesEditBackgroundImage_Click();
void ctchkBackgroundImageVisible_Click();

// What the sections need of neighbours; each entry has a working default or a logged
// default that logs that it is not installed. The background images subsystem fills the image entries
// (InstallBackgroundImageSection in section_library_install.h).
struct LibrarySectionHooks
{
    // The project tree's selected node: its tag and its caption.
    std::function<QString()> SelectedNodeTag;
    std::function<QString()> SelectedNodeText;
    // Whether a node (main, sub, circuit position, text) is shown.
    std::function<bool(long mainCategory, long subCategory, long circuit, const QString &text)> NodeVisible;
    // Arranges the main library strip by an organizer code (strip offset 0).
    std::function<void(const QString &code)> ArrangeMainLibraryByOrganizer;
    // The smart block editor on the first object of the working selection.
    std::function<void()> EditSelectedSmartBlock;
    // The page highlighted in the floor-plan page selector (0 for none), with its row and
    // column.
    std::function<long(long &row, long &column)> HighlightedPage;
    // The background image of a floor-plan page (row, column); nullptr when none.
    std::function<vd::EntityPtr(long row, long column)> PageBackgroundImage;
    // The source file path kept in an image's data string.
    std::function<QString(const vd::Entity &image)> ImageSourcePath;
    // The background image editor for a page, its result put into the project.
    std::function<void(long page)> EditBackgroundImage;
    std::function<void(bool wait)> SetWaitCursor;
    std::function<void()> RedrawMainDrawing;
    std::function<void()> RestoreDrawingFocus;
    LibrarySectionHooks();
};
extern LibrarySectionHooks LibrarySectionServices;
void ResetLibrarySectionServices();

// Registers the three sections for the hide-all list and puts them behind the organizer
// list refills and the page selector's panel refresh.
void InstallLibrarySections();
