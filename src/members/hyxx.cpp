/*
 * Registers new members and edits existing ones in one reusable dialog. openForAdd and openForEdit
 * load the fields, run the window and return m_reload, which tells the caller what to reload;
 * m_adding selects the path BitBtn5Click takes on confirmation. Both paths collect the fields with
 * readDetails and save through write, which records the result in m_reload. The introducer finder
 * is a panel laid over the detail group, and its dataset is open only while the panel is in use.
 * Several methods share the data module's ADODS_list and ADOQ_hykhxx, so each closes them after
 * reading.
 */
#include "members/hyxx.h"

#include "app/formregistry.h"
#include "core/formats.h"
#include "data/zelvoraDM.h"
#include "members/memberfields.h"
#include "members/photo.h"
#include "members/registration.h"
#include "settings/cardfields.h"
#include "signin/session.h"
#include "ui/dateedit.h"
#include "ui/dbgrid.h"
#include "ui/guard.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/passwordedit.h"
#include "ui/widgets.h"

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

// Auto-transform applies the orientation stored in the picture file, so photos taken with a turned
// camera appear upright. A file that cannot be decoded gives a null image, which callers test for.
QImage readPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

// Built from the formats this Qt installation can read, so the list follows the installed image
// plugins. With png and jpg, for example, the first filter becomes "图片文件 (*.png *.jpg)".
QString pictureFilter()
{
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return QStringLiteral("图片文件 (%1);;所有文件 (*)").arg(patterns.join(QLatin1Char(' ')));
}

// findText answers -1 for a text that is not in the list, which leaves the box without a selection
// instead of showing a wrong entry.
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

    // Required information: two columns of label and control.
    GroupBox1 = ui::group(this, "GroupBox1", QStringLiteral("会员信息（必填）"), {8, 4, 559, 182});
    const int lx = 12, cx = 80, rx = 290, rcx = 358, cw = 180, rcw = 188;
    // Rows are 26 apart and start at 20: row(5) is 150, so a 22 high control ends at 172, inside
    // the 182 high first group. The second group uses the same function down to row(7), which is
    // 202 and ends at 224 of 236.
    auto row = [](int i) { return 20 + i * 26; };
    ui::label(GroupBox1, "Label1", QStringLiteral("会员卡号："), {lx, row(0) + 2, 66, 20});
    Edit1 = ui::edit(GroupBox1, "Edit1", {cx, row(0), cw, 22});
    ui::label(GroupBox1, "Label2", QStringLiteral("会员姓名："), {rx, row(0) + 2, 66, 20});
    Edit2 = ui::edit(GroupBox1, "Edit2", {rcx, row(0), rcw, 22});
    ui::label(GroupBox1, "Label3", QStringLiteral("当前状态："), {lx, row(1) + 2, 66, 20});
    ComboBox1 = ui::dropDown(GroupBox1, "ComboBox1", {cx, row(1), cw, 22});
    ui::label(GroupBox1, "Label4", QStringLiteral("优惠方式："), {rx, row(1) + 2, 66, 20});
    ComboBox2 = ui::dropDown(GroupBox1, "ComboBox2", {rcx, row(1), rcw, 22});
    ui::label(GroupBox1, "Label5", QStringLiteral("会员等级："), {lx, row(2) + 2, 66, 20});
    ComboBox3 = ui::dropDown(GroupBox1, "ComboBox3", {cx, row(2), cw, 22});
    Label6 = ui::label(GroupBox1, "Label6", QStringLiteral("卡内金额："), {rx, row(2) + 2, 66, 20});
    Edit3 = ui::edit(GroupBox1, "Edit3", {rcx, row(2), rcw, 22});
    ui::label(GroupBox1, "Label7", QStringLiteral("会员密码："), {lx, row(3) + 2, 66, 20});
    Edit4 = ui::edit(GroupBox1, "Edit4", {cx, row(3), cw, 22});
    ui::maskWithStars(Edit4);
    ui::label(GroupBox1, "Label8", QStringLiteral("确认密码："), {rx, row(3) + 2, 66, 20});
    Edit5 = ui::edit(GroupBox1, "Edit5", {rcx, row(3), rcw, 22});
    ui::maskWithStars(Edit5);
    ui::label(GroupBox1, "Label9", QStringLiteral("会员积分："), {lx, row(4) + 2, 66, 20});
    Edit6 = ui::edit(GroupBox1, "Edit6", {cx, row(4), cw, 22});
    CheckBox1 = ui::check(GroupBox1, "CheckBox1", QStringLiteral("此卡根据积分自动升级"), {rx, row(4), 250, 22});
    CheckBox2 = ui::check(GroupBox1, "CheckBox2", QStringLiteral("此会员卡的有效日期到"), {lx, row(5), 160, 22});
    DateEdit1 = ui::place(new ui::DateEdit(GroupBox1), "DateEdit1", {172, row(5), 108, 22});
    ui::label(GroupBox1, "Label10", QStringLiteral("备    注："), {rx, row(5) + 2, 66, 20});
    Edit7 = ui::edit(GroupBox1, "Edit7", {rcx, row(5), rcw, 22});

    // Optional details, the photo at the right.
    GroupBox2 = ui::group(this, "GroupBox2", QStringLiteral("详细信息（可选）"), {8, 190, 559, 236});
    // The wide boxes end where the right column ends: 268 + 160 - 80 = 348, so they run from 80 to
    // 428 and stay clear of the photo panel at 440.
    const int dcw = 110, drx = 200, drcx = 268, drcw = 160, wide = drcx + drcw - cx;
    ui::label(GroupBox2, "Label11", QStringLiteral("会员性别："), {lx, row(0) + 2, 66, 20});
    ComboBox4 = ui::dropDown(GroupBox2, "ComboBox4", {cx, row(0), dcw, 22});
    ui::label(GroupBox2, "Label12", QStringLiteral("出生日期："), {drx, row(0) + 2, 66, 20});
    DateEdit2 = ui::place(new ui::DateEdit(GroupBox2), "DateEdit2", {drcx, row(0), drcw, 22});
    ui::label(GroupBox2, "Label13", QStringLiteral("单位职业："), {lx, row(1) + 2, 66, 20});
    Edit8 = ui::edit(GroupBox2, "Edit8", {cx, row(1), dcw, 22});
    ui::label(GroupBox2, "Label14", QStringLiteral("移动电话："), {drx, row(1) + 2, 66, 20});
    Edit9 = ui::edit(GroupBox2, "Edit9", {drcx, row(1), drcw, 22});
    ui::label(GroupBox2, "Label15", QStringLiteral("固定电话："), {lx, row(2) + 2, 66, 20});
    Edit10 = ui::edit(GroupBox2, "Edit10", {cx, row(2), dcw, 22});
    ui::label(GroupBox2, "Label16", QStringLiteral("电子邮件："), {drx, row(2) + 2, 66, 20});
    Edit11 = ui::edit(GroupBox2, "Edit11", {drcx, row(2), drcw, 22});
    ui::label(GroupBox2, "Label17", QStringLiteral("证件类型："), {lx, row(3) + 2, 66, 20});
    ComboBox5 = ui::dropDown(GroupBox2, "ComboBox5", {cx, row(3), dcw, 22});
    ui::label(GroupBox2, "Label18", QStringLiteral("证件号码："), {drx, row(3) + 2, 66, 20});
    Edit12 = ui::edit(GroupBox2, "Edit12", {drcx, row(3), drcw, 22});
    ui::label(GroupBox2, "Label19", QStringLiteral("联系地址："), {lx, row(4) + 2, 66, 20});
    Edit13 = ui::edit(GroupBox2, "Edit13", {cx, row(4), wide, 22});
    ui::label(GroupBox2, "Label20", QStringLiteral("其它信息："), {lx, row(5) + 2, 66, 20});
    Edit14 = ui::edit(GroupBox2, "Edit14", {cx, row(5), wide, 22});
    ui::label(GroupBox2, "Label21", QStringLiteral("加入日期："), {lx, row(6) + 2, 66, 20});
    DateEdit3 = ui::place(new ui::DateEdit(GroupBox2), "DateEdit3", {cx, row(6), dcw, 22});
    for (ui::DateEdit* d : {DateEdit1, DateEdit2, DateEdit3}) d->setNullable(true);
    ui::label(GroupBox2, "Label22", QStringLiteral("介 绍 人："), {lx, row(7) + 2, 66, 20});
    Edit15 = ui::edit(GroupBox2, "Edit15", {cx, row(7), 200, 22});
    Edit15->setReadOnly(true);
    Edit15->setStyleSheet(QStringLiteral("background-color: rgb(240, 251, 255);"));
    Edit15->setToolTip(QStringLiteral("请点击下面查找按钮进行确认"));
    SpeedButton1 = ui::toolButton(GroupBox2, "SpeedButton1", QStringLiteral("查找"), {286, row(7), 60, 22});
    SpeedButton2 = ui::toolButton(GroupBox2, "SpeedButton2", QStringLiteral("清除"), {350, row(7), 60, 22});

    Panel1 = ui::panel(GroupBox2, "Panel1", {440, 20, 108, 150}, QFrame::Sunken);
    Panel1->setToolTip(QStringLiteral("点击右键对会员照片进行操作"));
    Image1 = ui::label(Panel1, "Image1", {}, {2, 2, 104, 146});
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setScaledContents(true);
    Image1->setToolTip(Panel1->toolTip());
    // A QLabel has no signals for double or right clicks, so eventFilter picks them up for the
    // photo.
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
    Panel2 = ui::panel(this, "Panel2", GroupBox2->geometry());
    // Without a filled background the detail group beneath would show through the finder.
    Panel2->setAutoFillBackground(true);
    DBGrid1 = ui::place(new ui::DBGrid(Panel2), "DBGrid1", {4, 4, 551, 192});
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_zrhy);
    BitBtn7 = ui::button(Panel2, "BitBtn7", QStringLiteral("确定"), {180, 202, 80, 26});
    BitBtn8 = ui::button(Panel2, "BitBtn8", QStringLiteral("取消"), {300, 202, 80, 26});
    Panel2->hide();

    BitBtn5 = ui::button(this, "BitBtn5", QStringLiteral("确定"), {180, 438, 90, 28});
    BitBtn6 = ui::button(this, "BitBtn6", QStringLiteral("取消"), {305, 438, 90, 28});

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

    // Runs last because it fills and resets controls that must already exist.
    FormCreate();
    ui::enterMovesFocus(this);
}

// Fills only the lists whose entries are fixed. Scheme and level come from the database and are
// read again at each loading by fillCatalogueLists.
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
    // Clearing and filling the box changes its current index. Unblocked, that would call
    // ComboBox3Change and through it applyLevelDefaults, which closes ADODS_list and gives it
    // another query while the loop below is still reading from it.
    const QSignalBlocker block(ComboBox3);
    auto& list = zelvoraDMForm->ADODS_list;
    // Both lists go through the same dataset, so it is closed before each new command text and
    // again after the last row.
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

// Writes the level's initial amount and starting points over whatever stands in Edit3 and Edit6. A
// level without a row in the table leaves both boxes as they are. Because it takes over
// ADODS_list, it must not run while that dataset is being read elsewhere.
void ThyxxForm::applyLevelDefaults(const QString& level)
{
    auto& q = zelvoraDMForm->ADODS_list;
    q.close();
    q.setCommandText(QStringLiteral("select [积分区间（上）],[初始金额] from [储值卡等级] where [会员卡级别]=:hykjb"));
    q.setParam(QStringLiteral(":hykjb"), level);
    q.open();
    if (!q.isEmpty()) {
        Edit3->setText(fmt::money(q.value(fields::level::kInitial)));
        Edit6->setText(QString::number(q.value(fields::level::kPointsLow).toLongLong()));
    }
    q.close();
}

// Resets the display only. m_photoPath stays, so callers that really remove the photo clear the
// path themselves.
void ThyxxForm::clearPhoto()
{
    Image1->clear();
    Image1->setText(QStringLiteral("（会员照片）"));
}

// An empty path, a missing file and an unreadable picture all end in the placeholder text. The
// stored path survives, so saving a member whose picture file is currently out of reach passes the
// same path on.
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

// m_reload is reset first, so leaving the dialog without a save returns it unset. The result of
// exec() is not needed, since write alone fills m_reload.
ThyxxForm::ListReload ThyxxForm::openForAdd()
{
    m_reload.reset();
    LoadForRegistration();
    exec();
    return m_reload;
}

ThyxxForm::ListReload ThyxxForm::openForEdit(const QString& card)
{
    m_reload.reset();
    // When the card is no longer in the table the window is not shown, and the unset m_reload goes
    // back.
    if (LoadForEditing(card)) exec();
    return m_reload;
}

// Wraps each save so that m_reload matches what happened. A normal return stores the card. An
// exception stores an empty string, which differs from the unset state of a showing without a
// save, and is then passed on, so the caller's accept() is not reached and the dialog stays open.
// A later successful attempt replaces the empty string with the card.
void ThyxxForm::write(const std::function<void()>& operation, const QString& card)
{
    try {
        operation();
    } catch (...) {
        m_reload = QString();
        throw;
    }
    m_reload = card;
}

void ThyxxForm::LoadForRegistration()
{
    fillCatalogueLists();
    // Clearing has to come before applyLevelDefaults further down, which writes Edit3 and Edit6.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13, Edit14, Edit15})
        e->clear();
    {
        const QSignalBlocker block(ComboBox3);
        // An empty list gets -1, no selection; BitBtn5Click then refuses it if the field is a
        // required one.
        for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5}) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    }
    const QDate today = QDate::currentDate();
    DateEdit1->setDate(today.addYears(1));  // 29 February gives 28 February
    DateEdit2->setNull();
    DateEdit3->setDate(today);
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    // Set directly because toggled is emitted only when the check state changes; if CheckBox2 was
    // already unchecked, CheckBox2Click did not run.
    DateEdit1->setEnabled(false);
    m_photoPath.clear();
    m_introducerCard.clear();
    clearPhoto();
    applyLevelDefaults(QStringLiteral("普通会员"));
    Label6->setText(QStringLiteral("卡内金额："));
    // The form object is reused, so the fields that LoadForEditing locked are opened again here.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit3, Edit6, ComboBox2, ComboBox3}) w->setEnabled(true);
    m_adding = true;
    Panel2->hide();
    Edit1->setFocus();
}

// Answers false, with the query closed again, when the card has no row. By then only the catalogue
// lists were refilled; the other fields still hold their earlier contents.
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
    // Reads from the current row, so every use has to stand before q.close().
    auto text = [&q](const char16_t* field) { return q.value(QString::fromUtf16(field)).toString(); };
    Edit1->setText(text(u"会员卡号"));
    Edit2->setText(text(u"会员姓名"));
    Edit3->setText(Decimal::fromVariant(q.value(fields::member::kBalance)).toString());
    // The stored password is not shown. If both boxes stay empty they agree, and BitBtn5Click
    // passes an empty password to editMember.
    Edit4->clear();
    Edit5->clear();
    Edit6->setText(QString::number(q.value(fields::member::kPoints).toLongLong()));
    Edit7->setText(text(u"备注"));
    const QString occupation = text(u"单位职业");
    // "未填" is the stored mark for an occupation not given. It appears as an empty box, so the
    // operator need not delete it before typing.
    Edit8->setText(occupation == QStringLiteral("未填") ? QString() : occupation);
    Edit9->setText(text(u"移动电话"));
    Edit10->setText(text(u"固定电话"));
    Edit11->setText(text(u"电子邮件"));
    Edit12->setText(text(u"证件号码"));
    Edit13->setText(text(u"联系地址"));
    Edit14->setText(text(u"其它信息"));
    Edit15->setText(text(u"介绍人"));
    {
        // Selecting the level would otherwise run ComboBox3Change and replace the member's balance
        // and points, loaded just above, with the level's starting values.
        const QSignalBlocker block(ComboBox3);
        selectText(ComboBox1, text(u"当前状态"));
        selectText(ComboBox2, text(u"优惠方式"));
        selectText(ComboBox3, text(u"会员等级"));
        selectText(ComboBox4, text(u"会员性别"));
        selectText(ComboBox5, text(u"证件类型"));
    }
    DateEdit1->setDbValue(q.value(QStringLiteral("有效日期")));
    DateEdit2->setDbValue(q.value(fields::member::kBirthday));
    DateEdit3->setDbValue(q.value(fields::member::kJoined));
    CheckBox1->setChecked(q.value(fields::member::kAutoUpgrade).toLongLong() != 0);
    // Despite its name, a nonzero 是否永久 is treated here as "the card has an expiry date": it ticks
    // CheckBox2 and enables the date.
    const bool expires = q.value(QStringLiteral("是否永久")).toLongLong() != 0;
    CheckBox2->setChecked(expires);
    DateEdit1->setEnabled(expires);
    m_photoPath = text(u"会员照片");
    q.close();
    showPhoto(m_photoPath);

    // Needs the scheme already selected in ComboBox2, since its text is the key. A count card's
    // balance is a number of uses, so its caption changes to match.
    const members::SchemeTerms terms = members::readSchemeTerms(zelvoraDMForm->mainADOC, ComboBox2->currentText().trimmed());
    if (terms.kind != 0) Label6->setText(terms.kind == members::CountCard ? QStringLiteral("余额次数：") : QStringLiteral("卡内余额："));

    // Card number, balance, points, scheme and level are fixed while editing. The card number
    // still travels in readDetails as the key for the save; the other four are not part of the
    // details at all.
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
    // The columns are rebuilt after the dataset was opened again, and the widths follow because
    // they apply to the columns then present.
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

// Name and card are copied before closeFinder closes the dataset they come from. The name is for
// display in Edit15, while the card goes into the registration. Without a current row the finder
// simply closes and the earlier introducer stays.
void ThyxxForm::BitBtn7Click()
{
    const auto& ds = zelvoraDMForm->ADODS_zrhy;
    if (ds.isOpen() && !ds.isEmpty() && ds.recNo() >= 0) {
        Edit15->setText(ds.value(fields::member::kName).toString());
        m_introducerCard = ds.value(fields::member::kCard).toString();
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
    // An absolute path keeps pointing to the same file if the program's working directory changes
    // later.
    const QString path = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
    const QImage picture = readPicture(path);
    // The picture is decoded before anything is stored, so an unreadable choice leaves the present
    // photo and its path untouched.
    if (picture.isNull()) {
        ui::showError(this, QStringLiteral("所选文件不是可以显示的图片！"));
        return;
    }
    m_photoPath = path;
    Image1->setPixmap(QPixmap::fromImage(picture));
}

// Reads the file again from disk instead of enlarging the label's pixmap, so the full picture is
// shown, and a file deleted since loading gets the warning.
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

// Decides by the path, not by what is displayed: a stored path whose file is missing leads to the
// warning in N2Click, not to the file chooser.
void ThyxxForm::Image1DblClick()
{
    if (!m_photoPath.isEmpty()) N2Click();
    else N1Click();
}

// Returning true ends the handling of the event at this point. Other events of the label,
// including releases of other buttons, go on to QDialog.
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
                // popup() returns at once, and the chosen entry arrives later through its
                // triggered signal. The position is global because the menu is a window of its
                // own.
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

// Gathers the fields common to both paths, with text trimmed. The expiry date is passed even when
// CheckBox2 is off, so hasExpiry has to be consulted before using it. Scheme, level, amount and
// points are missing here because only a registration sets them.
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
    // Returns nothing, so "return refuse(...)" can show the message, put the focus on the field
    // and leave the handler in one statement, with the dialog still open.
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
    // Editing ends inside this block. The duplicate check and the amount and point checks below
    // concern new cards only.
    if (!m_adding) {
        write([&] { members::editMember(c, details, pw); }, details.card);
        closeFinder();
        accept();
        return;
    }

    auto& q = zelvoraDMForm->ADOQ_hykhxx;
    q.close();
    q.setParam(QStringLiteral(":hykh"), details.card);
    q.open();
    // The answer is kept in a variable so that the shared query can be closed before the message
    // opens. registerMember can still answer DuplicateCard, which is handled below with the same
    // message.
    const bool taken = !q.isEmpty();
    q.close();
    if (taken) return refuse(QStringLiteral("重复的会员卡号！"), Edit1);

    // An empty amount or point box counts as zero, and the 0 is written back so that the operator
    // sees what is saved.
    if (Edit3->text().trimmed().isEmpty()) Edit3->setText(QStringLiteral("0"));
    if (Edit6->text().trimmed().isEmpty()) Edit6->setText(QStringLiteral("0"));
    bool ok = false;
    const Decimal paid = fmt::editMoney(Edit3->text(), &ok);
    if (!ok || paid.isNegative())
        return refuse(QStringLiteral("卡内金额输入不正确，请重新输入！"), Edit3);
    const qint64 points = Edit6->text().trimmed().toLongLong(&ok);
    // Accepts 0 to 999999999. 1000000000 is refused by the upper limit, and a text that is no
    // whole number by ok.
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
    write([&] { result = members::registerMember(c, r); }, details.card);
    // A refusal is a normal return, not an exception, so it must be sorted out here. Each one
    // leaves the dialog open on the field to correct, and only None goes on to close it.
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
    case members::RegistrationResult::TooLarge:
        return refuse(QStringLiteral("卡内金额输入不正确，请重新输入！"), Edit3);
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

// accept(), reject() and closing the window all pass through here, so the finder's dataset is
// closed whichever way the dialog ends. After the buttons it is a second call, with the panel
// already hidden.
void ThyxxForm::done(int r)
{
    closeFinder();
    QDialog::done(r);
}
