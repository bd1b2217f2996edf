// The spin box of the size and height range: an integer edit with up and down buttons.
//
// The size handlers rely on exact behaviours of this control:
// - Value() parses the text as a decimal integer; any other text reads as MinValue.
//   Reading never clamps.
// - SetValue() clamps (below MinValue to MinValue, else above MaxValue to MaxValue; no
//   clamping when the two bounds are equal), replaces the text, and runs OnChange before
//   it returns if, and only if, the shown text changed. Typing that changes the text
//   runs OnChange as well.
// - The buttons and the Up and Down keys write Value() +/- 1 through SetValue(); a held
//   button repeats.
// - Losing the focus to another control re-writes a value outside the bounds.
// - With the editor disabled, printable characters and Backspace are refused with a
//   beep, and nothing else edits the text either: no menu entry, key binding (Ctrl+U,
//   Ctrl+K, ...), paste or drop. With it enabled, digits, '+', '-', the decimal
//   separator and control characters are accepted; other characters, Enter among them,
//   are refused with a beep.
// - A disabled control takes no input but is still written by the program.
// - SetMinValue()/SetMaxValue() never touch the value.
// - No write leaves a value above Ceiling(), equal bounds or not.
#pragma once
#include <QWidget>
#include <climits>
#include <functional>

class QLineEdit;
class QToolButton;

class SpinEdit : public QWidget {
 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  int Value() const;
  void SetValue(int value);
  void StepBy(int delta);

  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  // The highest value any write may leave, whatever the bounds (equal bounds included).
  int Ceiling() const { return ceiling_; }
  void SetCeiling(int value) { ceiling_ = value; }

  // Whether the user may type into the box.
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool enabled);

  // The most characters the user can type (0: no limit). Program writes are not cut.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length) { maxLength_ = length; }

  QString Text() const;
  // Replaces the shown text as the program's own write (runs OnChange when it changes).
  void SetText(const QString& text);

  QLineEdit* Editor() const { return editor_; }
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

  // Beeps given for refused input since the control was made.
  int BeepCount() const { return beeps_; }

  // Runs whenever the shown text changes.
  std::function<void()> OnChange;
  // Runs for every key pressed in the box, before the box acts on it; a handler that
  // sets the key to 0 swallows it.
  std::function<void(int& key, Qt::KeyboardModifiers)> OnKeyDown;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class SpinEditor;
  int Clamped(long long value) const;
  void Beep();
  void RewriteIfOutOfBounds();

  QLineEdit* editor_;
  QToolButton* up_;
  QToolButton* down_;
  int minValue_ = 0;
  int maxValue_ = 0;
  int maxLength_ = 0;
  int ceiling_ = INT_MAX;
  bool editorEnabled_ = true;
  int beeps_ = 0;
};
