#pragma once
#include <QString>

// The rules of the properties pane that need no widgets: its tag, the section modes, the
// stacking of sections, and small texts the sections share.

// The pane tag: "<setup type>,<selection stamp>" while a setup type is shown, the tool's
// own key while a drawing tool is active. An empty tag reads as 0, 0.
QString MakePropertiesPaneTag(long setupType, double selectionSetId);
long PaneTagSetupType(const QString &tag);
double PaneTagSelectionSetId(const QString &tag);
// Whether a build of the summary's stamp would show what the tag already shows: the stamp
// is above 0 and equals the tag's. A forced build never skips.
bool SkipPropertiesBuild(const QString &tag, double selectionSetId, bool force);
// The category page codes 1001 to 6001 give their category; 0 for any other code.
long CategoryOfPageSetupType(long setupType);

// Section modes: 0 hide, -1 show, -2 and -3 change in place, 1 and above place (values
// above 1 select a variant of the section).
constexpr long SectionHide = 0;
constexpr long SectionShow = -1;
constexpr long SectionSet = -2;
constexpr long SectionSetOther = -3;
// A mode a section does not treat specially places it.
inline bool IsPlacingMode(long mode) { return mode != SectionHide && mode != SectionShow && mode != SectionSet && mode != SectionSetOther; }

// The running bottom of a build: each section is placed at Top = bottom - 1 (a one-pixel
// overlap) and its bottom becomes the new running bottom.
struct SectionStacker
{
    long Bottom = 0;
    long NextTop() const { return Bottom - 1; }
    void Placed(long sectionBottom) { Bottom = sectionBottom; }
    void AddSpace(long pixels) { Bottom += pixels; }
    // Height of the stack after the last section: bottom - 3, not below 0.
    long StackHeight() const { return Bottom - 3 > 0 ? Bottom - 3 : 0; }
};

// Width of the title bar for a pane width: pane - toolbar holder + 2, at least 45.
int PropertiesTitleWidth(int paneWidth, int toolbarHolderWidth);

// Display name of a key such as "ground_fault": parts at "_" each with its first letter
// upper-cased ("gfci" and "afci" all upper case), joined by one space, from the last part
// to the first when reversed.
QString FormatItemNameFromKey(const QString &key, bool reverse);

// "Go to main" tool tip of the pane's toolbar button, from the selected tree node's tag
// fields and the number of selected objects. keepPrevious is set when the tip is to stay
// as it was (a main category node under a captioned parent).
struct GoToMainTipInput
{
    long MainCategory = 0;
    long SubCategory = 0;
    long Fourth = 0;          // the node's index (a circuit's number)
    bool CircuitCategory = false;
    long SelectedCount = 0;
    bool HasCaptionedParent = false;
};
QString GoToMainPropertiesTip(const GoToMainTipInput &in, bool &keepPrevious);
