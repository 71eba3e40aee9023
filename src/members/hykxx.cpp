/*
 * Shows one member's card details as eight rows of caption and value, with nothing to edit. The
 * caller hands in a MemberCard already read; PrepareFor copies it into the value labels, and
 * ShowFor opens the dialog when that succeeds.
 */
#include "members/hykxx.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "core/formats.h"
#include "members/cardops.h"
#include "members/memberlist.h"
#include "members/recharge.h"
#include "ui/guard.h"
#include "ui/widgets.h"
#include "core/text.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

REGISTER_FORM(ThykxxForm, hykxxForm);

namespace {
using text::q;
}

ThykxxForm::ThykxxForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("hykxxForm"));
    setWindowTitle(q("会员卡信息"));
    setModal(true);
    setFixedSize(345, 248);

    auto* panel = ui::panel(this, "Panel1", {8, 8, 329, 184}, QFrame::Sunken);

    const char* const captions[] = {"会员卡号：", "会员姓名：", "会员等级：", "会员类型：",
                                    "余额次数：", "累计消费：", "会员积分：", "联系电话："};
    // The arrays run in step, entry i being one row, and hold addresses so that the loop can fill
    // the members themselves. For i = 7 it makes Label8 and Label16 at y = 12 + 7 * 21 = 159,
    // ending at 179 inside the 184-high panel.
    QLabel** names[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8};
    QLabel** values[] = {&Label9, &Label10, &Label11, &Label12, &Label13, &Label14, &Label15, &Label16};
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "Label" + QByteArray::number(i + 1);
        *names[i] = ui::label(panel, name.constData(), q(captions[i]), {40, 12 + i * 21, 72, 20});
        const QByteArray value = "Label" + QByteArray::number(i + 9);
        *values[i] = ui::label(panel, value.constData(), {}, {114, 12 + i * 21, 200, 20});
    }
    ui::valueLabels({Label9, Label10, Label11, Label12, Label13, Label14, Label15, Label16});

    BitBtn2 = ui::button(this, "BitBtn2", q("退出"), {132, 206, 80, 30});
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &ThykxxForm::BitBtn2Click);
}

void ThykxxForm::ShowFor(const cardops::MemberCard& m)
{
    if (PrepareFor(m)) exec();
}

bool ThykxxForm::PrepareFor(const cardops::MemberCard& m)
{
    // An unusable card is not refused here, unlike in a card change or a transfer, so its details
    // can still be looked up.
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
