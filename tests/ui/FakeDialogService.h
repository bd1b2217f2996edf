// The window's dialogs for tests: no modal box, answers given by the test.
#pragma once
#include <deque>
#include <optional>
#include <vector>

#include "app/Dialogs.h"

// Records what the window asked and answers from queues. An empty queue answers
// No / cancel and counts the question in Unanswered, so a test sees a dialog it did
// not expect.
class FakeDialogService : public DialogService {
 public:
  QStringList Messages;
  QStringList Questions;
  QStringList QuestionCaptions;
  std::vector<FontChoice> FontRequests;
  std::vector<bool> FixedPitchRequests;
  QStringList DirectoryCaptions;
  QStringList DirectoryStarts;
  QStringList FontFileStarts;

  std::deque<bool> YesNoAnswers;
  std::deque<std::optional<FontChoice>> FontAnswers;
  std::deque<std::optional<QString>> DirectoryAnswers;
  std::deque<std::optional<QString>> FontFileAnswers;
  std::deque<std::optional<QString>> TextFileAnswers;
  std::vector<QStringList> ItemLists;  // each list ChooseItem offered
  std::deque<std::optional<int>> ItemAnswers;
  QStringList FontTitles;  // each font dialog's title
  int Unanswered = 0;

  void ShowMessage(QWidget* parent, const QString& text) override;
  bool AskYesNo(QWidget* parent, const QString& text, const QString& caption) override;
  std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& initial, bool fixedPitchOnly,
                                       const QString& title = QString()) override;
  std::optional<QString> ChooseDirectory(QWidget* parent, const QString& caption,
                                         const QString& start) override;
  std::optional<QString> ChooseFontFile(QWidget* parent, const QString& caption,
                                        const QString& start) override;
  std::optional<QString> ChooseTextFile(QWidget* parent, const QString& caption,
                                        const QString& start) override;
  std::optional<int> ChooseItem(QWidget* parent, const QString& caption, const QString& label,
                                const QStringList& items) override;
};
