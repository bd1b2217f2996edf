// A spin box whose typing is disabled changes only through its buttons, its arrow keys
// and the program; and no spin box steps past its ceiling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <memory>

#include "KeyInput.h"
#include "app/SpinEdit.h"

namespace {

// Each test starts from a box showing "12" within 8..72 with typing off, and a test that needs an
// editable box turns typing back on itself.
class SpinEditLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spin = std::make_unique<SpinEdit>();
    spin->SetMinValue(8);
    spin->SetMaxValue(72);
    spin->SetValue(12);
    spin->SetEditorEnabled(false);
  }
  // A popup menu is a top-level window of its own and does not go away with the test's local
  // variables. One left open would be found by the next OpenContextMenu, which returns the first
  // visible menu it meets.
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMenu*>(w)) w->close();
  }

  // Opens the editor's right-click menu and gives it back.
  QMenu* OpenContextMenu(QLineEdit* editor) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), editor->mapToGlobal(QPoint(2, 2)));
    // sendEvent delivers the event before it returns, so the menu must already be showing when the
    // search below starts.
    QApplication::sendEvent(editor, &event);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) return menu;
    return nullptr;
  }

  std::unique_ptr<SpinEdit> spin;
};

TEST_F(SpinEditLockTest, NoEntryOfTheRightClickMenuChangesTheText) {
  QApplication::clipboard()->setText("gulim");
  // With the whole text selected, an entry that cuts, deletes or pastes would have something to
  // remove or replace.
  spin->Editor()->selectAll();
  QMenu* menu = OpenContextMenu(spin->Editor());
  ASSERT_NE(menu, nullptr);
  int triggered = 0;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isEnabled()) continue;
    action->trigger();
    ++triggered;
    EXPECT_EQ(spin->Text(), "12") << "menu entry " << action->text().toStdString();
    // An entry may have dropped the selection, so it is restored for the next one.
    spin->Editor()->selectAll();
  }
  // Without this count the test would pass on a menu whose entries are all disabled.
  EXPECT_GT(triggered, 0) << "copy and select-all stay available";
}

TEST_F(SpinEditLockTest, PasteFromTheMenuOfAnEditableBoxTakesTheFirstLineOnly) {
  spin->SetEditorEnabled(true);
  spin->SetMaxLength(2);
  spin->SetText("");
  // The line break cuts this to "456", and the length limit of 2 then leaves "45".
  QApplication::clipboard()->setText("456\nrest");
  QMenu* menu = OpenContextMenu(spin->Editor());
  ASSERT_NE(menu, nullptr);
  bool pasted = false;
  for (QAction* action : menu->actions()) {
    // The entry's text may carry its shortcut after a tab, so only the part before the tab is
    // compared.
    if (action->text().section(u'\t', 0, 0) != QLineEdit::tr("&Paste")) continue;
    action->trigger();
    pasted = true;
  }
  EXPECT_TRUE(pasted);
  EXPECT_EQ(spin->Text(), "45");
}

TEST_F(SpinEditLockTest, EditingKeyBindingsLeaveTheTextAlone) {
  const struct {
    int key;
    const char* text;
  } bindings[] = {{Qt::Key_U, "\x15"},  {Qt::Key_K, "\x0b"}, {Qt::Key_W, "\x17"},
                  {Qt::Key_H, "\x08"},  {Qt::Key_D, "\x04"}, {Qt::Key_Backspace, ""},
                  {Qt::Key_Delete, ""}, {Qt::Key_Z, "\x1a"}, {Qt::Key_Insert, ""}};
  QApplication::clipboard()->setText("99");
  for (const auto& b : bindings) {
    // The start, middle and end of "12" give both backward and forward deletion something to
    // remove.
    for (int cursor : {0, 1, 2}) {
      spin->Editor()->setCursorPosition(cursor);
      PressKey(spin->Editor(), b.key, QString::fromLatin1(b.text), Qt::ControlModifier);
      PressKey(spin->Editor(), b.key, QString::fromLatin1(b.text), Qt::ShiftModifier);
      EXPECT_EQ(spin->Text(), "12") << "key " << b.key << " at " << cursor;
    }
  }
  PressKey(spin->Editor(), Qt::Key_Up);
  EXPECT_EQ(spin->Text(), "13") << "the arrow keys still step";
  spin->UpButton()->click();
  EXPECT_EQ(spin->Text(), "14") << "and so do the buttons";
}

TEST_F(SpinEditLockTest, DroppedTextIsRefused) {
  QMimeData data;
  data.setText("gulim");
  QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(spin->Editor(), &enter);
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(spin->Editor(), &drop);
  EXPECT_EQ(spin->Text(), "12");
}

// With the minimum size at its top the maximum's bounds meet (72..72), which the box
// reads as "no limit": the ceiling holds all the same.
TEST_F(SpinEditLockTest, EqualBoundsNeverLetAValuePassTheCeiling) {
  spin->SetCeiling(72);
  // The maximum is still 72 from SetUp, so the bounds are now equal and clamp nothing. Only the
  // ceiling can stop the steps below and turn the write of 80 into 72.
  spin->SetMinValue(72);
  spin->SetValue(72);
  spin->UpButton()->click();
  PressKey(spin->Editor(), Qt::Key_Up);
  EXPECT_EQ(spin->Text(), "72");
  spin->SetValue(80);
  EXPECT_EQ(spin->Text(), "72");
  spin->SetMinValue(30);
  spin->SetMaxValue(30);
  spin->SetValue(5);
  EXPECT_EQ(spin->Text(), "5") << "below the ceiling, equal bounds still clamp nothing";
}

}  // namespace
