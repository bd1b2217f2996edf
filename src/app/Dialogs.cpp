#include "app/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QIntValidator>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStringListModel>
#include <QTranslator>
#include <QWidget>

#include "app/UiFonts.h"
#include "core/MulDiv.h"
#include "platform/FontMatcher.h"
#include "platform/TextEngine.h"

#include <QLocale>
#include <QMap>
#include <functional>
#include <map>
#include <memory>

namespace {

int LogicalDpiOf(QWidget* parent) {
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

// The logical font a family name stands for, as the program draws it: a Korean font
// asks for Hangul, a Latin one does not (asking would put another face in its place).
tarvik::LogicalFont LogicalFontOf(const QString& family, int pixelHeight, bool bold, bool italic) {
  tarvik::LogicalFont font;
  font.Name = family.toStdString();
  font.Height = -qMax(1, pixelHeight);
  font.Bold = bold;
  font.Italic = italic;
  font.CharSet = tarvik::FamilyCoversKorean(font.Name) ? tarvik::kHangeulCharset : tarvik::kAnsiCharset;
  return font;
}

// The face the dialog opens on: the one the program draws with.
QFont DialogFontOf(const FontChoice& choice) {
  QFont font = ToQFont(LogicalFontOf(choice.Family, choice.PixelHeight, choice.Bold, choice.Italic));
  if (choice.PointSize > 0) font.setPointSize(choice.PointSize);
  font.setUnderline(choice.Underline);
  font.setStrikeOut(choice.StrikeOut);
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

// Qt lists a family that several foundries make as "Family [Foundry]"; the engine knows
// the family alone.
QString WithoutFoundry(const QString& family) {
  static const QRegularExpression foundry(QStringLiteral(" \\[[^\\]]*\\]$"));
  return QString(family).remove(foundry);
}

// The number in the dialog's size field (the edit that takes whole numbers only); 0 for
// an empty field, -1 when there is none.
int SizeFieldOf(const QFontDialog& dialog) {
  for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>())
    if (qobject_cast<const QIntValidator*>(edit->validator())) return edit->text().toInt();
  return -1;
}

// Narrows the dialog's family list with `keep`, which gives each family kept for a listed
// one (itself, another name of the same face, or nothing). The dialog rebuilds the list
// (another writing system) and then selects in it by row: the filter runs again once it has
// done so.
void FilterFamilies(QFontDialog& dialog, std::function<QString(const QString&, const QStringList&)> keep) {
  const QList<QListView*> lists = dialog.findChildren<QListView*>();
  if (lists.isEmpty()) return;
  QListView* families = lists.front();  // family, style and size lists, in that order
  auto* model = qobject_cast<QStringListModel*>(families->model());
  if (!model) return;
  auto filter = [families, model, keep] {
    const QStringList all = model->stringList();
    QStringList kept;
    QMap<QString, QString> keptFor;
    for (const QString& family : all) {
      const QString k = keep(family, all);
      keptFor.insert(family, k);
      if (!k.isEmpty() && !kept.contains(k)) kept << k;
    }
    if (kept == all) return;
    const QString current = keptFor.value(families->currentIndex().data().toString());
    model->setStringList(kept);
    const qsizetype row = qMax<qsizetype>(0, kept.indexOf(current));
    if (!kept.isEmpty()) families->setCurrentIndex(model->index(static_cast<int>(row)));
  };
  QObject::connect(model, &QAbstractItemModel::modelReset, &dialog, filter, Qt::QueuedConnection);
  filter();
}

// Keeps the faces the program's pitch test calls fixed pitch ("A" as wide as "i"). Qt's own
// filter goes by the fonts' declared spacing, which leaves out dual-width Korean faces such
// as NanumGothicCoding, and it only applies once the list is rebuilt.
QString FixedPitchOnly(const QString& family, int pixelHeight) {
  return CalledFixedPitch(WithoutFoundry(family), pixelHeight) ? family : QString();
}

}  // namespace

QString OneNamePerFace(const QString& family, const QStringList& listed, bool preferKorean) {
  const QString bare = WithoutFoundry(family);
  const QString foundry = family.mid(bare.size());
  const tarvik::FamilyNames names = tarvik::NamesOfFamily(bare.toStdString());
  const QString latin = QString::fromStdString(names.Latin) + foundry;
  const QString korean = QString::fromStdString(names.Korean) + foundry;
  // A name is dropped only for another name of the same face that the list also holds.
  const bool latinListed = !names.Latin.empty() && listed.contains(latin);
  const bool koreanListed = !names.Korean.empty() && listed.contains(korean);
  if (!latinListed || !koreanListed || (family != latin && family != korean)) return family;
  return preferKorean ? korean : latin;
}

namespace {

// The choosers' icons and type column, in Korean, from the entries' names alone: asking the
// desktop's icon theme or the MIME database about a file reads its first bytes, which blocks
// for ever on some files (/proc/kmsg as root) and would hang the window's thread.
class KoreanTypeIcons : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override {
    return QFileIconProvider::icon(info.isDir() ? QAbstractFileIconProvider::Folder
                                                : QAbstractFileIconProvider::File);
  }
  using QFileIconProvider::icon;
  QString type(const QFileInfo& info) const override { return KoreanFileType(info.filePath()); }
};

KoreanTypeIcons& KoreanIcons() {
  static KoreanTypeIcons icons;
  return icons;
}

// A box over every window of the program: owned by the top window, modal for the whole
// program, and itself kept on top when its owner is, so that a stay-on-top progress
// window can never hide it while it holds the input.
void PutOnTop(QMessageBox& box) {
  box.setWindowModality(Qt::ApplicationModal);
  QWidget* owner = box.parentWidget() ? box.parentWidget()->window() : nullptr;
  if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace

bool InstallQtKoreanTranslations() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* loaded = new QTranslator(QCoreApplication::instance());
  if (!loaded->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete loaded;
    return false;
  }
  QCoreApplication::installTranslator(loaded);
  translator = loaded;
  return true;
}

void KeepNoSettings() {
  // Qt's dialogs keep their settings in QSettings files of the user scope. A path that
  // can be neither created nor read (a directory under /dev/null) leaves them with
  // nothing to read and nowhere to write.
  const QString nowhere = QStringLiteral("/dev/null/tarvik-keeps-no-settings");
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, nowhere);
}

QWidget* TopWindowFor(QWidget* parent) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && !w->isMinimized() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
        w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
      return w;
  }
  return parent;
}

void QtDialogService::ShowMessage(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, TopWindowFor(parent));
  PutOnTop(box);
  box.exec();
}

bool QtDialogService::AskYesNo(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No,
                  TopWindowFor(parent));
  box.setDefaultButton(QMessageBox::Yes);
  PutOnTop(box);
  return box.exec() == QMessageBox::Yes;
}

bool CalledFixedPitch(const QString& family, int pixelHeight) {
  static std::map<std::pair<QString, int>, bool> known;
  const auto key = std::make_pair(family, pixelHeight);
  if (auto it = known.find(key); it != known.end()) return it->second;
  const std::shared_ptr<tarvik::RealizedFont> font =
      tarvik::Realize(LogicalFontOf(family, pixelHeight, false, false));
  const bool fixed = font && font->Extent("A").Cx == font->Extent("i").Cx;
  known.emplace(key, fixed);
  return fixed;
}

FontChoice ChoiceFromDialog(const FontChoice& initial, const QFont& start, const QFont& shown,
                            const QFont& chosen, int sizeField, int dpi) {
  FontChoice result = initial;
  // The Korean Windows names (굴림, 바탕, ...) stand for an installed face; a choice of
  // exactly the face such a name was drawn with keeps the name, so it still romanises.
  const QString family = WithoutFoundry(chosen.family());
  result.Family =
      family == WithoutFoundry(start.family()) && tarvik::IsKoreanFaceName(initial.Family.toStdString())
          ? initial.Family
          : family;
  if (chosen.pointSizeF() > 0) {
    result.PointSize = qRound(chosen.pointSizeF());
  } else {
    result.PointSize = tarvik::MulDiv(chosen.pixelSize(), 72, dpi);
  }
  // An empty or zero size field gives the smallest size, which the size range raises to
  // its own lowest; Qt would answer with its default size instead.
  if (sizeField == 0) result.PointSize = 1;
  result.PointSize = qMax(1, result.PointSize);
  result.PixelHeight = tarvik::MulDiv(result.PointSize, dpi, 72);
  // The dialog lists only the styles a face has; the program makes the others. A style
  // left as the dialog showed it keeps the boxes as the user left them.
  if (chosen.bold() != shown.bold() || chosen.italic() != shown.italic()) {
    result.Bold = chosen.bold();
    result.Italic = chosen.italic();
  }
  result.Underline = chosen.underline();
  result.StrikeOut = chosen.strikeOut();
  return result;  // Qt's dialog has no colour choice: the colour stays
}

std::optional<FontChoice> QtDialogService::ChooseFont(QWidget* parent, const FontChoice& initial,
                                                      bool fixedPitchOnly, const QString& title) {
  const QFont start = DialogFontOf(initial);
  QFontDialog dialog(start, TopWindowFor(parent));
  if (!title.isEmpty()) dialog.setWindowTitle(title);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  const bool preferKorean = QLocale::system().language() == QLocale::Korean;
  const int pixelHeight = initial.PixelHeight;
  FilterFamilies(
      dialog, [fixedPitchOnly, preferKorean, pixelHeight](const QString& family, const QStringList& listed) {
        const QString kept = OneNamePerFace(family, listed, preferKorean);
        return fixedPitchOnly ? FixedPitchOnly(kept, pixelHeight) : kept;
      });
  dialog.setCurrentFont(start);
  const QFont shown = dialog.currentFont();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ChoiceFromDialog(initial, start, shown, dialog.selectedFont(), SizeFieldOf(dialog),
                          LogicalDpiOf(parent));
}

std::optional<QString> QtDialogService::ChooseDirectory(QWidget* parent, const QString& caption,
                                                        const QString& start) {
  KeepNoSettings();
  // Qt's own chooser on every desktop: a desktop's native chooser keeps a history of
  // its own (recently-used lists) that the program cannot keep it from writing.
  QFileDialog dialog(TopWindowFor(parent), caption, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog |
                    QFileDialog::DontUseCustomDirectoryIcons);
  dialog.setIconProvider(&KoreanIcons());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString dir = dialog.selectedFiles().constFirst();
  if (dir.isEmpty()) return std::nullopt;
  return dir;
}

std::optional<QString> QtDialogService::ChooseFontFile(QWidget* parent, const QString& caption,
                                                       const QString& start) {
  KeepNoSettings();
  QFileDialog dialog(TopWindowFor(parent), caption, start);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons);
  dialog.setNameFilters({QString::fromUtf8("글꼴 파일 (*.ttf *.otf *.ttc *.otc *.TTF *.OTF *.TTC *.OTC)"),
                         QString::fromUtf8("모든 파일 (*)")});
  dialog.setIconProvider(&KoreanIcons());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString file = dialog.selectedFiles().constFirst();
  if (file.isEmpty()) return std::nullopt;
  return file;
}

std::optional<QString> QtDialogService::ChooseTextFile(QWidget* parent, const QString& caption,
                                                       const QString& start) {
  KeepNoSettings();
  QFileDialog dialog(TopWindowFor(parent), caption, start);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons);
  dialog.setNameFilters({QString::fromUtf8("텍스트 파일 (*.txt *.TXT)"), QString::fromUtf8("모든 파일 (*)")});
  dialog.setIconProvider(&KoreanIcons());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString file = dialog.selectedFiles().constFirst();
  if (file.isEmpty()) return std::nullopt;
  return file;
}

std::optional<int> QtDialogService::ChooseItem(QWidget* parent, const QString& caption, const QString& label,
                                               const QStringList& items) {
  bool ok = false;
  const QString chosen = QInputDialog::getItem(TopWindowFor(parent), caption, label, items, 0, false, &ok);
  if (!ok) return std::nullopt;
  const qsizetype index = items.indexOf(chosen);
  if (index < 0) return std::nullopt;
  return static_cast<int>(index);
}

QString KoreanFileType(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) return QString::fromUtf8("폴더");
  const QString suffix = info.suffix().toLower();
  if (suffix == QLatin1String("ttf") || suffix == QLatin1String("otf") || suffix == QLatin1String("ttc") ||
      suffix == QLatin1String("otc"))
    return QString::fromUtf8("글꼴 파일");
  if (suffix.isEmpty()) return QString::fromUtf8("파일");
  return QString::fromUtf8("%1 파일").arg(suffix.toUpper());
}
