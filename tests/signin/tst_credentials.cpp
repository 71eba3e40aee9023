// What the login and the shift change read before anyone is signed in, on the logic alone: the
// operators to choose from, the shop's name and whether the day's reminders follow.
#include "fixture.h"
#include "signin/credentials.h"

#include <QtTest>

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
}

class TestCredentials : public QObject {
    Q_OBJECT
private slots:
    void everyOperatorCanBeChosenOnce()
    {
        TestInstall t(false);
        fx::addOperator(s("王丽"), s("8888"));
        fx::addOperator(s("小张"), s("1234"));
        QStringList names = signin::operatorNames(t.db());
        names.sort();
        QStringList expected{s("超级用户"), s("王丽"), s("小张")};
        expected.sort();
        QCOMPARE(names, expected);
    }

    void theShopAndTheDailyRemindersAsStored_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("shop");
        QTest::addColumn<bool>("daily");
        QTest::newRow("named shop, reminders on")
            << s("update [用户信息] set [用户名称]='星光美发'; update [提醒项目] set [每日提醒]=1") << s("星光美发") << true;
        QTest::newRow("as installed, reminders off")
            << s("update [提醒项目] set [每日提醒]=0") << s("澜星美容美发") << false;
        // A damaged file may lack the one-row tables' rows: nothing is shown, nothing follows.
        QTest::newRow("rows missing") << s("delete from [用户信息]; delete from [提醒项目]") << QString() << false;
    }
    void theShopAndTheDailyRemindersAsStored()
    {
        QFETCH(QString, sql);
        QFETCH(QString, shop);
        QFETCH(bool, daily);
        TestInstall t(false);
        for (const QString& statement : sql.split(QLatin1Char(';'))) t.db().execute(statement.trimmed());
        QCOMPARE(signin::shopName(t.db()), shop);
        QCOMPARE(signin::dailyRemindersOn(t.db()), daily);
    }
};

QTEST_MAIN(TestCredentials)
#include "tst_credentials.moc"
