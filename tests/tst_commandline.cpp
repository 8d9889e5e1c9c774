// The command line: help, version, bad arguments, headless PDF export and restore, all run as
// a cron job would, without a display.
#include "DatabaseFiles.h"
#include "Fixture.h"
#include "ProgramRun.h"
#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "data/Backups.h"
#include "data/DrillChange.h"
#include "data/DrillDataSource.h"
#include "data/DrillDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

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

// The lines of a CSV file the program wrote; none when it cannot be read.
QStringList csvLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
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

// The day the due lists are made on, whatever the real one: mid-June, so that a month either
// side stays in its year.
const QDate DueDay(2026, 6, 15);

// Runs the program with its clock on DueDay.
ProgramRun runOnDueDay(const QStringList& arguments)
{
    return ProgramRun::of(QStringLiteral("faketime"),
                          QStringList{DueDay.toString(Qt::ISODate) + QStringLiteral(" 10:00:00"),
                                      QStringLiteral(ORX_PROGRAM_FILE)} +
                              arguments);
}

// MV Alpha's drill 1 scheduled `days` from DueDay (negative: overdue) in that year's row, MV
// Bravo's done.
void scheduleFromDueDay(const Fixture& fixture, int days)
{
    fixture.exec(QStringLiteral("INSERT INTO Drills (IDShip, ShipName, YearDrill, \"Drill Date\", "
                                "Master) VALUES (?, 'MV Alpha', ?, ?, 'Sean O''Brien')"),
                 {fixture.shipId(QStringLiteral("MV Alpha")), DueDay.year(),
                  DueDay.addDays(days).toString(Qt::ISODate)});
    fixture.exec(QStringLiteral("INSERT INTO Drills (IDShip, ShipName, YearDrill, \"Drill Date\", "
                                "\"Done Date\", \"Drill Date1\", \"Done Date1\") "
                                "VALUES (?, 'MV Bravo', ?, '2000-01-01', '2000-01-01', "
                                "'2000-01-01', '2000-01-01')"),
                 {fixture.shipId(QStringLiteral("MV Bravo")), DueDay.year()});
}

bool hasFaketime()
{
    return !QStandardPaths::findExecutable(QStringLiteral("faketime")).isEmpty();
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void helpAndVersionNeedNoDisplay()
    {
        const ProgramRun help = runProgram({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        for (const char* option : {"--database <PATH|URL>", "--export-pdf <YEAR> <FILE>",
                                   "--export-csv <YEAR> <FILE>", "--export-history <YEAR> <FILE>",
                                   "--restore <FILE>", "--version", "--due ", "--due-csv <FILE>"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
        QVERIFY2(!help.out.contains(QLatin1String("[FILE]")), "a lone FILE is refused");
        QVERIFY2(help.out.startsWith(QLatin1String("Usage: hbq-orx-drill-organizer [options]")),
                 qPrintable(help.out));
        // The summary shows every action that ends without a window.
        for (const char* action :
             {"--export-pdf YEAR FILE", "--export-csv YEAR FILE", "--export-history YEAR FILE",
              "--due [DAYS]", "--due-csv FILE [DAYS]", "--restore FILE"})
            QVERIFY2(help.out.contains(QRegularExpression(
                         QStringLiteral("  hbq-orx-drill-organizer \\[--database \\S+\\] ") +
                         QRegularExpression::escape(QLatin1String(action)) + u'\n')),
                     action);
        for (const QString& line : help.out.split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
        // The manual page tells every option --help lists, and the exit status of --due.
        QFile manual(QStringLiteral(ORX_BUILD_DIR "/packaging/hbq-orx-drill-organizer.1"));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(manual.readAll());
        static const QRegularExpression listed(QStringLiteral("^  (?:-\\w, )?(--[\\w-]+)"),
                                               QRegularExpression::MultilineOption);
        for (const auto& option : listed.globalMatch(help.out))
            QVERIFY2(page.contains(QString(option.captured(1)).replace(u'-', QLatin1String("\\-"))),
                     qPrintable(option.captured(1)));
        QVERIFY(page.contains(QLatin1String("end with 3")));

        const ProgramRun version = runProgram({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out.trimmed(), QStringLiteral("hbq-orx-drill-organizer " ORX_VERSION));
    }

    // Without a display, or with one that cannot be reached, the window says how to start it.
    void withoutADisplayTheWindowSaysHowToStart_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("none") << QString();
        QTest::newRow("unreachable") << ":4711";
    }

    void withoutADisplayTheWindowSaysHowToStart()
    {
        QFETCH(QString, display);
        QProcessEnvironment environment = ProgramRun::headlessEnvironment();
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        const ProgramRun run = ProgramRun::of(Program, {}, environment);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("xvfb-run -a ") + Program) &&
                     run.err.contains(display) && !run.err.contains(QLatin1String("Reinstall")),
                 qPrintable(run.err));
    }

    void badArgumentsAreRefusedWithAPointerToTheHelp_data()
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
        QTest::newRow("due and restore")
            << QStringList{"--due", "--restore", "b.mdb"} << "separately";
        QTest::newRow("days not a number") << QStringList{"--due", "soon"} << "soon";
        QTest::newRow("days below zero") << QStringList{"--due", "-3"} << "\"-3\" is not a number";
        QTest::newRow("two numbers of days") << QStringList{"--due", "7", "8"} << "DAYS";
        QTest::newRow("import and restore")
            << QStringList{"--import-access", "a.mdb", "--restore", "b.mdb"} << "separately";
        QTest::newRow("import of two files")
            << QStringList{"--import-access", "a.mdb", "b.mdb"} << "b.mdb";
    }

    void badArgumentsAreRefusedWithAPointerToTheHelp()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const ProgramRun run = ProgramRun::of(Program, arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("--help")) && run.err.count(u'\n') <= 3,
                 qPrintable(run.err));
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
        const QStringList lines = csvLines(csv); // none when the file was not written
        QCOMPARE(lines.size(), 2);               // the header and the one drill row of the year
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("MV Alpha,%1-03-02,").arg(thisYear())),
                 qPrintable(lines.at(1)));

        run = runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                          QStringLiteral("--export-csv"), thisYear(),
                          fleet.file("no such folder/drills.csv")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("drills.csv")), qPrintable(run.err));
    }

    // A cron job mails the office only when something is to be done: exit 3.
    void dueListsTheYearAndSaysWhetherSomethingIsDue_data()
    {
        QTest::addColumn<int>("scheduledIn");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstGroup");
        QTest::newRow("overdue") << -1 << QStringList{} << 3 << "Overdue";
        QTest::newRow("due today") << 0 << QStringList{"0"} << 3 << "Due";
        QTest::newRow("last day of the default") << 30 << QStringList{} << 3 << "Due";
        QTest::newRow("beyond the default") << 31 << QStringList{} << 0 << "Not scheduled";
        QTest::newRow("last of DAYS") << 7 << QStringList{"7"} << 3 << "Due";
        QTest::newRow("beyond DAYS") << 8 << QStringList{"7"} << 0 << "Not scheduled";
    }

    void dueListsTheYearAndSaysWhetherSomethingIsDue()
    {
        QFETCH(int, scheduledIn);
        QFETCH(QStringList, days);
        QFETCH(int, exitCode);
        QFETCH(QString, firstGroup);
        if (!hasFaketime())
            QSKIP("faketime is not installed (scripts/install-dependencies.sh installs it).");
        Fixture fixture({"MV Alpha", "MV Bravo"});
        scheduleFromDueDay(fixture, scheduledIn);
        const ProgramRun run =
            runOnDueDay(QStringList{QStringLiteral("--database"), fixture.databasePath(),
                                    QStringLiteral("--due")} +
                        days);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, exitCode);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // The counts, then MV Alpha's drills (drill 2 has no date); MV Bravo's are done.
        QCOMPARE(lines.size(), exitCode == 3 ? 3 : 2);
        QVERIFY2(lines.at(0).contains(QLatin1String("1 not scheduled")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(0).contains(QLatin1String(" due today")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith(firstGroup), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).contains(QLatin1String("MV Alpha")), qPrintable(lines.at(1)));
        if (exitCode == 3) {
            const QString date = DueDay.addDays(scheduledIn).toString(Qt::ISODate);
            for (const QString& part :
                 {date, QStringLiteral("Drill No 1"), QStringLiteral("Sean O'Brien")})
                QVERIFY2(lines.at(1).contains(part), qPrintable(lines.at(1)));
        }
    }

    // The list goes out by mail: a name stored with a control character by another program
    // shows it, and neither ends the list early nor starts a line of its own.
    void dueShowsControlCharactersInNamesAndCutsNothing_data()
    {
        QTest::addColumn<int>("control");
        QTest::newRow("NUL") << 0;
        QTest::newRow("line feed") << 10;
        QTest::newRow("carriage return") << 13;
        QTest::newRow("escape") << 27;
    }

    void dueShowsControlCharactersInNamesAndCutsNothing()
    {
        QFETCH(int, control);
        if (!hasFaketime())
            QSKIP("faketime is not installed (scripts/install-dependencies.sh installs it).");
        Fixture fixture({"MV Alpha", "MV Bravo"});
        scheduleFromDueDay(fixture, -1);
        const QString forged = QStringLiteral("Overdue  2026-01-01  MV Forged");
        fixture.exec(QStringLiteral("UPDATE Drills SET Master = 'Sean' || char(?) || ? WHERE "
                                    "Master IS NOT NULL"),
                     {control, forged});
        const ProgramRun run = runOnDueDay(
            {QStringLiteral("--database"), fixture.databasePath(), QStringLiteral("--due")});
        QCOMPARE(run.exitCode, 3);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3); // the counts, the overdue drill, the one without a date
        QVERIFY2(lines.at(1).endsWith(QStringLiteral("Sean") + QChar(0x2400 + control) + forged),
                 qPrintable(lines.at(1)));
        QVERIFY(!run.out.contains(u'\r'));
    }

    // A window or a cron job after a restore killed between its renames: each settles it the
    // same way, and goes on with the restored file.
    void everyStartSettlesARestoreCutShort_data()
    {
        QTest::addColumn<QStringList>("action");
        QTest::newRow("due list") << QStringList{"--due"};
        QTest::newRow("csv export") << QStringList{"--export-csv", thisYear(), "drills.csv"};
        QTest::newRow("restore") << QStringList{"--restore", "backup"};
    }

    void everyStartSettlesARestoreCutShort()
    {
        QFETCH(QStringList, action);
        Fleet fleet;
        Fixture backup(5);
        const QString database = fleet.fixture.databasePath();
        QVERIFY(QFile::rename(
            database, Backups::keptAsideFile(database, QDateTime(QDate(2026, 3, 2), QTime(9, 0)))));
        QVERIFY(QFile::copy(backup.databasePath(), Backups::stagedFile(database)));
        action.replaceInStrings(QStringLiteral("drills.csv"), fleet.file("drills.csv"));
        action.replaceInStrings(QStringLiteral("backup"), backup.databasePath());

        const ProgramRun run =
            runProgram(QStringList{QStringLiteral("--database"), database} + action);
        QVERIFY2(run.exitCode == 0 || run.exitCode == 3, qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("cut short")), qPrintable(run.err));
        QCOMPARE(DatabaseFiles::shipCount(database), 5);
    }

    // The advice a refusal gives, followed to the letter, restores the file that was refused.
    void aDamagedFileIsRefusedWithTheRestoreOfItsNewestBackup()
    {
        Fixture fixture(300);
        const QString database = fixture.databasePath();
        QCOMPARE(Backups::makeDaily(database).kind, Backups::Outcome::Kind::Made);
        DatabaseFiles::zeroMiddlePage(database);
        ProgramRun run =
            runProgram({QStringLiteral("--database"), database, QStringLiteral("--export-csv"),
                        thisYear(), QDir(fixture.folder()).filePath(QStringLiteral("d.csv"))});
        QCOMPARE(run.exitCode, 1);
        const QString advice = run.err.section(u'\n', -2, -2).trimmed();
        QVERIFY2(advice.contains(QLatin1String("--restore")), qPrintable(run.err));
        QStringList arguments = QProcess::splitCommand(advice);
        QCOMPARE(arguments.takeFirst(), QFileInfo(Program).fileName());
        run = runProgram(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(DatabaseFiles::shipCount(database), 300);
    }

    void dueCsvWritesTheListAndNeverMakesADatabase()
    {
        if (!hasFaketime())
            QSKIP("faketime is not installed (scripts/install-dependencies.sh installs it).");
        Fixture fixture({"MV Alpha", "MV Bravo"});
        scheduleFromDueDay(fixture, -1);
        const QString csv = QDir(fixture.folder()).filePath(QStringLiteral("due.csv"));
        ProgramRun run = runOnDueDay({QStringLiteral("--database"), fixture.databasePath(),
                                      QStringLiteral("--due-csv"), csv});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 3);
        const QStringList lines = csvLines(csv); // none when the file was not written
        QCOMPARE(lines.size(), 3); // the header, the overdue drill, the one without a date
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("Overdue,%1,MV Alpha,Drill No 1,")
                                            .arg(DueDay.addDays(-1).toString(Qt::ISODate))),
                 qPrintable(lines.at(1)));

        QTemporaryDir empty;
        const QString missing = empty.filePath(QStringLiteral("typo.mdb"));
        for (const QStringList& arguments : {QStringList{"--due"}, QStringList{"--due-csv", csv}}) {
            run = runProgram(QStringList{QStringLiteral("--database"), missing} + arguments);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(missing), qPrintable(run.err));
            QVERIFY(!QFileInfo::exists(missing));
        }
        // Where the program has never run, not even the usual database is made: a copy of it
        // alone in a folder keeps its data beside itself.
        QTemporaryDir fresh;
        const QString copy = fresh.filePath(QFileInfo(Program).fileName());
        QVERIFY(QFile::copy(Program, copy));
        run = ProgramRun::of(copy, {QStringLiteral("--due")});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QDir(fresh.path()).entryList(QDir::Files),
                 QStringList{QFileInfo(copy).fileName()});
    }

    void historyExportWritesEachChangeOfTheYearFormulaSafe()
    {
        Fleet fleet;
        {
            DrillDatabase db(fleet.fixture.databasePath());
            QCOMPARE(db.open(), QString());
            DrillDataSource data(db);
            data.setYear(thisYear().toInt());
            QVERIFY(data.refresh());
            QVERIFY(data.write(DrillChange::of(data.records().at(0), DrillDataSource::Master,
                                               QStringLiteral("=cmd|' /c calc'")))
                        .stored());
        }
        const QString csv = fleet.file("history.csv");
        ProgramRun run = runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                                     QStringLiteral("--export-history"), thisYear(), csv});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = csvLines(csv); // none when the file was not written
        QCOMPARE(lines.size(), 2);               // the header and the one change
        QVERIFY2(lines.at(1).contains(QStringLiteral(",MV Alpha,Drills,")),
                 qPrintable(lines.at(1)));
        QVERIFY2(lines.at(1).endsWith(QStringLiteral(
                     ",Master,Drill No 1 · Ship's Master Name,,\"'=cmd|' /c calc'\"")),
                 qPrintable(lines.at(1)));

        const QString missing = fleet.file("typo.mdb");
        run = runProgram({QStringLiteral("--database"), missing, QStringLiteral("--export-history"),
                          thisYear(), csv});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFileInfo::exists(missing));
    }

    // Another program is part-way through a write: an export only reads, so it need not wait.
    void csvExportReadsWithoutWriting()
    {
        Fleet fleet;
        fleet.fixture.exec(QStringLiteral("BEGIN IMMEDIATE"));
        fleet.fixture.exec(QStringLiteral("INSERT INTO Ships (ShipName) VALUES ('MV Charlie')"));
        const QString csv = fleet.file("drills.csv");
        const ProgramRun run =
            runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                        QStringLiteral("--export-csv"), thisYear(), csv});
        fleet.fixture.exec(QStringLiteral("ROLLBACK"));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(DatabaseFiles::contentOf(csv).contains("MV Alpha"));
        QCOMPARE(fleet.fixture.scalar(QStringLiteral("SELECT COUNT(*) FROM PrintDrills")).toInt(),
                 0);
    }

    // Stored by another program: a NUL would end the text for many CSV readers.
    void aNulInAValueIsShownInTheCsvNotWritten()
    {
        Fleet fleet;
        fleet.fixture.exec(QStringLiteral("UPDATE Drills SET Master = 'Jon' || char(0) || 'Doe'"));
        const QString csv = fleet.file("drills.csv");
        const ProgramRun run =
            runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                        QStringLiteral("--export-csv"), thisYear(), csv});
        QCOMPARE(run.exitCode, 0);
        const QByteArray written = DatabaseFiles::contentOf(csv);
        QVERIFY(!written.contains('\0'));
        QVERIFY(QString::fromUtf8(written).contains(QStringLiteral("Jon\u2400Doe")));
    }

    void exportToATargetThatCannotBeWrittenFails_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("option");
        QTest::newRow("missing folder") << "no such folder/status.pdf"
                                        << "--export-pdf";
        QTest::newRow("a folder") << "."
                                  << "--export-pdf";
        QTest::newRow("below a file") << "ORXmanager97.mdb/status.pdf"
                                      << "--export-pdf";
        QTest::newRow("csv, a folder") << "."
                                       << "--export-csv";
        QTest::newRow("history, missing folder") << "no such folder/h.csv"
                                                 << "--export-history";
        QTest::newRow("due list, below a file") << "ORXmanager97.mdb/due.csv"
                                                << "--due-csv";
    }

    void exportToATargetThatCannotBeWrittenFails()
    {
        QFETCH(QString, target);
        QFETCH(QString, option);
        Fleet fleet;
        const QString file = QDir(fleet.fixture.folder()).filePath(target);
        const QStringList year =
            option == QLatin1String("--due-csv") ? QStringList{} : QStringList{thisYear()};
        const ProgramRun run = runProgram(
            QStringList{QStringLiteral("--database"), fleet.fixture.databasePath(), option} + year +
            QStringList{file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QDir::cleanPath(file)) || run.err.contains(file),
                 qPrintable(run.err));
        QVERIFY2(!run.err.trimmed().contains(u'\n'), "the reason alone, no remark of Qt's");
    }

    // A slip in the file name, a link or another path to the same file: the data stays.
    void anExportNeverWritesOverTheDatabaseOrItsFiles_data()
    {
        QTest::addColumn<QStringList>("action");
        QTest::addColumn<QString>("target");
        const QStringList csv = {"--export-csv", thisYear()};
        const QStringList pdf = {"--export-pdf", thisYear()};
        const QStringList history = {"--export-history", thisYear()};
        const QStringList due = {"--due-csv"};
        QTest::newRow("csv over the database") << csv << "database";
        QTest::newRow("pdf over the database") << pdf << "database";
        QTest::newRow("history over the database") << history << "database";
        QTest::newRow("due list over the database") << due << "database";
        QTest::newRow("through another folder") << csv << "other path";
        QTest::newRow("hard link") << pdf << "hard link";
        QTest::newRow("symbolic link") << history << "symbolic link";
        QTest::newRow("lock file") << csv << "lock file";
        QTest::newRow("journal not yet made") << due << "journal";
        QTest::newRow("today's backup") << csv << "today's backup";
        QTest::newRow("file kept aside by a restore") << pdf << "kept aside";
    }

    void anExportNeverWritesOverTheDatabaseOrItsFiles()
    {
        QFETCH(QStringList, action);
        QFETCH(QString, target);
        Fleet fleet;
        const QString database = fleet.fixture.databasePath();
        const QString aside = fleet.file("ORXmanager97-before-restore-2026-01-05-101500.mdb");
        QVERIFY(QFile::copy(database, aside));
        QVERIFY(QDir(fleet.fixture.folder()).mkdir(QStringLiteral("sub")));
        const QMap<QString, QString> targets = {
            {"database", database},
            {"other path", fleet.file("sub/../ORXmanager97.mdb")},
            {"hard link", fleet.file("status.pdf")},
            {"symbolic link", fleet.file("history.csv")},
            {"lock file", fleet.file(".ORXmanager97.mdb.lock")},
            {"journal", database + QStringLiteral("-wal")},
            {"today's backup", Backups::copyOf(database, QDate::currentDate())},
            {"kept aside", aside}};
        QVERIFY(::link(QFile::encodeName(database), QFile::encodeName(targets["hard link"])) == 0);
        QVERIFY(QFile::link(database, targets["symbolic link"]));
        const QString file = targets.value(target);
        const bool existed = QFileInfo::exists(file);
        const QByteArray before = DatabaseFiles::contentOf(file);

        const ProgramRun run = runProgram(QStringList{QStringLiteral("--database"), database} +
                                          action + QStringList{file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("Nothing was written")), qPrintable(run.err));
        QCOMPARE(DatabaseFiles::shipCount(database), 2);
        if (existed)
            QCOMPARE(DatabaseFiles::contentOf(file), before);
        else if (file.endsWith(QLatin1String(".mdb"))) // the backup the run made
            QCOMPARE(DatabaseFiles::shipCount(file), 2);
        else // the lock file stays empty, and no journal holds a report
            QCOMPARE(DatabaseFiles::contentOf(file), QByteArray());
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

    // A name in the settings file is held to the rule of --database, and a folder that does
    // not exist is named as such: a typo never becomes a new, empty database.
    void aMistypedDatabaseNeverBecomesANewOne_data()
    {
        QTest::addColumn<bool>("inSettings");
        QTest::addColumn<QString>("typo");
        QTest::newRow("option, folder") << false << "no such folder/ORXmanager97.mdb";
        QTest::newRow("settings, file") << true << "ORXmanger97.mdb";
        QTest::newRow("settings, folder") << true << "no such folder/ORXmanager97.mdb";
    }

    void aMistypedDatabaseNeverBecomesANewOne()
    {
        QFETCH(bool, inSettings);
        QFETCH(QString, typo);
        QTemporaryDir dir;
        const QString path = dir.filePath(typo);
        QProcessEnvironment environment = ProgramRun::headlessEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           dir.filePath(QStringLiteral("config")));
        QStringList arguments = {QStringLiteral("--export-pdf"), thisYear(),
                                 dir.filePath(QStringLiteral("status.pdf"))};
        if (inSettings)
            QSettings(dir.filePath(QStringLiteral(
                          "config/hbq-orx-drill-organizer/hbq-orx-drill-organizer.conf")),
                      QSettings::IniFormat)
                .setValue(QStringLiteral("database"), path);
        else
            arguments = QStringList{QStringLiteral("--database"), path} + arguments;

        const ProgramRun run = ProgramRun::of(Program, arguments, environment);
        QCOMPARE(run.exitCode, 1);
        const QFileInfo named(path);
        QVERIFY2(run.err.contains(named.absolutePath()) && run.err.contains(named.fileName()),
                 qPrintable(run.err));
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        left.removeOne(QStringLiteral("config"));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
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

        const QString notes = fleet.file("notes.mdb");
        QFile text(notes);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("drills to plan\n");
        text.close();
        run = runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                          QStringLiteral("--restore"), notes});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("is not a database file")), qPrintable(run.err));
        QCOMPARE(DatabaseFiles::contentOf(fleet.fixture.databasePath()), restored);
    }

    void restoreWaitsForNoProgramThatHasTheFileOpen()
    {
        Fleet fleet;
        Fixture backup(3);
        const QByteArray before = DatabaseFiles::contentOf(fleet.fixture.databasePath());
        DrillDatabase window(fleet.fixture.databasePath());
        QCOMPARE(window.open(), QString());
        const ProgramRun run =
            runProgram({QStringLiteral("--database"), fleet.fixture.databasePath(),
                        QStringLiteral("--restore"), backup.databasePath()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QLatin1String("open in another program")), qPrintable(run.err));
        QCOMPARE(DatabaseFiles::contentOf(fleet.fixture.databasePath()), before);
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

        command.database = config.filePath(QStringLiteral("no such folder/ORXmanager97.mdb"));
        QVERIFY(!StartUp::databaseLocation(command, &problem));
        QVERIFY2(problem.contains(QLatin1String("does not exist")), qPrintable(problem));

        command.database = QStringLiteral("postgresql://planner:secret@db.office/fleet");
        QVERIFY(!StartUp::databaseLocation(command, &problem));
        QVERIFY(problem.contains(QLatin1String("password")));
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A message about the database says where it was named; a settings file means the same from
    // every folder the program starts in, and a mistyped key in it is named, with its line.
    void theSettingsFileIsReadAsWritten_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("fileInConfig"); // the file used, in the settings' folder
        QTest::addColumn<QStringList>("problem");  // words of the message; none when usable
        QTest::newRow("relative path") << "database=fleet.mdb\n"
                                       << ""
                                       << "fleet.mdb" << QStringList{};
        QTest::newRow("unknown key")
            << "# the office's file\n\ndatabse=/srv/fleet.mdb\n"
            << ""
            << "" << QStringList{"databse", "hbq-orx-drill-organizer.conf", "line 3"};
        QTest::newRow("unknown key, --database given") << "databse=/srv/fleet.mdb\n"
                                                       << "option.mdb"
                                                       << "" << QStringList{};
        QTest::newRow("missing folder in the settings")
            << "database=no such folder/fleet.mdb\n"
            << ""
            << "" << QStringList{"does not exist", "settings file", "hbq-orx-drill-organizer.conf"};
        QTest::newRow("missing folder in --database")
            << "database=fleet.mdb\n"
            << "no such folder/fleet.mdb"
            << "" << QStringList{"does not exist", "--database"};
    }

    void theSettingsFileIsReadAsWritten()
    {
        QFETCH(QString, settings);
        QFETCH(QString, option);
        QFETCH(QString, fileInConfig);
        QFETCH(QStringList, problem);
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        const QDir settingsFolder = QFileInfo(StartUp::settingsFile()).dir();
        QDir().mkpath(settingsFolder.path());
        QFile file(StartUp::settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(settings.toUtf8()) > 0);
        file.close();
        CommandLine command;
        command.database = option;
        QString message;
        const auto location = StartUp::databaseLocation(command, &message);
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(!location, !problem.isEmpty());
        for (const QString& words : problem)
            QVERIFY2(message.contains(words), qPrintable(message));
        if (!fileInConfig.isEmpty())
            QCOMPARE(location->filePath, settingsFolder.filePath(fileInConfig));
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
        QTest::newRow("a location as the database")
            << "host=db.office dbname=postgresql://alice:Secr3tPw@/fleet"
            << "dbname";
        QTest::newRow("keywords as the database") << "dbname='user=alice password=Secr3tPw'"
                                                  << "dbname";
        QTest::newRow("password after the user") << "host=db.office user=alice:Secr3tPw"
                                                 << "user";
        QTest::newRow("password after the user parameter")
            << "postgresql://db.office/fleet?user=alice:Secr3tPw"
            << "user";
        QTest::newRow("password before the host") << "host=alice:Secr3tPw@db.office"
                                                  << "host";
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
