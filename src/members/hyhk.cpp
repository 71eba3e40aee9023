#include "members/hyhk.h"

#include "app/formregistry.h"
#include "app/zelvoraDM.h"
#include "core/formats.h"
#include "members/cardops.h"
#include "members/recharge.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/passwordedit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(ThyhkForm, hyhkForm);

namespace {
QString q(const char* s) { return QString::fromUtf8(s); }
const char* const kOpenVisit = "该会员还有未结帐的消费，请结帐后再换卡！";
}

ThyhkForm::ThyhkForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("hyhkForm"));
    setWindowTitle(q("会员换卡"));
    setModal(true);
    setFixedSize(405, 238);

    GroupBox1 = new QGroupBox(q("会员卡信息"), this);
    GroupBox1->setObjectName(q("GroupBox1"));
    GroupBox1->setGeometry(8, 6, 389, 102);
    auto label = [](QWidget* parent, const char* name, const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(q(name));
        l->setGeometry(x, y, w, 20);
        return l;
    };
    Label1 = label(GroupBox1, "Label1", q("会员卡号："), 12, 22, 70);
    Label7 = label(GroupBox1, "Label7", {}, 82, 22, 110);
    Label2 = label(GroupBox1, "Label2", q("会员姓名："), 200, 22, 70);
    Label8 = label(GroupBox1, "Label8", {}, 270, 22, 112);
    Label3 = label(GroupBox1, "Label3", q("卡的类型："), 12, 48, 70);
    Label9 = label(GroupBox1, "Label9", {}, 82, 48, 110);
    Label4 = label(GroupBox1, "Label4", q("卡的名称："), 200, 48, 70);
    Label10 = label(GroupBox1, "Label10", {}, 270, 48, 112);
    Label5 = label(GroupBox1, "Label5", q("卡内余额/次数："), 12, 74, 98);
    Label11 = label(GroupBox1, "Label11", {}, 110, 74, 86);
    Label6 = label(GroupBox1, "Label6", q("累计消费："), 200, 74, 70);
    Label12 = label(GroupBox1, "Label12", {}, 270, 74, 112);
    for (QLabel* l : {Label7, Label8, Label9, Label10, Label11, Label12}) l->setStyleSheet(q("color: #0000c0;"));

    auto edit = [this](const char* name, int x, int y, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(q(name));
        e->setGeometry(x, y, 112, 24);
        if (secret) ui::maskWithStars(e);
        return e;
    };
    Label13 = label(this, "Label13", q("新的卡号："), 16, 122, 70);
    Edit1 = edit("Edit1", 86, 120, false);
    Label14 = label(this, "Label14", q("旧卡密码："), 210, 122, 70);
    Edit2 = edit("Edit2", 280, 120, true);
    Label15 = label(this, "Label15", q("新卡密码："), 16, 156, 70);
    Edit3 = edit("Edit3", 86, 154, true);
    Label16 = label(this, "Label16", q("确认密码："), 210, 156, 70);
    Edit4 = edit("Edit4", 280, 154, true);

    BitBtn1 = new QPushButton(q("确定"), this);
    BitBtn1->setObjectName(q("BitBtn1"));
    BitBtn1->setGeometry(110, 196, 80, 30);
    BitBtn2 = new QPushButton(q("取消"), this);
    BitBtn2->setObjectName(q("BitBtn2"));
    BitBtn2->setGeometry(215, 196, 80, 30);

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &ThyhkForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &ThyhkForm::BitBtn2Click);
    ui::enterMovesFocus(this);
}

bool ThyhkForm::ShowForCurrentMember()
{
    if (!PrepareForCurrentMember()) return false;
    m_changed = false;
    exec();
    return m_changed;
}

bool ThyhkForm::PrepareForCurrentMember()
{
    const cardops::MemberCard m = cardops::currentMemberCard();
    if (!m.found || !m.schemeFound) return false;
    if (!m.usable()) {
        ui::showWarning(this, q("该会员卡状态为不可用，不能换卡！"));
        return false;
    }
    if (cardops::hasOpenVisit(zelvoraDMForm->mainADOC, m.card)) {
        ui::showWarning(this, q(kOpenVisit));
        return false;
    }
    Label7->setText(m.card);
    Label8->setText(m.name);
    Label9->setText(m.level);
    Label10->setText(m.scheme);
    Label11->setText(fmt::balance(m.balance, m.countCard()));
    Label12->setText(fmt::balance(m.total, m.countCard()));
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4}) e->clear();
    Edit1->setFocus();
    return true;
}

void ThyhkForm::BitBtn1Click()
{
    cardops::ChangeRequest r;
    r.oldCard = Label7->text();
    r.newCard = Edit1->text();
    r.oldPassword = Edit2->text();
    r.newPassword = Edit3->text();
    r.confirmPassword = Edit4->text();
    switch (cardops::changeCard(zelvoraDMForm->mainADOC, r)) {
    case cardops::ChangeOutcome::EmptyNumber:
        ui::showError(this, q("会员卡号不能为空！"));
        Edit1->setFocus();
        return;
    case cardops::ChangeOutcome::NumberExists:
        ui::showError(this, q("会员卡号已存在！"));
        Edit1->setFocus();
        return;
    case cardops::ChangeOutcome::MemberMissing:
        return;
    case cardops::ChangeOutcome::WrongOldPassword:
        ui::showWarning(this, q("输入的旧密码不正确，请重新输入！"));
        Edit2->setFocus();
        return;
    case cardops::ChangeOutcome::PasswordsDiffer:
        ui::showWarning(this, q("两次输入的会员密码不相同，请重新输入！"));
        Edit3->setFocus();
        return;
    case cardops::ChangeOutcome::CardUnusable:
        ui::showWarning(this, q("该会员卡状态为不可用，不能换卡！"));
        return;
    case cardops::ChangeOutcome::OpenVisit:
        ui::showWarning(this, q(kOpenVisit));
        return;
    case cardops::ChangeOutcome::Done:
        break;
    }
    m_changed = true;
    cardops::reloadMemberList(Edit1->text().trimmed());
    ui::showWarning(this, q("会员换卡成功！"));
    accept();
}

void ThyhkForm::BitBtn2Click() { reject(); }
