// The Linux window's wiring on Qt's offscreen platform: controls filled from the files, every way
// of confirming and of cancelling, the message, the entry's limit, the keyboard. What the form
// decides is tested through a fake view; here each case ends with the files the run leaves.
#include "../support/ScratchFolder.h"

#include "app/Layout.h"
#include "app/qt/EscapeKey.h"
#include "app/qt/Form1Window.h"
#include "util/MyFunc.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGlyphRun>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Failures show Qt texts as text.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace k802 {
namespace {

const fs::path kFixtures = fs::path(K802_FIXTURES) / "qt";

using test::ReadBytes;

QString Q(const char16_t* text) {
    return QString::fromUtf16(text);
}

std::string Fixture(const char* name) {
    return ReadBytes(kFixtures / name);
}

// A settings file as the tool writes it: the UTF-8 signature, then each line ended by CR LF.
std::string SettingsFile(const std::vector<std::string>& lines) {
    std::string bytes = "\xEF\xBB\xBF";
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

bool WaitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) QTest::qWait(10);
    return done();
}

template <class T>
T& Control(QWidget& window, const char* name) {
    T* control = window.findChild<T*>(name);
    if (!control) {
        ADD_FAILURE() << "no control " << name;
        std::abort();
    }
    return *control;
}

// Records each progress text with whether the window was on screen when it was set, so that a
// test sees the conversion run once, before the window disappears.
class TProbeWindow : public TForm1Window {
public:
    using TForm1Window::TForm1Window;
    struct Status {
        std::u16string text;
        bool visible;
    };
    std::vector<Status> statuses;

    void SetStatusText(const std::u16string& text) override {
        statuses.push_back({text, isVisible()});
        TForm1Window::SetStatusText(text);
    }
};

// Answers the next modal message box from inside its own event loop and keeps what it showed.
class TMessageAnswer {
public:
    TMessageAnswer() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            timer_.stop();
            seen = true;
            text = box->text();
            title = box->windowTitle();
            buttons = box->buttons().size();
            standardOk = box->standardButtons() == QMessageBox::Ok;
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }

    bool seen = false;
    QString text, title;
    qsizetype buttons = 0;
    bool standardOk = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

private:
    QTimer timer_;
};

class QtWindow : public testing::Test {
protected:
    // A tool folder of its own per test, holding copies of the fixture exchange and settings
    // files; the window's executable is "k802" in it, so its settings file is "k802.dat".
    // The tests that try several ways in turn call it again, to start each from the fixtures.
    void SetUp() override {
        for (const fs::directory_entry& e : fs::directory_iterator(dir_.Path()))
            fs::remove_all(e.path());
        fs::copy_file(kFixtures / "JWC_TEMP.TXT", dir_ / "JWC_TEMP.TXT");
        fs::copy_file(kFixtures / "k802.dat", dir_ / "k802.dat");
    }

    void WriteSettings(const std::string& bytes) { test::WriteBytes(dir_ / "k802.dat", bytes); }

    // Shows the window and waits until it has the keyboard.
    std::unique_ptr<TProbeWindow> Open() {
        auto window = std::make_unique<TProbeWindow>((dir_ / "k802").u16string());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }

    std::string CommandFile() const { return ReadBytes(dir_ / "JWC_TEMP.TXT"); }
    std::string Settings() const { return ReadBytes(dir_ / "k802.dat"); }

    void ExpectUntouched() const {
        EXPECT_EQ(CommandFile(), Fixture("JWC_TEMP.TXT"));
        EXPECT_EQ(Settings(), Fixture("k802.dat"));
    }

    // The progress texts, each once, all set while the window was still on screen.
    static void ExpectConvertedOnScreen(const TProbeWindow& w) {
        const std::u16string expected[] = {u"点データ参照中です", u"点マーカデータ参照中です",
                                           u"ファイル生成中です"};
        // The first two statuses belong to the start: the empty text and the counts.
        ASSERT_EQ(w.statuses.size(), 5u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(w.statuses[i + 2].text, expected[i]) << i;
            EXPECT_TRUE(w.statuses[i + 2].visible) << i;
        }
    }

    test::TScratchFolder dir_;
};

// Moves the keyboard focus to a control and presses a key there, as the user would.
void PressOn(QWidget& control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    control.setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), &control) << control.objectName().toStdString();
    QTest::keyClick(&control, key, modifiers);
}

TEST_F(QtWindow, FilledFromTheExchangeAndSettingsFiles) {
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), ToQString(kAppTitle));
    EXPECT_EQ(w->size(), QSize(455, 238));
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->pos(), QPoint(120, 80));

    EXPECT_EQ(Control<QLabel>(*w, "LabelM").text(), Q(u"点数：2 点マーカ数：1"));
    EXPECT_TRUE(Control<QCheckBox>(*w, "CheckBox1").isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*w, "CheckBox2").isChecked());
    EXPECT_EQ(Control<QLineEdit>(*w, "Edit1").text(), QString("2.5"));
    const auto& combo = Control<QComboBox>(*w, "ComboBox1");
    EXPECT_EQ(combo.count(), 51);
    EXPECT_EQ(combo.currentIndex(), 9);
    EXPECT_EQ(combo.currentText(), Q(u"線種9"));
    EXPECT_EQ(combo.itemText(50), QString("SXF-32"));
    const QStringList memo = Control<QPlainTextEdit>(*w, "Memo1").toPlainText().split(u'\n');
    ASSERT_EQ(memo.size(), 19);
    EXPECT_EQ(memo[0], Q(u"◇レイヤグループ"));
    EXPECT_EQ(memo[9], QString());
    EXPECT_EQ(memo[18], Q(u"　場合があります。"));

    // The screenshot kept with the build, for a look at the real window.
    EXPECT_TRUE(w->grab().save(QStringLiteral(K802_SCREENSHOT)));

    w->close();
    ExpectUntouched();
}

TEST_F(QtWindow, WithoutSettingsFileShowsTheDefaults) {
    fs::remove(dir_ / "k802.dat");
    auto w = Open();
    EXPECT_EQ(w->pos(), QPoint(50, 50));
    EXPECT_TRUE(Control<QCheckBox>(*w, "CheckBox1").isChecked());
    EXPECT_TRUE(Control<QCheckBox>(*w, "CheckBox2").isChecked());
    EXPECT_EQ(Control<QLineEdit>(*w, "Edit1").text(), QString("0.2"));
    EXPECT_EQ(Control<QComboBox>(*w, "ComboBox1").currentText(), Q(u"現在線種"));
    w->close();
    EXPECT_EQ(CommandFile(), Fixture("JWC_TEMP.TXT"));
    EXPECT_FALSE(fs::exists(dir_ / "k802.dat"));
}

// A position no screen shows, saved on a screen since removed or typed into the settings file,
// opens the window on the nearest screen; the settings file keeps what it held until an OK.
TEST_F(QtWindow, OffScreenPositionOpensOnTheNearestScreen) {
    const std::string settings = SettingsFile({"-5000", "-5000", "1", "0", "9", "-1", "2.5"});
    WriteSettings(settings);
    auto w = Open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w->frameGeometry().topLeft(), screen.topLeft())
        << screen.width() << "x" << screen.height();
    w->close();
    EXPECT_EQ(Settings(), settings);
}

// The caption a control shows for its row's text; null for the kinds that show none.
QString Caption(const QWidget& control) {
    if (auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(&control)) return group->title();
    return {};
}

// Every row of the shared table is a control as the row describes it. That the rows themselves
// are right is checked against what does not come from them: the window's size, colours and
// fonts below, the tab order and the accelerators in their own tests, and the rule that each
// control lies inside its parent without covering another.
TEST_F(QtWindow, EveryRowOfTheLayoutIsAControlAsItDescribes) {
    auto w = Open();
    for (const TLayoutRow& row : kLayout) {
        SCOPED_TRACE(row.name);
        const QWidget& control = Control<QWidget>(*w, row.name);
        EXPECT_EQ(control.geometry(), QRect(row.x, row.y, row.w, row.h));
        ASSERT_NE(control.parentWidget(), nullptr);
        const TLayoutRow* parent = FindRow(row.parent);
        if (parent)
            EXPECT_EQ(control.parentWidget()->objectName(), QString(parent->name));
        else
            EXPECT_EQ(control.parentWidget(), w.get());
        EXPECT_TRUE(control.isVisible());
        EXPECT_TRUE(control.parentWidget()->rect().contains(control.geometry()));
        for (const TLayoutRow& other : kLayout) {
            if (&other == &row || other.parent != row.parent) continue;
            EXPECT_FALSE(QRect(row.x, row.y, row.w, row.h)
                             .intersects(QRect(other.x, other.y, other.w, other.h)))
                << "covers " << other.name;
        }

        // LabelM shows the status from the start on, not its caption.
        if (row.id != IDC_LABELM) {
            EXPECT_EQ(Caption(control), Q(row.text));
        }
        EXPECT_EQ(control.font().families().value(0), Q(row.font->face));
        EXPECT_EQ(control.font().pixelSize(), row.font->pixels);
        // One title; every other control speaks in the window's font.
        if (row.id != IDC_LABEL1) {
            EXPECT_EQ(control.font(), w->font());
        }
        if (row.fill) {
            const QColor fill(row.fill->red, row.fill->green, row.fill->blue);
            const bool entry = qobject_cast<const QPlainTextEdit*>(&control) ||
                               qobject_cast<const QLineEdit*>(&control);
            EXPECT_EQ(control.palette().color(entry ? QPalette::Base : QPalette::Window), fill);
            EXPECT_TRUE(entry || control.autoFillBackground());
        }
        if (row.flags & kNoInputMethod) {
            EXPECT_FALSE(control.testAttribute(Qt::WA_InputMethodEnabled));
        }
        if (auto* button = qobject_cast<const QPushButton*>(&control)) {
            EXPECT_EQ(button->isDefault(), (row.flags & kDefaultButton) != 0);
        }
        if (auto* edit = qobject_cast<const QLineEdit*>(&control); edit && row.maxLength > 0) {
            EXPECT_EQ(edit->maxLength(), row.maxLength);
        }
        if (auto* label = qobject_cast<const QLabel*>(&control);
            label && row.align == TAlign::Default) {
            EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        }
    }

    // The two panels fill the window between them.
    QRegion panels;
    int area = 0;
    for (const TLayoutRow& row : kLayout) {
        if (row.parent != IDC_NONE) continue;
        panels += QRect(row.x, row.y, row.w, row.h);
        area += row.w * row.h;
    }
    EXPECT_EQ(panels, QRegion(0, 0, 455, 238));
    EXPECT_EQ(area, 455 * 238);

    const auto colour = [](const QWidget& widget, QPalette::ColorRole role) {
        return widget.palette().color(role);
    };
    EXPECT_EQ(colour(*w, QPalette::Window), QColor(192, 220, 192));
    EXPECT_EQ(colour(Control<QWidget>(*w, "Panel1"), QPalette::Window), QColor(192, 220, 192));
    const auto& label1 = Control<QLabel>(*w, "Label1");
    EXPECT_TRUE(label1.autoFillBackground());
    EXPECT_EQ(colour(label1, QPalette::Window), QColor(192, 220, 192));
    EXPECT_EQ(label1.alignment(), Qt::AlignCenter);
    EXPECT_EQ(label1.text(), Q(u"◆点／点マーカを円に変換します◆"));
    EXPECT_EQ(label1.font().families().value(0), Q(u"ＭＳ ゴシック"));
    EXPECT_EQ(label1.font().pixelSize(), 19);
    EXPECT_EQ(w->font().families().value(0), QString("Tahoma"));
    EXPECT_EQ(w->font().pixelSize(), 13);
    EXPECT_TRUE(Control<QLabel>(*w, "LabelM").alignment() & Qt::AlignHCenter);

    const auto& memo = Control<QPlainTextEdit>(*w, "Memo1");
    EXPECT_EQ(colour(memo, QPalette::Base), QColor(187, 235, 244));
    EXPECT_TRUE(memo.isReadOnly());
    EXPECT_EQ(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    EXPECT_FALSE(Control<QComboBox>(*w, "ComboBox1").isEditable());
    EXPECT_EQ(Control<QLineEdit>(*w, "Edit1").maxLength(), 16);
    // The radius and the line type are typed in ASCII: no input method comes up for them.
    EXPECT_FALSE(Control<QComboBox>(*w, "ComboBox1").testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(Control<QLineEdit>(*w, "Edit1").testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(Control<QPushButton>(*w, "Button1").isDefault());
    EXPECT_EQ(Control<QPushButton>(*w, "Button1").text(), Q(u"ＯＫ (&Y)"));
    EXPECT_EQ(Control<QPushButton>(*w, "Button2").text(), Q(u"キャンセル (&N)"));
    EXPECT_EQ(Control<QGroupBox>(*w, "GroupBox1").title(), Q(u"対象図形(&E)"));
    EXPECT_EQ(Control<QGroupBox>(*w, "GroupBox2").title(), Q(u"作図タイプ(&S)"));
    w->close();
}

// Neither Windows font is on a usual Linux desktop and Tahoma has no Japanese: every Japanese
// character must still find a real glyph (index 0 is the empty box) through the fallback.
TEST_F(QtWindow, JapaneseTextFindsGlyphs) {
    auto w = Open();
    const QString texts[] = {
        Q(u"◆点／点マーカを円に変換します◆"),   Q(u"対象図形作図タイプ線種半径：図寸mm"),
        Q(u"　Jw_cadのインストール・「-1」"),   Q(u"ＯＫ キャンセル 点数：12 点マーカ数：3"),
        Q(u"現在線種ランダム線倍長線種SXF-32"), ToQString(kNothingChosen)};
    const QFont fonts[] = {w->font(), Control<QLabel>(*w, "Label1").font()};
    for (const QFont& font : fonts) {
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            qsizetype glyphs = 0, boxes = 0;
            QStringList families;
            for (const QGlyphRun& run : layout.glyphRuns()) {
                const QList<quint32> indexes = run.glyphIndexes();
                glyphs += indexes.size();
                boxes += indexes.count(0u);
                families << run.rawFont().familyName();
            }
            EXPECT_EQ(boxes, 0) << families.join(", ").toStdString();
            EXPECT_EQ(glyphs, text.size());
        }
    }
    w->close();
}

TEST_F(QtWindow, EveryWayOfConfirmingConvertsAndSaves) {
    struct Row {
        const char* how;
        std::function<void(QWidget&)> act;
    };
    const Row rows[] = {
        {"click OK",
         [](QWidget& w) {
             QTest::mouseClick(&Control<QPushButton>(w, "Button1"), Qt::LeftButton);
         }},
        {"Enter on CheckBox1",
         [](QWidget& w) { PressOn(Control<QCheckBox>(w, "CheckBox1"), Qt::Key_Return); }},
        {"Enter on CheckBox2",
         [](QWidget& w) { PressOn(Control<QCheckBox>(w, "CheckBox2"), Qt::Key_Return); }},
        {"Enter on the closed list",
         [](QWidget& w) { PressOn(Control<QComboBox>(w, "ComboBox1"), Qt::Key_Return); }},
        {"Enter on the radius",
         [](QWidget& w) { PressOn(Control<QLineEdit>(w, "Edit1"), Qt::Key_Return); }},
        {"keypad Enter on the radius",
         [](QWidget& w) {
             PressOn(Control<QLineEdit>(w, "Edit1"), Qt::Key_Enter, Qt::KeypadModifier);
         }},
        {"Enter on the memo",
         [](QWidget& w) { PressOn(Control<QPlainTextEdit>(w, "Memo1"), Qt::Key_Return); }},
        {"Alt+Y",
         [](QWidget& w) {
             PressOn(Control<QCheckBox>(w, "CheckBox1"), Qt::Key_Y, Qt::AltModifier);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        SetUp(); // a fresh tool folder for each way
        auto w = Open();
        row.act(*w);
        ASSERT_TRUE(WaitUntil([&] { return !w->isVisible(); }));
        EXPECT_EQ(w->result(), QDialog::Accepted);
        ExpectConvertedOnScreen(*w);
        EXPECT_EQ(CommandFile(), Fixture("points-converted.txt"));
        EXPECT_EQ(Settings(), SettingsFile({"120", "80", "1", "0", "9", "-1", "2.5"}));
    }
}

TEST_F(QtWindow, OkTakesWhatTheControlsShowAndWhereTheWindowStands) {
    auto w = Open();
    QTest::mouseClick(&Control<QCheckBox>(*w, "CheckBox2"), Qt::LeftButton);
    PressOn(Control<QComboBox>(*w, "ComboBox1"), Qt::Key_Down); // 10, "ランダム線1": code 11
    auto& edit = Control<QLineEdit>(*w, "Edit1");
    edit.selectAll();
    QTest::keyClicks(&edit, "3");
    w->move(200, 150);
    QTest::mouseClick(&Control<QPushButton>(*w, "Button1"), Qt::LeftButton);

    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(CommandFile(), Fixture("both-converted.txt"));
    EXPECT_EQ(Settings(), SettingsFile({"200", "150", "1", "1", "10", "-1", "3"}));
}

TEST_F(QtWindow, EveryOtherWayOfClosingCancels) {
    struct Row {
        const char* how;
        std::function<void(QWidget&)> act;
    };
    const Row rows[] = {
        {"click Cancel",
         [](QWidget& w) {
             QTest::mouseClick(&Control<QPushButton>(w, "Button2"), Qt::LeftButton);
         }},
        {"Escape on CheckBox1",
         [](QWidget& w) { PressOn(Control<QCheckBox>(w, "CheckBox1"), Qt::Key_Escape); }},
        {"Escape on the closed list",
         [](QWidget& w) { PressOn(Control<QComboBox>(w, "ComboBox1"), Qt::Key_Escape); }},
        {"Escape on the radius",
         [](QWidget& w) { PressOn(Control<QLineEdit>(w, "Edit1"), Qt::Key_Escape); }},
        {"Enter on Cancel",
         [](QWidget& w) { PressOn(Control<QPushButton>(w, "Button2"), Qt::Key_Return); }},
        {"Alt+N",
         [](QWidget& w) {
             PressOn(Control<QCheckBox>(w, "CheckBox1"), Qt::Key_N, Qt::AltModifier);
         }},
        {"the title bar's close", [](QWidget& w) { w.close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        SetUp();
        auto w = Open();
        // Choices changed and the window moved: a cancelled run remembers none of it.
        QTest::mouseClick(&Control<QCheckBox>(*w, "CheckBox2"), Qt::LeftButton);
        Control<QLineEdit>(*w, "Edit1").setText("7");
        w->move(300, 10);
        row.act(*w);
        ASSERT_TRUE(WaitUntil([&] { return !w->isVisible(); }));
        EXPECT_EQ(w->result(), QDialog::Rejected);
        EXPECT_EQ(w->Form().JG, nullptr);  // the close sequence ran
        EXPECT_EQ(w->statuses.size(), 2u); // and converted nothing
        ExpectUntouched();
    }
}

TEST_F(QtWindow, NothingChosenWarnsThenFocusesPointsAndStaysOpen) {
    auto w = Open();
    auto& points = Control<QCheckBox>(*w, "CheckBox1");
    QTest::mouseClick(&points, Qt::LeftButton);
    ASSERT_FALSE(points.isChecked());
    auto& ok = Control<QPushButton>(*w, "Button1");
    ok.setFocus(); // the focus has to come back from elsewhere

    TMessageAnswer answer;
    QTest::mouseClick(&ok, Qt::LeftButton);
    EXPECT_TRUE(answer.seen);
    EXPECT_EQ(answer.text, ToQString(kNothingChosen));
    EXPECT_EQ(answer.title, ToQString(kAppTitle));
    EXPECT_EQ(answer.buttons, 1);
    EXPECT_TRUE(answer.standardOk);
    EXPECT_EQ(answer.icon, QMessageBox::Warning);

    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->focusWidget(), &points);
    ExpectUntouched();

    // Choosing the markers and confirming again goes ahead.
    QTest::mouseClick(&Control<QCheckBox>(*w, "CheckBox2"), Qt::LeftButton);
    QTest::mouseClick(&ok, Qt::LeftButton);
    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(CommandFile(), Fixture("markers-converted.txt"));
    EXPECT_EQ(Settings(), SettingsFile({"120", "80", "0", "1", "9", "-1", "2.5"}));
}

// Another run holds the folder: the window says so and closes without a word more, and both files
// are left as they were.
TEST_F(QtWindow, StartThatCannotUseTheFileSaysWhyAndCloses) {
    TFolderLock other;
    ASSERT_EQ(other.Take((dir_ / "").u16string()), TFolderLock::TResult::Held);
    TMessageAnswer answer;
    TProbeWindow w((dir_ / "k802").u16string());
    w.show();
    EXPECT_TRUE(WaitUntil([&] { return answer.seen && !w.isVisible(); }));
    EXPECT_EQ(answer.text, ToQString(RunResultMessage(TRunResult::Busy)));
    EXPECT_EQ(answer.icon, QMessageBox::Critical);
    EXPECT_EQ(w.Form().Result, TRunResult::Busy);
    ExpectUntouched();
}

// Started without a hand-over, as by hand: the message, and no window at all.
TEST_F(QtWindow, StartWithoutAHandOverShowsNoWindow) {
    fs::remove(dir_ / "JWC_TEMP.TXT");
    TMessageAnswer answer;
    TProbeWindow w((dir_ / "k802").u16string());
    EXPECT_FALSE(w.Start());
    EXPECT_TRUE(answer.seen);
    EXPECT_EQ(answer.text, ToQString(RunResultMessage(TRunResult::Missing)));
    EXPECT_EQ(answer.icon, QMessageBox::Warning);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(fs::exists(dir_ / "JWC_TEMP.TXT"));
    EXPECT_EQ(Settings(), Fixture("k802.dat"));
}

// A radius that is no number: the warning, then the entry again with its text selected, and
// nothing converted or saved until the user types a number.
TEST_F(QtWindow, RadiusThatIsNoNumberWarnsAndSelectsTheEntry) {
    auto w = Open();
    auto& edit = Control<QLineEdit>(*w, "Edit1");
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "2.5mm");
    TMessageAnswer answer;
    QTest::mouseClick(&Control<QPushButton>(*w, "Button1"), Qt::LeftButton);
    EXPECT_TRUE(answer.seen);
    EXPECT_EQ(answer.text, ToQString(kBadRadius));
    EXPECT_EQ(answer.icon, QMessageBox::Warning);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->focusWidget(), &edit);
    EXPECT_EQ(edit.selectedText(), QString("2.5mm"));
    ExpectUntouched();

    edit.insert(Q(u"\uFF13")); // a full-width 3, as an input method commits it
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(Settings(), SettingsFile({"120", "80", "1", "0", "9", "-1", "3"}));
}

TEST_F(QtWindow, RadiusEntryRefusesASeventeenthCharacter) {
    auto w = Open();
    auto& edit = Control<QLineEdit>(*w, "Edit1");
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "12345678901234567");
    EXPECT_EQ(edit.text(), QString("1234567890123456"));
    QTest::keyClick(&edit, Qt::Key_Return);
    ASSERT_FALSE(w->isVisible());
    // The sixteen digits are far above the largest radius.
    EXPECT_EQ(Settings(), SettingsFile({"120", "80", "1", "0", "9", "-1", "100000000"}));
}

TEST_F(QtWindow, LongerStoredRadiusIsShownAndKeptWhole) {
    // 17 characters as FloatToText writes them: the limit is for typing, not for the stored value.
    WriteSettings("120\r\n80\r\n1\r\n0\r\n9\r\n-1\r\n0.000123456789012\r\n");
    auto w = Open();
    EXPECT_EQ(Control<QLineEdit>(*w, "Edit1").text(), QString("0.000123456789012"));
    QTest::mouseClick(&Control<QPushButton>(*w, "Button1"), Qt::LeftButton);
    ASSERT_FALSE(w->isVisible());
    EXPECT_EQ(Settings(), SettingsFile({"120", "80", "1", "0", "9", "-1", "0.000123456789012"}));
}

TEST_F(QtWindow, TabVisitsTheControlsInOrderFromPoints) {
    auto w = Open();
    const char* order[] = {"ComboBox1", "Edit1", "Button1", "Button2", "CheckBox1"};
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString("CheckBox1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString("CheckBox2"));
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString(name));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString("Button2"));
    w->close();
    ExpectUntouched();
}

TEST_F(QtWindow, GroupAcceleratorsFocusTheGroupsFirstControl) {
    struct Row {
        const char* from;
        Qt::Key key;
        const char* to;
    };
    const Row rows[] = {
        {"CheckBox2", Qt::Key_E, "CheckBox1"}, // not the box of the group that had the focus last
        {"Button2", Qt::Key_E, "CheckBox1"},
        {"Edit1", Qt::Key_S, "ComboBox1"},
        {"CheckBox1", Qt::Key_S, "ComboBox1"},
    };
    auto w = Open();
    for (const Row& row : rows) {
        PressOn(Control<QWidget>(*w, row.from), row.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString(row.to)) << row.from;
    }
    EXPECT_TRUE(w->isVisible());
    w->close();
    ExpectUntouched();
}

// Off X11 there is no keyboard state to read: the key never counts as held, so a run cannot be
// stopped by accident.
TEST(QtEscapeKey, NotHeldWithoutAnXServer) {
    TEscapeKeySource source;
    EXPECT_FALSE(source.FromX11());
    EXPECT_FALSE(EscapePressed());
}

} // namespace
} // namespace k802
