/*
 * Opens a new visit for a member or a walk-in customer. PrepareNewVisit starts with a proposed
 * walk-in name; taking a row from the chooser panel replaces it with a member's data. BitBtn5Click
 * then writes the visit, announces it and hands it to the count-card window or the goods list.
 * Label18 decides between the two cases: it holds the card once a member is taken and is empty for
 * a walk-in. The chooser reads ADODS_xfhy from the data module, opened by showMembers and closed
 * by hideChooser.
 */
#include "visits/gkxf.h"

#include "app/formregistry.h"
#include "app/notifier.h"
#include "core/formats.h"
#include "core/text.h"
#include "data/zelvoraDM.h"
#include "members/memberfields.h"
#include "signin/session.h"
#include "ui/dbgrid.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/messages.h"
#include "ui/widgets.h"
#include "visits/countcard.h"
#include "visits/jckxf.h"
#include "visits/visitno.h"
#include "visits/xzxfsp.h"

#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

REGISTER_FORM(TgkxfForm, gkxfForm);

namespace {

using text::q;

QToolButton* speedButton(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* b = ui::toolButton(parent, name, text, r);
    b->setAutoRaise(true);
    return b;
}

// A like pattern holding the text literally ('\\' escapes the wildcards and itself); empty
// for no text, which the list takes as every member.
QString containsPattern(const QString& text)
{
    if (text.isEmpty()) return QStringLiteral("");   // a text, not NULL
    QString p = QStringLiteral("%");
    // The backslash must be escaped as well, or one typed by the user would change the meaning of
    // the character after it. For example, 5%_a becomes %5\%\_a% and finds only names or cards
    // holding exactly 5%_a.
    for (const QChar ch : text) {
        if (ch == u'%' || ch == u'_' || ch == u'\\') p += u'\\';
        p += ch;
    }
    return p + u'%';
}

const QString kUsedUpVisits = QStringLiteral("今天的消费编号已经用完，不能再录入顾客消费！");
const QString kUsedUpWalkIns = QStringLiteral("今天的散客编号已经用完，只能录入会员消费！");

} // namespace

TgkxfForm::TgkxfForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(q("gkxfForm"));
    setWindowTitle(q("顾客消费"));
    // A count-card member goes on to the count-card window instead of the goods list.
    CountCardEntry = [](const ShownVisit& v) {
        // The global is read when a visit is confirmed, not when this form is built, so the
        // count-card form may be created later. While it is null, nothing opens.
        if (jckxfForm) jckxfForm->ShowForVisit(v);
    };
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(518, 466);
    setFont(fonts::songti(12));

    Panel1 = ui::panel(this, "Panel1", {0, 0, 518, 42});
    Label1 = ui::label(Panel1, "Label1", q("请输入会员卡号或姓名"), {10, 12, 130, 18});
    Edit1 = ui::edit(Panel1, "Edit1", {142, 9, 150, 24});
    SpeedButton1 = speedButton(Panel1, "SpeedButton1", q("查询"), {300, 8, 60, 26});
    SpeedButton2 = speedButton(Panel1, "SpeedButton2", q("浏览"), {364, 8, 60, 26});
    SpeedButton3 = speedButton(Panel1, "SpeedButton3", q("清除信息"), {428, 8, 80, 26});

    const QString readOnlyLook = q("background: rgb(240, 251, 255); color: navy;");
    Label2 = ui::label(this, "Label2", q("会员卡号："), {14, 56, 70, 20});
    Edit2 = ui::edit(this, "Edit2", {84, 54, 150, 24});
    Label3 = ui::label(this, "Label3", q("顾客名称："), {14, 86, 70, 20});
    Edit3 = ui::edit(this, "Edit3", {84, 84, 150, 24});
    Label4 = ui::label(this, "Label4", q("顾客性别："), {14, 116, 70, 20});
    ComboBox1 = ui::dropDown(this, "ComboBox1", {84, 114, 80, 24});
    // The user cannot type in these boxes; they show the proposed walk-in name or the member taken
    // from the chooser.
    for (QLineEdit* e : {Edit2, Edit3}) {
        e->setReadOnly(true);
        e->setStyleSheet(readOnlyLook);
    }
    SpeedButton4 = speedButton(this, "SpeedButton4", q("清空卡号"), {242, 53, 76, 26});

    Panel2 = ui::panel(this, "Panel2", {8, 148, 502, 262}, QFrame::Sunken);
    const char* captions[] = {"会员卡号：", "会员姓名：", "会员等级：", "优惠方式：", "卡内余额：", "累计消费：",
                              "消费次数：", "会员积分：", "会员状态：", "联系电话：", "联系地址：", "其它信息："};
    const char* captionNames[] = {"Label6", "Label7", "Label8", "Label9", "Label10", "Label11",
                                  "Label12", "Label13", "Label14", "Label15", "Label16", "Label17"};
    const char* valueNames[] = {"Label18", "Label19", "Label20", "Label21", "Label22", "Label23",
                                "Label24", "Label25", "Label26", "Label27", "Label28", "Label29"};
    QList<QLabel*> values;
    // The three arrays run in parallel, so one index gives a row its caption and both object
    // names. Rows are 21 pixels apart: the last starts at 8 + 11 * 21 = 239 and ends at 257,
    // inside the panel's height of 262.
    for (int i = 0; i < 12; ++i) {
        const int y = 8 + i * 21;
        DetailCaptions << ui::label(Panel2, captionNames[i], q(captions[i]), {10, y, 70, 18});
        QLabel* v = ui::label(Panel2, valueNames[i], {}, {80, y, 280, 18});
        v->setStyleSheet(q("color: blue; font-weight: bold;"));
        values << v;
    }
    // The positions must follow the captions: values[4], for instance, stands beside 卡内余额 and
    // becomes Label22, which BitBtn7Click fills with the balance. A row inserted above shifts all
    // those below it.
    Label18 = values[0]; Label19 = values[1]; Label20 = values[2]; Label21 = values[3];
    Label22 = values[4]; Label23 = values[5]; Label24 = values[6]; Label25 = values[7];
    Label26 = values[8]; Label27 = values[9]; Label28 = values[10]; Label29 = values[11];
    Image1 = ui::place(new QLabel(Panel2), "Image1", {368, 8, 120, 150});
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);

    BitBtn5 = ui::button(this, "BitBtn5", q("确定"), {160, 424, 80, 30});
    BitBtn6 = ui::button(this, "BitBtn6", q("取消"), {280, 424, 80, 30});

    // The member chooser lies over the right part of the window until a member is taken.
    Panel5 = ui::panel(this, "Panel5", {154, 44, 358, 250});
    // The panel lies over other widgets, which would show through without a filled background.
    Panel5->setAutoFillBackground(true);
    DBGrid1 = ui::place(new ui::DBGrid(Panel5), "DBGrid1", {4, 4, 350, 204});
    DBGrid1->setDataset(&zelvoraDMForm->ADODS_xfhy);
    BitBtn7 = ui::button(Panel5, "BitBtn7", q("确定"), {90, 214, 75, 28});
    BitBtn8 = ui::button(Panel5, "BitBtn8", q("取消"), {192, 214, 75, 28});

    ui::onEvent(SpeedButton1, &QToolButton::clicked, this, &TgkxfForm::SpeedButton1Click);
    ui::onEvent(Edit1, &QLineEdit::returnPressed, this, &TgkxfForm::SpeedButton1Click);
    ui::onEvent(SpeedButton2, &QToolButton::clicked, this, &TgkxfForm::SpeedButton2Click);
    ui::onEvent(SpeedButton3, &QToolButton::clicked, this, &TgkxfForm::SpeedButton3Click);
    ui::onEvent(SpeedButton4, &QToolButton::clicked, this, &TgkxfForm::SpeedButton4Click);
    ui::onEvent(BitBtn5, &QPushButton::clicked, this, &TgkxfForm::BitBtn5Click);
    ui::onEvent(BitBtn6, &QPushButton::clicked, this, &TgkxfForm::BitBtn6Click);
    ui::onEvent(BitBtn7, &QPushButton::clicked, this, &TgkxfForm::BitBtn7Click);
    ui::onEvent(BitBtn8, &QPushButton::clicked, this, &TgkxfForm::BitBtn8Click);
    ui::onEvent(DBGrid1, &ui::DBGrid::cellDoubleClicked, this, &TgkxfForm::BitBtn7Click);
    // finished is emitted however the dialog ends, by button, Escape or close box, so the member
    // list is closed each time.
    connect(this, &QDialog::finished, this, [this] { ui::guarded(this, [this] { FormClose(); }); });
    FormCreate();
}

void TgkxfForm::FormCreate()
{
    // The order is relied on elsewhere: index 0 is 男 and index 1 is 女 in PrepareNewVisit,
    // BitBtn7Click and the notice sent by BitBtn5Click.
    ComboBox1->clear();
    ComboBox1->addItems({q("男"), q("女")});
    Panel5->hide();
}

QList<QLabel*> TgkxfForm::details() const
{
    return {Label18, Label19, Label20, Label21, Label22, Label23, Label24, Label25, Label26, Label27, Label28, Label29};
}

void TgkxfForm::ShowNewVisit()
{
    PrepareNewVisit();
    exec();
}

void TgkxfForm::PrepareNewVisit()
{
    Edit1->clear();
    Edit2->clear();
    ComboBox1->setCurrentIndex(1);
    clearCustomer();
    hideChooser();
}

void TgkxfForm::clearCustomer()
{
    // No value means that today's walk-in names are used up. That is remembered apart from the
    // empty name, so BitBtn5Click can give the right message. The proposal is kept so that it can
    // later be told from another name.
    const std::optional<QString> name = visits::nextWalkInName(zelvoraDMForm->mainADOC, QDate::currentDate());
    m_walkInNamesUsedUp = !name;
    m_proposedName = name.value_or(QString());
    Edit3->setText(m_proposedName);
    for (QLabel* l : details()) l->clear();
    showPhoto({});
}

void TgkxfForm::showPhoto(const QString& path)
{
    // Cleared first, so a missing or unreadable picture leaves an empty frame and not the photo of
    // the previous customer.
    Image1->clear();
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    QImageReader reader(path);
    // Applies the orientation stored in the picture file, so a photo taken sideways appears
    // upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (!picture.isNull()) Image1->setPixmap(QPixmap::fromImage(picture));
}

void TgkxfForm::hideChooser()
{
    // Runs on every way out of the chooser and also when it was never opened, so each step must
    // work on a closed dataset and a hidden panel.
    db::Dataset& ds = zelvoraDMForm->ADODS_xfhy;
    ds.setFiltered(false);
    ds.close();
    Panel5->hide();
}

void TgkxfForm::showMembers(const QString& filterText)
{
    // An open query keeps its old rows, so it is closed before the pattern is set and opened again
    // afterwards.
    db::Dataset& ds = zelvoraDMForm->ADODS_xfhy;
    ds.close();
    ds.setFiltered(false);
    // The engine picks the members: only they are read and laid out, not the whole list.
    ds.setParam(q(":cxnr"), containsPattern(filterText));
    ds.open();
    DBGrid1->setColumnWidths({55, 55, 60, 70, 75});
    Panel5->show();
    Panel5->raise();
}

void TgkxfForm::SpeedButton1Click() { showMembers(Edit1->text().trimmed()); }

void TgkxfForm::SpeedButton2Click() { showMembers({}); }

// Returns the form to a walk-in: the details go, Label18 among them, and a new name is proposed
// from the database. The chosen sex stays as it is.
void TgkxfForm::SpeedButton3Click()
{
    Edit1->clear();
    Edit2->clear();
    clearCustomer();
}

void TgkxfForm::SpeedButton4Click()
{
    // Without a card there is nothing to clear, so the question is not asked.
    if (Edit2->text().trimmed().isEmpty()) return;
    if (!ui::confirm(this, q("如果该顾客不是会员（没有会员卡号），那么可以清空卡号。确认清空卡号吗？"))) return;
    SpeedButton3Click();
}

void TgkxfForm::BitBtn7Click()
{
    db::Dataset& list = zelvoraDMForm->ADODS_xfhy;
    // A double click in the grid arrives here too, so there may be no list or no current row.
    if (!list.isOpen() || list.isEmpty() || list.recNo() < 0) return;
    db::Connection& c = zelvoraDMForm->mainADOC;
    const QString card = list.value(fields::member::kCard).toString();
    // Tells the user early. openVisit can still answer AlreadyInShop at the end, as another desk
    // may open a visit for the card in between.
    if (visits::openVisitOfCard(c, card)) {
        ui::showWarning(this, q("该会员卡正在消费，不能再次录入！"));
        return;
    }
    // Taken from the list row while the list is open; it decides how the balance and the total are
    // written below.
    const bool countCard = countcard::isCountCardScheme(c, list.value(fields::member::kScheme).toString());

    db::Dataset& member = zelvoraDMForm->ADOQ_hykhxx;
    member.close();
    // The member is read again by card, because the list shows the state at the time it was
    // opened. If the card is gone by now, the click ends without a message and the chooser stays
    // open.
    member.setParam(q(":hykh"), card);
    member.open();
    if (member.isEmpty()) {
        member.close();
        return;
    }
    // Only the state is checked: the card's expiry fields are not consulted.
    if (member.value(fields::member::kState).toString() != q("可用")) {
        // Closed before the message, so the query is not left open while the warning waits for the
        // user.
        member.close();
        ui::showWarning(this, q("该会员卡状态为不可用，不能消费！"));
        return;
    }
    Edit2->setText(member.value(fields::member::kCard).toString());
    Edit3->setText(member.value(fields::member::kName).toString());
    // Anything other than 男, an empty field included, selects 女.
    ComboBox1->setCurrentIndex(member.value(q("会员性别")).toString() == q("男") ? 0 : 1);
    // From here on the form counts as a member's visit, since the other methods test this label
    // for text.
    Label18->setText(member.value(fields::member::kCard).toString());
    Label19->setText(member.value(fields::member::kName).toString());
    Label20->setText(member.value(fields::member::kLevel).toString());
    Label21->setText(member.value(fields::member::kScheme).toString());
    Label22->setText(fmt::balance(member.value(fields::member::kBalance), countCard));
    Label23->setText(fmt::balance(member.value(fields::member::kTotal), countCard));
    Label24->setText(fmt::times(member.value(fields::member::kVisits)));
    Label25->setText(fmt::points(member.value(fields::member::kPoints)));
    Label26->setText(member.value(fields::member::kState).toString());
    Label27->setText(member.value(q("移动电话")).toString());
    Label28->setText(member.value(q("联系地址")).toString());
    Label29->setText(member.value(q("其它信息")).toString());
    showPhoto(member.value(q("会员照片")).toString());
    member.close();
    // Only a member who was taken closes the chooser; after each refusal above it stays open for
    // another choice.
    hideChooser();
}

void TgkxfForm::BitBtn8Click() { hideChooser(); }

void TgkxfForm::BitBtn6Click()
{
    hideChooser();
    reject();
}

void TgkxfForm::FormClose() { hideChooser(); }

void TgkxfForm::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the member chooser first, the window only when no chooser is shown.
    if (e->key() == Qt::Key_Escape && Panel5->isVisible()) {
        // Returning without the base handler keeps the window open, since QDialog turns Escape
        // into reject().
        ui::guarded(this, [this] { BitBtn8Click(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void TgkxfForm::BitBtn5Click()
{
    // Decided by the label and not by Edit2, because Label18 is also the card that goes into the
    // visit.
    const bool member = !Label18->text().isEmpty();
    const QString typedName = Edit3->text().trimmed();
    if (typedName.isEmpty()) {
        // An empty walk-in name has a cause the user cannot mend here when the day's names are
        // used up, so that case gets its own text.
        if (!member && m_walkInNamesUsedUp) ui::showError(this, kUsedUpWalkIns);
        else ui::showError(this, q("顾客名称不能为空！"));
        Edit3->setFocus();
        return;
    }
    hideChooser();

    visits::NewVisit v;
    // For a walk-in these labels are empty, so card, level and scheme go out as empty texts. The
    // sex comes from the box, which the user can change even for a member.
    v.card = Label18->text();
    v.customerName = member ? Label19->text() : typedName;
    v.sex = ComboBox1->currentText();
    v.level = Label20->text();
    v.scheme = Label21->text();
    v.operatorName = LoginSession::CurrentOperator;
    v.when = QDateTime::currentDateTime();
    // Tells openVisit that the name is the form's own proposal. The name finally given comes back
    // in opened.customerName and may differ.
    v.walkInNameProposed = !member && typedName == m_proposedName;
    const visits::Opened opened = visits::openVisit(zelvoraDMForm->mainADOC, v);
    // Every outcome but Opened returns with the window still open and no notice sent, so the user
    // can choose again.
    switch (opened.outcome) {
    case visits::OpenOutcome::Opened:
        break;
    case visits::OpenOutcome::AlreadyInShop:
        ui::showWarning(this, q("该会员卡正在消费，不能再次录入！"));
        return;
    case visits::OpenOutcome::NumbersUsedUp:
        ui::showError(this, kUsedUpVisits);
        return;
    case visits::OpenOutcome::WalkInNamesUsedUp:
        ui::showError(this, kUsedUpWalkIns);
        return;
    }
    // Another desk may have given the proposed name meanwhile.
    v.customerName = opened.customerName;
    // A member with card 1001 appears as 会员1001, a walk-in under the name itself.
    const QString caption = member ? q("会员") + Label18->text() : v.customerName;
    if (!member) Edit3->setText(v.customerName);

    // Uses the same v.when that was passed to openVisit, so the start shown and the start handed
    // over agree.
    ShownVisit shown = shownFor(opened.visitNo, caption, v.when);
    app::notifier().visitOpened(shown, caption, ComboBox1->currentIndex() == 1);
    // Hides this window before the next one opens. The click goes on after it, and exec() in
    // ShowNewVisit returns only when this handler has ended.
    accept();

    if (countcard::isCountCardScheme(zelvoraDMForm->mainADOC, v.scheme)) {
        // The count-card lines carry the name as typed.
        shown.name = typedName;
        if (CountCardEntry) CountCardEntry(shown);
        return;
    }
    shown.name = v.customerName;
    if (xzxfspForm) xzxfspForm->ShowForVisit(shown);
}

ShownVisit TgkxfForm::shownFor(const QString& visitNo, const QString& caption, const QDateTime& when) const
{
    ShownVisit shown;
    shown.visitNo = visitNo;
    shown.name = caption;
    shown.startDate = when.toString(QStringLiteral("yy-MM-dd"));
    shown.startTime = when.toString(QStringLiteral("hh:mm:ss"));
    // A walk-in keeps just number, name and start; the other fields stay empty. For a member the
    // caption is replaced by the plain name, and the figures are passed as formatted texts, which
    // the checkout window shows unchanged.
    if (!Label18->text().isEmpty()) {
        shown.card = Label18->text();
        shown.name = Label19->text();
        shown.level = Label20->text();
        shown.scheme = Label21->text();
        shown.balance = Label22->text();
        shown.total = Label23->text();
        shown.visits = Label24->text();
        shown.points = Label25->text();
        shown.state = Label26->text();
    }
    return shown;
}
