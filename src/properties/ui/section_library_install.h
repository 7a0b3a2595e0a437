#pragma once
// Header-only: the properties library does not link the background images subsystem, so
// start-up (which links both) includes this to join the background image section to it.
#include "background/model/background_images.h"
#include "document/model/main_drawing.h"
#include "properties/ui/section_library.h"

#include <QCheckBox>
#include <QPushButton>

inline void InstallBackgroundImageSection()
{
    LibrarySectionServices.PageBackgroundImage = [](long row, long column) {
        return GetBackGroundImageObject(MainDrawing(), row, column);
    };
    LibrarySectionServices.ImageSourcePath = [](const vd::Entity &image) { return BackgroundImageSourcePath(image); };

    BackgroundImageServices.EnableImageButton = [](bool enabled) {
        if (BackgroundImageSection *s = PropertiesBackgroundImage())
            s->ctcmdPropertiesEditBackgroundImage->setEnabled(enabled);
    };
    BackgroundImageServices.ImageVisibleChecked = [] {
        const BackgroundImageSection *s = PropertiesBackgroundImage();
        return !s || s->ctchkBackgroundImageVisible->isChecked();
    };
    // Checked as the user would: the new image is shown and the drawing redrawn.
    BackgroundImageServices.CheckImageVisible = [] {
        if (BackgroundImageSection *s = PropertiesBackgroundImage()) {
            s->VisibleTag.clear();
            s->ctchkBackgroundImageVisible->setChecked(true);
        }
    };
}
