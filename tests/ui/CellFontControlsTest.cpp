// The Unicode font's controls on the font page: the characters it holds, the Latin face
// button, the fallback faces, the ambiguous width and the drawn line glyphs, shown while the Unicode font is
// asked for and carried into the run request. Dialogs are answered through FakeDialogService.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "Controls.h"
#include "FakeDialogService.h"
#include "TestSupport.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "bdf/CharacterSets.h"

namespace {

// The window is built on the fake and shown for each test. No output directory is set here, so a
// test that generates has to choose one first.
class CellFontControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TMainForm>(dialogs);
    // isVisible is false for every child of a window that was never shown, so without this the
    // visibility checks could not tell a hidden group from a shown one.
    form->show();
    Activate(*form);
  }

  void AskForUnicode(bool on) {
    QCheckBox* unicode = Find<QCheckBox>(*form, "cbx_Unicode");
    // A click toggles the box, hence the comparison first: asking twice for the same state must
    // not undo it. click also emits the signal that setChecked leaves out.
    if (unicode->isChecked() != on) unicode->click();  // the Hangul warning is answered by OK
  }

  // The Latin face chosen in the font dialog (nothing: the dialog cancelled).
  void ChooseLatinFace(std::optional<QString> family) {
    std::optional<FontChoice> answer;
    if (family) {
      answer = FontChoice{};
      answer->Family = *family;
      answer->PointSize = 30;  // the size and style of the answer do not matter
      answer->Bold = true;
    }
    // An empty optional is queued too. It is the answer of a cancelled dialog, which differs from
    // having no answer queued. The push comes before the click because the dialog is asked for
    // during it.
    dialogs.FontAnswers.push_back(answer);
    Click(*form, "btn_SelectLatinFace");
  }

  // Works as ChooseLatinFace does, with the same meaning of an empty family, but sets no size or
  // style in the answer.
  void AddFallbackFace(std::optional<QString> family) {
    std::optional<FontChoice> answer;
    if (family) {
      answer = FontChoice{};
      answer->Family = *family;
    }
    dialogs.FontAnswers.push_back(answer);
    Click(*form, "btn_AddFallbackFace");
  }

  // Picks the characters box's entry `caption` as the user does.
  void ChooseCharacters(const QString& caption) {
    QComboBox* box = Find<QComboBox>(*form, "cb_Characters");
    const int index = box->findText(caption);
    // findText gives -1 for a caption that is not in the box. A failed ASSERT leaves only this
    // helper, not the test that called it.
    ASSERT_GE(index, 0) << caption.toStdString();
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
    // signal is sent by hand. For the entry that reads a file, the file dialog is asked for inside
    // this line and its answer must already be queued.
    emit box->activated(index);
  }

  // Declared before the form so that it is destroyed after the window that uses it.
  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
};

TEST_F(CellFontControlsTest, TheControlsStandOnThePageWhileTheUnicodeFontIsAskedFor) {
  QGroupBox* group = Find<QGroupBox>(*form, "gb_CellFont");
  EXPECT_FALSE(group->isVisible());
  AskForUnicode(true);
  EXPECT_TRUE(group->isVisible());
  EXPECT_TRUE(Find<QPushButton>(*form, "btn_SelectLatinFace")->isVisible());
  AskForUnicode(false);
  EXPECT_FALSE(group->isVisible());
}

// The Latin face's dialog says what it chooses.
TEST_F(CellFontControlsTest, TheLatinFaceDialogIsTitledForWhatItChooses) {
  // Cancelling is enough here: the fake records the title when the dialog is asked for, whatever
  // the answer.
  ChooseLatinFace(std::nullopt);
  ASSERT_FALSE(dialogs.FontTitles.isEmpty());
  EXPECT_TRUE(dialogs.FontTitles.back().contains(QString::fromUtf8("영문 글꼴")))
      << dialogs.FontTitles.back().toStdString();
  Click(*form, "btn_SelectFont");
  EXPECT_TRUE(dialogs.FontTitles.back().isEmpty()) << "the face's own dialog keeps Qt's title";
}

TEST_F(CellFontControlsTest, TheDefaultsAreTheFaceItselfNarrowAmbiguousAndDrawnLines) {
  AskForUnicode(true);
  EXPECT_EQ(Find<QPushButton>(*form, "btn_SelectLatinFace")->text(), "선택한 글꼴 그대로");
  // With no Latin face chosen there is nothing to clear, so the button stays disabled until there
  // is one.
  EXPECT_FALSE(Find<QPushButton>(*form, "btn_ClearLatinFace")->isEnabled());
  const tarvik::RunRequest r = form->RequestFromControls();
  EXPECT_TRUE(r.Unicode);
  // An empty LatinFace means that the main face draws the Latin characters as well, which is what
  // the button's caption says.
  EXPECT_FALSE(r.LatinFace.has_value());
  EXPECT_EQ(r.Font.Ambiguous, tarvik::AmbiguousWidth::Narrow);
  EXPECT_EQ(r.Font.LineGlyphs, tarvik::LineGlyphSource::Drawn);
}

TEST_F(CellFontControlsTest, TheRequestCarriesTheChoices) {
  AskForUnicode(true);
  // Bold is set on the main face, so the style compared further down is one the test changed and
  // not the default.
  Click(*form, "cbx_Bold");
  ChooseLatinFace(QStringLiteral("DejaVu Sans Mono"));
  ASSERT_EQ(dialogs.FixedPitchRequests.size(), 1u);
  EXPECT_TRUE(dialogs.FixedPitchRequests[0]) << "the Latin face dialog lists fixed-pitch families";
  EXPECT_EQ(Find<QPushButton>(*form, "btn_SelectLatinFace")->text(), "DejaVu Sans Mono");
  Click(*form, "rb_AmbiguousWide");
  // Drawn line glyphs are the default, so this click unticks the box and the request must name the
  // face as their source.
  Click(*form, "cbx_DrawLineGlyphs");

  const tarvik::RunRequest r = form->RequestFromControls();
  ASSERT_TRUE(r.LatinFace.has_value());
  EXPECT_EQ(r.LatinFace->Name, "DejaVu Sans Mono");
  // Its style and size follow the face's, not the dialog's answer.
  EXPECT_EQ(r.LatinFace->Height, r.Face.Height);
  EXPECT_EQ(r.LatinFace->Bold, r.Face.Bold);
  EXPECT_EQ(r.LatinFace->Hinting, r.Face.Hinting);
  EXPECT_EQ(r.LatinFace->CharSet, tarvik::kAnsiCharset);
  EXPECT_TRUE(r.Font.Bold);
  EXPECT_EQ(r.Font.Ambiguous, tarvik::AmbiguousWidth::Wide);
  EXPECT_EQ(r.Font.LineGlyphs, tarvik::LineGlyphSource::Face);
  EXPECT_EQ(r.Face.Name, "굴림") << "the main face stays";

  // The next opening starts at the chosen face; a cancel keeps it.
  ChooseLatinFace(std::nullopt);
  EXPECT_EQ(dialogs.FontRequests.back().Family, "DejaVu Sans Mono");
  EXPECT_EQ(form->RequestFromControls().LatinFace->Name, "DejaVu Sans Mono");
}

// The choice lives in the controls and reaches a request only while the Unicode font is ticked.
// Unticking hides it and ticking brings it back; only the clear button forgets it.
TEST_F(CellFontControlsTest, ClearingOrDroppingTheUnicodeFontLeavesNoLatinFace) {
  AskForUnicode(true);
  ChooseLatinFace(QStringLiteral("DejaVu Sans Mono"));
  AskForUnicode(false);
  EXPECT_FALSE(form->RequestFromControls().LatinFace.has_value()) << "hidden choices do not reach a run";
  AskForUnicode(true);
  EXPECT_EQ(form->RequestFromControls().LatinFace->Name, "DejaVu Sans Mono") << "kept while hidden";

  Click(*form, "btn_ClearLatinFace");
  EXPECT_FALSE(form->RequestFromControls().LatinFace.has_value());
  EXPECT_EQ(Find<QPushButton>(*form, "btn_SelectLatinFace")->text(), "선택한 글꼴 그대로");
  EXPECT_FALSE(Find<QPushButton>(*form, "btn_ClearLatinFace")->isEnabled());
}

// The window's choices reach the engine as tarvik-cli's options do: after `choose` sets the
// controls, the window's Unicode font at 12 points is byte for byte tarvik-cli's with `options`.
void ExpectTheFontOfTheCommandLine(TMainForm& form, FakeDialogService& dialogs,
                                   const std::function<void()>& choose, const std::string& options) {
  namespace fs = std::filesystem;
  // Window and command line write below one temporary directory, the latter into its subdirectory
  // cli. The window leaves two halves and tarvik-cli a finished .bdf with the same stem.
  const fs::path dir = testsupport::MakeTempDir("tarvik-cell-window");
  form.UseBatchInterpreter("/bin/true");  // the halves stay to be read
  ChooseOutputDirectory(form, dialogs, dir.string());
  Find<QCheckBox>(form, "cbx_Alphabet")->setChecked(false);
  QCheckBox* unicode = Find<QCheckBox>(form, "cbx_Unicode");
  if (!unicode->isChecked()) unicode->click();
  // Runs after the Unicode box is ticked, since the controls it uses are on the page only then.
  choose();
  Find<SpinEdit>(form, "se_SizeMin")->SetValue(12);
  Find<SpinEdit>(form, "se_SizeMax")->SetValue(12);
  // Assigned and not appended, so no answer left by an earlier call in the same test can be used
  // up first.
  dialogs.YesNoAnswers = {true};
  Click(form, "btn_GenerateBDF");
  // An open progress window shows that the run was started; otherwise there would be no halves to
  // compare.
  ASSERT_TRUE(OpenProgressWindow(form));

  const fs::path cliDir = dir / "cli";
  // --no-latin matches the alphabet box unticked above, and both sides use size 12 only. Standard
  // error is joined to the output so that a failure shows its message; the first line must still
  // be the one naming the font.
  const auto cli = testsupport::RunCommand(std::string(TARVIK_CLI_PATH) + " -q -f 굴림 " + options +
                                           " --no-latin --unicode -s 12 -o " + cliDir.string() + " 2>&1");
  ASSERT_EQ(cli.status, 0) << cli.output;
  // A file that cannot be opened reads as an empty string, with no error of its own.
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::istringstream list(cli.output);
  std::string line;
  ASSERT_TRUE(std::getline(list, line)) << "tarvik-cli listed no font";
  // The line's path ends at the first tab. A line starting with /tmp/x/cli/name.bdf and a tab
  // gives the stem name; without a tab find returns npos and the whole line is taken.
  const std::string stem = fs::path(line.substr(0, line.find('\t'))).stem().string();
  const std::string font = read(cliDir / (stem + ".bdf"));
  // If both sides were missing, two empty strings would compare equal. Looking for STARTFONT first
  // makes sure there is a font to compare with.
  EXPECT_NE(font.find("STARTFONT"), std::string::npos) << stem;
  EXPECT_EQ(read(dir / (stem + "_head.part")) + read(dir / (stem + "_body.part")), font) << options;
  if (TProgressForm* progress = OpenProgressWindow(form)) progress->close();
  fs::remove_all(dir);
}

// A Unicode cell font with a Latin face, ambiguous characters wide and the faces' own line glyphs.
TEST_F(CellFontControlsTest, TheWindowWritesTheCellFontOfTheCommandLine) {
  ExpectTheFontOfTheCommandLine(
      *form, dialogs,
      [&] {
        ChooseLatinFace(QStringLiteral("DejaVu Sans Mono"));
        Click(*form, "rb_AmbiguousWide");
        Click(*form, "cbx_DrawLineGlyphs");
      },
      "--latin-face 'DejaVu Sans Mono' --ambiguous wide --box-drawing face");
}

// The fallback faces, in the list's order, are --fallback-face's.
TEST_F(CellFontControlsTest, TheWindowsFallbackFacesAreTheCommandLines) {
  // The list is filled in the same order as the options are given, because the order of fallback
  // faces is part of the request.
  ExpectTheFontOfTheCommandLine(
      *form, dialogs,
      [&] {
        ChooseLatinFace(QStringLiteral("DejaVu Sans Mono"));
        AddFallbackFace(QStringLiteral("DejaVu Sans"));
        AddFallbackFace(QStringLiteral("DejaVu Serif"));
      },
      "--latin-face 'DejaVu Sans Mono' --fallback-face 'DejaVu Sans' --fallback-face 'DejaVu Serif'");
}

// A named set and a text file in the characters box are --chars's.
TEST_F(CellFontControlsTest, TheWindowsCharactersAreTheCommandLines) {
  SCOPED_TRACE("set");
  // The helper is called twice on one window. The second call finds the Unicode box ticked already
  // and replaces the characters chosen here.
  ExpectTheFontOfTheCommandLine(
      *form, dialogs, [&] { ChooseCharacters(QString::fromUtf8("그리스·키릴")); }, "--chars greek-cyrillic");
  const std::filesystem::path dir = testsupport::MakeTempDir("tarvik-chars-window");
  const std::string file = (dir / "chars.txt").string();
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // window or tarvik-cli reads it.
  std::ofstream(file) << "–—•₩ąčł가①\n";
  SCOPED_TRACE("file");
  ExpectTheFontOfTheCommandLine(
      *form, dialogs,
      [&] {
        // Queued before the entry is picked, since picking it asks for the file at once. The same
        // path goes to --chars below.
        dialogs.TextFileAnswers.push_back(QString::fromStdString(file));
        ChooseCharacters(QString::fromUtf8("파일에서..."));
      },
      "--chars " + file);
  std::filesystem::remove_all(dir);
}

TEST_F(CellFontControlsTest, TheRequestHoldsTheCharactersChosen) {
  AskForUnicode(true);
  EXPECT_FALSE(form->RequestFromControls().Font.Characters.has_value()) << "the whole character map";
  // Pairs each caption in the box with the set name that CharacterSetCharacters knows, so a
  // caption wired to the wrong set fails under that set's name.
  const struct {
    const char* caption;
    const char* set;
  } sets[] = {{"KS X 1001", "ksx1001"}, {"라틴", "latin"}, {"그리스·키릴", "greek-cyrillic"},
              {"가나", "kana"},         {"한자", "hanja"}, {"선·블록", "box"}};
  for (const auto& set : sets) {
    ChooseCharacters(QString::fromUtf8(set.caption));
    EXPECT_EQ(form->RequestFromControls().Font.Characters, tarvik::CharacterSetCharacters(set.set))
        << set.set;
  }
  // Going back to the first entry must remove the limit altogether, not leave the last set behind.
  ChooseCharacters(QString::fromUtf8("전부"));
  EXPECT_FALSE(form->RequestFromControls().Font.Characters.has_value());

  // A file: read when chosen; a cancel, a missing file or one that is not UTF-8 keeps the
  // entry shown before, with a word for the failures.
  const std::filesystem::path dir = testsupport::MakeTempDir("tarvik-chars-choice");
  const std::string good = (dir / "good.txt").string(), bad = (dir / "bad.txt").string();
  std::ofstream(good) << "ą가";
  // The bytes FF and FE occur nowhere in valid UTF-8, so this file cannot be read as text.
  std::ofstream(bad) << "\xff\xfe";
  // Starts from a named set and not from the default, so that falling back to the whole map would
  // be noticed.
  ChooseCharacters(QString::fromUtf8("가나"));
  for (const std::optional<std::string>& answer :
       {std::optional<std::string>(), std::optional<std::string>(bad),
        std::optional((dir / "none").string())}) {
    // Messages are not emptied between the rounds, so each one is judged by its increase: one for
    // the bad and the missing file, none for the cancel.
    const qsizetype messages = dialogs.Messages.size();
    dialogs.TextFileAnswers.push_back(answer ? std::optional(QString::fromStdString(*answer)) : std::nullopt);
    ChooseCharacters(QString::fromUtf8("파일에서..."));
    EXPECT_EQ(Find<QComboBox>(*form, "cb_Characters")->currentText(), QString::fromUtf8("가나"));
    EXPECT_EQ(form->RequestFromControls().Font.Characters, tarvik::CharacterSetCharacters("kana"));
    EXPECT_EQ(dialogs.Messages.size(), messages + (answer ? 1 : 0)) << answer.value_or("cancel");
  }
  dialogs.TextFileAnswers.push_back(QString::fromStdString(good));
  ChooseCharacters(QString::fromUtf8("파일에서..."));
  // The request holds just the two characters of the file, and the box shows the file's path as
  // its entry.
  EXPECT_EQ(form->RequestFromControls().Font.Characters, std::u32string(U"ą가"));
  EXPECT_EQ(Find<QComboBox>(*form, "cb_Characters")->currentText(), QString::fromStdString(good));
  AskForUnicode(false);
  EXPECT_FALSE(form->RequestFromControls().Font.Characters.has_value()) << "no Unicode font, no limit";
  EXPECT_EQ(dialogs.Unanswered, 0);
  std::filesystem::remove_all(dir);
}

TEST_F(CellFontControlsTest, TheFallbackFacesKeepTheirOrder) {
  AskForUnicode(true);
  EXPECT_FALSE(Find<QPushButton>(*form, "btn_RemoveFallbackFace")->isEnabled());
  AddFallbackFace(QStringLiteral("DejaVu Sans"));
  AddFallbackFace(std::nullopt);  // cancelled
  AddFallbackFace(QStringLiteral("백묵 돋움"));
  AddFallbackFace(QStringLiteral("DejaVu Serif"));
  // A face already in the list is not added again, yet it becomes the current row, which the first
  // removal below relies on.
  AddFallbackFace(QStringLiteral("DejaVu Sans"));  // listed already
  EXPECT_TRUE(dialogs.FontTitles.back().contains(QString::fromUtf8("대체 글꼴")));
  // Asks the window for a new request at each call, so the names are those of the list at that
  // moment.
  const auto names = [&] {
    std::vector<std::string> n;
    for (const tarvik::LogicalFont& f : form->RequestFromControls().FallbackFaces) n.push_back(f.Name);
    return n;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"DejaVu Sans", "백묵 돋움", "DejaVu Serif"}));
  const tarvik::RunRequest r = form->RequestFromControls();
  // Index 1 is 백묵 돋움, which must ask for the Hangul character set, whereas the Latin face in the
  // test above asks for the ANSI one.
  EXPECT_EQ(r.FallbackFaces[1].CharSet, tarvik::kHangeulCharset);
  EXPECT_EQ(r.FallbackFaces[0].Hinting, r.Face.Hinting);
  // 빼기 takes out the chosen one (the one listed again is chosen).
  Click(*form, "btn_RemoveFallbackFace");
  EXPECT_EQ(names(), (std::vector<std::string>{"백묵 돋움", "DejaVu Serif"}));
  // After the first removal the list is 백묵 돋움, DejaVu Serif, so row 1 is now DejaVu Serif.
  Find<QListWidget>(*form, "lw_FallbackFaces")->setCurrentRow(1);
  Click(*form, "btn_RemoveFallbackFace");
  EXPECT_EQ(names(), (std::vector<std::string>{"백묵 돋움"}));
  AskForUnicode(false);
  EXPECT_TRUE(form->RequestFromControls().FallbackFaces.empty()) << "hidden choices do not reach a run";
}

}  // namespace
