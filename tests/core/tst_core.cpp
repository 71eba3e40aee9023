/*
 * Checks the core rules on exact decimal amounts, typed and displayed numbers, stored dates, list
 * filtering, password hashes, refusal texts and the data folder of an installed program. A slot
 * whose name ends in _data fills a table, and Qt Test then runs the slot of the same name once per
 * row, fetching the columns by name. The other slots compare fixed inputs directly. The class has
 * no fields, so no slot depends on what another has done.
 */
#include "core/decimal.h"
#include "core/formats.h"
#include "core/passwordhash.h"
#include "core/paths.h"
#include "core/protectedfunctions.h"

#include <QTemporaryDir>
#include <QtTest>

class TestCore : public QObject {
    Q_OBJECT
private slots:
    void productRoundsOnceHalfToEven_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expected");
        // The exact product is 5.125, a tie between 5.12 and 5.13; the even last digit wins, so it
        // goes down.
        QTest::newRow("10.25*0.5 half down to even") << "10.25" << "1" << "0.5" << "5.12";
        // Here the tie 3.535 goes up, because 3 is odd and 4 is even.
        QTest::newRow("10.10*0.35 double would give 3.53") << "10.10" << "1" << "0.35" << "3.54";
        QTest::newRow("10.30*0.15 double would give 1.55") << "10.30" << "1" << "0.15" << "1.54";
        // The product stays exact until the end: 10.25 * 2 * 0.5 = 10.25. Rounding the discounted
        // unit price first would give 5.12 * 2 = 10.24.
        QTest::newRow("2*10.25*0.5 rounded once") << "10.25" << "2" << "0.5" << "10.25";
        QTest::newRow("half up to even") << "0.35" << "1" << "0.5" << "0.18";
        QTest::newRow("no discount") << "88" << "3" << "1" << "264.00";
        // The tie -5.125 goes to the same even digit as its positive twin, so a negative line
        // cancels a positive one exactly.
        QTest::newRow("negative quantity") << "10.25" << "-1" << "0.5" << "-5.12";
    }
    void productRoundsOnceHalfToEven()
    {
        QFETCH(QString, price);
        QFETCH(QString, qty);
        QFETCH(QString, rate);
        QFETCH(QString, expected);
        const Decimal p = Decimal::parse(price), q = Decimal::parse(qty), r = Decimal::parse(rate);
        // Compared as text with two places, so missing trailing zeros fail too: 264 must come out
        // as 264.00.
        QCOMPARE((p * q * r).roundedToCents().toString(2), expected);
    }

    void valuesReadFromTheDatabaseAreTheirShortestDecimal()
    {
        // 10.1 as a double is 10.0999999...; read back it must be exactly 10.1.
        QCOMPARE(Decimal::fromDouble(10.1).toString(), QString("10.1"));
        // The exact tie 3.535 appears only if both doubles were first turned into 10.1 and 0.35;
        // their binary tails would push it off the tie.
        QCOMPARE((Decimal::fromDouble(10.10) * Decimal::fromDouble(0.35)).roundedToCents().toString(2), QString("3.54"));
        QCOMPARE(Decimal::fromVariant(QVariant(QString("12.50"))).toString(2), QString("12.50"));
        // A database null counts as zero, not as an error.
        QCOMPARE(Decimal::fromVariant(QVariant()).toString(2), QString("0.00"));
        // The sum of these doubles is not the double 0.3, so all 17 significant digits must
        // survive; cutting to 15 would hide the difference.
        QCOMPARE(Decimal::fromDouble(0.1 + 0.2).toString(), QString("0.30000000000000004"));
        QCOMPARE(Decimal::parse(QString("3.535")).toDouble(), 3.535);
    }

    void parsingRefusesWhatIsNotANumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "12.5" << true;
        QTest::newRow("spaces") << "  7 " << true;
        QTest::newRow("leading dot") << ".5" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot only") << "." << false;
        QTest::newRow("two dots") << "1.2.3" << false;
        QTest::newRow("letters") << "12a" << false;
        // parse refuses a unit; text that carries one has to go through fmt::readBack.
        QTest::newRow("unit") << "12元" << false;
    }
    void parsingRefusesWhatIsNotANumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        // Starts false, so a row that expects success passes only when parse sets the flag.
        bool got = false;
        Decimal::parse(text, &got);
        QCOMPARE(got, ok);
    }

    void pointsAndRewardsTruncateTowardsZero()
    {
        QCOMPARE(Decimal::parse(QString("99.99")).truncatedToInt(), qint64(99));
        // Truncation drops the fraction on both sides of zero: -5.7 becomes -5, where rounding
        // down would give -6.
        QCOMPARE(Decimal::parse(QString("-5.7")).truncatedToInt(), qint64(-5));
        // 255 yuan at 10 yuan a point: 25 points.
        QCOMPARE(Decimal::divTrunc(Decimal::parse(QString("255")), Decimal(10)), qint64(25));
        // In doubles 0.3 / 0.1 is just below 3 and would truncate to 2, a point lost; the decimal
        // quotient is exactly 3.
        QCOMPARE(Decimal::divTrunc(Decimal::parse(QString("0.3")), Decimal::parse(QString("0.1"))), qint64(3));
        // The second argument is the number of places kept, since 1/3 has no finite decimal form.
        QCOMPARE(Decimal::parse(QString("1")).dividedBy(Decimal(3), 4).toString(), QString("0.3333"));
        // A default Decimal is zero, and dividing by it must throw instead of returning some
        // number.
        QVERIFY_THROWS_EXCEPTION(std::domain_error, Decimal::divTrunc(Decimal(1), Decimal()));
    }

    void displayFormatsAndTheirReadBack()
    {
        QCOMPARE(fmt::yuan(QVariant(12.5)), QString("12.50元"));
        QCOMPARE(fmt::yuan(QVariant()), QString("0.00元"));
        QCOMPARE(fmt::times(QVariant(3.0)), QString("3次"));
        QCOMPARE(fmt::points(QVariant(qlonglong(12))), QString("12分"));
        // The flag picks the unit: true shows uses without decimals, false shows yuan with two.
        QCOMPARE(fmt::balance(QVariant(5.0), true), QString("5次"));
        QCOMPARE(fmt::balance(QVariant(5.0), false), QString("5.00元"));
        bool ok = false;
        QCOMPARE(fmt::readBack(QString("12.50元"), &ok).toString(2), QString("12.50"));
        QVERIFY(ok);
        QCOMPARE(fmt::readBack(QString("3次")).toString(), QString("3"));
        QCOMPARE(fmt::readBack(QString("12分")).toString(), QString("12"));
        QCOMPARE(fmt::editNumber(QString("")).toString(), QString("0"));
    }

    void typedNumbersStayWithinTheLimitAndMoneyInCents_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("money");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("value");
        // The outcomes travel through the table as int, a type QFETCH knows without a metatype
        // declaration.
        const int ok = int(fmt::Entry::Ok), nan = int(fmt::Entry::NotANumber), big = int(fmt::Entry::TooLarge);
        QTest::newRow("empty is 0") << "" << true << ok << "0";
        QTest::newRow("no number") << "1.2.3" << false << nan << "";
        // The limit itself is still accepted.
        QTest::newRow("the limit") << "99999999.99" << true << ok << "99999999.99";
        QTest::newRow("above the limit") << "100000000" << false << big << "";
        // Twenty nines do not fit in 64 bits, so this must be reported as too large and not wrap
        // round to a small amount.
        QTest::newRow("twenty digits") << "99999999999999999999" << true << big << "";
        QTest::newRow("a rate keeps its decimals") << "0.875" << false << ok << "0.875";
        // 0.005 is a tie between 0.00 and 0.01, and 0 is the even cent; 0.015 in the next row goes
        // up to 0.02 by the same rule.
        QTest::newRow("money: half a cent to the even cent") << "0.005" << true << ok << "0";
        QTest::newRow("money: 1.5 cents up") << "0.015" << true << ok << "0.02";
        QTest::newRow("money: more decimals") << "282.7349" << true << ok << "282.73";
        QTest::newRow("money rounded past the limit") << "99999999.995" << true << big << "";
        // Decimal::parse accepts a minus sign, but typed entries are stricter and refuse it.
        QTest::newRow("a sign is no number") << "-5" << true << nan << "";
        QTest::newRow("a plus sign is no number") << "+5" << false << nan << "";
        QTest::newRow("an exponent is no number") << "1e5" << true << nan << "";
        QTest::newRow("surrounding blanks are fine") << " 12.5 " << true << ok << "12.5";
    }
    void typedNumbersStayWithinTheLimitAndMoneyInCents()
    {
        QFETCH(QString, typed);
        QFETCH(bool, money);
        QFETCH(int, entry);
        QFETCH(QString, value);
        // No row expects 7, so any write to v on a refused entry shows up below.
        Decimal v(7);
        QCOMPARE(int(fmt::readEntry(typed, money, &v)), entry);
        if (entry == int(fmt::Entry::Ok)) QCOMPARE(v.toString(), value);
        else QCOMPARE(v, Decimal(7));   // nothing handed back
        // Starts true, so a refusal must clear it. editMoney and editNumber have to agree with
        // readEntry on the same text.
        bool ok = true;
        (money ? fmt::editMoney(typed, &ok) : fmt::editNumber(typed, &ok));
        QCOMPARE(ok, entry == int(fmt::Entry::Ok));
    }

    void dayBoundsAreTheStoredTextForm()
    {
        const QDate d(2024, 3, 15);
        QCOMPARE(fmt::dayStart(d), QString("2024-03-15 00:00:00"));
        // The last second belongs to the day. With fixed-width fields, text order is also time
        // order, so both bounds can be compared with stored text.
        QCOMPARE(fmt::dayEnd(d), QString("2024-03-15 23:59:59"));
        QCOMPARE(fmt::dbDateTime(QDateTime(d, QTime(9, 5, 7))), QString("2024-03-15 09:05:07"));
        QCOMPARE(fmt::shortDate(QVariant(QString("2024-03-15 09:05:07"))), QString("24-03-15"));
        QCOMPARE(fmt::timeOfDay(QVariant(QString("2024-03-15 09:05:07"))), QString("09:05:07"));
        QVERIFY(!fmt::parseDbDateTime(QVariant()).isValid());
    }

    void storedDatesReadBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("expected");
        const QDate d(2024, 3, 15);
        QTest::newRow("date and time") << "2024-03-15 09:05:07" << QDateTime(d, QTime(9, 5, 7));
        QTest::newRow("date alone") << "2024-03-15" << QDateTime(d, QTime(0, 0));
        QTest::newRow("spaces around") << " 2024-03-15 23:59:59 " << QDateTime(d, QTime(23, 59, 59));
        QTest::newRow("29 February of a leap year") << "2024-02-29 10:00:00" << QDateTime(QDate(2024, 2, 29), QTime(10, 0));
        QTest::newRow("no such day") << "2023-02-29 10:00:00" << QDateTime();
        // A bad time costs only the time: the day is kept and read as midnight, while a bad day in
        // the row above invalidates the whole value.
        QTest::newRow("no such hour: the day stays") << "2024-03-15 24:00:00" << QDateTime(d, QTime(0, 0));
        QTest::newRow("short fields") << "2024-3-5" << QDateTime();
        QTest::newRow("letters") << "abcd-ef-gh 09:05:07" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
    }
    void storedDatesReadBack()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, expected);
        const QDateTime t = fmt::parseDbDateTime(QVariant(stored));
        QCOMPARE(t.isValid(), expected.isValid());
        if (expected.isValid()) QCOMPARE(t, expected);
        // The day alone is read without a date-time, and must be the same day.
        QCOMPARE(fmt::parseDbDate(QVariant(stored)), t.date());
    }

    void listFilterIsALiteralSubstring()
    {
        QVERIFY(text::containsLiteral(QString("会员0012"), QString("001")));
        QVERIFY(text::containsLiteral(QString("顾客15001"), QString("001")));
        // As a wildcard pattern 0*2 would match 0012; here the star is an ordinary character.
        QVERIFY(!text::containsLiteral(QString("会员0012"), QString("0*2")));
        // Under SQL LIKE a%b would match a_b, so the percent sign must be literal too.
        QVERIFY(!text::containsLiteral(QString("a_b"), QString("a%b")));
        // Upper and lower case count as equal.
        QVERIFY(text::containsLiteral(QString("Zhang"), QString("zh")));
    }

    void passwordHashesAreSaltedAndCompareAsTyped()
    {
        const QString h = password::hash(QString("secret"));
        QVERIFY(h.startsWith(QString("$argon2id$")));
        QVERIFY(!h.contains(QString("secret")));
        // The same password hashed twice gives different texts, so a password can only be checked
        // through verify, not by comparing hashes.
        QVERIFY(h != password::hash(QString("secret")));  // salted
        QVERIFY(password::verify(QString("secret"), h));
        QVERIFY(!password::verify(QString("secret "), h));
        // An empty stored hash matches nothing, not even an empty password.
        QVERIFY(!password::verify(QString(""), QString("")));
        QVERIFY(!password::verify(QString("secret"), QString("secret")));  // a clear text is never a hash
    }

    void everyProtectedFunctionHasItsRefusalText()
    {
        QCOMPARE(int(kProtectedFunctions.size()), 26);
        // The text is not one fixed pattern: this function gains 会员 in front, and 综合统计 below goes
        // without 操作 behind.
        QCOMPARE(refusalText(QString("其它操作")), QString("对不起，您无权进行会员其它操作！"));
        QCOMPARE(refusalText(QString("综合统计")), QString("对不起，您无权进行综合统计！"));
        QCOMPARE(refusalText(QString("顾客消费")), QString("对不起，您无权进行顾客消费操作！"));
        QCOMPARE(refusalText(QString("资金流水")), QString("对不起，您无权进行资金流水操作！"));
        // Names are matched exactly; one trailing blank finds no text.
        QVERIFY(refusalText(QString("顾客消费 ")).isEmpty());
    }

    // Only an executable in <prefix>/bin with <prefix>/share/lanxing beside it is an installed
    // one; a build folder (or a stray bin) keeps its data beside the program.
    void anInstalledExecutableIsOneInBinBesideItsShareFolder_data()
    {
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QString>("exeDir");
        QTest::addColumn<QString>("expected");
        QTest::newRow("installed") << QStringList{"usr/bin/", "usr/share/lanxing/"} << "usr/bin" << "usr/share/lanxing";
        QTest::newRow("build folder") << QStringList{"build/", "share/lanxing/"} << "build" << "";
        QTest::newRow("bin without share") << QStringList{"usr/bin/"} << "usr/bin" << "";
        // The last entry has no trailing slash, so it is made as a file; the path exists but must
        // not count as the share folder.
        QTest::newRow("share/lanxing is a file") << QStringList{"usr/bin/", "usr/share/", "usr/share/lanxing"} << "usr/bin" << "";
    }
    void anInstalledExecutableIsOneInBinBesideItsShareFolder()
    {
        QFETCH(QStringList, made);
        QFETCH(QString, exeDir);
        QFETCH(QString, expected);
        // A new folder for each row, removed with its contents when the object goes out of scope.
        QTemporaryDir root;
        for (const QString& m : made) {
            if (m.endsWith('/')) QVERIFY(QDir(root.path()).mkpath(m));
            else {
                // Opening a file does not create its parent folders, so a row must list them
                // before the file.
                QFile f(root.filePath(m));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        // Joining an empty expectation to the root would still give a non-empty path, so "not
        // installed" is compared with an empty string.
        QCOMPARE(paths::shareFolderFor(root.filePath(exeDir)), expected.isEmpty() ? QString() : root.filePath(expected));
    }
};

// Runs the slots without creating an application object, so code tested here must not need one.
QTEST_APPLESS_MAIN(TestCore)
#include "tst_core.moc"
