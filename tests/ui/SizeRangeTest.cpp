// The linked point-size and pixel-height ranges at 96 pixels per inch.
#include <gtest/gtest.h>

#include <QToolButton>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "FakeDialogService.h"
#include "app/FontSetupPage.h"
#include "app/MainForm.h"
#include "app/SpinEdit.h"
#include "raster/MetricsProbe.h"

namespace {

// "굴림" (Baekmuk Gulim) measured at 15 and at 27 pixels.
constexpr tarvik::FontMetrics kGulimAt15Pixels{11, 4, 15, 0, 0, 15, 15};
constexpr tarvik::FontMetrics kGulimAt27Pixels{20, 7, 27, 0, 0, 27, 27};

class SizeRangeTest : public ::testing::Test {
 protected:
  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
  void SetUp() override {
    form = std::make_unique<TMainForm>(dialogs);
    ASSERT_EQ(form->ScreenDpi, 96);
  }
  std::vector<int> Values() const {
    return {form->TabSheet1->se_SizeMin->Value(), form->TabSheet1->se_SizeMax->Value(),
            form->TabSheet1->se_HeightMin->Value(), form->TabSheet1->se_HeightMax->Value()};
  }
};

TEST_F(SizeRangeTest, RaisingTheMinimumSizeCarriesTheOthersAlong) {
  EXPECT_EQ(Values(), (std::vector<int>{9, 19, 12, 25}));
  while (form->TabSheet1->se_SizeMin->Value() < 20) form->TabSheet1->se_SizeMin->StepBy(1);
  EXPECT_EQ(Values(), (std::vector<int>{20, 20, 27, 27}));
  EXPECT_EQ(form->TabSheet1->se_SizeMax->MinValue(), 20);
  EXPECT_EQ(form->Probe.MinMetrics, kGulimAt27Pixels);
  EXPECT_EQ(form->TabSheet1->lb_Size->text(), "20");
}

TEST_F(SizeRangeTest, TheMaximumSizeStopsAtTheMinimum) {
  form->TabSheet1->se_SizeMin->SetValue(12);
  form->TabSheet1->se_SizeMax->SetValue(12);
  form->Extents.MaxCellRight = 77;  // a handler would reset it
  form->TabSheet1->se_SizeMax->StepBy(-1);
  EXPECT_EQ(form->TabSheet1->se_SizeMax->Text(), "12");
  EXPECT_EQ(form->Extents.MaxCellRight, 77);
  form->TabSheet1->se_SizeMax->SetValue(14);
  EXPECT_EQ(form->TabSheet1->se_HeightMax->Value(), 19);
  EXPECT_EQ(form->Extents.MaxCellRight, 0);
}

// With the minimum at the top the maximum's bounds meet (72..72), which a spin box reads
// as "no limit": no size may pass 72 nor any height 96 all the same.
TEST_F(SizeRangeTest, NoSizePassesSeventyTwoNorAnyHeightNinetySix) {
  FontSetupPage& page = *form->TabSheet1;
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
  form->TabSheet1->rb_Height->setChecked(true);
  EXPECT_TRUE(form->TabSheet1->se_HeightMin->isEnabled());
  EXPECT_FALSE(form->TabSheet1->se_SizeMin->isEnabled());
  for (int height : {14, 15}) {
    form->TabSheet1->se_HeightMin->SetValue(height);
    EXPECT_EQ(form->TabSheet1->se_SizeMin->Value(), 11) << height;
    EXPECT_EQ(form->TabSheet1->se_HeightMin->Value(), height);
    EXPECT_EQ(form->Probe.MinMetrics, kGulimAt15Pixels) << "11 points are 15 pixels";
    EXPECT_EQ(form->TabSheet1->se_HeightMax->MinValue(), height);
  }
  // A single digit is replaced by the lowest height at once.
  form->TabSheet1->se_HeightMin->SetText("5");
  EXPECT_EQ(form->TabSheet1->se_HeightMin->Text(), "11");
  EXPECT_EQ(form->TabSheet1->se_SizeMin->Value(), 8);
}

TEST_F(SizeRangeTest, LoweringTheMinimumHeightKeepsTheMaximumSizesBound) {
  form->TabSheet1->se_SizeMin->SetValue(14);  // the maximum size may no longer go below 14
  form->TabSheet1->rb_Height->setChecked(true);
  form->TabSheet1->se_HeightMin->SetValue(12);
  EXPECT_EQ(form->TabSheet1->se_SizeMin->Value(), 9);
  EXPECT_EQ(form->TabSheet1->se_SizeMax->MinValue(), 14);
  form->TabSheet1->se_HeightMax->SetValue(12);  // lower than 14 points: the size box clamps
  EXPECT_GE(form->TabSheet1->se_SizeMax->Value(), 14);
}

TEST_F(SizeRangeTest, ControlCodeBoxMovesTheLatinGlyphCountByThirtyTwo) {
  EXPECT_EQ(form->LatinGlyphCount, 96);
  form->TabSheet1->cbx_ASCII_00_1F->setChecked(true);
  EXPECT_EQ(form->LatinGlyphCount, 128);
  form->TabSheet1->cbx_ASCII_00_1F->setChecked(false);
  EXPECT_EQ(form->LatinGlyphCount, 96);
}

TEST_F(SizeRangeTest, EmptyTextsAreReplaced) {
  form->TabSheet1->se_SizeMax->SetText("");
  EXPECT_EQ(form->TabSheet1->se_SizeMax->Text(), "9");  // the minimum size
  form->TabSheet1->se_SizeMin->SetText("");
  EXPECT_EQ(form->TabSheet1->se_SizeMin->Text(), "8");
  EXPECT_EQ(form->TabSheet1->se_HeightMin->Value(), 11);
}

}  // namespace
