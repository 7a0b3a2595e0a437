#include "document/model/project_identity.h"

#include "document/model/version_info.h"

#include <QStringList>
#include <QUuid>

namespace {
// The identities the open project has had in this run, the one it has now last.
QStringList Held;

QString NewIdentity() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
} // namespace

QString ProjectIdentity() { return VersionInfo.ExtraString1.trimmed(); }

void TakeProjectIdentity(bool newProject)
{
    if (newProject || ProjectIdentity().isEmpty())
        VersionInfo.ExtraString1 = NewIdentity();
    Held = {ProjectIdentity()};
}

QString RenewProjectIdentity()
{
    const QString before = VersionInfo.ExtraString1;
    VersionInfo.ExtraString1 = NewIdentity();
    Held << ProjectIdentity();
    return before;
}

void GiveBackProjectIdentity(const QString &identity)
{
    Held.removeAll(ProjectIdentity());
    VersionInfo.ExtraString1 = identity;
}

bool IsThisProject(const QString &identity)
{
    const QString id = identity.trimmed();
    // No project open (a new one that could not be made) is no project's.
    if (id.isEmpty() || ProjectIdentity().isEmpty())
        return false;
    return id == ProjectIdentity() || Held.contains(id);
}
