/*
 * A modal formula editor. SetFormulaText loads a whole formula into Memo1. On the first show,
 * FormShow splits it into the name, description, main-pane switch, parameter rows, notes and body,
 * and Memo1 keeps only the body. On save, FlatGP4Click checks the name, joins the fields back
 * together and compiles the result with the editor's own TGS. It then hands the text to the
 * optional Save callback and puts the joined text back in Memo1 before closing with Accepted. The
 * function list and its help come from the same TGS object and from the help text loaded at
 * construction.
 */
#include "chart/editfunc.h"

#include <utility>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "chart/formula_files.h"
#include "formula/tgs.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"
#include "platform/stringlist.h"

namespace {

// Messages shown by FlatGP4Click, one for each way a save can be refused.
const QString kEmptyName = QStringLiteral("公式名称不能为空");
const QString kBadName = QStringLiteral("公式名称不能含有路径符号或控制字符");
const QString kCompileFailed = QStringLiteral("公式编译不成功，请检查公式");
const QString kWriteFailed = QStringLiteral("公式文件保存失败，请检查公式目录是否可写");

// Joins with a single '\n' and adds no trailing newline, so the memos never gain an empty last
// line.
QString joinLines(const QStringList& lines) {
    return lines.join(QLatin1Char('\n'));
}

QStringList memoLines(const QPlainTextEdit* memo) {
    return StringList(memo->toPlainText()).Lines();
}

} // namespace

// m_program and m_notes must exist before buildControls and FormCreate, because FormCreate reads
// the function names from m_program.
TEditFunc1::TEditFunc1(QWidget* owner) : QDialog(owner), m_program(std::make_unique<TGS>()) {
    setWindowTitle(QStringLiteral("公式编辑器"));
    resize(DesignedWidth, DesignedHeight);
    m_notes = FunctionHelpText();
    buildControls();
    FormCreate();
}

TEditFunc1::~TEditFunc1() = default;

void TEditFunc1::buildControls() {
    e_Name = new QLineEdit(this);
    Title = new QLineEdit(this);
    drawk = new QCheckBox(QStringLiteral("主图指标"), this);
    drawk->setChecked(true);
    Button1 = new QPushButton(QStringLiteral("保存"), this);
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    // Only a click saves: Enter in a field must not press a default button.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("公式名称"), this));
    header->addWidget(e_Name);
    header->addWidget(new QLabel(QStringLiteral("公式描述:"), this));
    header->addWidget(Title, 1);
    header->addWidget(drawk);
    header->addWidget(Button1);
    header->addWidget(Button2);

    PageControl1 = new QTabWidget(this);
    // Each tab holds RowsPerPage consecutive rows: the first is captioned "参数1-4" (rows 0..3), the
    // second "参数5-8".
    for (int first = 0; first < FormulaParts::MaxParamRows; first += RowsPerPage) {
        PageControl1->addTab(buildParamPage(first),
                             QStringLiteral("参数%1-%2").arg(first + 1).arg(first + RowsPerPage));
    }
    Memo3 = new QPlainTextEdit(this);
    PageControl1->addTab(Memo3, QStringLiteral("公式说明"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setReadOnly(true);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(Memo1);
    splitter->addWidget(Memo2);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    FuncList = new QListWidget(this);
    FuncList->setMaximumWidth(160);
    auto* middle = new QHBoxLayout;
    middle->addWidget(splitter, 1);
    middle->addWidget(FuncList);

    sb1 = new QStatusBar(this);
    // Each of the five panels gets stretch 1, so they share the bar's width equally; Memo1Change
    // writes only to the first two.
    for (QLabel*& panel : StatusLabels) {
        panel = new QLabel(this);
        sb1->addWidget(panel, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(PageControl1);
    layout->addLayout(middle, 1);
    layout->addWidget(sb1);

    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { FlatGP4Click(); }); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { Guarded([this] { SpeedButton1Click(); }); });
    // Like a list box click: mouse or keyboard selection.
    connect(FuncList, &QListWidget::currentRowChanged, this,
            [this] { Guarded([this] { FuncListClick(); }); });
    connect(Memo1, &QPlainTextEdit::textChanged, this,
            [this] { Guarded([this] { Memo1Change(); }); });
}

QWidget* TEditFunc1::buildParamPage(int firstRow) {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    const QString captions[] = {QStringLiteral("参数"), QStringLiteral("最小值"),
                                QStringLiteral("最大值"), QStringLiteral("默认值")};
    for (int column = 0; column < 4; ++column)
        grid->addWidget(new QLabel(captions[column], page), 0, column + 1);
    for (int row = firstRow; row < firstRow + RowsPerPage; ++row) {
        // The arrays are indexed by absolute row, so the pages together fill each slot exactly
        // once.
        const auto i = static_cast<size_t>(row);
        le_c[i] = new QLineEdit(page);
        ed_min[i] = new QLineEdit(page);
        ed_max[i] = new QLineEdit(page);
        ed_default[i] = new QLineEdit(page);
        // Grid row 0 holds the column captions. For example, row 5 on the page starting at 4 goes
        // to grid row 2.
        const int gridRow = row - firstRow + 1;
        grid->addWidget(new QLabel(QString::number(row + 1), page), gridRow, 0);
        grid->addWidget(le_c[i], gridRow, 1);
        grid->addWidget(ed_min[i], gridRow, 2);
        grid->addWidget(ed_max[i], gridRow, 3);
        grid->addWidget(ed_default[i], gridRow, 4);
    }
    return page;
}

QString TEditFunc1::FormulaText() const {
    return Memo1->toPlainText();
}

// Passing the text through StringList's line splitting and rejoining with '\n' gives Memo1 uniform
// line breaks before FormShow splits it.
void TEditFunc1::SetFormulaText(const QString& text) {
    Memo1->setPlainText(joinLines(StringList(text).Lines()));
}

QString TEditFunc1::FormulaName() const {
    return e_Name->text();
}

void TEditFunc1::FormCreate() {
    Memo1->clear();
    Memo2->clear();
    FuncList->clear();
    FuncList->addItems(FunctionListNames(*m_program));
}

void TEditFunc1::FormShow() {
    Memo3->clear();
    // FormShow replaces Memo1 with the body alone, so a second split would find no header.
    // showEvent therefore calls this only once.
    const FormulaParts parts = SplitFormulaText(Memo1->toPlainText());
    drawk->setChecked(parts.DrawK);
    e_Name->setText(parts.Name);
    Title->setText(parts.Title);
    for (size_t i = 0; i < parts.Params.size(); ++i) {
        le_c[i]->setText(parts.Params[i].Name);
        ed_min[i]->setText(parts.Params[i].Min);
        ed_max[i]->setText(parts.Params[i].Max);
        ed_default[i]->setText(parts.Params[i].Default);
    }
    Memo3->setPlainText(joinLines(parts.Notes));
    Memo1->setPlainText(joinLines(parts.Body));
}

void TEditFunc1::FlatGP4Click() {
    // Only the trimmed name must be non-empty; the name is then checked and stored as typed,
    // without trimming.
    if (TrimBlanks(e_Name->text()).isEmpty()) {
        Messages().ShowMessage(kEmptyName);
        e_Name->setFocus();
        return;
    }
    // The name may become the file name under gs: it must not lead elsewhere.
    if (!IsFormulaFileName(e_Name->text())) {
        Messages().ShowMessage(kBadName);
        e_Name->setFocus();
        return;
    }
    FormulaParts parts;
    parts.Name = e_Name->text();
    parts.Title = Title->text();
    parts.DrawK = drawk->isChecked();
    // Every parameter row is copied, empty ones included; JoinFormulaText decides what the joined
    // text contains.
    for (size_t i = 0; i < parts.Params.size(); ++i) {
        parts.Params[i] = {le_c[i]->text(), ed_min[i]->text(), ed_max[i]->text(),
                           ed_default[i]->text()};
    }
    parts.Body = memoLines(Memo1);
    parts.Notes = memoLines(Memo3);
    const QString text = joinLines(JoinFormulaText(parts));
    // A failed compile returns before Save, so the callback is only given text that compiled.
    if (!FormulaCompiles(*m_program, text)) {
        Messages().ShowMessage(kCompileFailed);
        return;
    }
    // On a write failure the window stays open and Memo1 still holds only the body, so the user
    // can retry.
    if (Save && !Save(text, e_Name->text())) {
        Messages().ShowMessage(kWriteFailed);
        return;
    }
    // Memo1 receives the full joined text so that FormulaText() returns the whole formula after
    // Accepted.
    Memo1->setPlainText(text);
    done(QDialog::Accepted);
}

void TEditFunc1::SpeedButton1Click() {
    done(QDialog::Rejected);
}

void TEditFunc1::FuncListClick() {
    Memo2->clear();
    const QListWidgetItem* item = FuncList->currentItem();
    // No current item after FormCreate clears the list (currentRowChanged fires with -1), so Memo2
    // is left empty.
    if (item == nullptr)
        return;
    Memo2->setPlainText(joinLines(FindFunctionHelp(m_notes, item->text())));
}

void TEditFunc1::deletekey(const QString& key) {
    QStringList lines = memoLines(Memo1);
    DeleteLinesStartingWith(lines, key);
    Memo1->setPlainText(joinLines(lines));
}

void TEditFunc1::Memo1Change() {
    // setPlainText also fires textChanged, for example from SetFormulaText before the dialog is
    // shown; the status bar is updated only while visible.
    if (!isVisible())
        return;
    const QTextCursor caret = Memo1->textCursor();
    // Both values are 0-based, hence the +1. A caret before the fifth character of the third line
    // shows "3" and "5".
    StatusLabels[0]->setText(QString::number(caret.blockNumber() + 1));
    StatusLabels[1]->setText(QString::number(caret.positionInBlock() + 1));
}

void TEditFunc1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Guarded([this] {
        // m_splitDone stays true for the dialog's life, so showing it again after a hide does not
        // split Memo1's text a second time.
        if (m_splitDone)
            return;
        m_splitDone = true;
        FormShow();
    });
}
