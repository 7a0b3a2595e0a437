#pragma once
#include "inventory/item_records.h"

#include <QString>
#include <QStringList>

#include <functional>

// Merging packages of new inventory (folders of ".zqi", ".zqc", ".zql" files and a
// "QuickLink.dat") into the inventory database, and the start-up import of a package that
// waits in the settings key "Import New Database Path".

// The progress display the caller owns: show brings the bar up with a caption at 0,
// setValue moves it (0 .. 100), hide takes it away. Any of them may be empty.
struct ImportProgress
{
    std::function<void(const QString &caption)> show;
    std::function<void(int value)> setValue;
    std::function<void()> hide;
};

// Package files larger than this are not merged (a real item file holds a few hundred
// records); they stay in the package.
constexpr qint64 MaxImportFileBytes = 64LL * 1024 * 1024;

// The settings key [Settings] "Import New Database Path".
QString GetImportNewDatabasePath();
void SetImportNewDatabasePath(const QString &path);

// What an import did, beyond its two counters.
struct InventoryImportReport
{
    long FilesProcessed = 0; // package files found, merged or not
    long RecordsAdded = 0;   // item records written
    long EntriesAdded = 0;   // category and list entries written
    long FailedWrites = 0;   // records and entries that could not be written
    QStringList MergedFiles; // package files merged without an error (full paths)
    QStringList FailedFiles; // package files skipped or merged with an error
    QStringList RefusedFiles; // package files refused whole and kept (also in FailedFiles)
    QStringList RefusalCauses; // for each refused file, the sentence that names it and says why
};

// Why a package item is not an item record this version can take, or "" when it is one:
// words that follow "record 2 " ("has an item class this version does not know"). Its
// class is one of the 64, its texts are characters of the code page, its numbers are
// finite and within what an item can hold. A text file renamed ".zqi" fails here at its
// first record.
QString DbItemRecordFault(const DbItemRecord &record);

// Why a category or list entry is not one (control characters, undefined bytes), as words
// that follow "entry 2 ", or "".
QString TextRecordFault(const QString &entry);

// Merges the package's selection lists, category files and item files into the destination
// folder: list and category entries it lacks (letter case ignored) are appended; an item is
// appended with a new record id unless an equal record is there (an item that differs only
// in its costs is appended when its my cost is above 0). Each destination file changes in
// one atomic rewrite. A package file that holds anything but whole, sane records is
// refused whole and kept, and so is an item file whose category the tree would not show
// once the package's category files are merged, or whose records are of another class
// than its category's. With deleteSource each package file merged without an error is
// deleted. recordsAdded counts only records written. Result 0, or -2 after an unexpected
// failure. Nothing is done when both folders are the same.
long ImportInventoryDatabase(const QString &sourceFolder, const QString &destinationFolder,
                             const ImportProgress &progress, long &filesProcessed, long &recordsAdded,
                             bool deleteSource, InventoryImportReport *report = nullptr);

// The list name of a selection list file "<base>_<LIST>.zql"; "" when the name is not one.
QString GetSelectionListNameFromFile(const QString &fileName);

struct QuickLinkImportReport
{
    long Added = 0;         // links written
    long Dropped = 0;       // links whose item could not be found (logged)
    long FailedWrites = 0;  // links that could not be written
    bool SourceRead = false; // the package's "QuickLink.dat" was read
    bool Clean() const { return SourceRead && Dropped == 0 && FailedWrites == 0; }
};

// Appends to the destination's "QuickLink.dat" the package's links it does not hold yet,
// after the links already there. A link is first pointed at the record where its item now
// stands in the destination item file (found through the package's item file, or kept as
// it is when the package carries no such file and the destination record exists); a link
// whose item cannot be found, or whose target is not a plain item file name, is dropped
// and logged. With deleteSource the package's file is deleted when every link was merged.
void ImportQuickLinks(const QString &sourceFolder, const QString &destinationFolder, const ImportProgress &progress,
                      long &added, bool deleteSource, QuickLinkImportReport *report = nullptr);

// Result lines of the inventory manager's import commands.
QString ImportInventoryResultsText(const InventoryImportReport &report);
QString ImportQuickLinksResultsText(const QuickLinkImportReport &report);

// ---- start-up ----

// A Yes/No question (title, text): true for Yes.
using ImportQuestion = std::function<bool(const QString &title, const QString &text)>;
// The progress bar: done of total (total is 100) with its caption; done -1 hides it.
using ImportProgressCallback = std::function<void(int done, int total, const QString &caption)>;

struct StartupImportResult
{
    bool PackageWaiting = false;  // the settings key named a folder
    bool Refused = false;         // the folder is, or holds, the database or groups folder
    bool InventoryAsked = false, InventoryImported = false;
    bool QuickLinksAsked = false, QuickLinksImported = false;
    InventoryImportReport Inventory;
    QuickLinkImportReport QuickLinks;
    long FilesDeleted = 0;        // package files deleted after merging
    long FilesKept = 0;           // package files left where they were
};

// Merges the package named by "Import New Database Path" into DatabasePath: the
// inventory files (asking first when the database already holds some), then the quick
// links (asking first when the database has a "QuickLink.dat"), and only then deletes the
// package files that merged without an error. A folder that is, or holds, DatabasePath or
// InventoryGroupsPath is refused. The key is cleared in every case.
StartupImportResult ImportNewInventoryAtStartup(const ImportQuestion &ask, const ImportProgressCallback &progress);
