// The terminal font's controls on the font page: the Latin face button, the ambiguous width
// and the drawn line glyphs, shown while the Unicode font is asked for and carried into the
// run request. Dialogs are answered through FakeDialogService.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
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

namespace {

class CellFontControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TMainForm>(dialogs);
    form->show();
    Activate(*form);
  }

  void AskForUnicode(bool on) {
    QCheckBox* unicode = Find<QCheckBox>(*form, "cbx_Unicode");
    if (unicode->isChecked() != on) unicode->click();  // the Hangul warning is answered by OK
  }

  // The Latin face chosen in the font dialog (nothing: the dialog cancelled).
  void ChooseLatinFace(std::optional<QString> family) {
    std::optional<FontChoice> answer;
    if (family) {
      answer = FontChoice{};
      answer->family = *family;
      answer->pointSize = 30;  // the size and style of the answer do not matter
      answer->bold = true;
    }
    dialogs.FontAnswers.push_back(answer);
    Click(*form, "btn_SelectLatinFace");
  }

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
  EXPECT_FALSE(Find<QPushButton>(*form, "btn_ClearLatinFace")->isEnabled());
  const tarvik::RunRequest r = form->RequestFromControls();
  EXPECT_TRUE(r.Unicode);
  EXPECT_FALSE(r.LatinFace.has_value());
  EXPECT_EQ(r.Font.Ambiguous, tarvik::AmbiguousWidth::Narrow);
  EXPECT_EQ(r.Font.LineGlyphs, tarvik::LineGlyphSource::Drawn);
}

TEST_F(CellFontControlsTest, TheRequestCarriesTheChoices) {
  AskForUnicode(true);
  Click(*form, "cbx_Bold");
  ChooseLatinFace(QStringLiteral("DejaVu Sans Mono"));
  ASSERT_EQ(dialogs.FixedPitchRequests.size(), 1u);
  EXPECT_TRUE(dialogs.FixedPitchRequests[0]) << "the Latin face dialog lists fixed-pitch families";
  EXPECT_EQ(Find<QPushButton>(*form, "btn_SelectLatinFace")->text(), "DejaVu Sans Mono");
  Click(*form, "rb_AmbiguousWide");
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
  EXPECT_EQ(dialogs.FontRequests.back().family, "DejaVu Sans Mono");
  EXPECT_EQ(form->RequestFromControls().LatinFace->Name, "DejaVu Sans Mono");
}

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

// The window's choices reach the engine as tarvik-cli's options do: a Unicode cell font with a
// Latin face, ambiguous characters wide and the faces' own line glyphs, byte for byte the font
// of the command line.
TEST_F(CellFontControlsTest, TheWindowWritesTheCellFontOfTheCommandLine) {
  namespace fs = std::filesystem;
  const fs::path dir = testsupport::MakeTempDir("tarvik-cell-window");
  form->UseBatchInterpreter("/bin/true");  // the halves stay to be read
  ChooseOutputDirectory(*form, dialogs, dir.string());
  Find<QCheckBox>(*form, "cbx_Alphabet")->setChecked(false);
  AskForUnicode(true);
  ChooseLatinFace(QStringLiteral("DejaVu Sans Mono"));
  Click(*form, "rb_AmbiguousWide");
  Click(*form, "cbx_DrawLineGlyphs");
  Find<SpinEdit>(*form, "se_SizeMin")->SetValue(12);
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(12);
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  ASSERT_TRUE(OpenProgressWindow(*form));

  const fs::path cliDir = dir / "cli";
  const auto cli = testsupport::RunCommand(std::string(TARVIK_CLI_PATH) +
                                           " -q -f 굴림 --latin-face 'DejaVu Sans Mono' --ambiguous wide "
                                           "--box-drawing face --no-latin --unicode -s 12 -o " +
                                           cliDir.string() + " 2>&1");
  ASSERT_EQ(cli.status, 0) << cli.output;
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::istringstream list(cli.output);
  std::string line;
  ASSERT_TRUE(std::getline(list, line)) << "tarvik-cli listed no font";
  const std::string stem = fs::path(line.substr(0, line.find('\t'))).stem().string();
  const std::string font = read(cliDir / (stem + ".bdf"));
  EXPECT_NE(font.find("SPACING \"c\""), std::string::npos) << "a cell font";
  EXPECT_EQ(read(dir / (stem + "_head.part")) + read(dir / (stem + "_body.part")), font) << stem;
  if (TProgressForm* progress = OpenProgressWindow(*form)) progress->close();
  fs::remove_all(dir);
}

}  // namespace
