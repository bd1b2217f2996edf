#include "app/SpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <algorithm>
#include <climits>
#include <optional>

namespace {

constexpr int kButtonWidth = 15;

// Optional sign, then decimal digits, in 32 bits; nothing for any other text.
std::optional<int> ParseDecimal(const QString& text) {
  int i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    magnitude = magnitude * 10 + (c - u'0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  const long long value = negative ? -magnitude : magnitude;
  if (value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

QString FirstLine(const QString& text) {
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  return end < 0 ? text : text.left(end);
}

}  // namespace

// The text part of the spin box: filters what the user may type, paste and cut.
class SpinEditor : public QLineEdit {
 public:
  explicit SpinEditor(SpinEdit* owner) : QLineEdit(owner), owner_(owner) {
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  bool Accepts(QChar c) const;
  bool HasRoomFor(qsizetype count) const;
  // Checks typed characters; beeps and answers false for a refused one.
  bool MayType(const QString& chars);
  void PasteFrom(QClipboard::Mode mode);

  SpinEdit* owner_;
};

bool SpinEditor::Accepts(QChar c) const {
  const char16_t u = c.unicode();
  const QString separator = QLocale().decimalPoint();
  bool valid = (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' ||
               (!separator.isEmpty() && c == separator.front()) || (u < 0x20 && u != u'\r');
  const bool editsText = u >= 0x20 || u == 0x08;
  if (!owner_->EditorEnabled() && editsText) valid = false;
  return valid;
}

bool SpinEditor::HasRoomFor(qsizetype count) const {
  const int limit = owner_->MaxLength();
  return limit <= 0 || text().size() - selectedText().size() + count <= limit;
}

bool SpinEditor::MayType(const QString& chars) {
  for (QChar c : chars) {
    if (!Accepts(c)) {
      owner_->Beep();
      return false;
    }
  }
  if (!chars.isEmpty() && chars.front().unicode() >= 0x20 && !HasRoomFor(chars.size())) {
    owner_->Beep();
    return false;
  }
  return true;
}

void SpinEditor::keyPressEvent(QKeyEvent* event) {
  int key = event->key();
  if (owner_->OnKeyDown) owner_->OnKeyDown(key, event->modifiers());
  event->accept();
  if (key == 0) return;

  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    owner_->StepBy(key == Qt::Key_Up ? 1 : -1);
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    PasteFrom(QClipboard::Clipboard);
    return;
  }
  if (event->matches(QKeySequence::Cut)) {
    if (owner_->EditorEnabled()) cut();
    return;
  }

  // The character the key types, as the edit control would receive it. Delete is a key
  // without a character: it is the key handlers' business.
  QString chars;
  if (key == Qt::Key_Backspace) {
    chars = QChar(0x08);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    chars = QChar(u'\r');
  } else if (key != Qt::Key_Delete) {
    chars = event->text();
  }
  if (!MayType(chars)) return;
  QLineEdit::keyPressEvent(event);
}

void SpinEditor::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Only a move of the focus to another control counts, not the window losing it.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    owner_->RewriteIfOutOfBounds();
  }
}

void SpinEditor::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    if (QGuiApplication::clipboard()->supportsSelection()) PasteFrom(QClipboard::Selection);
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

void SpinEditor::contextMenuEvent(QContextMenuEvent* event) {
  // A box without typing is read-only, so its menu has no editing entries at all. The
  // entries carry no object names in every Qt version: Paste is known by its caption.
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions()) {
    if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) {
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      QObject::connect(action, &QAction::triggered, this, [this] { PasteFrom(QClipboard::Clipboard); });
    }
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void SpinEditor::inputMethodEvent(QInputMethodEvent* event) {
  // Composed text counts as typed; a composition in progress shows nothing.
  const QString commit = event->commitString();
  if (!commit.isEmpty() && MayType(commit)) insert(commit);
  event->accept();
}

void SpinEditor::PasteFrom(QClipboard::Mode mode) {
  if (!owner_->EditorEnabled()) return;
  QString pasted = FirstLine(QGuiApplication::clipboard()->text(mode));
  const int limit = owner_->MaxLength();
  if (limit > 0) {
    const qsizetype room = limit - (text().size() - selectedText().size());
    pasted = pasted.left(qMax<qsizetype>(0, room));
  }
  if (!pasted.isEmpty()) insert(pasted);
}

SpinEdit::SpinEdit(QWidget* parent)
    : QWidget(parent),
      editor_(new SpinEditor(this)),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)) {
  setFocusProxy(editor_);
  for (QToolButton* button : {up_, down_}) {
    button->setArrowType(button == up_ ? Qt::UpArrow : Qt::DownArrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::pressed, this, [this] { editor_->setFocus(Qt::MouseFocusReason); });
  }
  connect(up_, &QToolButton::clicked, this, [this] { StepBy(1); });
  connect(down_, &QToolButton::clicked, this, [this] { StepBy(-1); });
  connect(editor_, &QLineEdit::textChanged, this, [this] {
    if (OnChange) OnChange();
  });
  SetText(QStringLiteral("0"));
}

void SpinEdit::SetEditorEnabled(bool enabled) {
  editorEnabled_ = enabled;
  // Read-only takes every editing path away at once (menu entries, key bindings, drops);
  // the program's own writes and the arrow keys go on working.
  editor_->setReadOnly(!enabled);
}

int SpinEdit::Value() const { return ParseDecimal(editor_->text()).value_or(minValue_); }

int SpinEdit::Clamped(long long value) const {
  if (minValue_ != maxValue_) {
    if (value < minValue_) {
      value = minValue_;
    } else if (value > maxValue_) {
      value = maxValue_;
    }
  }
  value = std::min<long long>(value, ceiling_);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void SpinEdit::SetValue(int value) { SetText(QString::number(Clamped(value))); }

void SpinEdit::StepBy(int delta) { SetValue(Clamped(static_cast<long long>(Value()) + delta)); }

QString SpinEdit::Text() const { return editor_->text(); }

void SpinEdit::SetText(const QString& text) { editor_->setText(text); }

void SpinEdit::Beep() {
  ++beeps_;
  QApplication::beep();
}

void SpinEdit::RewriteIfOutOfBounds() {
  const int value = Value();
  if (Clamped(value) != value) SetValue(value);
}

void SpinEdit::resizeEvent(QResizeEvent*) {
  const int buttons = qMin(kButtonWidth, width());
  const int half = height() / 2;
  editor_->setGeometry(0, 0, width() - buttons, height());
  up_->setGeometry(width() - buttons, 0, buttons, half);
  down_->setGeometry(width() - buttons, half, buttons, height() - half);
}
