#pragma once
#include <QString>

#include <functional>

#include "platform/vd/vd_entity.h"

struct PageInfo;

// Changing the paper of a page category from its page in the properties window: the paper
// dialog, then the category's page setup, pages, rulers, page selectors and (Floor Plans)
// background images follow the new paper. The change is one undo step: the page setup (put
// back by RestorePageSetup, which lays the pages out again) with the background images the
// new paper had no room for and the moves of the others.

// What the paper dialog hands back. Width and height are inches in portrait sense, as the
// page setup keeps them.
struct PaperChoice
{
    QString PrinterName, PrinterPort, PaperName, BinName;
    long PaperIndex = 0, BinIndex = 0, Orientation = 1;
    float Width = 0, Height = 0;
    float LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    float MinMarginX = 0, MinMarginY = 0;
};

// The neighbours the paper change needs that the properties library does not link; start-up
// fills them (properties/ui/paper_change_install.h).
struct PaperChangeHooks
{
    // The paper dialog on a category's page setup; false when cancelled. The default has no
    // dialog and answers cancelled.
    std::function<bool(long measurementScale, const PageInfo &current, PaperChoice &chosen)> ChoosePaper;
    // The background image of a floor-plan page (row, column); none by default.
    std::function<vd::EntityPtr(long row, long column)> PageBackgroundImage;
    PaperChangeHooks();
};
extern PaperChangeHooks PaperChangeServices;
void ResetPaperChangeServices();

// The whole paper change of a category (1 to 6); nothing changes when the dialog is
// cancelled or the user keeps oversized floor-plan background images.
void ChangeCategoryPaperProcedure(long category);

// A category's page setup put back (an undo or a redo) and its pages laid out again; the
// background images are left to the step's own entries.
void RestorePageSetup(long category, const PageInfo &info);
// Puts RestorePageSetup behind the undo history's page setup data.
void InstallPageSetupUndo();
