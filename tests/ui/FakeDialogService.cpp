/*
 * Replaces modal dialogs with immediate answers taken from queues that the test fills beforehand.
 * A question notes those of its arguments that tests look at, then passes its own queue to one
 * shared helper, which takes the oldest answer. Answers must therefore be queued before the click
 * that asks, in the order of the questions of that kind. Messages are only recorded and need no
 * answer.
 */
#include "FakeDialogService.h"

namespace {
// The next queued answer; an empty queue gives `none` and counts an unexpected question.
template <typename T>
T NextAnswer(std::deque<T>& answers, int& unanswered, T none) {
  // The count is shared by all kinds of question, so one check for zero covers them all.
  if (answers.empty()) {
    ++unanswered;
    return none;
  }
  // Taken out through an iterator: GCC 12 warns of an uninitialised copy after pop_front().
  const auto front = answers.begin();
  T answer = std::move(*front);
  answers.erase(front);
  return answer;
}
}  // namespace

void FakeDialogService::ShowMessage(QWidget*, const QString& text) { Messages << text; }

bool FakeDialogService::AskYesNo(QWidget*, const QString& text, const QString& caption) {
  Questions << text;
  QuestionCaptions << caption;
  // With nothing queued the answer is No.
  return NextAnswer(YesNoAnswers, Unanswered, false);
}

std::optional<FontChoice> FakeDialogService::ChooseFont(QWidget*, const FontChoice& initial,
                                                        bool fixedPitchOnly, const QString& title) {
  FontTitles << title;
  FontRequests.push_back(initial);
  FixedPitchRequests.push_back(fixedPitchOnly);
  // T is spelled out because std::nullopt has a type of its own and would clash with the queue's
  // element type in deduction. A queued nullopt is an expected cancel and leaves Unanswered alone.
  return NextAnswer<std::optional<FontChoice>>(FontAnswers, Unanswered, std::nullopt);
}

std::optional<QString> FakeDialogService::ChooseDirectory(QWidget*, const QString& caption,
                                                          const QString& start) {
  DirectoryCaptions << caption;
  DirectoryStarts << start;
  return NextAnswer<std::optional<QString>>(DirectoryAnswers, Unanswered, std::nullopt);
}

std::optional<QString> FakeDialogService::ChooseFontFile(QWidget*, const QString&, const QString& start) {
  FontFileStarts << start;
  return NextAnswer<std::optional<QString>>(FontFileAnswers, Unanswered, std::nullopt);
}

std::optional<QString> FakeDialogService::ChooseTextFile(QWidget*, const QString&, const QString&) {
  return NextAnswer<std::optional<QString>>(TextFileAnswers, Unanswered, std::nullopt);
}

std::optional<int> FakeDialogService::ChooseItem(QWidget*, const QString&, const QString&,
                                                 const QStringList& items) {
  ItemLists.push_back(items);
  return NextAnswer<std::optional<int>>(ItemAnswers, Unanswered, std::nullopt);
}
