/*
 * Turns project passwords into salted PBKDF2-SHA256 strings and checks typed passwords against
 * them, still accepting old values kept in the clear. Hashing and matching both go through Derive,
 * which trims and upper-cases the password first, so case and surrounding spaces never matter. A
 * stored hash carries its own round count and salt, so ProjectPasswordIterations affects only new
 * hashes.
 */
#include "document/ui/project_passwords.h"

#include "document/model/version_info.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

int ProjectPasswordIterations = 100000;

namespace {
const QLatin1String Prefix("pbkdf2-sha256$");
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
// Twice the count new hashes use. A stored hash names its own count, so a file could ask
// for millions of rounds and seconds per check: above this it is taken as damage.
constexpr int MaxIterations = 200000;
// A hash fits the stored password's row: the prefix, the rounds, the salt and the key in base64.
static_assert(14 + 6 + 1 + (SaltBytes + 2) / 3 * 4 + 1 + (KeyBytes + 2) / 3 * 4 == StoredPasswordLength);
// The 6 in the assertion above is room for six digits of a count, which holds while counts stay
// below a million. The whole sum is 14 for the prefix, 6, one '$', 24 for 16 salt bytes in base64,
// one '$' and 44 for 32 key bytes: 90.
static_assert(MaxIterations < 1000000);

QByteArray Derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.trimmed().toUpper().toUtf8(), salt,
                                              iterations, KeyBytes);
}

// Compares without stopping at the first difference.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differences are ORed into one byte and tested once at the end, so the loop runs the full
    // length whatever the first mismatch. Only a length mismatch returns early.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

QString ProjectPasswordCharacters() { return QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ,._|/\\[]{}()<>&%$#@!-+"); }

QString NormalizeProjectPassword(const QString &text)
{
    const QString allowed = ProjectPasswordCharacters();
    QString out;
    for (const QChar c : text.toUpper()) {
        if (allowed.contains(c))
            out += c;
    }
    return out;
}

bool IsHashedProjectPassword(const QString &stored) { return stored.trimmed().startsWith(Prefix); }

QString HashProjectPassword(const QString &password)
{
    if (password.trimmed().isEmpty())
        return QString();
    QByteArray salt(SaltBytes, '\0');
    // The 16 salt bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    // A count of zero or less is raised to 1.
    const int iterations = qMax(1, ProjectPasswordIterations);
    return Prefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
        + QLatin1Char('$') + QString::fromLatin1(Derive(password, salt, iterations).toBase64());
}

bool ProjectPasswordMatches(const QString &stored, const QString &typed)
{
    const QString value = stored.trimmed();
    if (value.isEmpty() || typed.trimmed().isEmpty())
        return false;
    if (!value.startsWith(Prefix))
        return value.toUpper() == typed.trimmed().toUpper();
    const QStringList parts = value.mid(Prefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    // A bad split, a count outside 1 to MaxIterations, an empty salt or a key of the wrong length
    // is reported as no match, not as an error.
    if (!ok || iterations < 1 || iterations > MaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts[2].toLatin1());
    if (salt.isEmpty() || key.size() != KeyBytes)
        return false;
    return SameBytes(Derive(typed, salt, iterations), key);
}

int HashClearProjectPasswords(VersionInfoRecord &record)
{
    int n = 0;
    // The loop starts at 1, so slot 0 is never hashed. Blank and already hashed slots are skipped,
    // so a second run hashes nothing.
    for (size_t k = 1; k < record.Passwords.size(); ++k) {
        QString &p = record.Passwords[k];
        if (p.trimmed().isEmpty() || IsHashedProjectPassword(p))
            continue;
        p = HashProjectPassword(p);
        ++n;
    }
    return n;
}
