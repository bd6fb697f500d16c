/*
 * Tests reading and writing the version ini files. writeVersionFile stores a VersionValues as the
 * NewVerDownAddr, File1 and File3 sections with both addresses enciphered, and readVersionFile and
 * readVersion load it back over defaults the caller supplies. programFile and removeProgramFile
 * find a program-folder file whatever its letter case. Each test works in its own
 * ProgramFolderFixture folder, and expected contents are written with LF and passed through crlf
 * to match the CRLF line endings of the stored files. The tests also fix that a write keeps keys
 * it does not own and that a read stops at the first address that is not hexadecimal.
 */
#include "support/ProgramFolderFixture.h"
#include "update/VersionCipher.h"
#include "update/VersionFile.h"

#include <QDir>
#include <QtTest>

using namespace lgx;
using namespace lgx::update;

namespace {
// Every one of the seven fields holds a distinct text, so two fields swapped by mistake show up in
// the comparison.
VersionValues sample() {
    return {QStringLiteral("http://127.0.0.1:8080/version_new_tcp.txt"),
            {QStringLiteral("LGX710_TCP.exe"), QStringLiteral("1.6.0"),
             QStringLiteral("http://127.0.0.1:8080/LGX710_TCP.zip")},
            {QStringLiteral("AutoUpgrade_TCP.exe"), QStringLiteral("2.0"),
             QStringLiteral("http://127.0.0.1:8080/AutoUpgrade_TCP.zip")}};
}

// The text is encoded as UTF-8 and each LF then becomes CRLF, so "a\nb\n" turns into "a\r\nb\r\n".
QByteArray crlf(const QString& text) {
    return text.toUtf8().replace("\n", "\r\n");
}
} // namespace

class tst_VersionFile : public QObject {
    Q_OBJECT
private slots:
    void allSevenValuesComeBackAsWritten() {
        test::ProgramFolderFixture home;
        // An empty returned string means success for both writeVersionFile and readVersionFile.
        QVERIFY(writeVersionFile(home.path(kInstalledVersionFile), sample()).isEmpty());
        VersionValues read;
        QVERIFY(readVersionFile(home.path(kInstalledVersionFile), read,
                                VersionValues::installedDefaults())
                    .isEmpty());
        QCOMPARE(read, sample());
    }

    void aNewFileHoldsTheSectionsInOrderWithAddressesEnciphered() {
        test::ProgramFolderFixture home;
        const VersionValues v = sample();
        QVERIFY(writeVersionFile(home.path(kNewVersionFile), v).isEmpty());
        // The sections come in a fixed order with a blank line between them and one newline at the
        // end. Names and versions are plain, Addr is under kAddrKey and both FileAddr values are
        // under kFileAddrKey.
        const QString expected =
            QStringLiteral("[NewVerDownAddr]\nAddr=%1\n\n[File1]\nFileName=LGX710_TCP.exe\n"
                           "FileVer=1.6.0\nFileAddr=%2\n\n[File3]\nFileName=AutoUpgrade_TCP.exe\n"
                           "FileVer=2.0\nFileAddr=%3\n")
                .arg(Encrypt(v.Addr, kAddrKey), Encrypt(v.File1.FileAddr, kFileAddrKey),
                     Encrypt(v.File3.FileAddr, kFileAddrKey));
        QCOMPARE(home.read(kNewVersionFile), crlf(expected));
    }

    void writingKeepsTheFilesOtherKeys() {
        test::ProgramFolderFixture home;
        // The existing file holds a leading comment, a key the writer does not own and a section
        // it does not know.
        home.write(kInstalledVersionFile,
                   crlf(QStringLiteral("; site notes\n[File1]\nFileVer=0.9\nNote=keep me\n"
                                       "[Other]\nX=1\n")));
        QVERIFY(writeVersionFile(home.path(kInstalledVersionFile), sample()).isEmpty());
        const IniFile ini = IniFile::fromBytes(home.read(kInstalledVersionFile));
        QCOMPARE(ini.value("File1", "Note", {}), QStringLiteral("keep me"));
        QCOMPARE(ini.value("Other", "X", {}), QStringLiteral("1"));
        // The owned key is overwritten, while Note, the Other section and the first comment line
        // all survive.
        QCOMPARE(ini.value("File1", "FileVer", {}), QStringLiteral("1.6.0"));
        QCOMPARE(ini.lines().constFirst(), QStringLiteral("; site notes"));
    }

    void aMissingFileReadsAsTheDefaults() {
        test::ProgramFolderFixture home;
        // read starts filled with sample(), which shows that the defaults replace the old values
        // rather than leaving them.
        VersionValues read = sample();
        QVERIFY(readVersionFile(home.path(kInstalledVersionFile), read,
                                VersionValues::installedDefaults())
                    .isEmpty());
        QCOMPARE(read.Addr, QString());
        QCOMPARE(read.File1, (VersionEntry{"LGX710_TCP.exe", "1.0.0", {}}));
        QCOMPARE(read.File3, (VersionEntry{"AutoUpgrade_TCP.exe", "1.0.0", {}}));
        // The downloaded defaults differ from the installed ones: File1 has an empty version
        // instead of 1.0.0.
        QCOMPARE(VersionValues::downloadedDefaults().File1.FileVer, QString());
    }

    void valuesAreTrimmedAndNamesMatchInAnyLetterCase() {
        // The lower-case key name, the blanks around name and value and the quoted version all
        // read back as the plain values.
        const IniFile ini =
            IniFile::fromBytes("[file1]\r\n  filename =  LGX710_TCP.exe \r\nFileVer=\"1.6.0\"\r\n");
        VersionValues read;
        QVERIFY(readVersion(ini, read, VersionValues::installedDefaults()).isEmpty());
        QCOMPARE(read.File1.FileName, QStringLiteral("LGX710_TCP.exe"));
        QCOMPARE(read.File1.FileVer, QStringLiteral("1.6.0"));
    }

    void aValueThatIsNotHexadecimalStopsTheReadAfterTheValuesBeforeIt() {
        // Addr deciphers and File1's name and version are plain, but FileAddr is not hexadecimal
        // and File3 comes after it.
        const IniFile ini = IniFile::fromBytes(
            crlf(QStringLiteral("[NewVerDownAddr]\nAddr=%1\n[File1]\nFileName=P\nFileVer=3\n"
                                "FileAddr=XYZ1\n[File3]\nFileName=U\n")
                     .arg(Encrypt("http://a", kAddrKey))));
        VersionValues read;
        // These markers sit in fields at and after the bad value, so they show the read leaves
        // those fields untouched once it stops; Addr and File1.FileVer, read before it, take the
        // new values.
        read.File1.FileAddr = QStringLiteral("before");
        read.File3.FileName = QStringLiteral("before");
        const QString error = readVersion(ini, read, VersionValues::installedDefaults());
        // The error text names the value that failed.
        QVERIFY(error.contains(QStringLiteral("XYZ1")));
        QCOMPARE(read.Addr, QStringLiteral("http://a"));
        QCOMPARE(read.File1.FileVer, QStringLiteral("3"));
        QCOMPARE(read.File1.FileAddr, QStringLiteral("before"));
        QCOMPARE(read.File3.FileName, QStringLiteral("before"));
    }

    void namesThatDifferOnlyInLetterCaseAreOneFile() {
        test::ProgramFolderFixture home;
        home.write(QStringLiteral("Version_TCP.ini"), "[File1]\r\nFileVer=1.5.0\r\n");
        // programFile returns the spelling already on disk, and writing through it updates that
        // file instead of creating a second one.
        QCOMPARE(programFile(kInstalledVersionFile), home.path(QStringLiteral("Version_TCP.ini")));
        QVERIFY(writeVersionFile(programFile(kInstalledVersionFile), sample()).isEmpty());
        QCOMPARE(QDir(home.dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("Version_TCP.ini")});

        // With two spellings of the downloaded file present, removeProgramFile must delete
        // whichever exist and report success, leaving only the installed file.
        home.write(QStringLiteral("Version_new_TCP.ini"), "x");
        home.write(QStringLiteral("VERSION_NEW_TCP.INI"), "x");
        QVERIFY(removeProgramFile(kDownloadedVersionFile));
        QCOMPARE(QDir(home.dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("Version_TCP.ini")});
    }

    void versionLinesListEachGroupWithAnEmptyLineBetween() {
        const VersionValues v = sample();
        // Nine entries: Addr, a blank, File1's three fields, a blank, then File3's three fields.
        QCOMPARE(versionLines(v), (QStringList{v.Addr,
                                               {},
                                               v.File1.FileName,
                                               v.File1.FileVer,
                                               v.File1.FileAddr,
                                               {},
                                               v.File3.FileName,
                                               v.File3.FileVer,
                                               v.File3.FileAddr}));
    }
};

QTEST_GUILESS_MAIN(tst_VersionFile)
#include "tst_versionfile.moc"
