// Every message box and dialog of the window goes through DialogService, so that the
// window's tests can answer them without a modal box waiting for a click.
#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QFont;
class QWidget;

// The caption of the simple message boxes.
inline const QString kApplicationTitle = QStringLiteral("Tarvik");

// Qt's own buttons and dialogs (OK, Yes/No, the folder chooser) speak Korean, like the
// rest of the window: loads Qt's Korean translations. False when they are not installed.
bool InstallQtKoreanTranslations();

// Keeps Qt's dialogs from writing settings (the folder chooser's history would go to
// ~/.config/QtProject.conf and be read back at every later opening): the program keeps
// nothing between uses. Call before any dialog is made.
void KeepNoSettings();

// The window a box must stand on to be seen: an open modal dialog, else a visible window
// that stays on top (the progress window), else `parent`.
QWidget* TopWindowFor(QWidget* parent);

// What the font dialog opens with and gives back.
struct FontChoice {
  QString Family;
  int PointSize = 0;
  int PixelHeight = 0;  // character height at the screen's resolution
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  QColor Colour = Qt::black;

  bool operator==(const FontChoice&) const = default;
};

// Whether the program's pitch test ("A" as wide as "i") calls a family fixed pitch at
// `pixelHeight`; what the font dialog's fixed-pitch filter keeps.
bool CalledFixedPitch(const QString& family, int pixelHeight);

// What the font dialog's answer means: `start` is the font it was opened on, `shown` the
// font it showed at first, `chosen` the accepted one, `sizeField` the number in its size
// field (0 when empty, -1 unknown).
FontChoice ChoiceFromDialog(const FontChoice& initial, const QFont& start, const QFont& shown,
                            const QFont& chosen, int sizeField, int dpi);

// What the font dialog lists for `family` of the `listed` families: Qt lists a face under
// each of its names (Baekmuk Gulim and 백묵 굴림); of a face whose Latin and Korean names
// are both listed only one is kept, the Korean one when `preferKorean`. Any other family is
// kept as it is.
QString OneNamePerFace(const QString& family, const QStringList& listed, bool preferKorean);

class DialogService {
 public:
  virtual ~DialogService() = default;
  // A simple box with one OK button, captioned with the application's title.
  virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
  // A Yes/No box with Yes as the default; true for Yes.
  virtual bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) = 0;
  // The font dialog preset to `initial`, titled `title` (empty: Qt's own title); nothing
  // when the user cancels.
  virtual std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& initial,
                                               bool fixedPitchOnly, const QString& title = QString()) = 0;
  // A directory chooser opened at `start`; nothing when the user cancels.
  virtual std::optional<QString> ChooseDirectory(QWidget* parent, const QString& caption,
                                                 const QString& start) = 0;
  // A font file (.ttf, .otf, .ttc) chosen in a file chooser opened at `start`; nothing when
  // the user cancels.
  virtual std::optional<QString> ChooseFontFile(QWidget* parent, const QString& caption,
                                                const QString& start) = 0;
  // One of `items` chosen in a list titled `caption`, under `label`, the first one chosen at
  // first; its index, nothing when the user cancels.
  virtual std::optional<int> ChooseItem(QWidget* parent, const QString& caption, const QString& label,
                                        const QStringList& items) = 0;
  // A text file chosen in a file chooser opened at `start`; nothing when the user cancels.
  virtual std::optional<QString> ChooseTextFile(QWidget* parent, const QString& caption,
                                                const QString& start) = 0;
};

// The real boxes and dialogs of Qt.
class QtDialogService : public DialogService {
 public:
  void ShowMessage(QWidget* parent, const QString& text) override;
  bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) override;
  std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& initial, bool fixedPitchOnly,
                                       const QString& title = QString()) override;
  std::optional<QString> ChooseDirectory(QWidget* parent, const QString& caption,
                                         const QString& start) override;
  std::optional<QString> ChooseFontFile(QWidget* parent, const QString& caption,
                                        const QString& start) override;
  std::optional<QString> ChooseTextFile(QWidget* parent, const QString& caption,
                                        const QString& start) override;
  std::optional<int> ChooseItem(QWidget* parent, const QString& caption, const QString& label,
                                const QStringList& items) override;
};

// What the choosers' type column says of an entry, from its name alone (a folder, a font
// file, "TXT 파일"): Korean, as Qt's Korean translations leave them in English.
QString KoreanFileType(const QString& path);
