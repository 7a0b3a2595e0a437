#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>

// A folder whose whole content is made anew (the symbol libraries): built in a staging
// folder beside it and put in its place in one step, so a crash or a failed build leaves the
// old folder or the new one, never a mix. The files written into the staging folder need no
// sync of their own (WriteWholeFile writes them straight): one sync of the file system
// before the move covers them all.
class StagedFolder
{
public:
    // Makes "<target>.staged" afresh (what a crashed build left there and in "<target>.old"
    // is removed first).
    explicit StagedFolder(const QString &target);
    // Without a commit the staging folder is removed: the target stays as it was.
    ~StagedFolder();
    StagedFolder(const StagedFolder &) = delete;
    StagedFolder &operator=(const StagedFolder &) = delete;

    bool isOpen() const { return m_open; }
    QString path() const { return m_staging; }
    QString error() const { return m_error; }

    // Carries over what the old folder holds and keepOld(relative name) wants kept (hard
    // links, no copies), syncs the file system once, swaps the two folders in one step and
    // removes the old one. False (the target as it was) with error() saying why.
    bool commit(const std::function<bool(const QString &name)> &keepOld);

    // Whether the path lies in a staging folder now open.
    static bool contains(const QString &filePath);

private:
    QString m_target, m_staging, m_old, m_error;
    bool m_open = false;
};

// Copies a file into a folder that a later one-step move publishes (an open staging
// folder): the kernel copies it (copy_file_range, which shares the blocks where the file
// system can), without a sync of its own. False, with the cause in `why` (a full disk is
// named as such) and no part file left, when it could not be copied whole.
bool CopyStagedFile(const QString &from, const QString &to, QString &why);

// Syncs the file system that holds path once (syncfs): what a staged copy wrote reaches the
// disk before the move that publishes it. False with the cause in `why`.
bool SyncFileSystemOf(const QString &path, QString &why);

// One file to copy into place.
struct StagedCopy
{
    QString from, to;
};

// Copies each file to its target where the target is missing, never over a file there: the
// copies are made in `staging` (made afresh, removed at the end), synced once, then moved to
// their places, so a crash or a full disk leaves each target whole or missing. The targets'
// folders must be on the file system of `staging`. Returns the targets now in place; `why`
// gets the first failure (the other copies still go in).
QStringList CopyMissingFiles(const QList<StagedCopy> &copies, const QString &staging, QString &why);
// The same in two steps, for a caller whose one sync covers other copies too: the first
// copies into `staging` and returns the indexes of the copies made whole; after a sync of the
// file system the second moves those in and removes `staging`.
QList<int> StageMissingFiles(const QList<StagedCopy> &copies, const QString &staging, QString &why);
QStringList PlaceStagedFiles(const QList<StagedCopy> &copies, const QList<int> &staged, const QString &staging,
                             QString &why);

// Writes a file of an open staging folder straight (no temporary, no sync of its own). False
// with the device's error and the cause (a full disk named as such) when any byte could not
// be written.
bool WriteStagedFile(const QString &path, const QByteArray &bytes, QFileDevice::FileError &error, QString &why);

// A staging folder of this process: "<folder>/<prefix><pid>". A run killed while it copied
// leaves its own behind, which no later run of another pid would reuse.
QString ProcessStagingPath(const QString &folder, const QString &prefix);
// Removes the staging folders "<prefix><pid>" and "<prefix><pid>-<anything>" in folder whose
// process no longer runs, and this process's own (called before it stages anything). A
// folder of a running process stays. Returns the folders removed.
QStringList RemoveStagingOfEndedProcesses(const QString &folder, const QString &prefix);
