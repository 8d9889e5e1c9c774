// The command line: help, version, bad arguments, headless PDF export and restore, all run as
// a cron job would, without a display.
#include "DatabaseFiles.h"
#include "Fixture.h"
#include "ProgramRun.h"
#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "data/Backups.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Program = QStringLiteral(ORX_PROGRAM_FILE);

ProgramRun runProgram(const QStringList& arguments)
{
    return ProgramRun::of(Program, arguments);
}

QString pdfText(const QString& pdf)
{
    return ProgramRun::of(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out;
}

QString thisYear()
{
    return QString::number(QDate::currentDate().year());
}

// A fleet with one drill this year, as the office keeps it.
struct Fleet
{
    Fleet() : fixture({"MV Alpha", "MV Bravo"})
    {
        fixture.exec(QStringLiteral("UPDATE Company SET Name = 'Blue Anchor Lines'"));
        fixture.exec(QStringLiteral("INSERT INTO Drills (IDShip, ShipName, YearDrill, "
                                    "\"Drill Date\") VALUES (?, 'MV Alpha', ?, ?)"),
                     {fixture.shipId(QStringLiteral("MV Alpha")), thisYear().toInt(),
                      QStringLiteral("%1-03-02").arg(thisYear())});
    }
    QString file(const char* name) const { return QDir(fixture.folder()).filePath(name); }

    Fixture fixture;
};

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void helpAndVersionNeedNoDisplay()
    {
        const ProgramRun help = runProgram({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char* option : {"--database <PATH|URL>", "--export-pdf <YEAR FILE>",
                                   "--export-csv <YEAR FILE>", "--restore <FILE>", "--version"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);

        const ProgramRun version = runProgram({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out.trimmed(), QStringLiteral("hbq-orx-drill-organizer " ORX_VERSION));
    }

    void badArgumentsAreRefusedWithTheUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        const QString pdf = QStringLiteral("out.pdf");
        const QString nextYear = QString::number(QDate::currentDate().year() + 1);
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "frobnicate";
        QTest::newRow("database without a path") << QStringList{"--database"} << "database";
        QTest::newRow("export without a file") << QStringList{"--export-pdf", "2024"} << "FILE";
        QTest::newRow("export with two files")
            << QStringList{"--export-pdf", "2024", pdf, "b.pdf"} << "FILE";
        QTest::newRow("year is not a number")
            << QStringList{"--export-pdf", "MMXXIV", pdf} << "MMXXIV";
        QTest::newRow("year before the first")
            << QStringList{"--export-pdf", "1999", pdf} << "1999";
        QTest::newRow("year to come") << QStringList{"--export-pdf", nextYear, pdf} << nextYear;
        QTest::newRow("stray argument") << QStringList{"stray"} << "stray";
        QTest::newRow("export and restore")
            << QStringList{"--export-pdf", "2024", pdf, "--restore", "b.mdb"} << "separately";
        QTest::newRow("csv without a file") << QStringList{"--export-csv", "2024"} << "FILE";
        QTest::newRow("csv year to come")
            << QStringList{"--export-csv", nextYear, "out.csv"} << nextYear;
        QTest::newRow("pdf and csv")
            << QStringList{"--export-pdf", "2024", pdf, "--export-csv", "2024"} << "separately";
    }

    void badArgumentsAreRefusedWithTheUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const ProgramRun run = ProgramRun::of(Program, arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(run.err.contains(QLatin1String("Usage:")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("out.pdf")));
    }

    void exportWritesTheYearsReportAndTodaysBackup()
    {
        Fleet fleet;
        const QString pdf = fleet.file("status.pdf");
        const ProgramRun run =
            runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                        QStringLiteral("--export-pdf"), thisYear(), pdf});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const QString text = pdfText(pdf);
        for (const QString& expected :
             {QStringLiteral("MV Alpha"), thisYear(), QStringLiteral("Blue Anchor Lines")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QVERIFY(
            QFileInfo::exists(Backups::copyOf(fleet.fixture.databasePath(), QDate::currentDate())));
    }

    void csvExportWritesTheYearsRowsWithoutADisplay()
    {
        Fleet fleet;
        const QString csv = fleet.file("drills.csv");
        ProgramRun run = runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                                     QStringLiteral("--export-csv"), thisYear(), csv});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2); // the header and the one drill row of the year
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("MV Alpha,%1-03-02,").arg(thisYear())),
                 qPrintable(lines.at(1)));

        run = runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                          QStringLiteral("--export-csv"), thisYear(),
                          fleet.file("no such folder/drills.csv")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("drills.csv")), qPrintable(run.err));
    }

    void exportToATargetThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << "no such folder/status.pdf";
        QTest::newRow("a folder") << ".";
        QTest::newRow("below a file") << "ORXmanager97.mdb/status.pdf";
    }

    void exportToATargetThatCannotBeWrittenFails()
    {
        QFETCH(QString, target);
        Fleet fleet;
        const QString pdf = QDir(fleet.fixture.folder()).filePath(target);
        const ProgramRun run =
            runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                        QStringLiteral("--export-pdf"), thisYear(), pdf});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QDir::cleanPath(pdf)) || run.err.contains(pdf),
                 qPrintable(run.err));
    }

    void exportRefusesAMissingOrForeignDatabase()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("typo.mdb"));
        const QString pdf = dir.filePath(QStringLiteral("status.pdf"));
        ProgramRun run = runProgram({QStringLiteral("--database"), missing,
                                     QStringLiteral("--export-pdf"), thisYear(), pdf});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(missing), qPrintable(run.err));
        QVERIFY2(!QFileInfo::exists(missing), "a mistyped name never becomes a new database");

        const QString foreign = dir.filePath(QStringLiteral("old.mdb"));
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Standard Jet DB");
        file.close();
        run = runProgram({QStringLiteral("--database"), foreign, QStringLiteral("--export-pdf"),
                          thisYear(), pdf});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("not a database of this program")),
                 qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(pdf));
    }

    void restorePutsABackupBackAndRefusesADamagedOne()
    {
        Fleet fleet;
        Fixture backup(400);
        ProgramRun run = runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                                     QStringLiteral("--restore"), backup.databasePath()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(QLatin1String("kept as")), qPrintable(run.out));
        QCOMPARE(DatabaseFiles::shipCount(fleet.fixture.databasePath()), 400);

        DatabaseFiles::zeroMiddlePage(backup.databasePath());
        const QByteArray restored = DatabaseFiles::contentOf(fleet.fixture.databasePath());
        run = runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                          QStringLiteral("--restore"), backup.databasePath()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("integrity")), qPrintable(run.err));
        QCOMPARE(DatabaseFiles::contentOf(fleet.fixture.databasePath()), restored);
    }

    // The user's settings file may name the database; --database wins over it.
    void theDatabaseComesFromTheOptionOrTheSettings()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QVERIFY(StartUp::settingsFile().startsWith(config.path()));
        QString problem;
        const auto usual = StartUp::databaseLocation(CommandLine{}, &problem);
        QVERIFY(usual && usual->engine == DatabaseLocation::Engine::Sqlite);
        QCOMPARE(usual->filePath, StartUp::databasePath(CommandLine{}));

        QSettings(StartUp::settingsFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("database"),
                      QStringLiteral("postgresql://planner@db.office/fleet"));
        const auto named = StartUp::databaseLocation(CommandLine{}, &problem);
        QVERIFY2(named, qPrintable(problem));
        QCOMPARE(named->display(), QStringLiteral("postgresql://planner@db.office/fleet"));

        CommandLine command;
        command.database = QStringLiteral("relative.mdb");
        const auto option = StartUp::databaseLocation(command, &problem);
        QVERIFY(option && option->engine == DatabaseLocation::Engine::Sqlite);
        QCOMPARE(option->filePath, QDir::current().absoluteFilePath(command.database));

        command.database = QStringLiteral("postgresql://planner:secret@db.office/fleet");
        QVERIFY(!StartUp::databaseLocation(command, &problem));
        QVERIFY(problem.contains(QLatin1String("password")));
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A refused location names the setting that is wrong; no secret and nothing unreadable
    // reaches the screen or a cron mail.
    void refusedLocationsNeverRepeatTheirSecrets_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("named");
        QTest::newRow("sslpassword keyword") << "host=db.office dbname=fleet sslpassword=Secr3tPw"
                                             << "password";
        QTest::newRow("sslpassword parameter")
            << "postgresql://db.office/fleet?sslmode=require&sslpassword=Secr3tPw"
            << "password";
        QTest::newRow("PASSWORD parameter")
            << "postgresql://db.office/fleet?user=planner&PASSWORD=Secr3tPw"
            << "password";
        QTest::newRow("password in the URL") << "postgresql://planner:Secr3tPw@db/fleet"
                                             << "password";
        QTest::newRow("secret as a port") << "host=db.office port=Secr3tPw"
                                          << "port";
        QTest::newRow("secret as a port in the URL") << "postgresql://db:Secr3tPw/fleet"
                                                     << "port";
        QTest::newRow("unknown setting") << "host=db.office colour=Secr3tPw"
                                         << "colour";
        QTest::newRow("unreadable") << "host=db.office Secr3tPw"
                                    << "cannot be read";
    }
    void refusedLocationsNeverRepeatTheirSecrets()
    {
        QFETCH(QString, location);
        QFETCH(QString, named);
        CommandLine command;
        command.database = location;
        QString message;
        QVERIFY(!StartUp::databaseLocation(command, &message));
        QVERIFY2(message.contains(named) && !message.contains(QLatin1String("Secr3tPw")),
                 qPrintable(message));
        const QTemporaryDir folder;
        const ProgramRun run =
            runProgram({QStringLiteral("--database"), location, QStringLiteral("--export-csv"),
                        thisYear(), QDir(folder.path()).filePath(QStringLiteral("out.csv"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(named) && !run.err.contains(QLatin1String("Secr3tPw")) &&
                     !run.out.contains(QLatin1String("Secr3tPw")),
                 qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
