#pragma once
// When an event reminder falls due, and the stored forms of its rule. Pure date computations:
// 提醒方式 starts with the kind digit, 提醒格式 holds the rule in the kind's own form.
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace reminders {

enum Kind { NoKind = 0, Once = 1, Weekly = 2, Monthly = 3, Yearly = 4, Birthday = 5 };

extern const QStringList kKinds;      // "1:一次性" ... "5:生日提醒"
extern const QStringList kStates;     // "1:未联系", "2:已联系"
extern const QString kLowBalanceKind; // "6:余额提醒"
extern const QString kLowBalanceText; // "余额不足，请续费！"

// The leading digit of 提醒方式 / 提醒状态; 0 when the text starts with no digit.
int leadingDigit(const QString& text);
// The kind 1..5 of a 提醒方式; NoKind for any other leading character.
Kind kindOf(const QString& way);

// The birthday settings of 提醒项目 that decide kind 5.
struct BirthdayRule {
    bool on = false;
    int daysAhead = 0;   // due from this many days before the birthday up to the day itself
};

// A once rule's date: "yyyy-MM-dd" as this system stores it, the database's
// "yyyy-MM-dd hh:mm:ss", and the short forms "yyyy-M-d", "yyyy/M/d"; invalid otherwise.
QDate onceDate(const QString& format);
QString onceFormat(const QDate& d);   // "yyyy-MM-dd"

// Month and day of a "mmdd" rule (yearly, birthday); false unless four digits.
bool monthAndDay(const QString& format, int* month, int* day);
// The day of a "mmdd" rule (yearly, birthday) in a year; 29 February falls on 28 February in
// a year without it. Invalid when the text is no such rule.
QDate birthdayIn(const QString& format, int year);

// Whether a reminder falls due on the day (the daily list, the today view).
bool isDueOn(const QString& way, const QString& format, const QDate& day, const BirthdayRule& birthday);
// Whether it falls due on at least one day from `from` to `to` inclusive (the filter).
// A birthday in a range is its calendar date; the days ahead do not count.
bool isDueWithin(const QString& way, const QString& format, const QDate& from, const QDate& to, bool birthdayOn);

// The stored forms the add/edit dialog writes.
struct StoredRule {
    QString format;   // 提醒格式
    QString timing;   // 提醒时间
};
StoredRule onceRule(const QDate& d);
// Days ticked Monday first; the timing lists their numerals 一 ... 七 run together.
StoredRule weeklyRule(const std::array<bool, 7>& days);
StoredRule monthlyRule(const QString& day);                         // "05" -> "05", "05号"
StoredRule yearlyRule(const QString& month, const QString& day);    // "03","15" -> "0315", "03月15号"
// Whether month/day exist in some year (29 February counts).
bool yearlyDayExists(const QString& month, const QString& day);

} // namespace reminders
