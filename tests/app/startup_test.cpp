/*
 * Tests the startup path around a password-protected zip archive. It covers extracting entries to
 * a stream or to bytes, reading start settings from a settings entry, and loading the icon. It
 * also covers matching the launcher word and fading the splash. ArchiveTest builds fixture
 * archives in a temporary directory with WriteZipFixture, and each write replaces setting.zip.
 * Extraction failures raise ZipError. ReadStartSettings instead returns empty fields, and
 * LoadStartIcon throws only when ico.ico cannot be extracted.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include "app/buildsettings.h"
#include "app/splash.h"
#include "app/startup.h"
#include "app/zipentry.h"
#include "app/zipfixture.h"

namespace {

// This is the application title the settings fixture is expected to yield.
const QString kTitle = QStringLiteral("Talvero操盘手软件");

class ArchiveTest : public ::testing::Test {
protected:
    QString Path() const { return m_dir.filePath(QStringLiteral("setting.zip")); }
    // The password defaults to ArchivePassword(), so a test passes another password only to build
    // an archive the reader cannot open.
    void Write(const QList<ZipFixtureEntry>& entries,
               const QByteArray& password = ArchivePassword()) {
        WriteZipFixture(Path(), entries, password);
    }
    QTemporaryDir m_dir;
};

TEST_F(ArchiveTest, ExtractsEncryptedEntryAfterWhatTheStreamHolds) {
    Write({{QStringLiteral("local.plx"), QByteArray("abc\r\ndef")}});
    QByteArray bytes("head:");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // Seeking past "head:" makes the extracted bytes append after the existing content instead of
    // overwriting it. The CRLF shows the bytes come out unchanged.
    buffer.seek(5);
    ExtractZipEntry(Path(), ArchivePassword(), QStringLiteral("local.plx"), buffer);
    EXPECT_EQ(bytes, QByteArray("head:abc\r\ndef"));
}

TEST_F(ArchiveTest, ExtractFailuresAreRaised) {
    // The checks in turn are a missing archive, a wrong password and a missing entry, and each
    // must throw. The 4000 bytes of 'x' then extract at full size.
    Write({{QStringLiteral("setting.plx"), QByteArray(4000, 'x')}});
    EXPECT_THROW(ExtractZipEntryBytes(m_dir.filePath(QStringLiteral("none.zip")), ArchivePassword(),
                                      QStringLiteral("setting.plx")),
                 ZipError);
    EXPECT_THROW(ExtractZipEntryBytes(Path(), "plumcart95", QStringLiteral("setting.plx")),
                 ZipError);
    EXPECT_THROW(ExtractZipEntryBytes(Path(), ArchivePassword(), QStringLiteral("local.plx")),
                 ZipError);
    EXPECT_EQ(ExtractZipEntryBytes(Path(), ArchivePassword(), QStringLiteral("setting.plx")).size(),
              4000);
}

// archive says whether an archive is written at all. password and entry are what it is written
// with, lines is the line count given to SettingText, and splashSwitch is the switch text put into
// it.
struct SettingsCase {
    const char* what;
    bool archive;
    QByteArray password;
    const char* entry;
    int lines;
    QString splashSwitch;
    QString expectTitle;
    QString expectCaption;
    QString expectSwitch;
    bool expectSplash;
};

TEST_F(ArchiveTest, StartSettingsFromTheArchive) {
    const QString caption = QStringLiteral("岚析 Caption");
    const QString none;
    const QString no = QStringLiteral("nosplash");
    // A missing archive, a wrong password, a missing entry or only ten lines all give empty
    // settings and a splash. Eleven lines are enough to read all three values. A switch with a
    // leading blank is kept as written and still shows the splash, so "nosplash" has to match
    // exactly to hide it.
    const SettingsCase cases[] = {
        {"archive missing", false, ArchivePassword(), "setting.plx", 12, no, none, none, none,
         true},
        {"wrong password", true, "plumcart9", "setting.plx", 12, no, none, none, none, true},
        {"entry missing", true, ArchivePassword(), "other.plx", 12, no, none, none, none, true},
        {"ten lines", true, ArchivePassword(), "setting.plx", 10, no, none, none, none, true},
        {"eleven lines", true, ArchivePassword(), "setting.plx", 11, no, kTitle, caption, no,
         false},
        {"leading blank", true, ArchivePassword(), "setting.plx", 12, QStringLiteral(" nosplash"),
         kTitle, caption, QStringLiteral(" nosplash"), true},
        {"other switch", true, ArchivePassword(), "setting.plx", 12, QStringLiteral("splash"),
         kTitle, caption, QStringLiteral("splash"), true},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no archive, so the missing-archive case never reads a file left by
        // another round.
        QFile::remove(Path());
        if (c.archive) {
            Write({{QString::fromLatin1(c.entry), SettingText(c.lines, caption, c.splashSwitch)},
                   {QStringLiteral("ico.ico"), IconFixture()}},
                  c.password);
        }
        // Reading always uses the right password, so the wrong-password case differs only in how
        // the archive was written.
        const StartSettings s = ReadStartSettings(Path(), ArchivePassword());
        EXPECT_EQ(s.ApplicationTitle, c.expectTitle);
        EXPECT_EQ(s.StartCaption, c.expectCaption);
        EXPECT_EQ(s.SplashSwitch, c.expectSwitch);
        EXPECT_EQ(ShouldShowSplash(s.SplashSwitch), c.expectSplash);
    }
}

// LoadStartIcon returns a null icon when ico.ico is present but not an icon. It throws ZipError
// for a wrong password, a missing entry or a missing archive.
TEST_F(ArchiveTest, IconLoadsOrStopsTheStart) {
    Write({{QStringLiteral("ico.ico"), IconFixture()}});
    const QIcon icon = LoadStartIcon(Path(), ArchivePassword());
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.availableSizes().isEmpty());

    // Present but not an icon: the program goes on without one.
    Write({{QStringLiteral("ico.ico"), QByteArray("not an icon")}});
    EXPECT_TRUE(LoadStartIcon(Path(), ArchivePassword()).isNull());

    // Cannot be taken out at all: the start stops.
    EXPECT_THROW(LoadStartIcon(Path(), "wrong"), ZipError);
    Write({{QStringLiteral("setting.plx"), QByteArray("x")}});
    EXPECT_THROW(LoadStartIcon(Path(), ArchivePassword()), ZipError);
    QFile::remove(Path());
    EXPECT_THROW(LoadStartIcon(Path(), ArchivePassword()), ZipError);
}

// The test calls IsLauncherWord with the exact word and with null, empty, upper-cased,
// space-padded and one-character-short variants; only the exact word is expected to match.
TEST(LauncherWord, OnlyTheExactWordPasses) {
    const QByteArray word = LauncherWord().toUtf8();
    EXPECT_TRUE(IsLauncherWord(word.constData()));
    EXPECT_FALSE(IsLauncherWord(nullptr));
    EXPECT_FALSE(IsLauncherWord(""));
    EXPECT_FALSE(IsLauncherWord(word.toUpper().constData()));
    EXPECT_FALSE(IsLauncherWord(QByteArray(word + ' ').constData()));
    EXPECT_FALSE(IsLauncherWord(word.left(word.size() - 1).constData()));
}

// Window opacity follows AlphaBlendValue over 255, so 254 gives about 0.996. StopBlending sets
// full opacity.
TEST(Splash, FadesToTwoHundredFiftyFourThenTurnsOpaque) {
    TfrmSplash splash;
    EXPECT_EQ(splash.size(), QSize(777, 503));
    EXPECT_EQ(splash.AlphaBlendValue(), 0);
    EXPECT_DOUBLE_EQ(splash.windowOpacity(), 0.0);
    for (int i = 0; i < kSplashFadeSteps; ++i)
        splash.SplashFadeStep();
    EXPECT_EQ(splash.AlphaBlendValue(), 254);
    EXPECT_NEAR(splash.windowOpacity(), 254 / 255.0, 1e-3);
    splash.StopBlending();
    EXPECT_DOUBLE_EQ(splash.windowOpacity(), 1.0);
    // The byte wraps: one more step from 254 gives 0.
    splash.SplashFadeStep();
    EXPECT_EQ(splash.AlphaBlendValue(), 0);
}

} // namespace
