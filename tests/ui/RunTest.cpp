// The Generate button: the request checks, the worked example, the guard and the script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "Controls.h"
#include "FakeDialogService.h"
#include "TestSupport.h"
#include "app/CoverageText.h"
#include "app/EngineErrors.h"
#include "app/FontSetupPage.h"
#include "app/MainForm.h"
#include "app/ProgressForm.h"
#include "app/SpinEdit.h"
#include "bdf/BdfFont.h"
#include "bdf/CellFont.h"
#include "platform/Canvas.h"
#include "platform/TextFile.h"
#include "run/GenerationRun.h"
#include "run/Install.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A font the run wrote, from its header and body, as the program's BDF reader reads it.
tarvik::BdfRecords Records(const std::string& text) { return tarvik::ParseBdfRecords(text, "font"); }

// Whether the font's records hold `code`.
bool Holds(const tarvik::BdfRecords& font, char32_t code) {
  return std::any_of(font.Records.begin(), font.Records.end(),
                     [&](const tarvik::BdfRecord& r) { return r.Encoded && r.Glyph.Code == code; });
}

std::vector<std::string> Files(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class RunTest : public ::testing::Test {
 protected:
  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
  fs::path dir;
  void SetUp() override {
    dir = testsupport::MakeTempDir("tarvik-run");
    form = std::make_unique<TMainForm>(dialogs);
    form->UseBatchInterpreter("/bin/true");  // leave the pairs and the script to look at
    ChooseOutputDirectory(*form, dialogs, dir.string());
    form->show();
  }
  void TearDown() override {
    if (TProgressForm* progress = OpenProgressWindow(*form)) progress->close();
    form.reset();
    fs::remove_all(dir);
  }
};

TEST_F(RunTest, RequestChecksComeInOrderAndChangeNothing) {
  struct Case {
    bool latin, hangul;
    QString name;
    std::deque<bool> answers;
    QString message;
    int questions;
  } cases[] = {
      {false, false, "", {}, "영문, 한글, 유니코드 글꼴 중 적어도 하나는 체크하셔야 합니다!", 0},
      {true, false, "", {}, "글꼴명을 적어야 합니다!", 0},
      {true, false, " gulim", {}, "글꼴명의 첫 문자는 공백이 아니어야 합니다!", 0},
      {true, true, "gulim", {false}, "", 1},
      {true, false, "My Font", {true}, "\"My Font\"은(는) 글꼴명(=파일명)으로 적절하지 않습니다!", 1},
      {false, true, "굴림", {true}, "\"굴림\"은(는) 글꼴명(=파일명)으로 적절하지 않습니다!", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    Find<QCheckBox>(*form, "cbx_Alphabet")->setChecked(c.latin);
    Find<QCheckBox>(*form, "cbx_Hangul")->setChecked(c.hangul);
    dialogs.Messages.clear();  // the Hangul warning
    dialogs.Questions.clear();
    dialogs.YesNoAnswers = c.answers;
    Find<QLineEdit>(*form, "ed_FontName")->setText(c.name);
    Click(*form, "btn_GenerateBDF");
    EXPECT_EQ(dialogs.Messages, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    EXPECT_EQ(dialogs.Questions.size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(dialogs.QuestionCaptions.back(), "확인");
    }
    EXPECT_FALSE(OpenProgressWindow(*form));
    EXPECT_TRUE(Files(dir).empty());
  }

  // The refused requests left nothing for the next run: its script is its own.
  Find<QCheckBox>(*form, "cbx_Alphabet")->setChecked(true);
  Find<QCheckBox>(*form, "cbx_Hangul")->setChecked(false);
  Find<QLineEdit>(*form, "ed_FontName")->setText("gulim");
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(9);
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  ASSERT_TRUE(OpenProgressWindow(*form));
  EXPECT_EQ(ReadFile(dir / "a.bat"), "cd " + dir.string() +
                                         "\r\n"
                                         "copy gulim9e_head.part+gulim9e_body.part gulim9e.bdf\r\n"
                                         "del gulim9e_head.part\r\ndel gulim9e_body.part\r\n"
                                         "del a.bat\r\n");
}

// The control-code box adds the 32 control codes to the Latin font: 128 glyphs, else 96.
TEST_F(RunTest, TheControlCodeBoxMakesTheLatinFontOf128Glyphs) {
  for (bool controls : {false, true}) {
    SCOPED_TRACE(controls);
    const fs::path out = dir / (controls ? "with" : "without");
    fs::create_directories(out);
    ChooseOutputDirectory(*form, dialogs, out.string());
    Find<QCheckBox>(*form, "cbx_ASCII_00_1F")->setChecked(controls);
    Find<SpinEdit>(*form, "se_SizeMax")->SetValue(9);
    dialogs.YesNoAnswers = {true};
    Click(*form, "btn_GenerateBDF");
    TProgressForm* progress = OpenProgressWindow(*form);
    ASSERT_TRUE(progress);
    const std::string font = ReadFile(out / "gulim9e_head.part") + ReadFile(out / "gulim9e_body.part");
    const tarvik::BdfRecords read = Records(font);
    EXPECT_EQ(read.Chars, controls ? 128 : 96);
    EXPECT_EQ(read.Records.size(), controls ? 128u : 96u);
    EXPECT_EQ(Holds(read, 31), controls);
    progress->btn_OK->click();
  }
}

TEST_F(RunTest, BothKindsOverTwoSizesBold) {
  Find<QCheckBox>(*form, "cbx_Hangul")->setChecked(true);
  dialogs.Messages.clear();  // the Hangul warning, when it is shown
  Find<QCheckBox>(*form, "cbx_Bold")->setChecked(true);
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(10);
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");

  ASSERT_TRUE(OpenProgressWindow(*form));
  TProgressForm* progress = OpenProgressWindow(*form);
  EXPECT_EQ(dialogs.Messages, QStringList{});
  EXPECT_EQ(Files(dir),
            (std::vector<std::string>{"a.bat", "gulim10eb_body.part", "gulim10eb_head.part",
                                      "gulim10hb_body.part", "gulim10hb_head.part", "gulim9eb_body.part",
                                      "gulim9eb_head.part", "gulim9hb_body.part", "gulim9hb_head.part"}));
  EXPECT_EQ(ReadFile(dir / "a.bat"), "cd " + dir.string() +
                                         "\r\n"
                                         "copy gulim9eb_head.part+gulim9eb_body.part gulim9eb.bdf\r\ndel "
                                         "gulim9eb_head.part\r\ndel gulim9eb_body.part\r\n"
                                         "copy gulim9hb_head.part+gulim9hb_body.part gulim9hb.bdf\r\ndel "
                                         "gulim9hb_head.part\r\ndel gulim9hb_body.part\r\n"
                                         "copy gulim10eb_head.part+gulim10eb_body.part gulim10eb.bdf\r\ndel "
                                         "gulim10eb_head.part\r\ndel gulim10eb_body.part\r\n"
                                         "copy gulim10hb_head.part+gulim10hb_body.part gulim10hb.bdf\r\ndel "
                                         "gulim10hb_head.part\r\ndel gulim10hb_body.part\r\n"
                                         "del a.bat\r\n");
  const QStringList names = progress->Memo1->toPlainText().split('\n');
  ASSERT_EQ(names.size(), 4);
  EXPECT_TRUE(names[0].endsWith("-iso8859-1") && names[0].contains("-bold-r-normal--12-90-"));
  EXPECT_TRUE(names[1].endsWith("-ksc5601.1987-0") && names[1].contains("--12-90-"));
  EXPECT_TRUE(names[2].endsWith("-iso8859-1") && names[2].contains("--13-100-"));
  EXPECT_TRUE(names[3].endsWith("-ksc5601.1987-0"));
  // The notice names the folder the fonts are in.
  EXPECT_EQ(progress->Label1->text(),
            "모두 4개의 BDF를 생성하였습니다. 이용해 주셔서 감사합니다!\n저장 경로: " +
                QString::fromStdString(dir.string()));
  EXPECT_EQ(progress->windowTitle(), "이젠 끝났다구!");
  EXPECT_EQ(progress->lb_BDFCount->text(), "");
  EXPECT_TRUE(progress->btn_OK->isVisibleTo(progress));
  // The first file is drawn at its own size; the range the user set is shown again.
  EXPECT_NE(ReadFile(dir / "gulim9eb_head.part").find("SIZE 12 72 72\n"), std::string::npos);
  EXPECT_NE(ReadFile(dir / "gulim10hb_head.part").find("SIZE 13 72 72\n"), std::string::npos);
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Value(), 9);
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMax")->Value(), 10);
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMax")->MinValue(), 9);
  EXPECT_TRUE(Find<QLineEdit>(*form, "ed_FontName")->isEnabled());

  // While the progress window stays open, Generate only brings it forward.
  const qsizetype questions = dialogs.Questions.size();
  Click(*form, "btn_GenerateBDF");
  EXPECT_EQ(dialogs.Questions.size(), questions);
  progress->btn_OK->click();
  EXPECT_FALSE(OpenProgressWindow(*form));
}

TEST_F(RunTest, AnInterpreterThatCannotStartIsReported) {
  form->UseBatchInterpreter((dir / "no-such-interpreter").string());
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].contains("tarvik-batch"));
  EXPECT_EQ(OpenProgressWindow(*form)->windowTitle(), "이젠 끝났다구!");
  EXPECT_TRUE(fs::exists(dir / "a.bat"));  // the pieces and the script stay to be joined by hand
  EXPECT_TRUE(fs::exists(dir / "gulim9e_body.part"));
}

TEST_F(RunTest, AWriteFailureEndsTheRunAndTheWindowCanBeClosed) {
  std::ofstream(dir / "plain") << "x";
  ChooseOutputDirectory(*form, dialogs, (dir / "plain").string());
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].startsWith("이 폴더에는 파일을 만들 수 없습니다"))
      << dialogs.Messages[0].toStdString();
  EXPECT_TRUE(dialogs.Messages[0].contains("다른 폴더")) << "it says what to do";
  ASSERT_TRUE(OpenProgressWindow(*form));
  EXPECT_EQ(OpenProgressWindow(*form)->windowTitle(), "BDF를 생성하지 못했습니다")
      << "no longer \"생성하는 중\"";
  EXPECT_TRUE(dialogs.Questions.value(0).contains((dir / "plain").string().c_str()))
      << "the confirmation names the folder";
  EXPECT_TRUE(OpenProgressWindow(*form)->Label1->text().contains("plain/gulim9e_body.part"));
  EXPECT_EQ(OpenProgressWindow(*form)->lb_BDFCount->text(), "") << "no \"1 / 1\" left on a failed run";
  EXPECT_TRUE(Find<QLineEdit>(*form, "ed_FontName")->isEnabled());
  OpenProgressWindow(*form)->close();
  EXPECT_FALSE(OpenProgressWindow(*form));
  EXPECT_EQ(Files(dir), std::vector<std::string>{"plain"});
}

TEST_F(RunTest, UnicodeBoxIsAThirdKindWrittenAfterTheOtherTwo) {
  FontSetupPage& page = *Find<FontSetupPage>(*form, "TabSheet1");
  EXPECT_EQ(page.cbx_Unicode->text(), "유니코드 글꼴 생성하기");
  EXPECT_FALSE(page.cbx_Unicode->isChecked());  // off at start-up
  EXPECT_GT(page.cbx_Unicode->y(), page.cbx_Hangul->y());
  EXPECT_LT(page.cbx_Unicode->geometry().bottom(), page.btn_SelectSavePath->y());

  // The Hangul warning, each time the box becomes checked; it alone is a kind.
  page.cbx_Alphabet->setChecked(false);
  dialogs.Messages.clear();
  page.cbx_Unicode->click();
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].startsWith("일부 글꼴들은 한글 글꼴을 포함하고 있지 않습니다."));
  page.cbx_Unicode->click();
  EXPECT_EQ(dialogs.Messages.size(), 1);  // unchecking says nothing
  Click(*form, "btn_GenerateBDF");
  EXPECT_EQ(dialogs.Messages.back(), "영문, 한글, 유니코드 글꼴 중 적어도 하나는 체크하셔야 합니다!");

  page.cbx_Alphabet->setChecked(true);
  page.cbx_Hangul->setChecked(true);
  page.cbx_Unicode->setChecked(true);
  page.se_SizeMax->SetValue(9);
  dialogs.Messages.clear();
  dialogs.YesNoAnswers = {true};
  // The counter as the run shows it, read as each font begins (its bar starts again). The run
  // is held before its second font until the bar is watched (the preview's one-font runs are
  // never held there); the first font's count stands meanwhile.
  const fs::path holdDir = testsupport::MakeTempDir("tarvik-hold");
  const fs::path hold = holdDir / "hold";
  std::ofstream(hold).close();
  setenv("TARVIK_TEST_HOLD", ("2:" + hold.string()).c_str(), 1);
  QStringList counts;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    TProgressForm* progress = OpenProgressWindow(*form);
    if (!progress || !fs::exists(hold.string() + ".held")) return;
    watch.stop();
    counts << progress->lb_BDFCount->text();
    QObject::connect(progress->ProgressBar1, &QProgressBar::valueChanged, [&counts, progress](int value) {
      if (value == 0) counts << progress->lb_BDFCount->text();
    });
    fs::remove(hold);
  });
  watch.start(0);
  Click(*form, "btn_GenerateBDF");
  unsetenv("TARVIK_TEST_HOLD");
  fs::remove_all(holdDir);

  ASSERT_TRUE(OpenProgressWindow(*form));
  TProgressForm* progress = OpenProgressWindow(*form);
  EXPECT_EQ(dialogs.Messages, QStringList{});
  EXPECT_EQ(counts, (QStringList{"1 / 3", "2 / 3", "3 / 3"}));
  const QStringList names = progress->Memo1->toPlainText().split('\n');
  ASSERT_EQ(names.size(), 3);
  EXPECT_TRUE(names[0].endsWith("-iso8859-1"));
  EXPECT_TRUE(names[1].endsWith("-ksc5601.1987-0"));
  EXPECT_TRUE(names[2].endsWith("-iso10646-1"));
  EXPECT_TRUE(progress->Label1->text().startsWith("모두 3개의 BDF를 생성하였습니다."));
  // The notice says what the Unicode font holds, in Korean: a line for the run, then the font.
  const QStringList notice = progress->Label1->text().split('\n');
  ASSERT_GE(notice.size(), 4);
  EXPECT_TRUE(notice[2].startsWith("유니코드 글꼴 1개: 글자 ")) << notice[2].toStdString();
  EXPECT_TRUE(notice[3].startsWith("gulim9u.bdf: 글자 ")) << notice[3].toStdString();
  const std::string script = ReadFile(dir / "a.bat");
  const size_t latin = script.find("gulim9e"), hangul = script.find("gulim9h"),
               unicode = script.find("gulim9u");
  ASSERT_NE(unicode, std::string::npos) << script;
  EXPECT_LT(latin, hangul);
  EXPECT_LT(hangul, unicode);
  const std::vector<std::string> files = Files(dir);
  EXPECT_NE(std::find(files.begin(), files.end(), "gulim9u_head.part"), files.end());
  EXPECT_NE(ReadFile(dir / "gulim9u_head.part").find("CHARSET_REGISTRY \"iso10646\"\n"), std::string::npos);
}

// A line break in the directory's name would become script lines of its own: refused
// before anything is asked or written.
TEST_F(RunTest, ADirectoryNameWithALineBreakIsRefused) {
  const fs::path odd = dir / "nl\ndel x";
  fs::create_directories(odd);
  ChooseOutputDirectory(*form, dialogs, odd.string());
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  EXPECT_EQ(dialogs.Messages,
            QStringList{"저장 경로의 이름에 줄바꿈 같은 제어 문자가 들어 있어 쓸 수 없습니다. "
                        "다른 폴더를 골라 주세요."});
  EXPECT_TRUE(dialogs.Questions.isEmpty());
  EXPECT_FALSE(OpenProgressWindow(*form));
  EXPECT_TRUE(Files(odd).empty());
}

// While another run holds the directory, a second one is refused and writes nothing.
TEST_F(RunTest, ASecondRunIntoTheSameDirectoryIsRefused) {
  tarvik::DirectoryLock other(dir.string());
  ASSERT_TRUE(other.Held());
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  EXPECT_EQ(dialogs.Messages,
            QStringList{"다른 작업이 이 폴더에 BDF를 쓰고 있습니다. 그 작업이 끝난 뒤에 다시 해 주세요."});
  EXPECT_FALSE(OpenProgressWindow(*form));
  EXPECT_TRUE(Files(dir).empty());
}

// The window makes tarvik-cli's checks of the face and the names before anything is
// written, and says what is wrong in Korean.
TEST_F(RunTest, AFamilyNameTooLongForTheFileSystemIsRefusedBeforeWriting) {
  Find<QLineEdit>(*form, "ed_FontName")->setText(QString(250, u'A'));
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].startsWith(QString::fromUtf8("글꼴명이 너무 깁니다")))
      << dialogs.Messages[0].toStdString();
  EXPECT_FALSE(OpenProgressWindow(*form));
  EXPECT_TRUE(Files(dir).empty());
}

// A face whose file holds a table only in part is refused as tarvik-cli refuses it.
TEST_F(RunTest, ADamagedFaceIsRefusedBeforeWriting) {
  const fs::path faces = testsupport::MakeTempDir("tarvik-run-face");
  const fs::path damaged = faces / "damaged.ttf";
  fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", damaged);
  {
    std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(12 + 16 + 8);  // the second table record's offset: past the end of the file
    f.write("\x7f\xff\xff\x00", 4);
  }
  // The face is chosen in the font dialog, by its file.
  FontChoice choice;
  choice.Family = QString::fromStdString(damaged.string());
  choice.PointSize = 9;
  choice.PixelHeight = 12;
  dialogs.FontAnswers.push_back(choice);
  Click(*form, "btn_SelectFont");
  Find<QLineEdit>(*form, "ed_FontName")->setText("Damaged");
  dialogs.Messages.clear();
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].contains(QString::fromUtf8("손상되었습니다")))
      << dialogs.Messages[0].toStdString();
  EXPECT_FALSE(OpenProgressWindow(*form));
  EXPECT_TRUE(Files(dir).empty());
  fs::remove_all(faces);
}

// A run that fails part-way leaves the finished fonts of an earlier run as they were: its
// halves have working names, never a finished font's.
TEST_F(RunTest, AFailedRunLeavesNoHeaderUnderAFinishedName) {
  std::ofstream(dir / "gulim9e.bdf") << "an earlier font\n";
  std::ofstream(dir / "gulim9h.bdf") << "an earlier font\n";
  fs::create_directories(dir / "gulim9h_body.part");  // the Hangul body cannot be made
  Find<QCheckBox>(*form, "cbx_Hangul")->setChecked(true);
  dialogs.Messages.clear();
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  ASSERT_EQ(dialogs.Messages.size(), 1);
  EXPECT_TRUE(dialogs.Messages[0].contains("gulim9h_body.part"));
  EXPECT_EQ(ReadFile(dir / "gulim9e.bdf"), "an earlier font\n");
  EXPECT_EQ(ReadFile(dir / "gulim9h.bdf"), "an earlier font\n");
  EXPECT_FALSE(fs::exists(dir / "a.bat"));
}

// The reasons of an install and of the tools, known ones in Korean with what to do, an
// unknown one quoted after a Korean sentence; a folder that takes no file asks for another.
TEST(EngineErrorsInKorean, InstallAndToolReasonsAreKoreanAndSayWhatToDo) {
  const QString failed = QString::fromUtf8("글꼴을 설치하지 못했습니다");
  const struct {
    std::function<QString()> message;
    const char* starts;
    const char* holds;
  } cases[] = {
      {[&] {
         return KoreanMessageFor(
             tarvik::InstallError("another install or uninstall of \"X\" is under way in /d",
                                  tarvik::InstallError::Kind::UnderWay, "X", "/d"),
             failed);
       },
       "다른 작업이 이 글꼴을", "다시 눌러"},
      {[&] {
         return KoreanMessageFor(tarvik::InstallError("the fonts made for /d are not the ones planned",
                                                      tarvik::InstallError::Kind::NotPlanned, "X", "/d"),
                                 failed);
       },
       "이 글꼴들은 한 글꼴 이름으로", "\"the fonts made for"},
      {[&] { return KoreanMessageFor(tarvik::InstallError("something new"), failed); },
       "글꼴을 설치하지 못했습니다.", "\"something new\""},
      {[&] {
         return KoreanMessageFor(tarvik::ProcessError("bdftopcf", "bad font (exited with status 1)"), failed);
       },
       "글꼴을 설치하지 못했습니다: 프로그램 bdftopcf이(가) 실패했습니다.",
       "\"bad font (exited with status 1)\""},
      {[&] {
         return KoreanMessageFor(tarvik::IoError("/proc/x9e_body.part", std::strerror(ENOENT)), failed);
       },
       "이 폴더에는 파일을 만들 수 없습니다", "다른 폴더"},
      {[&] { return KoreanMessageFor(tarvik::IoError("/ro/x9e_body.part", std::strerror(EACCES)), failed); },
       "이 폴더에 쓸 권한이 없어", "/ro/x9e_body.part"},
  };
  for (const auto& c : cases) {
    const QString message = c.message();
    SCOPED_TRACE(message.toStdString());
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.starts)));
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.holds)));
  }
}

// The engine's errors carry what happened; the window words each in Korean, naming what it
// concerns. None falls through to the English words of another.
TEST(EngineErrorsInKorean, EachErrorIsWordedWithWhatItConcerns) {
  using Kind = tarvik::InstallError::Kind;
  using Stack = tarvik::StackFaceError;
  const auto install = [](Kind kind, const char* family, const char* path, const char* other = "") {
    return KoreanMessageFor(tarvik::InstallError("english", kind, family, path, other),
                            QString::fromUtf8("실패"));
  };
  const QString failed = QString::fromUtf8("실패");
  const struct {
    QString message;
    const char* holds;
  } cases[] = {
      {install(Kind::FamilyTooLong, "abcdef", ""), "6자 (200자까지)"},
      {install(Kind::FamilyNotPlain, "a b", ""), "\"a b\"(으)로는 설치할 수 없습니다"},
      {install(Kind::KindredFamily, "foo", "", "Foo"), "\"Tarvik Foo\"와(과) \"Tarvik foo\""},
      {install(Kind::InTheWay, "", "/d/x.otb"), "/d/x.otb 파일은 Tarvik이 설치한 것이 아니어서"},
      {install(Kind::NotAManifest, "foo", "/d/m"), "/d/m은(는) Tarvik의 목록이 아니어서"},
      {install(Kind::NothingInstalled, "foo", "/d/m"), "\"foo\"(으)로 설치된 글꼴이 없습니다 (/d/m 없음)"},
      {install(Kind::JournalWithoutStage, "foo", "/d/j"), "/d/j: 중단된 설치의 작업 폴더가 없어"},
      {install(Kind::NoConfigDirectory, "foo", ""), "환경 변수 HOME"},
      {install(Kind::NotAFamilyFile, "foo", "x.otb"), "\"x.otb\"은(는) 이 글꼴의 파일 이름이 아니어서"},
      {install(Kind::StyleNotInstalled, "foo", "", "bold italic"), "\"foo\"의 굵은 기울임 글꼴은"},
      {KoreanMessageFor(Stack("e", Stack::Role::LatinFace, Stack::Problem::Replaced, "Mono", "DejaVu Sans"),
                        failed),
       "\"Mono\" 글꼴이 설치되어 있지 않습니다(영문 글꼴). \"DejaVu Sans\" 글꼴로"},
      {KoreanMessageFor(Stack("e", Stack::Role::FallbackFace, Stack::Problem::NotRegularFile, "/dev/zero"),
                        failed),
       "대체 글꼴 파일 /dev/zero은(는) 일반 파일이 아닙니다."},
      {KoreanMessageFor(tarvik::CellBoundsError("e", "A", "B", 12, 400, 20, 3), failed),
       "영문 글꼴 \"A\"과(와) \"B\" 글꼴의 글자 칸이 12픽셀 크기에서 400 x 20픽셀"},
      {KoreanMessageFor(tarvik::CanvasRowError(300), failed), "글자가 그림판보다 커서"},
      {KoreanMessageFor(tarvik::RunCancelled(), failed), "BDF 생성을 중지하였습니다."},
      {KoreanMessageFor(tarvik::IoError("/d/x.bdf", "Input/output error"), failed),
       "파일을 쓸 수 없습니다: /d/x.bdf (Input/output error)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    EXPECT_TRUE(c.message.contains(QString::fromUtf8(c.holds)));
    EXPECT_FALSE(c.message.contains(QStringLiteral("english"))) << "worded, not quoted";
  }
}

// The completion notice's report of the Unicode fonts, every part of it in Korean.
TEST(CoverageInKorean, EveryPartOfTheReportIsWorded) {
  tarvik::Coverage c;
  c.Glyphs = 12345;
  c.Faces = {{"NanumGothicCoding", 12000}, {"", 345}};
  c.AboveBmp = 2;
  c.Narrowed = 3;
  c.Cut = 4;
  c.Synthesized = 5;
  c.NoFittingDesign = {0x2016, 0x2020};
  c.NoWidth = {0x0301};
  c.OutsideChars = {U'A'};
  EXPECT_EQ(
      KoreanCoverageLines("x12u.bdf", c),
      (std::vector<std::string>{
          "x12u.bdf: 글자 12,345개 (\"NanumGothicCoding\" 12,000, 칸에 그린 선·블록·점자 345); U+FFFF 위 "
          "2자는 PCF에 들어가지 않음; 한 칸으로 좁힌 선·블록·점자 3; 칸 가장자리에서 잘린 글자 4; "
          "굵은·기울인 글꼴에 없어 보통 글꼴로 합성한 글자 5",
          "  뺀 글자(칸에 맞는 모양이 없음) 2자: General Punctuation 2 (U+2016 U+2020)",
          "  뺀 글자(터미널 폭이 0) 1자: Combining Diacritical Marks 1 (U+0301)",
          "  뺀 글자(고른 문자 밖) 1자: Basic Latin 1 (U+0041)",
      }));
  EXPECT_EQ(KoreanCoverageSummary({c, c}), "유니코드 글꼴 2개: 글자 24,690개, 뺀 글자 8개, 잘린 글자 8개");
}

TEST(EngineErrorsInKorean, AFaceTooTallForTheCanvasNamesFaceSizeAndHeights) {
  const QString message =
      KoreanMessageFor(tarvik::FaceTooTallError("DejaVu Sans", 40, 230, 198), QString::fromUtf8("실패"));
  EXPECT_EQ(message,
            QString::fromUtf8("DejaVu Sans 글꼴은 40pt에서 글자 높이가 230픽셀이라 그림판 높이(198픽셀)보다 "
                              "커서 그릴 수 없습니다. 더 작은 크기를 고르세요."));
}

// A tool's failure says in Korean which tool failed, and what it said; an install's refusal
// is Korean through and through.
TEST(EngineErrorsInKorean, AToolsFailureAndAnInstallsRefusalAreWordedInKorean) {
  EXPECT_EQ(KoreanMessageFor(tarvik::ProcessError("bdftopcf", "odd number of characters"),
                             QString::fromUtf8("글꼴을 설치하지 못했습니다")),
            QString::fromUtf8("글꼴을 설치하지 못했습니다: 프로그램 bdftopcf이(가) 실패했습니다.\n"
                              "bdftopcf이(가) 알린 까닭: \"odd number of characters\""));
  try {
    tarvik::UninstallFonts("a b");
    ADD_FAILURE() << "not refused";
  } catch (const tarvik::InstallError& e) {
    EXPECT_TRUE(
        KoreanMessageFor(e, QString::fromUtf8("실패")).contains(QString::fromUtf8("영문자와 숫자만")));
  }
}

// Clicks the progress window's stop button once `fonts` fonts have been finished (their
// names listed), while the next one is being written.
// The next run is held before the font after its first `fonts` (the run's test hold); once it
// waits there, with those fonts finished and shown, `stop` acts (by default the stop button).
// The run draws off the window's thread, so the hold, not the time it takes, says where it is.
class StopOnceFinished {
 public:
  StopOnceFinished(TMainForm& form, int fonts, std::function<void()> stop = {})
      : hold_(testsupport::MakeTempDir("tarvik-hold") / "hold") {
    std::ofstream(hold_).close();
    setenv("TARVIK_TEST_HOLD", (std::to_string(fonts + 1) + ":" + hold_.string()).c_str(), 1);
    auto* timer = new QTimer;
    timer->setInterval(0);
    const fs::path held = hold_.string() + ".held";
    QObject::connect(timer, &QTimer::timeout, [&form, timer, fonts, stop, held] {
      TProgressForm* progress = OpenProgressWindow(form);
      if (!progress || !fs::exists(held)) return;
      timer->stop();
      timer->deleteLater();
      EXPECT_EQ(progress->Memo1->blockCount(), fonts) << "the fonts before the hold are shown";
      if (stop)
        stop();
      else
        progress->btn_Stop->click();
    });
    timer->start();
  }
  ~StopOnceFinished() {
    unsetenv("TARVIK_TEST_HOLD");
    fs::remove_all(hold_.parent_path());
  }

 private:
  fs::path hold_;
};

TEST_F(RunTest, AStoppedRunKeepsTheFontsItFinishedAndNothingOfTheOneItWasWriting) {
  Find<QCheckBox>(*form, "cbx_Hangul")->setChecked(true);
  dialogs.Messages.clear();
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(10);
  dialogs.YesNoAnswers = {true};
  const StopOnceFinished stop(*form, 1);  // the Latin font of 9 points is finished, the Hangul one next
  Click(*form, "btn_GenerateBDF");

  EXPECT_TRUE(Find<QLineEdit>(*form, "ed_FontName")->isEnabled()) << "the run has ended";
  EXPECT_EQ(Files(dir), (std::vector<std::string>{"a.bat", "gulim9e_body.part", "gulim9e_head.part"}))
      << "the finished pair stays for the join; nothing of gulim9h";
  const std::string script = ReadFile(dir / "a.bat");
  EXPECT_NE(script.find("gulim9e"), std::string::npos);
  EXPECT_EQ(script.find("gulim9h"), std::string::npos);
  TProgressForm* progress = OpenProgressWindow(*form);
  EXPECT_TRUE(progress->Label1->text().contains("중지")) << progress->Label1->text().toStdString();
  EXPECT_TRUE(progress->btn_OK->isVisible());
  EXPECT_FALSE(progress->btn_Stop->isVisible());
  EXPECT_TRUE(dialogs.Messages.isEmpty()) << "a stop is no error";
  progress->close();
  EXPECT_FALSE(OpenProgressWindow(*form));
}

// Each run starts from empty lists: a second run, into another folder, speaks of its own
// fonts only, and the range the user set comes back after each.
TEST_F(RunTest, ASecondRunSpeaksOfItsOwnFontsOnly) {
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(11);
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  ASSERT_TRUE(OpenProgressWindow(*form));
  OpenProgressWindow(*form)->close();
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Value(), 9);

  const fs::path second = dir / "second";
  fs::create_directory(second);
  ChooseOutputDirectory(*form, dialogs, second.string());
  dialogs.YesNoAnswers = {true};
  const StopOnceFinished stop(*form, 1);  // 9 points finished, 10 next
  Click(*form, "btn_GenerateBDF");
  TProgressForm* progress = OpenProgressWindow(*form);
  ASSERT_TRUE(progress);
  EXPECT_TRUE(progress->Label1->text().contains("다 만든 1개의 BDF"))
      << progress->Label1->text().toStdString();
  EXPECT_EQ(progress->Memo1->blockCount(), 1) << "the names of this run's finished fonts only";
  EXPECT_EQ(Files(second), (std::vector<std::string>{"a.bat", "gulim9e_body.part", "gulim9e_head.part"}));
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Value(), 9);
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMax")->Value(), 11);
  progress->close();
}

TEST_F(RunTest, ClosingTheMainWindowDuringARunAsksWhetherToStop) {
  dialogs.YesNoAnswers = {true, false, true};  // run; do not stop; stop
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(10);
  const StopOnceFinished stop(*form, 1, [this] {
    form->close();  // answered No: the run goes on
    EXPECT_TRUE(form->isVisible());
    form->close();  // answered Yes: the run stops, then the window closes
  });
  Click(*form, "btn_GenerateBDF");
  EXPECT_EQ(dialogs.Questions.size(), 3);
  EXPECT_EQ(dialogs.Questions.value(1), QString::fromUtf8("BDF 생성을 중지하시겠습니까?"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->isVisible()) << "closed once the run had stopped";
  // Before it went, the window said what it kept, and where.
  ASSERT_FALSE(dialogs.Messages.isEmpty());
  EXPECT_TRUE(dialogs.Messages.back().contains(QString::fromStdString(dir.string())))
      << dialogs.Messages.back().toStdString();
  for (const std::string& name : Files(dir)) EXPECT_EQ(name.find("gulim10"), std::string::npos) << name;
}

}  // namespace

namespace {

// The script's lines, without their CR LF.
std::vector<std::string> ScriptLines(const fs::path& script) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(script));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

// Several sizes from the window and from tarvik-cli go through the one run driver: the same
// fonts, byte for byte, in the same order, joined by the same script lines.
TEST_F(RunTest, TheWindowAndTheCommandLineWriteTheSameFontsInTheSameOrder) {
  Find<QCheckBox>(*form, "cbx_Hangul")->setChecked(true);
  Find<QCheckBox>(*form, "cbx_Unicode")->setChecked(true);
  Find<QCheckBox>(*form, "cbx_Bold")->click();
  Find<SpinEdit>(*form, "se_SizeMin")->SetValue(9);
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(11);
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  ASSERT_TRUE(OpenProgressWindow(*form));
  const std::vector<std::string> script = ScriptLines(dir / "a.bat");

  const fs::path cliDir = dir / "cli";
  const auto cli = testsupport::RunCommand("{ " + std::string(TARVIK_CLI_PATH) +
                                           " -q -f 굴림 -b --hangul --unicode -s 9-11 -j 2 -o " +
                                           cliDir.string() + " 2>" + (dir / "cli-err").string() + "; }");
  ASSERT_EQ(cli.status, 0) << ReadFile(dir / "cli-err");
  // The command line lists its fonts in the order written; the window's script joins them in it.
  std::vector<std::string> expected = {"cd " + dir.string()};
  std::istringstream list(cli.output);
  int fonts = 0;
  for (std::string line; std::getline(list, line); ++fonts) {
    const std::string stem = fs::path(line.substr(0, line.find('\t'))).stem().string();
    expected.push_back("copy " + stem + "_head.part+" + stem + "_body.part " + stem + ".bdf");
    expected.push_back("del " + stem + "_head.part");
    expected.push_back("del " + stem + "_body.part");
    EXPECT_EQ(ReadFile(dir / (stem + "_head.part")) + ReadFile(dir / (stem + "_body.part")),
              ReadFile(cliDir / (stem + ".bdf")))
        << stem;
  }
  expected.push_back("del a.bat");
  EXPECT_EQ(fonts, 9);
  EXPECT_EQ(script, expected);
}

namespace {

// With the height unit, "픽셀 크기로" makes one font per pixel size, drawn at exactly that em:
// 14 and 15 pixels, which both round to 11 points, are two sizes, the fonts those of
// tarvik-cli --pixel-sizes.
TEST_F(RunTest, PixelSizesBesideTheHeightMakeAFontOfEveryPixelSize) {
  QCheckBox* pixelSizes = Find<QCheckBox>(*form, "cbx_PixelSizes");
  EXPECT_FALSE(pixelSizes->isEnabled()) << "only with the height unit";
  Click(*form, "rb_Height");
  ASSERT_TRUE(pixelSizes->isEnabled());
  pixelSizes->setChecked(true);
  Find<QCheckBox>(*form, "cbx_Hangul")->setChecked(true);
  Find<SpinEdit>(*form, "se_HeightMin")->SetValue(14);
  Find<SpinEdit>(*form, "se_HeightMax")->SetValue(15);
  ASSERT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Value(), Find<SpinEdit>(*form, "se_SizeMax")->Value());
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  ASSERT_TRUE(OpenProgressWindow(*form));

  const fs::path cliDir = dir / "cli";
  const auto cli = testsupport::RunCommand(std::string(TARVIK_CLI_PATH) +
                                           " -q -f 굴림 --hangul --pixel-sizes 14-15 -j 2 -o " +
                                           cliDir.string() + " 2>&1");
  ASSERT_EQ(cli.status, 0) << cli.output;
  for (const char* stem : {"gulim14pxe", "gulim14pxh", "gulim15pxe", "gulim15pxh"}) {
    SCOPED_TRACE(stem);
    const std::string font = ReadFile(dir / (std::string(stem) + "_head.part")) +
                             ReadFile(dir / (std::string(stem) + "_body.part"));
    EXPECT_EQ(font, ReadFile(cliDir / (std::string(stem) + ".bdf")));
    EXPECT_EQ(std::to_string(Records(font).Header.PixelSize), std::string(stem).substr(5, 2));
  }
}

// The FONT line of each header the run wrote, in the script's order.
QStringList WrittenNames(const fs::path& dir) {
  QStringList names;
  std::istringstream script(ReadFile(dir / "a.bat"));
  for (std::string line; std::getline(script, line);) {
    if (line.rfind("copy ", 0) != 0) continue;
    const std::string head = line.substr(5, line.find('+') - 5);
    names << QString::fromStdString(tarvik::ReadBdfFont((dir / head).string(), false).Name);
  }
  return names;
}

// The list shows the names the fonts' headers hold, which the probe's metrics before the
// first glyph do not give (pixel size, average width, spacing "c" of a cell font).
TEST_F(RunTest, TheListHoldsTheNamesWrittenIntoTheFonts) {
  const struct {
    const char* family;
    bool unicode;
  } cases[] = {{"DejaVu Sans", false}, {"NanumGothicCoding", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    FontChoice choice;
    choice.Family = QString::fromUtf8(c.family);
    choice.PointSize = 12;
    choice.PixelHeight = 16;
    dialogs.FontAnswers.push_back(choice);
    Click(*form, "btn_SelectFont");
    Find<SpinEdit>(*form, "se_SizeMin")->SetValue(12);
    Find<SpinEdit>(*form, "se_SizeMax")->SetValue(12);
    Find<QCheckBox>(*form, "cbx_Unicode")->setChecked(c.unicode);
    dialogs.YesNoAnswers = {true};
    Click(*form, "btn_GenerateBDF");
    TProgressForm* progress = OpenProgressWindow(*form);
    ASSERT_TRUE(progress);
    const QStringList written = WrittenNames(dir);
    EXPECT_EQ(written.size(), c.unicode ? 2 : 1);
    EXPECT_EQ(progress->Memo1->toPlainText().split(u'\n'), written);
    progress->close();
  }
}

// A minimised progress window comes back when the Go button is pressed again.
TEST_F(RunTest, TheGoButtonBringsBackAMinimisedProgressWindow) {
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(9);
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  TProgressForm* progress = OpenProgressWindow(*form);
  ASSERT_TRUE(progress);
  progress->showMinimized();
  ASSERT_TRUE(progress->isMinimized());
  Click(*form, "btn_GenerateBDF");
  EXPECT_FALSE(progress->isMinimized());
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(dialogs.Questions.size(), 1) << "no second run while the window is open";
}

// A kind whose characters the face lacks is asked about before anything is written.
TEST_F(RunTest, AFaceWithoutHangulIsAskedAboutBeforeTheRun) {
  FontChoice choice;
  choice.Family = QStringLiteral("DejaVu Sans");
  choice.PointSize = 9;
  choice.PixelHeight = 12;
  dialogs.FontAnswers.push_back(choice);
  Click(*form, "btn_SelectFont");
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(9);
  Find<QCheckBox>(*form, "cbx_Hangul")->setChecked(true);
  dialogs.Questions.clear();
  dialogs.YesNoAnswers = {true, false};  // run; not without Hangul
  Click(*form, "btn_GenerateBDF");
  ASSERT_EQ(dialogs.Questions.size(), 2);
  EXPECT_TRUE(
      dialogs.Questions[1].startsWith(QString::fromUtf8("이 글꼴(DejaVu Sans)에는 한글 2,350자 중 0자가 "
                                                        "있습니다.")))
      << dialogs.Questions[1].toStdString();
  EXPECT_TRUE(dialogs.Questions[1].endsWith(QString::fromUtf8("계속할까요?")));
  EXPECT_FALSE(OpenProgressWindow(*form));
  EXPECT_TRUE(Files(dir).empty());

  dialogs.YesNoAnswers = {true, true};  // and yes: the run goes on
  Click(*form, "btn_GenerateBDF");
  ASSERT_TRUE(OpenProgressWindow(*form));
  EXPECT_FALSE(Files(dir).empty());

  // A face with every syllable asks nothing.
  OpenProgressWindow(*form)->close();
  choice.Family = QStringLiteral("Baekmuk Gulim");
  dialogs.FontAnswers.push_back(choice);
  Click(*form, "btn_SelectFont");
  dialogs.Questions.clear();
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  EXPECT_EQ(dialogs.Questions.size(), 1);
}

}  // namespace

// A run steps the size box through the range; the inspector in sight keeps the character as
// it drew it (a run draws nothing of its own there), and draws it again at the range the user
// set once the run has ended.
TEST_F(RunTest, TheInspectorInSightKeepsItsCharacterWhileARunStepsTheSizes) {
  Find<QCheckBox>(*form, "cbx_Hangul")->setChecked(true);
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(12);
  Find<QTabWidget>(*form, "PageControl1")->setCurrentWidget(Find<QWidget>(*form, "TabSheet3"));
  Find<QLineEdit>(*form, "ed_CharTest")->setText(QStringLiteral("W"));
  QLabel* width = Find<QLabel>(*form, "lb_DWidth");
  const QString before = width->text();
  ASSERT_NE(before, "-");

  QStringList shown;  // what the inspector showed whenever the run let events through
  QList<int> sizes;   // the sizes the run stepped through
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!OpenProgressWindow(*form)) return;
    shown << width->text();
    sizes << Find<SpinEdit>(*form, "se_SizeMin")->Value();
  });
  watch.start(0);
  dialogs.YesNoAnswers = {true};
  Click(*form, "btn_GenerateBDF");
  watch.stop();

  ASSERT_TRUE(sizes.contains(12)) << "the run went through its sizes with events let through";
  shown.removeDuplicates();
  EXPECT_EQ(shown.join(u' ').toStdString(), before.toStdString());
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Value(), 9);
  EXPECT_EQ(width->text(), before);
  // After the run the inspector follows the font page again.
  Find<SpinEdit>(*form, "se_SizeMin")->SetValue(12);
  EXPECT_NE(width->text(), before);
}
