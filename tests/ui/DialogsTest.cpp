// The real boxes and dialogs: in Korean, over every window of the program, titled with
// the window's own texts, and leaving no settings behind.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

#include "app/Dialogs.h"

namespace {

// Runs `inspect` on the modal box once it is up; the box must be closed by `inspect`.
void WhenModalShows(std::function<void(QWidget*)> inspect) {
  // Polls every 10 ms, because the call that opens the dialog blocks in an event loop of its own:
  // this must be called before that call, and the tick then fires inside it. A tick that finds no
  // modal widget waits for the next one.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    // Stopped before `inspect` runs, since ChooseWith's callback pumps events and another tick
    // would enter it a second time. The timer is still inside its own timeout signal here, hence
    // deleteLater instead of delete.
    timer->stop();
    timer->deleteLater();
    inspect(modal);
  });
  timer->start();
}

TEST(QtDialogsTest, QtsOwnButtonsSpeakKorean) {
  // Must come before the box is built, whose buttons take their texts when they are created; the
  // box itself is never shown.
  ASSERT_TRUE(InstallQtKoreanTranslations()) << "qt6-translations-l10n is needed";
  QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
  const QString yes = box.button(QMessageBox::Yes)->text();
  EXPECT_NE(yes, QStringLiteral("&Yes"));
  EXPECT_TRUE(yes.contains(QString::fromUtf8("예"))) << yes.toStdString();
  EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QString::fromUtf8("아니요")));
}

TEST(QtDialogsTest, TheErrorBoxStandsOnTheStayOnTopWindowAndOneClickAnswersIt) {
  QWidget main;
  main.show();
  // Qt::Window makes this child a top-level window, though `main` still owns it. The message below
  // is asked for with `main` as parent and must still land on this window, or it would open
  // underneath it.
  QWidget progress(&main, Qt::Window | Qt::WindowStaysOnTopHint);
  progress.show();

  QtDialogService dialogs;
  // Set only in the callback, so a ShowMessage that opens nothing fails the test instead of
  // skipping the checks in the lambda.
  bool seen = false;
  WhenModalShows([&](QWidget* modal) {
    seen = true;
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &progress) << "owned by the window on top";
    EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tarvik")) << "the title alone, nothing appended";
    ASSERT_EQ(box->buttons().size(), 1);
    box->buttons().front()->click();
  });
  dialogs.ShowMessage(&main, QStringLiteral("x"));
  EXPECT_TRUE(seen);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "one click closed the box";
}

TEST(QtDialogsTest, WithoutAWindowOnTopTheBoxStaysOnItsParent) {
  QWidget main;
  main.show();
  QtDialogService dialogs;
  WhenModalShows([&](QWidget* modal) {
    EXPECT_EQ(modal->parentWidget(), &main);
    EXPECT_FALSE(modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(modal->windowTitle(), QString::fromUtf8("확인"));
    // No ends the modal loop, and AskYesNo below must return it as false.
    qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(dialogs.AskYesNo(&main, QStringLiteral("?"), QString::fromUtf8("확인")));
}

TEST(QtDialogsTest, TheFolderChooserWritesNoSettings) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // Sends Qt's per-user settings into the empty temporary directory, where anything the chooser
  // writes shows up as a new entry.
  qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(".config").toUtf8());

  QtDialogService dialogs;
  QString title;
  WhenModalShows([&](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(chooser, nullptr);
    // Copied while the chooser is up and compared after ChooseDirectory has returned; the reject
    // below makes that call return no directory.
    title = chooser->windowTitle();
    EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
    chooser->reject();
  });
  EXPECT_FALSE(dialogs.ChooseDirectory(nullptr, QString::fromUtf8("BDF 파일의 저장 경로 선택"), home.path()));
  EXPECT_EQ(title, QString::fromUtf8("BDF 파일의 저장 경로 선택"));

  // The organisation name under which Qt's own file dialog keeps its state.
  const QSettings qtProject(QSettings::UserScope, QStringLiteral("QtProject"));
  EXPECT_FALSE(qtProject.isWritable()) << qtProject.fileName().toStdString();
  // Hidden is needed because ".config" starts with a dot and would go unseen; without
  // NoDotAndDotDot the list would never be empty.
  EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace

namespace {

// Opens the real font dialog with `initial`, lets `act` work on it, then accepts it.
std::optional<FontChoice> ChooseWith(const FontChoice& initial, bool fixedPitchOnly,
                                     std::function<void(QFontDialog*)> act) {
  QtDialogService dialogs;
  // Armed before ChooseFont, which blocks until the callback accepts the dialog. `act` only reads
  // or changes the dialog and leaves the closing to this function.
  WhenModalShows([act](QWidget* modal) {
    auto* dialog = qobject_cast<QFontDialog*>(modal);
    if (!dialog) {
      // ADD_FAILURE records the failure and carries on, so the wrong window is still closed and
      // ChooseFont can return.
      ADD_FAILURE() << "no font dialog";
      modal->close();
      return;
    }
    QCoreApplication::processEvents();  // the filter runs once the dialog has built its lists
    act(dialog);
    dialog->accept();
  });
  return dialogs.ChooseFont(nullptr, initial, fixedPitchOnly);
}

FontChoice Face(const char* family, int pointSize = 12, bool bold = false, bool italic = false) {
  FontChoice choice;
  choice.Family = QString::fromUtf8(family);
  choice.PointSize = pointSize;
  // Points to pixels at 96 dpi, multiplied first because 96 / 72 alone would truncate to 1: 12
  // points give 16 and 9 give 12, both exact. Other sizes round down, 10 to 13.
  choice.PixelHeight = pointSize * 96 / 72;
  choice.Bold = bold;
  choice.Italic = italic;
  return choice;
}

QStringList FamiliesListed(QFontDialog* dialog) {
  const auto lists = dialog->findChildren<QListView*>();
  // Relies on the family list being the first list view in Qt's font dialog, ahead of those for
  // style and size.
  return qobject_cast<QStringListModel*>(lists.front()->model())->stringList();
}

TEST(FontDialogTest, OpensOnTheFontInUseAndOkKeepsIt) {
  QString shownFamily;
  const auto chosen = ChooseWith(Face("DejaVu Sans Mono"), false,
                                 [&](QFontDialog* dialog) { shownFamily = dialog->currentFont().family(); });
  EXPECT_EQ(shownFamily, QStringLiteral("DejaVu Sans Mono")) << "not a Hangul face put in its place";
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Family, QStringLiteral("DejaVu Sans Mono"));
}

TEST(FontDialogTest, ChoosingAnotherFaceTakesEffect) {
  const auto chosen = ChooseWith(Face("DejaVu Sans Mono"), false, [](QFontDialog* dialog) {
    // Stands in for the user picking another face from the lists.
    dialog->setCurrentFont(QFont("NanumGothicCoding", 12));
  });
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Family, QStringLiteral("NanumGothicCoding"));
}

TEST(FontDialogTest, AKoreanWindowsNameKeptWhenItsOwnFaceIsAccepted) {
  // Nothing is touched before OK, so the name passed in must come back and not that of the face
  // shown for it.
  const auto chosen = ChooseWith(Face("굴림", 9), false, [](QFontDialog*) {});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Family, QString::fromUtf8("굴림")) << "so that it still romanises";
}

TEST(FontDialogTest, TheFixedPitchFilterWorksAtOnceAndKeepsKoreanFixedFaces) {
  QStringList listed;
  QString shownFamily;
  ChooseWith(Face("NanumGothicCoding"), true, [&](QFontDialog* dialog) {
    // Both are read while the dialog is open; the font it returns does not matter here.
    listed = FamiliesListed(dialog);
    shownFamily = dialog->currentFont().family();
  });
  EXPECT_TRUE(listed.contains("DejaVu Sans Mono"));
  EXPECT_TRUE(listed.contains("NanumGothicCoding")) << "dual-width to fontconfig, fixed pitch to the program";
  // The list is searched for whole entries, so "DejaVu Sans Mono" does not count as "DejaVu Sans".
  EXPECT_FALSE(listed.contains("DejaVu Sans"));
  EXPECT_FALSE(listed.contains("NanumGothic"));
  EXPECT_EQ(shownFamily, QStringLiteral("NanumGothicCoding"));
  // Qt may add the foundry in brackets to a family, so "Fixed [Misc]" is cut to "Fixed" before the
  // program's own pitch test is asked about it.
  for (const QString& family : listed)
    EXPECT_TRUE(CalledFixedPitch(family.section(" [", 0, 0), 16)) << family.toStdString();
}

TEST(FontDialogTest, StylesTheFaceLacksStayTickedUnlessTheUserChangesTheStyle) {
  // Bold and italic are requested and the dialog is accepted untouched, so both flags must
  // survive.
  const auto untouched = ChooseWith(Face("NanumGothicCoding", 12, true, true), false, [](QFontDialog*) {});
  ASSERT_TRUE(untouched);
  EXPECT_TRUE(untouched->Bold);
  EXPECT_TRUE(untouched->Italic);

  const auto changed = ChooseWith(Face("DejaVu Sans Mono", 12, true, true), false, [](QFontDialog* dialog) {
    // Book is the upright face of normal weight; choosing it must clear both flags that were
    // requested.
    QFont book("DejaVu Sans Mono", 12);
    book.setStyleName("Book");
    dialog->setCurrentFont(book);
  });
  ASSERT_TRUE(changed);
  EXPECT_FALSE(changed->Bold) << "a style the user chose in the dialog counts";
  EXPECT_FALSE(changed->Italic);
}

TEST(FontDialogTest, AnEmptyOrZeroSizeGivesTheSmallestSize) {
  for (const char* typed : {"0", ""}) {
    const auto chosen = ChooseWith(Face("DejaVu Sans Mono"), false, [&](QFontDialog* dialog) {
      const auto edits = dialog->findChildren<QLineEdit*>();
      // The size box is picked by position, so index 2 needs at least three line edits.
      ASSERT_GE(edits.size(), 3);
      edits[2]->setText(QString::fromLatin1(typed));  // family, style, size
    });
    ASSERT_TRUE(chosen);
    // Any size from 1 to 7 passes: the font page raises such a choice to its minimum of 8.
    EXPECT_LT(chosen->PointSize, 8) << "typed \"" << typed << "\": the size range shows its lowest, 8";
    EXPECT_GT(chosen->PointSize, 0);
  }
}

}  // namespace
