/*
 * Checks the reminder module from its date rules up to its windows. The rule tests call isDueOn,
 * isDueWithin and the rule builders directly and need no database. The list tests build a
 * TestInstall, write settings, members and reminders through the helpers below, run a rebuild and
 * read the resulting table. The window tests click through the global forms, which share datasets
 * in zelvoraDMForm, while a ModalWatcher registered beforehand plays the user in the windows and
 * message boxes that open. Stored reminders use a kind text such as "2:每周" plus a format text
 * whose meaning depends on that kind.
 */
#include "data/zelvoraDM.h"
#include "fixture.h"
#include "modalwatcher.h"
#include "reminders/dailyreminders.h"
#include "reminders/eventreminders.h"
#include "reminders/mrtx.h"
#include "reminders/reminderrules.h"
#include "reminders/sjtx.h"
#include "reminders/txnr.h"
#include "reminders/txnrgl.h"
#include "signin/login.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using namespace reminders;

namespace {

// Takes ISO text only; anything else, or a day that does not exist such as 2026-02-29, gives an
// invalid QDate instead of a failure, so a mistyped literal would pass silently into a test row.
QDate d(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Stores one reminder and returns its number, which tests compare with [编号]. The defaults describe
// an uncontacted reminder with neither timing text nor outcome, so a test spells out just the
// fields it is about.
qint64 addReminder(const QString& card, const QString& name, const QString& way, const QString& format,
                   const QString& content = QStringLiteral("回访"), const QString& state = QStringLiteral("1:未联系"),
                   const QString& timing = {}, const QString& outcome = {})
{
    // The braces fill the record by position, and its order differs from the parameters here:
    // state comes before way, and content after timing. The fields set here are texts, so a
    // swapped pair would still compile.
    return addEventReminder(zelvoraDMForm->mainADOC, {card, name, state, way, format, timing, content, outcome});
}

// Writes the five reminder settings in one go. Daily is off unless asked for, so a test that
// leaves it out also resets that switch.
void setSettings(bool birthday, int days, bool balance, double amount, bool daily = false)
{
    // There is no where clause: the statement changes whatever rows the settings table holds and
    // inserts none, so the install must already have supplied one.
    fx::conn().execute("update [提醒项目] set [生日提醒]=:a,[生日提醒天数]=:b,[余额提醒]=:c,[余额提醒金额]=:d,[每日提醒]=:e",
                       {{":a", birthday}, {":b", days}, {":c", balance}, {":d", amount}, {":e", daily}});
}

// The rows of a table as "card|name|way|content" (daily list) in stored order.
QStringList dailyRows()
{
    // Opens its own dataset on the shared connection, so it sees what is in the table and not what
    // a window has loaded. Columns are read by position and the query has no order by; tests that
    // compare the order rely on the rows coming back as they were inserted.
    QStringList out;
    db::Dataset ds(&fx::conn(), "probe", "select * from [每日提醒]");
    ds.open();
    for (int r = 0; r < ds.recordCount(); ++r)
        out << QStringList{ds.valueAt(r, 0).toString(), ds.valueAt(r, 1).toString(), ds.valueAt(r, 2).toString(),
                           ds.valueAt(r, 3).toString()}
                   .join('|');
    return out;
}

// 会员卡号 of the rows the event reminder window shows, top to bottom.
QStringList shownCards()
{
    // Reads the live dataset behind the window, so it is meaningful only between PrepareShow and
    // reject; closing the window closes that dataset.
    QStringList out;
    const db::Dataset& ds = zelvoraDMForm->ADODS_tmpsjtx;
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, QStringLiteral("会员卡号")).toString();
    return out;
}

// Finds a control by type and object name together; a right name with the wrong type counts as
// missing. It ends the whole run with the control's name in the message, so callers can use the
// pointer without a null check.
template <class T>
T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("control %s missing in %s", name, qPrintable(w->objectName()));
    return c;
}

// Moves the dataset's current record, which is the row the edit and delete buttons act on. With
// duplicates of a card the topmost shown row wins, and a card that is not listed ends the run.
void selectShown(const QString& card)
{
    db::Dataset& ds = zelvoraDMForm->ADODS_tmpsjtx;
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, QStringLiteral("会员卡号")).toString() == card) { ds.setRecNo(r); return; }
    qFatal("reminder of %s not shown", qPrintable(card));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data once for
// each row of that partner. Tests that touch the database create their own TestInstall first,
// before any settings or reminders are written, so no test builds on rows another one left.
class TestReminders : public QObject {
    Q_OBJECT
private slots:
    // ---- the due rules ----

    void aReminderFallsDueOnItsDays_data()
    {
        // Column names and types must match the QFETCH lines of the test. The last two inputs
        // matter to the birthday kind alone; the other kinds pass false and 0.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("birthdayOn");
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<bool>("due");
        // once
        QTest::newRow("once on its date") << "1:一次性" << "2026-03-15" << d("2026-03-15") << false << 0 << true;
        // A one-off reminder is due on its date alone: it is not carried over to the next day when
        // missed, and it does not come back on the same day of a later year.
        QTest::newRow("once the day after") << "1:一次性" << "2026-03-15" << d("2026-03-16") << false << 0 << false;
        QTest::newRow("once a year later") << "1:一次性" << "2026-03-15" << d("2027-03-15") << false << 0 << false;
        QTest::newRow("once in the database form") << "1:一次性" << "2026-03-15 00:00:00" << d("2026-03-15") << false << 0 << true;
        QTest::newRow("once unreadable") << "1:一次性" << "15.03.26" << d("2026-03-15") << false << 0 << false;
        QTest::newRow("once empty") << "1:一次性" << "" << d("2026-03-15") << false << 0 << false;
        // One-digit months and days are accepted, and so are slashes, but both separators must be
        // the same: 2026/03/5 is read, 2026-3/5 is not.
        QTest::newRow("once short form") << "1:一次性" << "2026-3-5" << d("2026-03-05") << false << 0 << true;
        QTest::newRow("once with slashes") << "1:一次性" << "2026/03/5" << d("2026-03-05") << false << 0 << true;
        QTest::newRow("once with mixed separators") << "1:一次性" << "2026-3/5" << d("2026-03-05") << false << 0 << false;
        // The ideographic space U+3000 is stripped at both ends, just as ordinary blanks are.
        QTest::newRow("once in ideographic spaces") << "1:一次性" << "\u30002026-03-05\u3000" << d("2026-03-05") << false << 0 << true;
        QTest::newRow("once at the last second") << "1:一次性" << "2026-03-05 23:59:59" << d("2026-03-05") << false << 0 << true;
        // A time part may follow the date, but it has to be a real two-digit clock time. 23:59:59
        // passes, while 24:00:00 and 7:05:03 make the whole text unreadable, even though the date
        // before them is fine.
        QTest::newRow("once at hour 24") << "1:一次性" << "2026-03-05 24:00:00" << d("2026-03-05") << false << 0 << false;
        QTest::newRow("once with a short time") << "1:一次性" << "2026-03-05 7:05:03" << d("2026-03-05") << false << 0 << false;
        // 2026 is a common year, so this date must be rejected and not rolled forward to 1 March,
        // which is the day asked about.
        QTest::newRow("once on a day that never is") << "1:一次性" << "2026-02-29" << d("2026-03-01") << false << 0 << false;
        // weekly, Monday first: 2026-03-16 is a Monday
        QTest::newRow("weekly 1010100 Monday") << "2:每周" << "1010100" << d("2026-03-16") << false << 0 << true;
        // The format holds one character for each weekday. Tuesday is the second, and the second
        // character of 1010100 is 0, so nothing is due.
        QTest::newRow("weekly 1010100 Tuesday") << "2:每周" << "1010100" << d("2026-03-17") << false << 0 << false;
        QTest::newRow("weekly 1010100 Wednesday") << "2:每周" << "1010100" << d("2026-03-18") << false << 0 << true;
        QTest::newRow("weekly 1010100 Friday") << "2:每周" << "1010100" << d("2026-03-20") << false << 0 << true;
        QTest::newRow("weekly 1010100 Saturday") << "2:每周" << "1010100" << d("2026-03-21") << false << 0 << false;
        QTest::newRow("weekly 1010100 Sunday") << "2:每周" << "1010100" << d("2026-03-22") << false << 0 << false;
        QTest::newRow("weekly Sunday is the 7th") << "2:每周" << "0000001" << d("2026-03-22") << false << 0 << true;
        // Sunday needs the seventh character and this text has two. A position past the end means
        // not due; it must not be read out of bounds.
        QTest::newRow("weekly too short for Sunday") << "2:每周" << "11" << d("2026-03-22") << false << 0 << false;
        QTest::newRow("weekly no day") << "2:每周" << "0000000" << d("2026-03-16") << false << 0 << false;
        // a character outside the basic plane is one weekday, as the database counts it
        QTest::newRow("weekly counts characters") << "2:每周" << "\U0001F642" "1" << d("2026-03-17") << false << 0 << true;
        // monthly
        QTest::newRow("monthly 31 on 31 March") << "3:每月" << "31" << d("2026-03-31") << false << 0 << true;
        // A month without the day is skipped. Day 31 is neither pulled back to 30 April nor pushed
        // on to 1 May.
        QTest::newRow("monthly 31 on 30 April") << "3:每月" << "31" << d("2026-04-30") << false << 0 << false;
        QTest::newRow("monthly 31 on 1 May") << "3:每月" << "31" << d("2026-05-01") << false << 0 << false;
        QTest::newRow("monthly 05") << "3:每月" << "05" << d("2026-04-05") << false << 0 << true;
        // The day is compared as a number, so 05 means the 5th and does not match the 15th through
        // its last digit.
        QTest::newRow("monthly 05 on the 15th") << "3:每月" << "05" << d("2026-04-15") << false << 0 << false;
        QTest::newRow("monthly unreadable") << "3:每月" << "x5" << d("2026-04-05") << false << 0 << false;
        // yearly
        QTest::newRow("yearly on its day") << "4:每年" << "0315" << d("2031-03-15") << false << 0 << true;
        // Yearly texts are month then day. 1503 would be month 15, which makes it unreadable and
        // not a swapped 15 March.
        QTest::newRow("yearly day and month swapped") << "4:每年" << "1503" << d("2026-03-15") << false << 0 << false;
        QTest::newRow("yearly 0229 in a leap year") << "4:每年" << "0229" << d("2028-02-29") << false << 0 << true;
        // 0229 moves to 28 February in a common year so that it still comes once a year. In a leap
        // year it stays on the 29th, hence not due on 28 February 2028, and it never slips to 1
        // March.
        QTest::newRow("yearly 0229 on 28 Feb of a common year") << "4:每年" << "0229" << d("2027-02-28") << false << 0 << true;
        QTest::newRow("yearly 0229 not on 28 Feb of a leap year") << "4:每年" << "0229" << d("2028-02-28") << false << 0 << false;
        QTest::newRow("yearly 0229 on 1 March") << "4:每年" << "0229" << d("2027-03-01") << false << 0 << false;
        QTest::newRow("yearly 0228 on 28 Feb of a leap year") << "4:每年" << "0228" << d("2028-02-28") << false << 0 << true;
        // birthday, N days ahead up to the day itself
        QTest::newRow("birthday 8 days ahead") << "5:生日提醒" << "0315" << d("2026-03-07") << true << 7 << false;
        // The look-ahead includes its far end: 8 March plus 7 days is 15 March, so it is due,
        // while 7 March plus 7 reaches only the 14th. The day itself counts too, and the day after
        // does not.
        QTest::newRow("birthday 7 days ahead") << "5:生日提醒" << "0315" << d("2026-03-08") << true << 7 << true;
        QTest::newRow("birthday today") << "5:生日提醒" << "0315" << d("2026-03-15") << true << 7 << true;
        QTest::newRow("birthday the day after") << "5:生日提醒" << "0315" << d("2026-03-16") << true << 7 << false;
        QTest::newRow("birthday today with 0 days") << "5:生日提醒" << "0315" << d("2026-03-15") << true << 0 << true;
        QTest::newRow("birthday tomorrow with 0 days") << "5:生日提醒" << "0315" << d("2026-03-14") << true << 0 << false;
        QTest::newRow("birthday reminders off") << "5:生日提醒" << "0315" << d("2026-03-15") << false << 7 << false;
        // With 400 days ahead almost no date would be out of reach, so the false here can only
        // come from the empty text. The row with 1332 uses the same trick for month 13.
        QTest::newRow("birthday not given") << "5:生日提醒" << "" << d("2026-03-15") << true << 400 << false;
        // 2 January is five days off, inside the seven, yet not due: the look-ahead uses the
        // birthday of the current year, and 2 January 2026 is long past. The reminder first shows
        // on 1 January, as the next row has it.
        QTest::newRow("early January in late December") << "5:生日提醒" << "0102" << d("2026-12-28") << true << 7 << false;
        QTest::newRow("early January on New Year") << "5:生日提醒" << "0102" << d("2027-01-01") << true << 7 << true;
        QTest::newRow("29 Feb on 28 Feb of a common year") << "5:生日提醒" << "0229" << d("2027-02-28") << true << 0 << true;
        // In 2027 the birthday counts as 28 February, six days after the 22nd and so within seven.
        // By 1 March it is over.
        QTest::newRow("29 Feb ahead in a common year") << "5:生日提醒" << "0229" << d("2027-02-22") << true << 7 << true;
        QTest::newRow("29 Feb after 28 Feb of a common year") << "5:生日提醒" << "0229" << d("2027-03-01") << true << 7 << false;
        QTest::newRow("29 Feb not on 28 Feb of a leap year") << "5:生日提醒" << "0229" << d("2028-02-28") << true << 0 << false;
        QTest::newRow("29 Feb on 29 Feb of a leap year") << "5:生日提醒" << "0229" << d("2028-02-29") << true << 0 << true;
        QTest::newRow("birthday unreadable") << "5:生日提醒" << "1332" << d("2026-03-15") << true << 400 << false;
        // other kinds
        QTest::newRow("kind 0") << "0:其它" << "0315" << d("2026-03-15") << true << 7 << false;
        // The low-balance kind is never due by date, even with a format that would match. Those
        // rows enter the daily list from the members' balances instead.
        QTest::newRow("kind 6") << "6:余额提醒" << "2026-03-15" << d("2026-03-15") << true << 7 << false;
        QTest::newRow("no kind") << "" << "1111111" << d("2026-03-16") << true << 7 << false;
    }
    void aReminderFallsDueOnItsDays()
    {
        QFETCH(QString, way);
        QFETCH(QString, format);
        QFETCH(QDate, day);
        QFETCH(bool, birthdayOn);
        QFETCH(int, daysAhead);
        QFETCH(bool, due);
        // The braces form the birthday settings, switch first and then the number of days ahead.
        QCOMPARE(isDueOn(way, format, day, {birthdayOn, daysAhead}), due);
    }

    void aReminderFallsDueWithinARange_data()
    {
        // There is no days-ahead column, because range questions look at the real day of a
        // birthday and take just the on/off switch.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("birthdayOn");
        QTest::addColumn<bool>("due");
        // 15 March is the last day of the range and still counts; both ends are included.
        QTest::newRow("once inside") << "1:一次性" << "2026-03-15" << d("2026-03-01") << d("2026-03-15") << false << true;
        QTest::newRow("once outside") << "1:一次性" << "2026-03-15" << d("2026-03-16") << d("2026-03-20") << false << false;
        // 17 to 22 March 2026 is six days from Tuesday to Sunday, with no Monday among them. The
        // next row adds the 23rd, a Monday, and becomes due.
        QTest::newRow("weekly Monday, Tuesday to Sunday") << "2:每周" << "1000000" << d("2026-03-17") << d("2026-03-22") << false << false;
        QTest::newRow("weekly Monday, Tuesday to Monday") << "2:每周" << "1000000" << d("2026-03-17") << d("2026-03-23") << false << true;
        QTest::newRow("weekly no day in a year") << "2:每周" << "0000000" << d("2026-01-01") << d("2026-12-31") << false << false;
        QTest::newRow("monthly 31 in April") << "3:每月" << "31" << d("2026-04-01") << d("2026-04-30") << false << false;
        QTest::newRow("monthly 31 in April and May") << "3:每月" << "31" << d("2026-04-01") << d("2026-05-31") << false << true;
        // From 6 April to 4 May the range touches two months but contains neither 5 April nor 5
        // May, so matching months alone must not be enough.
        QTest::newRow("monthly 05 before the 5th") << "3:每月" << "05" << d("2026-04-06") << d("2026-05-04") << false << false;
        QTest::newRow("yearly 0229 on 28 Feb of a common year") << "4:每年" << "0229" << d("2027-02-28") << d("2027-02-28") << false << true;
        QTest::newRow("yearly 0229, 28 Feb of a leap year") << "4:每年" << "0229" << d("2028-02-28") << d("2028-02-28") << false << false;
        // The range starts the day after 28 February 2027, so the 2027 date is missed and the hit
        // has to come from 29 February 2028 in the following year.
        QTest::newRow("yearly 0229 with a leap day") << "4:每年" << "0229" << d("2027-03-01") << d("2028-12-31") << false << true;
        // 2100 is divisible by 100 but not by 400, so it is a common year and the reminder falls
        // on 28 February.
        QTest::newRow("yearly 0229 in 2100, on its 28 Feb") << "4:每年" << "0229" << d("2100-02-28") << d("2100-02-28") << false << true;
        QTest::newRow("yearly over the New Year") << "4:每年" << "0102" << d("2026-12-28") << d("2027-01-05") << false << true;
        // Unlike the look-ahead of isDueOn, a range does cross the New Year: 2 January 2027 lies
        // between 28 December 2026 and 5 January 2027, so the birthday is found.
        QTest::newRow("birthday over the New Year") << "5:生日提醒" << "0102" << d("2026-12-28") << d("2027-01-05") << true << true;
        QTest::newRow("birthday reminders off") << "5:生日提醒" << "0102" << d("2026-12-28") << d("2027-01-05") << false << false;
        // The range stops on 14 March, one day short. With a look-ahead applied this would be
        // true, so the row pins down that none is.
        QTest::newRow("birthday on its day only") << "5:生日提醒" << "0315" << d("2026-03-08") << d("2026-03-14") << true << false;
        QTest::newRow("birthday 29 Feb in a common year") << "5:生日提醒" << "0229" << d("2027-02-28") << d("2027-02-28") << true << true;
        QTest::newRow("birthday 29 Feb, 28 Feb of a leap year") << "5:生日提醒" << "0229" << d("2028-02-28") << d("2028-02-28") << true << false;
        // 5 April lies between the two dates, but with the start after the end the range is empty
        // and the ends are not swapped.
        QTest::newRow("inverted range") << "3:每月" << "05" << d("2026-04-30") << d("2026-04-01") << false << false;
        QTest::newRow("kind 6") << "6:余额提醒" << "05" << d("2026-01-01") << d("2026-12-31") << true << false;
    }
    void aReminderFallsDueWithinARange()
    {
        QFETCH(QString, way);
        QFETCH(QString, format);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, birthdayOn);
        QFETCH(bool, due);
        QCOMPARE(isDueWithin(way, format, from, to, birthdayOn), due);
    }

    void theDialogsRulesAreStoredAsTheDueRulesReadThem_data()
    {
        QTest::addColumn<QString>("ticked");   // weekdays 1..7
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("timing");
        // Ticking no weekday is allowed: it gives seven zeros and an empty timing text, a rule
        // that is never due.
        QTest::newRow("no day") << "" << "0000000" << "";
        QTest::newRow("Monday, Wednesday, Friday") << "135" << "1010100" << "一三五";
        QTest::newRow("Sunday") << "7" << "0000001" << "七";
    }
    void theDialogsRulesAreStoredAsTheDueRulesReadThem()
    {
        QFETCH(QString, ticked);
        QFETCH(QString, format);
        QFETCH(QString, timing);
        std::array<bool, 7> days{};
        // Turns digits into array positions, so "135" sets 0, 2 and 4. The texts may hold only the
        // digits 1 to 7, since anything else would index outside the array.
        for (QChar c : ticked) days[c.digitValue() - 1] = true;
        const StoredRule r = weeklyRule(days);
        QCOMPARE(r.format, format);
        QCOMPARE(r.timing, timing);
        // Steps through seven days in a row from that Monday, so position i of the array is
        // compared with weekday i + 1, and the writer and the reader of the format must agree on
        // each one.
        for (int i = 0; i < 7; ++i)  // 2026-03-16 is a Monday
            QCOMPARE(isDueOn("2:每周", r.format, d("2026-03-16").addDays(i), {}), days[i]);

        const StoredRule once = onceRule(d("2026-02-28"));
        QCOMPARE(once.format, QString("2026-02-28"));
        QCOMPARE(once.timing, QString("2026-02-28"));
        QVERIFY(isDueOn("1:一次性", once.format, d("2026-02-28"), {}));
        QCOMPARE(monthlyRule("05").timing, QString("05号"));
        QCOMPARE(yearlyRule("03", "15").format, QString("0315"));
        QCOMPARE(yearlyRule("03", "15").timing, QString("03月15号"));
        // 29 February passes because it falls on the 28th in common years. 30 February and 31
        // April come in no year and are turned down.
        QVERIFY(yearlyDayExists("02", "29"));
        QVERIFY(!yearlyDayExists("02", "30"));
        QVERIFY(!yearlyDayExists("04", "31"));
    }

    // ---- the day's list ----

    void theDailyListHoldsTheDueEventsThenTheLowBalances()
    {
        // Each member and reminder below sits on one side of a boundary. The settings switch
        // birthdays on with 7 days ahead and low balances on with a limit of 50.
        TestInstall t;
        const QDate today = d("2026-03-16");  // a Monday
        setSettings(true, 7, true, 50);
        // Member 0002 uses this scheme of kind 3 and has a balance of 0, yet is missing from the
        // expected rows: such a member gets no low-balance line.
        fx::addScheme({.code = "004", .name = "护理十次卡", .kind = 3, .unitPrice = 880});
        fx::addMember({.card = "0001", .name = "张三", .balance = 0});
        fx::addMember({.card = "0002", .name = "李四", .scheme = "护理十次卡", .balance = 0});
        // The limit itself counts as low: 50 is listed, 50.01 is not.
        fx::addMember({.card = "0003", .name = "王五", .balance = 50});
        fx::addMember({.card = "0004", .name = "赵六", .balance = 50.01});
        // No scheme of this name exists here. The member must still be listed, so a failed scheme
        // lookup may not drop the row.
        fx::addMember({.card = "0005", .name = "钱七", .scheme = "已删除的优惠", .balance = 10});
        // A leftover of the day before, which the rebuild has to remove.
        fx::conn().execute("insert into [每日提醒] values('9999','旧的','1:一次性','昨天的')");
        addReminder("0004", "赵六", "1:一次性", "不是日期");           // unreadable: skipped, the others go on
        addReminder("0004", "赵六", "5:生日提醒", "ab");
        addReminder("0003", "王五", "2:每周", "1000000", "周一回访");
        // 20 March is four days after the 16th, inside the seven days ahead. The monthly reminder
        // below falls on the 17th and has no look-ahead, so it stays out.
        addReminder("0001", "张三", "5:生日提醒", "0320", "生日提醒");
        addReminder("0002", "李四", "3:每月", "17", "明天才到");
        addReminder("0001", "张三", "4:每年", "0316", "入会纪念");

        // The result counts both parts, three due events and three low balances.
        QCOMPARE(generateDailyReminders(zelvoraDMForm->mainADOC, today), 6);
        // Events come first, in the order they were added and not by card, and the balances follow
        // in card order. Card 0001 appears three times, as one member may have several lines.
        QCOMPARE(dailyRows(), QStringList({"0003|王五|2:每周|周一回访", "0001|张三|5:生日提醒|生日提醒",
                                           "0001|张三|4:每年|入会纪念", "0001|张三|6:余额提醒|余额不足，请续费！",
                                           "0003|王五|6:余额提醒|余额不足，请续费！"})
                     << "0005|钱七|6:余额提醒|余额不足，请续费！");
    }

    // The statement that fills the list and isDueOn read every rule alike: each rule, odd texts
    // included, on every day of a common and a leap year.
    void theDailyListHoldsExactlyTheRulesDueThatDay()
    {
        TestInstall t;
        // Low balances are off, so the table holds rows from the rules alone and can be compared
        // with isDueOn one to one. The 9 must match the {true, 9} passed in the loop below.
        setSettings(true, 9, false, 0);
        // Holds readable and unreadable texts for each kind: blanks, tabs and no-break spaces,
        // leading zeros, wrong lengths, impossible days and times, and unknown kinds. A new
        // spelling that either side learns to read belongs here too.
        const QList<QPair<QString, QString>> rules = {
            {"1:一次性", "2027-03-05"}, {"1:一次性", "2027-3-5"}, {"1:一次性", "2027/3/5"}, {"1:一次性", "2027/03/05"},
            {"1:一次性", "2027-03-5"}, {"1:一次性", " 2027-3-6\t"}, {"1:一次性", "2027-03-07 23:59:59"},
            {"1:一次性", "2027-03-08 24:00:00"}, {"1:一次性", "2027-03-09 7:05:03"}, {"1:一次性", "2027-3/10"},
            {"1:一次性", "2027-003-5"}, {"1:一次性", "2028-02-29"}, {"1:一次性", "2027-02-29"},
            {"1:一次性", "2027-12-31 00:00:00"}, {"1:一次性", "\u30002027-06-01\u3000"}, {"1:一次性", "2028-6-1 "},
            {"1:一次性", "2027-06-02 12:00:00.000"}, {"1:一次性", "2027-06-03 12:00:60"},
            {"2:每周", "1010100"}, {"2:每周", "0000001"}, {"2:每周", "11"}, {"2:每周", ""}, {"2:每周", " 1"},
            {"2:每周", "\U0001F642" "1"},
            {"3:每月", "31"}, {"3:每月", "05"}, {"3:每月", "5"}, {"3:每月", " 6 "}, {"3:每月", "007"}, {"3:每月", "x5"},
            {"3:每月", "0"}, {"3:每月", "29"},
            {"4:每年", "0229"}, {"4:每年", "0228"}, {"4:每年", "1231"}, {"4:每年", "0101"}, {"4:每年", " 0315\n"},
            {"4:每年", "1503"}, {"4:每年", "0230"}, {"4:每年", "315"},
            {"5:生日提醒", "0102"}, {"5:生日提醒", "0229"}, {"5:生日提醒", "1231"}, {"5:生日提醒", "0315"},
            {"5:生日提醒", ""}, {"5:生日提醒", "1332"}, {"5:生日提醒", "\u00a00110"}, {"5:生日提醒", "0230"},
            {"5:生日提醒", "0200"}, {"5:生日提醒", "0132"},
            {"6:余额提醒", "0315"}, {"0:其它", "0315"}, {"", "1111111"}, {"9", "1111111"}};
        // The index serves as card and as content, so a row in a failure message leads straight
        // back to its rule. It also makes the insertion order the order expected below.
        for (int i = 0; i < rules.size(); ++i)
            addReminder(QString::number(i), "顾客", rules[i].first, rules[i].second, QString::number(i));
        // Covers 365 days of 2027 and 366 of 2028, so 0229 is met in both of its forms. Each pass
        // rebuilds the list in place, and a row left from the day before would show as a
        // difference.
        for (QDate day = d("2027-01-01"); day <= d("2028-12-31"); day = day.addDays(1)) {
            generateDailyReminders(zelvoraDMForm->mainADOC, day);
            QStringList expected;
            for (int i = 0; i < rules.size(); ++i)
                if (isDueOn(rules[i].first, rules[i].second, day, {true, 9}))
                    expected << QStringList{QString::number(i), "顾客", rules[i].first, QString::number(i)}.join('|');
            const QStringList rows = dailyRows();
            // The day and both lists go into the message, because the loop gives no other hint at
            // which of the 731 days failed.
            QVERIFY2(rows == expected, qPrintable(day.toString(Qt::ISODate) + ": " + rows.join(", ") + " / " + expected.join(", ")));
        }
    }

    void theSettingsDecideBirthdaysAndBalances_data()
    {
        QTest::addColumn<bool>("birthday");
        QTest::addColumn<bool>("balance");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QStringList>("rows");
        const QString bday = "0001|张三|5:生日提醒|生日提醒", low = "0001|张三|6:余额提醒|余额不足，请续费！";
        // Limit and balance are both 0, which still counts as low.
        QTest::newRow("both on") << true << true << 0.0 << QStringList{bday, low};
        QTest::newRow("birthdays off") << false << true << 0.0 << QStringList{low};
        // With a limit of 1000 the balance of 0 would qualify, so only the switch can keep the row
        // out.
        QTest::newRow("balances off") << true << false << 1000.0 << QStringList{bday};
        QTest::newRow("threshold below the balance") << true << true << -0.01 << QStringList{bday};
    }
    void theSettingsDecideBirthdaysAndBalances()
    {
        QFETCH(bool, birthday);
        QFETCH(bool, balance);
        QFETCH(double, amount);
        QFETCH(QStringList, rows);
        TestInstall t;
        setSettings(birthday, 3, balance, amount);
        fx::addMember({.card = "0001", .name = "张三", .balance = 0});
        // The birthday is two days after the 16th, within the three days set above.
        addReminder("0001", "张三", "5:生日提醒", "0318", "生日提醒");
        generateDailyReminders(zelvoraDMForm->mainADOC, d("2026-03-16"));
        QCOMPARE(dailyRows(), rows);
    }

    // The rebuild is all or nothing. If an insert fails halfway, the error reaches the caller as
    // db::DbError, and both the removal of the old rows and the new rows written so far are
    // undone.
    void aFailedRebuildKeepsTheFormerList()
    {
        TestInstall t;
        setSettings(false, 0, true, 100);
        fx::addMember({.card = "0001", .name = "张三", .balance = 0});
        fx::addMember({.card = "0002", .name = "李四", .balance = 0});
        fx::conn().execute("insert into [每日提醒] values('9999','旧的','1:一次性','昨天的')");
        // Makes the insert for card 0002 fail while the one for 0001 is acceptable, so the failure
        // comes from within the fill and not from the rebuild as a whole being refused.
        fx::refuseWrites("daily_broken", "insert on [每日提醒]", "new.[会员卡号]='0002'");
        QVERIFY_THROWS_EXCEPTION(db::DbError, generateDailyReminders(zelvoraDMForm->mainADOC, d("2026-03-16")));
        QCOMPARE(dailyRows(), QStringList({"9999|旧的|1:一次性|昨天的"}));
    }

    // ---- the daily reminder window ----

    void theDailyWindowShowsTheListAndKeepsTheSettingOnlyThroughClose_data()
    {
        // The columns are the setting before, the state the box is left in, whether the window is
        // left by its button or by closing it, and the setting expected afterwards.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<bool>("closeButton");
        QTest::addColumn<bool>("after");
        QTest::newRow("untick and close") << true << false << true << false;
        QTest::newRow("tick and close") << false << true << true << true;
        // Leaving by the close box throws the changed tick away: the stored value stays as it was,
        // true here and false in the next row.
        QTest::newRow("untick and close box") << true << false << false << true;
        QTest::newRow("tick and close box") << false << true << false << false;
    }
    void theDailyWindowShowsTheListAndKeepsTheSettingOnlyThroughClose()
    {
        QFETCH(bool, stored);
        QFETCH(bool, tick);
        QFETCH(bool, closeButton);
        QFETCH(bool, after);
        TestInstall t;
        setSettings(false, 0, true, 20, stored);
        fx::addMember({.card = "0001", .name = "张三", .balance = 5});
        fx::conn().execute("insert into [每日提醒] values('9999','旧的','1:一次性','昨天的')");
        ModalWatcher w;
        // Starts as the opposite of the expected value, and rows starts at -1, so the checks fail
        // if the window never opened and the handler never ran.
        bool boxShown = !stored;
        int rows = -1;
        QString firstCard;
        // Must be registered before ShowDailyReminders is called. The handler acts as the user
        // while the window is up, and it has to read the dataset there, since the dataset is
        // closed again by the time the call returns.
        w.onWindow("mrtxForm", [&](QWidget* f) {
            auto* box = child<QCheckBox>(f, "CheckBox1");
            boxShown = box->isChecked();
            rows = zelvoraDMForm->ADODS_mrtx.recordCount();
            firstCard = zelvoraDMForm->ADODS_mrtx.valueAt(0, 0).toString();
            box->setChecked(tick);
            if (closeButton) child<QPushButton>(f, "BitBtn1")->click();
            else f->close();
        });
        mrtxForm->ShowDailyReminders();
        QCOMPARE(w.windowsSeen(), QStringList{"mrtxForm"});
        QCOMPARE(boxShown, stored);  // the toolbar shows the stored setting
        QCOMPARE(rows, 1);           // rebuilt on every press
        QCOMPARE(firstCard, QString("0001"));
        QCOMPARE(fx::scalar("select [每日提醒] from [提醒项目]").toLongLong() != 0, after);
        QVERIFY(!zelvoraDMForm->ADODS_mrtx.isOpen());
    }

    void theDailyWindowIsLaidOutAsTheFrontDeskKnowsIt()
    {
        TestInstall t;
        // Fills and sets up the window without going through ShowDailyReminders, so its properties
        // can be read with no handler to close it.
        mrtxForm->PrepareList(true);
        QCOMPARE(mrtxForm->objectName(), QString("mrtxForm"));
        QCOMPARE(mrtxForm->windowTitle(), QString("每日提醒"));
        QCOMPARE(mrtxForm->size(), QSize(442, 304));
        QCOMPARE(mrtxForm->CheckBox1->text(), QString("软件每次启动显示本窗口"));
        QCOMPARE(mrtxForm->BitBtn1->text(), QString("关闭"));
        QCOMPARE(mrtxForm->Image1->size(), QSize(43, 63));
        QCOMPARE(mrtxForm->Timer1->interval(), 600);
        QCOMPARE(mrtxForm->DBGrid1->columnWidth(0), 60);
        QCOMPARE(mrtxForm->DBGrid1->columnWidth(1), 60);
        QCOMPARE(mrtxForm->DBGrid1->columnWidth(2), 70);
        QCOMPARE(mrtxForm->DBGrid1->columnWidth(3), 110);
        // isHidden reports the image's own flag whatever the state of the window; isVisible would
        // also depend on the window being shown.
        const bool hidden = mrtxForm->Image1->isHidden();
        // Calls the timer's handler directly, which avoids waiting 600 ms. One call flips the
        // image between shown and hidden.
        mrtxForm->Timer1Timer();
        QCOMPARE(mrtxForm->Image1->isHidden(), !hidden);
        mrtxForm->reject();
    }

    void aLoginWithDailyRemindersOnShowsTheListTicked()
    {
        // Goes through the whole circle: the stored setting opens the window at login, unticking
        // and closing stores it as off, and a second login has to respect that.
        TestInstall t;
        setSettings(false, 0, true, 20, true);
        fx::addMember({.card = "0001", .name = "张三", .balance = 5});
        LoginForm->FormCreate();
        LoginForm->show();
        LoginForm->Edit1->setText(TestInstall::kSuperPassword);
        ModalWatcher w;
        bool ticked = false;
        int rows = -1;
        w.onWindow("mrtxForm", [&](QWidget* f) {
            ticked = child<QCheckBox>(f, "CheckBox1")->isChecked();
            rows = zelvoraDMForm->ADODS_mrtx.recordCount();
            child<QCheckBox>(f, "CheckBox1")->setChecked(false);
            child<QPushButton>(f, "BitBtn1")->click();
        });
        LoginForm->BitBtn1->click();
        QCOMPARE(w.windowsSeen(), QStringList{"mrtxForm"});
        QVERIFY(ticked);
        QCOMPARE(rows, 1);
        // Unticked and closed: the next login shows only the main window.
        QCOMPARE(fx::scalar("select [每日提醒] from [提醒项目]").toLongLong(), 0);
        LoginForm->show();
        LoginForm->Edit1->setText(TestInstall::kSuperPassword);
        LoginForm->BitBtn1->click();
        // windowsSeen keeps adding up over the watcher's life, so one entry after two logins means
        // the second opened no reminder window. count covers message boxes, and there were none.
        QCOMPARE(w.windowsSeen(), QStringList{"mrtxForm"});
        QCOMPARE(w.count(), 0);
    }

    // ---- the event reminder lists ----

    void theListsChooseTheirRows_data()
    {
        // The mode travels as an int and is cast back in the test. State 0 and kind 0 mean no
        // restriction, and the dates matter to the Filter mode only.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("birthdayOn");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("cards");   // in stored order
        const QDate none;
        QTest::newRow("today") << int(ListChoice::Today) << true << none << none << 0 << 0 << QStringList{"A", "E"};
        // With birthdays switched off E disappears although its day is today. In the list of all
        // reminders the switch removes D and E in the same way, while F with its unknown kind
        // stays.
        QTest::newRow("today, birthdays off") << int(ListChoice::Today) << false << none << none << 0 << 0 << QStringList{"A"};
        QTest::newRow("all") << int(ListChoice::All) << true << none << none << 0 << 0 << QStringList{"A", "B", "C", "D", "E", "F"};
        QTest::newRow("all, birthdays off") << int(ListChoice::All) << false << none << none << 0 << 0 << QStringList{"A", "B", "C", "F"};
        // A has weekdays in the range, and C and D fall on 2 January. F carries the same 0102 but
        // has no known kind, so a date filter cannot find it.
        QTest::newRow("over the New Year") << int(ListChoice::Filter) << true << d("2026-12-28") << d("2027-01-05") << 0 << 0 << QStringList{"A", "C", "D"};
        QTest::newRow("over the New Year, birthdays off") << int(ListChoice::Filter) << false << d("2026-12-28") << d("2027-01-05") << 0 << 0 << QStringList{"A", "C"};
        // Asking for birthdays by kind does not override the switch: the result is an empty list
        // and not an error.
        QTest::newRow("birthdays asked, birthdays off") << int(ListChoice::Filter) << false << d("2026-01-01") << d("2026-12-31") << 0 << 5 << QStringList{};
        QTest::newRow("only contacted") << int(ListChoice::Filter) << true << d("2026-01-01") << d("2026-12-31") << 2 << 0 << QStringList{"B"};
        QTest::newRow("only not contacted, weekly") << int(ListChoice::Filter) << true << d("2026-01-01") << d("2026-12-31") << 1 << 2 << QStringList{"A"};
        // 22 March 2026 is a Sunday, the one weekday missing from A's rule 1111110. The next row
        // asks for the Saturday before it and finds A.
        QTest::newRow("weekly only, a Sunday") << int(ListChoice::Filter) << true << d("2026-03-22") << d("2026-03-22") << 0 << 2 << QStringList{};
        QTest::newRow("a Saturday") << int(ListChoice::Filter) << true << d("2026-03-21") << d("2026-03-21") << 0 << 0 << QStringList{"A"};
    }
    void theListsChooseTheirRows()
    {
        QFETCH(int, mode);
        QFETCH(bool, birthdayOn);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, state);
        QFETCH(int, kind);
        QFETCH(QStringList, cards);
        TestInstall t;
        setSettings(birthdayOn, 3, false, 0);
        // The clock is read once, so E's birthday text and the date handed to the rebuild agree
        // even if midnight passes during the test.
        const QDate today = QDate::currentDate();
        // A: weekly every day; B: once, contacted; C: yearly 2 January; D: birthday 2 January;
        // E: birthday today; F: an unknown kind.
        addReminder("A", "甲", "2:每周", "1111110");
        addReminder("B", "乙", "1:一次性", "2026-06-01", "回访", "2:已联系");
        addReminder("C", "丙", "4:每年", "0102");
        addReminder("D", "丁", "5:生日提醒", "0102");
        addReminder("E", "戊", "5:生日提醒", today.toString("MMdd"));
        addReminder("F", "己", "9:其它", "0102");
        // A's rule has a 0 in the Sunday place, so on a Sunday the Today list has to come without
        // it.
        if (mode == ListChoice::Today && today.dayOfWeek() == 7)
            cards.removeAll("A");
        // C and D fall due on 1 and 2 January themselves.
        if (mode == ListChoice::Today && today.month() == 1 && today.day() <= 2)
            QSKIP("today is the other reminders' day");
        ListChoice c;
        c.mode = ListChoice::Mode(mode);
        c.today = today;
        c.from = from;
        c.to = to;
        c.state = state;
        c.kind = kind;
        // The rebuild returns the number of rows it wrote, 0 for an empty choice.
        QCOMPARE(rebuildEventList(zelvoraDMForm->mainADOC, c), int(cards.size()));
        QStringList stored;
        // Sorting by number gives the order in which the reminders were added, which is how the
        // expected cards are written.
        db::Dataset ds(&fx::conn(), "probe", "select [会员卡号] from [临时事件提醒] order by [编号]");
        ds.open();
        for (int r = 0; r < ds.recordCount(); ++r) stored << ds.valueAt(r, 0).toString();
        QCOMPARE(stored, cards);
    }

    void theListCopiesEveryFieldOfTheReminder()
    {
        TestInstall t;
        // A stray row that the rebuild must clear; the last check counts a single row in the
        // table.
        fx::conn().execute("insert into [临时事件提醒] ([编号],[会员卡号]) values(99,'旧')");
        // Each field gets its own recognisable value, with state, timing and outcome given
        // explicitly, so a value copied into the wrong column cannot pass unnoticed.
        const qint64 no = addReminder("0001", "张三", "3:每月", "05", "续卡", "2:已联系", "05号", "已电话");
        ListChoice c;
        c.mode = ListChoice::All;
        QCOMPARE(rebuildEventList(zelvoraDMForm->mainADOC, c), 1);
        // Puts the fields into one condition so that they must hold for the same row. The number
        // is included because the copy keeps the reminder's own number.
        QCOMPARE(fx::count("临时事件提醒", "[编号]=:n and [会员卡号]='0001' and [会员姓名]='张三' and [提醒状态]='2:已联系' "
                                          "and [提醒方式]='3:每月' and [提醒格式]='05' and [提醒时间]='05号' "
                                          "and [提醒内容]='续卡' and [联系结果]='已电话'",
                           {{":n", no}}),
                 1);
        QCOMPARE(fx::count("临时事件提醒"), 1);
    }

    // ---- the event reminder window ----

    void theWindowOpensOnTodayAndSwitchesToAll()
    {
        TestInstall t;
        addReminder("0001", "张三", "2:每周", "1111111");
        // A date long past, so this reminder can appear under all reminders but not under today's.
        addReminder("0002", "李四", "1:一次性", "2000-01-01");
        // Leaves the window as an earlier use might have, with the other list chosen and a search
        // text typed. PrepareShow has to reset both, because the form object is used again.
        sjtxForm->RadioButton2->setChecked(true);
        sjtxForm->Edit1->setText("旧的");
        sjtxForm->PrepareShow();
        QVERIFY(sjtxForm->RadioButton1->isChecked());
        QVERIFY(sjtxForm->Edit1->text().isEmpty());
        QCOMPARE(shownCards(), QStringList{"0001"});
        QVERIFY(sjtxForm->DBGrid1->isColumnHidden(0));
        QVERIFY(sjtxForm->DBGrid1->isColumnHidden(5));
        QCOMPARE(sjtxForm->DBGrid1->columnWidth(6), 90);
        // click and not setChecked, since setChecked does not emit the clicked signal a user's
        // press would.
        sjtxForm->RadioButton2->click();
        QCOMPARE(shownCards(), QStringList({"0002", "0001"}));  // newest first
        sjtxForm->RadioButton1->click();
        QCOMPARE(shownCards(), QStringList{"0001"});
        sjtxForm->reject();
        QVERIFY(!zelvoraDMForm->ADODS_tmpsjtx.isOpen());
    }

    void findingMatchesTheTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cards");
        // Blanks alone count as no search text. The cards are listed from 0004 down because the
        // window shows the newest first.
        QTest::newRow("empty shows all") << "  " << QStringList{"0004", "0003", "0002", "0001"};
        QTest::newRow("part of a card") << "00" << QStringList{"0004", "0003", "0002", "0001"};
        QTest::newRow("a name") << "李" << QStringList{"0002"};
        // The quote must be found in O'Neil as plain text and may not end the string in the search
        // condition.
        QTest::newRow("a quote") << "'" << QStringList{"0003"};
        QTest::newRow("an asterisk") << "*" << QStringList{"0004"};
        // As a wildcard this would match all four names. Taken literally it matches none, so the
        // list is empty.
        QTest::newRow("percent is no wildcard") << "%" << QStringList{};
    }
    void findingMatchesTheTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, cards);
        TestInstall t;
        addReminder("0001", "张三", "4:每年", "0101");
        addReminder("0002", "李四", "4:每年", "0101");
        addReminder("0003", "O'Neil", "4:每年", "0101");
        addReminder("0004", "王*", "4:每年", "0101");
        sjtxForm->PrepareShow();
        // The reminders are yearly on 1 January, so the list of all reminders is chosen to make
        // the result independent of the day the test runs.
        sjtxForm->RadioButton2->click();
        sjtxForm->Edit1->setText(text);
        sjtxForm->SpeedButton1->click();
        QCOMPARE(shownCards(), cards);
        sjtxForm->reject();
    }

    void deletingAsksAndRemovesTheReminderEverywhere_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    void deletingAsksAndRemovesTheReminderEverywhere()
    {
        QFETCH(bool, ok);
        TestInstall t;
        addReminder("0001", "张三", "4:每年", "0101");
        addReminder("0002", "李四", "4:每年", "0101");
        addReminder("0003", "王五", "4:每年", "0101");
        sjtxForm->PrepareShow();
        sjtxForm->RadioButton2->click();
        // Narrows the list to 0002, which makes it the current row and therefore the one to be
        // deleted.
        sjtxForm->Edit1->setText("李");
        sjtxForm->SpeedButton1->click();
        ModalWatcher w;
        // The answer has to be in place before the click, because the click does not return until
        // the question is answered.
        w.answer(ok ? QMessageBox::Ok : QMessageBox::Cancel);
        sjtxForm->BitBtn4->click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QString("确定删除该提醒信息吗？"));
        QCOMPARE(w.last().caption, QString("删除"));
        QCOMPARE(w.last().icon, QMessageBox::Question);
        QCOMPARE(fx::count("事件提醒", "[会员卡号]='0002'"), ok ? 0 : 1);
        QCOMPARE(fx::count("事件提醒"), ok ? 2 : 3);
        QCOMPARE(shownCards(), ok ? QStringList{} : QStringList{"0002"});  // the search stays in force
        // Clearing the search brings the remaining reminders back, which shows that deletion hit
        // just the one row in the list as well as in the table.
        sjtxForm->Edit1->clear();
        sjtxForm->SpeedButton1->click();
        QCOMPARE(shownCards(), ok ? QStringList({"0003", "0001"}) : QStringList({"0003", "0002", "0001"}));
        sjtxForm->reject();
    }

    void editAndDeleteDoNothingOnAnEmptyList()
    {
        TestInstall t;
        sjtxForm->PrepareShow();
        ModalWatcher w;
        // The handler does nothing; what matters is that windowsSeen stays empty, so no dialog was
        // opened.
        w.onWindow("txnrForm", [](QWidget*) {});
        // Calls the handlers directly, since a click on a disabled button does nothing and would
        // prove nothing. They are called with an open empty list first and again after reject,
        // when the dataset is closed.
        sjtxForm->BitBtn3Click();
        sjtxForm->DBGrid1DblClick();
        sjtxForm->BitBtn4Click();
        QCOMPARE(w.count(), 0);
        QVERIFY(w.windowsSeen().isEmpty());
        sjtxForm->reject();
        sjtxForm->BitBtn3Click();  // list closed
        sjtxForm->BitBtn4Click();
        QCOMPARE(w.count(), 0);
        QVERIFY(w.windowsSeen().isEmpty());
    }

    void theFilterRefusesAnInvertedRangeAndKeepsTheList()
    {
        TestInstall t;
        addReminder("0001", "张三", "4:每年", "0102");
        addReminder("0002", "李四", "4:每年", "0601");
        sjtxForm->PrepareShow();
        sjtxForm->RadioButton2->click();
        ModalWatcher w;
        // A failing QCOMPARE in this handler only returns from the handler and not from the test,
        // so the rest of the handler is skipped while the lines after the click still run.
        w.onWindow("txnrglForm", [&](QWidget* f) {
            QCOMPARE(child<ui::DateEdit>(f, "DateEdit1")->date(), QDate::currentDate());
            QCOMPARE(child<QComboBox>(f, "ComboBox2")->currentText(), QString("全部"));
            // First try with start and end the wrong way round: it brings the warning, leaves the
            // window open and leaves the list alone. The second try below uses the same dates in
            // order.
            child<ui::DateEdit>(f, "DateEdit1")->setDate(d("2027-01-05"));
            child<ui::DateEdit>(f, "DateEdit2")->setDate(d("2026-12-28"));
            child<QPushButton>(f, "BitBtn1")->click();
            QVERIFY(f->isVisible());
            QCOMPARE(shownCards(), QStringList({"0002", "0001"}));
            child<ui::DateEdit>(f, "DateEdit1")->setDate(d("2026-12-28"));
            child<ui::DateEdit>(f, "DateEdit2")->setDate(d("2027-01-05"));
            child<QPushButton>(f, "BitBtn1")->click();
        });
        sjtxForm->BitBtn5->click();
        // One message box for two presses: the first range was refused and the second accepted. Of
        // the two reminders only 2 January lies in it, 1 June does not.
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QString("起始日期不能大于截止日期！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QCOMPARE(shownCards(), QStringList{"0001"});
        QVERIFY(sjtxForm->RadioButton2->isChecked());  // the radio buttons keep their state
        sjtxForm->reject();
    }

    // ---- the add/edit dialog ----

    void savingWithoutAMemberIsRefused()
    {
        TestInstall t;
        sjtxForm->PrepareShow();
        ModalWatcher w;
        w.onWindow("txnrForm", [&](QWidget* f) {
            // The content is filled in so that the missing member is the only reason left for a
            // refusal.
            child<QLineEdit>(f, "Edit2")->setText("回访");
            child<QPushButton>(f, "BitBtn2")->click();
            QVERIFY(f->isVisible());
            // The cursor lands in the member search field, where the user has to go on.
            QCOMPARE(f->focusWidget(), child<QLineEdit>(f, "Edit1"));
        });
        sjtxForm->BitBtn2->click();
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QString("请先选择会员，再添加提醒内容！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QCOMPARE(fx::count("事件提醒"), 0);
        sjtxForm->reject();
    }

    void addingStoresTheRuleOfTheChosenKind_data()
    {
        // What choice means depends on kind: a date for 0, weekday digits for 1, a day for 2, and
        // month plus day for 3.
        QTest::addColumn<int>("kind");        // index in the kind list
        QTest::addColumn<QString>("choice");  // weekdays ticked, or month/day texts
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("timing");
        QTest::newRow("weekly, no day") << 1 << "" << "0000000" << "";
        QTest::newRow("weekly 一三五") << 1 << "135" << "1010100" << "一三五";
        QTest::newRow("monthly 31") << 2 << "31" << "31" << "31号";
        QTest::newRow("yearly 29 Feb") << 3 << "0229" << "0229" << "02月29号";
        QTest::newRow("yearly 15 March") << 3 << "0315" << "0315" << "03月15号";
        QTest::newRow("once") << 0 << "2026-05-04" << "2026-05-04" << "2026-05-04";
    }
    void addingStoresTheRuleOfTheChosenKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, choice);
        QFETCH(QString, format);
        QFETCH(QString, timing);
        TestInstall t;
        // Two members, so that the search for 吴 has something to leave out and must end with
        // exactly one record.
        fx::addMember({.card = "0007", .name = "周七"});
        fx::addMember({.card = "0008", .name = "吴八"});
        sjtxForm->PrepareShow();
        sjtxForm->RadioButton2->click();
        ModalWatcher w;
        w.onWindow("txnrForm", [&](QWidget* f) {
            // The dialog has to start from its defaults for each data row, whatever kind the row
            // before it chose in the same form.
            QCOMPARE(child<QComboBox>(f, "ComboBox1")->currentText(), QString("1:一次性"));
            QCOMPARE(child<QComboBox>(f, "ComboBox5")->currentText(), QString("1:未联系"));
            QCOMPARE(child<QGroupBox>(f, "GroupBox1")->title(), QString("一次性提醒"));
            child<QLineEdit>(f, "Edit1")->setText("吴");
            child<QToolButton>(f, "SpeedButton1")->click();
            QVERIFY(child<QFrame>(f, "Panel5")->isVisible());
            QCOMPARE(zelvoraDMForm->ADODS_zrhy.recordCount(), 1);
            // Takes the current member of the search panel: the panel closes, and card and name
            // appear in the two labels.
            child<QPushButton>(f, "BitBtn7")->click();
            QVERIFY(!child<QFrame>(f, "Panel5")->isVisible());
            QCOMPARE(child<QLabel>(f, "Label13")->text(), QString("0008"));
            QCOMPARE(child<QLabel>(f, "Label14")->text(), QString("吴八"));
            child<QComboBox>(f, "ComboBox1")->setCurrentIndex(kind);
            child<QComboBox>(f, "ComboBox5")->setCurrentIndex(1);
            if (kind == 0) child<ui::DateEdit>(f, "DateEdit1")->setDate(d(qPrintable(choice)));
            // Builds the control name from the digit, so "135" ticks CheckBox1, CheckBox3 and
            // CheckBox5. An empty text ticks nothing.
            if (kind == 1)
                for (QChar c : choice) child<QCheckBox>(f, qPrintable("CheckBox" + QString(c)))->setChecked(true);
            if (kind == 2) child<QComboBox>(f, "ComboBox2")->setCurrentText(choice);
            if (kind == 3) {
                // Splits the text after two characters, so "0229" becomes month 02 and day 29.
                child<QComboBox>(f, "ComboBox3")->setCurrentText(choice.left(2));
                child<QComboBox>(f, "ComboBox4")->setCurrentText(choice.mid(2));
            }
            // The blanks around both texts must be gone in the table, where the check below
            // expects 续卡 and 已约.
            child<QLineEdit>(f, "Edit2")->setText("  续卡  ");
            child<QLineEdit>(f, "Edit3")->setText(" 已约 ");
            child<QPushButton>(f, "BitBtn2")->click();
            QVERIFY(!f->isVisible());
        });
        sjtxForm->BitBtn2->click();
        QCOMPARE(w.count(), 0);
        // Finds the new row by its contents, as the dialog hands back no number. The kind is
        // stored as the text of the list entry, not as its index.
        QCOMPARE(fx::count("事件提醒", "[会员卡号]='0008' and [会员姓名]='吴八' and [提醒状态]='2:已联系' and [提醒方式]=:w "
                                      "and [提醒格式]=:f and [提醒时间]=:t and [提醒内容]='续卡' and [联系结果]='已约'",
                           {{":w", kinds().at(kind)}, {":f", format}, {":t", timing}}),
                 1);
        QCOMPARE(shownCards(), QStringList{"0008"});  // the list shown again is all reminders
        QVERIFY(!zelvoraDMForm->ADODS_zrhy.isOpen());
        sjtxForm->reject();
    }

    void aYearlyDayThatNeverComesIsRefused()
    {
        TestInstall t;
        // Works on the dialog without showing it and writes the member straight into the labels,
        // which is enough to get past the check for a missing member.
        txnrForm->PrepareAdd();
        txnrForm->Label13->setText("0001");
        txnrForm->Label14->setText("张三");
        txnrForm->ComboBox1->setCurrentIndex(3);
        txnrForm->ComboBox3->setCurrentText("02");
        txnrForm->ComboBox4->setCurrentText("30");
        ModalWatcher w;
        txnrForm->BitBtn2Click();
        QCOMPARE(w.count(), 1);
        // The critical icon tells this refusal apart from the warning for a missing member, so the
        // test cannot pass for the wrong reason.
        QCOMPARE(w.last().icon, QMessageBox::Critical);
        QCOMPARE(fx::count("事件提醒"), 0);
    }

    void choosingBirthdayIsRefusedAndTurnsToYearly()
    {
        TestInstall t;
        txnrForm->PrepareAdd();
        ModalWatcher w;
        // Changing the index already triggers the check, so the watcher must exist by now. The
        // dialog then moves itself to the yearly entry, title and controls included, and the
        // message comes only once.
        txnrForm->ComboBox1->setCurrentIndex(4);
        QCOMPARE(w.count(), 1);
        QCOMPARE(w.last().text, QString("生日提醒由系统通过会员信息自动生成，无需用户建立！"));
        QCOMPARE(w.last().icon, QMessageBox::Warning);
        QCOMPARE(txnrForm->ComboBox1->currentText(), QString("4:每年"));
        QCOMPARE(txnrForm->GroupBox1->title(), QString("每年提醒"));
        QVERIFY(!txnrForm->ComboBox3->isHidden());
        QVERIFY(txnrForm->DateEdit1->isHidden());
    }

    void editingABirthdayChangesOnlyStatusTextAndOutcome()
    {
        TestInstall t;
        // The timing text says 3 days before the birthday, something the dialog's own controls
        // cannot produce, so it survives only if saving leaves it alone.
        const qint64 no = addReminder("0001", "张三", "5:生日提醒", "0229", "生日提醒", "1:未联系", "生日前3天");
        addReminder("0002", "李四", "4:每年", "0101");
        // Birthdays must be switched on, as the list of all reminders leaves them out otherwise
        // and there would be no row to select.
        setSettings(true, 3, false, 0);
        sjtxForm->PrepareShow();
        sjtxForm->RadioButton2->click();
        // The list shows the newest first, so 0002 is on top and the birthday has to be selected
        // by hand.
        selectShown("0001");
        ModalWatcher w;
        w.onWindow("txnrForm", [&](QWidget* f) {
            auto* kind = child<QComboBox>(f, "ComboBox1");
            auto* date = child<ui::DateEdit>(f, "DateEdit1");
            QCOMPARE(kind->currentText(), QString("5:生日提醒"));
            QVERIFY(!kind->isEnabled());
            QVERIFY(!date->isEnabled());
            QCOMPARE(child<QGroupBox>(f, "GroupBox1")->title(), QString("生日提醒"));
            // The expected date is worked out for the current year, so the check holds in common
            // and leap years alike.
            QCOMPARE(date->date(), birthdayIn("0229", QDate::currentDate().year()));
            QCOMPARE(child<QLabel>(f, "Label13")->text(), QString("0001"));
            child<QComboBox>(f, "ComboBox5")->setCurrentIndex(1);
            child<QLineEdit>(f, "Edit2")->setText("送生日券");
            child<QLineEdit>(f, "Edit3")->setText("已电话");
            child<QPushButton>(f, "BitBtn2")->click();
        });
        sjtxForm->BitBtn3->click();
        QCOMPARE(w.count(), 0);
        // The format must still be 0229. Rebuilding it from the date on display would turn it into
        // 0228 in a common year and move the birthday for good.
        QCOMPARE(fx::count("事件提醒", "[编号]=:n and [会员卡号]='0001' and [提醒状态]='2:已联系' and [提醒方式]='5:生日提醒' "
                                      "and [提醒格式]='0229' and [提醒时间]='生日前3天' and [提醒内容]='送生日券' "
                                      "and [联系结果]='已电话'",
                           {{":n", no}}),
                 1);
        // Still two rows, so the edit changed the reminder in place and did not add a copy.
        QCOMPARE(fx::count("事件提醒"), 2);
        sjtxForm->reject();
    }

    void editingFillsTheDialogFromTheRow_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("timing");
        // Each row is a matching pair of format and timing, as the rule builders write them.
        // Weekly 0101001 has its ones in places 2, 4 and 7, hence 二四七.
        QTest::newRow("once") << "1:一次性" << "2026-05-04" << "2026-05-04";
        QTest::newRow("weekly") << "2:每周" << "0101001" << "二四七";
        QTest::newRow("monthly") << "3:每月" << "09" << "09号";
        QTest::newRow("yearly") << "4:每年" << "1224" << "12月24号";
    }
    void editingFillsTheDialogFromTheRow()
    {
        QFETCH(QString, way);
        QFETCH(QString, format);
        QFETCH(QString, timing);
        TestInstall t;
        const qint64 no = addReminder("0001", "张三", way, format, "回访", "2:已联系", timing, "约好了");
        sjtxForm->PrepareShow();
        // The list of all reminders is needed here, because a one-off or monthly reminder is
        // rarely due on the day the test runs.
        sjtxForm->RadioButton2->click();
        ModalWatcher w;
        w.onWindow("txnrForm", [&](QWidget* f) {
            QCOMPARE(child<QComboBox>(f, "ComboBox1")->currentText(), way);
            QCOMPARE(child<QComboBox>(f, "ComboBox5")->currentText(), QString("2:已联系"));
            QCOMPARE(child<QLineEdit>(f, "Edit3")->text(), QString("约好了"));
            child<QPushButton>(f, "BitBtn2")->click();  // saved unchanged
        });
        sjtxForm->DBGrid1DblClick();
        QCOMPARE(w.windowsSeen(), QStringList{"txnrForm"});
        // Saving builds format and timing anew from the controls, so equal values prove that the
        // dialog read the stored rule completely and lost nothing.
        QCOMPARE(fx::count("事件提醒", "[编号]=:n and [提醒方式]=:w and [提醒格式]=:f and [提醒时间]=:t and [提醒状态]='2:已联系'",
                           {{":n", no}, {":w", way}, {":f", format}, {":t", timing}}),
                 1);
        QCOMPARE(fx::count("事件提醒"), 1);
        sjtxForm->reject();
    }

    void cancellingTheDialogWritesNothing()
    {
        TestInstall t;
        fx::addMember({.card = "0001", .name = "张三"});
        sjtxForm->PrepareShow();
        ModalWatcher w;
        w.onWindow("txnrForm", [&](QWidget* f) {
            // An empty search text is used on purpose; the single member is found and taken, so it
            // is not the missing-member refusal that keeps the table empty.
            child<QToolButton>(f, "SpeedButton1")->click();
            child<QPushButton>(f, "BitBtn7")->click();
            child<QPushButton>(f, "BitBtn3")->click();
        });
        sjtxForm->BitBtn2->click();
        QCOMPARE(fx::count("事件提醒"), 0);
        // The member panel must not stay open for the next use of the same dialog object.
        QVERIFY(!txnrForm->Panel5->isVisible());
        sjtxForm->reject();
    }

private:
    // The order of these texts has to match the entries of the kind list in the dialog, because
    // the tests use one index for both.
    static const QStringList& kinds() { return kKinds; }
};

// Supplies main with an application object, which the widgets need before they can be created. The
// include below brings in the generated meta-object code, required because the test class with
// Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestReminders)
#include "tst_reminders.moc"
