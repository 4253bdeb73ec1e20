#include "app/qt/Form1Window.h"

#include "app/Layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <map>

namespace k802 {

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<size_t>(text.size()));
}

namespace {

// Object names follow the controls' own names, so that tests and style sheets find them.
const char* ControlName(TControlId id) {
    switch (id) {
    case IDC_PANEL2: return "Panel2";
    case IDC_BUTTON1: return "Button1";
    case IDC_BUTTON2: return "Button2";
    case IDC_PANEL1: return "Panel1";
    case IDC_LABELM: return "LabelM";
    case IDC_LABEL1: return "Label1";
    case IDC_MEMO1: return "Memo1";
    case IDC_GROUPBOX1: return "GroupBox1";
    case IDC_CHECKBOX1: return "CheckBox1";
    case IDC_CHECKBOX2: return "CheckBox2";
    case IDC_GROUPBOX2: return "GroupBox2";
    case IDC_LABEL4: return "Label4";
    case IDC_COMBOBOX1: return "ComboBox1";
    case IDC_LABEL3: return "Label3";
    case IDC_EDIT1: return "Edit1";
    case IDC_LABEL2: return "Label2";
    case IDC_NONE: break;
    }
    return "";
}

// Tahoma and "ＭＳ ゴシック" are Windows fonts; a Linux desktop rarely has them, and Tahoma has
// no Japanese at all, so a Japanese font is named next and Japanese text always renders.
constexpr char16_t kJapaneseFallback[] = u"Noto Sans CJK JP";

QFont PixelFont(const std::u16string& family, int pixels) {
    QFont font;
    font.setFamilies({ToQString(family), ToQString(kJapaneseFallback)});
    font.setPixelSize(pixels);
    return font;
}

// The window icon: a circle round a point, on the window's green.
QIcon ToolIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(kFormRed, kFormGreen, kFormBlue));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2.5));
    painter.drawEllipse(QPointF(16, 16), 11, 11);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(16, 16), 2.5, 2.5);
    return QIcon(pixmap);
}

// A group box whose accelerator moves the focus to its first control, as a Windows dialog
// does; QGroupBox would return to whichever of its controls had the focus last.
class TGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;
    QWidget* first = nullptr;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Shortcut && first) {
            first->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        return QGroupBox::event(e);
    }
};

} // namespace

TForm1Window::TForm1Window(std::u16string exePath) : form_(*this, std::move(exePath)) {
    setWindowTitle(ToQString(kAppTitle));
    setWindowIcon(ToolIcon());
    // A plain window rather than a dialog type, so that the window manager gives it a task-bar
    // button and a minimise button; no maximise, and the size is fixed.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(PixelFont(u"Tahoma", kFontHeight));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(kFormRed, kFormGreen, kFormBlue));
    setPalette(pal);

    CreateControls();

    connect(button1_, &QPushButton::clicked, this, [this] { form_.Button1Click(); });
    connect(button2_, &QPushButton::clicked, this, [this] { form_.Button2Click(); });
}

TForm1Window::~TForm1Window() = default;

void TForm1Window::CreateControls() {
    std::map<TControlId, QWidget*> made{{IDC_NONE, this}};
    for (const TLayoutRow& row : kLayout) {
        QWidget* parent = made.at(row.parent);
        const QString text = ToQString(row.text);
        QWidget* w = nullptr;
        switch (row.kind) {
        case TControlKind::Panel: {
            auto* panel = new QFrame(parent);
            panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
            panel->setLineWidth(1);
            w = panel;
            break;
        }
        case TControlKind::Button: w = new QPushButton(text, parent); break;
        case TControlKind::Label: {
            auto* label = new QLabel(text, parent);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            w = label;
            break;
        }
        case TControlKind::Memo: w = new QPlainTextEdit(parent); break;
        case TControlKind::GroupBox: w = new TGroupBox(text, parent); break;
        case TControlKind::CheckBox: w = new QCheckBox(text, parent); break;
        case TControlKind::ComboBox: w = new QComboBox(parent); break;
        case TControlKind::Edit: w = new QLineEdit(parent); break;
        }
        w->setObjectName(ControlName(row.id));
        w->setGeometry(row.x, row.y, row.w, row.h);
        made[row.id] = w;
    }

    auto* label1 = static_cast<QLabel*>(made.at(IDC_LABEL1));
    label1->setAlignment(Qt::AlignCenter);
    label1->setFont(PixelFont(u"ＭＳ ゴシック", kLabel1Height));
    label1->setAutoFillBackground(true);

    labelM_ = static_cast<QLabel*>(made.at(IDC_LABELM));
    labelM_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* memo = static_cast<QPlainTextEdit*>(made.at(IDC_MEMO1));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setFocusPolicy(Qt::ClickFocus); // never reached with Tab
    QPalette memoPal = memo->palette();
    memoPal.setColor(QPalette::Base, QColor(kMemoRed, kMemoGreen, kMemoBlue));
    memo->setPalette(memoPal);
    QStringList lines;
    for (const std::u16string& line : MemoLines()) lines << ToQString(line);
    memo->setPlainText(lines.join(u'\n'));

    checkBox1_ = static_cast<QCheckBox*>(made.at(IDC_CHECKBOX1));
    checkBox2_ = static_cast<QCheckBox*>(made.at(IDC_CHECKBOX2));
    comboBox1_ = static_cast<QComboBox*>(made.at(IDC_COMBOBOX1));
    comboBox1_->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit1_ = static_cast<QLineEdit*>(made.at(IDC_EDIT1));
    edit1_->setMaxLength(kEditMaxLength);
    edit1_->setAttribute(Qt::WA_InputMethodEnabled, false);
    button1_ = static_cast<QPushButton*>(made.at(IDC_BUTTON1));
    button1_->setDefault(true);
    button2_ = static_cast<QPushButton*>(made.at(IDC_BUTTON2));

    static_cast<TGroupBox*>(made.at(IDC_GROUPBOX1))->first = checkBox1_;
    static_cast<TGroupBox*>(made.at(IDC_GROUPBOX2))->first = comboBox1_;

    QWidget::setTabOrder(checkBox1_, checkBox2_);
    QWidget::setTabOrder(checkBox2_, comboBox1_);
    QWidget::setTabOrder(comboBox1_, edit1_);
    QWidget::setTabOrder(edit1_, button1_);
    QWidget::setTabOrder(button1_, button2_);
    checkBox1_->setFocus();
}

void TForm1Window::showEvent(QShowEvent* event) {
    // The start sequence places the window, so it runs before QDialog would centre it.
    if (!shown_ && !event->spontaneous()) {
        shown_ = true;
        starting_ = true;
        form_.FormShow();
        starting_ = false;
    }
    QDialog::showEvent(event);
}

void TForm1Window::done(int result) {
    if (!closing_) {
        closing_ = true;
        form_.FormClose();
    }
    QDialog::done(result);
}

void TForm1Window::reject() {
    if (!closing_) form_.Button2Click();
}

void TForm1Window::CloseWindow() {
    // A start that cannot use the exchange file closes the window before it is fully shown;
    // the close waits until the show is over.
    if (starting_) {
        QMetaObject::invokeMethod(
            this, [this] { done(Rejected); }, Qt::QueuedConnection);
        return;
    }
    done(form_.OKflag ? Accepted : Rejected);
}

void TForm1Window::SetStatusText(const std::u16string& text) {
    labelM_->setText(ToQString(text));
    // The conversion runs without an event loop, so the label is painted now or not at all.
    labelM_->repaint();
}

void TForm1Window::SetLineTypeItems(const std::vector<std::u16string>& items) {
    comboBox1_->clear();
    for (const std::u16string& item : items) comboBox1_->addItem(ToQString(item));
}

void TForm1Window::SetLineTypeIndex(int index) {
    comboBox1_->setCurrentIndex(index);
}

int TForm1Window::LineTypeIndex() const {
    return comboBox1_->currentIndex();
}

void TForm1Window::SetPointsChecked(bool checked) {
    checkBox1_->setChecked(checked);
}

bool TForm1Window::PointsChecked() const {
    return checkBox1_->isChecked();
}

void TForm1Window::SetMarkersChecked(bool checked) {
    checkBox2_->setChecked(checked);
}

bool TForm1Window::MarkersChecked() const {
    return checkBox2_->isChecked();
}

void TForm1Window::SetRadiusText(const std::u16string& text) {
    // The limit is for typing. QLineEdit would also cut a longer stored radius (such as
    // "0.000123456789012", 17 characters) and OK would then save another value, so the limit
    // widens to hold the text as it is.
    const QString q = ToQString(text);
    edit1_->setMaxLength(std::max<int>(kEditMaxLength, static_cast<int>(q.size())));
    edit1_->setText(q);
}

std::u16string TForm1Window::RadiusText() const {
    return FromQString(edit1_->text());
}

void TForm1Window::ShowMessage(std::u16string_view text) {
    QMessageBox box(QMessageBox::NoIcon, ToQString(kAppTitle), ToQString(text), QMessageBox::Ok,
                    this);
    box.setFont(font());
    box.exec();
}

void TForm1Window::FocusPoints() {
    checkBox1_->setFocus(Qt::OtherFocusReason);
}

void TForm1Window::MoveWindow(int left, int top) {
    move(left, top);
}

int TForm1Window::WindowLeft() const {
    return x();
}

int TForm1Window::WindowTop() const {
    return y();
}

} // namespace k802
