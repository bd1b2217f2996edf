/*
 * Checks a numeric spin box through the ways its text can change: writes by the program, steps by
 * button or arrow key, typing and pasting, and the correction made when focus leaves. The text is
 * what the box holds, and the number is parsed from it on each read, so many tests compare text
 * rather than value. Most share a fixture whose change handler counts its runs. Setting the text
 * runs that handler too, so tests that count runs after preparing a text reset the counter first
 * or include that run in the total.
 */
#include "app/SpinEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "KeyInput.h"

namespace {

// A spin box with the bounds of the minimum point size, counting its change handler
// and remembering the text the handler saw.
class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spin = std::make_unique<SpinEdit>();
    spin->SetMinValue(8);
    spin->SetMaxValue(72);
    spin->SetValue(9);
    // Installed after the first write, so the counter starts at 0 with "9" showing.
    spin->OnChange = [this] {
      ++changes;
      seenTexts << spin->Text();
    };
  }

  QLineEdit* Editor() const { return spin->Editor(); }

  std::unique_ptr<SpinEdit> spin;
  int changes = 0;
  QStringList seenTexts;
};

// Text that is not a whole int falls back to the minimum of 8, and so does 2147483648, one more
// than an int holds. Parsed numbers are not clamped: "-5" reads as -5 although it lies below the
// minimum.
TEST_F(SpinEditTest, ValueParsesDecimalTextAndReadsOtherTextAsTheLowerBound) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"9", 9},          {"100", 100},
      {"-5", -5},        {"+7", 7},
      {"007", 7},        {"", 8},
      {"-", 8},          {"+", 8},
      {".", 8},          {"1.5", 8},
      {"abc", 8},        {"1 2", 8},
      {"--1", 8},        {"2147483647", 2147483647},
      {"2147483648", 8}, {"-2147483648", -2147483647 - 1},
  };
  for (const auto& c : cases) {
    spin->SetText(QString::fromUtf8(c.text));
    EXPECT_EQ(spin->Value(), c.value) << "text \"" << c.text << "\"";
    EXPECT_EQ(spin->Text(), QString::fromUtf8(c.text)) << "reading never rewrites the text";
  }
}

// With bounds 20..10, writing 15 falls below the minimum and gives 20, which is not then cut to
// the maximum. Writing 25 passes the minimum but exceeds the maximum, so it gives 10.
TEST_F(SpinEditTest, SetValueClampsLowerBoundFirstAndNotAtAllWhenTheBoundsAreEqual) {
  const struct {
    int min, max, written;
    const char* shown;
  } cases[] = {
      {8, 72, 5, "8"},    {8, 72, 80, "72"},  {8, 72, 30, "30"},
      {8, 72, -1, "8"},   {12, 12, 5, "5"},   {12, 12, 99, "99"},  // equal bounds: no clamping
      {20, 10, 15, "20"}, {20, 10, 25, "10"},                      // crossed bounds: the lower one wins first
  };
  for (const auto& c : cases) {
    spin->SetMinValue(c.min);
    spin->SetMaxValue(c.max);
    spin->SetValue(c.written);
    EXPECT_EQ(spin->Text(), QString::fromUtf8(c.shown))
        << "bounds " << c.min << ".." << c.max << ", wrote " << c.written;
  }
}

TEST_F(SpinEditTest, ChangeHandlerRunsBeforeTheWriteReturnsOnlyWhenTheTextChanges) {
  spin->SetValue(9);
  EXPECT_EQ(changes, 0) << "same text, no handler";

  spin->SetValue(80);
  ASSERT_EQ(changes, 1);
  EXPECT_EQ(seenTexts.last(), "72") << "the handler sees the clamped text";

  spin->SetValue(72);
  spin->SetValue(100);
  EXPECT_EQ(changes, 1) << "a write clamped to the shown value changes nothing";

  // This write runs the handler once and the next one runs it again, taking the count from 1 to 3.
  // Both texts read as 72, so the comparison that decides is between texts, not values.
  spin->SetText("072");
  spin->SetValue(72);
  EXPECT_EQ(changes, 3) << "same value, different text: the handler runs";
  EXPECT_EQ(seenTexts.last(), "72");
}

TEST_F(SpinEditTest, ChangeHandlerCanWriteTheBoxAgainWhileItRuns) {
  // A handler that corrects the box re-enters itself for the new text, then goes on.
  QStringList order;
  spin->OnChange = [&] {
    order << "enter " + spin->Text();
    // The nested run sees "8" and writes nothing, which ends the recursion. The outer run then
    // resumes and also sees "8", hence two "leave 8" entries.
    if (spin->Text() == "72") spin->SetValue(8);
    order << "leave " + spin->Text();
  };
  spin->SetValue(90);
  EXPECT_EQ(order, QStringList({"enter 72", "enter 8", "leave 8", "leave 8"}));
}

// A step reads the value, adds or subtracts one and writes the result back clamped. "+" reads as
// the minimum 8, so up gives 9; "80" steps down to 79, which is clamped to 72. At a bound the
// clamped result equals the shown text, so the handler stays quiet.
TEST_F(SpinEditTest, ButtonsAndArrowKeysStepByOneThroughTheClampedWrite) {
  enum Action { UpButton, DownButton, UpKey, DownKey };
  const struct {
    const char* start;
    Action action;
    const char* shown;
    int handlerRuns;
  } cases[] = {
      {"9", UpButton, "10", 1},  {"9", DownButton, "8", 1}, {"8", DownButton, "8", 0},
      {"72", UpButton, "72", 0}, {"9", UpKey, "10", 1},     {"9", DownKey, "8", 1},
      {"8", DownKey, "8", 0},    {"+", UpButton, "9", 1},   {"80", DownKey, "72", 1},
  };
  for (const auto& c : cases) {
    spin->SetText(QString::fromUtf8(c.start));
    // Preparing the start text may have run the handler; only runs caused by the step should
    // count.
    changes = 0;
    switch (c.action) {
      case UpButton: spin->UpButton()->click(); break;
      case DownButton: spin->DownButton()->click(); break;
      case UpKey: PressKey(Editor(), Qt::Key_Up); break;
      case DownKey: PressKey(Editor(), Qt::Key_Down); break;
    }
    EXPECT_EQ(spin->Text(), QString::fromUtf8(c.shown)) << "from " << c.start << ", action " << c.action;
    EXPECT_EQ(changes, c.handlerRuns) << "from " << c.start << ", action " << c.action;
  }
  EXPECT_TRUE(spin->UpButton()->autoRepeat());
  EXPECT_TRUE(spin->DownButton()->autoRepeat());
}

TEST_F(SpinEditTest, KeyDownHandlerSeesEveryKeyFirstAndCanSwallowIt) {
  QList<int> seen;
  // The key arrives by reference, and setting it to 0 stops both the editor's own action and the
  // arrow step. Down is passed on, so "12" becomes "11".
  spin->OnKeyDown = [&](int& key, Qt::KeyboardModifiers) {
    seen << key;
    if (key == Qt::Key_Delete || key == Qt::Key_Up) key = 0;
  };
  spin->SetText("12");
  Editor()->setCursorPosition(0);
  PressKey(Editor(), Qt::Key_Delete);
  PressKey(Editor(), Qt::Key_Up);
  EXPECT_EQ(spin->Text(), "12");
  PressKey(Editor(), Qt::Key_Down);
  EXPECT_EQ(spin->Text(), "11");
  EXPECT_EQ(seen, QList<int>({Qt::Key_Delete, Qt::Key_Up, Qt::Key_Down}));

  spin->OnKeyDown = nullptr;
  Editor()->setCursorPosition(0);
  PressKey(Editor(), Qt::Key_Delete);
  EXPECT_EQ(spin->Text(), "1") << "unswallowed, Delete edits even a box without typing";
}

TEST_F(SpinEditTest, WithTheEditorDisabledTypingBeepsAndCutAndPasteDoNothing) {
  spin->SetEditorEnabled(false);
  // Replaces "9", which accounts for the single handler run expected at the end.
  spin->SetText("12");
  Editor()->setCursorPosition(2);
  QApplication::clipboard()->setText("34");

  const struct {
    int key;
    const char* text;
  } refused[] = {{Qt::Key_5, "5"},          {Qt::Key_A, "a"},       {Qt::Key_Minus, "-"},
                 {Qt::Key_Backspace, "\b"}, {Qt::Key_Return, "\r"}, {Qt::Key_Space, " "}};
  for (const auto& key : refused) {
    // The count is taken anew for each key, so every refused key must beep exactly once.
    const int beeps = spin->BeepCount();
    PressKey(Editor(), key.key, QString::fromUtf8(key.text));
    EXPECT_EQ(spin->Text(), "12") << "key " << key.key;
    EXPECT_EQ(spin->BeepCount(), beeps + 1) << "key " << key.key;
  }

  const int beeps = spin->BeepCount();
  // Gives cut something to remove and paste something to replace, so unchanged text means that
  // both were refused.
  Editor()->selectAll();
  PressKey(Editor(), Qt::Key_V, "\x16", Qt::ControlModifier);
  PressKey(Editor(), Qt::Key_X, "\x18", Qt::ControlModifier);
  EXPECT_EQ(spin->Text(), "12");
  EXPECT_EQ(spin->BeepCount(), beeps) << "cut and paste are silent";
  EXPECT_EQ(changes, 1) << "only the program's own write ran the handler";
}

TEST_F(SpinEditTest, WithTheEditorEnabledOnlyNumberCharactersAndControlKeysAreTaken) {
  spin->SetMinValue(11);
  spin->SetMaxValue(96);
  spin->SetText("");
  // Characters are checked one by one, not as a number: "+1-2.3" is accepted although it does not
  // parse as one.
  TypeText(Editor(), "+1-2.3");
  EXPECT_EQ(spin->Text(), "+1-2.3");
  EXPECT_EQ(spin->BeepCount(), 0);

  PressKey(Editor(), Qt::Key_Backspace, "\b");
  EXPECT_EQ(spin->Text(), "+1-2.");

  for (const auto& [key, text] : {std::pair{Qt::Key_A, "a"},
                                  {Qt::Key_Space, " "},
                                  {Qt::Key_Return, "\r"},
                                  {Qt::Key_Enter, "\r"},
                                  {Qt::Key_Comma, ","}}) {
    PressKey(Editor(), key, QString::fromUtf8(text));
  }
  EXPECT_EQ(spin->Text(), "+1-2.");
  // One beep for each of the five refused keys, Return and Enter included; the Backspace before
  // them added none.
  EXPECT_EQ(spin->BeepCount(), 5);

  spin->SetText("");
  QApplication::clipboard()->setText("45\nrest");
  PressKey(Editor(), Qt::Key_V, "\x16", Qt::ControlModifier);
  EXPECT_EQ(spin->Text(), "45") << "paste takes the first line";
  EXPECT_EQ(spin->Value(), 45);
}

TEST_F(SpinEditTest, MaxLengthLimitsTypingAndPastingButNotTheProgram) {
  spin->SetMinValue(0);
  spin->SetMaxValue(1000);
  spin->SetMaxLength(2);
  spin->SetText("");
  // The third digit exceeds the limit of 2 and is refused with a beep.
  TypeText(Editor(), "123");
  EXPECT_EQ(spin->Text(), "12");
  EXPECT_EQ(spin->BeepCount(), 1);

  Editor()->setCursorPosition(2);
  PressKey(Editor(), Qt::Key_Backspace, "\b");
  QApplication::clipboard()->setText("789");
  // Backspace left "1", so there is room for one more character and only the 7 of "789" is taken.
  PressKey(Editor(), Qt::Key_V, "\x16", Qt::ControlModifier);
  EXPECT_EQ(spin->Text(), "17");

  spin->SetValue(999);
  EXPECT_EQ(spin->Text(), "999");
}

TEST(SpinEditFocusTest, LeavingTheBoxRewritesAValueOutsideTheBounds) {
  // Focus has to move to another widget, so this test builds its own window instead of using the
  // fixture. The layout makes both widgets children of the window, which deletes them.
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* spin = new SpinEdit;
  spin->SetMinValue(11);
  spin->SetMaxValue(96);
  int changes = 0;
  spin->OnChange = [&] { ++changes; };
  auto* other = new QLineEdit;
  layout->addWidget(spin);
  layout->addWidget(other);
  window.show();
  // A widget has keyboard focus only while its window is active, and the focus assertion below
  // depends on that.
  QApplication::setActiveWindow(&window);

  const struct {
    const char* typed;
    const char* afterLeaving;
    int handlerRuns;
  } cases[] = {{"150", "96", 1}, {"5", "11", 1}, {"50", "50", 0}, {"+", "+", 0}, {"", "", 0}};
  for (const auto& c : cases) {
    spin->SetText(QString::fromUtf8(c.typed));
    spin->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(spin->Editor()->hasFocus());
    // Counts only what leaving the box causes, not the SetText above.
    changes = 0;
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(spin->Text(), QString::fromUtf8(c.afterLeaving)) << "typed " << c.typed;
    EXPECT_EQ(changes, c.handlerRuns) << "typed " << c.typed;
  }
}

TEST_F(SpinEditTest, ADisabledBoxTakesNoInputButIsStillWrittenByTheProgram) {
  spin->setEnabled(false);
  PressKey(Editor(), Qt::Key_Up);
  // In Qt, click() on a disabled button does nothing, so no step reaches the text.
  spin->UpButton()->click();
  EXPECT_EQ(spin->Text(), "9");
  EXPECT_EQ(changes, 0);

  spin->SetValue(20);
  EXPECT_EQ(spin->Text(), "20");
  EXPECT_EQ(changes, 1);
}

TEST_F(SpinEditTest, MovingTheBoundsNeverTouchesTheValue) {
  spin->SetValue(30);
  changes = 0;
  // The bounds end up crossed at 40..20, with 30 below the one and above the other. Neither the
  // text nor the value read from it moves, and the handler does not run.
  spin->SetMinValue(40);
  spin->SetMaxValue(20);
  EXPECT_EQ(spin->Text(), "30");
  EXPECT_EQ(spin->Value(), 30);
  EXPECT_EQ(changes, 0);
}

}  // namespace
