// What the window shows of the fonts it writes: the bitmap preview and the inspector's
// magnified glyph against the records of the written fonts; a font file opened or dropped;
// one name per face in the font dialog; Korean in the choosers' type column.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFontDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "Controls.h"
#include "FakeDialogService.h"
#include "TestSupport.h"
#include "app/BitmapViews.h"
#include "app/Dialogs.h"
#include "app/FontSetupPage.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "run/GlyphSample.h"

namespace fs = std::filesystem;

namespace {

// Several tests depend on this file being installed: one copies it to make a damaged font, another
// puts it first in a collection. Without it fs::copy_file throws and the test fails instead of
// being skipped.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Each test gets a new main window writing into its own temporary directory, with every dialog
// answered by the fake. Tests queue their answers first and then press the buttons.
class BitmapPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::MakeTempDir("tarvik-preview");
    form = std::make_unique<TMainForm>(dialogs);
    form->UseBatchInterpreter("/bin/true");  // the halves stay to be read
    ChooseOutputDirectory(*form, dialogs, dir.string());
    DeliverFirstResize(*form);
    Activate(*form);
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave its progress window open. It is looked up
    // through the form, so it has to be closed before the form is reset, and the directory goes
    // last.
    if (TProgressForm* progress = OpenProgressWindow(*form)) progress->close();
    form.reset();
    fs::remove_all(dir);
  }

  // The Unicode font of `size` points as the window writes it.
  tarvik::GlyphSample WrittenUnicodeFont(int size) {
    // With the alphabet font off and the Unicode font on, the files read back below are those of
    // the Unicode font. setChecked emits toggled but not clicked, unlike a press by the user.
    Find<QCheckBox>(*form, "cbx_Alphabet")->setChecked(false);
    Find<QCheckBox>(*form, "cbx_Unicode")->setChecked(true);
    // Equal ends make a range of one size. The controls keep it afterwards, which is why the
    // preview test that calls this expects a single row.
    Find<SpinEdit>(*form, "se_SizeMin")->SetValue(size);
    Find<SpinEdit>(*form, "se_SizeMax")->SetValue(size);
    // The question is asked while the click is being handled, so its answer has to be queued
    // before the button is pressed.
    dialogs.YesNoAnswers.push_back(true);
    Click(*form, "btn_GenerateBDF");
    if (TProgressForm* progress = OpenProgressWindow(*form)) progress->close();
    // Size 13 gives the stem gulim13u. With bold ticked the halves are gulim13ub_head.part and
    // gulim13ub_body.part, the "b" being added to the file names only and not to the name given to
    // the parser.
    const std::string stem = (dir / ("gulim" + std::to_string(size) + "u")).string();
    const std::string style = Find<QCheckBox>(*form, "cbx_Bold")->isChecked() ? "b" : "";
    // The head and the body are parts of one BDF text, so they are joined in that order before
    // parsing. Nothing waits for them here: both must be on disk once the click has returned.
    return tarvik::SampleOf(tarvik::ParseBdfFont(testsupport::ReadFile(stem + style + "_head.part") +
                                                     testsupport::ReadFile(stem + style + "_body.part"),
                                                 stem));
  }

  // The window is built on this object and sees answers pushed later, so the fake must outlive it.
  // Members are destroyed in reverse order, hence its place before the form.
  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
  fs::path dir;
};

// The preview line at `zoom`, read back from the widget's picture one glyph pixel at a time.
QImage PreviewLine(BitmapPreview& preview, int row, int zoom) {
  // The zoom is set before the picture is grabbed and the rectangle asked for, since both depend
  // on it.
  preview.SetZoom(zoom);
  const QImage shot = preview.grab().toImage();
  const QRect at = preview.LineRect(row);
  QImage line(at.width() / zoom, at.height() / zoom, QImage::Format_RGB32);
  // Each glyph pixel is a square of zoom by zoom screen pixels and is sampled at its middle. At
  // zoom 3 the pixel x = 2 is read at 2 * 3 + 1 = 7 from the line's left edge; at zoom 1 the
  // offset is 0.
  for (int y = 0; y < line.height(); ++y)
    for (int x = 0; x < line.width(); ++x)
      line.setPixel(x, y, shot.pixel(at.x() + x * zoom + zoom / 2, at.y() + y * zoom + zoom / 2));
  return line;
}

// The expected picture is built from the files the window has just written, not from a second
// drawing of the face, so the preview is held to the output itself. Regular and bold are tried
// with different hinting.
TEST_F(BitmapPreviewTest, ThePreviewShowsExactlyTheGlyphsOfTheWrittenFont) {
  const struct {
    bool bold;
    int hinting;  // 글꼴 / 자동 / 없음
  } cases[] = {{false, 0}, {true, 2}};
  // The text mixes Hangul, Latin letters and a space, so glyphs of different advances and one
  // without ink stand on the same line. 똠 is not among the 2,350 syllables of KS X 1001.
  const QString text = QString::fromUtf8("똠방각하 Ag가");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bold);
    Find<QCheckBox>(*form, "cbx_Bold")->setChecked(c.bold);
    Find<QComboBox>(*form, "cb_Hinting")->setCurrentIndex(c.hinting);
    Find<QLineEdit>(*form, "ed_FontTest")->setText(text);
    // Bold and hinting must be set before this call: it generates from the controls as they stand
    // and reads the bold box again to find the file names.
    const tarvik::GlyphSample written = WrittenUnicodeFont(13);

    // The written font's glyphs set on the line: pen moving by DWIDTH, each box at its offset.
    const QList<uint> chars = text.toUcs4();
    const std::u32string codes(chars.begin(), chars.end());
    // A character with no record would leave the expected line incomplete, so the test stops here
    // and names its code point.
    for (const char32_t code : codes) ASSERT_TRUE(written.Find(code)) << static_cast<uint32_t>(code);
    const QImage expected = SetLine(written, codes);

    auto& preview = *Find<BitmapPreview>(*form, "pv_Bitmap");
    ASSERT_EQ(preview.Rows().size(), 1u) << "one size: one row";
    EXPECT_TRUE(preview.Rows()[0].Error.isEmpty()) << preview.Rows()[0].Error.toStdString();
    // The expected line stays at one pixel per dot for all three zooms, because PreviewLine scales
    // the picture back down.
    for (const int zoom : {1, 3, 8}) {
      SCOPED_TRACE(zoom);
      const QImage shown = PreviewLine(preview, 0, zoom);
      ASSERT_EQ(shown.size(), expected.size());
      // Counting ink keeps two blank pictures from passing as equal: the line has to hold more
      // than 50 black pixels as well as match.
      int ink = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
          const QRgb pixel = shown.pixel(x, y);
          ASSERT_TRUE(pixel == GlyphView::kInk || pixel == GlyphView::kPaper) << "1-bit, no grey";
          ASSERT_EQ(pixel, expected.pixel(x, y)) << x << "," << y;
          ink += pixel == GlyphView::kInk;
        }
      EXPECT_GT(ink, 50);
    }
  }
}

TEST_F(BitmapPreviewTest, TheRangeGivesARowPerEndAndTheZoomBoxScalesIt) {
  auto& preview = *Find<BitmapPreview>(*form, "pv_Bitmap");
  ASSERT_EQ(preview.Rows().size(), 2u);  // 9 and 19 points
  // At 96 dots per inch 9 points are 9 * 96 / 72 = 12 pixels, and the 12 points set further down
  // are 16.
  EXPECT_EQ(preview.Rows()[0].Caption, QString::fromUtf8("9pt (12픽셀)"));
  EXPECT_LT(preview.Rows()[0].Line.height(), preview.Rows()[1].Line.height());
  auto* zoom = Find<QComboBox>(*form, "cb_Zoom");
  ASSERT_EQ(zoom->count(), 8);
  // The entry at index i stands for zoom i + 1, so index 3 enlarges the line four times in both
  // directions.
  zoom->setCurrentIndex(3);
  EXPECT_EQ(preview.LineRect(0).size(), preview.Rows()[0].Line.size() * 4);
  // A change of the sizes makes the rows again.
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(12);
  EXPECT_EQ(preview.Rows().size(), 2u);
  EXPECT_EQ(preview.Rows()[1].Caption, QString::fromUtf8("12pt (16픽셀)"));
}

TEST_F(BitmapPreviewTest, TheInspectorMagnifiesTheWrittenGlyphWithOriginBaselineAndAdvance) {
  QLineEdit* box = Find<QLineEdit>(*form, "ed_CharTest");
  // Hangul reaches a line edit as text committed by an input method, not as key presses. sendEvent
  // delivers it at once, so the view can be read on the next lines.
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("똠"));
  QApplication::sendEvent(box, &commit);
  auto& view = *Find<GlyphView>(*form, "gv_Glyph");
  ASSERT_TRUE(view.HasGlyph());
  // The record shown, read as the one glyph of a font.
  const tarvik::GlyphSample glyphs = tarvik::SampleOf(tarvik::ParseBdfFont(
      "STARTFONT 2.1\nPIXEL_SIZE 1\nFONT_ASCENT 0\nFONT_DESCENT 0\nENDPROPERTIES\n" +
          Find<QPlainTextEdit>(*form, "TabSheet3/Memo1")->toPlainText().toStdString() + "\nENDFONT\n",
      "Memo1"));
  // The memo holds a bare glyph record, so a minimal font header and an ENDFONT were put around it
  // for the parser. The result is null if the memo shows another character.
  const tarvik::SampleGlyph* glyph = glyphs.Find(U'똠');
  ASSERT_TRUE(glyph);

  for (const int zoom : {2, 8}) {
    SCOPED_TRACE(zoom);
    Find<QComboBox>(*form, "cb_GlyphZoom")->setCurrentIndex(zoom - 1);
    ASSERT_EQ(view.Zoom(), zoom);
    const QImage shot = view.grab().toImage();
    // PixelRect counts rows upwards from the baseline, row 0 being the one just above it, while
    // bitmap rows run downwards. YOff is the row of the bitmap's bottom line: with a height of 12
    // and a YOff of -2 the top row is 9, and y = 11 lands on -2.
    const int top = glyph->YOff + glyph->Height - 1;
    int ink = 0;
    for (int y = 0; y < glyph->Height; ++y)
      for (int x = 0; x < glyph->Width; ++x) {
        // XOff moves the bitmap's column 0 away from the origin, so a glyph with a left bearing of
        // 1 has its first column in the square of column 1.
        const QRect square = view.PixelRect(glyph->XOff + x, top - y);
        ASSERT_EQ(square.size(), QSize(zoom, zoom));
        // QRect's bottomRight is the last pixel inside the square, at left + width - 1. At zoom 2
        // a square is only two pixels wide, and lines drawn along its top or left edge leave this
        // corner free.
        const QRgb centre = shot.pixel(square.bottomRight());  // clear of the grid and the lines
        // Only ink against anything else is compared here, so empty squares may have any colour
        // but the ink's.
        ASSERT_EQ(centre == GlyphView::kInk, glyph->Ink(x, y)) << x << "," << y;
        ink += glyph->Ink(x, y);
      }
    EXPECT_GT(ink, 10);
    // The baseline runs along the top edge of the row under it; the advance stands DWIDTH
    // pixels right of the origin.
    const QRect origin = view.PixelRect(0, -1);
    // The samples are taken near the view's right edge and near its top, so both lines have to run
    // well past the glyph's box to pass.
    EXPECT_EQ(shot.pixel(view.width() - 2, origin.top()), GlyphView::kBaseline);
    EXPECT_EQ(shot.pixel(view.PixelRect(glyph->DWidth, 0).left(), 1), GlyphView::kAdvance);
  }
}

// Four files that must be refused come first and the good one last. A refusal must show one
// message and leave the font name alone; the opening must show none and change the name.
TEST_F(BitmapPreviewTest, AFontFileOpensWithTheChecksOfTheCommandLine) {
  const fs::path broken = dir / "damaged.ttf";
  fs::copy_file(kDejaVuSans, broken);
  {
    // Opening for both input and output keeps the contents, where output alone would empty the
    // file. The inner block closes the stream, so the change is on disk before the window reads
    // it.
    std::fstream f(broken, std::ios::in | std::ios::out | std::ios::binary);
    // An sfnt file starts with a 12-byte header followed by 16-byte table records. Skipping one
    // record, then the tag and checksum of the next, gives 12 + 16 + 8 = byte 36. The big-endian
    // value written is 0x7FFFFF00, about 2 GB.
    f.seekp(12 + 16 + 8);  // the second table record's offset: past the end of the file
    f.write("\x7f\xff\xff\x00", 4);
  }
  // The extension is a font's but the contents are not, so the name alone must not be enough to
  // open it.
  const fs::path text = dir / "notes.ttf";
  std::ofstream(text) << "not a font";
  const struct {
    std::string file;
    const char* message;  // nullptr: opened
  } cases[] = {
      {dir.string(), "일반 파일이 아닙니다"},
      {(dir / "missing.ttf").string(), "파일이 없거나"},
      {text.string(), "글꼴이 아닙니다"},
      {broken.string(), "손상되었습니다"},
      {kDejaVuSans, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Messages pile up in the fake, so they are emptied for the count below to be this case's
    // alone.
    dialogs.Messages.clear();
    const QString nameBefore = Find<QLineEdit>(*form, "ed_FontName")->text();
    dialogs.FontFileAnswers.push_back(QString::fromStdString(c.file));
    Click(*form, "btn_OpenFontFile");
    if (c.message) {
      ASSERT_EQ(dialogs.Messages.size(), 1);
      EXPECT_TRUE(dialogs.Messages[0].contains(QString::fromUtf8(c.message)))
          << dialogs.Messages[0].toStdString();
      EXPECT_EQ(Find<QLineEdit>(*form, "ed_FontName")->text(), nameBefore) << "nothing changes";
    } else {
      EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(u'\n').toStdString();
      EXPECT_EQ(Find<QLineEdit>(*form, "ed_FontName")->text(), "DejaVuSans");
    }
  }
  // The font dialog opens on the family the file holds, not on its path (which it would not
  // find, and show another face's first style).
  Click(*form, "btn_SelectFont");
  ASSERT_FALSE(dialogs.FontRequests.empty());
  EXPECT_EQ(dialogs.FontRequests.back().Family, "DejaVu Sans");
  EXPECT_FALSE(dialogs.FontRequests.back().Italic);
  // The next opening starts in the file's folder; the run draws with the file.
  Click(*form, "btn_OpenFontFile");
  // The fake records the folder each file dialog was asked to start in; the last file opened with
  // success was DejaVu Sans, so its folder is expected.
  EXPECT_EQ(dialogs.FontFileStarts.back(), "/usr/share/fonts/truetype/dejavu");
  auto& preview = *Find<BitmapPreview>(*form, "pv_Bitmap");
  ASSERT_FALSE(preview.Rows().empty());
  EXPECT_TRUE(preview.Rows()[0].Error.isEmpty());
}

// Of a collection the user picks a face by its names, and the window draws and writes with
// FILE:N; a cancel keeps the face open before.
TEST_F(BitmapPreviewTest, AFaceOfACollectionIsChosenByItsNames) {
  const fs::path mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  if (!fs::exists(mono)) GTEST_SKIP() << "DejaVu Sans Mono is not installed";
  const fs::path ttc = dir / "two.ttc";
  // The order of this list sets the face numbers: DejaVu Sans becomes face 0 and DejaVu Sans Mono
  // face 1.
  testsupport::WriteCollection(ttc, {kDejaVuSans, mono});
  // One click asks two questions, first for the file and then for the face, so both answers are
  // queued before it.
  dialogs.FontFileAnswers.push_back(QString::fromStdString(ttc.string()));
  dialogs.ItemAnswers.push_back(1);
  Click(*form, "btn_OpenFontFile");
  ASSERT_EQ(dialogs.ItemLists.size(), 1u);
  EXPECT_EQ(dialogs.ItemLists[0], (QStringList{"0: DejaVu Sans Book", "1: DejaVu Sans Mono Book"}));
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(u'\n').toStdString();
  EXPECT_EQ(form->RequestFromControls().Face.Name, ttc.string() + ":1");
  EXPECT_EQ(Find<QLineEdit>(*form, "ed_FontName")->text(), "DejaVuSansMono");
  auto& preview = *Find<BitmapPreview>(*form, "pv_Bitmap");
  ASSERT_FALSE(preview.Rows().empty());
  EXPECT_TRUE(preview.Rows()[0].Error.isEmpty());

  dialogs.FontFileAnswers.push_back(QString::fromStdString(ttc.string()));
  // An empty answer stands for cancelling the list of faces after the file was already picked.
  // Face 1 must survive this.
  dialogs.ItemAnswers.push_back(std::nullopt);
  Click(*form, "btn_OpenFontFile");
  EXPECT_EQ(form->RequestFromControls().Face.Name, ttc.string() + ":1") << "cancelled";
  dialogs.FontFileAnswers.push_back(QString::fromStdString(ttc.string()));
  dialogs.ItemAnswers.push_back(0);
  Click(*form, "btn_OpenFontFile");
  EXPECT_EQ(form->RequestFromControls().Face.Name, ttc.string()) << "face 0 is the file itself";
  EXPECT_EQ(Find<QLineEdit>(*form, "ed_FontName")->text(), "DejaVuSans");
  // A plain font file asks nothing.
  dialogs.FontFileAnswers.push_back(QString::fromStdString(mono.string()));
  Click(*form, "btn_OpenFontFile");
  // The collection was opened three times, the cancelled one included, and each showed a list. The
  // plain file must not add a fourth.
  EXPECT_EQ(dialogs.ItemLists.size(), 3u);
  EXPECT_EQ(dialogs.Unanswered, 0);
}

TEST_F(BitmapPreviewTest, ADroppedFontFileIsOpenedAndOtherFilesAreRefused) {
  // Plays a drag as Qt does: the drop follows only if the window accepted the enter. The events
  // keep a pointer to the mime data, so it lives until both are delivered.
  const auto drag = [this](const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    const bool accepted = enter.isAccepted();
    if (accepted) {
      QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(form.get(), &drop);
    }
    return accepted;
  };
  EXPECT_FALSE(drag(QStringLiteral("/etc/hostname")));
  // Shows that the name was not DejaVuSansMono beforehand, so the same check after the accepted
  // drop proves a change.
  EXPECT_NE(Find<QLineEdit>(*form, "ed_FontName")->text(), "DejaVuSansMono");
  EXPECT_TRUE(drag(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")));
  EXPECT_EQ(Find<QLineEdit>(*form, "ed_FontName")->text(), "DejaVuSansMono");
  EXPECT_EQ(Find<QLabel>(*form, "lb_Pitch")->text(), QString::fromUtf8("고정폭"));
}

TEST(FontDialogNamesTest, AFaceListedUnderTwoNamesKeepsOne) {
  // Baekmuk Gulim and NanumGothic are listed under both their names; DejaVu Sans and 은 돋움 have one
  // entry each, and a single entry is kept whatever the language asked for.
  const QStringList listed = {"Baekmuk Gulim", "DejaVu Sans", "NanumGothic",
                              "나눔고딕",      "백묵 굴림",   "은 돋움"};
  const struct {
    const char* family;
    bool korean;
    const char* kept;
  } cases[] = {
      {"Baekmuk Gulim", false, "Baekmuk Gulim"},
      {"백묵 굴림", false, "Baekmuk Gulim"},
      {"Baekmuk Gulim", true, "백묵 굴림"},
      {"백묵 굴림", true, "백묵 굴림"},
      {"나눔고딕", false, "NanumGothic"},
      {"DejaVu Sans", true, "DejaVu Sans"},
      {"은 돋움", false, "은 돋움"},  // its Latin name, UnDotum, is not listed: it stays
  };
  for (const auto& c : cases)
    EXPECT_EQ(OneNamePerFace(QString::fromUtf8(c.family), listed, c.korean), QString::fromUtf8(c.kept))
        << c.family << (c.korean ? " (Korean)" : "");
}

TEST(FileChooserTest, TheTypeColumnSpeaksKorean) {
  EXPECT_EQ(KoreanFileType(QStringLiteral("/tmp")), QString::fromUtf8("폴더"));
  EXPECT_EQ(KoreanFileType(QString::fromUtf8(kDejaVuSans)), QString::fromUtf8("글꼴 파일"));
  QString typeShown, pipeType;
  bool pipeIconFound = false;
  const std::filesystem::path dir = testsupport::MakeTempDir("tarvik-chooser");
  const std::string pipePath = (dir / "picture.png").string();
  ASSERT_EQ(mkfifo(pipePath.c_str(), 0600), 0);
  // ChooseDirectory blocks in the dialog's own event loop, so the checks have to run from inside
  // it. The timer is started before the call and looks every 10 ms until the file dialog is the
  // active modal window.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, &typeShown, &pipeType, &pipeIconFound, pipePath] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    timer->deleteLater();
    typeShown = dialog->iconProvider()->type(QFileInfo(QStringLiteral("/tmp")));
    // A named pipe blocks whoever reads it: the icon and the type come from its name.
    const QFileInfo pipe(QString::fromStdString(pipePath));
    pipeType = dialog->iconProvider()->type(pipe);
    pipeIconFound = !dialog->iconProvider()->icon(pipe).isNull();
    // Ends the modal loop. Without it ChooseDirectory would not return and the expectations below
    // would never be reached.
    dialog->reject();
  });
  timer->start();
  QtDialogService dialogs;
  dialogs.ChooseDirectory(nullptr, QStringLiteral("x"), QString::fromStdString(dir.string()));
  EXPECT_EQ(typeShown, QString::fromUtf8("폴더")) << "not \"Folder\"";
  EXPECT_EQ(pipeType, QString::fromUtf8("PNG 파일"));
  EXPECT_TRUE(pipeIconFound);
  // The path does not exist and has no extension, so nothing but the general word for a file is
  // left.
  EXPECT_EQ(KoreanFileType(QStringLiteral("/nowhere/README")), QString::fromUtf8("파일"));
}

}  // namespace

namespace {

// The real font dialog, the other boxes answered by the fake.
class RealFontDialog : public FakeDialogService {
 public:
  // Only the font question goes to the real Qt dialog. All other questions still reach the fake,
  // so their answers must be queued as usual.
  std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& initial, bool fixedPitchOnly,
                                       const QString& title = QString()) override {
    return real.ChooseFont(parent, initial, fixedPitchOnly, title);
  }
  QtDialogService real;
};

// Under a Korean locale (the ctest entry ui_korean_locale runs this with LANG=ko_KR.UTF-8):
// the dialog lists each face once, under its Korean name, and a face chosen there by its
// Korean name is generated under its Latin one.
TEST(KoreanLocaleTest, AFaceChosenByItsKoreanNameIsGenerated) {
  if (QLocale::system().language() != QLocale::Korean) GTEST_SKIP() << "run with LANG=ko_KR.UTF-8";
  RealFontDialog dialogs;
  TMainForm form(dialogs);
  form.UseBatchInterpreter("/bin/true");
  const fs::path dir = testsupport::MakeTempDir("tarvik-korean");
  ChooseOutputDirectory(form, dialogs, dir.string());
  QStringList listed;
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, &listed] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Stopped before processEvents below, which could otherwise fire the timer again and enter
    // this function a second time.
    timer->stop();
    timer->deleteLater();
    QCoreApplication::processEvents();
    QListView* families = dialog->findChildren<QListView*>().front();
    listed = qobject_cast<QStringListModel*>(families->model())->stringList();
    // A missing family gives -1 and leaves the selection as it was; the dialog is still accepted
    // so that the test goes on and fails in its checks instead of hanging.
    const qsizetype row = listed.indexOf(QString::fromUtf8("나눔고딕코딩"));
    if (row >= 0) families->setCurrentIndex(families->model()->index(static_cast<int>(row), 0));
    dialog->accept();
  });
  timer->start();
  Click(form, "btn_SelectFont");
  EXPECT_TRUE(listed.contains(QString::fromUtf8("백묵 굴림"))) << listed.join(u',').toStdString();
  EXPECT_FALSE(listed.contains("Baekmuk Gulim")) << "each face once";
  // The two counts together must be 1: the face is there under one of its names, not under both
  // and not twice under the same.
  EXPECT_EQ(listed.count(QString::fromUtf8("나눔고딕코딩")) + listed.count("NanumGothicCoding"), 1);
  EXPECT_EQ(Find<QLineEdit>(form, "ed_FontName")->text(), "NanumGothicCoding");
  EXPECT_EQ(Find<QLabel>(form, "lb_FontName")->text(), QString::fromUtf8("나눔고딕코딩"));

  dialogs.YesNoAnswers.push_back(true);
  Click(form, "btn_GenerateBDF");
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join(u'\n').toStdString();
  bool written = false;
  // rfind with position 0 tests for a prefix. Size and style between the Latin name and _body.part
  // are left open, so one body file of any size is enough.
  for (const std::string& name : testsupport::Listing(dir))
    written =
        written || (name.rfind("NanumGothicCoding", 0) == 0 && name.find("_body.part") != std::string::npos);
  EXPECT_TRUE(written);
  if (TProgressForm* progress = OpenProgressWindow(form)) progress->close();
  fs::remove_all(dir);
}

}  // namespace
