#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "platform/error_info.h"
#include "platform/qvl/geometry.h"

// How each kind of floor-plan symbol (walls included) turns to, snaps to and keeps its
// distance from a nearby wall: one 52-byte record per kind, kept in "owsi.dat" in the
// "Program Files" data folder and loaded into WallSnapTable at start-up.

// First Double of a record that has been set.
constexpr double WallSnapValidityMark = 12345.54321;
// Bytes of one record in the file.
constexpr int WallSnapRecordSize = 52;
// PlacementDistance of a symbol that sits centred in the wall.
constexpr double WallSnapCentredInWall = -999;
// The farthest detection and placement distance (real inches) the settings window takes.
constexpr double WallSnapMostInches = 24;
// The largest turn (radians) a record keeps on either side of a wall: the settings window
// takes 0 to 359 degrees for the low side and writes the high side as that plus a half turn,
// which files written elsewhere keep unreduced (2 pi for a low side of pi). A larger turn is
// none the window writes: it is read as the same turn within a whole one.
constexpr double WallSnapMostTurn = 1.5 * TwoPi;
// The version of the shipped records. "owsi.dat" and "owsi_default.dat" carry it in one
// more 52-byte record after the table (first Double WallSnapStampMark, then this as a
// Long), which the table's readers never reach. A file without it is an earlier version's.
// A change of a shipped record adds the records shipped so far to the earlier tables
// (wall_snap_table.cpp) and raises this by one.
constexpr long WallSnapDefaultsVersion = 4;
constexpr double WallSnapStampMark = 54321.12345;

// The record: little-endian, no padding in the file (Double 0, Long 8, Long 12, Double 16,
// Long 24, Double 28, Double 36, Double 44).
struct ObjectWallSnapRecord
{
    double ValidityMark = 0;
    long RotateEnabled = 0;        // non-zero: turns to the wall's direction near a wall
    long SnapEnabled = 0;          // non-zero: put down near a wall, it moves against (or into) it
    double DetectionDistance = 0;  // real inches, 0 to 24: how near a wall must be
    long PlacementKind = 0;        // 1 one wall; 2 sits in a wall opening, may touch a wall at each end
    double PlacementDistance = 0;  // real inches from the nearest corner to the face, 0 to 24; -999 centred
    double WallSideRotation[2] = {0, 0}; // radians added to the wall angle: (0) high side, (1) low side

    bool IsValid() const { return ValidityMark == WallSnapValidityMark; }
    QByteArray ToBytes() const;
    // From 52 bytes (nothing is checked or normalised here).
    static ObjectWallSnapRecord FromBytes(const char *bytes);
    bool operator==(const ObjectWallSnapRecord &o) const;
};

// Brings a record read from the file into range: a valid record gets its flags as 0 or 1,
// distances clamped, turns beyond WallSnapMostTurn reduced and below 0 (or no number) made 0,
// any placement kind but 1 read as 2; any other record keeps its first Double and is
// otherwise zero (nothing snaps).
void NormalizeWallSnapRecord(ObjectWallSnapRecord &record);

// What a record read from the file holds that neither the settings window nor the shipped
// defaults write, in the user's words with what NormalizeWallSnapRecord makes of it; empty
// when the record is sound (a record never set holds nothing but zeros).
QStringList WallSnapRecordFaults(const ObjectWallSnapRecord &stored);

// Index of the snap record of a kind of symbol (EntityLabel fields 1 to 4: main category,
// sub-category, item type, sub item type); 0 for anything that is no floor-plan symbol
// kind. Indexes are fixed: records of the file are addressed by them.
long GETOBJECTWALLSNAPINDEXFROMCATEGORIES(long mainCategory, long subCategory, long itemType, long subItemType);
// Upper bound of WallSnapTable.
long GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX();

// Entries 0 to GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX(); entry 0 stays zero (nothing snaps).
extern std::vector<ObjectWallSnapRecord> WallSnapTable;
// Sizes the table and zeroes every entry.
void ResetWallSnapTable();
// The entry of an index; entry 0 for an index outside the table.
const ObjectWallSnapRecord &WallSnapTableEntry(long index);
// The entry of an entity's label (fields 1 to 4).
const ObjectWallSnapRecord &WallSnapRecordForLabel(const QString &label);

// "owsi.dat" in the "Program Files" folder and "owsi_default.dat" in its "Temp" folder.
QString ObjectWallSnapFilePath();
QString ObjectWallSnapDefaultsFilePath();

// The open "owsi.dat" between calls of AccessWallSnapInfoFile.
class WallSnapFile
{
public:
    WallSnapFile();
    ~WallSnapFile();
    WallSnapFile(const WallSnapFile &) = delete;
    WallSnapFile &operator=(const WallSnapFile &) = delete;
    bool isOpen() const;

private:
    friend ErrorInfo AccessWallSnapInfoFile(long, ObjectWallSnapRecord &, long, WallSnapFile &);
    struct Impl;
    std::unique_ptr<Impl> m;
};

// Mode 1 opens "owsi.dat" for reading; 2 reads record index (from 1) of the open file and
// normalises it; 0 opens, reads and closes; 3 closes. A record that does not lie whole
// inside the file gives {-1, "Record index out of range."} (the file closed first in
// mode 0); other errors give their number and description, the file closed in modes 0
// and 3 only.
ErrorInfo AccessWallSnapInfoFile(long index, ObjectWallSnapRecord &record, long mode, WallSnapFile &file);

// Marks the record valid and writes it as record index of "owsi.dat" (the file made or
// extended with empty records as needed), replacing the file atomically.
ErrorInfo PutSnapInfoRecord(long index, ObjectWallSnapRecord &record);

// Merges "owsi_default.dat" into "owsi.dat": every record of "owsi.dat" that was never set
// takes the default; records set by the user are kept. When the defaults are of a later
// version than "owsi.dat", a record still as that earlier version shipped it takes the
// default too, once: "owsi.dat" then carries the defaults' version, so a record the user
// saves with it later is kept whatever it holds. The defaults file is then deleted.
// A default taken that neither the settings window nor the shipped defaults write is
// repaired as it comes in and told (as LoadObjectWallSnapInfo tells). A failure shows one
// message and leaves the defaults file in place.
void UpdateObjectWallSnapFile();
// Reads "owsi.dat" into WallSnapTable; a file shorter than the table leaves the rest zero.
// What the settings window and the shipped defaults never write (WallSnapRecordFaults, bytes
// after the last record) is repaired in the file itself and told once, as the file's damage
// (project_damage.h): the next start reads it quietly.
void LoadObjectWallSnapInfo();

// One shipped record: the walls' own or a starter symbol's, by its key (sub-category, item
// type, mode of main category 1). The rows are written at build time from
// data/library/symbol-wall-snap.json and the symbols' drawings (tools/library_starter).
struct StarterWallSnapRow
{
    long SubCategory, ItemType, Mode;
    long RotateEnabled, SnapEnabled, PlacementKind;
    double DetectionDistance, PlacementDistance;
    double HighSideDegrees, LowSideDegrees; // WallSideRotation(0) and (1), in degrees
    const char *Symbol;                     // its source drawing, "Power/Duplex Outlet"
};
const std::vector<StarterWallSnapRow> &StarterWallSnapRows();

// The records the program ships, one per row above: entry n of the list is record n
// (entry 0 unused).
std::vector<ObjectWallSnapRecord> DefaultObjectWallSnapRecords();
// Whether a stored record is one an earlier version shipped as record index: such a
// record in a file of an earlier version was never the user's choice, so the start-up
// brings it up to date.
bool WasShippedEarlier(long index, const ObjectWallSnapRecord &record);
// The version stamped on a file's bytes; -1 for a file without one (an earlier version's).
long WallSnapFileVersion(const QByteArray &bytes);
// Writes them as a defaults file (atomically), stamped with WallSnapDefaultsVersion.
ErrorInfo WriteObjectWallSnapDefaults(const QString &path);
// Whether "owsi.dat" lacks a set record where the shipped defaults have one (the file is
// missing, shorter, or never got those kinds), or is of an earlier version.
bool ObjectWallSnapFileNeedsDefaults();

// Start-up: puts the shipped defaults into the "Temp" folder when "owsi.dat" needs them,
// merges them (UpdateObjectWallSnapFile) and loads the table (LoadObjectWallSnapInfo), the
// file's records judged as stored before any default fills them. "owsi.dat" is read once
// and written at most once.
void InstallObjectWallSnap();
