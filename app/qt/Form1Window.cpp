#include "app/qt/Form1Window.h"

#include "app/Layout.h"
#include "app/Placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>
#include <map>
#include <vector>

namespace k802 {

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<size_t>(text.size()));
}

namespace {

// Tahoma and "ＭＳ ゴシック" are Windows fonts; a Linux desktop rarely has them, and Tahoma has
// no Japanese at all, so a Japanese font is named next and Japanese text always renders.
constexpr char16_t kJapaneseFallback[] = u"Noto Sans CJK JP";

QFont PixelFont(const TFontDef& def) {
    QFont font;
    font.setFamilies({ToQString(def.face), ToQString(kJapaneseFallback)});
    font.setPixelSize(def.pixels);
    return font;
}

QColor Colour(const TRgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

Qt::Alignment LabelAlignment(TAlign align) {
    switch (align) {
    case TAlign::Default: break;
    case TAlign::TopCentre: return Qt::AlignHCenter | Qt::AlignTop;
    case TAlign::Centre: return Qt::AlignCenter;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// The typing limit of the radius entry.
constexpr int kRadiusLimit = FindRow(IDC_EDIT1)->maxLength;

// The window icon: a circle round a point, on the window's green.
QIcon ToolIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Colour(kFormColour));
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
    setFont(PixelFont(kFormFont));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Colour(kFormColour));
    setPalette(pal);

    CreateControls();

    connect(button1_, &QPushButton::clicked, this, [this] { form_.Button1Click(); });
    connect(button2_, &QPushButton::clicked, this, [this] { form_.Button2Click(); });
}

TForm1Window::~TForm1Window() = default;

void TForm1Window::CreateControls() {
    std::map<TControlId, QWidget*> made{{IDC_NONE, this}};
    QWidget* lastTabStop = nullptr;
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
        case TControlKind::Button: {
            auto* button = new QPushButton(text, parent);
            button->setDefault((row.flags & kDefaultButton) != 0);
            w = button;
            break;
        }
        case TControlKind::Label: {
            auto* label = new QLabel(text, parent);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(LabelAlignment(row.align));
            w = label;
            break;
        }
        case TControlKind::Memo: {
            auto* memo = new QPlainTextEdit(parent);
            memo->setReadOnly(true);
            memo->setLineWrapMode(QPlainTextEdit::NoWrap);
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setFocusPolicy(Qt::ClickFocus); // never reached with Tab
            QStringList lines;
            for (const std::u16string& line : MemoLines()) lines << ToQString(line);
            memo->setPlainText(lines.join(u'\n'));
            w = memo;
            break;
        }
        case TControlKind::GroupBox: w = new TGroupBox(text, parent); break;
        case TControlKind::CheckBox: w = new QCheckBox(text, parent); break;
        case TControlKind::ComboBox: w = new QComboBox(parent); break;
        case TControlKind::Edit: {
            auto* edit = new QLineEdit(parent);
            if (row.maxLength > 0) edit->setMaxLength(row.maxLength);
            w = edit;
            break;
        }
        }
        w->setObjectName(row.name);
        w->setGeometry(row.x, row.y, row.w, row.h);
        w->setFont(PixelFont(*row.font));
        if (row.fill) {
            // Entries fill their text area; the other kinds their whole rectangle.
            QPalette pal = w->palette();
            if (row.kind == TControlKind::Memo || row.kind == TControlKind::Edit) {
                pal.setColor(QPalette::Base, Colour(*row.fill));
            } else {
                pal.setColor(QPalette::Window, Colour(*row.fill));
                w->setAutoFillBackground(true);
            }
            w->setPalette(pal);
        }
        if (row.flags & kNoInputMethod) w->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Tab follows the table, and a group box's accelerator goes to its first tab stop.
        if (w->focusPolicy() & Qt::TabFocus) {
            if (lastTabStop) QWidget::setTabOrder(lastTabStop, w);
            lastTabStop = w;
            if (auto* group = dynamic_cast<TGroupBox*>(parent); group && !group->first)
                group->first = w;
        }
        made[row.id] = w;
    }

    labelM_ = static_cast<QLabel*>(made.at(IDC_LABELM));
    checkBox1_ = static_cast<QCheckBox*>(made.at(IDC_CHECKBOX1));
    checkBox2_ = static_cast<QCheckBox*>(made.at(IDC_CHECKBOX2));
    comboBox1_ = static_cast<QComboBox*>(made.at(IDC_COMBOBOX1));
    edit1_ = static_cast<QLineEdit*>(made.at(IDC_EDIT1));
    button1_ = static_cast<QPushButton*>(made.at(IDC_BUTTON1));
    button2_ = static_cast<QPushButton*>(made.at(IDC_BUTTON2));
    checkBox1_->setFocus();
}

bool TForm1Window::Start() {
    if (!shown_) {
        shown_ = true;
        starting_ = true;
        form_.FormShow();
        starting_ = false;
    }
    return !refused_;
}

void TForm1Window::showEvent(QShowEvent* event) {
    // The start sequence places the window, so it runs before QDialog would centre it.
    if (!event->spontaneous()) Start();
    QDialog::showEvent(event);
}

void TForm1Window::done(int result) {
    form_.FormClose();
    QDialog::done(result);
}

void TForm1Window::reject() {
    form_.Button2Click();
}

void TForm1Window::CloseWindow() {
    // A start that cannot use the exchange file closes the window before it is fully shown;
    // the close waits until the show is over.
    if (starting_) {
        refused_ = true;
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
    edit1_->setMaxLength(std::max<int>(kRadiusLimit, static_cast<int>(q.size())));
    edit1_->setText(q);
}

std::u16string TForm1Window::RadiusText() const {
    return FromQString(edit1_->text());
}

void TForm1Window::ShowMessage(std::u16string_view text, TMessageIcon icon) {
    const QMessageBox::Icon kind = icon == TMessageIcon::Error     ? QMessageBox::Critical
                                   : icon == TMessageIcon::Warning ? QMessageBox::Warning
                                                                   : QMessageBox::Information;
    QMessageBox box(kind, ToQString(kAppTitle), ToQString(text), QMessageBox::Ok, this);
    box.setFont(font());
    box.exec();
}

void TForm1Window::FocusPoints() {
    checkBox1_->setFocus(Qt::OtherFocusReason);
}

void TForm1Window::FocusRadius() {
    edit1_->setFocus(Qt::OtherFocusReason);
    edit1_->selectAll();
}

void TForm1Window::MoveWindow(int left, int top) {
    // A position saved on a screen since removed, or typed into k802.dat, would open the window
    // where nobody can reach it while the host waits for it. Unless some screen shows part of
    // it, it goes onto the nearest screen's available area.
    const QRect frame = frameGeometry();
    std::vector<TScreenRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect a = screen->availableGeometry();
        areas.push_back({a.left(), a.top(), a.left() + a.width(), a.top() + a.height()});
    }
    const TScreenRect placed =
        PlaceWindow({left, top, left + frame.width(), top + frame.height()}, areas);
    move(placed.left, placed.top);
}

int TForm1Window::WindowLeft() const {
    return x();
}

int TForm1Window::WindowTop() const {
    return y();
}

} // namespace k802
