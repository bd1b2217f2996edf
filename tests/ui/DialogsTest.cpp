// The real boxes and dialogs: in Korean, over every window of the program, titled with
// the window's own texts, and leaving no settings behind.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "app/Dialogs.h"

namespace {

// Runs `inspect` on the modal box once it is up; the box must be closed by `inspect`.
void WhenModalShows(std::function<void(QWidget*)> inspect) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    timer->stop();
    timer->deleteLater();
    inspect(modal);
  });
  timer->start();
}

TEST(QtDialogsTest, QtsOwnButtonsSpeakKorean) {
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
  QWidget progress(&main, Qt::Window | Qt::WindowStaysOnTopHint);
  progress.show();

  QtDialogService dialogs;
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
    qobject_cast<QMessageBox*>(modal)->button(QMessageBox::No)->click();
  });
  EXPECT_FALSE(dialogs.AskYesNo(&main, QStringLiteral("?"), QString::fromUtf8("확인")));
}

TEST(QtDialogsTest, TheFolderChooserWritesNoSettings) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(".config").toUtf8());

  QtDialogService dialogs;
  QString title;
  WhenModalShows([&](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(chooser, nullptr);
    title = chooser->windowTitle();
    EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
    chooser->reject();
  });
  EXPECT_FALSE(dialogs.ChooseDirectory(nullptr, QString::fromUtf8("BDF 파일의 저장 경로 선택"), home.path()));
  EXPECT_EQ(title, QString::fromUtf8("BDF 파일의 저장 경로 선택"));

  const QSettings qtProject(QSettings::UserScope, QStringLiteral("QtProject"));
  EXPECT_FALSE(qtProject.isWritable()) << qtProject.fileName().toStdString();
  EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
