/*
 * Joins the paper change to the paper dialog and the floor-plan background images:
 * InstallPaperChangeNeighbours replaces both PaperChangeServices hooks, whose defaults keep the
 * paper and find no image. ResetPaperChangeServices puts those defaults back, so the hooks need
 * installing again after it.
 */
#pragma once
// Header-only: the properties library links neither the paper dialog (output) nor the
// background images, so start-up (which links all three) includes this to join them to the
// paper change of the Page Info section.
#include "background/model/background_images.h"
#include "document/model/main_drawing.h"
#include "document/model/page_info.h"
#include "output/ui/frm_paper_selection.h"
#include "properties/ui/paper_change.h"
#include "properties/ui/properties_window.h"

inline void InstallPaperChangeNeighbours()
{
    // The dialog opens on the category's current setup; the margins go in as top, bottom, left,
    // right.
    PaperChangeServices.ChoosePaper = [](long measurementScale, const PageInfo &p, PaperChoice &chosen) {
        frmPaperSelection dialog(PropertiesWindow());
        dialog.Setup(measurementScale, p.PrinterName, p.PrinterPort, p.PaperName, p.PaperIndex, p.PaperBinIndex,
                     p.PaperBinName, p.PaperWidth, p.PaperHeight, p.Orientation,
                     {p.TopMargin, p.BottomMargin, p.LeftMargin, p.RightMargin}, p.MinMarginX, p.MinMarginY, 2);
        dialog.exec();
        // A cancelled dialog leaves `chosen` untouched, and ChangeCategoryPaperProcedure then
        // changes nothing.
        if (dialog.PRV_Canceled)
            return false;
        // The dialog's own sizes and margins are copied, because the procedure derives the usable
        // area from them.
        chosen.PrinterName = dialog.PRV_ReturnPrinterName;
        chosen.PrinterPort = dialog.PRV_ReturnPrinterPort;
        chosen.PaperName = dialog.PRV_ReturnPaperName;
        chosen.BinName = dialog.PRV_ReturnPaperBinName;
        chosen.PaperIndex = dialog.PRV_ReturnPaperIndex;
        chosen.BinIndex = dialog.PRV_ReturnPaperBinIndex;
        chosen.Orientation = dialog.PRV_ReturnOrientation;
        chosen.Width = dialog.PRV_ReturnPaperWidth;
        chosen.Height = dialog.PRV_ReturnPaperHeight;
        chosen.LeftMargin = dialog.PRV_ReturnLeftMargin;
        chosen.RightMargin = dialog.PRV_ReturnRightMargin;
        chosen.TopMargin = dialog.PRV_ReturnTopMargin;
        chosen.BottomMargin = dialog.PRV_ReturnBottomMargin;
        chosen.MinMarginX = dialog.PRV_ReturnMinMarginX;
        chosen.MinMarginY = dialog.PRV_ReturnMinMarginY;
        return true;
    };
    // The image is looked up in the main drawing on each call, so the oversize check sees the
    // pages as they are now.
    PaperChangeServices.PageBackgroundImage = [](long row, long column) {
        return GetBackGroundImageObject(MainDrawing(), row, column);
    };
}
