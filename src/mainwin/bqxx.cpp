/*
 * Fills a fixed modal window with picture, title, rights text and one button that closes it.
 */
#include "mainwin/bqxx.h"

#include "app/formregistry.h"
#include "mainwin/pictures.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QPushButton>

REGISTER_FORM(TbqxxForm, bqxxForm);

TbqxxForm::TbqxxForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("bqxxForm"));
    setWindowTitle(QStringLiteral("版权信息"));
    setModal(true);
    setFixedSize(380, 220);

    Image1 = ui::label(this, "Image1", {}, {20, 24, 70, 40});
    Image1->setPixmap(pictures::toolPicture(pictures::Tool::ShopInfo));

    Label1 = new QLabel(QStringLiteral("澜星美容美发管理系统 5.1版"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Only this copy of the font is made bold; other users of songti(18) are not touched.
    QFont big = fonts::songti(18);
    big.setBold(true);
    Label1->setFont(big);
    Label1->setGeometry(100, 28, 270, 30);

    // QLabel does not wrap plain text by itself, so the line breaks are part of the text; new
    // wording must be broken by hand to fit 340 by 92 pixels.
    Label2 = new QLabel(QStringLiteral(
        "版权所有 © 澜星软件工作室\n\n"
        "本软件受著作权法保护。未经许可，不得复制、\n"
        "修改或传播本软件的全部或部分内容。\n"
        "授权单位可在本店内安装使用。"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(fonts::songti(13));
    Label2->setGeometry(24, 78, 340, 92);

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {150, 178, 80, 30});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TbqxxForm::BitBtn1Click);
}

void TbqxxForm::BitBtn1Click() { accept(); }
