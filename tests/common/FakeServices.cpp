/*
 * Implements Services for tests. Each call appends a Record, and answers are popped from the front
 * of scripted queues, with a default when a queue is empty. Now and Question move the clock, and
 * ProgressStep counts calls against a stop count.
 */
#include "common/FakeServices.h"

namespace vetrix {

void FakeServices::MessageBox(std::string_view title, std::string_view text) {
  records.push_back({"message", std::string(title), std::string(text)});
}

bool FakeServices::Question(std::string_view title, std::string_view text, TDefaultAnswer byDefault) {
  records.push_back({"question", std::string(title), std::string(text), byDefault});
  // The clock counts days: 43200 seconds per question adds 0.5. The clock moves even when the
  // default answer is given.
  clock += secondsPerQuestion / 86400;
  if (questionAnswers.empty()) return true;
  bool a = questionAnswers.front();
  questionAnswers.pop_front();
  return a;
}

int FakeServices::QuestionYesNoCancel(std::string_view title, std::string_view text, TDefaultAnswer byDefault) {
  records.push_back({"yesnocancel", std::string(title), std::string(text), byDefault});
  if (yesNoCancelAnswers.empty()) return 1;
  int a = yesNoCancelAnswers.front();
  yesNoCancelAnswers.pop_front();
  return a;
}

namespace {
// Open, save and folder share this one queue, so answers are used in call order; an empty queue
// gives no name.
std::optional<std::string> Next(std::deque<std::optional<std::string>>& q) {
  if (q.empty()) return std::nullopt;
  auto a = q.front();
  q.pop_front();
  return a;
}
}  // namespace

std::optional<std::string> FakeServices::OpenFileName(const FileDialogRequest& request) {
  records.push_back({"open", request.title, request.fileName});
  // Folder choices are recorded but not added to fileRequests.
  fileRequests.push_back(request);
  return Next(fileAnswers);
}

std::optional<std::string> FakeServices::SaveFileName(const FileDialogRequest& request) {
  records.push_back({"save", request.title, request.fileName});
  fileRequests.push_back(request);
  return Next(fileAnswers);
}

std::optional<std::string> FakeServices::ChooseFolder(std::string_view title,
                                                      std::string_view initialFolder) {
  records.push_back({"folder", std::string(title), std::string(initialFolder)});
  return Next(fileAnswers);
}

// Counts first, so with stopAfterSteps = 3 the first two calls return true and the third false. A
// stop request from the view also returns false.
bool FakeServices::ProgressStep() {
  ++progressSteps;
  TProgressView* view = ProgressView();
  if (view) view->StepProgress();
  if (view && view->StopRequested()) return false;
  return stopAfterSteps < 0 || progressSteps < stopAfterSteps;
}

// Returns the time and then advances it, so the first call sees the starting clock.
double FakeServices::Now() {
  double t = clock;
  clock += clockStepPerCall;
  return t;
}

void FakeServices::ShellOpen(std::string_view target) {
  records.push_back({"shell", "", std::string(target)});
}

std::vector<FakeServices::Record> FakeServices::Messages() const {
  std::vector<Record> out;
  for (const auto& r : records)
    if (r.kind == "message") out.push_back(r);
  return out;
}

// Searches from the newest record back.
std::string FakeServices::LastMessage() const {
  for (auto it = records.rbegin(); it != records.rend(); ++it)
    if (it->kind == "message") return it->text;
  return {};
}

}  // namespace vetrix
