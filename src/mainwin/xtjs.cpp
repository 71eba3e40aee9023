/*
 * Builds a modal dialog of fixed size in its constructor: a bold title, a read-only text and one
 * button. The button's click reaches BitBtn1Click, which closes the dialog.
 */
#include "mainwin/xtjs.h"

#include "app/formregistry.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

REGISTER_FORM(TxtjsForm, xtjsForm);

TxtjsForm::TxtjsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("xtjsForm"));
    setWindowTitle(QStringLiteral("软件简介"));
    setModal(true);
    // The children are placed by absolute geometry, not by a layout, so they would not follow a
    // resize. The button is centred: 170 + 80 + 170 = 420.
    setFixedSize(420, 300);

    Label1 = new QLabel(QStringLiteral("澜星美容美发管理系统"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = fonts::songti(18);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(10, 12, 400, 30);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Read-only still lets the user select and copy the text.
    Memo1->setReadOnly(true);
    Memo1->setFont(fonts::songti(13));
    Memo1->setPlainText(QStringLiteral(
        "本系统为美容美发店的前台管理而设计：\n"
        "・顾客到店登记、消费项目录入、员工提成分配；\n"
        "・会员卡结帐、现金和刷卡结帐、挂帐及取单；\n"
        "・储值卡、优惠卡和计次卡的办理、续费、挂失、换卡与转帐；\n"
        "・商品与服务项目、进货退货、库存和积分兑换；\n"
        "・会员生日、余额不足和事件提醒；\n"
        "・会员、商品、员工提成和综合情况的统计报表；\n"
        "・操作人员权限管理、数据备份、恢复、压缩和清理。\n\n"
        "系统界面简洁，操作方便，适合各类美容美发店使用。"));
    Memo1->setGeometry(16, 50, 388, 196);

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("关闭"), {170, 256, 80, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TxtjsForm::BitBtn1Click);
}

// Ends the dialog with the result Accepted; there is no other outcome to tell apart here.
void TxtjsForm::BitBtn1Click() { accept(); }
