/*
 * Saves HOME and the three XDG variables, makes Documents, .local/share and .config inside the
 * temporary folder, and points the variables at them; the destructor puts the saved values back
 * once the object goes.
 */
#include "support/temp_home.h"

#include <QDir>
#include <QStandardPaths>

TempHome::TempHome()
{
    m_oldHome = qgetenv("HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    m_oldDocs = qgetenv("XDG_DOCUMENTS_DIR");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    QDir(m_dir.path()).mkpath("Documents");
    QDir(m_dir.path()).mkpath(".local/share");
    QDir(m_dir.path()).mkpath(".config");
    qputenv("HOME", m_dir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_dir.path() + "/.local/share").toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (m_dir.path() + "/Documents").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/.config").toLocal8Bit());
    // Test mode off, so QStandardPaths resolves its folders from the variables just set.
    QStandardPaths::setTestModeEnabled(false);
}

TempHome::~TempHome()
{
    qputenv("HOME", m_oldHome);
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_DOCUMENTS_DIR", m_oldDocs);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}
