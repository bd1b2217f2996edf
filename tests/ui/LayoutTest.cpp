// Every text of the window stays whole and in sight: no caption cut at its end, no two
// texts over one another, no control across its group's frame; the inspector's canvas
// follows the window's bottom edge; the window is never smaller than its layout needs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <memory>

#include "Controls.h"
#include "FakeDialogService.h"
#include "app/CanvasView.h"
#include "app/FontSetupPage.h"
#include "app/FormHelpers.h"
#include "app/InspectorPage.h"
#include "app/MainForm.h"

namespace {

// Where a widget's text is drawn, in its parent's coordinates; empty for none.
QRect TextRect(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty() || label->wordWrap()) return label->geometry();
    const int width = label->fontMetrics().horizontalAdvance(label->text());
    QRect r = label->geometry();
    if (label->alignment() & Qt::AlignRight)
      r.setLeft(r.right() - width + 1);
    else if (label->alignment() & Qt::AlignHCenter)
      r.setLeft(r.center().x() - width / 2);
    r.setWidth(qMin(r.width(), width));
    return r;
  }
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
    const auto* button = static_cast<const QAbstractButton*>(w);
    QRect r = w->geometry();
    r.setWidth(qMin(r.width(), button->sizeHint().width()));
    return r;
  }
  return {};
}

// How much of a widget's text its width cuts off (0 when it shows whole).
int Cut(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty() || label->wordWrap()) return 0;
    return qMax(0,
                label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() - label->width());
  }
  if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w))
    return qMax(0, w->sizeHint().width() - w->width());
  // A list box is as wide as its longest entry and its arrow need ("ksc5601.1987-0").
  if (qobject_cast<const QComboBox*>(w)) return qMax(0, w->sizeHint().width() - w->width());
  // A push button's text, its mnemonic mark left out, inside its frame.
  if (const auto* button = qobject_cast<const QPushButton*>(w)) {
    if (button->text().isEmpty()) return 0;
    const QString shown = QString(button->text()).remove(QRegularExpression(QStringLiteral("&(?!&)")));
    const int frame = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return qMax(0, button->fontMetrics().horizontalAdvance(shown) + frame - button->width());
  }
  return 0;
}

// A plain-text box that shows its whole text without scrolling.
bool ShowsAll(QPlainTextEdit* memo) {
  QCoreApplication::processEvents();
  return memo->verticalScrollBar()->maximum() == 0 && memo->horizontalScrollBar()->maximum() == 0;
}

std::string Name(const QWidget* w) {
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
  return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() + " \"" +
         text.toStdString() + "\"";
}

// Checks every visible text widget under `root`.
void ExpectWholeAndApart(QWidget* root) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(root)) continue;
    EXPECT_EQ(Cut(w), 0) << Name(w) << " is cut";
    if (auto* group = qobject_cast<QGroupBox*>(w->parentWidget())) {
      QStyleOptionGroupBox option;
      option.initFrom(group);
      option.text = group->title();
      option.lineWidth = 1;
      option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      const QRect inside =
          group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group);
      EXPECT_TRUE(inside.contains(w->geometry())) << Name(w) << " crosses the frame of " << Name(group);
    }
  }
  for (QWidget* a : widgets) {
    const QRect ra = TextRect(a);
    if (ra.isEmpty() || !a->isVisibleTo(root)) continue;
    for (QWidget* b : widgets) {
      if (b <= a || b->parentWidget() != a->parentWidget() || !b->isVisibleTo(root)) continue;
      const QRect rb = TextRect(b);
      if (rb.isEmpty()) continue;
      // A gap of two pixels at least between neighbouring texts.
      EXPECT_FALSE(ra.adjusted(-1, 0, 1, 0).intersects(rb)) << Name(a) << " and " << Name(b) << " touch";
    }
  }
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TMainForm>(dialogs);
    form->show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form.get(), &activate);
  }
  FakeDialogService dialogs;
  std::unique_ptr<TMainForm> form;
};

TEST_F(LayoutTest, TheFontPageShowsEveryTextWholeWithALongFaceName) {
  Find<FontSetupPage>(*form, "TabSheet1")
      ->ShowMinPanel(QStringLiteral("Noto Sans Mono CJK KR Regular"), 9, tarvik::FontMetrics{});
  ExpectWholeAndApart(Find<FontSetupPage>(*form, "TabSheet1"));
}

// The terminal font's controls, shown with the Unicode font, fit and cover no other control,
// with a Latin face whose name is longer than its button.
TEST_F(LayoutTest, TheTerminalFontControlsFitBesideEverythingElse) {
  Find<QCheckBox>(*form, "cbx_Unicode")->click();
  FontChoice latin;
  latin.Family = QStringLiteral("Noto Sans Mono CJK KR Regular Extra Long Family Name");
  dialogs.FontAnswers.push_back(latin);
  Click(*form, "btn_SelectLatinFace");
  auto* page = Find<FontSetupPage>(*form, "TabSheet1");
  QWidget* group = Find<QGroupBox>(*form, "gb_CellFont");
  ASSERT_TRUE(group->isVisible());
  ExpectWholeAndApart(page);
  const auto* button = Find<QAbstractButton>(*form, "btn_SelectLatinFace");
  EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8)
      << "the name is shortened to its button";
  // At the start-up size and at the smallest the window allows (the group keeps to the bottom).
  for (bool smallest : {false, true}) {
    if (smallest) {
      form->resize(1, 1);
      QCoreApplication::processEvents();
    }
    EXPECT_TRUE(page->rect().contains(group->geometry())) << "smallest: " << smallest;
    for (QWidget* other : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == group || !other->isVisible()) continue;
      EXPECT_FALSE(other->geometry().intersects(group->geometry()))
          << Name(other) << " lies under the group; smallest: " << smallest;
    }
  }
}

TEST_F(LayoutTest, TheInspectorShowsEveryTextWholeWithThreeDigitValues) {
  Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(1);
  for (QLabel* label : Find<InspectorPage>(*form, "TabSheet3")->findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("None")) formhelpers::SetCaption(label, "-123");
  }
  ExpectWholeAndApart(Find<InspectorPage>(*form, "TabSheet3"));
}

TEST_F(LayoutTest, TheInspectorCanvasFollowsTheBottomEdge) {
  QWidget* page = Find<InspectorPage>(*form, "TabSheet3");
  QWidget* canvas = Find<CanvasView>(*form, "Image1");
  Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(1);
  QCoreApplication::processEvents();
  const QRect before = canvas->geometry();
  const int margin = page->height() - before.bottom();
  Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(0);
  form->resize(form->width(), form->height() + 120);  // while another page is shown
  QCoreApplication::processEvents();
  Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(canvas->height(), before.height() + 120);
  EXPECT_EQ(page->height() - canvas->geometry().bottom(), margin);
  EXPECT_EQ(canvas->width(), before.width()) << "it never grows in width";
  // The grown part shows cleared, silver, like the canvas around a glyph.
  const QImage shown = canvas->grab().toImage();
  EXPECT_EQ(shown.pixel(canvas->width() / 2, canvas->height() - 2) & 0xFFFFFF, 0xC0C0C0u);
}

TEST_F(LayoutTest, AtItsSmallestTheTitleStripTextsStayApart) {
  form->resize(1, 1);
  QCoreApplication::processEvents();
  EXPECT_GT(form->width(), 1) << "the window has a minimum size";
  const QRect name = TextRect(Find<QLabel>(*form, "lb_AppName"));
  const QRect home = TextRect(Find<QLabel>(*form, "pn_AppInfo/Label1"));
  EXPECT_FALSE(name.intersects(home.adjusted(-4, 0, 0, 0))) << "title strip texts overlap";
  ExpectWholeAndApart(Find<FontSetupPage>(*form, "TabSheet1"));
}

// A long output folder keeps both its ends on the line; the whole of it is in the tooltip.
TEST_F(LayoutTest, ALongOutputFolderKeepsBothEndsInSight) {
  const QString path = "/home/user/" + QString(40, u'x') + "/fonts/made/today";
  Find<FontSetupPage>(*form, "TabSheet1")->ShowSavePath(path);
  auto* line = Find<QLineEdit>(*form, "ed_SavePath");
  EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width() - 4)
      << line->text().toStdString();
  EXPECT_TRUE(line->text().startsWith("/home/user/") && line->text().endsWith("today"))
      << line->text().toStdString();
  EXPECT_EQ(line->toolTip(), path);
}

// The about page's description wraps in its panel: every word of it in sight.
TEST_F(LayoutTest, TheAboutPageShowsItsWholeDescription) {
  Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(2);
  QPlainTextEdit* description = Find<QPlainTextEdit>(*form, "Memo2");
  EXPECT_TRUE(description->toPlainText().contains(QString::fromUtf8("사용 방법은 아래를 읽어보세요.")));
  EXPECT_TRUE(ShowsAll(description)) << "the description is cut";
  ExpectWholeAndApart(Find<QWidget>(*form, "TabSheet4"));
}

// A character the Unicode font does not hold is said in sentences that wrap in the memo.
TEST_F(LayoutTest, TheInspectorsNoteWrapsInItsMemo) {
  Find<QTabWidget>(*form, "PageControl1")->setCurrentIndex(1);
  Find<QLineEdit>(*form, "ed_CharTest")->setText(QString::fromUtf8("☃"));
  QPlainTextEdit* memo = Find<QPlainTextEdit>(*form, "TabSheet3/Memo1");
  ASSERT_TRUE(memo->toPlainText().contains(QString::fromUtf8("들어가지 않습니다")))
      << memo->toPlainText().toStdString();
  EXPECT_TRUE(ShowsAll(memo));
}

// On a small screen (1024 x 600) and at a scale factor of 2 on 1280 x 1024 (640 x 512 pixels
// of the program's), the window takes what the screen leaves it; its page scrolls, never
// squeezed, and brings every control of every page into sight.
TEST_F(LayoutTest, OnSmallScreensThePageScrollsToEveryControl) {
  auto* pages = Find<QTabWidget>(*form, "PageControl1");
  auto* scroll = Find<QScrollArea>(*form, "sa_Window");
  for (const QSize screen : {QSize(1024, 600), QSize(640, 512)}) {
    SCOPED_TRACE(screen.width());
    form->resize(qMin(form->width(), screen.width() - 8), screen.height() - 32);
    QCoreApplication::processEvents();
    EXPECT_LE(form->height(), screen.height() - 32);
    // The scroll bars reach every part of the content.
    QWidget* content = scroll->widget();
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(),
              qMax(0, content->height() - scroll->viewport()->height()));
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(),
              qMax(0, content->width() - scroll->viewport()->width()));
    for (int i = 0; i < pages->count(); ++i) {
      pages->setCurrentIndex(i);
      QCoreApplication::processEvents();
      ExpectWholeAndApart(pages->widget(i));
      for (QWidget* w : pages->widget(i)->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w) ||
                             qobject_cast<QAbstractScrollArea*>(w);
        if (!control || !w->isVisibleTo(form.get())) continue;
        // A control inside another scrolling view (the preview, a memo) scrolls there.
        bool nested = false;
        for (QWidget* up = w->parentWidget(); up && up != scroll; up = up->parentWidget())
          nested = nested || qobject_cast<QAbstractScrollArea*>(up);
        if (nested) continue;
        // Inside the content, and no taller or wider than the view it scrolls through.
        const QRect at(w->mapTo(content, QPoint(0, 0)), w->size());
        EXPECT_TRUE(content->rect().contains(at)) << Name(w) << " outside the page " << i;
        EXPECT_LE(at.height(), scroll->viewport()->height()) << Name(w);
        EXPECT_LE(at.width(), scroll->viewport()->width()) << Name(w);
      }
    }
  }
}

}  // namespace
