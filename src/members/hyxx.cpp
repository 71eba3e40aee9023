#include "members/hyxx.h"

#include "app/formregistry.h"
#include "app/zelvoraDM.h"
#include "core/formats.h"
#include "members/hygl.h"
#include "members/photo.h"
#include "members/registration.h"
#include "signin/session.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QToolButton>

REGISTER_FORM(ThyxxForm, hyxxForm);

namespace {

// Larger amounts are typing mistakes, and they keep the count-card arithmetic in range.
const Decimal kLargestAmount = Decimal::parse(u"9999999999.99");

QImage readPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

QString pictureFilter()
{
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return QStringLiteral("图片文件 (%1);;所有文件 (*)").arg(patterns.join(QLatin1Char(' ')));
}

void selectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text));
}

} // namespace

ThyxxForm::ThyxxForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("hyxxForm"));
    setWindowTitle(QStringLiteral("会员信息"));
    setModal(true);
    setFixedSize(575, 476);

    int labelNo = 0;
    auto label = [&](QWidget* parent, const QString& text, int x, int y, int w = 66) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QStringLiteral("Label%1").arg(++labelNo));
        l->setGeometry(x, y + 2, w, 20);
        return l;
    };
    auto edit = [](QWidget* parent, const char* name, int x, int y, int w) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(x, y, w, 22);
        return e;
    };
    auto combo = [](QWidget* parent, const char* name, int x, int y, int w) {
        auto* c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(false);
        c->setGeometry(x, y, w, 22);
        return c;
    };
    auto date = [](QWidget* parent, const char* name, int x, int y, int w) {
        auto* d = new ui::DateEdit(parent);
        d->setObjectName(QString::fromLatin1(name));
        d->setNullable(true);
        d->setGeometry(x, y, w, 22);
        return d;
    };

    // Required information: two columns of label and control.
    GroupBox1 = new QGroupBox(QStringLiteral("会员信息（必填）"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 4, 559, 182);
    const int lx = 12, cx = 80, rx = 290, rcx = 358, cw = 180, rcw = 188;
    auto row = [](int i) { return 20 + i * 26; };
    label(GroupBox1, QStringLiteral("会员卡号："), lx, row(0));
    Edit1 = edit(GroupBox1, "Edit1", cx, row(0), cw);
    label(GroupBox1, QStringLiteral("会员姓名："), rx, row(0));
    Edit2 = edit(GroupBox1, "Edit2", rcx, row(0), rcw);
    label(GroupBox1, QStringLiteral("当前状态："), lx, row(1));
    ComboBox1 = combo(GroupBox1, "ComboBox1", cx, row(1), cw);
    label(GroupBox1, QStringLiteral("优惠方式："), rx, row(1));
    ComboBox2 = combo(GroupBox1, "ComboBox2", rcx, row(1), rcw);
    label(GroupBox1, QStringLiteral("会员等级："), lx, row(2));
    ComboBox3 = combo(GroupBox1, "ComboBox3", cx, row(2), cw);
    labelNo = 5;
    Label6 = label(GroupBox1, QStringLiteral("卡内金额："), rx, row(2));
    Edit3 = edit(GroupBox1, "Edit3", rcx, row(2), rcw);
    label(GroupBox1, QStringLiteral("会员密码："), lx, row(3));
    Edit4 = edit(GroupBox1, "Edit4", cx, row(3), cw);
    Edit4->setEchoMode(QLineEdit::Password);
    label(GroupBox1, QStringLiteral("确认密码："), rx, row(3));
    Edit5 = edit(GroupBox1, "Edit5", rcx, row(3), rcw);
    Edit5->setEchoMode(QLineEdit::Password);
    label(GroupBox1, QStringLiteral("会员积分："), lx, row(4));
    Edit6 = edit(GroupBox1, "Edit6", cx, row(4), cw);
    CheckBox1 = new QCheckBox(QStringLiteral("此卡根据积分自动升级"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(rx, row(4), 250, 22);
    CheckBox2 = new QCheckBox(QStringLiteral("此会员卡的有效日期到"), GroupBox1);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(lx, row(5), 160, 22);
    DateEdit1 = date(GroupBox1, "DateEdit1", 172, row(5), 108);
    label(GroupBox1, QStringLiteral("备    注："), rx, row(5));
    Edit7 = edit(GroupBox1, "Edit7", rcx, row(5), rcw);

    // Optional details, the photo at the right.
    GroupBox2 = new QGroupBox(QStringLiteral("详细信息（可选）"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(8, 190, 559, 236);
    const int dcw = 110, drx = 200, drcx = 268, drcw = 160, wide = drcx + drcw - cx;
    label(GroupBox2, QStringLiteral("会员性别："), lx, row(0));
    ComboBox4 = combo(GroupBox2, "ComboBox4", cx, row(0), dcw);
    label(GroupBox2, QStringLiteral("出生日期："), drx, row(0));
    DateEdit2 = date(GroupBox2, "DateEdit2", drcx, row(0), drcw);
    label(GroupBox2, QStringLiteral("单位职业："), lx, row(1));
    Edit8 = edit(GroupBox2, "Edit8", cx, row(1), dcw);
    label(GroupBox2, QStringLiteral("移动电话："), drx, row(1));
    Edit9 = edit(GroupBox2, "Edit9", drcx, row(1), drcw);
    label(GroupBox2, QStringLiteral("固定电话："), lx, row(2));
    Edit10 = edit(GroupBox2, "Edit10", cx, row(2), dcw);
    label(GroupBox2, QStringLiteral("电子邮件："), drx, row(2));
    Edit11 = edit(GroupBox2, "Edit11", drcx, row(2), drcw);
    label(GroupBox2, QStringLiteral("证件类型："), lx, row(3));
    ComboBox5 = combo(GroupBox2, "ComboBox5", cx, row(3), dcw);
    label(GroupBox2, QStringLiteral("证件号码："), drx, row(3));
    Edit12 = edit(GroupBox2, "Edit12", drcx, row(3), drcw);
    label(GroupBox2, QStringLiteral("联系地址："), lx, row(4));
    Edit13 = edit(GroupBox2, "Edit13", cx, row(4), wide);
    label(GroupBox2, QStringLiteral("其它信息："), lx, row(5));
    Edit14 = edit(GroupBox2, "Edit14", cx, row(5), wide);
    label(GroupBox2, QStringLiteral("加入日期："), lx, row(6));
    DateEdit3 = date(GroupBox2, "DateEdit3", cx, row(6), dcw);
    label(GroupBox2, QStringLiteral("介 绍 人："), lx, row(7));
    Edit15 = edit(GroupBox2, "Edit15", cx, row(7), 200);
    Edit15->setReadOnly(true);
    Edit15->setStyleSheet(QStringLiteral("background-color: rgb(240, 251, 255);"));
    Edit15->setToolTip(QStringLiteral("请点击下面查找按钮进行确认"));
    SpeedButton1 = new QToolButton(GroupBox2);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("查找"));
    SpeedButton1->setGeometry(286, row(7), 60, 22);
    SpeedButton2 = new QToolButton(GroupBox2);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("清除"));
    SpeedButton2->setGeometry(350, row(7), 60, 22);

    Panel1 = new QFrame(GroupBox2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setGeometry(440, 20, 108, 150);
    Panel1->setToolTip(QStringLiteral("点击右键对会员照片进行操作"));
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, 104, 146);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setScaledContents(true);
    Image1->setToolTip(Panel1->toolTip());
    Image1->installEventFilter(this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("选择照片"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("放大照片"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PopupMenu1->addAction(QStringLiteral("清除照片"));
    N3->setObjectName(QStringLiteral("N3"));

    // The introducer finder, over the detail group while in use.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Raised);
    Panel2->setAutoFillBackground(true);
    Panel2->setGeometry(GroupBox2->geometry());
    DBGrid1 = new ui::DBGrid(Panel2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(4, 4, 551, 192);
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_zrhy);
    BitBtn7 = new QPushButton(QStringLiteral("确定"), Panel2);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    BitBtn7->setGeometry(180, 202, 80, 26);
    BitBtn8 = new QPushButton(QStringLiteral("取消"), Panel2);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    BitBtn8->setGeometry(300, 202, 80, 26);
    Panel2->hide();

    BitBtn5 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn5->setGeometry(180, 438, 90, 28);
    BitBtn6 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn6->setGeometry(305, 438, 90, 28);

    ui::allowDecimals(Edit3);
    ui::allowWholeNumbers(Edit6);

    ui::onEvent(ComboBox3, &QComboBox::currentIndexChanged, this, &ThyxxForm::ComboBox3Change);
    connect(CheckBox2, &QCheckBox::toggled, this, &ThyxxForm::CheckBox2Click);
    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &ThyxxForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &ThyxxForm::SpeedButton2Click);
    ui::onEvent(BitBtn7, &QPushButton::clicked, this, &ThyxxForm::BitBtn7Click);
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &ThyxxForm::DBGrid1DblClick);
    ui::onEvent(BitBtn8, &QPushButton::clicked, this, &ThyxxForm::BitBtn8Click);
    connect(N1, &QAction::triggered, this, &ThyxxForm::N1Click);
    connect(N2, &QAction::triggered, this, &ThyxxForm::N2Click);
    connect(N3, &QAction::triggered, this, &ThyxxForm::N3Click);
    ui::onEvent(BitBtn5, &QPushButton::clicked, this, &ThyxxForm::BitBtn5Click);
    ui::onEvent(BitBtn6, &QPushButton::clicked, this, &ThyxxForm::BitBtn6Click);

    FormCreate();
    ui::enterMovesFocus(this);
}

void ThyxxForm::FormCreate()
{
    ComboBox1->addItems({QStringLiteral("可用"), QStringLiteral("不可用")});
    ComboBox4->addItems({QStringLiteral("男"), QStringLiteral("女")});
    ComboBox5->addItems({QStringLiteral("身份证"), QStringLiteral("学生证"), QStringLiteral("军人证"), QStringLiteral("其它证件")});
    m_adding = false;
    m_photoPath.clear();
    m_introducerCard.clear();
    clearPhoto();
}

void ThyxxForm::fillCatalogueLists()
{
    const QSignalBlocker block(ComboBox3);
    auto& list = zelvoraDMForm->ADODS_list;
    auto fill = [&list](QComboBox* box, const QString& sql) {
        box->clear();
        list.close();
        list.setCommandText(sql);
        list.open();
        for (list.first(); !list.eof(); list.next()) box->addItem(list.value(0).toString());
        list.close();
    };
    fill(ComboBox2, QStringLiteral("select [会员卡名称] from [储值卡]"));
    fill(ComboBox3, QStringLiteral("select [会员卡级别] from [储值卡等级]"));
}

void ThyxxForm::applyLevelDefaults(const QString& level)
{
    auto& q = zelvoraDMForm->ADODS_list;
    q.close();
    q.setCommandText(QStringLiteral("select [积分区间（上）],[初始金额] from [储值卡等级] where [会员卡级别]=:hykjb"));
    q.setParam(QStringLiteral(":hykjb"), level);
    q.open();
    if (!q.isEmpty()) {
        Edit3->setText(fmt::money(q.value(QStringLiteral("初始金额"))));
        Edit6->setText(QString::number(q.value(QStringLiteral("积分区间（上）")).toLongLong()));
    }
    q.close();
}

void ThyxxForm::clearPhoto()
{
    Image1->clear();
    Image1->setText(QStringLiteral("（会员照片）"));
}

void ThyxxForm::showPhoto(const QString& path)
{
    const QImage picture = path.isEmpty() || !QFileInfo::exists(path) ? QImage() : readPicture(path);
    if (picture.isNull()) clearPhoto();
    else Image1->setPixmap(QPixmap::fromImage(picture));
}

void ThyxxForm::closeFinder()
{
    zelvoraDMForm->ADODS_zrhy.close();
    Panel2->hide();
}

void ThyxxForm::PrepareRegistration()
{
    LoadForRegistration();
    exec();
}

void ThyxxForm::PrepareEditing(const QString& card)
{
    if (LoadForEditing(card)) exec();
}

void ThyxxForm::LoadForRegistration()
{
    fillCatalogueLists();
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13, Edit14, Edit15})
        e->clear();
    {
        const QSignalBlocker block(ComboBox3);
        for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5}) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    const QDate today = QDate::currentDate();
    DateEdit1->setDate(today.addYears(1));  // 29 February gives 28 February
    DateEdit2->setNull();
    DateEdit3->setDate(today);
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    DateEdit1->setEnabled(false);
    m_photoPath.clear();
    m_introducerCard.clear();
    clearPhoto();
    applyLevelDefaults(QStringLiteral("普通会员"));
    Label6->setText(QStringLiteral("卡内金额："));
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit3, Edit6, ComboBox2, ComboBox3}) w->setEnabled(true);
    m_adding = true;
    Panel2->hide();
    Edit1->setFocus();
}

bool ThyxxForm::LoadForEditing(const QString& card)
{
    fillCatalogueLists();
    auto& q = zelvoraDMForm->ADOQ_hykhxx;
    q.close();
    q.setParam(QStringLiteral(":hykh"), card);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return false;
    }
    auto text = [&q](const char16_t* field) { return q.value(QString::fromUtf16(field)).toString(); };
    Edit1->setText(text(u"会员卡号"));
    Edit2->setText(text(u"会员姓名"));
    Edit3->setText(Decimal::fromVariant(q.value(QStringLiteral("卡内金额"))).toString());
    Edit4->clear();
    Edit5->clear();
    Edit6->setText(QString::number(q.value(QStringLiteral("会员积分")).toLongLong()));
    Edit7->setText(text(u"备注"));
    const QString occupation = text(u"单位职业");
    Edit8->setText(occupation == QStringLiteral("未填") ? QString() : occupation);
    Edit9->setText(text(u"移动电话"));
    Edit10->setText(text(u"固定电话"));
    Edit11->setText(text(u"电子邮件"));
    Edit12->setText(text(u"证件号码"));
    Edit13->setText(text(u"联系地址"));
    Edit14->setText(text(u"其它信息"));
    Edit15->setText(text(u"介绍人"));
    {
        const QSignalBlocker block(ComboBox3);
        selectText(ComboBox1, text(u"当前状态"));
        selectText(ComboBox2, text(u"优惠方式"));
        selectText(ComboBox3, text(u"会员等级"));
        selectText(ComboBox4, text(u"会员性别"));
        selectText(ComboBox5, text(u"证件类型"));
    }
    DateEdit1->setDbValue(q.value(QStringLiteral("有效日期")));
    DateEdit2->setDbValue(q.value(QStringLiteral("出生日期")));
    DateEdit3->setDbValue(q.value(QStringLiteral("加入日期")));
    CheckBox1->setChecked(q.value(QStringLiteral("自动升级")).toLongLong() != 0);
    const bool expires = q.value(QStringLiteral("是否永久")).toLongLong() != 0;
    CheckBox2->setChecked(expires);
    DateEdit1->setEnabled(expires);
    m_photoPath = text(u"会员照片");
    q.close();
    showPhoto(m_photoPath);

    const members::SchemeTerms terms = members::readSchemeTerms(zelvoraDMForm->mainADOC, ComboBox2->currentText().trimmed());
    if (terms.kind != 0) Label6->setText(terms.kind == members::CountCard ? QStringLiteral("余额次数：") : QStringLiteral("卡内余额："));

    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit3, Edit6, ComboBox2, ComboBox3}) w->setEnabled(false);
    m_adding = false;
    Panel2->hide();
    Edit2->setFocus();
    return true;
}

void ThyxxForm::ComboBox3Change()
{
    const QString level = ComboBox3->currentText().trimmed();
    if (!level.isEmpty()) applyLevelDefaults(level);
}

void ThyxxForm::CheckBox2Click() { DateEdit1->setEnabled(CheckBox2->isChecked()); }

void ThyxxForm::SpeedButton1Click()
{
    auto& ds = zelvoraDMForm->ADODS_zrhy;
    ds.reopen();
    DBGrid1->resetColumns();
    DBGrid1->setColumnWidths({65, 65, 80, 90});
    Panel2->raise();
    Panel2->show();
    DBGrid1->setFocus();
}

void ThyxxForm::SpeedButton2Click()
{
    Edit15->clear();
    m_introducerCard.clear();
}

void ThyxxForm::BitBtn7Click()
{
    const auto& ds = zelvoraDMForm->ADODS_zrhy;
    if (ds.isOpen() && !ds.isEmpty() && ds.recNo() >= 0) {
        Edit15->setText(ds.value(QStringLiteral("会员姓名")).toString());
        m_introducerCard = ds.value(QStringLiteral("会员卡号")).toString();
    }
    closeFinder();
}

void ThyxxForm::DBGrid1DblClick() { BitBtn7Click(); }

void ThyxxForm::BitBtn8Click() { closeFinder(); }

void ThyxxForm::N1Click()
{
    QFileDialog dialog(this, QStringLiteral("选择照片"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), pictureFilter());
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    const QImage picture = readPicture(path);
    if (picture.isNull()) {
        ui::showError(this, QStringLiteral("所选文件不是可以显示的图片！"));
        return;
    }
    m_photoPath = path;
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void ThyxxForm::N2Click()
{
    const QImage picture = m_photoPath.isEmpty() || !QFileInfo::exists(m_photoPath) ? QImage() : readPicture(m_photoPath);
    if (picture.isNull()) {
        ui::showWarning(this, QStringLiteral("会员照片不存在！"));
        return;
    }
    photoForm->ShowPhoto(picture);
}

void ThyxxForm::N3Click()
{
    clearPhoto();
    m_photoPath.clear();
}

void ThyxxForm::Image1DblClick()
{
    if (!m_photoPath.isEmpty()) N2Click();
    else N1Click();
}

bool ThyxxForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            Image1DblClick();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::RightButton) {
                PopupMenu1->popup(me->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ThyxxForm::keyPressEvent(QKeyEvent* e)
{
    // Escape in the finder leaves the finder, not the dialog.
    if (e->key() == Qt::Key_Escape && Panel2->isVisible()) {
        BitBtn8Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

members::MemberDetails ThyxxForm::readDetails() const
{
    members::MemberDetails m;
    m.card = Edit1->text().trimmed();
    m.name = Edit2->text().trimmed();
    m.state = ComboBox1->currentText().trimmed();
    m.autoUpgrade = CheckBox1->isChecked();
    m.hasExpiry = CheckBox2->isChecked();
    m.expiry = DateEdit1->dbValue();
    m.remark = Edit7->text().trimmed();
    m.sex = ComboBox4->currentText().trimmed();
    m.birthday = DateEdit2->dbValue();
    m.occupation = Edit8->text().trimmed();
    m.mobile = Edit9->text().trimmed();
    m.phone = Edit10->text().trimmed();
    m.email = Edit11->text().trimmed();
    m.idKind = ComboBox5->currentText().trimmed();
    m.idNumber = Edit12->text().trimmed();
    m.address = Edit13->text().trimmed();
    m.other = Edit14->text().trimmed();
    m.joined = DateEdit3->dbValue();
    m.introducer = Edit15->text().trimmed();
    m.photo = m_photoPath;
    return m;
}

void ThyxxForm::BitBtn5Click()
{
    auto refuse = [this](const QString& text, QWidget* focus) {
        ui::showError(this, text);
        focus->setFocus();
    };
    if (Edit1->text().trimmed().isEmpty()) return refuse(QStringLiteral("会员卡号不能为空！"), Edit1);
    if (Edit2->text().trimmed().isEmpty()) return refuse(QStringLiteral("会员姓名不能为空！"), Edit2);
    if (ComboBox1->currentText().trimmed().isEmpty()) return refuse(QStringLiteral("当前状态不能为空！"), ComboBox1);
    if (ComboBox2->currentText().trimmed().isEmpty()) return refuse(QStringLiteral("优惠方式不能为空！"), ComboBox2);
    if (ComboBox3->currentText().trimmed().isEmpty()) return refuse(QStringLiteral("会员等级不能为空！"), ComboBox3);
    const QString pw = Edit4->text().trimmed();
    if (pw != Edit5->text().trimmed()) return refuse(QStringLiteral("两次输入的会员密码不相同，请重新输入！"), Edit4);

    const members::MemberDetails details = readDetails();
    db::Connection& c = zelvoraDMForm->mainADOC;
    if (!m_adding) {
        hyglForm->refreshAfterWrite([&] { members::editMember(c, details, pw); }, details.card);
        closeFinder();
        accept();
        return;
    }

    auto& q = zelvoraDMForm->ADOQ_hykhxx;
    q.close();
    q.setParam(QStringLiteral(":hykh"), details.card);
    q.open();
    const bool taken = !q.isEmpty();
    q.close();
    if (taken) return refuse(QStringLiteral("重复的会员卡号！"), Edit1);

    if (Edit3->text().trimmed().isEmpty()) Edit3->setText(QStringLiteral("0"));
    if (Edit6->text().trimmed().isEmpty()) Edit6->setText(QStringLiteral("0"));
    bool ok = false;
    const Decimal paid = fmt::editNumber(Edit3->text(), &ok);
    if (!ok || paid.isNegative() || paid > kLargestAmount)
        return refuse(QStringLiteral("卡内金额输入不正确，请重新输入！"), Edit3);
    const qint64 points = Edit6->text().trimmed().toLongLong(&ok);
    if (!ok || points < 0 || points > 999999999) return refuse(QStringLiteral("会员积分输入不正确，请重新输入！"), Edit6);

    members::Registration r;
    r.member = details;
    r.scheme = ComboBox2->currentText().trimmed();
    r.level = ComboBox3->currentText().trimmed();
    r.paid = paid;
    r.points = points;
    r.password = pw;
    r.introducerCard = m_introducerCard;
    r.operatorName = LoginSession::CurrentOperator;
    members::RegistrationResult result;
    hyglForm->refreshAfterWrite([&] { result = members::registerMember(c, r); }, details.card);
    switch (result.refusal) {
    case members::RegistrationResult::DuplicateCard:
        return refuse(QStringLiteral("重复的会员卡号！"), Edit1);
    case members::RegistrationResult::NotMultiple:
        ui::showWarning(this, QStringLiteral("该计次卡的开户金额应为:") + fmt::money(result.unitPrice) + QStringLiteral("的倍数！"));
        Edit3->setFocus();
        return;
    case members::RegistrationResult::ZeroUnitPrice:
        ui::showWarning(this, QStringLiteral("该计次卡的服务金额为0，不能开户！"));
        ComboBox2->setFocus();
        return;
    case members::RegistrationResult::None:
        break;
    }
    closeFinder();
    accept();
}

void ThyxxForm::BitBtn6Click()
{
    closeFinder();
    reject();
}

void ThyxxForm::done(int r)
{
    closeFinder();
    QDialog::done(r);
}
