/*
 * Asks for the code and name of a goods category and stores them as a new or a changed category.
 * openForAdd and openForEdit first call their Prepare method, which sets AddMode and CategoryKey,
 * and then exec; the confirm handler reads both to choose between goods::addCategory and
 * goods::updateCategory.
 */
#include "settings/splb.h"

#include "app/formregistry.h"
#include "data/zelvoraDM.h"
#include "settings/goods.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

REGISTER_FORM(TsplbForm, splbForm);

TsplbForm::TsplbForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("splbForm"));
    setWindowTitle(QStringLiteral("商品类别设置"));
    setModal(true);
    setFixedSize(224, 154);

    Label1 = ui::label(this, "Label1", QStringLiteral("类别编号："), {16, 22, 64, 20});
    Edit1 = ui::edit(this, "Edit1", {82, 20, 124, 24});

    Label2 = ui::label(this, "Label2", QStringLiteral("类别名称："), {16, 62, 64, 20});
    Edit2 = ui::edit(this, "Edit2", {82, 60, 124, 24});

    BitBtn1 = ui::button(this, "BitBtn1", QStringLiteral("确定"), {28, 108, 75, 28});
    BitBtn2 = ui::button(this, "BitBtn2", QStringLiteral("取消"), {122, 108, 75, 28});

    ui::onEvent(BitBtn1, &QPushButton::clicked, this, &TsplbForm::BitBtn1Click);
    ui::onEvent(BitBtn2, &QPushButton::clicked, this, &TsplbForm::BitBtn2Click);
    FormCreate();
    ui::enterMovesFocus(this);
}

void TsplbForm::FormCreate()
{
    AddMode = false;
    CategoryKey = 0;
}

void TsplbForm::PrepareAdd()
{
    Edit1->clear();
    Edit2->clear();
    // PrepareEdit locks this box, so an add that follows an edit has to unlock it.
    Edit1->setEnabled(true);
    AddMode = true;
    CategoryKey = 0;
}

void TsplbForm::PrepareEdit(qint64 rowKey, const QString& code, const QString& name)
{
    Edit1->setText(code);
    Edit2->setText(name);
    CategoryKey = rowKey;
    // The code is shown but cannot be changed; the confirm handler still passes it on with the
    // name.
    Edit1->setEnabled(false);
    AddMode = false;
}

void TsplbForm::BitBtn1Click()
{
    const QString code = Edit1->text().trimmed();
    const QString name = Edit2->text().trimmed();
    // Only the name is required. An empty code goes through to the store functions as it is.
    if (name.isEmpty()) {
        ui::showError(this, QStringLiteral("类别名称不能为空！"));
        Edit2->setFocus();
        return;
    }
    if (AddMode) goods::addCategory(zelvoraDMForm->mainADOC, code, name);
    else goods::updateCategory(zelvoraDMForm->mainADOC, CategoryKey, code, name);
    // The list is read again before the dialog closes, so the category grid already shows the
    // change when the caller continues.
    zelvoraDMForm->ADODS_splb.reopen();
    accept();
}

bool TsplbForm::openForAdd()
{
    PrepareAdd();
    return exec() == QDialog::Accepted;
}

bool TsplbForm::openForEdit(qint64 rowKey, const QString& code, const QString& name)
{
    PrepareEdit(rowKey, code, name);
    return exec() == QDialog::Accepted;
}

void TsplbForm::BitBtn2Click() { reject(); }
