/*
 * Tests the project password rules: normalising typed text to an allowed upper-case set,
 * PBKDF2-SHA256 hashing stored as "pbkdf2-sha256$count$salt$key", matching against both hashed and
 * old clear-text stored values, and converting clear passwords in a version record in place.
 * FewIterations lowers the global iteration count for speed and restores it when the test body
 * leaves its scope, so hashes made in these tests record 1000 rounds.
 */
#include "document/ui/project_passwords.h"

#include "document/model/version_info.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
struct FewIterations
{
    // Sets the global back to 100000 on destruction, even though the last test changes it to 2000
    // first.
    FewIterations() { ProjectPasswordIterations = 1000; }
    ~FewIterations() { ProjectPasswordIterations = 100000; }
};
} // namespace

TEST(ProjectPasswords, NormalisationKeepsTheAllowedSetInUpperCase)
{
    // The cases show lower case raised, spaces and '~' dropped, brackets and several punctuation
    // marks kept, and é ' " ? * = removed entirely.
    EXPECT_EQ(ProjectPasswordCharacters().size(), 58);
    struct Case
    {
        const char *typed;
        const char *kept;
    };
    for (const Case &c : {Case{"abc123", "ABC123"}, Case{" a b ", "AB"}, Case{"x~y", "XY"}, Case{"{[(<&%$#@!-+>)]}", "{[(<&%$#@!-+>)]}"},
                          Case{"a,b._c|d/e\\f", "A,B._C|D/E\\F"}, Case{"é'\"?*=", ""}}) {
        EXPECT_EQ(NormalizeProjectPassword(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
    }
}

TEST(ProjectPasswords, HashesAreSaltedAndRecognisable)
{
    FewIterations few;
    const QString a = HashProjectPassword("Secret1");
    // Both inputs normalise to SECRET1, and each hash matches "Secret1" below; they differ only by
    // salt.
    const QString b = HashProjectPassword("SECRET1");
    EXPECT_TRUE(a.startsWith("pbkdf2-sha256$1000$")) << a.toStdString();
    EXPECT_TRUE(IsHashedProjectPassword(a));
    EXPECT_NE(a, b); // a new salt every time
    EXPECT_FALSE(a.contains("SECRET1", Qt::CaseInsensitive));
    // Spaces normalise to nothing, and an empty password hashes to an empty string.
    EXPECT_EQ(HashProjectPassword("   "), "");
    // No password can look like a hash: the prefix is lower case.
    EXPECT_EQ(NormalizeProjectPassword(a).startsWith("PBKDF2"), true);
    EXPECT_FALSE(IsHashedProjectPassword(NormalizeProjectPassword(a)));

    struct Case
    {
        QString stored;
        const char *typed;
        bool matches;
    };
    // Clear stored values are compared after normalising both sides; an empty stored value matches
    // nothing, not even an empty typed one; malformed hashes never match.
    const std::vector<Case> cases = {
        {a, "secret1", true},     {a, " SECRET1 ", true},   {b, "Secret1", true},     {a, "SECRET2", false},
        {a, "", false},           {"OLDPASS", "oldpass", true}, {" OLDPASS ", "OLDPASS", true},
        {"OLDPASS", "OLDPAS", false}, {"", "", false},      {"", "X", false},
        {"pbkdf2-sha256$1000$AAAA", "X", false},                 // damaged: too few parts
        {"pbkdf2-sha256$abc$AAAA$BBBB", "X", false},             // damaged count
        {"pbkdf2-sha256$99999999$AAAAAAAAAAAAAAAAAAAAAA==$" + a.section('$', 3, 3), "SECRET1", false}, // count too large
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProjectPasswordMatches(c.stored, QString::fromLatin1(c.typed)), c.matches)
            << c.stored.toStdString() << " / " << c.typed;

    // A well-formed hash naming more rounds than the program ever writes opens nothing:
    // a file cannot make each check take seconds.
    const QByteArray salt(16, 's');
    // The key is correct for SECRET1, so only the oversized round count causes the refusal.
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "SECRET1", salt, 200001, 32);
    EXPECT_FALSE(ProjectPasswordMatches(
        "pbkdf2-sha256$200001$" + QString::fromLatin1(salt.toBase64()) + "$" + QString::fromLatin1(key.toBase64()), "SECRET1"));

    // A hash keeps its own iteration count when the default changes.
    ProjectPasswordIterations = 2000;
    EXPECT_TRUE(ProjectPasswordMatches(a, "SECRET1"));
}

TEST(ProjectPasswords, OldClearPasswordsAreHashedInPlace)
{
    FewIterations few;
    VersionInfoRecord v;
    const QString hashed = HashProjectPassword("KEEP");
    // Entries 1 and 4 are clear text, 0 and 2 are empty, and 3 is already hashed, so exactly two
    // are converted.
    v.Passwords = {"", " OWNER ", "", hashed, "EXPORT1"};
    EXPECT_EQ(HashClearProjectPasswords(v), 2);
    EXPECT_EQ(v.Passwords[2], "");
    EXPECT_EQ(v.Passwords[3], hashed);
    for (size_t k : {size_t(1), size_t(4)})
        EXPECT_TRUE(IsHashedProjectPassword(v.Passwords[k])) << k;
    EXPECT_TRUE(ProjectPasswordMatches(v.Passwords[1], "owner"));
    EXPECT_TRUE(ProjectPasswordMatches(v.Passwords[4], "EXPORT1"));
    // A second pass finds nothing left to hash and returns 0.
    EXPECT_EQ(HashClearProjectPasswords(v), 0);
}
