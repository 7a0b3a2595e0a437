#include "plan/model/wall_snap_table.h"

#include "document/model/project_damage.h"
#include "document/model/project_services.h"
#include "platform/qvl/geometry.h"
#include "platform/qvl/qvl_text.h"
#include "shell/core/app_paths.h"
#include "shell/core/fileio.h"
#include "shell/core/log.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

std::vector<ObjectWallSnapRecord> WallSnapTable(size_t(GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX()) + 1);

namespace {

// Kinds with a record: floor-plan sub-categories 1 to 5, item types 1 to 50, sub item
// types 1 to 10, laid out in that order from index 1. Changing these moves every record
// of the users' files, so they stay fixed.
constexpr long SnapSubCategories = 5;
constexpr long SnapItemTypes = 50;
constexpr long SnapSubItemTypes = 10;

constexpr long WarningIcon = 48;
constexpr double Pi = 3.14159265358979;

const QString SnapFileName = QStringLiteral("owsi.dat");
const QString DefaultsFileName = QStringLiteral("owsi_default.dat");

// Byte offsets of the fields.
constexpr int OffMark = 0, OffRotate = 8, OffSnap = 12, OffDetection = 16, OffKind = 24, OffPlacement = 28,
              OffSide0 = 36, OffSide1 = 44;

void PutDouble(char *out, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian(bits, out);
}
double GetDouble(const char *in)
{
    const quint64 bits = qFromLittleEndian<quint64>(in);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
void PutLong(char *out, long v)
{
    const qint32 n = qint32(std::clamp<long>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    qToLittleEndian(n, out);
}
long GetLong(const char *in) { return qFromLittleEndian<qint32>(in); }

// A NaN would survive every clamp below.
double Clamped(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

ErrorInfo OpenError(const QFile &file)
{
    if (!QFileInfo::exists(file.fileName()))
        return ErrorInfo::failure(PlatformError::FileNotFound, QStringLiteral("File not found"));
    if (file.error() == QFileDevice::PermissionsError)
        return ErrorInfo::failure(PlatformError::PermissionDenied, QStringLiteral("Permission denied"));
    return ErrorInfo::failure(PlatformError::PathFileAccessError, file.errorString());
}

// The whole file; a missing file is empty when allowed. `opened` tells whether a failure
// came after the file was opened.
ErrorInfo ReadWholeFile(const QString &path, bool missingIsEmpty, QByteArray &bytes, bool *opened = nullptr)
{
    bytes.clear();
    QFile file(path);
    if (missingIsEmpty && !QFileInfo::exists(path))
        return ErrorInfo::success();
    if (!file.open(QIODevice::ReadOnly))
        return OpenError(file);
    if (opened)
        *opened = true;
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ErrorInfo::failure(PlatformError::PathFileAccessError, file.errorString());
    return ErrorInfo::success();
}

void ShowFileMessage(const QString &text, const QString &title)
{
    if (text.trimmed().isEmpty())
        return;
    ProjectServices.ShowMessage(text, WarningIcon, title);
}

void LogError(const ErrorInfo &e)
{
    LogLine(QStringLiteral("    - Error %1: %2").arg(e.Number).arg(e.Description));
}

// Whether 52 stored bytes are record index as an earlier version shipped it into a file of
// that version: -1 (a file without a stamp) any earlier version.
bool StoredAsShippedEarlier(long index, const char *bytes, long fileVersion);

// Where the stamp of the defaults' version stands: right after the table.
qint64 StampOffset() { return qint64(GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX()) * WallSnapRecordSize; }

QByteArray StampBytes(long version)
{
    QByteArray b(WallSnapRecordSize, '\0');
    PutDouble(b.data(), WallSnapStampMark);
    PutLong(b.data() + 8, version);
    return b;
}

ObjectWallSnapRecord Record(long rotate, long snap, long kind, double detection, double placement, double side0,
                            double side1)
{
    ObjectWallSnapRecord r;
    r.ValidityMark = WallSnapValidityMark;
    r.RotateEnabled = rotate;
    r.SnapEnabled = snap;
    r.PlacementKind = kind;
    r.DetectionDistance = detection;
    r.PlacementDistance = placement;
    r.WallSideRotation[0] = side0;
    r.WallSideRotation[1] = side1;
    return r;
}

} // namespace

// ---- the record

QByteArray ObjectWallSnapRecord::ToBytes() const
{
    QByteArray b(WallSnapRecordSize, '\0');
    char *p = b.data();
    PutDouble(p + OffMark, ValidityMark);
    PutLong(p + OffRotate, RotateEnabled);
    PutLong(p + OffSnap, SnapEnabled);
    PutDouble(p + OffDetection, DetectionDistance);
    PutLong(p + OffKind, PlacementKind);
    PutDouble(p + OffPlacement, PlacementDistance);
    PutDouble(p + OffSide0, WallSideRotation[0]);
    PutDouble(p + OffSide1, WallSideRotation[1]);
    return b;
}

ObjectWallSnapRecord ObjectWallSnapRecord::FromBytes(const char *p)
{
    ObjectWallSnapRecord r;
    r.ValidityMark = GetDouble(p + OffMark);
    r.RotateEnabled = GetLong(p + OffRotate);
    r.SnapEnabled = GetLong(p + OffSnap);
    r.DetectionDistance = GetDouble(p + OffDetection);
    r.PlacementKind = GetLong(p + OffKind);
    r.PlacementDistance = GetDouble(p + OffPlacement);
    r.WallSideRotation[0] = GetDouble(p + OffSide0);
    r.WallSideRotation[1] = GetDouble(p + OffSide1);
    return r;
}

bool ObjectWallSnapRecord::operator==(const ObjectWallSnapRecord &o) const
{
    // Bytes, so that two unset records with the same NaN compare equal.
    return ToBytes() == o.ToBytes();
}

void NormalizeWallSnapRecord(ObjectWallSnapRecord &r)
{
    if (!r.IsValid()) {
        r.RotateEnabled = 0;
        r.SnapEnabled = 0;
        r.DetectionDistance = 0;
        r.PlacementKind = 0;
        r.PlacementDistance = 0;
        r.WallSideRotation[0] = 0;
        r.WallSideRotation[1] = 0;
        return;
    }
    if (r.RotateEnabled != 0)
        r.RotateEnabled = 1;
    if (r.SnapEnabled != 0)
        r.SnapEnabled = 1;
    r.DetectionDistance = Clamped(r.DetectionDistance, 0, WallSnapMostInches);
    // A turn beyond those the window writes is the same turn within a whole one.
    for (double &side : r.WallSideRotation)
        side = side > WallSnapMostTurn ? ROTATERADIANSVALUE(side, 0) : Clamped(side, 0, WallSnapMostTurn);
    if (r.PlacementDistance != WallSnapCentredInWall)
        r.PlacementDistance = Clamped(r.PlacementDistance, 0, WallSnapMostInches);
    if (r.PlacementKind != 1)
        r.PlacementKind = 2;
}

QStringList WallSnapRecordFaults(const ObjectWallSnapRecord &r)
{
    QStringList faults;
    // "is 30 inches", "is not a number"
    const auto is = [](double v, const char *unit) {
        return std::isfinite(v) ? QStringLiteral("is %1 %2").arg(QString::number(v, 'g', 6), QLatin1String(unit))
                                : vd::numberFault(v);
    };
    if (!r.IsValid()) {
        // Never set: every byte 0, as the file is made and grown.
        if (r.ToBytes() != ObjectWallSnapRecord().ToBytes())
            faults << QStringLiteral("it is not marked as set, yet holds settings: cleared, as never set");
        return faults;
    }
    ObjectWallSnapRecord now = r;
    NormalizeWallSnapRecord(now);
    const auto flag = [&faults](long v, const char *what) {
        if (v != 0 && v != 1)
            faults << QStringLiteral("its %1 is %2, not 0 or 1: now on").arg(QLatin1String(what)).arg(v);
    };
    flag(r.RotateEnabled, "turning");
    flag(r.SnapEnabled, "snapping");
    const auto distance = [&](double v, double repaired, const char *what) {
        if (!(v >= 0 && v <= WallSnapMostInches))
            faults << QStringLiteral("its %1 %2, not from 0 to %3: now %4")
                          .arg(QLatin1String(what), is(v, "inches"))
                          .arg(WallSnapMostInches)
                          .arg(repaired);
    };
    distance(r.DetectionDistance, now.DetectionDistance, "detection distance");
    if (r.PlacementDistance != WallSnapCentredInWall)
        distance(r.PlacementDistance, now.PlacementDistance, "distance from the wall");
    // The walls' own record, as shipped, keeps 0: walls are placed by no kind.
    if (r.PlacementKind < 0 || r.PlacementKind > 2)
        faults << QStringLiteral("its placement kind is %1, not 1 or 2: now 2").arg(r.PlacementKind);
    for (int side = 0; side < 2; ++side) {
        const double v = r.WallSideRotation[side];
        if (!(v >= 0 && v <= WallSnapMostTurn))
            faults << QStringLiteral("its turn on the wall's %1 side %2, not a turn from 0 to 3 pi: now %3")
                          .arg(side == 0 ? QStringLiteral("high") : QStringLiteral("low"), is(v, "radians"))
                          .arg(now.WallSideRotation[side], 0, 'g', 6);
    }
    return faults;
}

// ---- indexes and the table

long GETOBJECTWALLSNAPINDEXFROMCATEGORIES(long mainCategory, long subCategory, long itemType, long subItemType)
{
    if (mainCategory != 1 || subCategory < 1 || subCategory > SnapSubCategories || itemType < 1
        || itemType > SnapItemTypes || subItemType < 1 || subItemType > SnapSubItemTypes)
        return 0;
    return ((subCategory - 1) * SnapItemTypes + (itemType - 1)) * SnapSubItemTypes + subItemType;
}

long GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX() { return SnapSubCategories * SnapItemTypes * SnapSubItemTypes; }

void ResetWallSnapTable()
{
    WallSnapTable.assign(size_t(GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX()) + 1, ObjectWallSnapRecord());
}

const ObjectWallSnapRecord &WallSnapTableEntry(long index)
{
    static const ObjectWallSnapRecord none;
    if (index < 0 || size_t(index) >= WallSnapTable.size())
        return WallSnapTable.empty() ? none : WallSnapTable[0];
    return WallSnapTable[size_t(index)];
}

const ObjectWallSnapRecord &WallSnapRecordForLabel(const QString &label)
{
    const QString comma = QStringLiteral(",");
    auto field = [&](int n) { return long(GETVALUEFROMSTRINGBYPOSITION(label, n, comma)); };
    return WallSnapTableEntry(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(field(1), field(2), field(3), field(4)));
}

QString ObjectWallSnapFilePath() { return AppendToPath(ProgramFilesPath, SnapFileName); }

QString ObjectWallSnapDefaultsFilePath()
{
    const QString temp = TempPath.isEmpty() ? AppendToPath(ProgramFilesPath, QStringLiteral("Temp")) : TempPath;
    return AppendToPath(temp, DefaultsFileName);
}

// ---- the file

struct WallSnapFile::Impl
{
    QFile file;
};

WallSnapFile::WallSnapFile() : m(std::make_unique<Impl>()) {}
WallSnapFile::~WallSnapFile() = default;
bool WallSnapFile::isOpen() const { return m->file.isOpen(); }

ErrorInfo AccessWallSnapInfoFile(long index, ObjectWallSnapRecord &record, long mode, WallSnapFile &handle)
{
    QFile &file = handle.m->file;
    if (mode == 0 || mode == 1) {
        if (file.isOpen())
            file.close();
        file.setFileName(ObjectWallSnapFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return OpenError(file);
        if (mode == 1)
            return ErrorInfo::success();
    }
    if (mode == 3) {
        file.close();
        return ErrorInfo::success();
    }
    if (mode != 0 && mode != 2)
        return ErrorInfo::failure(5, QStringLiteral("Invalid procedure call or argument"));

    ErrorInfo result;
    if (!file.isOpen()) {
        result = ErrorInfo::failure(52, QStringLiteral("Bad file name or number"));
    } else if (index < 1) {
        result = ErrorInfo::failure(PlatformError::BadRecordNumber, QStringLiteral("Bad record number"));
    } else {
        const qint64 offset = qint64(index - 1) * WallSnapRecordSize;
        // A record cut short by the end of the file is as good as missing.
        if (offset + WallSnapRecordSize > file.size()) {
            result = ErrorInfo::failure(-1, QStringLiteral("Record index out of range."));
        } else if (!file.seek(offset)) {
            result = ErrorInfo::failure(PlatformError::PathFileAccessError, file.errorString());
        } else {
            const QByteArray bytes = file.read(WallSnapRecordSize);
            if (bytes.size() != WallSnapRecordSize) {
                result = ErrorInfo::failure(PlatformError::InputPastEnd, QStringLiteral("Input past end of file"));
            } else {
                record = ObjectWallSnapRecord::FromBytes(bytes.constData());
                NormalizeWallSnapRecord(record);
            }
        }
    }
    if (mode == 0)
        file.close();
    return result;
}

ErrorInfo PutSnapInfoRecord(long index, ObjectWallSnapRecord &record)
{
    record.ValidityMark = WallSnapValidityMark;
    // An index outside the table would only grow the file with records nothing reads.
    if (index < 1 || index > GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX())
        return ErrorInfo::failure(PlatformError::BadRecordNumber, QStringLiteral("Bad record number"));
    const QString path = ObjectWallSnapFilePath();
    QByteArray bytes;
    ErrorInfo e = ReadWholeFile(path, true, bytes);
    if (!e.ok())
        return e;
    const qint64 offset = qint64(index - 1) * WallSnapRecordSize;
    if (bytes.size() < offset + WallSnapRecordSize)
        bytes.append(QByteArray(int(offset + WallSnapRecordSize - bytes.size()), '\0'));
    const QByteArray data = record.ToBytes();
    std::memcpy(bytes.data() + offset, data.constData(), WallSnapRecordSize);
    return WriteFileAtomic(path, bytes);
}

// ---- start-up

namespace {

const QString MergeTitle = QStringLiteral("Object Wall Snap Info, File Error");

// "owsi.dat" as read once at the start, and what the start made of it.
struct SnapFileBytes
{
    QByteArray bytes;
    ErrorInfo error;        // of reading it
    bool opened = false;    // the error came after it was opened
    bool existed = false;
    bool changed = false;   // the bytes differ from the file: written back once
    QStringList mergedLog;  // what the merge did, logged once it is written
};

SnapFileBytes ReadSnapFile(bool missingIsEmpty)
{
    SnapFileBytes file;
    const QString path = ObjectWallSnapFilePath();
    file.existed = QFileInfo::exists(path);
    file.error = ReadWholeFile(path, missingIsEmpty, file.bytes, &file.opened);
    return file;
}

// The sub-category, item type and sub item type of a record's index.
QString WallSnapRecordWords(long index)
{
    const long n = index - 1;
    const long sub = n / (SnapItemTypes * SnapSubItemTypes) + 1, item = n / SnapSubItemTypes % SnapItemTypes + 1,
               subItem = n % SnapSubItemTypes + 1;
    return QStringLiteral("Snap record %1 (Floor Plans, %2, kind %3, %4)")
        .arg(index)
        .arg(GETDESCRIPTIONFORCATEGORYTYPE(1, sub))
        .arg(item)
        .arg(subItem);
}

// One record as stored, judged: what the settings window and the shipped defaults never
// write is noted (`of` names another file than "owsi.dat") and the record made as the table
// reads it, a record never set cleared. True when it was mended.
bool MendStoredRecord(char *bytes, long index, const QString &of = QString())
{
    const ObjectWallSnapRecord stored = ObjectWallSnapRecord::FromBytes(bytes);
    const QStringList faults = WallSnapRecordFaults(stored);
    if (faults.isEmpty())
        return false;
    NoteProjectDamage(WallSnapRecordWords(index) + of, QStringLiteral("repaired: ") + faults.join(QStringLiteral("; ")));
    ObjectWallSnapRecord mended;
    if (stored.IsValid()) {
        mended = stored;
        NormalizeWallSnapRecord(mended);
    }
    std::memcpy(bytes, mended.ToBytes().constData(), WallSnapRecordSize);
    return true;
}

// Every record of "owsi.dat" as stored, and the bytes after the last record the program
// writes (the table and its stamp), which nothing reads.
void MendStoredRecords(SnapFileBytes &file)
{
    const qint64 whole = std::min<qint64>(file.bytes.size() / WallSnapRecordSize, GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX() + 1)
                         * WallSnapRecordSize;
    if (file.bytes.size() > whole) {
        NoteProjectDamage(QStringLiteral("The end of the file"),
                          QStringLiteral("removed: %1 bytes after its last record, which the program never writes")
                              .arg(file.bytes.size() - whole));
        file.bytes.truncate(int(whole));
        file.changed = true;
    }
    const qint64 count = std::min<qint64>(whole / WallSnapRecordSize, GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX());
    for (qint64 n = 1; n <= count; ++n)
        file.changed |= MendStoredRecord(file.bytes.data() + (n - 1) * WallSnapRecordSize, long(n));
}

// Merges the defaults waiting in the "Temp" folder into the bytes (UpdateObjectWallSnapFile);
// false, told, when they cannot be read.
bool MergeDefaults(SnapFileBytes &file)
{
    QByteArray defaults;
    ErrorInfo e = ReadWholeFile(ObjectWallSnapDefaultsFilePath(), false, defaults);
    if (!e.ok()) {
        LogError(e);
        ShowFileMessage(QStringLiteral("The following error occurred while trying to open the file 'owsi_default.dat':")
                            + NewLine2 + e.Description + QStringLiteral(".") + NewLine2
                            + QStringLiteral("This file is used to update the information file which stores the "
                                             "information about how an object will snap and rotate when it is in close "
                                             "proximity to a wall. Until this error can be corrected the file will not "
                                             "be updated."),
                        MergeTitle);
        return false;
    }
    QByteArray &current = file.bytes;
    // Only defaults of a later version than the file's update what that version shipped;
    // the file then takes their stamp, so this happens once.
    const long fileVersion = WallSnapFileVersion(current);
    const long defaultsVersion = WallSnapFileVersion(defaults);
    const bool update = defaultsVersion > fileVersion;
    const qint64 count = std::min<qint64>(defaults.size() / WallSnapRecordSize, GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX());
    const qint64 size = update ? StampOffset() + WallSnapRecordSize : count * WallSnapRecordSize;
    if (current.size() < size)
        current.append(QByteArray(int(size - current.size()), '\0'));
    const QString of = QStringLiteral(" of \"%1\"").arg(DefaultsFileName);
    long updated = 0;
    for (qint64 n = 0; n < count; ++n) {
        const qint64 offset = n * WallSnapRecordSize;
        // The user's settings are kept; only records never set, or still as the file's
        // earlier version shipped them, take the default.
        const bool set = GetDouble(current.constData() + offset) == WallSnapValidityMark;
        const bool shipped = set && update && GetDouble(defaults.constData() + offset) == WallSnapValidityMark
                             && StoredAsShippedEarlier(long(n + 1), current.constData() + offset, fileVersion);
        if (set && !shipped)
            continue;
        char *taken = defaults.data() + offset;
        MendStoredRecord(taken, long(n + 1), of);
        if (std::memcmp(current.constData() + offset, taken, WallSnapRecordSize) != 0) {
            std::memcpy(current.data() + offset, taken, WallSnapRecordSize);
            file.changed = true;
            updated += shipped ? 1 : 0;
        }
    }
    if (update) {
        std::memcpy(current.data() + StampOffset(), StampBytes(defaultsVersion).constData(), WallSnapRecordSize);
        file.changed = true;
    }
    file.changed |= !file.existed;
    file.mergedLog << QStringLiteral("    - %1 records merged").arg(count);
    if (update && file.existed)
        file.mergedLog << QStringLiteral("    - file of %1 stamped version %2; %3 records as shipped before updated")
                              .arg(fileVersion < 0 ? QStringLiteral("an earlier version")
                                                   : QStringLiteral("version %1").arg(fileVersion))
                              .arg(defaultsVersion)
                              .arg(updated);
    return true;
}

void TellLoadFailure(const SnapFileBytes &file)
{
    LogError(file.error);
    const QString failure = file.opened
                                ? QStringLiteral("The following error occurred while reading a record from the data file '")
                                : QStringLiteral("The following error occurred while opening the data file '");
    ShowFileMessage(failure + SnapFileName + QStringLiteral("': ") + NewLine2 + file.error.Description + NewLine2
                        + QStringLiteral("The file '") + SnapFileName
                        + QStringLiteral("' contains information that is used to determine how a symbol will be rotated "
                                         "and snapped when it is placed on or near a wall. Without this information the "
                                         "symbols will not rotate and snap properly.")
                        + NewLine2
                        + QStringLiteral("If you are running on a network the file may be in use and locked by another "
                                         "program. If this is the case, you will need to restart the program once the "
                                         "file is not in use any more. If this doesn't correct the problem then you "
                                         "should contact technical support."),
                    QStringLiteral("Data File Error"));
}

void FillWallSnapTable(const QByteArray &bytes)
{
    ResetWallSnapTable();
    const qint64 count = std::min<qint64>(bytes.size() / WallSnapRecordSize, GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX());
    for (qint64 n = 1; n <= count; ++n) {
        ObjectWallSnapRecord record = ObjectWallSnapRecord::FromBytes(bytes.constData() + (n - 1) * WallSnapRecordSize);
        NormalizeWallSnapRecord(record);
        WallSnapTable[size_t(n)] = record;
    }
}

// The start's work on "owsi.dat" read once: its records judged as stored and mended (when
// `load`), the defaults waiting merged in (when `merge`), the file written back once when
// either changed it, the table filled from it (when `load`) and what was mended told.
void StartWallSnapFile(SnapFileBytes file, bool merge, bool load)
{
    const QString defaultsPath = ObjectWallSnapDefaultsFilePath();
    merge = merge && DoesFileExist(defaultsPath);
    if (!merge && !load)
        return;
    if (!file.error.ok()) {
        // With the defaults waiting the merge tells it, and the table stays empty.
        if (merge) {
            LogError(file.error);
            ShowFileMessage(QStringLiteral("The following error occurred while trying to open the file '") + SnapFileName
                                + QStringLiteral("':") + NewLine2 + file.error.Description,
                            MergeTitle);
        } else {
            TellLoadFailure(file);
        }
        if (load)
            ResetWallSnapTable();
        return;
    }
    ClearProjectDamage();
    // The file's own records first: a default may fill one only once it is cleared.
    if (load)
        MendStoredRecords(file);
    const bool merged = merge && MergeDefaults(file);
    ErrorInfo e;
    if (file.changed) {
        e = WriteFileAtomic(ObjectWallSnapFilePath(), file.bytes);
        if (e.ok())
            for (const QString &line : file.mergedLog)
                LogLine(line);
    }
    if (e.ok() && merged)
        e = DeleteFileProcedure(defaultsPath);
    if (!e.ok()) {
        LogError(e);
        ShowFileMessage(QStringLiteral("The following error occurred while trying to access a file:") + NewLine2
                            + e.Description,
                        MergeTitle);
    }
    // The table as the file now holds it, or would have held it but for the failure just told.
    if (load)
        FillWallSnapTable(file.bytes);
    TellFileDamage(FileDoor::WallSnapFile, SnapFileName);
}

// Whether the bytes of "owsi.dat" lack a set record where the shipped defaults have one, or
// are of an earlier version.
bool NeedsDefaults(const QByteArray &current)
{
    // A file of an earlier version is met for the first time: its shipped records are
    // brought up to date once, and it takes this version's stamp.
    if (WallSnapFileVersion(current) < WallSnapDefaultsVersion)
        return true;
    const std::vector<ObjectWallSnapRecord> defaults = DefaultObjectWallSnapRecords();
    for (size_t n = 1; n < defaults.size(); ++n) {
        if (!defaults[n].IsValid())
            continue;
        const qint64 offset = qint64(n - 1) * WallSnapRecordSize;
        if (offset + WallSnapRecordSize > current.size() || GetDouble(current.constData() + offset) != WallSnapValidityMark)
            return true;
    }
    return false;
}

} // namespace

void UpdateObjectWallSnapFile()
{
    LogLine(QStringLiteral("Update Object Wall Snap File"));
    if (DoesFileExist(ObjectWallSnapDefaultsFilePath()))
        StartWallSnapFile(ReadSnapFile(true), true, false);
}

void LoadObjectWallSnapInfo()
{
    LogLine(QStringLiteral("Load Object Wall Snap Info"));
    StartWallSnapFile(ReadSnapFile(false), false, true);
}
// ---- the shipped defaults

std::vector<ObjectWallSnapRecord> DefaultObjectWallSnapRecords()
{
    std::vector<ObjectWallSnapRecord> out(size_t(GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX()) + 1);
    for (const StarterWallSnapRow &row : StarterWallSnapRows()) {
        const long n = GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, row.SubCategory, row.ItemType, row.Mode);
        if (n > 0)
            out[size_t(n)] = Record(row.RotateEnabled, row.SnapEnabled, row.PlacementKind, row.DetectionDistance,
                                    row.PlacementDistance, Pi * (row.HighSideDegrees / 180),
                                    Pi * (row.LowSideDegrees / 180));
    }
    return out;
}

namespace {

// The tables earlier versions shipped, kept only to tell their records from the user's in a
// file of that version. 0: the first; 1: outlets on the wall face; 2: every switch on the
// face by its stem; 3: a record for every starter symbol, sliding and pocket doors against
// the face as swing doors. A change of a shipped record in symbol-wall-snap.json reaches
// users of an earlier version only when the table shipped before it is added here as the
// next version and WallSnapDefaultsVersion is raised past it.
std::vector<ObjectWallSnapRecord> EarlierShippedRecords(int version)
{
    std::vector<ObjectWallSnapRecord> out(size_t(GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX()) + 1);
    auto set = [&out](long sub, long itemFrom, long itemTo, long subFrom, long subTo, const ObjectWallSnapRecord &r) {
        for (long item = itemFrom; item <= itemTo; ++item)
            for (long s = subFrom; s <= subTo; ++s)
                out[size_t(GETOBJECTWALLSNAPINDEXFROMCATEGORIES(1, sub, item, s))] = r;
    };
    const ObjectWallSnapRecord applianceNear = Record(1, 1, 1, 12, 2, Pi, 0);
    const ObjectWallSnapRecord applianceFar = Record(1, 1, 1, 12, 24, Pi, 0);
    const ObjectWallSnapRecord plain = Record(0, 0, 1, 12, 0, 0, 0);
    const ObjectWallSnapRecord none = Record(0, 0, 0, 0, 0, 0, 0);
    const ObjectWallSnapRecord walls = Record(0, 0, 0, 6, 0, 0, 0);
    const ObjectWallSnapRecord window = Record(1, 1, 2, 6, WallSnapCentredInWall, 0, Pi);
    const ObjectWallSnapRecord door = Record(1, 1, 2, 6, 1, 0, Pi);
    const ObjectWallSnapRecord fixture = Record(1, 0, 1, 12, 2, Pi, 0);
    const ObjectWallSnapRecord outlet = Record(1, 1, 1, 12, version == 0 ? 24 : 0, Pi / 2, 3 * Pi / 2);
    const ObjectWallSnapRecord onTheFace = Record(1, 1, 1, 12, 0, 0, Pi);
    if (version == 3) {
        set(1, 1, 1, 1, 1, walls);
        set(1, 2, 2, 1, 5, window);
        set(1, 3, 3, 1, 6, door);
        set(2, 1, 1, 1, 5, applianceFar);
        set(2, 3, 3, 1, 3, applianceFar);
        set(2, 2, 2, 1, 2, applianceNear);
        set(3, 3, 3, 1, 2, applianceNear);
        set(3, 1, 1, 1, 3, fixture);
        set(3, 2, 2, 1, 2, fixture);
        set(4, 1, 1, 1, 6, outlet);
        set(4, 1, 1, 7, 7, plain);
        set(4, 2, 2, 1, 7, plain);
        set(4, 2, 2, 3, 3, onTheFace);
        set(4, 2, 2, 7, 7, onTheFace);
        set(4, 3, 3, 1, 3, plain);
        set(4, 4, 4, 1, 4, onTheFace);
        set(4, 4, 4, 3, 3, plain);
        set(4, 5, 5, 1, 5, onTheFace);
        set(4, 6, 6, 1, 2, plain);
        set(4, 6, 6, 3, 5, onTheFace);
        set(5, 1, 1, 1, 2, onTheFace);
        set(5, 1, 1, 3, 3, plain);
        set(5, 2, 3, 1, 1, onTheFace);
        set(5, 4, 4, 1, 1, plain);
        set(5, 4, 4, 2, 3, onTheFace);
        set(5, 5, 5, 1, 2, plain);
        set(5, 5, 5, 3, 4, onTheFace);
        return out;
    }
    set(1, 1, 1, 1, 1, walls);
    set(1, 4, 4, 1, 1, none);
    set(4, 8, 8, 1, 1, none);
    set(1, 2, 2, 1, 4, window);
    set(1, 3, 3, 1, 5, door);
    set(2, 1, 1, 1, 4, applianceFar);
    set(2, 3, 3, 1, 2, applianceFar);
    set(2, 2, 2, 1, 3, applianceNear);
    set(2, 4, 4, 1, 2, applianceNear);
    set(2, 5, 14, 1, 1, applianceNear);
    set(3, 1, 2, 1, 1, fixture);
    set(3, 3, 4, 1, 1, applianceNear);
    set(4, 1, 1, 1, 1, outlet);
    if (version < 2)
        set(4, 5, 5, 1, 1, Record(1, 0, 1, 12, 0, Pi, 0));
    else
        set(4, 5, 5, 1, 5, onTheFace);
    set(4, 6, 7, 1, 1, Record(1, 0, 1, 12, 0, Pi / 2, 3 * Pi / 2));
    set(4, 10, 10, 1, 1, Record(0, 0, 1, 0, 0, 0, 0));
    set(4, 2, 4, 1, 1, plain);
    set(4, 9, 9, 1, 1, plain);
    set(4, 11, 30, 1, 1, plain);
    set(5, 1, 39, 1, 1, plain);
    return out;
}

// The records as stored: byte for byte, since the merge compares raw records. A file of a
// stamped version got only that version's records; one without a stamp any earlier one's.
bool StoredAsShippedEarlier(long index, const char *bytes, long fileVersion)
{
    static const std::vector<std::vector<ObjectWallSnapRecord>> earlier = [] {
        std::vector<std::vector<ObjectWallSnapRecord>> tables;
        for (int version = 0; version < WallSnapDefaultsVersion; ++version)
            tables.push_back(EarlierShippedRecords(version));
        return tables;
    }();
    if (index < 1 || index > GETHIGHESTOBJECTWALLSNAPINFOARRAYINDEX() || fileVersion >= long(earlier.size()))
        return false;
    const size_t from = fileVersion < 0 ? 0 : size_t(fileVersion);
    const size_t to = fileVersion < 0 ? earlier.size() : from + 1;
    for (size_t v = from; v < to; ++v) {
        const ObjectWallSnapRecord &r = earlier[v][size_t(index)];
        if (r.IsValid() && r.ToBytes() == QByteArray::fromRawData(bytes, WallSnapRecordSize))
            return true;
    }
    return false;
}

} // namespace

bool WasShippedEarlier(long index, const ObjectWallSnapRecord &record)
{
    return StoredAsShippedEarlier(index, record.ToBytes().constData(), -1);
}

long WallSnapFileVersion(const QByteArray &bytes)
{
    const qint64 at = StampOffset();
    if (bytes.size() < at + WallSnapRecordSize || GetDouble(bytes.constData() + at) != WallSnapStampMark)
        return -1;
    return GetLong(bytes.constData() + at + 8);
}

ErrorInfo WriteObjectWallSnapDefaults(const QString &path)
{
    const std::vector<ObjectWallSnapRecord> records = DefaultObjectWallSnapRecords();
    QByteArray bytes;
    bytes.reserve(int(records.size() - 1) * WallSnapRecordSize);
    for (size_t n = 1; n < records.size(); ++n)
        bytes += records[n].ToBytes();
    bytes += StampBytes(WallSnapDefaultsVersion);
    const ErrorInfo folder = CreateFolderIfMissing(QFileInfo(path).absolutePath());
    if (!folder.ok())
        return folder;
    return WriteFileAtomic(path, bytes);
}

bool ObjectWallSnapFileNeedsDefaults()
{
    QByteArray current;
    // A file that cannot be read: the merge would fail the same way; the load reports it.
    return ReadWholeFile(ObjectWallSnapFilePath(), true, current).ok() && NeedsDefaults(current);
}

void InstallObjectWallSnap()
{
    LogLine(QStringLiteral("Install Object Wall Snap"));
    const QString defaultsPath = ObjectWallSnapDefaultsFilePath();
    SnapFileBytes file = ReadSnapFile(true);
    // No installer drops the defaults on Linux: the program puts its own there when the
    // user's file lacks kinds it knows. A defaults file already waiting is left as it is.
    if (file.error.ok() && !DoesFileExist(defaultsPath) && NeedsDefaults(file.bytes)) {
        const ErrorInfo e = WriteObjectWallSnapDefaults(defaultsPath);
        if (!e.ok()) {
            LogError(e);
            // A user's file stays in use as it is; without one the user learns the cause here
            // (a full disk), not that the file is missing.
            if (!file.existed) {
                ShowFileMessage(QStringLiteral("The following error occurred while trying to write the file "
                                               "'owsi_default.dat':")
                                    + NewLine2 + e.Description + NewLine2
                                    + QStringLiteral("This file is used to make the information file '") + SnapFileName
                                    + QStringLiteral("' which stores how an object will snap and rotate when it is in "
                                                     "close proximity to a wall. Until this error is corrected the "
                                                     "symbols will not rotate and snap to walls; the next start tries "
                                                     "again."),
                                MergeTitle);
                ResetWallSnapTable();
                return;
            }
        }
    }
    StartWallSnapFile(std::move(file), true, true);
}
