/*
 * Decides whether a typed password is accepted and whether an operator may use a function.
 * checkPassword() first settles the result by reading only, then opens a transaction in which each
 * result does its own writes to the throttle and the journal, and commits once at the end.
 * Refusals are written through traceRefusal(), accepted sign-ins by the Accepted branch itself.
 * holdsRight() is independent of this and only reads.
 */
#include "signin/access.h"

#include "core/passwordhash.h"
#include "db/journal.h"
#include "db/transaction.h"
#include "signin/throttle.h"

namespace signin {

namespace {

QString purposeText(Purpose p)
{
    switch (p) {
    case Purpose::Login: return QStringLiteral("登录");
    case Purpose::ShiftChange: return QStringLiteral("换班登录");
    case Purpose::Restore: return QStringLiteral("数据恢复");
    }
    return {};
}

void traceRefusal(db::Connection& c, const QString& name, Purpose p, const QString& why)
{
    journal::Entry e;
    e.kind = journal::kind::LoginFailed;
    // The row names who was tried; an empty name would otherwise be written as the desk's.
    e.operatorName = name.isEmpty() ? QStringLiteral("（空）") : name;
    e.remark = purposeText(p) + QStringLiteral("：") + why;
    journal::append(c, e);
}

} // namespace

Check checkPassword(db::Connection& c, const QString& operatorName, const QString& typed, Purpose purpose, int* waitSeconds)
{
    // One moment serves both the wait check and the recording of a failure, so the slow hash
    // comparison between them does not shift the time.
    const QDateTime at = throttle::now();
    const int wait = throttle::secondsToWait(c, operatorName, at);
    // During a wait the hash is not read at all and stored stays invalid. The wait must therefore
    // be tested first below, or a waiting operator would be reported as NoSuchOperator.
    const QVariant stored = wait > 0 ? QVariant()
                                     : c.scalar(QStringLiteral("select [操作密码] from [操作人员] where [操作人员]=:czry"),
                                                {{QStringLiteral(":czry"), operatorName}});
    // The hash is slow on purpose: compared before the writes begin.
    const Check check = wait > 0           ? Check::MustWait
                        : !stored.isValid() ? Check::NoSuchOperator
                        : password::verify(typed, stored.toString()) ? Check::Accepted
                                                                     : Check::WrongPassword;
    db::Transaction tx(c);
    switch (check) {
    case Check::MustWait:
        // A try during the wait is traced but not passed to recordFailure(), so it does not count
        // as another wrong password.
        traceRefusal(c, operatorName, purpose, QStringLiteral("密码输错的次数太多，还须等待%1").arg(throttle::waitText(wait)));
        if (waitSeconds) *waitSeconds = wait;
        break;
    case Check::NoSuchOperator:
        traceRefusal(c, operatorName, purpose, QStringLiteral("查无此人"));
        break;
    case Check::WrongPassword: {
        const int next = throttle::recordFailure(c, operatorName, at);
        traceRefusal(c, operatorName, purpose,
                     next > 0 ? QStringLiteral("密码不正确，须等待%1").arg(throttle::waitText(next)) : QStringLiteral("密码不正确"));
        break;
    }
    case Check::Accepted:
        throttle::reset(c, operatorName);
        // This break leaves only the switch: the throttle reset above is still committed, without
        // a journal row.
        if (purpose == Purpose::Restore) break;
        journal::Entry e;
        e.operatorName = operatorName;
        if (purpose == Purpose::Login) {
            e.kind = journal::kind::Login;
            e.remark = QStringLiteral("登录系统");
        } else {
            e.kind = journal::kind::ShiftChange;
            // The desk must still hold the outgoing operator here, so a caller may change it only
            // after the check. With A at the desk and B signing in, the remark is “A”交班给“B”; if
            // the desk is empty or already B, it is “B”换班登录.
            const QString from = journal::Desk::operatorName;
            e.remark = from.isEmpty() || from == operatorName ? QStringLiteral("“%1”换班登录").arg(operatorName)
                                                              : QStringLiteral("“%1”交班给“%2”").arg(from, operatorName);
        }
        journal::append(c, e);
        break;
    }
    tx.commit();
    return check;
}

bool holdsRight(db::Connection& c, const QString& operatorName, const QString& functionName)
{
    if (operatorName == QStringLiteral("超级用户")) return true;
    const QVariant granted = c.scalar(QStringLiteral("select [操作权限] from [工作人员操作权限] where [操作人员]=:czry and [系统功能名称]=:gnmc"),
                                      {{QStringLiteral(":czry"), operatorName}, {QStringLiteral(":gnmc"), functionName}});
    // A missing row and a stored 0 both deny; any other number grants, 1 and -1 alike.
    return granted.isValid() && granted.toLongLong() != 0;
}

} // namespace signin
