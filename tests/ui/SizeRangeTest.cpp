// The linked point-size and pixel-height ranges at 96 pixels per inch.
#include <gtest/gtest.h>

#include <QToolButton>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "Controls.h"
#include "FakeDialogService.h"
#include "KeyInput.h"
#include "app/FontSetupPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"

namespace {

// "굴림" (Baekmuk Gulim) measured at 15 and at 27 pixels, as the minimum panel shows it.
const QStringList kGulimAt15Pixels{"11", "4", "15", "0", "0", "15", "15"};
const QStringList kGulimAt27Pixels{"20", "7", "27", "0", "0", "27", "27"};

class SizeRangeTest : public ::testing::Test {
 protected:
  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
  void SetUp() override {
    form = std::make_unique<TMainForm>(dialogs);
    ASSERT_EQ(Find<SpinEdit>(*form, "se_HeightMax")->Text(), "25") << "the sizes below are those of 96 dpi";
  }
  // Whether the running extents start again: once they do, the next glyph the inspector
  // draws is a new widest one, which the hidden label of the right cell edge reports.
  bool ExtentsStartAgain() {
    QLabel* widest = Find<QLabel>(*form, "lb_Cell_x2_max");
    QLineEdit* box = Find<QLineEdit>(*form, "ed_CharTest");
    widest->setText("marker");
    box->clear();
    PressKey(box, Qt::Key_A, "A");
    return widest->text() != "marker";
  }
  std::vector<int> Values() const {
    return {Find<SpinEdit>(*form, "se_SizeMin")->Value(), Find<SpinEdit>(*form, "se_SizeMax")->Value(),
            Find<SpinEdit>(*form, "se_HeightMin")->Value(), Find<SpinEdit>(*form, "se_HeightMax")->Value()};
  }
};

TEST_F(SizeRangeTest, RaisingTheMinimumSizeCarriesTheOthersAlong) {
  EXPECT_EQ(Values(), (std::vector<int>{9, 19, 12, 25}));
  while (Find<SpinEdit>(*form, "se_SizeMin")->Value() < 20) Find<SpinEdit>(*form, "se_SizeMin")->StepBy(1);
  EXPECT_EQ(Values(), (std::vector<int>{20, 20, 27, 27}));
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMax")->MinValue(), 20);
  EXPECT_EQ(ShownMetrics(*form, Panel::Min), kGulimAt27Pixels);
  EXPECT_EQ(Find<QLabel>(*form, "lb_Size")->text(), "20");
}

TEST_F(SizeRangeTest, TheMaximumSizeStopsAtTheMinimum) {
  Find<SpinEdit>(*form, "se_SizeMin")->SetValue(12);
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(12);
  ASSERT_TRUE(ExtentsStartAgain());  // a handler would reset them
  Find<SpinEdit>(*form, "se_SizeMax")->StepBy(-1);
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMax")->Text(), "12");
  EXPECT_FALSE(ExtentsStartAgain());
  Find<SpinEdit>(*form, "se_SizeMax")->SetValue(14);
  EXPECT_EQ(Find<SpinEdit>(*form, "se_HeightMax")->Value(), 19);
  EXPECT_TRUE(ExtentsStartAgain());
}

// With the minimum at the top the maximum's bounds meet (72..72), which a spin box reads
// as "no limit": no size may pass 72 nor any height 96 all the same.
TEST_F(SizeRangeTest, NoSizePassesSeventyTwoNorAnyHeightNinetySix) {
  FontSetupPage& page = *Find<FontSetupPage>(*form, "TabSheet1");
  page.se_SizeMin->SetValue(72);
  EXPECT_EQ(page.se_SizeMax->MinValue(), 72);
  page.se_SizeMax->UpButton()->click();
  page.se_SizeMin->UpButton()->click();
  EXPECT_EQ(page.se_SizeMax->Text(), "72");
  EXPECT_EQ(page.se_SizeMin->Text(), "72");

  page.rb_Height->setChecked(true);
  page.se_HeightMin->SetValue(96);
  page.se_HeightMax->UpButton()->click();
  page.se_HeightMin->UpButton()->click();
  EXPECT_EQ(page.se_HeightMax->Text(), "96");
  EXPECT_EQ(page.se_HeightMin->Text(), "96");
}

TEST_F(SizeRangeTest, HeightUnitChoosesWholePointSizes) {
  Find<QRadioButton>(*form, "rb_Height")->setChecked(true);
  EXPECT_TRUE(Find<SpinEdit>(*form, "se_HeightMin")->isEnabled());
  EXPECT_FALSE(Find<SpinEdit>(*form, "se_SizeMin")->isEnabled());
  for (int height : {14, 15}) {
    Find<SpinEdit>(*form, "se_HeightMin")->SetValue(height);
    EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Value(), 11) << height;
    EXPECT_EQ(Find<SpinEdit>(*form, "se_HeightMin")->Value(), height);
    EXPECT_EQ(ShownMetrics(*form, Panel::Min), kGulimAt15Pixels) << "11 points are 15 pixels";
    EXPECT_EQ(Find<SpinEdit>(*form, "se_HeightMax")->MinValue(), height);
  }
  // A single digit is replaced by the lowest height at once.
  Find<SpinEdit>(*form, "se_HeightMin")->SetText("5");
  EXPECT_EQ(Find<SpinEdit>(*form, "se_HeightMin")->Text(), "11");
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Value(), 8);
}

TEST_F(SizeRangeTest, LoweringTheMinimumHeightKeepsTheMaximumSizesBound) {
  Find<SpinEdit>(*form, "se_SizeMin")->SetValue(14);  // the maximum size may no longer go below 14
  Find<QRadioButton>(*form, "rb_Height")->setChecked(true);
  Find<SpinEdit>(*form, "se_HeightMin")->SetValue(12);
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Value(), 9);
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMax")->MinValue(), 14);
  Find<SpinEdit>(*form, "se_HeightMax")->SetValue(12);  // lower than 14 points: the size box clamps
  EXPECT_GE(Find<SpinEdit>(*form, "se_SizeMax")->Value(), 14);
}

TEST_F(SizeRangeTest, EmptyTextsAreReplaced) {
  Find<SpinEdit>(*form, "se_SizeMax")->SetText("");
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMax")->Text(), "9");  // the minimum size
  Find<SpinEdit>(*form, "se_SizeMin")->SetText("");
  EXPECT_EQ(Find<SpinEdit>(*form, "se_SizeMin")->Text(), "8");
  EXPECT_EQ(Find<SpinEdit>(*form, "se_HeightMin")->Value(), 11);
}

}  // namespace
