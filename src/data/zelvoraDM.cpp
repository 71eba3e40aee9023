/*
 * Holds the program's datasets and the two database connections behind them. The datasets are
 * built once on mainADOC with their names and, for nearly all, their SQL; connect() opens that
 * connection, and callers reach a dataset as a member or by name through dataset(). reader() opens
 * the second connection, readerADOC, when it is first asked for. disconnect() closes the datasets
 * and both connections, after which connect() and reader() can open them again on the same
 * objects.
 */
#include "data/zelvoraDM.h"

#include "db/server.h"

#include "core/paths.h"
#include "db/schema.h"

// The form shared by the program. The constructor does not set it, so it stays null until it is
// assigned; the destructor clears it again.
TzelvoraDMForm* zelvoraDMForm = nullptr;

// Gives each dataset its connection, its name and mostly its SQL; ADOQ_change, ADODS_list,
// ADODS_tmptc and ADODS_hyqk start without a statement. Names such as :czry or :hykh are
// parameters to be set before the query runs. The period queries include both :time1 and :time2,
// and times are stored as text, so a last day must end at 23:59:59: with "2024-03-31 00:00:00" as
// :time2, a sale at "2024-03-31 18:20:00" would be left out. 优惠编号 3 marks the count cards:
// ADODS_jck lists those, ADODS_yhfs the others. Grids and callers may rely on the column aliases,
// so rename them with care.
TzelvoraDMForm::TzelvoraDMForm(QObject* parent)
    : QObject(parent)
    , ADOQ_change(&mainADOC, QStringLiteral("ADOQ_change"))
    , ADODS_list(&mainADOC, QStringLiteral("ADODS_list"))
    , ADODS_czkdj(&mainADOC, QStringLiteral("ADODS_czkdj"), QStringLiteral("select * from [储值卡等级]"))
    , ADODS_gzqx(&mainADOC, QStringLiteral("ADODS_gzqx"), QStringLiteral("select * from [操作权限集合表]"))
    , ADOQ_findsamery(&mainADOC, QStringLiteral("ADOQ_findsamery"), QStringLiteral("select * from [操作人员] where [操作人员]=:czry"))
    , ADODS_gzry(&mainADOC, QStringLiteral("ADODS_gzry"), QStringLiteral("select [操作人员] from [操作人员] where [操作人员]<>'超级用户' order by [操作人员]"))
    , ADOQ_czqx(&mainADOC, QStringLiteral("ADOQ_czqx"), QStringLiteral("select [操作人员],[系统功能类别],[系统功能名称],[操作权限] from [工作人员操作权限] where [操作人员]=:czry"))
    , ADODS_yhfs(&mainADOC, QStringLiteral("ADODS_yhfs"), QStringLiteral("select [会员卡编号],[会员卡名称],[优惠种类] from [储值卡] where [优惠编号]<>3"))
    , ADODS_jck(&mainADOC, QStringLiteral("ADODS_jck"), QStringLiteral("select [会员卡编号] as [计次卡编号],[会员卡名称] as [计次卡名称],[服务金额] from [储值卡] where [优惠编号]=3"))
    , ADODS_splb(&mainADOC, QStringLiteral("ADODS_splb"), QStringLiteral("select * from [商品类别]"))
    , ADODS_dhsp(&mainADOC, QStringLiteral("ADODS_dhsp"), QStringLiteral("select * from [兑换商品] order by [商品编号]"))
    , ADODS_spxx(&mainADOC, QStringLiteral("ADODS_spxx"), QStringLiteral("select * from [商品信息] order by [商品编号]"))
    , ADODS_syxm(&mainADOC, QStringLiteral("ADODS_syxm"), QStringLiteral("select * from [所有项目]"))
    , ADODS_xzxm(&mainADOC, QStringLiteral("ADODS_xzxm"), QStringLiteral("select * from [选中项目]"))
    , ADODS_txxm(&mainADOC, QStringLiteral("ADODS_txxm"), QStringLiteral("select * from [提醒项目]"))
    , ADODS_jfsz(&mainADOC, QStringLiteral("ADODS_jfsz"), QStringLiteral("select * from [积分设置]"))
    , ADODS_spxm(&mainADOC, QStringLiteral("ADODS_spxm"), QStringLiteral("select [商品编号],[商品名称],[预售单价] as [单价] from [商品信息]"))
    , ADODS_jfsp(&mainADOC, QStringLiteral("ADODS_jfsp"), QStringLiteral("select * from [积分商品]"))
    , ADODS_listsplb(&mainADOC, QStringLiteral("ADODS_listsplb"), QStringLiteral("select * from [商品类别]"))
    , ADODS_ygxx(&mainADOC, QStringLiteral("ADODS_ygxx"), QStringLiteral("select * from [员工信息]"))
    , ADODS_hyxx(&mainADOC, QStringLiteral("ADODS_hyxx"), QStringLiteral("select [会员卡号],[加入日期],[会员姓名] as [姓名],[会员性别] as [性别],[会员等级],[优惠方式],[卡内金额] as [卡内余额/次数],[累计消费],[联系地址],[会员积分],[移动电话] as [联系电话] from [会员信息] order by [会员卡号]"))
    , ADODS_zrhy(&mainADOC, QStringLiteral("ADODS_zrhy"), QStringLiteral("select [会员卡号],[会员姓名],[移动电话] as [联系电话],[联系地址] from [会员信息] order by [会员卡号]"))
    , ADODS_xfhy(&mainADOC, QStringLiteral("ADODS_xfhy"), QStringLiteral("select [会员卡号],[会员姓名],[会员等级],[优惠方式],[移动电话] as [联系电话] from [会员信息] where :cxnr='' or lower([会员卡号]) like lower(:cxnr) escape '\\' or lower([会员姓名]) like lower(:cxnr) escape '\\' order by [会员卡号]"))
    , ADODS_xzxfsp(&mainADOC, QStringLiteral("ADODS_xzxfsp"), QStringLiteral("select [商品编号] as [编号],[商品名称],[预售单价] as [单价],[数量] as [库存量],[最低折扣] from [商品信息]"))
    , ADODS_tmpxfsp(&mainADOC, QStringLiteral("ADODS_tmpxfsp"), QStringLiteral("select * from [临时消费商品]"))
    , ADODS_syyg(&mainADOC, QStringLiteral("ADODS_syyg"), QStringLiteral("select * from [所有员工]"))
    , ADODS_tmptc(&mainADOC, QStringLiteral("ADODS_tmptc"))
    , ADOQ_spjf(&mainADOC, QStringLiteral("ADOQ_spjf"), QStringLiteral("select [所得积分] from [积分商品] where [商品编号]=:spbh"))
    , ADODS_listgk(&mainADOC, QStringLiteral("ADODS_listgk"), QStringLiteral("select [会员卡号],[顾客名称],[顾客性别] from [顾客消费] where [是否结帐]=0"))
    , ADOQ_xfsp(&mainADOC, QStringLiteral("ADOQ_xfsp"), QStringLiteral("select [商品编号],[商品名称],[单价],[数量],[折扣率],[折后金额],[消费时间],[标记编号] from [消费商品] where [消费编号]=:xfbh"))
    , ADOQ_yhbh(&mainADOC, QStringLiteral("ADOQ_yhbh"), QStringLiteral("select [优惠编号] from [储值卡] where [会员卡名称]=:hykmc"))
    , ADOQ_jckxx(&mainADOC, QStringLiteral("ADOQ_jckxx"), QStringLiteral("select * from [计次卡明细] where [计次卡名称]=:jckmc"))
    , ADOQ_fwxm(&mainADOC, QStringLiteral("ADOQ_fwxm"), QStringLiteral("select [服务项目],[剩余次数] from [计次卡消费] where [会员卡号]=:hykh"))
    , ADODS_tmpjckxf(&mainADOC, QStringLiteral("ADODS_tmpjckxf"), QStringLiteral("select * from [临时计次卡消费]"))
    , ADOQ_jfhsp(&mainADOC, QStringLiteral("ADOQ_jfhsp"), QStringLiteral("select [兑换日期],[商品编号],[商品名称],[数量],[兑换积分],[剩余积分] from [兑换商品记录] where [会员卡号]=:hykh"))
    , ADODS_tmpdhsp(&mainADOC, QStringLiteral("ADODS_tmpdhsp"), QStringLiteral("select * from [临时兑换商品]"))
    , ADOQ_xfmx(&mainADOC, QStringLiteral("ADOQ_xfmx"), QStringLiteral("select [商品编号],[商品名称],[单价],[数量],[折扣率],[折后金额],[消费时间],[所得积分] from [消费商品] where [消费编号]=:xfbh"))
    , ADOQ_gzqd(&mainADOC, QStringLiteral("ADOQ_gzqd"), QStringLiteral("select * from [挂帐] where [会员卡号]=:hykh"))
    , ADODS_sjtx(&mainADOC, QStringLiteral("ADODS_sjtx"), QStringLiteral("select * from [事件提醒]"))
    , ADODS_tmpsjtx(&mainADOC, QStringLiteral("ADODS_tmpsjtx"), QStringLiteral("select * from [临时事件提醒] order by [编号] DESC"))
    , ADODS_mrtx(&mainADOC, QStringLiteral("ADODS_mrtx"), QStringLiteral("select * from [每日提醒]"))
    , ADODS_hyqk(&mainADOC, QStringLiteral("ADODS_hyqk"))
    , ADODS_csrqtj(&mainADOC, QStringLiteral("ADODS_csrqtj"), QStringLiteral("select * from [出生日期统计] order by [出生日期]"))
    , ADODS_listhyxx(&mainADOC, QStringLiteral("ADODS_listhyxx"), QStringLiteral("select [会员卡号],[会员姓名],[优惠方式],[卡内金额],[出生日期] from [会员信息]"))
    , ADOQ_hyxfhzmx(&mainADOC, QStringLiteral("ADOQ_hyxfhzmx"), QStringLiteral("select [商品编号],[商品名称],[单价],[数量],[折扣率],[折后金额] from [消费商品] where [消费编号]=:xfbh"))
    , ADODS_kcsptj(&mainADOC, QStringLiteral("ADODS_kcsptj"), QStringLiteral("select [商品编号],[商品名称],[预售单价],[进货单价],[数量],([进货单价]*[数量]) as [库存总价],[最低折扣],[所属类别] from [商品信息] order by [商品编号]"))
    , ADODS_ygtchz(&mainADOC, QStringLiteral("ADODS_ygtchz"), QStringLiteral("select * from [员工提成汇总]"))
    , ADODS_ygtcmx(&mainADOC, QStringLiteral("ADODS_ygtcmx"), QStringLiteral("select * from [员工提成明细] order by [日期]"))
    , ADOQ_findgzqx(&mainADOC, QStringLiteral("ADOQ_findgzqx"), QStringLiteral("select [操作权限] from [工作人员操作权限] where [操作人员]=:czry and [系统功能名称]=:gnmc"))
    , ADODS_listspxx(&mainADOC, QStringLiteral("ADODS_listspxx"), QStringLiteral("select [商品名称] from [商品信息]"))
    , ADODS_tmpygtc(&mainADOC, QStringLiteral("ADODS_tmpygtc"), QStringLiteral("select * from [临时员工提成]"))
    , ADOQ_spbhxx(&mainADOC, QStringLiteral("ADOQ_spbhxx"), QStringLiteral("select * from [商品信息] where [商品编号]=:spbh"))
    , ADOQ_hykhxx(&mainADOC, QStringLiteral("ADOQ_hykhxx"), QStringLiteral("select * from [会员信息] where [会员卡号]=:hykh"))
    , ADOQ_czkbhxx(&mainADOC, QStringLiteral("ADOQ_czkbhxx"), QStringLiteral("select * from [储值卡] where [会员卡编号]=:hykbh"))
    , ADOQ_czkmcxx(&mainADOC, QStringLiteral("ADOQ_czkmcxx"), QStringLiteral("select * from [储值卡] where [会员卡名称]=:hykmc"))
    , ADOQ_hyxfhz(&mainADOC, QStringLiteral("ADOQ_hyxfhz"), QStringLiteral("select [消费编号],[会员卡号],[顾客名称] as [会员姓名],[会员等级],[优惠方式],[消费时间],[消费金额/次数],[所得积分],[操作员],[消费备注],[门店] from [顾客消费] where [会员卡号]<>'' and [是否结帐]<>0 and [消费时间]>=:time1 and [消费时间]<=:time2 order by [消费编号]"))
    , ADOQ_hyxfmx(&mainADOC, QStringLiteral("ADOQ_hyxfmx"), QStringLiteral("select [消费时间],[会员卡号],[顾客名称] as [会员姓名],[会员等级],[商品编号],[商品名称],[单价],[数量],[折扣率],[折后金额],[操作员] from [消费商品] where [会员卡号]<>'' and [消费时间]>=:time1 and [消费时间]<=:time2 order by [消费时间]"))
    , ADOQ_hycz(&mainADOC, QStringLiteral("ADOQ_hycz"), QStringLiteral("select * from [会员充值] where [交费日期]>=:time1 and [交费日期]<=:time2 order by [交费日期]"))
    , ADOQ_spxfmx(&mainADOC, QStringLiteral("ADOQ_spxfmx"), QStringLiteral("select l.[消费时间],l.[所属类别],l.[商品编号],l.[商品名称],l.[单价],l.[数量],l.[折扣率],l.[折后金额],l.[操作员],v.[门店] from [消费商品] l left join [顾客消费] v on v.[消费编号]=l.[消费编号] where l.[消费时间]>=:time1 and l.[消费时间]<=:time2 order by l.[消费时间]"))
    , ADOQ_dhsptj(&mainADOC, QStringLiteral("ADOQ_dhsptj"), QStringLiteral("select [会员卡号],[会员姓名],[兑换日期],[商品编号],[商品名称],[数量],[兑换积分] from [兑换商品记录] where [兑换日期]>=:time1 and [兑换日期]<=:time2 order by [兑换日期]"))
    , ADOQ_spjth(&mainADOC, QStringLiteral("ADOQ_spjth"), QStringLiteral("select [日期],[商品进退单].[商品编号],[商品名称],[进货单价] as [进价],[预售单价] as [售价],([商品进退单].[数量]) as [进货数量],([商品进退单].[数量]*[进货单价]) as [进货总价],[所属类别],[操作员],[备注] from [商品进退单],[商品信息] where [商品进退单].[商品编号]=[商品信息].[商品编号] and [日期]>=:time1 and [日期]<=:time2 order by [日期]"))
    , ADOQ_ygtchzxx(&mainADOC, QStringLiteral("ADOQ_ygtchzxx"), QStringLiteral("select * from [员工提成汇总] where [员工姓名]=:ygxm"))
    , ADOQ_hyxfph(&mainADOC, QStringLiteral("ADOQ_hyxfph"), QStringLiteral("select [顾客消费].[会员卡号],[顾客消费].[顾客名称],[加入日期],[顾客消费].[优惠方式],[顾客消费].[会员等级],[会员积分],count([顾客消费].[会员卡号]) as [消费次数],sum([消费金额/次数]) as [消费总额] from [顾客消费],[会员信息] where [顾客消费].[会员卡号]=[会员信息].[会员卡号] and [顾客消费].[会员卡号]<>'' and [消费时间]>=:time1 and [消费时间]<=:time2 group by [顾客消费].[会员卡号],[顾客消费].[顾客名称],[加入日期],[顾客消费].[优惠方式],[顾客消费].[会员等级],[会员积分] order by sum([消费金额/次数]) DESC"))
    , ADOQ_spxfhz(&mainADOC, QStringLiteral("ADOQ_spxfhz"), QStringLiteral("select [商品编号],[商品名称],[所属类别],sum([数量]) as [消费数量],sum([折后金额]) as [合计金额] from [消费商品] where [消费时间]>=:time1 and [消费时间]<=:time2 group by [商品编号],[商品名称],[所属类别] order by [商品编号]"))
    , ADOQ_zjls(&mainADOC, QStringLiteral("ADOQ_zjls"), QStringLiteral("select [编号],[时间],[操作员],[类别],[会员卡号],[会员姓名],[单号],[金额变动],[积分变动],[次数变动],[服务项目],[余额],[积分],[剩余次数],[收款金额],[收款方式],[备注] from [资金流水] where [时间]>=:time1 and [时间]<=:time2 order by [编号]"))
{
    // In ADODS_xfhy, set up below, one value of :cxnr serves every place where the name stands in
    // the statement. Its like tests take the backslash as escape character, so a % or _ meant
    // literally must be passed as \% or \_. Otherwise 10% would find each card number or name that
    // starts with 10.
    setObjectName(QStringLiteral("zelvoraDMForm"));
    // 顾客消费's member list holds everyone until a search names a text.
    ADODS_xfhy.setParam(QStringLiteral(":cxnr"), QStringLiteral(""));
}

TzelvoraDMForm::~TzelvoraDMForm()
{
    // Only the form that the pointer names may clear it: a second form going away must not take
    // the shared one from its users.
    if (zelvoraDMForm == this) zelvoraDMForm = nullptr;
}

// The list is kept by hand beside the constructor. A dataset added there must be added here as
// well, or dataset() will not find it and disconnect() will leave it open. The pointers lead to
// members of this form: they stay valid as long as the form does, and callers must not delete
// them.
QList<db::Dataset*> TzelvoraDMForm::datasets()
{
    return {&ADOQ_change, &ADODS_list, &ADODS_czkdj, &ADODS_gzqx, &ADOQ_findsamery, &ADODS_gzry, &ADOQ_czqx, &ADODS_yhfs, &ADODS_jck, &ADODS_splb, &ADODS_dhsp, &ADODS_spxx, &ADODS_syxm, &ADODS_xzxm, &ADODS_txxm, &ADODS_jfsz, &ADODS_spxm, &ADODS_jfsp, &ADODS_listsplb, &ADODS_ygxx, &ADODS_hyxx, &ADODS_zrhy, &ADODS_xfhy, &ADODS_xzxfsp, &ADODS_tmpxfsp, &ADODS_syyg, &ADODS_tmptc, &ADOQ_spjf, &ADODS_listgk, &ADOQ_xfsp, &ADOQ_yhbh, &ADOQ_jckxx, &ADOQ_fwxm, &ADODS_tmpjckxf, &ADOQ_jfhsp, &ADODS_tmpdhsp, &ADOQ_xfmx, &ADOQ_gzqd, &ADODS_sjtx, &ADODS_tmpsjtx, &ADODS_mrtx, &ADODS_hyqk, &ADODS_csrqtj, &ADODS_listhyxx, &ADOQ_hyxfhzmx, &ADODS_kcsptj, &ADODS_ygtchz, &ADODS_ygtcmx, &ADOQ_findgzqx, &ADODS_listspxx, &ADODS_tmpygtc, &ADOQ_spbhxx, &ADOQ_hykhxx, &ADOQ_czkbhxx, &ADOQ_czkmcxx, &ADOQ_hyxfhz, &ADOQ_hyxfmx, &ADOQ_hycz, &ADOQ_spxfmx, &ADOQ_dhsptj, &ADOQ_spjth, &ADOQ_ygtchzxx, &ADOQ_hyxfph, &ADOQ_spxfhz, &ADOQ_zjls};
}

// Looks through datasets() in order and compares the whole object name with regard to case, so
// ADODS_hyxx and adods_hyxx are different names. An unknown name gives null, which the caller has
// to check for.
db::Dataset* TzelvoraDMForm::dataset(const QString& name)
{
    for (auto* d : datasets())
        if (d->objectName() == name) return d;
    return nullptr;
}

// Opens the main connection, dropping whatever was open before, so it also serves to reopen after
// the database file was replaced. The datasets keep pointing at mainADOC because the same object
// is opened again; they are not opened here. Inside this class the plain names connect and
// disconnect mean these methods, so a signal has to be connected as QObject::connect.
void TzelvoraDMForm::connect()
{
    disconnect();
    db::openInstalled(mainADOC);
}

// Gives the second connection, opening it at the first call and again at the first call after
// disconnect(). Ask for it each time instead of keeping the reference: after a disconnect() a kept
// one leads to a closed connection, and only this method opens it again.
db::Connection& TzelvoraDMForm::reader()
{
    if (!readerADOC.isOpen()) {
        db::openInstalledReader(readerADOC);
        // Sent after the opening, so a receiver gets a connection it can use at once. It comes
        // once per opening, not once per call; whatever a receiver sets up on the connection is
        // therefore set up again after a reconnect. Receivers connected directly run before
        // reader() returns.
        emit readerOpened(&readerADOC);
    }
    return readerADOC;
}

// Closes in the order of use: first the datasets, which work on mainADOC, then the reader, then
// the main connection. connect() calls this even when nothing has been opened yet, so every step
// must also work on something already closed. Records held in the datasets should be finished with
// before this is called.
void TzelvoraDMForm::disconnect()
{
    for (auto* d : datasets()) d->close();
    // The file may be copied or replaced next: nothing keeps it open.
    readerADOC.close();
    // The form and its datasets live on with their names and SQL; only a new connect() is needed
    // before they are used again.
    mainADOC.close();
}
