#pragma once
// The Qt test programs close a modal window that nobody answers (see
// qt_main.cxx): the test fails naming it instead of hanging until its time
// runs out.

namespace vetrix::test {

// How long a modal window may stay the active one before it fails the test
// and is closed; a test of this watch shortens it.
void SetUnansweredModalLimitMs(int ms);
int UnansweredModalLimitMs();

}  // namespace vetrix::test
