#pragma once
#include <QString>

#include <functional>

#include "platform/error_info.h"
#include "platform/vd/vd_entity.h"

namespace vd {
class Document;
}

// The places of a smart block that the smart block editor fills: a symbol place (a frame
// rectangle followed in the drawing order by an insert that shows a library symbol or a
// graphic object scaled into the frame) and a picture place (an image fitted into its
// frame). The operations act on the editor's drawing; windows are reached through
// SmartBlockPlaceServices.

inline QString SymbolPlaceFrameTag() { return QStringLiteral("LIBRARYSYMBOL BOUNDRY"); }
inline QString SymbolPlaceInsertTag() { return QStringLiteral("LIBRARYSYMBOL INSERT"); }
// Block name of a place that was never filled, and of an emptied place.
inline QString NeverFilledBlockName() { return QStringLiteral("EMPTYBLOCK"); }
inline QString EmptiedBlockName() { return QStringLiteral("VDDIM_NONE"); }

bool IsSymbolPlaceFrame(const vd::Entity &e);
bool IsSymbolPlaceInsert(const vd::Entity &e);
bool IsPicturePlace(const vd::Entity &e);

// The frame and insert of a symbol place, from either of them and the drawing order: the
// frame is the entity just before the insert, the insert the entity just after the frame.
struct SymbolPlace
{
    std::shared_ptr<vd::RectEnt> Frame;
    std::shared_ptr<vd::InsertEnt> Insert;
    bool valid() const { return Frame && Insert; }
};
SymbolPlace FindSymbolPlace(const vd::Document &drawing, const vd::EntityPtr &part);

// What the library symbol chooser returned.
struct LibrarySymbolChoice
{
    bool Cancelled = true;
    long MainCategory = 0;
    long SubCategory = 0;
    long ItemType = 0;
    long LibraryIndex = 0;
    QString TypeName; // the text under which the library is listed (the chooser's memory)
};

// What the places need of the window system. Every entry has a default right for a
// program without windows (tests): nothing is chosen, messages are logged and answer OK.
struct SmartBlockPlaceServicesT
{
    // The library symbol chooser, opened on a sub-category and a library text.
    std::function<LibrarySymbolChoice(long subCategory, const QString &libraryText)> ChooseLibrarySymbol;
    // The file browser for a graphic object file ("Insert A Graphic Object"): folder and
    // name in and out; false when cancelled.
    std::function<bool(QString &folder, QString &fileName)> ChooseGraphicObjectFile;
    // The picture file browser without PDF: the full path, "" when cancelled. The
    // remembered type description goes in and the chosen one comes back.
    std::function<QString(const QString &startFolder, QString &typeDescription)> PickPictureFile;
    std::function<long(const QString &prompt, long flags, const QString &title)> ShowMessage;
    // Keyboard hooks of the editor and of the main window off (false) and back (true).
    std::function<void(bool on)> SetKeyboardHooks;
    // Pixels of the screen per inch: a picture loaded at its own size.
    std::function<double()> PixelsPerInch;

    SmartBlockPlaceServicesT();
};
extern SmartBlockPlaceServicesT SmartBlockPlaceServices;
void ResetSmartBlockPlaceServices();

// Symbol chooser memory and the last folders, kept by the editor between uses.
struct SmartBlockPlaceMemory
{
    long SymbolSubCategory = 0;
    QString SymbolText;
};

// Chooses a library symbol and puts it into the place: -1 when the chooser was cancelled,
// else 0 (a failed load reports itself and leaves the place).
long ChooseLibrarySymbol(vd::Document &editor, const SymbolPlace &place, SmartBlockPlaceMemory &memory,
                         const QString &librariesFolder);
// Entry `libraryIndex` (1-based) of the library's icon file becomes the place's content.
// -1 when the file cannot be opened or holds no such symbol; every failure is shown.
ErrorInfo LoadLibrarySymbolIntoPlaceholder(vd::Document &editor, const SymbolPlace &place,
                                           const QString &librariesFolder, long mainCategory, long subCategory,
                                           long itemType, long libraryIndex);
// A graphic object file chosen in the file browser becomes the place's content. -1
// cancelled (no description), -2 not readable, -4/-5/-6 not a graphic object file. A newer
// file is refused with a message and gives 0 with the place unchanged. On success folder
// holds the chosen file's folder.
ErrorInfo InsertGraphicObjectIntoPlaceholder(vd::Document &editor, const SymbolPlace &place, QString &folder,
                                             bool showMessages);
// Scales the insert into the frame (margin 0.025 inside frames wider than 0.05, the
// frame's pen width kept free) and centres it the other way; a turned frame turns the
// content with it. Nothing for a place without content.
void FitSymbolIntoPlaceholder(const SymbolPlace &place);

// The frame of a picture place: from URL fields 1 to 4 once a picture was loaded, else the
// image's own rectangle.
struct PictureFrame
{
    double Width = 0, Height = 0, X = 0, Y = 0;
};
PictureFrame GetPictureFrame(const vd::ImageEnt &image);
// Loads a chosen picture into the place, at its own size, shrunk to the frame keeping its
// proportions and centred in it. -1 when no file was chosen, else 0 (a refused picture
// reports itself and the place keeps its picture). `folder` becomes the file's folder.
long LoadImageIntoPlaceholder(vd::Document &editor, const std::shared_ptr<vd::ImageEnt> &image, QString &folder,
                              QString &typeDescription);
// Loads the file: 0; 1 unreadable; 2 smaller than 16 x 16 pixels (then width and height
// hold the picture's pixels). The image is left unchanged unless 0.
long LoadPictureIntoPlace(vd::Document &editor, const std::shared_ptr<vd::ImageEnt> &image, const QString &path,
                          int &pixelWidth, int &pixelHeight);

// The current place of the editor: at most one of the three is set.
struct SmartBlockCurrentPlace
{
    vd::EntityPtr TextBox; // the primary text
    SymbolPlace Symbol;
    std::shared_ptr<vd::ImageEnt> Picture;
};
// Empties the place: a text box loses its text (calculated boxes follow), a symbol place
// its content (the insert is hidden), a picture place its picture.
void EmptyPlaceholder(vd::Document &editor, const SmartBlockCurrentPlace &place);
