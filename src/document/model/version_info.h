#pragma once
#include <QString>

#include <array>

namespace vd {
class Document;
}

// The version record "VERSIONINFOPROPERTIES": the project file's header (format version,
// owner card, access levels, passwords, flags), a few project-wide values and the last
// view of each page category. Read once when a file opens, written at every save.

// The current project file format; files above it are refused. The oldest a build wrote is 1.0.
constexpr float CurrentFileVersion = 1.2f;
constexpr float OldestFileVersion = 1.0f;
// Below it every circuit gets its show-wires bit when the file opens.
constexpr float ShowWiresFileVersion = 1.01f;
// Below it the project inventory has three keys per item instead of six.
constexpr float SixKeyInventoryFileVersion = 1.1f;

// The longest texts of the owner card, as the owner dialog's boxes take them.
constexpr int OwnerNameLength = 70;    // names, company, address lines, designer
constexpr int OwnerPhoneLength = 30;
constexpr int OwnerAddressLength = 255; // e-mail address, web site
constexpr int OwnerDateLength = 25;
// A project password as its box takes it (upper-case letters, digits and signs).
constexpr int ProjectPasswordLength = 25;
// The longest stored password: a hash as project_passwords.h writes it ("pbkdf2-sha256$", at
// most 6 digits of rounds, "$", the salt's 24 and the key's 44 characters of base64), or an
// old password kept clear.
constexpr int StoredPasswordLength = 14 + 6 + 1 + 24 + 1 + 44;

// The pen size of the sized Power and Structured symbols, as the properties window's slider
// sets it: steps of 0.05 inch from 0 to 0.7.
constexpr float SymbolsPenSizeStep = 0.05f;
constexpr int SymbolsPenSizeSteps = 14;
constexpr float SymbolsPenSizeFresh = 0.2f;

struct VersionInfoRecord
{
    float FileVersion = CurrentFileVersion;
    QString DesignPlatform = QStringLiteral("2");
    // "Display, Editing" until a project's file says otherwise: no project is kept from changes
    // by a record that was never read.
    long EditLockLevel = 2;
    long PrintLockLevel = 0;
    long ExportLockLevel = 0;
    QString OwnerName, OwnerCompany;
    QString OwnerAddress1, OwnerAddress2, OwnerAddress3, OwnerAddress4;
    QString OwnerPhone, OwnerEmail, OwnerWeb;
    QString OwnerNote;
    QString CreateName, CreateTime, CreateDate;
    QString ModifyNames, ModifyTimes, ModifyDates;
    // 1 owner information, 2 display and editing, 3 printing, 4 exporting (0 unused).
    std::array<QString, 5> Passwords;
    long FlagBits = 0; // bit 0: show the project splash on opening
    QString ExtraString1, ExtraString2;
    long ExtraLong1 = 0, ExtraLong2 = 0;
    double ExtraDouble1 = 0, ExtraDouble2 = 0;
    QString InventoryIndexString;
    QString InventoryQuantityString;
};
extern VersionInfoRecord VersionInfo;

// The levels the project's stored levels act as, the one test every command, menu and
// window asks: editing 0 "No Display, No Editing", 1 "Display, No Editing", any other 2
// "Display, Editing"; printing 0 "Do Not Allow Printing", any other 1 "Allow Printing". A
// stored level outside the codes is kept as it is and written back so.
long EditingLevelOf(const VersionInfoRecord &record);
long PrintingLevelOf(const VersionInfoRecord &record);
long ProjectEditingLevel();
long ProjectPrintingLevel();
// The project may be changed: it acts at "Display, Editing".
bool ProjectEditingAllowed();
// The project may be printed: it acts at "Allow Printing".
bool ProjectPrintingAllowed();
// The one decision of the gate every change of the project passes (undo_steps.h: the opening
// of a step, an undo, a redo) and of the few places that refuse before a window opens or a
// greyed command runs: under a level that keeps the project from changes it shows one message
// naming the level (through ProjectServices.ShowMessage) and answers true. Selecting, zooming,
// panning, reports, printing, export and saving pass no gate.
bool RefusedByAccessLevel();
QString RefusedByAccessLevelMessage();

// Last view of a page category; a view size of NoStoredView means none.
constexpr double NoStoredView = -999999;
// A stored view shows the drawing: its size (the height it shows) lies from a window one
// pixel high at the deepest zoom (1e-7 inch a pixel) to the drawing's bounds, and its centre
// within the bounds (vd::kMaxCoordinate). A size of 0 or below is no view.
constexpr double LeastViewSize = 1e-7;
constexpr double MostViewSize = 1e10;
struct ProjectZoomInfo
{
    double CenterX = 0;
    double CenterY = 0;
    double ViewSize = NoStoredView;
};
// Indexed by category 1 to 6 (0 unused).
using ProjectZoomTable = std::array<ProjectZoomInfo, 7>;
extern ProjectZoomTable ProjectZoom;

// Pen size of the sized Power and Structured symbols: from none up to the most its slider
// gives, by its steps (its row of the stored fields holds the range, stored_fields.h).
extern float SymbolsPointSize;

// Texts empty except DesignPlatform and the two inventory strings; the editing level 2, the
// other levels, flags and extras 0; FileVersion 1.2.
void ResetVersionInfo(VersionInfoRecord &record);
void ResetProjectZoom(ProjectZoomTable &table);

// Fills the record and the view table from the main drawing, with WallFillType,
// RetailCostPercent and SymbolsPointSize. Without a version record the levels become
// edit 2, print 1, export -1 and the project-wide values their defaults. A record that
// lacks one of the keys FILEVERSION to EXTRADOUBLE2 throws vd::DrawError; the open refuses
// such a file before it closes the open project (ProjectFileRefusal).
void ReadVersionInfoProperties(VersionInfoRecord &record, ProjectZoomTable &table);
// Why the open refuses a drawing whose version record lacks one of those keys, in the words
// it refuses it with; "" when it lacks none (or has no record). `vdftool validate` refuses the
// same file with the same words.
QString MissingVersionKeyText(const vd::Document &doc);
// Gives every wall of the drawing the fill of the wall fill type (filled or an outline), so
// that the screen and paper show what the type says. Returns the number of walls changed.
int ApplyWallFillType(vd::Document &drawing, bool filled);
// Stores them into the main drawing, creating the record when it is missing.
void WriteVersionInfoProperties(const VersionInfoRecord &record, const ProjectZoomTable &table);
// Adds a new version record to the main drawing.
void CreateVersionInfoProperties();
