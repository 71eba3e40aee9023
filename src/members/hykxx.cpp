#include "members/hykxx.h"

#include "app/formregistry.h"
#include "app/zelvoraDM.h"
#include "core/formats.h"
#include "members/cardops.h"
#include "members/recharge.h"
#include "ui/guard.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

REGISTER_FORM(ThykxxForm, hykxxForm);

namespace {
QString q(const char* s) { return QString::fromUtf8(s); }
}

ThykxxForm::ThykxxForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("hykxxForm"));
    setWindowTitle(q("会员卡信息"));
    setModal(true);
    setFixedSize(345, 248);

    auto* panel = new QFrame(this);
    panel->setObjectName(q("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(8, 8, 329, 184);

    const char* const captions[] = {"会员卡号：", "会员姓名：", "会员等级：", "会员类型：",
                                    "余额次数：", "累计消费：", "会员积分：", "联系电话："};
    QLabel** names[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8};
    QLabel** values[] = {&Label9, &Label10, &Label11, &Label12, &Label13, &Label14, &Label15, &Label16};
    for (int i = 0; i < 8; ++i) {
        auto* l = new QLabel(q(captions[i]), panel);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->setGeometry(40, 12 + i * 21, 72, 20);
        *names[i] = l;
        auto* v = new QLabel(panel);
        v->setObjectName(QStringLiteral("Label%1").arg(i + 9));
        v->setGeometry(114, 12 + i * 21, 200, 20);
        v->setStyleSheet(q("color: #0000c0;"));
        *values[i] = v;
    }

    BitBtn2 = new QPushButton(q("退出"), this);
    BitBtn2->setObjectName(q("BitBtn2"));
    BitBtn2->setGeometry(132, 206, 80, 30);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &ThykxxForm::BitBtn2Click);
}

void ThykxxForm::ShowForCurrentMember()
{
    if (PrepareForCurrentMember()) exec();
}

bool ThykxxForm::PrepareForCurrentMember()
{
    const cardops::MemberCard m = cardops::currentMemberCard();
    if (!m.found || !m.schemeFound) return false;
    Label9->setText(m.card);
    Label10->setText(m.name);
    Label11->setText(m.level);
    Label12->setText(m.scheme);
    Label13->setText(fmt::balance(m.balance, m.countCard()));
    Label14->setText(fmt::balance(m.total, m.countCard()));
    Label15->setText(m.points.toString());
    Label16->setText(m.phone);
    return true;
}

void ThykxxForm::BitBtn2Click() { accept(); }
